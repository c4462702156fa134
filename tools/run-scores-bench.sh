#!/usr/bin/env bash
# Figures of the scores service on loopback (release preset): board reads
# under 200 clients, checked submissions per second and past a full queue,
# SIGKILL during bursts (50 rounds), and two instances on one PostgreSQL (a
# throwaway cluster, as the tests make). The service gets cores 0-3; the load
# comes from the other cores. The load figures use the tests' stand-in player
# (--launcher), which measures the service's own part of a check; the real
# part measures the real launcher: checked submissions per second per core
# for a 279-drop classic game the bot plays (--game-seed 80), with tickets
# signed by the script from the service's secret file (a ticket of
# /api/tickets has a random seed, whose bot game is 340 to 8350 drops long),
# and `velmora --watch --headless` of that record on one core.
#   tools/run-scores-bench.sh [all|real]     (default all)
set -euo pipefail
part=${1:-all}
case "$part" in all|real) ;; *) echo "usage: tools/run-scores-bench.sh [all|real]" >&2; exit 2 ;; esac
cd "$(dirname "$0")/.."
command -v curl >/dev/null || { echo "run-scores-bench: needs curl" >&2; exit 1; }
build=build/release
cmake --preset release >/dev/null
cmake --build --preset release -j "${VELMORA_JOBS:-6}" --target velmora_scores velmora_standin_player velmora_bench_scores \
  velmora_launcher
scores=$build/host/velmora-scores
launcher=$build/host/velmora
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
serve() {  # PORT DATA [extra options]; SERVE_CPUS, SERVE_LAUNCHER and SERVE_WORKERS change the defaults
  local port=$1 data=$2
  shift 2
  taskset -c "${SERVE_CPUS:-0-3}" "$scores" --data "$data" --listen "127.0.0.1:$port" \
    --launcher "${SERVE_LAUNCHER:-$player}" --workers "${SERVE_WORKERS:-4}" --threads 256 --db-connections 32 --rate 100000 --burst 100000 "$@" >"$data.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/api/leaderboard/0?limit=1" >/dev/null && return; sleep 0.1; done
  echo "run-scores-bench: the service on $port did not start" >&2; cat "$data.log" >&2; exit 1
}
load() { taskset -c "4-$(( $(nproc) - 1 ))" "$bench" "$@"; }
# Checked submissions with the real launcher: COUNT copies of the record,
# each with its own ticket, sent by 8 clients at once; the figure is the time
# from the first submission to the last verdict.
real_submits() {  # URL SECRET_HEX RECORD SEED COUNT CORES
  python3 - "$@" <<'PY'
import hashlib, hmac, json, os, sys, threading, time, urllib.error, urllib.request
url, key, record_path, seed, count, cores = sys.argv[1], bytes.fromhex(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5]), int(sys.argv[6])
record = open(record_path).read()
def post(path, body):
    req = urllib.request.Request(url + path, json.dumps(body).encode(), {"Content-Type": "application/json"})
    with urllib.request.urlopen(req, timeout=30) as r:
        return json.loads(r.read())
def ticket():
    payload = "v1.%s.0.%s.%d.-" % (os.urandom(16).hex(), seed, int(time.time()) + 3600)
    return payload + "." + hmac.new(key, payload.encode(), hashlib.sha256).hexdigest()
ids, lock = [], threading.Lock()
start = time.monotonic()
full = [0]
def client(n):
    for _ in range(n):
        body = {"ticket": ticket(), "name": "Bench", "record": record}
        while True:
            try:
                answer = post("/api/scores", body)
                break
            except urllib.error.HTTPError as e:
                if e.code != 503: raise
                with lock: full[0] += 1
                time.sleep(float(e.headers.get("Retry-After", "1")))
        with lock:
            ids.append(answer["id"])
threads = [threading.Thread(target=client, args=(count // 8 + (1 if i < count % 8 else 0),)) for i in range(8)]
for t in threads: t.start()
for t in threads: t.join()
verdicts = {}
while len(verdicts) < len(ids) and time.monotonic() - start < 600:
    for i in ids:
        if i in verdicts: continue
        with urllib.request.urlopen(url + "/api/scores/" + i, timeout=30) as r:
            s = json.loads(r.read())
        if s["status"] != "pending": verdicts[i] = s
    time.sleep(0.05)
elapsed = time.monotonic() - start
accepted = sum(1 for s in verdicts.values() if s["status"] == "accepted")
reasons = sorted({s.get("reason", "") for s in verdicts.values() if s["status"] != "accepted"})
print("real submits: %d of %d accepted%s in %.2f s on %d core(s) and workers: %.2f/s, %.2f per core; %d answers 503"
      % (accepted, len(ids), (" (refused: %s)" % reasons) if reasons else "", elapsed, cores, len(ids) / elapsed,
         len(ids) / elapsed / cores, full[0]))
PY
}
real_part() {
  "$launcher" --headless --mute --game-seed 80 --autoplay 1 --mode 0 --records "$work/records" --data-dir "$work/player" >/dev/null 2>&1
  local record
  record=$(ls "$work"/records/*.vrec)
  echo "=== real launcher: $(grep -c ' drop ' "$record") drops, $(wc -c <"$record") bytes, $(tail -1 "$record")"
  for _ in 1 2 3; do
    /usr/bin/time -f "watch on core 0: %e s wall, %U s user, %S s system, %M KB peak" \
      taskset -c 0 "$launcher" --watch "$record" --headless --data-dir "$(mktemp -d -p "$work")" 2>&1 | tail -1
  done
  local key
  key=$(head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n')
  echo "$key" >"$work/real-secret" && chmod 600 "$work/real-secret"
  SERVE_CPUS=0 SERVE_WORKERS=1 SERVE_LAUNCHER=$launcher serve 18405 "$work/real-1" --secret-file "$work/real-secret"
  real_submits http://127.0.0.1:18405 "$key" "$record" 80 20 1
  SERVE_CPUS=0-3 SERVE_WORKERS=4 SERVE_LAUNCHER=$launcher serve 18406 "$work/real-4" --secret-file "$work/real-secret"
  real_submits http://127.0.0.1:18406 "$key" "$record" 80 80 4
}
echo "=== machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$part" = real ]; then
  real_part
  echo "=== load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi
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
real_part
echo "=== load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
