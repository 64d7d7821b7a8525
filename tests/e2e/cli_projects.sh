#!/bin/bash
# vesk32-cli projects: the project list as the administration files it,
# and importing existing project files with their refusals.
set -u
. "$(dirname "$0")/lib.sh"
cd "$work"
prog="$work/prog"
mkdir -p "$prog/S/Blink" "$work/p"
printf '[Projects_Brask]\r\nC|Robot=/r/robot.ppro\r\nK|Blinky={$i}\\p\\blinky.ppro\r\n[Projects]\r\nBrask|Old=/o/old.ppro\r\nZZ|Stay=/z.ppro\r\n' > "$prog/VESK32.ini"
printf '[Projects]\r\nBrask|Blink={$i}\\S\\Blink\\Blink.ppro\r\n' > "$prog/Samples.ini"
projects() { "$cli" --program-folder "$prog" projects "$@"; }

check "list" "C|Robot /r/robot.ppro
A|Blinky $prog/p/blinky.ppro
A|Old /o/old.ppro
Brask|Blink $prog/S/Blink/Blink.ppro" "$(projects list)"
check "older entry moved" "1" "$(grep -c 'A|Old=/o/old.ppro' "$prog/VESK32.ini")"
check "other prefix stays" "1" "$(grep -c 'ZZ|Stay' "$prog/VESK32.ini")"
check "odd letter kept" "1" "$(grep -c '^K|Blinky=' "$prog/VESK32.ini")"

# Import: extension case ignored, written under the chosen group.
printf '[MainParams]\r\nMainFile=demo.pas\r\nTotAccount=2\r\n' > p/demo.PPRO
out=$(projects import p/demo.PPRO --group D 2>&1); status=$?
check "import" "D|demo $work/p/demo.PPRO" "$out"
check "import status" "0" "$status"
check "entry" "1" "$(grep -c "^D|demo=$work/p/demo.PPRO" "$prog/VESK32.ini")"
check "accounting kept" "1" "$(grep -c '^TotAccount=2' p/demo.PPRO)"

# Refusals: messages on standard error, nothing written.
check "duplicate" "message error: Project already exists!" "$(projects import p/demo.PPRO --group D 2>&1 >/dev/null)"
projects import p/demo.PPRO --group D >/dev/null 2>&1
check "duplicate status" "1" "$?"
printf '[MainParams]\r\nMainFile=unit.inc\r\n' > p/inc.ppro
check "main file" 'message error: illegal Mainfile name in "MainFile" field' "$(projects import p/inc.ppro 2>&1)"
touch p/x.txt
check "extension" 'message error: illegal project name in "Name" field' "$(projects import p/x.txt 2>&1)"
check "no entry" "0" "$(grep -c 'inc\|x.txt' "$prog/VESK32.ini")"
projects import p/a.ppro --group Q >/dev/null 2>&1
check "bad group" "2" "$?"

exit $fail
