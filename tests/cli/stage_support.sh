# Sourced by the command-line tests that start a stage.

# progress_file FILE STEP [SEEN]: writes a fresh saved progress: the level sequence at STEP, every
# level row empty, nothing scanned; SEEN 1 marks every tool's description as already seen (0 by
# default).
progress_file() {
  local seen=${3:-0}
  printf '{"seq": %d, "prog0": [0, 0], "prog1": [0, 0], "prog2": [0, 0], "prog3": [0, 0], "prog4": [0, 0], "wh": [%d, %d, %d, %d, %d], "sa": [%s]}\n' \
    "$2" "$seen" "$seen" "$seen" "$seen" "$seen" "$(printf '0,%.0s' $(seq 44))0" >"$1"
}

# adverts_off DIR: a preference store in DIR with the advert interval at 0. The clinic's card
# takes every press while it shows, which would swallow a script's presses at the next-level
# panel and in long fights.
adverts_off() {
  echo '{"ADInterval": 0}' >"$1/prefs.json"
}

# run NAME STEP SCRIPT: plays the base scene headless ($exe) from a fresh progress file at STEP
# (every tool description already seen) with the input script SCRIPT; the saved progress, the
# output and the errors are left in $tmp/NAME/. Calls the test's `fail` when the game fails.
run() {
  local name="$1" step="$2"
  mkdir -p "$tmp/$name"
  progress_file "$tmp/$name/pdata.colon" "$step" 1
  adverts_off "$tmp/$name"
  printf '%s\n' "$3" >"$tmp/$name/script.txt"
  "$exe" --headless --data-dir "$tmp/$name" --scene level_base_scene --input-script "$tmp/$name/script.txt" \
    >"$tmp/$name/out" 2>"$tmp/$name/err" || { fail "$name: exit $?"; tail -20 "$tmp/$name/err"; }
}
