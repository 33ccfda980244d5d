#!/usr/bin/env bash
# The fisherman's and the fat man's stages end the way they are meant to, each played headless
# through the base scene from a progress file at its step: the transition trigger (behind the
# door, in 4-2), the pearl washed out of its opened scallop (3-3), the tubby drilled apart and
# its remains washed away (4-3). A stage that ended has saved the next step.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

# run NAME STEP SCRIPT: plays the step with the script; leaves the output in $tmp/NAME.out
run() {
  local name="$1" step="$2" script="$3"
  mkdir -p "$tmp/$name"
  progress_file "$tmp/$name/pdata.colon" "$step" 1
  adverts_off "$tmp/$name"
  printf '%s\n' "$script" >"$tmp/$name.script"
  "$exe" --headless --data-dir "$tmp/$name" --scene level_base_scene --input-script "$tmp/$name.script" \
    >"$tmp/$name.out" 2>"$tmp/$name.err" || { fail "$name: exit $?"; cat "$tmp/$name.err"; }
  if grep -q "error" "$tmp/$name.err"; then fail "$name: errors logged"; cat "$tmp/$name.err"; fi
  local seq
  seq=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["seq"])' "$tmp/$name/pdata.colon")
  [ "$seq" -eq $((step + 1)) ] || { fail "$name: saved step $seq, expected $((step + 1)) (the stage did not end)"; grep '^state' "$tmp/$name.out"; }
}

# At the transition trigger the next-level panel opens; Enter ends the stage.
transition='6.0 goto /level_transition_trigger 0
7.0 key enter down
7.1 key enter up
17.0 quit'
run level_3_1 12 "$transition"
run level_3_2 13 "$transition"
run level_4_1 17 "$transition"

# 4-2: the door opens once the probe crosses its trigger, and the stage then ends beyond it.
run level_4_2 18 "6.0 goto /door_trigger 0
6.5 dump $tmp/door.json
7.0 goto /level_transition_trigger 0
8.0 key enter down
8.1 key enter up
18.0 quit"
python3 - "$tmp/door.json" <<'PY' || fail "level_4_2: the door did not start to open at its trigger"
import json, sys
def walk(o):
    if o.get("name") == "door":
        yield o
    for c in o.get("children", []): yield from walk(c)
doors = [d for s in json.load(open(sys.argv[1])).get("scenes", []) for o in s.get("objects", []) for d in walk(o)]
fields = [c for d in doors for c in d.get("components", []) if c.get("type") == "door"]
sys.exit(0 if fields and fields[0].get("m_animate_door") is True else 1)
PY

# 3-3: the probe in front of the scallop opens it; from there the flusher washes the pearl
# out past the probe.
run level_3_3 14 "6.0 goto /scallop_trigger 0
6.5 key 5 down
6.6 key 5 up
12.1 aim /pearl
12.2 mouse button left down
20.0 mouse button left up
20.1 state
28.0 quit"
grep -q '^state 5' "$tmp/level_3_3.out" || fail "level_3_3: not fading out after the pearl was washed away"

# 4-3: the cutter drills the tubby apart; its remains show where they settled and the flusher
# washes them away.
run level_4_3 19 "6.0 goto /tubby 1.8
6.1 key 3 down
6.2 key 3 up
7.0 aim /tubby
7.1 mouse button left down
12.0 mouse button left up
12.1 state
12.2 key 5 down
12.3 key 5 up
13.0 goto /tubby_gib 1.2
13.1 aim /tubby_gib
13.2 mouse button left down
22.0 mouse button left up
22.1 state
30.0 quit"

[ "$fails" -eq 0 ] && echo "the late stage ends passed"
exit "$fails"
