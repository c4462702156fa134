#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang) and runs each one for a
# fixed time on a copy of its committed seed corpus.
#   tools/run-fuzz.sh                 # 20 seconds per target (what CI runs)
#   tools/run-fuzz.sh 600             # ten minutes per target
#   tools/run-fuzz.sh 600 fuzz_layout # one target
# A crash leaves its input as build/fuzz/findings/<target>/crash-*; turn it
# into a regression test and a fix. New interesting inputs stay in
# build/fuzz/findings/<target>/corpus (copy good ones into the seed corpus).
# VELMORA_JOBS sets the build's parallel jobs (default: every core);
# VELMORA_FUZZ_BUILD=0 skips the build, so several runs of this script (one
# target each, each pinned to its own core with taskset) can share one build:
#   VELMORA_JOBS=6 tools/run-fuzz.sh 0 fuzz_image    # build only
#   VELMORA_FUZZ_BUILD=0 taskset -c 11 tools/run-fuzz.sh 600 fuzz_image &
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
if [ "${VELMORA_FUZZ_BUILD:-1}" != 0 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
fi
[ "$seconds" -gt 0 ] || exit 0
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("fuzz_$(basename "$dir")"); done
fi
# The largest input each reader is given: as large as the game's own files
# of that kind get, and past the sizes its limits start at (pictures: a
# huge header's pixel data check; animations: every count limit; fonts:
# the game's 760 KB font). Other readers' files are small.
max_len_of() {
  case $1 in
    image|animation|font) echo $((1024 * 1024)) ;;
    *) echo 65536 ;;
  esac
}
status=0
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  work=build/fuzz/findings/$name
  mkdir -p "$work/corpus"
  cp -n tests/fuzz/corpus/"$name"/* "$work/corpus/" 2>/dev/null || true
  echo "=== $target: ${seconds}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64:intercept_tls_get_addr=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "../../tests/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len_of "$name")" -rss_limit_mb=2048 \
        -print_final_stats=1 corpus 2>"run.log"); then
    echo "$target: FAILED (see $work/run.log)"
    tail -40 "$work/run.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/run.log" | sed "s/^/$target: /"
  fi
done
exit $status
