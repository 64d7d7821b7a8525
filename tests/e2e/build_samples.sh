#!/usr/bin/env bash
# Builds a demo sample with the demo tool chain through vesk32-cli: a clean
# make, a make that stops on an error, the error list as loading shows it,
# and a project folder whose name a shell would run.
set -euo pipefail
BIN=$(cd "$1" && pwd)
CLI=("$BIN/vesk32-cli" --program-folder "$BIN")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

PROJ="$WORK/my proj; \$(touch pwned) -x"
mkdir -p "$PROJ"
cp -r "$BIN/Samples/Blinky/." "$PROJ/"
cd "$WORK"
# The build counter as the sample stands: each clean make raises it by one.
counter() { sed -n 's/^PROJECTBUILD=\([0-9]*\).*/\1/p' "$PROJ/Blinky.ppro" | head -1; }
before=$(counter); before=${before:-0}

out=$("${CLI[@]}" build "$PROJ/Blinky.ppro" make 2>/dev/null) || fail "clean make exited $?: $out"
[ "$out" = "build: ok" ] || fail "clean make printed: $out"
[ -f "$PROJ/Blinky.u" ] || fail "no symbol file after the make"
[ ! -e "$WORK/pwned" ] && [ ! -e "$PROJ/pwned" ] || fail "a file name was run as a command"
[ "$(counter)" = $((before + 1)) ] || fail "build counter not raised from $before: $(counter)"

# The program folder named relative to the current one: the tools, which
# run in the project's folder, are found all the same.
before=$(counter)
rel=$(realpath --relative-to=. "$BIN")
out=$("$BIN/vesk32-cli" --program-folder "$rel" build "$PROJ/Blinky.ppro" make 2>/dev/null) ||
  fail "make with the program folder $rel exited $?: $out"
[ "$out" = "build: ok" ] || fail "make with the program folder $rel printed: $out"
[ "$(counter)" = $((before + 1)) ] || fail "build counter not raised from $before: $(counter)"

# An unknown identifier at line 20: the make stops with one entry.
awk 'NR==20{print "  NoSuchThing := 1;\r"} {print}' "$PROJ/Blinky.pas" > "$PROJ/tmp" && mv "$PROJ/tmp" "$PROJ/Blinky.pas"
set +e
out=$("${CLI[@]}" build "$PROJ/Blinky.ppro" make 2>/dev/null)
rc=$?
set -e
[ $rc -eq 1 ] || fail "make with an error exited $rc"
echo "$out" | grep -q "^$PROJ/Blinky.pas:20:[0-9]*: error: .*NoSuchThing" || fail "entry missing: $out"
[ "$(echo "$out" | tail -1)" = "build: stopped (1 entries)" ] || fail "last line: $out"
[ "$(counter)" = $((before + 1)) ] || fail "a failed build was counted: $(counter)"

listed=$("${CLI[@]}" errors "$PROJ/Blinky.ppro" 2>/dev/null)
[ "$listed" = "$(echo "$out" | head -n -1)" ] || fail "errors differs from the build: $listed"

# Expansion as the tools get it.
exp=$("${CLI[@]}" expand "$PROJ/Blinky.ppro" 'korvoc %Proj -d%Mp\%Mb.hex' 2>/dev/null)
[ "$(echo "$exp" | head -1)" = "program: korvoc" ] || fail "expand program: $exp"
[ "$(echo "$exp" | sed -n 2p)" = "params: \"$PROJ/Blinky.ppro\" -d\"$PROJ/\"\"Blinky\".hex" ] || fail "expand params: $exp"
fname=$("${CLI[@]}" expand-fname "$PROJ/Blinky.ppro" '%Mp\%Mb.err' 2>/dev/null)
[ "$fname" = "$PROJ/Blinky.err" ] || fail "expand-fname: $fname"
echo "build_samples: ok"
