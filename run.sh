#!/usr/bin/env bash
# Installs, builds Release and starts the IDE on the demo program folder.
# Without a display it runs under Xvfb, saves a screenshot and ends the program.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
vesk_install_missing

BUILD=${VESK_RUN_BUILD:-build-release}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVESK_BENCH=OFF >/dev/null
# Only what is started: the program, the tool chain it runs and the demo folder.
cmake --build "$BUILD" -j "$(nproc)" --target vesk32 demo_tool_chain demo_folder demo_units
PROG="$PWD/$BUILD/bin/vesk32"

if [ -n "${DISPLAY:-}" ]; then
  exec "$PROG"
fi

SHOT=${VESK_SHOT:-$PWD/$BUILD/screenshot.png}
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" & pid=$!
  sleep "${VESK_SHOT_DELAY:-4}"
  import -window root "$2"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$PROG" "$SHOT"
echo "Screenshot: $SHOT"
