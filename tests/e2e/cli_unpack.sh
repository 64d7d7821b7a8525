#!/usr/bin/env bash
# vesk32-cli unpack: the compiled units korvoc writes read back with the
# control file's signature word; foreign, damaged and missing files give
# their result codes.
set -uo pipefail
. "$(dirname "$0")/lib.sh"

# A program folder of our own, so its control file can name another word.
mkdir -p "$work/bin"
cp -r "$bin/." "$work/bin/" 2>/dev/null
PROJ="$work/Wätter \"x\""
mkdir -p "$PROJ"
cp -r "$bin/Samples/Weather/." "$PROJ/"
CLI=("$work/bin/vesk32-cli" --program-folder "$work/bin")

"${CLI[@]}" build "$PROJ/Weather.ppro" make >/dev/null 2>&1
check "build exit" "0" "$?"
pcu="$PROJ/units/Sensors.pcu"
out=$("${CLI[@]}" unpack "$pcu")
check "unpack exit" "0" "$?"
check "result line" "result: 0" "$(echo "$out" | sed -n 1p)"
count=$(echo "$out" | sed -n 2p | sed 's/^count: //')
"${CLI[@]}" unpack "$pcu" > "$work/out.bin"
check "count is the byte count" "$(( count + 18 + ${#count} ))" "$(stat -c %s "$work/out.bin")"
echo "$out" | grep -q '^|||' || { echo "FAIL: no info lines in the unpacked unit"; fail=1; }

# The unit word is no gzip word, and the reverse.
check "foreign word" "result: 4" "$("${CLI[@]}" unpack "$pcu" --signature 8B1F)"
"${CLI[@]}" unpack "$pcu" --signature 8B1F >/dev/null; check "foreign exit" "1" "$?"
printf 'hello\n' | gzip -c > "$work/plain.gz"
check "gzip file" "$(printf 'result: 0\ncount: 6\nhello')" "$("${CLI[@]}" unpack "$work/plain.gz" --signature '$8b1f')"

# Damaged, missing, bad arguments.
head -c 30 "$pcu" > "$work/cut.pcu"
check "cut container" "result: 3" "$("${CLI[@]}" unpack "$work/cut.pcu")"
check "missing file" "result: 1" "$("${CLI[@]}" unpack "$work/none.pcu")"
"${CLI[@]}" unpack "$pcu" --signature 12345 >/dev/null 2>&1; check "bad word exit" "2" "$?"
"${CLI[@]}" unpack >/dev/null 2>&1; check "no file exit" "2" "$?"

# Another word in the control file: korvoc writes with it, unpack reads with it.
sed -i 's/^PcuSignature=.*\r$/PcuSignature=$1234\r/' "$work/bin/Brask.Ctrl"
"${CLI[@]}" build "$PROJ/Weather.ppro" make >/dev/null 2>&1
check "rebuild exit" "0" "$?"
check "first bytes follow the word" "3412" "$(head -c 2 "$pcu" | od -An -tx1 | tr -d ' \n')"
check "read with the control file's word" "result: 0" "$("${CLI[@]}" unpack "$pcu" | head -1)"
check "old word refused" "result: 4" "$("${CLI[@]}" unpack "$pcu" --signature 4B56)"

exit $fail
