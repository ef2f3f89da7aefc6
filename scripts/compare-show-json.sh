#!/bin/sh
# Compares what zelvox-cli prints for configuration files between the working
# tree and another revision: `show --json`, `show` and `diff` against the
# fixture, for the fixture and for a few hundred seed-determined images. Used
# to prove that an inside-only change leaves every printed field as it was.
#
#   scripts/compare-show-json.sh [BASE_REVISION] [COUNT] [SEED]
#
# BASE_REVISION defaults to origin/main. Exit status 0 when every output is
# byte-identical, 1 otherwise (the first differing file is named).
set -eu

base=${1:-origin/main}
count=${2:-300}
seed=${3:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zelvox-compare.XXXXXX")
trap 'git -C "$root" worktree remove --force "$work/base" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

jobs=${JOBS:-4}
build() {  # source-dir build-dir targets...
  src=$1; out=$2; shift 2
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOX_BUILD_TESTS=OFF >/dev/null
  cmake --build "$out" -j "$jobs" --target "$@" >/dev/null
}

echo "building the working tree and $base ..."
build "$root" "$root/build/compare-new" zelvox-cli random-kvr-images
git -C "$root" worktree add --detach "$work/base" "$base" >/dev/null 2>&1
build "$work/base" "$work/base-build" zelvox-cli

new_cli=$root/build/compare-new/src/app/cli/zelvox-cli
base_cli=$work/base-build/src/app/cli/zelvox-cli
[ -x "$new_cli" ] || new_cli=$(find "$root/build/compare-new" -name zelvox-cli -type f | head -n 1)
[ -x "$base_cli" ] || base_cli=$(find "$work/base-build" -name zelvox-cli -type f | head -n 1)
fixture=$root/tests/data/image_regions.kvr

mkdir -p "$work/images" "$work/config"
"$root/build/compare-new/bench/random-kvr-images" "$work/images" "$count" "$seed" "$fixture"
cp "$fixture" "$work/images/fixture.kvr"

# zelvox-cli reads the window's settings file: give both runs the same empty one.
export XDG_CONFIG_HOME="$work/config" HOME="$work"
compared=0
for f in "$work"/images/*.kvr; do
  for mode in json text diff; do
    case $mode in
      json) set -- show "$f" --json ;;
      text) set -- show "$f" ;;
      diff) set -- diff "$fixture" "$f" ;;
    esac
    "$base_cli" "$@" >"$work/base.out" 2>&1 && rc_base=0 || rc_base=$?
    "$new_cli" "$@" >"$work/new.out" 2>&1 && rc_new=0 || rc_new=$?
    if [ "$rc_base" != "$rc_new" ] || ! cmp -s "$work/base.out" "$work/new.out"; then
      echo "DIFFERENT: zelvox-cli $* (exit $rc_base before, $rc_new now)"
      diff "$work/base.out" "$work/new.out" | head -n 20
      exit 1
    fi
    compared=$((compared + 1))
  done
done
echo "identical: $compared outputs over $(ls "$work"/images | wc -l) files"
