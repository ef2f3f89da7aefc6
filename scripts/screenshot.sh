#!/usr/bin/env bash
# Renders pages of the main window to docs/*.png under a virtual X display.
# Builds the screenshot tool first. Usage: scripts/screenshot.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/screenshots}
cmake -S . -B "$build" -G Ninja -DZELVOX_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target ui_screenshots
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/ui/ui_screenshots" docs
ls -l docs/*.png
