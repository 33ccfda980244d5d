#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed game headless from there.
set -u
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)  # outside the prefix: no share/ beside it
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "cmake --install"; }
for f in bin/peristalsis share/peristalsis/resources/scenes/scene_list.json \
         share/applications/peristalsis.desktop share/icons/hicolor/256x256/apps/peristalsis.png \
         share/icons/hicolor/48x48/apps/peristalsis.png; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
grep -qx "Exec=peristalsis" "$prefix/share/applications/peristalsis.desktop" || fail "the desktop entry does not start peristalsis"
head -c 8 "$prefix/share/icons/hicolor/256x256/apps/peristalsis.png" | od -An -c | grep -q "P   N   G" || fail "the icon is not a PNG"

# Started by name through PATH from a folder of its own, as a player starts it: the resources it
# uses are the installed ones beside its bin/ (a scene only they have shows it; the build's own
# folder, which the program also knows, lacks it).
echo '{ "objects": [ { "name": "installed_probe_root" } ] }' \
  >"$prefix/share/peristalsis/resources/scenes/installed_probe_scene.json"
(cd "$elsewhere" && PATH="$prefix/bin:$PATH" peristalsis --dump-scene installed_probe_scene --data-dir "$prefix/data") \
  >"$prefix/dump.log" 2>&1
grep -q '"installed_probe_root"' "$prefix/dump.log" || { tail -5 "$prefix/dump.log"; fail "the game started through PATH does not read the installed resources"; }
(cd "$elsewhere" && PATH="$prefix/bin:$PATH" peristalsis --headless --frames 60 --data-dir "$prefix/data") \
  >"$prefix/run.log" 2>&1 || { tail -20 "$prefix/run.log"; fail "the installed game did not run"; }
[ -s "$prefix/data/options.json" ] || fail "the installed game wrote no options file"

[ "$fails" -eq 0 ] && echo "the installed game runs headless"
exit "$fails"
