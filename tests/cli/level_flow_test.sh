#!/usr/bin/env bash
# A gameplay stage from the command line: the base scene at step 2 loads its stage, fades in,
# pauses and resumes, switches tools; and the scene checker passes on the shipped resources and
# fails, naming the file, on a broken copy.
set -u
exe="$1"
src_resources="$2"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL $1"; fails=$((fails + 1)); }
contains() {  # name file text
  if ! grep -qF -- "$3" "$2"; then fail "$1: no '$3' in $(basename "$2")"; cat "$2"; fi
}

# A copy of the resources, run from its folder (the game looks for "resources" there). Until the
# first stage has its own scene, the flow test stage stands in for it.
mkdir -p "$tmp/run" && cp -r "$src_resources" "$tmp/run/resources"
if [ ! -f "$tmp/run/resources/scenes/level_1_1_scene.json" ] && ! "$exe" --dump-scene level_1_1_scene >/dev/null 2>&1; then
  cp "$tmp/run/resources/scenes/flow_test_stage_scene.json" "$tmp/run/resources/scenes/level_1_1_scene.json"
fi

# ---- the stage at step 2 (every tool description seen before, so no panel stops the switches)
mkdir -p "$tmp/data"
zeros45=$(printf '0,%.0s' $(seq 44))0
printf '{"seq":2,"prog0":[0,0],"prog1":[0,0],"prog2":[0,0],"prog3":[0,0],"prog4":[0,0],"wh":[1,1,1,1,1],"sa":[%s]}' "$zeros45" >"$tmp/data/pdata.colon"
cat >"$tmp/script.txt" <<SCRIPT
4.9  state
5.2  state
5.5  key escape down
5.55 key escape up
5.7  state
6.0  key w down
6.5  key w up
6.6  state
7.0  key escape down
7.05 key escape up
7.2  state
7.5  key 3 down
7.55 key 3 up
8.2  state
8.5  mouse scroll -1
9.2  state
9.3  dump $tmp/stage.json
9.4  quit
SCRIPT
(cd "$tmp/run" && "$exe" --headless --scene level_base_scene --data-dir "$tmp/data" --input-script "$tmp/script.txt" >"$tmp/out" 2>"$tmp/err")
code=$?
[ "$code" -eq 0 ] || { fail "stage run: exit $code"; cat "$tmp/err"; }
contains stage_loaded "$tmp/out" "scene loaded"
states=$(grep '^state ' "$tmp/out" | sed 's/ ailments.*//' | tr '\n' '|')
expected="state 1 tool 0|state 2 tool 0|state 3 tool 0|state 3 tool 0|state 2 tool 0|state 2 tool 3|state 2 tool 2|"
[ "$states" = "$expected" ] || fail "stage run: states '$states', expected '$expected'"
contains stage_dump "$tmp/stage.json" '"type": "level_controller"'
contains stage_dump "$tmp/stage.json" '"m_game_state": 2'
contains stage_dump "$tmp/stage.json" '"m_current_weapon": 2'
contains stage_dump "$tmp/stage.json" '"m_ailments": ['

# ---- the scene checker
"$exe" --check-scenes >"$tmp/out" 2>"$tmp/err" || { fail "check-scenes on the shipped scenes: exit $?"; cat "$tmp/err"; }
contains check_scenes "$tmp/out" " 0 errors"

mkdir -p "$tmp/broken" && cp -r "$src_resources" "$tmp/broken/resources"
sed -i 's/"type": "pause_ui"/"type": "pause_screen_typo"/' "$tmp/broken/resources/scenes/level_base_scene.json"
(cd "$tmp/broken" && "$exe" --check-scenes >"$tmp/out" 2>"$tmp/err")
code=$?
[ "$code" -eq 2 ] || fail "check-scenes on a broken copy: exit $code, expected 2"
contains check_scenes_broken "$tmp/err" 'resources/scenes/level_base_scene.json: object "/pause": unknown component "pause_screen_typo"'

# A base scene without its pause screen loads, but its controller has no pause to open.
cp "$src_resources/scenes/level_base_scene.json" "$tmp/broken/resources/scenes/"
sed -i '/"name": "pause"/d' "$tmp/broken/resources/scenes/level_base_scene.json"
(cd "$tmp/broken" && "$exe" --check-scenes >"$tmp/out" 2>"$tmp/err")
code=$?
[ "$code" -eq 2 ] || fail "check-scenes without the pause screen: exit $code, expected 2"
contains check_scenes_missing "$tmp/err" "resources/scenes/level_base_scene.json: level_controller needs pause_ui, which the scene lacks"

[ "$fails" -eq 0 ] && echo "level flow: all checks passed"
exit $((fails > 0))
