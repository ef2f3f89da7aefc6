#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test;
# then builds the fuzz targets with clang's libFuzzer and sanitizers and runs each briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
# Widget tests (and their listing at discovery time) run without a display.
export QT_QPA_PLATFORM=offscreen

build=${ZELVOX_BUILD_DIR:-build/ci}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVOX_WERROR=ON
cmake --build "$build"

fuzz=${ZELVOX_FUZZ_BUILD_DIR:-build/fuzz}
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZELVOX_LIBFUZZER=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake --build "$fuzz" --target fuzz_all
ctest --test-dir "$fuzz" -L fuzz --output-on-failure -j "$jobs"

ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"
