#!/usr/bin/env bash
# Kill-survival check for maintainers (not part of CI): builds the launcher
# and plays headless autoplay games on a few data folders, killing the
# launcher with SIGKILL (a) at random moments, (b) the moment its event log
# shows a game over, (c) the moment it shows a `save` line. After every kill:
#   - the store opens and passes PRAGMA integrity_check (a copy is opened, so
#     a hot journal is played back there as the game would do it);
#   - nothing was moved aside as damaged (no store.sqlite.damaged-* file, no
#     "damaged" in the launcher's output);
#   - every record has its exact size;
#   - each mode's stored best is at least every best the events reported as
#     stored (a `gameover` line whose record's last `save` line said
#     "stored": true) and every best seen stored before;
#   - the game in progress is not older than its last stored save, unless
#     the game was decided and its score is within the stored best;
#   - a relaunch on the same folder starts, restores that game (its first
#     score line goes from 0 to the stored score), plays, exits 0 and leaves
#     a store that passes the same checks.
#
# usage: tools/run-kills.sh [RANDOM GAMEOVER SAVE]   (default 320 80 160)
#   VELMORA_KILLS_JOBS     data folders played in parallel (default 4)
#   VELMORA_KILLS_PRESET   build preset (default release)
#   VELMORA_KILLS_MODES    the modes played (default "0 1 3 4")
#   VELMORA_KILLS_SEED     seed of the kill plan (default 1)
#   VELMORA_KILLS_LAUNCHER launcher to run instead of the preset's (no build)
#   VELMORA_KILLS_DIR      work folder (default a new one under /tmp; kept
#                          when something fails)
# Exit code 0 when every kill survived, 1 when any failed.
set -euo pipefail
launcher=${VELMORA_KILLS_LAUNCHER:+$(realpath "$VELMORA_KILLS_LAUNCHER")}
cd "$(dirname "$0")/.."
random=${1:-320}
gameover=${2:-80}
save=${3:-160}
preset=${VELMORA_KILLS_PRESET:-release}
jobs=${VELMORA_KILLS_JOBS:-4}
plan_seed=${VELMORA_KILLS_SEED:-1}
own_work=0
if [ -z "${VELMORA_KILLS_DIR:-}" ]; then work=$(mktemp -d /tmp/velmora-kills.XXXXXX); own_work=1
else work=$VELMORA_KILLS_DIR; mkdir -p "$work"; fi

if [ -z "$launcher" ]; then
  cores=$(nproc 2>/dev/null || echo 2)
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(( cores < 6 ? cores : 6 ))" --target velmora_launcher >/dev/null
  launcher="build/$preset/host/velmora"
fi

exec python3 - "$launcher" "$work" "$random" "$gameover" "$save" "$jobs" "$plan_seed" "$own_work" <<'PY'
import json, os, random, select, shutil, signal, sqlite3, struct, subprocess, sys, threading, time
from concurrent.futures import ThreadPoolExecutor

launcher, work = sys.argv[1], sys.argv[2]
counts = {"random": int(sys.argv[3]), "gameover": int(sys.argv[4]), "save": int(sys.argv[5])}
jobs, plan_seed, own_work = max(1, int(sys.argv[6])), int(sys.argv[7]), sys.argv[8] == "1"
MODES = [int(m) for m in os.environ.get("VELMORA_KILLS_MODES", "0 1 3 4").split()]
# mode -> (record of its best, field of the best, record of its game, field of its score)
MODE_KEYS = {0: ("playerdatav2", 2, "combomodematrixdata", 100),
             1: ("data", 1, "rotatemodematrixdata", 100),
             3: ("data", 2, "bombmatrixdata", 300),
             4: ("playerdatav2", 1, "hexmodematrixdata", 100)}
RECORD_BYTES = {"data": 16, "playerdatav2": 16, "matrixdata": 428, "hexmodematrixdata": 428,
                "rotatemodematrixdata": 436, "combomodematrixdata": 436, "timemodematrixdata": 436,
                "bombmatrixdata": 1232}
RANDOM_MAX_S = 2.0     # random kills fall in the first two seconds (start-up, menus, several games)
GIVE_UP_S = 120        # a run that never reaches its target line
RELAUNCH_FRAMES = 900

def field(blob, i):
    return struct.unpack_from("<i", blob, i * 4)[0] if blob and len(blob) >= i * 4 + 4 else 0

