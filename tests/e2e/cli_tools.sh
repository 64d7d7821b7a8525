#!/bin/bash
# vesk32-cli tools: the resolved tool table of a control file, and of the
# demo program folder.
set -u
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/bin"
printf '[Controls]\r\nMake=..\\KORVO\\make.exe %%Proj\r\nCompiler={$i}\\comp.exe %%Proj\r\nPostProc=\r\n' > "$work/bin/Brask.Ctrl"
printf 'Simulator="C:\\x y\\sim.exe" %%Proj\r\nErrorFile=%%Mp\\%%Mb.err\r\nTemplate=unit.tmpl\r\n' >> "$work/bin/Brask.Ctrl"
printf '[Waits]\r\nDebugW=False\r\n[Diverse]\r\nLanguage=PASCAL.PAS\r\n[Delimiters]\r\nTLeftDelim=E:\r\nTRightDelim=\r\n' >> "$work/bin/Brask.Ctrl"

out=$("$cli" --program-folder "$work/bin" tools)
check "exit code" "0" "$?"
expected="1 Make wait=1 $work/KORVO/make.exe %Proj
2 Compiler wait=1 $work/bin/comp.exe %Proj
3 MakeOpt wait=1 
4 PostProc wait=1 
5 Simulator wait=1 \"C:\\x y\\sim.exe\" %Proj
6 Debugger wait=0 
7 Assembler wait=1 
8 OptimiserF wait=0 $work/KORVO/Optimiser/KestrelOptimiser.exe %Proj -s
9 Optimiser wait=1 
10 RomSim wait=1 
errorfile: %Mp\\%Mb.err
template: $work/bin/unit.tmpl
appwiz: 
language: PASCAL.PAS
delims: 'E:'|'*'|''|'#'"
check "resolved table" "$expected" "$out"

# A missing control file: defaults only.
out=$("$cli" --program-folder "$work" tools)
check "missing file: chain default" "4 PostProc wait=1 |2|8|7" "$(echo "$out" | sed -n 4p)"
check "missing file: delimiters" "delims: '# :'|'*'|''|'#'" "$(echo "$out" | tail -1)"

"$cli" tools extra >/dev/null 2>&1
check "usage error" "2" "$?"

# The demo program folder's control file reads with every tool resolved.
if [ -f "$bin/Brask.Ctrl" ]; then
  out=$("$cli" --program-folder "$bin" tools)
  check "demo: language" "language: PASCAL.PAS" "$(echo "$out" | grep '^language:')"
  check "demo: no empty tool" "" "$(echo "$out" | grep -E '^[0-9]+ [A-Za-z]+ wait=[01] $')"
fi

[ $fail -eq 0 ] && echo "cli_tools: all checks passed"
exit $fail
