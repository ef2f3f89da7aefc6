#!/usr/bin/env bash
# Runs N `zelvox-cli backup` against one zelvox-panel-sim whose line misbehaves, and counts
# the outcomes: ok (exit 0 and the file holds the panel's memory), failed (exit not 0), WRONG
# (exit 0 and a file that differs from the panel's memory). The panel's memory is read from
# the simulator's control port (peek), never taken from the file it was loaded with.
#
#   scripts/faulty-backups.sh ROUTE N FAULT...     ROUTE: direct | account | modem
#   e.g. scripts/faulty-backups.sh modem 5 merge
#        scripts/faulty-backups.sh direct 30 flood 80
#
# FAULT is a control-port fault ("merge", "flood 80", "drop 0.1", ...); a flood is armed anew
# in each backup, at a random moment of it. The output of a failed backup, and a wrong file with
# the output of its backup, are kept (in ZELVOX_FAULTY_LOGS, default /tmp; with
# QT_LOGGING_RULES="zelvox.link*=true" that output is the link trace). Not run in CI: the modem
# route runs at 300 baud.
# With ZELVOX_FAULTY_SLOW_MS, the output of a backup that took longer is kept too (with
# QT_MESSAGE_PATTERN="%{time process} %{message}" the trace shows where the time went).
# ZELVOX_BUILD_DIR (default build/dev) holds the programs; results go to standard output, one
# line per backup and a summary.
set -u
route=${1:?route}
runs=${2:?count}
shift 2
fault=("$@")
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELVOX_BUILD_DIR:-$here/build/dev}
sim=$build/tools/panel-sim/zelvox-panel-sim
cli=$build/src/app/cli/zelvox-cli
image=$here/tests/data/image_regions.kvr
work=$(mktemp -d /tmp/zelvox-faulty.XXXXXX)
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data HOME=$work
mkdir -p "$work/config/zelvox"

base=$((20000 + RANDOM % 20000))
tcp=$base receiver=$((base + 1)) control=$((base + 2))
"$sim" --quiet --tcp $tcp --receiver $receiver --account 1B2C:E --control $control \
  --modem --modem-link "$work/modem" --baud 300 "$image" > "$work/sim.log" 2>&1 &
simpid=$!
trap 'kill $simpid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  [ -e "$work/modem" ] && (exec 3<>/dev/tcp/127.0.0.1/$control) 2>/dev/null && break
  sleep 0.1
done
if ! kill -0 $simpid 2>/dev/null; then
  # Most often a port of the random base already in use by another run.
  echo "the simulator did not start:" >&2
  cat "$work/sim.log" >&2
  exit 2
fi

# One control command; prints the answer line.
control() {
  exec 3<>/dev/tcp/127.0.0.1/$control || return 1
  printf '%s\n' "$@" >&3
  local line
  for _ in "$@"; do read -r line <&3; done
  exec 3>&-
  printf '%s\n' "$line"
}
panel=main
case $route in
  direct) args=(--host 127.0.0.1 --port $tcp) ;;
  account) args=(--account 1B2C --port $receiver); panel=1B2C ;;
  modem) args=(--modem "$work/modem" --phone 5551234) ;;
  *) echo "route: direct, account or modem" >&2; exit 2 ;;
esac

# The panel's memory, as hexadecimal pairs, one byte a line.
: > "$work/memory.hex"
for ((a = 0; a < 8192; a += 256)); do
  control "select $panel" "peek $a 256" | sed 's/^ok //' | tr ' ' '\n' >> "$work/memory.hex"
done
# The ranges a backup reads: configuration (and the network model's), messages, event codes.
ranges="1-699 2049-5136 5889-6075"
model=$(od -An -tu1 -j8096 -N1 "$image" | tr -d ' ')
[ "$model" = 3 ] && ranges="$ranges 1025-1494"
pick() { for r in $ranges; do sed -n "${r%-*},${r#*-}p" "$1"; done; }
pick "$work/memory.hex" > "$work/expected.hex"

# A fault of one word is switched on; one with a value is set once (a flood: before each run).
case ${#fault[@]}:${fault[0]:-} in
  0:) ;;
  *:flood) ;;
  1:*) control "select $panel" "fault ${fault[0]} on" > /dev/null ;;
  *) control "select $panel" "fault ${fault[*]}" > /dev/null ;;
esac

ok=0 failed=0 wrong=0 total_ms=0
for i in $(seq "$runs"); do
  rm -f "$work/out.kvr"
  armer=
  if [ "${fault[0]:-}" = flood ]; then
    # Somewhere in the transfer: a backup takes about 3 s on TCP, minutes on the modem.
    span=$([ "$route" = modem ] && echo 180 || echo 3)
    (sleep "$((RANDOM % span)).$((RANDOM % 10))"
     control "select $panel" "fault ${fault[*]}" > /dev/null) &
    armer=$!
  fi
  start=$(date +%s%N)
  timeout 1800 "$cli" --no-archive "${args[@]}" backup "$work/out.kvr" > "$work/cli.log" 2>&1
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  if [ -n "$armer" ]; then
    kill $armer 2>/dev/null
    wait $armer 2>/dev/null
    control "select $panel" "fault flood 0" > /dev/null  # not carried into the next backup
  fi
  total_ms=$((total_ms + ms))
  if [ $rc -ne 0 ]; then
    outcome=failed failed=$((failed + 1))
    cp "$work/cli.log" "${ZELVOX_FAULTY_LOGS:-/tmp}/zelvox-failed-$route-$$-$i.log"
  else
    od -An -v -tx1 -w1 "$work/out.kvr" | tr -d ' ' | tr a-f A-F > "$work/out.hex"
    if pick "$work/out.hex" | cmp -s - <(tr a-f A-F < "$work/expected.hex"); then
      outcome=ok ok=$((ok + 1))
    else
      outcome=WRONG wrong=$((wrong + 1))
      cp "$work/out.kvr" "${ZELVOX_FAULTY_LOGS:-/tmp}/zelvox-wrong-$route-$$-$i.kvr"
      cp "$work/cli.log" "${ZELVOX_FAULTY_LOGS:-/tmp}/zelvox-wrong-$route-$$-$i.log"
    fi
  fi
  if [ -n "${ZELVOX_FAULTY_SLOW_MS:-}" ] && [ "$ms" -gt "$ZELVOX_FAULTY_SLOW_MS" ]; then
    cp "$work/cli.log" "${ZELVOX_FAULTY_LOGS:-/tmp}/zelvox-slow-$route-$$-$i.log"
  fi
  echo "$route ${fault[*]} #$i: $outcome (exit $rc) ${ms} ms"
done
echo "SUMMARY $route ${fault[*]}: $runs runs, ok $ok, failed $failed, WRONG $wrong," \
  "mean $((total_ms / runs)) ms per backup"
