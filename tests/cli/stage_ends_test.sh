#!/usr/bin/env bash
# The ends of stages 1-2 to 2-3, each played from a progress file at its step through the base
# scene: the probe flies into the transition trigger and continues past the panel (1-2, 2-1
# through its curtain of black, 2-2 through its opening door); the ring plucked and washed away
# ends 1-3; the shotgun shell washed away ends 2-3. Each end is read back from the saved
# progress: the step moved on and the stage's ailments were added to its level's row.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

# Flying into the transition trigger from just before it, then Enter on the next-level panel.
to_the_end() {
  cat <<SCRIPT
6.0   goto /$1 2.5
6.1   key w down
9.0   key w up
9.2   state
9.5   key enter down
9.6   key enter up
17.5  state
18.0  quit
SCRIPT
}

run level_1_2 3 "$(to_the_end level_transition_trigger)"
run level_2_1 7 "$(to_the_end level_exit_trigger)"
run level_2_2 8 "$(cat <<SCRIPT
6.0   goto /door_trigger 2.5
6.1   key w down
7.5   key w up
10.5  goto /rotation_waypoint_21 2.0
10.6  key w down
12.6  key w up
12.7  dump $tmp/level_2_2/door_open.json
12.8  goto /level_transition_trigger 2.5
12.9  key w down
15.0  key w up
15.5  key enter down
15.6  key enter up
23.5  quit
SCRIPT
)"

# The ring is caught on the wall: the grabber tears it free as the probe backs away, then the
# flusher washes it back up the tube, behind the probe.
run level_1_3 4 "$(cat <<SCRIPT
6.0   goto /ring 1.2
6.1   key 2 down
6.2   key 2 up
7.0   aim /ring
7.8   mouse button left down
8.0   key s down
10.0  key s up
10.1  mouse button left up
10.2  key 5 down
10.3  key 5 up
12.5  goto /ring 2.0
13.5  mouse button left down
15.0  mouse button left up
15.1  aim /rotation_waypoint_36
26.0  quit
SCRIPT
)"

run level_2_3_flushed 9 "$(cat <<SCRIPT
6.0   goto /shotgun_shell 1.5
6.1   key 5 down
6.2   key 5 up
7.2   aim /shotgun_shell
7.3   mouse button left down
14.0  mouse button left up
14.1  state
22.0  quit
SCRIPT
)"

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys
tmp = sys.argv[1]
ok = True
def say(msg):
    global ok
    print("FAIL " + msg); ok = False
def progress(name):
    return json.load(open("%s/%s/pdata.colon" % (tmp, name)))
def states(name):
    return [l for l in open("%s/%s/out" % (tmp, name)).read().splitlines() if l.startswith("state ")]
def find(path, name):
    doc = json.load(open(path))
    hits = []
    def walk(o):
        if o.get("name") == name: hits.append(o)
        for c in o.get("children", []): walk(c)
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []): walk(o)
    return hits

# (run, step after the end, level row)
ends = [("level_1_2", 4, "prog0"), ("level_1_3", 5, "prog0"), ("level_2_1", 8, "prog1"), ("level_2_2", 9, "prog1"),
        ("level_2_3_flushed", 10, "prog1")]
for name, seq, row in ends:
    p = progress(name)
    if p["seq"] != seq:
        say("%s: the stage did not end (step %s, expected %d; states %s)" % (name, p["seq"], seq, states(name)))
        continue
    removed, total = p[row]
    if total < 10 or not 0 <= removed < total: say("%s: removed %d of %d" % (name, removed, total))

# The ring's stage counts it removed, and the shell's too.
if progress("level_1_3")["prog0"][0] < 1: say("level_1_3: the flushed ring was not counted removed")
if progress("level_2_3_flushed")["prog1"][0] < 1: say("level_2_3: the flushed shell was not counted removed")
# The probe flew on through the door once it had swung open: nearer a waypoint beyond it.
door_dump = "%s/level_2_2/door_open.json" % tmp
door, cam = find(door_dump, "door"), find(door_dump, "3d_camera")
waypoints = sorted((o["name"], o["position"]) for s in json.load(open(door_dump))["scenes"] for o in s["objects"]
                   if o["name"].startswith("rotation_waypoint_") and o["name"][-1].isdigit())
def nearest(p):
    return min(range(len(waypoints)), key=lambda i: sum((a - b) ** 2 for a, b in zip(waypoints[i][1], p)))
if not door or door[0].get("layer") != 0: say("level_2_2: the door did not swing open")
elif not cam or nearest(cam[0]["position"]) <= nearest(door[0]["position"]):
    say("level_2_2: the probe did not pass the door")
sys.exit(0 if ok else 1)
PY
[ "$fails" -eq 0 ] && echo "stage ends: all checks passed"
exit "$fails"
