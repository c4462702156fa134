#!/usr/bin/env bash
# Figures of the scores service on loopback (release preset): board reads
# under 200 clients, checked submissions per second and past a full queue,
# SIGKILL during bursts (50 rounds), and two instances on one PostgreSQL (a
# throwaway cluster, as the tests make). The service gets cores 0-3; the load
# comes from the other cores. Records are played by the tests' stand-in
# player (--launcher) until the launcher plays game records.
#   tools/run-scores-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v curl >/dev/null || { echo "run-scores-bench: needs curl" >&2; exit 1; }
build=build/release
cmake --preset release >/dev/null
cmake --build --preset release -j "${VELMORA_JOBS:-6}" --target velmora_scores velmora_standin_player velmora_bench_scores
scores=$build/host/velmora-scores
player=$build/tests/server/velmora_standin_player
bench=$build/bench/velmora_bench_scores
work=$(mktemp -d)
chmod 755 "$work"  # the PostgreSQL cluster runs as its own user
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash tools/test-postgres.sh stop "$work/pg" || true
  rm -rf "$work"
}
trap cleanup EXIT
serve() {  # PORT DATA [extra options]
  local port=$1 data=$2
  shift 2
  taskset -c 0-3 "$scores" --data "$data" --listen "127.0.0.1:$port" --launcher "$player" --workers 4 \
    --threads 256 --db-connections 32 --rate 100000 --burst 100000 "$@" >"$data.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/api/leaderboard/0?limit=1" >/dev/null && return; sleep 0.1; done
  echo "run-scores-bench: the service on $port did not start" >&2; cat "$data.log" >&2; exit 1
}
load() { taskset -c "4-$(( $(nproc) - 1 ))" "$bench" "$@"; }
echo "=== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
serve 18401 "$work/sqlite"
load fill http://127.0.0.1:18401 200
load reads http://127.0.0.1:18401 200 10
load submits http://127.0.0.1:18401 400 8
serve 18402 "$work/small-queue" --queue 16
load submits http://127.0.0.1:18402 400 100
load kill "$scores" "$work/kill" "$player" 50
if command -v sqlite3 >/dev/null; then
  echo "kill: SQLite integrity check after the kills: $(sqlite3 "$work/kill/scores.sqlite" 'PRAGMA integrity_check')"
fi
eval "$(bash tools/test-postgres.sh start "$work/pg")"
# Made 0600 from the start: the folder is open to the cluster's user.
(umask 077 && head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/secret")
(umask 077 && echo "$VELMORA_TEST_PG" >"$work/database")
serve 18403 "$work/pg-a" --database-file "$work/database" --secret-file "$work/secret"
serve 18404 "$work/pg-b" --database-file "$work/database" --secret-file "$work/secret"
load two http://127.0.0.1:18403 http://127.0.0.1:18404 100
load reads http://127.0.0.1:18403 200 10
echo "=== load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
