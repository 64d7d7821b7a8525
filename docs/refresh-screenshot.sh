#!/usr/bin/env bash
# Refreshes docs/main-window.png: the main window as a new user sees it
# after a build of the sample Blinky that stops on an error. Takes the
# program folder of a build (default build-release/bin, as ./run.sh leaves
# it), works on a copy of it and runs the program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(cd "${1:-build-release/bin}" && pwd)
OUT="$PWD/docs/main-window.png"
for tool in xvfb-run import xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb imagemagick xdotool)" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The program folder without the test and benchmark programs.
(cd "$BIN" && find . -mindepth 1 -maxdepth 1 ! -name 'test_*' ! -name 'uitest_*' ! -name 'bench_*' \
   -exec cp -r {} "$WORK/" \;)
# An unknown identifier in line 20 of the sample the first start opens.
SRC="$WORK/Samples/Blinky/Blinky.pas"
awk 'NR==20{print "  NoSuchThing := 1;\r"} {print}' "$SRC" > "$SRC.new" && mv "$SRC.new" "$SRC"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1/vesk32" & pid=$!
  sleep 5
  win=$(xdotool search --name "VARDO VESK32" | head -1)
  xdotool windowfocus --sync "$win" key F9
  sleep 4
  # The error box closed: the error list, the mark and the status line stay.
  xdotool key Return
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$WORK" "$OUT"
echo "Screenshot: $OUT"
