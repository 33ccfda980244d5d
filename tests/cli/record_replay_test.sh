#!/usr/bin/env bash
# A session recorded with --record-input replays with --input-script to the same end: stage 1-1
# flown, looked about and drilled by hand (keys, mouse motion, a tap, the fire button), then
# replayed from the recording alone; every object's position and rotation match at the last frame.
# The same for a longer session, whose recording holds event times a float cannot keep, and for
# a stretch of 1-1 played by the QA player (--autoplay), which reads the scene and casts rays as
# it plays: the replay, which casts none of them, must come out the same.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

progress() {
  mkdir -p "$1"
  progress_file "$1/pdata.colon" 2
}
progress "$tmp/a"
progress "$tmp/b"
cat >"$tmp/hand.txt" <<'SCRIPT'
6.0   key w down
6.0   mouse move 40 -10
6.5   mouse move 25 5
7.2   key 3 down
7.2   key 3 up
7.3   key d down
8.0   key w up
8.0   key d up
8.6   key enter down
8.7   key enter up
9.0   mouse button left down
9.0   mouse move -60 -30
10.5  key q down
11.0  key q up
11.5  mouse button left up
12.0  mouse scroll 1
12.5  key e down
13.5  key e up
SCRIPT
frames=840
"$exe" --headless --seed 7 --data-dir "$tmp/a" --scene level_base_scene --input-script "$tmp/hand.txt" \
  --record-input "$tmp/session.txt" --frames $frames --dump-at $((frames - 1)) "$tmp/a.json" >"$tmp/a.out" 2>&1 ||
  { fail "the recorded run: exit $?"; tail "$tmp/a.out"; }
"$exe" --headless --seed 7 --data-dir "$tmp/b" --scene level_base_scene --input-script "$tmp/session.txt" \
  --dump-at $((frames - 1)) "$tmp/b.json" >"$tmp/b.out" 2>&1 ||
  { fail "the replay: exit $?"; tail "$tmp/b.out"; }

# A second session, a look about a little every frame while flying on till past 16 s, where a
# float would round the recording's microseconds to a later frame: a turn replayed a frame late
# shows in the path.
progress "$tmp/c"
progress "$tmp/d"
awk 'BEGIN { for (f = 840; f < 1500; ++f) printf "%.6f mouse move %d %d\n", f / 60, f % 7 - 3, f % 5 - 2
             print "15.5 key w down"; print "21 key w up" }' >"$tmp/long.txt"
long=1560
"$exe" --headless --seed 7 --data-dir "$tmp/c" --scene level_base_scene --input-script "$tmp/long.txt" \
  --record-input "$tmp/long_session.txt" --frames $long --dump-at $((long - 1)) "$tmp/c.json" >"$tmp/c.out" 2>&1 ||
  { fail "the long recorded run: exit $?"; tail "$tmp/c.out"; }
"$exe" --headless --seed 7 --data-dir "$tmp/d" --scene level_base_scene --input-script "$tmp/long_session.txt" \
  --dump-at $((long - 1)) "$tmp/d.json" >"$tmp/d.out" 2>&1 ||
  { fail "the long replay: exit $?"; tail "$tmp/d.out"; }

# The QA player's session.
progress "$tmp/e"
progress "$tmp/f"
auto=1500
"$exe" --headless --seed 7 --data-dir "$tmp/e" --scene level_base_scene --autoplay --record-input "$tmp/auto_session.txt" \
  --frames $auto --dump-at $((auto - 1)) "$tmp/e.json" >"$tmp/e.out" 2>&1 ||
  { fail "the QA player's recorded run: exit $?"; tail "$tmp/e.out"; }
"$exe" --headless --seed 7 --data-dir "$tmp/f" --scene level_base_scene --input-script "$tmp/auto_session.txt" \
  --dump-at $((auto - 1)) "$tmp/f.json" >"$tmp/f.out" 2>&1 ||
  { fail "the replay of the QA player's run: exit $?"; tail "$tmp/f.out"; }

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys
tmp = sys.argv[1]
def poses(path):
    out = {}
    def walk(o, prefix):
        key = prefix + "/" + o.get("name", "?")
        while key in out: key += "'"
        out[key] = (o.get("position"), o.get("rotation"), o.get("active", True))
        for c in o.get("children", []): walk(c, key)
    doc = json.load(open(path))
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []): walk(o, s.get("name", ""))
    return out
ok = True
rec = open(tmp + "/session.txt").read().splitlines()
if not any(" mouse move " in l for l in rec) or not any(" key 3 down" in l for l in rec) or not rec[-1].endswith(" quit"):
    print("FAIL the recording lacks the session's input:\n" + "\n".join(rec[:40])); ok = False
def same(run, replay, what):
    global ok
    a, b = poses(tmp + "/" + run), poses(tmp + "/" + replay)
    cam = [k for k in a if k.endswith("/3d_camera")]
    if not cam or a[cam[0]][0] == [0, 0, 0]:
        print("FAIL the probe did not move in %s" % what); ok = False
    if set(a) != set(b):
        print("FAIL the replay of %s has other objects: %s" % (what, sorted(set(a) ^ set(b))[:10])); ok = False
    diff = [k for k in a if k in b and a[k] != b[k]]
    if diff:
        print("FAIL %d objects differ after the replay of %s, e.g. %s: %s vs %s" % (len(diff), what, diff[0], a[diff[0]], b[diff[0]])); ok = False
same("a.json", "b.json", "the session")
same("c.json", "d.json", "the long session")
auto = open(tmp + "/auto_session.txt").read().splitlines()
if sum(1 for l in auto if " key " in l) < 4:
    print("FAIL the QA player's recording holds hardly any input:\n" + "\n".join(auto[:20])); ok = False
same("e.json", "f.json", "the QA player's session")
sys.exit(0 if ok else 1)
PY
[ "$fails" -eq 0 ] && echo "the record and replay test passed"
exit "$fails"
