#!/bin/bash
# vesk32-cli search: rows of a folder search, bold marks, notes, messages,
# exit codes, and the project and open-tab sources of a loaded project.
set -u
. "$(dirname "$0")/lib.sh"

src="$work/söurce \"q\""
mkdir -p "$src/sub"
printf 'Needle one\r\n    x needle: needles\r\n' > "$src/a.pas"
printf 'needle\n' > "$src/b.inc"
printf 'neeedle\n' > "$src/sub/c: d.pas"

out=$("$cli" search needle --dir "$src" --mask '*.pas' --subdirs --whole --bold 2>"$work/err")
check "exit code of a folder search" 0 "$?"
check "rows with bold parts" 'a.pas (     0): <b>Needle</b> one
a.pas (     1): x <b>needle</b>: needles' "$out"
check "nothing on stderr" "" "$(cat "$work/err")"

out=$("$cli" search 'ne+dle' --dir "$src" --subdirs --regex --case --bold 2>/dev/null)
check "regex: every mask, subfolders, case" 'a.pas (     1): x <b>needle</b>: needles
a.pas (     1): x needle: <b>needle</b>s
b.inc (     0): <b>needle</b>
c: d.pas (     0): <b>neeedle</b>' "$out"

out=$("$cli" search '^(a+)+$' --dir "$src" --regex 2>/dev/null)
check "a pattern with no match prints no row" "" "$out"

out=$("$cli" search zzz --dir "$src" 2>"$work/err")
check "not found: exit code" 0 "$?"
check "not found: stdout" "" "$out"
check "not found: message" "message information: Search string 'zzz' not found" "$(cat "$work/err")"

"$cli" search 'a(' --dir "$src" --regex >"$work/out" 2>"$work/err"
check "invalid pattern: exit code" 1 "$?"
check "invalid pattern: message" "message error: Invalid regular expression 'a('" "$(cat "$work/err")"
check "invalid pattern: stdout" "" "$(cat "$work/out")"

out=$("$cli" search needle --dir "$work/none" 2>/dev/null)
check "missing folder: a note row" "Not searched, cannot be read: $work/none" "$out"

for args in "'' --dir $work" "x" "x --dir $work --project P" "x --dir $work --bogus" "x --mask '*.pas' --project P" \
            "x --dir"; do
  eval "\"$cli\" search $args" >/dev/null 2>"$work/err"
  check "usage error: search $args" 2 "$?"
  check "usage message: search $args" "vesk32-cli: " "$(head -c 12 "$work/err")"
done

# A project: its main file, units and includes (where 0), or its open tabs (where 1).
prog="$work/prog"
proj="$work/projects/Hay"
mkdir -p "$prog" "$proj/lib"
printf '[Editor]\r\nAlwaysProtect=False\r\n[Projects_Brask]\r\nA|Hay=%s\r\n' "$proj/Hay.ppro" > "$prog/VESK32.ini"
printf '[MainParams]\r\nMainFile=Hay.pas\r\n[Files]\r\nFile1=lib\\Leds.pas\r\nFile2=Hay.lst\r\n[Units]\r\nLeds=lib\\Leds.pas\r\nOld=lib\\Old.pcu\r\nGone=lib\\Gone.pas\r\n[Includes]\r\nDefs=defs.inc\r\n' > "$proj/Hay.ppro"
printf 'program Hay; { needle }\r\n' > "$proj/Hay.pas"
printf 'unit Leds; needle\r\n' > "$proj/lib/Leds.pas"
printf 'needle\r\n' > "$proj/lib/Old.pcu"
printf 'needle\r\n' > "$proj/Hay.lst"
printf '  needle := 1;\r\n' > "$proj/defs.inc"

out=$("$cli" --program-folder "$prog" search NEEDLE --project 'A|Hay' 2>/dev/null)
check "project files" "Hay.pas (     0): program Hay; { needle }
Leds.pas (     0): unit Leds; needle
defs.inc (     0): needle := 1;
Not searched, cannot be read: $proj/lib/Gone.pas" "$out"

out=$("$cli" --program-folder "$prog" search needle --open "$proj/Hay.ppro" 2>/dev/null)
check "open tabs without the listing" "Leds.pas (     0): unit Leds; needle" "$out"

"$cli" --program-folder "$prog" search needle --open 'C|Nope' >/dev/null 2>"$work/err"
check "project not loaded: exit code" 1 "$?"
check "project not loaded: message" "vesk32-cli: project C|Nope not loaded" "$(tail -n 1 "$work/err")"

if [ $fail = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail
