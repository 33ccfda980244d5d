#!/usr/bin/env bash
# The frame of the game played by the game itself, headless, through input scripts: from a data
# folder that does not exist yet, the logo, the exterior approach (skipped), the main menu, a
# new game, the opening dialogue and the first consultation; and from a progress file at the
# last step, continue in the main menu, the loading screen, the end and back to the main menu.
# The scenes are read from dumps taken every second, in the order they appear.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

# presses FROM TO EVERY KEY: KEY tapped every EVERY seconds from FROM until TO.
presses() {
  python3 - "$@" <<'PY'
import sys
t, to, every, key = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
while t < to:
    print("%.2f key %s down\n%.2f key %s up" % (t, key, t + 0.05, key))
    t += every
PY
}
# dumps NAME UNTIL: a dump each second into $tmp/NAME/, then quit.
dumps() {
  mkdir -p "$tmp/$1"
  for t in $(seq 1 "$2"); do echo "$t dump $tmp/$1/$(printf %04d "$t").json"; done
  echo "$2.5 quit"
}
# scenes NAME: the scenes of the dumps in order of appearance, one a line, each once in a row.
scenes() {
  python3 - "$tmp/$1" <<'PY'
import json, os, sys
folder, seen = sys.argv[1], []
for name in sorted(os.listdir(folder)):
    for s in json.load(open(os.path.join(folder, name)))["scenes"]:
        if not seen or seen[-1] != s["name"]:
            seen.append(s["name"])
print("\n".join(seen))
PY
}
seq_of() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["seq"])' "$1"; }

# A first run: the data folder is made by the game. Space skips the approach, Enter starts a new
# game (there is nothing to lose), then Space continues through the opening dialogue.
data="$tmp/none/data"
{ presses 6 6.1 1 space; presses 14 14.1 1 enter; presses 17 120 2 space; dumps first 150; } >"$tmp/first.txt"
"$exe" --headless --data-dir "$data" --scene startup_scene --input-script "$tmp/first.txt" >"$tmp/first.out" 2>"$tmp/first.err" ||
  fail "first run: exit $?"
got=$(scenes first | sed '/^level_intro_scene$/q' | tr '\n' ' ')
want="startup_scene colon_ext_scene main_menu_scene level_intro_outro_scene loading_screen_scene level_intro_scene "
[ "$got" = "$want" ] || fail "first run went through: $got (expected $want)"
[ -f "$data/options.json" ] || fail "first run: no options file was written"
[ -f "$data/pdata.colon" ] && [ "$(seq_of "$data/pdata.colon")" = 1 ] ||
  fail "first run: the progress is not at step 1 after the opening dialogue"
if grep -qi "error" "$tmp/first.err"; then fail "first run logged errors"; head -5 "$tmp/first.err"; fi

# The last step: Enter on continue, the loading screen, the end scene's lines, the main menu.
mkdir -p "$tmp/last"
printf '{"seq": 25, "prog0": [8, 10], "prog1": [9, 10], "prog2": [2, 10], "prog3": [10, 10], "prog4": [0, 10], "wh": [0, 0, 0, 0, 0], "sa": [%s]}\n' \
  "$(printf '0,%.0s' $(seq 44))0" >"$tmp/last/pdata.colon"
{ presses 6 6.1 1 space; presses 14 14.1 1 enter; presses 27 110 2 space; dumps end 110; } >"$tmp/end.txt"
"$exe" --headless --data-dir "$tmp/last" --scene startup_scene --input-script "$tmp/end.txt" >"$tmp/end.out" 2>"$tmp/end.err" ||
  fail "last step: exit $?"
got=$(scenes end | tr '\n' ' ')
want="startup_scene colon_ext_scene main_menu_scene loading_screen_scene final_scene main_menu_scene "
[ "$got" = "$want" ] || fail "last step went through: $got (expected $want)"
[ "$(seq_of "$tmp/last/pdata.colon")" = 25 ] || fail "last step: the end changed the saved step"
if grep -qi "error" "$tmp/end.err"; then fail "last step logged errors"; head -5 "$tmp/end.err"; fi

[ "$fails" -eq 0 ] && echo "the frame chain test passed"
exit "$fails"
