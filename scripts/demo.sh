#!/usr/bin/env bash
# Builds the program and the simulator, starts the simulator on all three routes and opens the
# window against it, with a settings file of its own (your own settings are not touched):
#   direct route   "Endereço IP" 127.0.0.1          (a KVR 518 NE)
#   receiver route "Conta" 1B2C                      (receiver program on this computer)
#   modem route    "Via linha telefônica", any number (modem on a pseudo-terminal)
# The access password is the factory one, 502413. The simulator stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${ZELVOX_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOX_BUILD_TESTS=OFF
cmake --build "$build" --target zelvox zelvox-panel-sim

demo=$(mktemp -d "${TMPDIR:-/tmp}/zelvox-demo.XXXXXX")
modem="$demo/modem"
mkdir -p "$demo/config/zelvox"
cat > "$demo/config/zelvox/settings2000.ini" <<INI
[General]
ModemDisabled=0
[IP Strings]
LocalReceiverIP=1
[Serial]
Port=$modem
INI

"$build/tools/panel-sim/zelvox-panel-sim" --model 1E --sample-events 60 \
  --account 1B2C:E --modem --modem-link "$modem" --quiet > "$demo/sim.out" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$demo"' EXIT
for _ in $(seq 50); do
  grep -q '^ready' "$demo/sim.out" 2>/dev/null && break
  sleep 0.1
done
XDG_CONFIG_HOME="$demo/config" "$build/src/app/zelvox" "$@"
