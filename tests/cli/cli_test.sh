#!/usr/bin/env bash
# The program's command line: runs, dumps, refusals and their exit codes.
set -u
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check() {  # name expected_code command...
  local name=$1 expected=$2; shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  local code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "FAIL $name: exit $code, expected $expected"; cat "$tmp/err"; fails=$((fails + 1))
  fi
}
contains() {  # name file text
  if ! grep -qF -- "$3" "$2"; then echo "FAIL $1: no '$3' in $(basename "$2")"; cat "$2"; fails=$((fails + 1)); fi
}

check help 0 "$exe" --help
contains help "$tmp/out" "--dump-scene NAME"

check runs_a_scene 0 "$exe" --headless --frames 3 --scene engine_test_a --data-dir "$tmp/data"

check dump_scene 0 "$exe" --dump-scene engine_test_a --data-dir "$tmp/data"
contains dump_scene "$tmp/out" '"path": "/a_root/a_child"'

check unknown_component 2 "$exe" --headless --frames 3 --scene engine_test_bad_component --data-dir "$tmp/data"
contains unknown_component "$tmp/err" 'resources/scenes/engine_test_bad_component.json: object "/broken_root/child": unknown component "no_such_component"'

check unknown_scene 2 "$exe" --headless --frames 3 --scene no_such_scene --data-dir "$tmp/data"
check bad_option 2 "$exe" --frobnicate

printf '0 key w down\n0.05 dump %s\n0.1 quit\n' "$tmp/dump.json" >"$tmp/script.txt"
check input_script 0 "$exe" --headless --scene engine_test_a --input-script "$tmp/script.txt" --data-dir "$tmp/data"
contains input_script "$tmp/dump.json" '"name": "engine_test_a"'

printf '0 key w sideways\n' >"$tmp/bad_script.txt"
check bad_input_script 2 "$exe" --headless --scene engine_test_a --input-script "$tmp/bad_script.txt" --data-dir "$tmp/data"
contains bad_input_script "$tmp/err" "line 1"

check dump_at 0 "$exe" --headless --frames 5 --scene engine_test_a --dump-at 2 "$tmp/at.json" --data-dir "$tmp/data"
contains dump_at "$tmp/at.json" '"frame": 2'

# A garbage options file is replaced by a valid one with the eleven keys in order.
mkdir -p "$tmp/garbage" && printf '{ this is not json' >"$tmp/garbage/options.json"
check garbage_options 0 "$exe" --headless --frames 5 --data-dir "$tmp/garbage"
keys=$(grep -o '"[a-z_]*":' "$tmp/garbage/options.json" | tr -d '":' | tr '\n' ' ')
expected="look_sensitivity invert_x invert_y dithering windowed window_width window_height vsync music_volume sound_volume language "
if [ "$keys" != "$expected" ]; then echo "FAIL garbage_options: keys are '$keys'"; fails=$((fails + 1)); fi

check print_language 0 "$exe" --print-language days_language_data english
contains print_language "$tmp/out" "Monday"
check print_language_missing 2 "$exe" --print-language no_such_table english

# An empty --data-dir would mean the player's own folder: refused.
check empty_data_dir 2 "$exe" --headless --frames 1 --data-dir ""
contains empty_data_dir "$tmp/err" "--data-dir needs a folder"

printf '0 key w down\nnan quit\n' >"$tmp/nan_script.txt"
check nan_input_script 2 "$exe" --headless --scene engine_test_a --input-script "$tmp/nan_script.txt" --data-dir "$tmp/data"
contains nan_input_script "$tmp/err" 'line 2: "nan" is not a finite number'

# A DISPLAY naming no server: SDL would fall back to a driver without a window and the game
# would run unseen. That is no display.
check stale_display 1 env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:97 timeout 20 "$exe" --scene engine_test_a --frames 3 --data-dir "$tmp/data"
contains stale_display "$tmp/err" "no display found"

# No display and no --headless: says so and stops (never hangs). The options are read before
# the window is tried, so the run has a data folder of its own, never the user's.
check no_display 1 env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$exe" --scene engine_test_a --frames 3 --data-dir "$tmp/data"
contains no_display "$tmp/err" "--headless"

# --record-audio: the run's mix in game time, written as a WAV when the run ends.
check record_audio 0 "$exe" --headless --frames 60 --scene sandbox_scene --record-audio "$tmp/run.wav" --data-dir "$tmp/data"
contains record_audio "$tmp/out" "recorded 1 s of sound to $tmp/run.wav"
if [ "$(head -c 4 "$tmp/run.wav" 2>/dev/null)" != "RIFF" ]; then echo "FAIL record_audio: no WAV written"; fails=$((fails + 1)); fi

[ "$fails" -eq 0 ] && echo "all command-line checks passed"
exit "$fails"
