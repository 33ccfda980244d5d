#!/usr/bin/env bash
# Stage 1-1 through the base scene with input scripts. The first run: the cutter bursts a polyp,
# the scanner completes a scan of another, the card holds the level in its wait state until the
# player goes on. The second, in the stage with a boiled sweet stuck on its wall: the grabber tears
# the sweet loose, carries it and puts it down, the laser cauterises the spouting wound and the
# flusher washes the sweet away; each removal shows in the dumps and the count of removed ailments.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
here=$(cd "$(dirname "$0")" && pwd)
fails=0
tmp=$(mktemp -d)
trap '[ -n "${KEEP_TMP:-}" ] || rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

mkdir -p "$tmp/data"
progress_file "$tmp/data/pdata.colon" 2
cat >"$tmp/script.txt" <<SCRIPT
6.0   goto /polyp_01 1.8
6.1   key 3 down
6.2   key 3 up
7.5   key enter down
7.6   key enter up
8.0   aim /polyp_01
8.1   mouse button left down
12.0  mouse button left up
12.5  dump $tmp/after_cut.json
13.0  goto /polyp_02 2.5
13.1  key 1 down
13.2  key 1 up
14.5  key enter down
14.6  key enter up
15.0  aim /polyp_02
15.1  mouse button left down
21.0  state
22.0  mouse button left up
22.5  state
22.6  dump $tmp/after_scan.json
23.0  quit
SCRIPT
"$exe" --headless --data-dir "$tmp/data" --scene level_base_scene --input-script "$tmp/script.txt" \
  --record-audio "$tmp/run.wav" >"$tmp/out" 2>"$tmp/err" || { fail "the run: exit $?"; cat "$tmp/err"; }

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys, wave, struct
tmp = sys.argv[1]
def find(doc, name):
    hits = []
    def walk(o):
        if o.get("name") == name: hits.append(o)
        for c in o.get("children", []): walk(c)
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []): walk(o)
    return hits
ok = True
cut = json.load(open(tmp + "/after_cut.json"))
polyp = find(cut, "polyp_01")
if not polyp or polyp[0].get("active", True):
    print("FAIL the drilled polyp's object is still active"); ok = False
lines = open(tmp + "/out").read().splitlines()
states = [l for l in lines if l.startswith("state ")]
if len(states) < 2 or not states[0].startswith("state 4 tool 1") or not states[1].startswith("state 2 tool 1"):
    print("FAIL expected the wait state with the scanner, then play: %s" % states); ok = False
