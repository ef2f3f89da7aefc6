#!/usr/bin/env bash
# Installs the Debian packages Zelvox needs to build, run and test.
# Idempotent: only packages that are missing are installed. Works as root or via sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-serialport-dev qtkeychain-qt6-dev
  libsodium-dev libsimpleini-dev libicu-dev
  libgtest-dev libgmock-dev
  xvfb xauth dbus dbus-x11 gnome-keyring
  fonts-dejavu-core valgrind
  qt6-translations-l10n qt6-qpa-plugins
  librsvg2-bin desktop-file-utils appstream shared-mime-info bash-completion
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
