#!/usr/bin/env bash
# The clown's last two stages played headless through the base scene from progress files at
# their steps. 5-2: the probe put into the rush trigger; the pursuer leaves its lair, bites at
# the attack point and backs off to chew. 5-3: the laser burns the left eye, the right eye and
# the face at each waiting place and then kills the monster; the flusher washes its remains
# away, which ends the stage: the step moves on to the final scene's row.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

run pursuer 23 "6.0 goto /starting_blood_00 2.05
6.0 aim /position_0
7.0 dump $tmp/pursuer/rushing.json
20.0 dump $tmp/pursuer/after.json
20.5 quit"

# At each waiting place: up to it, aim at the zone, burn it for longer than its 3.4 s.
run fight 24 "6.0 goto /starting_blood_01 2.05
6.1 key 4 down
6.2 key 4 up
6.5 aim /funny/model/left_eye_jnt
6.5 mouse button left down
11.2 mouse button left up
15.5 goto /starting_blood_02 2.05
15.5 aim /funny/model/right_eye_jnt
15.5 mouse button left down
20.2 mouse button left up
28.5 goto /starting_blood_03 2.05
28.5 aim /funny/model/jaw/mesh
28.5 mouse button left down
33.2 mouse button left up
39.5 goto /starting_blood_04 2.05
39.5 aim /funny/model/jaw/mesh
39.5 mouse button left down
44.2 mouse button left up
44.5 dump $tmp/fight/dead.json
49.0 key 5 down
49.1 key 5 up
49.5 aim /funny_remains
49.6 mouse button left down
57.0 mouse button left up
57.5 aim /funny_remains
57.6 mouse button left down
66.0 mouse button left up
70.0 quit"

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys
tmp = sys.argv[1]
def find(path, name):
    doc = json.load(open(path))
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []):
            if o.get("name") == name: return o
    return None
def pos(o): return o["world"]["position"]
def dist(a, b): return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5
ok = True
lair = find(tmp + "/pursuer/rushing.json", "funny")
after = find(tmp + "/pursuer/after.json", "funny")
mark5 = find(tmp + "/pursuer/after.json", "position_5")
trigger = find(tmp + "/pursuer/after.json", "rush_trigger")
if trigger is None or trigger.get("active", True):
    print("FAIL the rush trigger did not fire"); ok = False
if not (lair and after and mark5) or dist(pos(after), pos(mark5)) > 0.06:
    print("FAIL the pursuer is not chewing at the end of its first path"); ok = False
dead = find(tmp + "/fight/dead.json", "funny_remains")
if dead is None or not dead.get("active", False):
    print("FAIL the monster's remains did not appear: the fight was not won"); ok = False
progress = json.load(open(tmp + "/fight/pdata.colon"))
if progress["seq"] != 25:
    print("FAIL washing the remains away did not end the stage: seq %s" % progress["seq"]); ok = False
sys.exit(0 if ok else 1)
PY
[ "$fails" -eq 0 ] && echo "monster stages: ok"
exit "$fails"
