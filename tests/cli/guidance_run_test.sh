#!/usr/bin/env bash
# Stage 1-1 through the base scene with an input script: flying into the first tutorial trigger
# shows the move panel, the hint trigger shows the scan hint, scanning a polyp and dismissing its
# card moves the chain on to the cut hint, drilling it away to the laser hint and burning the
# spurting wound shut to the flush hint; d-pad switches to the cutter and the laser each spend
# one of their uses in the preference file.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

mkdir -p "$tmp/data"
progress_file "$tmp/data/pdata.colon" 2
# What a new game leaves in the store: eight uses of every counted tool.
echo '{"Property0": 8, "Property1": 8, "Property2": 8, "Property3": 8}' >"$tmp/data/prefs.json"
cat >"$tmp/script.txt" <<SCRIPT
5.2   dump $tmp/before.json
5.5   key w down
7.0   key w up
7.5   dump $tmp/after_move.json
8.0   goto /hint_trigger 0.1
8.5   dump $tmp/after_hint.json
9.0   goto /polyp_05 2.5
9.1   key 1 down
9.2   key 1 up
10.5  key enter down
10.6  key enter up
11.0  aim /polyp_05
11.1  mouse button left down
17.5  state
17.6  dump $tmp/scanned.json
18.0  mouse button left up
19.0  dump $tmp/after_card.json
19.5  gamepad connect
19.6  gamepad button dpad_left down
19.7  gamepad button dpad_left up
21.0  state
21.2  gamepad button south down
21.3  gamepad button south up
22.0  goto /polyp_05 1.8
22.1  aim /polyp_05
22.2  gamepad axis right_trigger 1
28.0  gamepad axis right_trigger 0
28.5  dump $tmp/after_cut.json
29.0  gamepad button dpad_right down
29.1  gamepad button dpad_right up
30.5  gamepad button south down
30.6  gamepad button south up
31.0  goto /blood_fountain_01 2.0
31.1  aim /blood_fountain_01
31.2  gamepad axis right_trigger 1
38.0  gamepad axis right_trigger 0
38.5  dump $tmp/after_burn.json
39.0  quit
SCRIPT
"$exe" --headless --data-dir "$tmp/data" --scene level_base_scene --input-script "$tmp/script.txt" \
  >"$tmp/out" 2>"$tmp/err" || { fail "the run: exit $?"; cat "$tmp/err"; }

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys
tmp = sys.argv[1]
def shown(doc, name):
    # Whether the object is active in the hierarchy; None when it is not in the dump.
    def walk(o, active):
        a = active and o.get("active", True)
        if o.get("name") == name: return a
        for c in o.get("children", []):
            r = walk(c, a)
            if r is not None: return r
        return None
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []):
            r = walk(o, True)
            if r is not None: return r
    return None
def texts(doc, name):
    out = []
    def walk(o, inside):
        inside = inside or o.get("name") == name
        if inside:
            out.extend(c.get("text", "") for c in o.get("components", []) if c["type"] == "text_label")
        for c in o.get("children", []): walk(c, inside)
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []): walk(o, False)
    return out
ok = True
def expect(dump, name, want, why):
    global ok
    got = shown(json.load(open("%s/%s.json" % (tmp, dump))), name)
    if got is not want:
        print("FAIL %s: %s is %s (%s)" % (dump, name, got, why)); ok = False
expect("before", "tutorial_move_kb_ui", False, "no panel before the probe moves")
expect("before", "tutorial_trigger_move", True, "the trigger woke when play began")
expect("after_move", "tutorial_move_kb_ui", True, "the move panel shows on entering its trigger")
expect("after_move", "tutorial_trigger_move", False, "the trigger fired once")
expect("after_move", "hint_ui_scan", False, "no hint before the hint trigger")
expect("after_hint", "hint_ui_scan", True, "the scan hint follows the hint trigger")
expect("after_hint", "hint_trigger", False, "the hint trigger leaves play")
expect("scanned", "hint_ui_scan", False, "a completed scan fades the scan hint out")
expect("scanned", "hint_ui_cut", False, "the cut hint waits for the card")
expect("after_card", "hint_ui_cut", True, "the polyp's card dismissed, the cut hint shows")
expect("after_cut", "polyp_05", False, "the cutter burst the polyp")
expect("after_cut", "hint_ui_cut", False, "its task done, the cut hint faded out")
expect("after_cut", "hint_ui_laser", True, "the laser hint follows the cut")
expect("after_burn", "blood_fountain_01", False, "the laser cauterised the wound")
expect("after_burn", "hint_ui_laser", False, "its task done, the laser hint faded out")
expect("after_burn", "hint_ui_flush", True, "the flush hint follows the burn")
move = texts(json.load(open(tmp + "/after_move.json")), "tutorial_move_kb_ui")
if not move or not move[0].startswith("移动"):
    print("FAIL the move panel's text: %s" % move); ok = False
lines = open(tmp + "/out").read().splitlines()
states = [l for l in lines if l.startswith("state ")]
if len(states) < 2 or not states[0].startswith("state 4 tool 1") or not states[1].startswith("state 4 tool 3"):
    print("FAIL expected the scan card, then the cutter's description: %s" % states); ok = False
prefs = json.load(open(tmp + "/data/prefs.json"))
want = {"Property0": 8, "Property1": 7, "Property2": 7, "Property3": 8, "UseAddProperty1": 0}
for k, v in want.items():
    if prefs.get(k) != v:
        print("FAIL the store's %s is %s, expected %s" % (k, prefs.get(k), v)); ok = False
sys.exit(0 if ok else 1)
PY
[ "$fails" -eq 0 ] && echo "the guidance run passed"
exit "$fails"