def read_store(data):
    """Opens a copy of the store (a hot journal is played back in the copy).
    Returns (problem or None, rows)."""
    src = os.path.join(data, "store.sqlite")
    if not os.path.exists(src):
        return None, None
    scratch = data + ".check"
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for name in os.listdir(data):
        if name.startswith("store.sqlite"):
            shutil.copy2(os.path.join(data, name), scratch)
    try:
        db = sqlite3.connect(os.path.join(scratch, "store.sqlite"), timeout=2)
        check = db.execute("PRAGMA integrity_check").fetchall()
        if check != [("ok",)]:
            return "integrity_check: %s" % " ".join(r[0] for r in check), None
        rows = {k: v for k, _, v in db.execute("SELECT key, type, value FROM kv")}
        db.close()
    except sqlite3.Error as e:
        return "the store does not open: %s" % e, None
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for key, size in RECORD_BYTES.items():
        if key in rows and (not isinstance(rows[key], bytes) or len(rows[key]) != size):
            return "%s is not whole (%r bytes)" % (key, len(rows[key]) if isinstance(rows[key], bytes) else rows[key]), None
    return None, rows

def stored_best(rows, mode):
    key, f, _, _ = MODE_KEYS[mode]
    return field(rows.get(key), f) if rows else 0

def stored_game(rows, mode):
    """(score, in progress) of the mode's saved game."""
    _, _, key, f = MODE_KEYS[mode]
    blob = rows.get(key) if rows else None
    if not blob:
        return 0, False
    score = field(blob, f)
    if mode == 3:
        cells = [field(blob, i * 3) for i in range(100)]
    else:
        cells = [field(blob, i) for i in range(100)]
    return score, score > 0 or any(c != -1 for c in cells)

def damaged_files(data):
    return [n for n in os.listdir(data) if ".damaged-" in n] if os.path.isdir(data) else []

class Run:
    """One launch whose event log is read through a FIFO, so a kill lands
    within microseconds of the line that triggers it."""
    def __init__(self, args, events_fifo, log):
        if os.path.exists(events_fifo):
            os.unlink(events_fifo)
        os.mkfifo(events_fifo)
        self.fd = os.open(events_fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.keep = os.open(events_fifo, os.O_WRONLY | os.O_NONBLOCK)  # reads never see EOF
        self.log = open(log, "wb")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT)
        self.buf = b""
        self.lines = []

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return []
        try:
            chunk = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return []
        self.buf += chunk
        *done, self.buf = self.buf.split(b"\n")
        new = []
        for raw in done:
            try:
                new.append(json.loads(raw))
            except ValueError:
                new.append({"ev": "unreadable"})
        self.lines += new
        return new

    def until(self, hit, deadline):
        """Reads lines until hit(line) is true or the deadline passes; then kills."""
        while time.monotonic() < deadline and self.proc.poll() is None:
            for line in self._read(min(0.01, max(0.0, deadline - time.monotonic()))):
                if hit(line):
                    return self.kill()
        return self.kill()

    def kill(self):
        try:
            self.proc.send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        rc = self.proc.wait()
        while self._read(0):  # lines written before the kill
            pass
        os.close(self.fd)
        os.close(self.keep)
        self.log.close()
        return rc

