#!/bin/sh
# The strict asset run of the launcher, on a fresh data folder.
#   strict_check.sh LAUNCHER PACK pass LANG   the pack passes: exit 0 and one summary line
#   strict_check.sh LAUNCHER PACK broken      a copy of the pack (with the manifest beside it)
#                                             without two files, with a movement, a widget and a
#                                             frame event renamed, fails and names each of them
#   strict_check.sh LAUNCHER PACK seeds N     the pack passes with every seed 1..N (the screens
#                                             deal other pieces: the flow follows what they deal)
set -u
launcher=$1 pack=$2 mode=$3 lang=${4:-en}
manifest=$(dirname "$pack")/src/manifest.json
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-strict-test-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"

if [ "$mode" = seeds ]; then
    last=${4:-30}
    # Two at a time: one per core of a small machine.
    seq 1 "$last" | xargs -P 2 -I{} sh -c '
        mkdir -p "$2/{}" && "$1" --strict-assets --data-dir "$2/{}" --seed {} >/dev/null 2>"$2/{}.err" ||
            { echo "FAIL: seed {}"; grep "strict assets" "$2/{}.err"; exit 1; }' sh "$launcher" "$work"
    code=$?
    [ $code -eq 0 ] && echo "strict assets: seeds 1 to $last pass"
    exit $code
fi

if [ "$mode" = pass ]; then
    "$launcher" --strict-assets --data-dir "$work/data" --lang "$lang" --seed 7 >"$work/out" 2>"$work/err"
    code=$?
    cat "$work/out"
    if [ $code -ne 0 ]; then
        grep 'strict assets' "$work/err"
        echo "FAIL: exit code $code"
        exit 1
    fi
    if [ "$(grep -c '^strict assets: nothing missing' "$work/out")" != 1 ]; then
        echo "FAIL: no summary line"
        exit 1
    fi
    exit 0
fi

# A launcher next to its own pack, as an installed one finds it (bin/../share/velmora).
mkdir -p "$work/bin" "$work/share/src"
cp "$launcher" "$work/bin/velmora" || exit 1
cp -r "$pack" "$work/share/velmora" || exit 1
cp "$manifest" "$work/share/src/manifest.json" || exit 1
sed -i 's/"curscore"/"curscore_renamed"/g' "$work/share/velmora/gameui/over.json" || exit 1
sed -i 's/"snd_zaxia"/"snd_renamed"/g' "$work/share/velmora/anim/new_jilu.ExportJson" || exit 1
rm "$work/share/velmora/soundeffect/gameover.mp3" "$work/share/velmora/gameui/over_number01.png" || exit 1
sed -i 's/"bianhuan"/"bianhuan_renamed"/g' "$work/share/velmora/loading/loading_1.ExportJson" || exit 1
"$work/bin/velmora" --strict-assets --data-dir "$work/data" --seed 7 >"$work/out" 2>"$work/err"
code=$?
grep 'strict assets' "$work/err"
status=0
if [ $code -ne 1 ]; then echo "FAIL: exit code $code, not 1"; status=1; fi
for want in 'missing sound "gameover.mp3"' 'missing image "over_number01.png"' 'missing movement "loading_1#bianhuan"' \
    'missing widget "over.json#curscore"' 'missing frame event "new_jilu/jilu_yingwen#snd_zaxia"'; do
    if ! grep -q "^strict assets: $want" "$work/err"; then echo "FAIL: not listed: $want"; status=1; fi
done
exit $status
