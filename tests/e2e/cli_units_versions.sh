#!/bin/bash
# vesk32-cli units, versions and project close on a project in a folder
# with blanks and umlauts: rows, panels, versions stored, shown, restored,
# deleted, copied, and the usage errors that change nothing.
set -u
. "$(dirname "$0")/lib.sh"
export XDG_DATA_HOME="$work/xdg"

prog="$work/prog"
proj="$work/Pröjekte/Wetter 'Ost'"
mkdir -p "$prog" "$proj/units" "$work/lib"
printf '[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nC|Weather=%s\r\n' "$proj/Weather.ppro" > "$prog/VESK32.ini"
printf '[Controls]\r\nTemplate=unit.tpl\r\n' > "$prog/Brask.Ctrl"
printf 'interface\r\n' > "$prog/unit.tpl"
printf '[MainParams]\r\nMainFile=Weather.pas\r\n[Units]\r\nLcd=units\\Lcd.pas\r\n[Includes]\r\nDefs=Defs.inc\r\n[SCCS]\r\n$MainFile=True\r\nLcd=True\r\n[Unit Paths]\r\nPath0=units\\\r\n' > "$proj/Weather.ppro"
printf 'program Weather;\r\n' > "$proj/Weather.pas"
printf 'unit Lcd;\r\n' > "$proj/units/Lcd.pas"
printf '{defs}\r\n' > "$proj/Defs.inc"
printf 'unit Clock;\r\n' > "$work/lib/Clock.pas"
printf 'notes\r\n' > "$proj/read me.txt"
run() { "$cli" --program-folder "$prog" "$@"; }

out=$(run units 'C|Weather' list 2>&1)
check "units list" "0	# Project
1	[x] Weather = Weather.pas
2	# Units
3	[x] Lcd = units/Lcd.pas (red)
4	# Includes
5	[ ] Defs = Defs.inc
6	# AnyFiles" "$out"

out=$(cd "$work" && run units 'C|Weather' add lib/Clock.pas "Pröjekte/Wetter 'Ost'/read me.txt" 2>&1)
check "units add" "0	# Project
1	[x] Weather = Weather.pas
2	# Units
3	[x] Lcd = units/Lcd.pas (red)
4	[x] Clock = ../../lib/Clock.pas (red)
5	# Includes
6	[ ] Defs = Defs.inc
7	# AnyFiles
8	[x] read me.txt = read me.txt" "$out"

out=$(run units 'C|Weather' add "$proj/units/Lcd.pas" --kind include 2>&1)
rc=$?
check "duplicate key refused" 1 "$rc"
check "duplicate key message" 'message error: File Lcd\ralready listed!' "$(echo "$out" | head -1)"

before=$(cat "$proj/Weather.ppro")
run units 'C|Weather' remove 2 >/dev/null 2>&1
check "remove of a header is usage" 2 "$?"
run units 'C|Weather' remove 1 >/dev/null 2>&1
check "remove of the main row is usage" 2 "$?"
check "usage changes nothing" "$before" "$(cat "$proj/Weather.ppro")"

out=$(run units 'C|Weather' remove 4 6 2>&1)
check "remove from the highest down" "0	# Project
1	[x] Weather = Weather.pas
2	# Units
3	[x] Lcd = units/Lcd.pas (red)
4	# Includes
5	# AnyFiles
6	[x] read me.txt = read me.txt" "$out"

out=$(run units 'C|Weather' check 6 off 2>&1 | tail -1)
check "check off" "6	[ ] read me.txt = read me.txt" "$out"

out=$(run units 'C|Weather' new Clock.txt --folder unitpath:0 --add 2>&1)
check "new unit added" "added: Clock
created: $proj/units/Clock.pas" "$out"
check "new unit text" "$(printf 'Unit Clock;\r\ninterface\r\nend Clock.\r\n\r\n')" "$(cat "$proj/units/Clock.pas")"
out=$(run units 'C|Weather' new 'my unit' 2>&1)
check "blank in a unit name" "1 message error: No spaces allowed!" "$? $out"
run units 'C|Weather' new X --folder unitpath:5 >/dev/null 2>&1
check "unknown unit path is usage" 2 "$?"

