#!/bin/bash
# vesk32-cli menus, run-tool, toollocs and usertools on a program folder
# with odd names: what the menus offer, what a click starts, and what the
# setup windows write.
set -u
. "$(dirname "$0")/lib.sh"
T=$'\t'
prog="$work/Prög dir"
proj="$work/My \"Pröj\" \$(x)"
mkdir -p "$prog/bin" "$proj" "$work/DOCs"
cp "$bin/tooltest" "$prog/bin/rec tool"
cp "$bin/tooltest" "$prog/curveedit"
printf '#!/bin/sh\n' > "$prog/hexedit"; chmod +x "$prog/hexedit"
printf 'news\r\n' > "$work/DOCs/Release-News.txt"
printf '[Editor]\r\n[Tools]\r\nHexEdit=/gone/hex\r\nTerminal={$i}\\bin\\rec tool\r\n[UserTools]\r\n' > "$prog/VESK32.ini"
printf 'Zed T\xc3\xbcl = {$i}\\bin\\rec tool | | "a b" $(touch pwned) c|d \r\n' >> "$prog/VESK32.ini"
printf '&Amp={$i}\\bin\\missing||\r\nalpha=bin\\rec tool|{$i}\\bin|\r\n' >> "$prog/VESK32.ini"
printf '[Controls]\r\nHelpFile={$i}\\Lang.hlp\r\n[DOCs]\r\nDocuComp=C:\\elsewhere\\c.pdf\r\n' > "$prog/Brask.Ctrl"
printf '[MainParams]\r\nMainFile=Main.pas\r\n' > "$proj/Demo.ppro"
cli() { "$cli" --program-folder "$prog" "$@"; }
# The escaped form the output uses for these names.
esc() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/ö/\\xC3\\xB6/g; s/ü/\\xC3\\xBC/g'; }
P=$(esc "$prog")
J=$(esc "$proj")

# ---- menus: everything the menus offer, nothing written.
before=$(cat "$prog/VESK32.ini" "$prog/Brask.Ctrl" | md5sum)
out=$(cli menus)
check "menus exit" "0" "$?"
check "menus: stored fixed tool" "fixed${T}Serial Terminal${T}Terminal${T}$P/bin/rec tool${T}stored" \
  "$(echo "$out" | grep "^fixed${T}Serial")"
check "menus: stored gone, default there" "fixed${T}Intel-Hex Editor${T}HexEdit${T}$P/hexedit${T}default" \
  "$(echo "$out" | grep "^fixed${T}Intel")"
check "menus: missing" "fixed${T}USB INF + SYS Builder${T}inf-wizard${T}$P/inf-wizard${T}missing" \
  "$(echo "$out" | grep "^fixed${T}USB INF")"
check "menus: fourteen fixed tools" "14" "$(echo "$out" | grep -c "^fixed$T")"
check "menus: user rows in file order" "user${T}Configure Tools...
user${T}-
user${T}Zed T\\xC3\\xBCl${T}{\$i}\\\\bin\\\\rec tool${T}${T}\"a b\" \$(touch pwned) c|d
user${T}&Amp${T}{\$i}\\\\bin\\\\missing${T}${T}
user${T}alpha${T}bin\\\\rec tool${T}{\$i}\\\\bin${T}" "$(echo "$out" | grep "^user$T")"
check "menus: manuals" "manual${T}Compiler Manual${T}DocuComp${T}C:/elsewhere/c.pdf${T}missing
manual${T}Release News${T}ReleaseNews${T}$work/DOCs/Release-News.txt${T}found
manual${T}Programmer Manual${T}DocuProg${T}$work/DOCs/DocuProgrammer.pdf${T}missing" \
  "$(echo "$out" | grep -E "^manual$T(Compiler|Release|Programmer)")"
check "menus: help" "help${T}IDE VESK32 Help${T}$P/Lang.hlp
help${T}Help &Syntax${T}$P/Lang.hlp" "$(echo "$out" | grep "^help$T")"
check "menus write nothing" "$before" "$(cat "$prog/VESK32.ini" "$prog/Brask.Ctrl" | md5sum)"
printf '[Controls]\r\n' > "$prog/Brask.Ctrl"
check "menus: help disabled" "help${T}IDE VESK32 Help${T}-
help${T}Help &Syntax${T}-" "$(cli menus | grep "^help$T")"

