#!/bin/bash
# vesk32-cli reference: the header, datasheet, device and constant lists
# and the cells of the character table.
set -u
. "$(dirname "$0")/lib.sh"

prog="$work/Prög \"ram\""
mkdir -p "$prog/Headers/sub.txt" "$prog/Datasheets" "$prog/ApplicationNotes" "$prog/const" "$prog/Comp Dir"
touch "$prog/Headers/Timers.txt" "$prog/Headers/leds.TXT" "$prog/Headers/Ä b.txt" "$prog/Headers/x.pdf"
touch "$prog/Datasheets/ATmega32.pdf" "$prog/Datasheets/ATmega32.txt" "$prog/Datasheets/b.PDF"
touch "$prog/ApplicationNotes/AN001-Blinky.pdf" "$prog/ApplicationNotes/readme.txt"
touch "$prog/const/Baudrates.const" "$prog/const/avr_bits.CONST" "$prog/constX.const"
touch "$prog/Comp Dir/p90s8515.dsc" "$prog/Comp Dir/ATmega8.DSC" "$prog/Comp Dir/notes.txt" "$prog/pHere.dsc"
printf '[Controls]\r\nCompiler="Comp Dir\\korvoc.exe" %%Proj\r\n' > "$prog/Brask.Ctrl"

check "headers" "leds
Timers
\\xC3\\x84 b" "$("$cli" --program-folder "$prog" reference headers)"
check "datasheets" "pdf	ATmega32
pdf	b
note	AN001-Blinky
txt	ATmega32" "$("$cli" --program-folder "$prog" reference datasheets)"
shown="$work/Pr\\xC3\\xB6g \"ram\""
check "devices" "folder: $shown/Comp Dir/
90S8515
ATMEGA8" "$("$cli" --program-folder "$prog" reference devices)"
check "constants" "avr_bits	Constant List [avr_bits.CONST]
Baudrates	Constant List [Baudrates.const]" "$("$cli" --program-folder "$prog" reference constants)"

printf '[Controls]\r\nCompiler=korvoc -o%%Mp\\x %%Proj\r\n' > "$prog/Brask.Ctrl"
check "devices: no folder in the command" "folder: $shown/
HERE" "$("$cli" --program-folder "$prog" reference devices)"
printf '[Controls]\r\nCompiler=\r\n' > "$prog/Brask.Ctrl"
out=$("$cli" --program-folder "$prog" reference devices)
check "devices: empty command: exit" "0" "$?"
check "devices: empty command: nothing" "" "$out"

# Character table cells, counted from 0.
check "char main 0 0" " 	32	\$20" "$("$cli" reference char main 0 0)"
while read -r grid row col expected; do
  check "char $grid $row $col" "$(printf '%b' "$expected")" "$("$cli" reference char "$grid" "$row" "$col")"
done <<'TABLE'
main 3 1 \\x81\t129\t$81
main 1 28 \\\\\t92\t$5C
main 6 31 \\xFF\t255\t$FF
control 1 11 \\x1B\t27\t$1B
control 0 9 \\t\t9\t$09
TABLE
for bad in "main 7 0" "main 0 32" "control 2 0" "control 0 16" "main -1 0" "main x 0" "other 0 0" "main 0"; do
  "$cli" reference char $bad >/dev/null 2>&1
  check "char $bad: exit" "2" "$?"
done

# The demo program folder lists its own files.
if [ -d "$bin/Headers" ]; then
  check "demo headers" "Leds
Timers" "$("$cli" --program-folder "$bin" reference headers)"
  check "demo devices" "folder: $bin/
90S8515
ATMEGA128
ATMEGA32
XMEGA128A1" "$("$cli" --program-folder "$bin" reference devices)"
  check "demo constants" "AVR_Bits	Constant List [AVR_Bits.const]
Baudrates	Constant List [Baudrates.const]" "$("$cli" --program-folder "$bin" reference constants)"
fi

[ $fail -eq 0 ] && echo "cli_reference: all checks passed"
exit $fail
