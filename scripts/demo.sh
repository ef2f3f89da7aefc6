#!/usr/bin/env bash
# Builds the program and the simulator, starts the simulator on all three routes and opens the
# window against it, with a settings file of its own (your own settings are not touched):
#   direct route   "Endereço IP" 127.0.0.1          (a KVR 518 NE)
#   receiver route "Conta" 1B2C                      (receiver program on this computer)
#   modem route    "Via linha telefônica", any number (modem on a pseudo-terminal)
# The access password is the factory one, 502413. The simulator stops when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
# The simulator needs the direct route's and the receiver's ports on loopback: say which
# one is taken instead of opening a window with no panel behind it.
for port in 9009 9010; do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    holder=""
    if command -v ss >/dev/null; then
      holder=$(ss -ltnpH "sport = :$port" 2>/dev/null | grep -o 'users:(("[^"]*",pid=[0-9]*' |
        sed 's/users:(("\([^"]*\)",pid=\([0-9]*\)/ (\1, pid \2)/' | head -1) || true
    fi
    echo "demo: TCP port $port on 127.0.0.1 is already in use$holder;" \
      "stop that program (another demo or zelvox-panel-sim?) and try again" >&2
    exit 1
  fi
done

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
  kill -0 "$sim" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^ready' "$demo/sim.out" 2>/dev/null; then
  echo "demo: the simulator did not start:" >&2
  cat "$demo/sim.out" >&2
  exit 1
fi
XDG_CONFIG_HOME="$demo/config" "$build/src/app/zelvox" "$@"
