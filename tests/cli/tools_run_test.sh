#!/usr/bin/env bash
# Stage 1-1 through the base scene with an input script: the cutter bursts a polyp, the scanner
# completes a scan of another, the card holds the level in its wait state until the player goes on.
set -u
exe="$1"
fails=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

mkdir -p "$tmp/data"
printf '{"seq": 2, "prog0": [0, 0], "prog1": [0, 0], "prog2": [0, 0], "prog3": [0, 0], "prog4": [0, 0], "wh": [0, 0, 0, 0, 0], "sa": [%s]}\n' \
  "$(printf '0,%.0s' $(seq 44))0" >"$tmp/data/pdata.colon"
cat >"$tmp/script.txt" <<SCRIPT
6.0   goto /polyp_01 1.8
6.1   key 3 down
6.2   key 3 up
7.5   key enter down
7.6   key enter up
8.0   aim /polyp_01
8.1   mouse button left down
12.0  mouse button left up
12.5  dump $tmp/after_cut.json
13.0  goto /polyp_02 2.5
13.1  key 1 down
13.2  key 1 up
14.5  key enter down
14.6  key enter up
15.0  aim /polyp_02
15.1  mouse button left down
21.0  state
22.0  mouse button left up
22.5  state
22.6  dump $tmp/after_scan.json
23.0  quit
SCRIPT
"$exe" --headless --data-dir "$tmp/data" --scene level_base_scene --input-script "$tmp/script.txt" \
  --record-audio "$tmp/run.wav" >"$tmp/out" 2>"$tmp/err" || { fail "the run: exit $?"; cat "$tmp/err"; }

python3 - "$tmp" <<'PY' || fails=$((fails + 1))
import json, sys, wave, struct
tmp = sys.argv[1]
def find(doc, name):
    hits = []
    def walk(o):
        if o.get("name") == name: hits.append(o)
        for c in o.get("children", []): walk(c)
    for s in doc.get("scenes", [doc]):
        for o in s.get("objects", []): walk(o)
    return hits
ok = True
cut = json.load(open(tmp + "/after_cut.json"))
polyp = find(cut, "polyp_01")
if not polyp or polyp[0].get("active", True):
    print("FAIL the drilled polyp's object is still active"); ok = False
lines = open(tmp + "/out").read().splitlines()
states = [l for l in lines if l.startswith("state ")]
if len(states) < 2 or not states[0].startswith("state 4 tool 1") or not states[1].startswith("state 2 tool 1"):
    print("FAIL expected the wait state with the scanner, then play: %s" % states); ok = False
w = wave.open(tmp + "/run.wav"); n = w.getnframes()
d = struct.unpack("<%dh" % (n * 2), w.readframes(n))
drill = d[int(8.5 * 44100) * 2:int(11.5 * 44100) * 2]
if max(abs(x) for x in d) >= 32767: print("FAIL the mix clips"); ok = False
if max(abs(x) for x in drill) < 0.02 * 32768: print("FAIL the drilling is not heard"); ok = False
sys.exit(0 if ok else 1)
PY
[ "$fails" -eq 0 ] && echo "the tools run passed"
exit "$fails"
