#!/usr/bin/env bash
# Renders the program's windows to docs/*.png under a virtual X display: the pages of the
# main window, the grids and the session windows (against the simulator), at the window's
# default size; the same at 1.5 x scale in docs/scale150/ and with a 12 pt desktop font in
# docs/font12/, to show that no text is cut. Qt's own texts are Portuguese as in the program
# (docs/dialogo-arquivo.png, docs/menu-contexto.png); the file dialog shows a home folder of
# its own with a few site files.
# Builds the screenshot tools first. Usage: scripts/screenshot.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/screenshots}
cmake -S . -B "$build" -G Ninja -DZELVOX_BUILD_TESTS=ON >/dev/null
tools=(tests/ui/ui_screenshots tests/ui-grids/grid_screenshots tests/ui-session/ui_session_screenshots)
cmake --build "$build" --target ui_screenshots grid_screenshots ui_session_screenshots zelvox-cli

home=$(mktemp -d "${TMPDIR:-/tmp}/zelvox-shots.XXXXXX")
trap 'rm -rf "$home"' EXIT
for site in loja-centro loja-norte deposito; do
  "$build/src/app/cli/zelvox-cli" new "$home/$site.KVR" --model 3 >/dev/null
done

shoot() {  # <folder> <screen size> [VAR=value...]
  local out=$1 screen=$2
  shift 2
  mkdir -p "$out"
  for tool in "${tools[@]}"; do
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb "$@" \
      xvfb-run -a -s "-screen 0 ${screen}x24" "$build/$tool" "$out"
  done
}
shoot docs 1600x1200
# A 1.5 x desktop has the pixels for it: 1920 x 1200 logical pixels.
shoot docs/scale150 2880x1800 QT_SCALE_FACTOR=1.5
shoot docs/font12 1600x1200 ZELVOX_SHOT_FONT_POINTS=12
ls -l docs/*.png docs/scale150/*.png docs/font12/*.png
