#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, printing the figures
# next to their targets; the JSON of each run is kept in
# build/release/bench-results/. Benchmarks are never part of the tests.
#   tools/run-bench.sh                # everything
#   tools/run-bench.sh rules match    # only velmora_bench_rules and _match
#   (names: rules match frame play store launch render coverage shots launcher)
# "coverage" lists where the pixels of the busy classic frame and the menu go,
# picture by picture (headless). "shots" writes screenshots of the menu and
# the busy frame to build/release/bench-results/shots and, when
# BENCH_REFERENCE_SHOTS names a folder of the same shots from another build,
# compares them pixel by pixel.
# The rendered-frame benchmarks need an X server: under xvfb-run when it is
# installed (Mesa's software rasteriser), else they are skipped. "launcher"
# runs the real launcher's autoplay (ten headless games, then a while in a
# window under Xvfb) under /usr/bin/time -v for its throughput and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
bin=build/release/bench
out=build/release/bench-results
mkdir -p "$out"
export VELMORA_SOURCE_DIR=$root SDL_AUDIODRIVER=dummy

wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then wanted=(rules match frame play store launch render coverage shots launcher); fi

run() {  # name [prefix command...]
  local name=$1; shift
  echo "=== velmora_bench_$name"
  "$@" "$bin/velmora_bench_$name" --benchmark_out="$out/$name.json" --benchmark_out_format=json
}

peak() {  # label [wrapper...] -- command...: wall time and peak memory of the command's process
  local label=$1; shift
  local wrapper=()
  while [ "$1" != "--" ]; do wrapper+=("$1"); shift; done
  shift
  local log=$data/time
  if "${wrapper[@]}" /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1; then
    awk -v label="$label" '/Maximum resident set size/ {rss=$NF} /Elapsed \(wall clock\)/ {wall=$NF}
      END {printf "%-58s peak %6.1f MB   wall %s\n", label, rss/1024, wall}' "$log"
  else
    echo "$label: failed"; tail -5 "$log"
  fi
}

for name in "${wanted[@]}"; do
  case $name in
    render)
      if [ ! -x "$bin/velmora_bench_render" ]; then echo "=== velmora_bench_render: not built (no SDL2/GLES2)"; continue; fi
      if command -v xvfb-run >/dev/null; then
        run render xvfb-run -a -s "-screen 0 800x1400x24"
      elif [ -n "${DISPLAY:-}" ]; then
        run render
      else
        echo "=== velmora_bench_render: skipped (no X server and no xvfb-run)"
      fi ;;
    coverage)
      echo "=== velmora_frame_coverage (headless: pixels covered and blended, in screens)"
      "$bin/velmora_frame_coverage" ;;
    shots)
      echo "=== velmora_busy_frame_shots (the menu and the busy classic frame, drawn for real)"
      if [ ! -x "$bin/velmora_busy_frame_shots" ] || ! command -v xvfb-run >/dev/null; then
        echo "skipped (needs SDL2/GLES2 and xvfb-run)"; continue
      fi
      mkdir -p "$out/shots"
      rm -f "$out"/shots/*.png
      xvfb-run -a -s "-screen 0 800x1400x24" "$bin/velmora_busy_frame_shots" "$out/shots"
      # The menu's still layers against the same frame drawn directly.
      for direct in "$out"/shots/menu-*-direct.png; do
        "$bin/velmora_compare_pictures" "$direct" "${direct%-direct.png}.png" || true
      done
      if [ -n "${BENCH_REFERENCE_SHOTS:-}" ]; then
        for shot in "$out"/shots/busy-*.png; do
          ref="$BENCH_REFERENCE_SHOTS/$(basename "$shot")"
          if [ -f "$ref" ]; then "$bin/velmora_compare_pictures" "$ref" "$shot" || true
          else echo "$(basename "$shot"): no reference picture"; fi
        done
      fi ;;
    launcher)
      echo "=== the launcher's autoplay (whole process: wall time, peak memory)"
      if [ ! -x /usr/bin/time ] || [ ! -x build/release/host/velmora ]; then
        echo "skipped (needs /usr/bin/time and the launcher)"; continue
      fi
      data=$(mktemp -d)
      peak "headless, 10 autoplay games (target <= 60 MB)" -- \
        build/release/host/velmora --headless --mute --seed 1 --autoplay 10 --record "$data/run.jsonl" --data-dir "$data"
      # Every drag the bot makes is one drop: a touch that moved before it ended.
      awk '/"touch":"began"/ {moved=0} /"touch":"moved"/ {moved=1} /"touch":"ended"/ {if (moved) drops++}
        END {print drops}' "$data/run.jsonl" > "$data/drops"
      secs=$(awk '/Elapsed \(wall clock\)/ {n=split($NF, t, ":"); s=0; for (i=1; i<=n; i++) s=s*60+t[i]; print s}' "$data/time")
      awk -v d="$(cat "$data/drops")" -v s="$secs" \
        'BEGIN {printf "%-58s %d drops in %.1f s: %.0f drops/s (target >= 100)\n", "headless autoplay throughput", d, s, d/s}'
      if command -v xvfb-run >/dev/null; then
        rm -rf "${data:?}"/*
        peak "windowed under Xvfb, autoplay for 900 frames (target <= 130 MB)" \
          xvfb-run -a -s "-screen 0 800x1400x24" -- \
          build/release/host/velmora --seed 1 --autoplay 1 --frames 900 --data-dir "$data"
      fi
      rm -rf "$data" ;;
    *) run "$name" ;;
  esac
done
