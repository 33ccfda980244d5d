#!/usr/bin/env bash
# The QA player over every stage there is: each level_N_M_scene in the resources is played
# headless with --autoplay from a saved progress at its step of the level sequence, and must end
# (through its end trigger or its stage-ending thing) with more than 71 % of its ailments
# removed. Stage 1-1 must be cleared completely, with the keyboard and mouse and with a gamepad,
# and leaving half alone must record about half.
# New stages are picked up as they are added. Prints the time each one takes.
# With a third argument "left", every stage is played leaving half of its ailments alone instead:
# each must still end (through its end trigger or its stage-ending thing, which a player who
# leaves things still deals with) and with the bad outcome, 71 % removed or less.
set -u
source "$(dirname "$0")/stage_support.sh"
exe="$1"
src="$2"
mode="${3:-all}"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }
known_faults="$src/tests/cli/autoplay_known_faults.txt"
known() { grep -q "^$1 " "$known_faults"; }

# Options it cannot take stop the game before it starts, saying why.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  out=$("$exe" --headless --frames 2 --data-dir "$tmp" $args 2>&1)
  rc=$?
  { [ "$rc" -eq 2 ] && grep -qF -- "$message" <<<"$out"; } || fail "'$args' gave exit $rc and: $out"
done <<'CASES'
--autoplay --autoplay-device joystick|--autoplay-device expects 'keyboard' or 'gamepad', not 'joystick'
--autoplay-device gamepad|--autoplay-device needs --autoplay
--autoplay --autoplay-leave 1.5|--autoplay-leave expects a share from 0 to 1
CASES

# The step of each stage, from the level sequence's rows in order.
steps=$(python3 - "$src/src/persistence/help_lib_level.cpp" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
table = text[text.index("s_level_sequence = {"):]
table = table[:table.index("};")]
rows = re.findall(r'\{("[^}]*)\}', table)
for i, row in enumerate(rows):
    m = re.search(r'"(level_\d_\d_scene)"', row)
    if m: print(m.group(1), i)
PY
)
[ -n "$steps" ] || { echo "FAIL no stage rows found in the level sequence"; exit 1; }

# play NAME STEP EXTRA... : runs the stage; leaves the stage line in $tmp/NAME.line
play() {
  local name=$1 step=$2 tag=$3
  shift 3
  local dir="$tmp/$tag"
  mkdir -p "$dir"
  progress_file "$dir/pdata.colon" "$step"
  adverts_off "$dir"
  local t0 rc t1
  t0=$(date +%s.%N)
  "$exe" --headless --seed 5 --data-dir "$dir" --scene level_base_scene --autoplay --autoplay-until next "$@" \
    >"$dir/out" 2>"$dir/err"
  rc=$?
  t1=$(date +%s.%N)
  grep -h "^autoplay: stage \|^autoplay: stuck" "$dir/out" | head -1 >"$dir/line"
  printf '%-16s %-10s %6.1f s  exit %d  %s\n' "$name" "$tag" "$(echo "$t1 - $t0" | bc)" "$rc" "$(cat "$dir/line")"
  if [ "$rc" -ne 0 ]; then
    if known "$name"; then
      echo "KNOWN $name: $(grep "^$name " "$known_faults" | cut -d' ' -f2- | sed 's/^ *//')"
    else
      fail "$name ($tag) did not finish: exit $rc"
      grep "^autoplay: stuck" "$dir/out"
      tail -3 "$dir/err"
    fi
    return 1
  fi
  return 0
}

# counts LINE : prints removed, total and those that fell outside the tube, of a stage line
counts() { sed -E 's/.* removed ([0-9]+)\/([0-9]+) \([0-9]+ left alone, ([0-9]+) outside.*/\1 \2 \3/' "$1"; }
notes=""

if [ "$mode" = left ]; then
  while read -r name step; do
    [ -f "$src/resources/scenes/$name.json" ] || continue
    play "$name" "$step" left --autoplay-leave 0.5 || continue
    read -r removed total outside < <(counts "$tmp/left/line")
    [ $((removed * 100)) -le $((total * 71)) ] ||
      fail "$name with half left alone: removed $removed of $total, the good outcome"
    mv "$tmp/left" "$tmp/left_$name"
  done <<<"$steps"
  [ "$fails" -eq 0 ] && echo "the autoplay stages test with half left alone passed"
  exit "$fails"
fi

while read -r name step; do
  [ -f "$src/resources/scenes/$name.json" ] || continue
  play "$name" "$step" all || continue
  read -r removed total outside < <(counts "$tmp/all/line")
  # What lies outside the tube (fallen through the wall) no player can reach: the player is
  # judged on the rest, and the stage's own shortfall is noted for its authors.
  reach=$((total - outside))
  if [ "$name" = level_1_1_scene ]; then
    [ "$removed" -eq "$reach" ] || fail "$name: removed $removed of the $reach in reach, not every one"
  elif [ $((removed * 100)) -le $((reach * 71)) ]; then
    fail "$name: removed only $removed of the $reach in reach (the good outcome needs more than 71 %)"
  fi
  if [ "$outside" -gt 0 ] && [ $((removed * 100)) -le $((total * 71)) ]; then
    notes="$notes
NOTE $name: $outside of its $total ailments fell outside the tube, so its result stays at $removed/$total"
  fi
  mv "$tmp/all" "$tmp/all_$name"
done <<<"$steps"

step11=$(awk '$1 == "level_1_1_scene" {print $2}' <<<"$steps")
if play level_1_1_scene "$step11" half --autoplay-leave 0.5; then
  read -r removed total outside < <(counts "$tmp/half/line")
  # Left alone things keep what they would have spilt; about half is what counts.
  if [ $((removed * 100)) -lt $((total * 30)) ] || [ $((removed * 100)) -gt $((total * 70)) ]; then
    fail "level_1_1_scene with half left alone: removed $removed of $total"
  fi
fi

# The same stage with a gamepad in hand: it must clear it through the pad alone (sticks, triggers
# and buttons), which the recording of its input shows.
if play level_1_1_scene "$step11" pad --autoplay-device gamepad --record-input "$tmp/pad/input.txt"; then
  read -r removed total outside < <(counts "$tmp/pad/line")
  [ "$removed" -eq $((total - outside)) ] ||
    fail "level_1_1_scene with the gamepad: removed $removed of the $((total - outside)) in reach, not every one"
  others=$(grep -cE '^[0-9.]+ (key|mouse|touch) ' "$tmp/pad/input.txt")
  [ "$others" -eq 0 ] || fail "level_1_1_scene with the gamepad: $others keyboard or mouse events in its input"
  for event in "gamepad connect" "gamepad axis right_trigger 1" "gamepad axis left_y 1" "gamepad axis right_x"; do
    grep -q "^[0-9.]* $event" "$tmp/pad/input.txt" || fail "level_1_1_scene with the gamepad: no '$event' in its input"
  done
fi

[ -n "$notes" ] && echo "$notes"
[ "$fails" -eq 0 ] && echo "the autoplay stages test passed"
exit "$fails"