w = wave.open(tmp + "/run.wav"); n = w.getnframes()
d = struct.unpack("<%dh" % (n * 2), w.readframes(n))
drill = d[int(8.5 * 44100) * 2:int(11.5 * 44100) * 2]
if max(abs(x) for x in d) >= 32767: print("FAIL the mix clips"); ok = False
if max(abs(x) for x in drill) < 0.02 * 32768: print("FAIL the drilling is not heard"); ok = False
sys.exit(0 if ok else 1)
PY
# ---- the second run: the stage's resources with one thing more, the game reading them from a
# folder of links beside a link to the executable
mkdir -p "$tmp/bin/resources/scenes" "$tmp/data2"
cp "$tmp/data/pdata.colon" "$tmp/data2/"
for e in "$here"/../../resources/*; do [ "$(basename "$e")" = scenes ] || ln -s "$(readlink -f "$e")" "$tmp/bin/resources/"; done
for f in "$here"/../../resources/scenes/*; do
  [ "$(basename "$f")" = level_1_1_scene.json ] || ln -s "$(readlink -f "$f")" "$tmp/bin/resources/scenes/"
done
ln -s "$(readlink -f "$exe")" "$tmp/bin/peristalsis"
python3 - "$here/../../resources/scenes/level_1_1_scene.json" "$tmp/bin/resources/scenes/level_1_1_scene.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["stage"]["things"].append({"template": "things/boiled_sweet", "name": "boiled_sweet_01", "at": 6.0, "angle": 300})
json.dump(d, open(sys.argv[2], "w"))
PY
# The flusher is aimed at the sweet on the floor from a few units back up the tube (straight down
# is past the probe's pitch limit), and aimed at again while the stream travels to it, since the
# probe's look wanders a little each frame.
cat >"$tmp/script2.txt" <<SCRIPT
6.0   goto /boiled_sweet_01 1.2
6.1   key 2 down
6.2   key 2 up
7.5   key enter down
7.6   key enter up
8.0   aim /boiled_sweet_01
8.05  dump $tmp/g_fixed.json
8.1   mouse button left down
8.6   key s down
10.0  key s up
10.2  mouse button left up
11.5  dump $tmp/g_torn.json
12.0  goto /boiled_sweet_01 1.5
12.1  aim /boiled_sweet_01
12.2  mouse button left down
12.6  dump $tmp/g_carry0.json
12.7  key w down
13.2  key w up
13.5  dump $tmp/g_carry1.json
14.0  mouse button left up
14.5  dump $tmp/g_put.json
14.6  state
15.0  goto /blood_fountain_01 2.0
15.1  key 4 down
15.2  key 4 up
16.5  key enter down
16.6  key enter up
17.0  aim /blood_fountain_01
17.1  mouse button left down
21.0  mouse button left up
21.1  state
21.2  dump $tmp/l_after.json
22.0  goto /polyp_01 2.5
22.1  key 5 down
22.2  key 5 up
23.5  key enter down
23.6  key enter up
24.0  aim /boiled_sweet_01
24.1  mouse button left down
24.2  aim /boiled_sweet_01
24.3  aim /boiled_sweet_01
24.4  aim /boiled_sweet_01
24.5  aim /boiled_sweet_01
24.6  aim /boiled_sweet_01
24.7  aim /boiled_sweet_01
25.0  mouse button left up
25.1  dump $tmp/f_flushing.json
33.0  state
33.1  dump $tmp/f_after.json
33.5  quit
SCRIPT
"$tmp/bin/peristalsis" --headless --data-dir "$tmp/data2" --scene level_base_scene --input-script "$tmp/script2.txt" \
  >"$tmp/out2" 2>"$tmp/err2" || { fail "the second run: exit $?"; cat "$tmp/err2"; }

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, math, sys
tmp = sys.argv[1]
def find(path, name):
    # (scene path of the object, the object) for each object of that name in the dump
    hits = []
    def walk(o, at):
        p = at + "/" + o.get("name", "")
        if o.get("name") == name: hits.append((p, o))
        for c in o.get("children", []): walk(c, p)
    for s in json.load(open(tmp + "/" + path)).get("scenes", []):
        for o in s.get("objects", []): walk(o, "")
    if len(hits) != 1: raise SystemExit("FAIL %s: %d objects named %s" % (path, len(hits), name))
    return hits[0]
def body(o): return [c for c in o["components"] if c["type"] == "rigidbody"][0]
def dist(a, b): return math.dist(a, b)
ok = True
def check(cond, what):
    global ok
    if not cond: print("FAIL " + what); ok = False

_, fixed = find("g_fixed.json", "boiled_sweet_01")
_, torn = find("g_torn.json", "boiled_sweet_01")
check(body(fixed)["is_kinematic"], "the sweet starts fixed in the wall")
check(dist(torn["position"], fixed["position"]) > 0.3, "the pull did not tear the sweet out of its place")
p0, c0 = find("g_carry0.json", "boiled_sweet_01")
p1, c1 = find("g_carry1.json", "boiled_sweet_01")
_, cam0 = find("g_carry0.json", "3d_camera")
_, cam1 = find("g_carry1.json", "3d_camera")
check(p0 == p1 == "/3d_camera/hit_target/boiled_sweet_01", "the sweet is not carried in the jaws: %s, %s" % (p0, p1))
check(body(c1)["is_kinematic"], "a carried thing is held still in the jaws")
check(dist(cam0["position"], cam1["position"]) > 0.2, "the probe did not move while carrying")
pp, put = find("g_put.json", "boiled_sweet_01")
_, cam = find("g_put.json", "3d_camera")
check(pp == "/boiled_sweet_01" and not body(put)["is_kinematic"], "let go, the sweet is not put down loose: " + pp)
check(0.5 < dist(put["position"], cam["position"]) < 3.2, "the sweet is not put down on the wall ahead")

_, wound = find("l_after.json", "blood_fountain_01")
check(not wound.get("active", True), "the laser left the spouting wound open")
_, going = find("f_flushing.json", "boiled_sweet_01")
check(going.get("active", True) and not body(going)["is_kinematic"], "the stream did not start washing the sweet away")
_, gone = find("f_after.json", "boiled_sweet_01")
check(not gone.get("active", True), "the sweet was not washed away")

states = [l.split() for l in open(tmp + "/out2").read().splitlines() if l.startswith("state ")]
removed = [int(s[5].split("/")[0]) for s in states]
tools = [s[3] for s in states]
check(removed == [0, 1, 2], "removed ailments after the grabber, the laser and the flusher: %s" % removed)
check(tools == ["2", "4", "5"], "the tools in hand: %s" % tools)
sys.exit(0 if ok else 1)
PY

[ "$fails" -eq 0 ] && echo "the tools run passed"
exit "$fails"