class Folder:
    """One data folder killed over and over; its floors carry across kills."""
    def __init__(self, index):
        self.dir = os.path.join(work, "f%d" % index)
        self.data = os.path.join(self.dir, "data")
        os.makedirs(self.dir, exist_ok=True)
        self.floor = {m: 0 for m in MODES}

    def kill_once(self, n, kind, mode, seed, rng):
        fails = []
        events = os.path.join(self.dir, "events")
        log = os.path.join(self.dir, "run.txt")
        args = [launcher, "--headless", "--mute", "--autoplay", "1000", "--mode", str(mode), "--seed", str(seed),
                "--data-dir", self.data, "--events", events]
        run = Run(args, events, log)
        start = time.monotonic()
        if kind == "random":
            where = rng.uniform(0.005, RANDOM_MAX_S)
            rc = run.until(lambda l: False, start + where)
            what = "after %.3f s" % where
        elif kind == "gameover":
            nth = rng.randint(1, 3 if mode == 3 else 1)
            seen = [0]
            def hit(l):
                if l.get("ev") == "gameover":
                    seen[0] += 1
                return seen[0] >= nth
            rc = run.until(hit, start + GIVE_UP_S)
            what = "at game over %d" % nth
        else:
            nth = rng.randint(1, 8 * 12)
            seen = [0]
            def hit(l):
                if l.get("ev") == "save":
                    seen[0] += 1
                return seen[0] >= nth
            rc = run.until(hit, start + GIVE_UP_S)
            what = "at save line %d" % nth
        output = open(log, "rb").read().decode("utf-8", "replace")
        lines = run.lines
        with open(os.path.join(self.dir, "killed.jsonl"), "w") as out:
            out.writelines(json.dumps(l, separators=(",", ":")) + "\n" for l in lines)
        if kind != "random" and not any(hit_kind(l, kind) for l in lines):
            fails.append("never reached its %s line" % kind)
        if rc != -signal.SIGKILL:
            fails.append("ended on its own (exit %s) before the kill:\n%s" % (rc, output[-2000:]))

        # What the events say was stored before the kill.
        reported = dict(self.floor)
        last_save = {}         # record key -> its last "stored" flag
        score = {m: 0 for m in MODES}
        saved_game = None      # score of the killed mode's game at its last stored save
        for l in lines:
            ev = l.get("ev")
            if ev == "save":
                last_save[l.get("key")] = l.get("stored") is True
                if l.get("key") == MODE_KEYS[mode][2] and l.get("stored") is True:
                    saved_game = score[mode]
            elif ev == "score" and l.get("mode") in score:
                score[l["mode"]] = l.get("to", 0)
            elif ev == "gameover" and l.get("mode") in score:
                m = l["mode"]
                if last_save.get(MODE_KEYS[m][0]):
                    reported[m] = max(reported[m], l.get("best", 0))
                score[m] = 0  # decided: its record is cleared with its best stored
                if m == mode:
                    saved_game = None
            elif ev == "unreadable":
                fails.append("an unreadable event line")

        def check_store(when, rows_problem):
            problem, rows = rows_problem
            if problem:
                fails.append("%s: %s" % (when, problem))
                return None
            if rows is None:
                if any(l.get("ev") == "save" and l.get("stored") for l in lines):
                    fails.append("%s: no store file after a stored save" % when)
                return {}
            for m in MODES:
                best = stored_best(rows, m)
                if best < reported[m]:
                    fails.append("%s: mode %d best %d below %d reported or seen stored" % (when, m, best, reported[m]))
                reported[m] = max(reported[m], best)
            return rows

        if damaged_files(self.data) or "damaged" in output:
            fails.append("a file was moved aside as damaged: %s" % damaged_files(self.data))
        # On a healthy disk every save reaches the file and the store has nothing to say.
        fails += ["the store said: " + x for x in output.splitlines() if "store:" in x and "damaged" not in x]
        if any(l.get("ev") == "save" and l.get("stored") is not True for l in lines):
            fails.append("a save line says it did not reach the file")
        if os.path.exists(os.path.join(self.data, "store.sqlite-journal")):
            landed = "inside a commit"
        elif not os.path.exists(os.path.join(self.data, "store.sqlite")):
            landed = "before the store was made"
        else:
            landed = "between commits"
        rows = check_store("after the kill", read_store(self.data))
        if rows is not None:
            game_score, in_progress = stored_game(rows, mode)
            if saved_game is not None and game_score < saved_game:
                # A decision committed just before the kill clears the game
                # (its line may not be written yet): then the best holds it.
                decided = not in_progress and stored_best(rows, mode) >= score[mode]
                if not decided:
                    fails.append("mode %d game in progress went back from %d to %d" % (mode, saved_game, game_score))

            # The relaunch starts, restores that game, plays and stops cleanly.
            rel_events = os.path.join(self.dir, "relaunch.jsonl")
            rel_log = os.path.join(self.dir, "relaunch.txt")
            try:
                with open(rel_log, "wb") as out:
                    rel = subprocess.run([launcher, "--headless", "--mute", "--autoplay", "1", "--mode", str(mode),
                                          "--seed", str(seed + 7), "--frames", str(RELAUNCH_FRAMES),
                                          "--data-dir", self.data, "--events", rel_events],
                                         stdout=out, stderr=subprocess.STDOUT, timeout=120)
                rel_rc = rel.returncode
            except subprocess.TimeoutExpired:
                rel_rc = "timeout"
            rel_out = open(rel_log, "rb").read().decode("utf-8", "replace")
            rel_lines = [json.loads(x) for x in open(rel_events, "rb").read().splitlines() if x.strip()] \
                if os.path.exists(rel_events) else []
            if rel_rc != 0:
                fails.append("relaunch exit %s:\n%s" % (rel_rc, rel_out[-2000:]))
            if "damaged" in rel_out or damaged_files(self.data):
                fails.append("the relaunch moved a file aside as damaged")
            fails += ["the store said on the relaunch: " + x for x in rel_out.splitlines()
                      if "store:" in x and "damaged" not in x]
            if not any(l.get("ev") == "drop" for l in rel_lines):
                fails.append("the relaunch did not play")
            first = next((l for l in rel_lines if l.get("ev") == "score" and l.get("mode") == mode), None)
            if in_progress and game_score > 0 and (first is None or first.get("from") != 0 or first.get("to") != game_score):
                fails.append("the relaunch did not restore the mode %d game of %d points (first score line %s)"
                             % (mode, game_score, first))
            check_store("after the relaunch", read_store(self.data))
        self.floor = reported
        if fails:
            keep = os.path.join(work, "failed", "%04d" % n)
            shutil.copytree(self.dir, keep, ignore=shutil.ignore_patterns("events"))
        return what, landed, fails

