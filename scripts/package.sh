#!/usr/bin/env bash
# Builds the Debian package zelvox_VERSION_ARCH.deb into the repository's top folder:
# a release build without tests, installed into /usr by CPack, its library
# dependencies computed by dpkg-shlibdeps. Install it with
#   sudo apt-get install ./zelvox_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${ZELVOX_PACKAGE_BUILD_DIR:-build/package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOX_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build"
(cd "$build" && cpack -G DEB)
cp "$build"/zelvox_*.deb .
ls -l zelvox_*.deb
