#!/usr/bin/env bash
# The QA player through the whole chain from a fresh start: the logo, the exterior approach, new
# game in the main menu, every patient's dialogue, intro and stages, the final scene and back to
# the main menu. While stages of the chain are still missing from the resources it must get as
# far as the first missing one and stop there, stuck waiting for it to load.
set -u
exe="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data"
# The advert interval at 0: the clinic's card takes every press while it shows, and the press
# that skips it until it is let go, which a player holding its keys down never does.
echo '{"ADInterval": 0}' >"$tmp/data/prefs.json"
missing=""
for l in 1 2 3 4 5; do
  for s in 1 2 3; do
    [ -f "$src/resources/scenes/level_${l}_${s}_scene.json" ] || { missing="level_${l}_${s}_scene"; break 2; }
  done
done
t0=$(date +%s.%N)
"$exe" --headless --seed 3 --data-dir "$tmp/data" --autoplay >"$tmp/out" 2>"$tmp/err"
rc=$?
t1=$(date +%s.%N)
grep "^autoplay: " "$tmp/out"
printf 'the chain took %.1f s (exit %d)\n' "$(echo "$t1 - $t0" | bc)" "$rc"
fails=0
fail() { echo "FAIL $1"; fails=$((fails + 1)); }
stages=$(grep -c "^autoplay: stage " "$tmp/out")
known_faults="$src/tests/cli/autoplay_known_faults.txt"
if [ "$rc" -eq 0 ]; then
  [ -z "$missing" ] || fail "the chain claims its goal while $missing is missing"
  grep -q "^autoplay: reached the main menu after the final scene" "$tmp/out" || fail "no line for the goal"
  [ "$stages" -eq 15 ] || fail "played $stages stages, not 15"
elif [ "$rc" -eq 3 ]; then
  where=$(sed -nE 's/^autoplay: stuck in ([a-z0-9_]+).*/\1/p' "$tmp/out")
  if [ -n "$missing" ] && [ "$where" = "$missing" ]; then
    grep -q "^autoplay: stuck in $missing.*: waiting for $missing to load" "$tmp/out" ||
      fail "the chain stopped at the missing $missing, but not waiting for it"
    echo "NOTE the chain got as far as $missing, which does not exist yet"
  elif grep -q "^$where " "$known_faults"; then
    echo "NOTE the chain got as far as $where, a stage the player cannot finish yet (autoplay_known_faults.txt)"
  else
    fail "the chain got stuck in $where"
  fi
else
  fail "the chain ended with exit $rc"
fi
for scene in startup_scene colon_ext_scene main_menu_scene level_intro_outro_scene level_intro_scene; do
  grep -q "^autoplay: scene $scene" "$tmp/out" || fail "never reached $scene"
done
[ "$fails" -eq 0 ] && echo "the autoplay chain test passed"
exit "$fails"
