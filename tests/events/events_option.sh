#!/bin/sh
# The launcher's --events option end to end: the strict asset run's flow
# (menu, tutorial, a careless game to game over in each mode) writes a log
# whose every line is a JSON object starting with "frame" and "ev", with the
# screens, drops, score changes and game overs; a file that cannot be
# written is refused with exit code 2.
set -u
launcher=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-events-test-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
status=0

"$launcher" --strict-assets --seed 11 --data-dir "$work/data" --events "$work/events.jsonl" \
    >"$work/out" 2>"$work/err"
code=$?
if [ $code -ne 0 ]; then echo "FAIL: exit code $code"; tail -5 "$work/err"; status=1; fi
lines=$(wc -l <"$work/events.jsonl")
good=$(grep -c '^{"frame":[0-9][0-9]*,"ev":"[a-z]*"' "$work/events.jsonl")
if [ "$lines" -eq 0 ] || [ "$lines" != "$good" ]; then echo "FAIL: $good of $lines lines have the frame and kind first"; status=1; fi
for want in '"ev":"scene","name":"MosaroMainMenuLayer"' '"ev":"scene","name":"MosaroGameLayer_Hex"' \
    '"ev":"drop","mode":4,"piece":\[' '"ev":"score","mode":4,"from":' '"ev":"gameover","mode":4,"score":' \
    '"ev":"host","call":"'; do
    if ! grep -q "$want" "$work/events.jsonl"; then echo "FAIL: no line with $want"; status=1; fi
done

"$launcher" --headless --frames 1 --data-dir "$work/data" --events "$work/no-such-folder/events.jsonl" \
    >/dev/null 2>"$work/err2"
code=$?
if [ $code -ne 2 ]; then echo "FAIL: an unwritable event log gave exit code $code, not 2"; status=1; fi
if ! grep -q -- '--events' "$work/err2"; then echo "FAIL: no reason given for the unwritable event log"; status=1; fi
[ $status -eq 0 ] && echo "event log: $lines lines"
exit $status