# ---- run-tool: a click on a fixed or user tool.
out=$(cli run-tool "$proj/Demo.ppro" "Curve Editor" 2>&1)
check "fixed tool started" "program: $P/curveedit
arg: $J/Demo.ppro
workdir: $J/" "$out"
check "default remembered" "1" "$(grep -c "^CurveEdit=$prog/curveedit" "$prog/VESK32.ini")"
out=$(cli run-tool "$proj/Demo.ppro" "Zed Tül" 2>&1)
check "user tool: whole arguments" "program: $P/bin/rec tool
arg: a b
arg: \$(touch
arg: pwned)
arg: c|d
workdir: $J/" "$out"
out=$(cli run-tool "$proj/Demo.ppro" "alpha" 2>&1)
check "user tool: folder of its own" "workdir: $P/bin/" "$(echo "$out" | grep workdir)"
out=$(cli run-tool "$proj/Demo.ppro" "&Amp" 2>"$work/err"); rc=$?
check "user tool missing" " 1" "$out $rc"
check "user tool missing: message" "message error: File for Tool\\r&Amp\\rnot found!" "$(cat "$work/err")"
out=$(cli run-tool "$proj/Demo.ppro" "USB Tester" 2>"$work/err"); rc=$?
check "fixed tool missing" " 1" "$out $rc"
check "fixed tool missing: message" "message error: File\\r$prog/usbtester\\rnot found!" "$(cat "$work/err")"
out=$(cli run-tool "$proj/Demo.ppro" "Nothing" 2>&1); rc=$?
check "unknown caption" "vesk32-cli: no tool Nothing 2" "$out $rc"
sleep 0.3
check "no shell ran" "no" "$([ -e "$proj/pwned" ] && echo yes || echo no)"
check "the recording tool saw one argument with blanks" "1" "$(grep -c '^arg a b$' "$proj/tooltest.log")"

# Disk Formatter: the card formatter through the launcher first.
printf 'MZ' > "$prog/SDFormatter.exe"
cp "$bin/tooltest" "$work/fakewine"
printf '[Diverse]\r\nExeLauncher=%s\r\n' "$work/fakewine" >> "$prog/VESK32.ini"
check "menus: card formatter" "fixed${T}Disk Formatter${T}DiskFormatter${T}$P/SDFormatter.exe${T}sdformatter" \
  "$(cli menus | grep "^fixed${T}Disk")"
out=$(cli run-tool "$proj/Demo.ppro" "Disk Formatter" 2>&1)
check "card formatter alone" "program: $work/fakewine
arg: $P/SDFormatter.exe
workdir: $J/" "$out"

# ---- toollocs: defaults written for every row without a program.
out=$(cli toollocs)
check "toollocs rows" "10" "$(echo "$out" | grep -c "$T")"
check "toollocs: stored kept" "Serial Terminal${T}Terminal${T}$P/bin/rec tool" "$(echo "$out" | grep '^Serial')"
check "toollocs: default written" "1" "$(grep -c "^WavConvert=$prog/wavconvert" "$prog/VESK32.ini")"

# ---- usertools: the setup window.
check "list sorted" "&Amp
alpha
Zed T\\xC3\\xBCl" "$(cli usertools list)"
out=$(cli usertools add "Beta tool" "{\$i}\\bin\\rec tool" "" "-x")
check "add" "&Amp
alpha
Beta tool
Zed T\\xC3\\xBCl" "$out"
check "add written" "1" "$(grep -c '^Beta tool={$i}\\bin\\rec tool||-x' "$prog/VESK32.ini")"
out=$(cli usertools edit "alpha" "ALPHA 2" "p" "" "")
check "edit renames" "&Amp
ALPHA 2
Beta tool
Zed T\\xC3\\xBCl" "$out"
check "old entry gone" "0" "$(grep -c '^alpha=' "$prog/VESK32.ini")"
before=$(md5sum < "$prog/VESK32.ini")
for args in "add a=b p f x" "add ';x' p f x" "add '[x' p f x" "add '' p f x" "edit Beta\\ tool x=y p f x"; do
  eval "set -- $args"
  out=$(cli usertools "$@" 2>"$work/err"); rc=$?
  check "refused: $args" " 1" "$out $rc"
  check "refused message: $args" "vesk32-cli: title refused: " "$(cut -c1-27 < "$work/err")"
done
out=$(cli usertools delete nothing 2>&1); rc=$?
check "delete unknown" "vesk32-cli: no user tool nothing 1" "$out $rc"
out=$(cli usertools edit nothing x p f a 2>&1); rc=$?
check "edit unknown" "vesk32-cli: no user tool nothing 1" "$out $rc"
check "refusals write nothing" "$before" "$(md5sum < "$prog/VESK32.ini")"
check "delete" "&Amp
ALPHA 2
Zed T\\xC3\\xBCl" "$(cli usertools delete "Beta tool")"
cli usertools frob >/dev/null 2>&1
check "usage" "2" "$?"

[ $fail -eq 0 ] && echo "cli_tool_menus: all checks passed"
exit $fail