# Versions.
out=$(run versions 'C|Weather' store --time "2024-03-15 14:30" --comment "$(printf 'erste Zeile\nzweite')" 2>&1)
check "store" "stored: sccs_240315_1430(Weather)" "$out"
S="$proj/_sccs_/sccs_240315_1430(Weather)"
check "comment lines" "$(printf 'erste Zeile\r\nzweite\r\n')" "$(cat "$S/Backup.info")"
run versions 'C|Weather' store --time "2024-03-16 08:05" >/dev/null 2>&1
out=$(run versions 'C|Weather' list 2>&1)
check "list" "sccs_240315_1430(Weather)	2024.03.15 14:30 Weather
sccs_240316_0805(Weather)	2024.03.16 08:05 Weather" "$out"
check "default comment" "$(printf 'Backup of Weather 24.03.16 08:05\r\n')" "$(cat "$proj/_sccs_/sccs_240316_0805(Weather)/Backup.info")"

out=$(run versions 'C|Weather' show 'sccs_240315_1430(Weather)' 2>&1)
check "show" "0	# Project
1	[x] Weather
2	# Units
3	[x] Lcd
4	[ ] Clock
5	# Includes
6	# AnyFiles
7	[ ] read me.txt" "$out"
check "view" "$(printf 'unit Lcd;\r\n')" "$(run versions 'C|Weather' view 'sccs_240315_1430(Weather)' 3 2>&1)"
run versions 'C|Weather' view 'sccs_240315_1430(Weather)' 7 >/dev/null 2>&1
check "view of an unchecked row is usage" 2 "$?"
run versions 'C|Weather' show 'sccs_991231_0000(Weather)' >/dev/null 2>&1
check "unknown version is usage" 2 "$?"
check "comment" "$(printf 'erste Zeile\r\nzweite\r\n')" "$(run versions 'C|Weather' comment 'sccs_240315_1430(Weather)' 2>/dev/null)"

# Restore in place brings the stored unit back.
printf 'unit Lcd; changed\r\n' > "$proj/units/Lcd.pas"
out=$(run versions 'C|Weather' restore 'sccs_240315_1430(Weather)' 2>&1)
check "restore in place" "message warning: This will overwrite files of the current version!
restored: $proj/Weather.ppro" "$out"
check "restored content" "$(printf 'unit Lcd;\r\n')" "$(cat "$proj/units/Lcd.pas")"

# Into another folder as a new project in group C.
mkdir -p "$work/Neu Ö"
out=$(run versions 'C|Weather' restore 'sccs_240315_1430(Weather)' --to "$work/Neu Ö" 2>/dev/null)
check "restore into a folder" "restored: $work/Neu Ö/Weather_1.ppro
listed: C|Weather_1" "$out"
check "new main file" "$(printf 'program Weather;\r\n')" "$(cat "$work/Neu Ö/Weather.pas")"
run versions 'C|Weather' restore 'sccs_240315_1430(Weather)' --to "$work/Neu Ö" --name 'a|b=c' >/dev/null 2>"$work/err"
check "refused name" "1" "$?"
check "refused name message" "message warning: This will copy files of the stored version into a different folder!
message error: Invalid Project Name!" "$(cat "$work/err")"

out=$(run versions 'C|Weather' save-as "$work/Kopie" --name 'Wetter2.ppro' 2>&1)
check "save-as" "message confirmation: Add new project to project list?
copied: $work/Kopie/Wetter2.ppro
listed: C|Wetter2" "$out"

out=$(run versions 'C|Weather' delete 'sccs_240316_0805(Weather)' 2>&1)
check "delete" "0 message information: Version moved to RecycleBin" "$? $out"
check "trashed" "yes" "$([ -d "$XDG_DATA_HOME/Trash/files/sccs_240316_0805(Weather)" ] && echo yes)"

# project close with AutoVersion stores a version after asking.
printf '[Editor]\r\nAlwaysProtect=False\r\nAutoVersion=True\r\n[Projects_Brask]\r\nC|Weather=%s\r\n' "$proj/Weather.ppro" > "$prog/VESK32.ini"
out=$(run --answer Cancel project close 'C|Weather' 2>&1)
check "close" "message information: Automatic SCCS backup selected for:\r\nWeather\r\nPlease confirm operation
closed: C|Weather" "$out"
n=$(ls "$proj/_sccs_" | wc -l)
run project close 'C|Weather' >/dev/null 2>&1
check "close stores" "$((n + 1))" "$(ls "$proj/_sccs_" | wc -l)"
out=$(cd "$proj" && run project close Weather.ppro 2>/dev/null)
check "close by path" "closed: A|Weather" "$out"

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
