#!/usr/bin/env bash
# Installs the package on a clean Debian 12 in a folder and checks that it lives there as
# on a desktop. Run by hand, as root, after scripts/package.sh (not in CI: the system
# takes minutes to set up). Usage:
#   sudo scripts/check-package.sh [FOLDER]     (default /tmp/zelvox-bookworm; reused if present)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/zelvox-bookworm}
deb=$(ls zelvox_*.deb | tail -1)
[ "$(id -u)" -eq 0 ] || { echo "check-package: run as root" >&2; exit 2; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"

chroot "$root" bash -euo pipefail -c '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/'"$(basename "$deb")"' >/dev/null
  # The checkers themselves (not needed by the program).
  apt-get install -y -qq man-db appstream desktop-file-utils >/dev/null
  cd "$(mktemp -d)"
  set -x
  zelvox-cli --version
  zelvox --version
  zelvox-panel-sim --version
  zelvox-cli new x.kvr
  zelvox-cli show x.kvr > shown.txt && head -3 shown.txt
  man -w zelvox-cli zelvox zelvox-panel-sim
  desktop-file-validate /usr/share/applications/br.com.vantrel.Zelvox.desktop
  appstreamcli validate --no-net /usr/share/metainfo/br.com.vantrel.Zelvox.metainfo.xml
  test "$(xdg-mime query filetype x.kvr)" = application/x-vantrel-kvr
  cp x.kvr SITE.KVR
  test "$(xdg-mime query filetype SITE.KVR)" = application/x-vantrel-kvr
  test "$(xdg-mime query default application/x-vantrel-kvr)" = br.com.vantrel.Zelvox.desktop
  test -f /usr/share/icons/hicolor/48x48/apps/br.com.vantrel.Zelvox.png
  QT_QPA_PLATFORM=offscreen timeout 5 zelvox x.kvr || test $? -eq 124
  # The window loads its TCP client when it first connects: the module is there and every
  # library it needs is installed.
  module=$(ls /usr/lib/*/zelvox/zelvox-tcp.so)
  if ldd "$module" | grep "not found"; then exit 1; fi
'
echo "check-package: $deb installs and works on Debian 12 in $root"
