# Sourced by the command-line tests that start a stage: writes a fresh saved progress.
# progress_file FILE STEP [SEEN]: the level sequence at STEP, every level row empty, nothing
# scanned; SEEN 1 marks every tool's description as already seen (0 by default).
progress_file() {
  local seen=${3:-0}
  printf '{"seq": %d, "prog0": [0, 0], "prog1": [0, 0], "prog2": [0, 0], "prog3": [0, 0], "prog4": [0, 0], "wh": [%d, %d, %d, %d, %d], "sa": [%s]}\n' \
    "$2" "$seen" "$seen" "$seen" "$seen" "$seen" "$(printf '0,%.0s' $(seq 44))0" >"$1"
}