def hit_kind(l, kind):
    return l.get("ev") == ("gameover" if kind == "gameover" else "save")

plan_rng = random.Random(plan_seed)
plan = []
for kind, count in counts.items():
    for i in range(count):
        plan.append((kind, MODES[i % len(MODES)]))
plan_rng.shuffle(plan)
# Hex and classic games take seconds to reach a game over: those go first,
# so the folders finish together.
plan.sort(key=lambda p: not (p[0] == "gameover" and p[1] in (0, 4)))
plan = [(n, kind, mode, 1000 + n) for n, (kind, mode) in enumerate(plan)]
queue = list(reversed(plan))

folders = [Folder(i) for i in range(jobs)]
tally = {}
landings = {}  # (kind, where the kill landed in the store's life) -> kills
spent = {}  # kind -> seconds of its kills and checks, over all folders
failures = []
lock = threading.Lock()
t0 = time.monotonic()

def worker(j):
    rng = random.Random(plan_seed * 1000 + j)
    while True:
        with lock:
            if not queue:
                return
            n, kind, mode, seed = queue.pop()
        began = time.monotonic()
        what, landed, fails = folders[j].kill_once(n, kind, mode, seed, rng)
        with lock:
            key = (kind, mode)
            tally[key] = tally.get(key, 0) + 1
            spent[kind] = spent.get(kind, 0.0) + time.monotonic() - began
            landings[(kind, landed)] = landings.get((kind, landed), 0) + 1
            for f in fails:
                failures.append("kill %d (%s, mode %d, seed %d, %s): %s" % (n, kind, mode, seed, what, f))
                print("FAIL " + failures[-1], flush=True)
            done = sum(tally.values())
            if done % 50 == 0:
                print("%d kills, %d failures, %.0f s" % (done, len(failures), time.monotonic() - t0), flush=True)

with ThreadPoolExecutor(jobs) as pool:
    list(pool.map(worker, range(jobs)))

took = time.monotonic() - t0
print()
print("kind       " + "".join("  mode %d" % m for m in MODES) + "   total  time (summed)")
for kind in counts:
    row = [tally.get((kind, m), 0) for m in MODES]
    print("%-10s " % kind + "".join("%8d" % c for c in row) + "%8d" % sum(row) + "  %6.1f s" % spent.get(kind, 0.0))
for kind in counts:
    where = ["%d %s" % (c, w) for (k, w), c in sorted(landings.items()) if k == kind]
    if where:
        print("%-10s landed %s" % (kind, ", ".join(where)))
total = sum(tally.values())
print("%d kills, %d failures, %.1f s on %d folders" % (total, len(failures), took, jobs))
print("final stored bests: " + ", ".join("folder %d %s" % (i, f.floor) for i, f in enumerate(folders)))
if failures:
    print("failed kills are kept in %s/failed" % work)
    sys.exit(1)
if own_work:
    shutil.rmtree(work, ignore_errors=True)
PY
