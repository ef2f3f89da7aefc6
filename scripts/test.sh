#!/usr/bin/env bash
# Installs what is missing and builds everything twice: with g++ and warnings as errors (the
# compiler of the release), and with clang under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer with libFuzzer's instrumentation. Every test runs in both builds (the g++
# one is what the package ships), and the fuzz targets run in the sanitizer build for a few
# seconds each.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)
# Widget tests (and their listing at discovery time) run without a display.
export QT_QPA_PLATFORM=offscreen

build=${ZELVOX_BUILD_DIR:-build/ci}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVOX_WERROR=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$jobs"

sanitize=${ZELVOX_SANITIZE_BUILD_DIR:-build/sanitize}
cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVOX_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DZELVOX_LIBFUZZER=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build "$sanitize"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$sanitize" --output-on-failure --timeout 900 -j "$jobs"
