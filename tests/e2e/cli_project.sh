#!/bin/bash
# vesk32-cli project show: a project by key and by path, its tabs, and the
# messages of a project that cannot be found.
set -u
. "$(dirname "$0")/lib.sh"

prog="$work/prog"
proj="$work/projects/Blinky"
mkdir -p "$prog" "$proj/lib"
printf '[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Blinky=%s\r\n' "$proj/Blinky.ppro" > "$prog/VESK32.ini"
printf '[MainParams]\r\nMainFile=Blinky.pas\r\nCPUname=ATmega32\r\n[Files]\r\nFile1=Blinky.pas\r\nCaretY1=4\r\nTopLine1=2\r\nFile2=lib\\Leds.pas\r\nReadOnly2=True\r\nFile3=gone.pas\r\nFile=Blinky.pas\r\n' > "$proj/Blinky.ppro"
for i in $(seq 1 10); do printf 'line %d\r\n' "$i"; done > "$proj/Blinky.pas"
printf 'unit Leds;\r\n' > "$proj/lib/Leds.pas"

out=$("$cli" --program-folder "$prog" project show 'A|Blinky' 2>"$work/err")
rc=$?
check "exit code by key" 0 "$rc"
expected="name: Blinky
file: $proj/Blinky.ppro
folder: $proj/
main: $proj/Blinky.pas
cpu: ATmega32
readonly: 0
tab: $proj/Blinky.pas caret=5 top=2 ro=0
tab: $proj/lib/Leds.pas caret=1 top=1 ro=1
active: $proj/Blinky.pas"
check "output by key" "$expected" "$out"
check "missing tab file reported" "message error: File \"$proj/gone.pas\" not found" "$(cat "$work/err")"

# The same project by its path, relative to the current folder.
out=$(cd "$work/projects" && "$cli" --program-folder "$prog" project show Blinky/Blinky.ppro 2>/dev/null | head -2)
check "output by path" "name: Blinky
file: $proj/Blinky.ppro" "$out"

# A project that is not listed: the message on standard error, exit 1.
"$cli" --program-folder "$prog" project show 'C|Nope' >/dev/null 2>"$work/err"
check "exit code of a missing project" 1 "$?"
check "missing project message" 'message error: Project \rNope\rnot found' "$(cat "$work/err")"

# An answer that the box does not offer is reported and the first button taken.
"$cli" --program-folder "$prog" --answer Cancel project show 'C|Nope' >/dev/null 2>"$work/err"
check "answer not offered" 'message error: Project \rNope\rnot found
answer Cancel is not offered; OK taken' "$(cat "$work/err")"

"$cli" --program-folder "$prog" project show >/dev/null 2>&1
check "usage error" 2 "$?"

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
