#!/usr/bin/env bash
# Checks the Debian package on a fresh Debian system: a minimal chroot made by debootstrap from the
# apt mirror and suite this machine uses, the package installed there with apt-get so that only
# its declared dependencies come with it (no recommended packages), the installed game started by
# a new user headless, offscreen and in a window under Xvfb up to the main menu, and the package
# removed again with nothing of it left behind.
#   sudo bash scripts/check_deb_fresh.sh [DEB]     (default: build/peristalsis_*_amd64.deb)
# Needs root, debootstrap and the mirror (a few minutes and some 600 MB in /tmp), so CI does not
# run it. MIRROR=URL and SUITE=NAME override what /etc/apt says; KEEP=1 keeps the chroot. The
# pictures of the offscreen run and of the main menu under Xvfb are left beside the package.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/peristalsis_*_amd64.deb 2>/dev/null | tail -n 1)}
[ -f "$deb" ] || { echo "check_deb_fresh: no package; make it with: bash scripts/package.sh" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check_deb_fresh: run as root (debootstrap and chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check_deb_fresh: install debootstrap first" >&2; exit 2; }
deb=$(realpath "$deb")
out_dir=$(dirname "$deb")

# The mirror and suite of the first Debian source this machine lists (deb822 or one-line form).
sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
mirror=${MIRROR:-$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' <<<"$sources")}
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 !~ /security/ {print $2; exit}' <<<"$sources")
suite=${SUITE:-$(awk '/^Suites:/ {print $2; exit}' <<<"$sources")}
[ -n "$suite" ] || suite=$(awk '$1 == "deb" && $2 !~ /security/ {print $3; exit}' <<<"$sources")
[ -n "$mirror" ] && [ -n "$suite" ] || { echo "check_deb_fresh: no Debian mirror in /etc/apt; set MIRROR and SUITE" >&2; exit 2; }
security=$(awk '/^URIs:/ && $2 ~ /security/ {print $2; exit} $1 == "deb" && $2 ~ /security/ {print $2; exit}' <<<"$sources")

root=$(mktemp -d /tmp/deb_fresh.XXXXXX)
chmod 755 "$root"  # the root of the new system: mktemp makes it 0700
cleanup() {
  [ -f "$root/tmp/xvfb.pid" ] && kill "$(cat "$root/tmp/xvfb.pid")" 2>/dev/null || true
  umount "$root/dev/shm" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  if [ "${KEEP:-0}" = 1 ]; then echo "check_deb_fresh: the chroot stays in $root"; else rm -rf "$root"; fi
}
trap cleanup EXIT
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
as_player() { chroot "$root" su - player -c "$1"; }

echo "check_deb_fresh: debootstrap $suite from $mirror into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
{ echo "deb $mirror $suite main"
  echo "deb $mirror $suite-updates main"
  [ -n "$security" ] && echo "deb $security $suite-security main"; } >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/shm" && mount -t tmpfs shm "$root/dev/shm"
in_root apt-get update -qq
in_root useradd -m player
cp "$deb" "$root/tmp/"
pkg=/tmp/$(basename "$deb")

echo "check_deb_fresh: apt-get install $pkg"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$pkg" \
  >"$out_dir/check_deb_fresh_install.log" 2>&1 || { tail -20 "$out_dir/check_deb_fresh_install.log"; fail "apt-get install"; exit 1; }
echo "check_deb_fresh: $(grep -c '^Setting up' "$out_dir/check_deb_fresh_install.log") packages set up"

as_player 'peristalsis --headless --frames 60' >"$root/tmp/headless.log" 2>&1 ||
  { tail -5 "$root/tmp/headless.log"; fail "peristalsis --headless --frames 60"; }
as_player 'test -s ~/.local/share/peristalsis/options.json' || fail "the headless run wrote no options file"
as_player 'peristalsis --offscreen --frames 200 --screenshot-at 199 /tmp/offscreen.png' >"$root/tmp/offscreen.log" 2>&1 ||
  { tail -5 "$root/tmp/offscreen.log"; fail "peristalsis --offscreen"; }
[ -s "$root/tmp/offscreen.png" ] && cp "$root/tmp/offscreen.png" "$out_dir/check_deb_fresh_offscreen.png" ||
  { tail -5 "$root/tmp/offscreen.log"; fail "the offscreen run drew no picture"; }

# Under a display: Xvfb comes after the game's own checks, so nothing it brings helps them. A key
# skips the exterior approach; the main menu follows it.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb >/dev/null 2>&1 ||
  fail "apt-get install xvfb"
cat >"$root/tmp/menu.txt" <<'EOF'
8 key space down
8.1 key space up
18 dump /tmp/menu.json
18 screenshot /tmp/menu.png
19 quit
EOF
as_player 'Xvfb :99 -screen 0 1280x720x24 -nolisten tcp >/tmp/xvfb.log 2>&1 & echo $! >/tmp/xvfb.pid
  for i in $(seq 100); do [ -e /tmp/.X11-unix/X99 ] && break; sleep 0.1; done
  DISPLAY=:99 timeout 300 peristalsis --windowed 1280x720 --input-script /tmp/menu.txt' >"$root/tmp/window.log" 2>&1 ||
  { tail -5 "$root/tmp/window.log"; fail "peristalsis in a window under Xvfb"; }
kill "$(cat "$root/tmp/xvfb.pid")" 2>/dev/null || true
rm -f "$root/tmp/xvfb.pid"
grep -q '"name": "main_menu_scene"' "$root/tmp/menu.json" 2>/dev/null || fail "the windowed run did not reach the main menu"
[ -s "$root/tmp/menu.png" ] && cp "$root/tmp/menu.png" "$out_dir/check_deb_fresh_menu.png" || fail "the windowed run drew no picture"

echo "check_deb_fresh: apt-get remove peristalsis"
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q peristalsis >/dev/null 2>&1 || fail "apt-get remove"
in_root dpkg-query -W -f='${Status}\n' peristalsis 2>/dev/null | grep -q "install ok installed" && fail "still installed after removal"
for f in /usr/bin/peristalsis /usr/share/peristalsis /usr/share/applications/peristalsis.desktop \
         /usr/share/icons/hicolor/48x48/apps/peristalsis.png /usr/share/icons/hicolor/256x256/apps/peristalsis.png; do
  [ -e "$root$f" ] && fail "left behind by the removal: $f"
done

[ "$fails" -eq 0 ] && echo "check_deb_fresh: the package installs, runs headless, offscreen and under Xvfb to the main menu, and removes cleanly"
exit "$fails"
