#!/bin/bash
# vesk32-cli macros: the macro file of the program folder, its table, and
# edits through the macro editor's own steps, against golden files.
set -u
. "$(dirname "$0")/lib.sh"
fixtures=$(cd "$(dirname "$0")/../fixtures/macros" && pwd)
same_file() {  # description, expected file, actual file
  if ! cmp -s "$2" "$3"; then echo "FAIL: $1"; diff <(xxd "$2") <(xxd "$3") | head -20; fail=1; fi
}

prog="$work/Prögram \"folder\""
mkdir -p "$prog"
printf '[Diverse]\r\nLanguage=PASCAL.PAS\r\n' > "$prog/Brask.Ctrl"

# path: the language with ".macro"; no language is an error.
# Values are escaped: the folder's "ö" is two bytes.
shown="$work/Pr\\xC3\\xB6gram \"folder\""
check "path" "$shown/PASCAL.macro" "$("$cli" --program-folder "$prog" macros path)"
printf '[Diverse]\r\nLanguage=Pascal\r\n' > "$prog/Brask.Ctrl"
check "path without extension" "$shown/Pascal.macro" "$("$cli" --program-folder "$prog" macros path)"
printf '[Diverse]\r\n' > "$prog/Brask.Ctrl"
err=$("$cli" --program-folder "$prog" macros path 2>&1 >/dev/null)
check "no language: exit" "1" "$?"
check "no language: message" "vesk32-cli: no language in the control file" "$err"
"$cli" --program-folder "$prog" macros list >/dev/null 2>&1
check "no language: list exit" "1" "$?"
printf '[Diverse]\r\nLanguage=PASCAL.PAS\r\n' > "$prog/Brask.Ctrl"

# list: a missing file is an empty table.
out=$("$cli" --program-folder "$prog" macros list)
check "missing file: exit" "0" "$?"
check "missing file: nothing" "" "$out"

# Golden files: gaps close up, 0xFE and 0xFF decode, Macro20 is not read.
cp "$fixtures/gaps.macro" "$prog/PASCAL.macro"
"$cli" --program-folder "$prog" macros list > "$work/list.out"
same_file "list of the program folder's file" "$fixtures/gaps.list" "$work/list.out"
"$cli" macros list "$fixtures/gaps.macro" > "$work/list2.out"
same_file "list of a named file" "$fixtures/gaps.list" "$work/list2.out"

# set: the row is stored in the written shortcut form, the table written
# (other sections kept) and read back.
cp "$fixtures/gaps.macro" "$work/edit me.macro"
"$cli" macros set "$work/edit me.macro" 5 "shift+ctrl+pgdown" 'x\t' > "$work/set.out"
check "set: exit" "0" "$?"
same_file "set: file" "$fixtures/gaps-set5.macro" "$work/edit me.macro"
same_file "set: printed table" "$fixtures/gaps-set5.list" "$work/set.out"

# Refusals leave the file alone and print nothing on stdout.
cp "$fixtures/gaps.macro" "$work/keep.macro"
out=$("$cli" macros set "$work/keep.macro" 2 Ctrl+K 'a\xffb' 2>"$work/err")
check "FF: exit" "1" "$?"
check "FF: stdout" "" "$out"
check "FF: message" "message error: Character \$FF cannot be stored in a macro" "$(cat "$work/err")"
same_file "FF: file unchanged" "$fixtures/gaps.macro" "$work/keep.macro"
long=$(printf 'x%.0s' $(seq 1 79))
out=$("$cli" macros set "$work/keep.macro" 2 Ctrl+K "${long}\\n" 2>"$work/err")
check "81 with a break: exit" "1" "$?"
check "81 with a break: stdout" "" "$out"
check "81 with a break: message" "vesk32-cli: macro text over 80 characters" "$(cat "$work/err")"
same_file "too long: file unchanged" "$fixtures/gaps.macro" "$work/keep.macro"
"$cli" macros set "$work/keep.macro" 2 Ctrl+K "${long}x" >/dev/null
check "80 characters: exit" "0" "$?"

for bad in "0" "20" "x" "" "+1" " 1" "1x" "019"; do
  "$cli" macros set "$work/keep.macro" "$bad" Ctrl+K 'x' >/dev/null 2>&1
  check "row '$bad': exit" "2" "$?"
done
"$cli" macros set "$work/keep.macro" 1 Ctrl+K 'bad\q' >/dev/null 2>&1
check "bad escape: exit" "2" "$?"

# A shortcut naming no key empties the row, which is then not written.
cp "$fixtures/gaps.macro" "$work/nokey.macro"
out=$("$cli" macros set "$work/nokey.macro" 1 "Ctrl+Nothing" 'text')
check "no key: row dropped" "1	Alt+F5	 while  do\\r\\nbegin\\r\\nend;
2	Ctrl+Shift+R	Result := " "$out"

# encode / decode.
while IFS='|' read -r text value; do
  check "encode $text" "$value" "$("$cli" macros encode "$text")"
  check "decode $value" "$(printf '%s' "$text" | sed 's/\\n/\\r\\n/g; s/\\r\\r/\\r/g')" "$("$cli" macros decode "$value")"
done <<'TABLE'
begin\r\nend;|begin\xFFend;
 lead|\xFE lead
Result := |Result := \xFE
\t|\xFE\t\xFE
\xFE|\xFE\xFE\xFE
back\\slash|back\\slash
TABLE
check "encode: lone LF" 'a\xFFb' "$("$cli" macros encode 'a\nb')"
check "encode: lower-case hex" '\xE9' "$("$cli" macros encode '\xe9')"
out=$("$cli" macros encode 'x\xFF' 2>"$work/err")
check "encode FF: exit" "1" "$?"
check "encode FF: message" "message error: Character \$FF cannot be stored in a macro" "$(cat "$work/err")"
"$cli" macros decode 'x\' >/dev/null 2>&1
check "decode: lone backslash" "2" "$?"
"$cli" macros encode '\x4' >/dev/null 2>&1
check "encode: short hex" "2" "$?"

# The demo program folder's macro file reads as three rows.
if [ -f "$bin/PASCAL.macro" ]; then
  out=$("$cli" --program-folder "$bin" macros list)
  check "demo table" "1	Ctrl+Shift+B	begin\\r\\nend;
2	Ctrl+Shift+C	 { comment }
3	Ctrl+Shift+R	Result := " "$out"
fi

[ $fail -eq 0 ] && echo "cli_macros: all checks passed"
exit $fail
