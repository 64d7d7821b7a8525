#!/usr/bin/env bash
# The symbol trees and the memory map of the Weather sample after a
# make-and-optimise with the demo tool chain, through vesk32-cli.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
CLI=("$bin/vesk32-cli" --program-folder "$bin")
has() {  # description, line, output
  if ! grep -qxF -- "$2" <<<"$3"; then echo "FAIL: $1: no line $(printf '%q' "$2")"; fail=1; fi
}

PROJ="$work/Wetter ä 'q'"
mkdir -p "$PROJ"
cp -r "$bin/Samples/Weather/." "$PROJ/"
cd "$work"
"${CLI[@]}" build "$PROJ/Weather.ppro" optimize >/dev/null 2>&1
check "make and optimise" "0" "$?"

out=$("${CLI[@]}" symbols "$PROJ/Weather.ppro" 2>&1)
check "project page exit" "0" "$?"
check "project page starts with its first group" "constants" "$(head -1 <<<"$out")"
has "fixed point constant" "  Gain : Fix64=1.5" "$out"
has "removed routine in maroon" "  SelfTest <REMOVED> (maroon)" "$out"
has "exported routine with its unit" "  ReadSensor [units\\Sensors]" "$out"
has "pointer target" "    Latest : Record=TSample" "$out"
has "array dimensions" "    Days[0..6, 0..23] : of Integer" "$out"
check "groups in their order" "constants types variables functions" "$(grep -v '^ ' <<<"$out" | tr '\n' ' ' | sed 's/ $//')"

out=$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page system 2>&1)
has "called system routine" "  Nop" "$out"
has "system routine never called" "  Halt <REMOVED> (maroon)" "$out"

out=$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page unit:Sensors.pas 2>&1)
check "unit page" "constants export|types     export|  TCalib : Record|    Span : Integer|    Zero : Integer|  TSensorKind : Enum|variables export|  SensorCalib : Array=Record|    SensorCalib[0..1] : of Record|functions export|  ReadSensor|  SensorsInit|constants|  AdcChannel : Array=Byte|    AdcChannel[0..1] : of Byte|types|variables|  LastRaw : Word|functions|  ReadAdc|  ReadSensor|  SensorsInit" "$(tr '\n' '|' <<<"$out" | sed 's/|$//')"
check "main program tab: empty unit page" "" "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page unit:Weather.pas 2>&1)"
check "include tab: empty unit page" "" "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page unit:Config.inc 2>&1)"

check "jump to a routine" "jump: $PROJ/Weather.pas:77:1" "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --jump Average 2>&1)"
check "jump into a unit" "jump: $PROJ/units/Sensors.pas:19:1" \
  "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --jump 'ReadSensor [units\Sensors]' 2>&1)"
check "group node" "none" "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --jump types 2>&1)"
check "system routine: its declarations" "$(printf 'declarations\nExport from Unit: SYSTEM\n\n  procedure Nop')" \
  "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page system --jump Nop 2>&1)"
check "system symbol without declarations" "none" "$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --page system --jump 'ADCSRA : Byte' 2>&1)"
err=$("${CLI[@]}" symbols "$PROJ/Weather.ppro" --jump 'No such' 2>&1 >/dev/null)
check "no node: exit" "1" "$?"
check "no node: message" "vesk32-cli: no node No such" "$err"

out=$("${CLI[@]}" symbols-map "$PROJ/Weather.ppro" 2>&1)
check "map exit" "0" "$?"
has "vector table" "$(printf 'map\t0\tVector Table\t$00000\t$00053\t84')" "$out"
has "rom size" "$(printf 'RomSize\t32768')" "$out"
has "boot" "$(printf 'BootApp\tFalse')" "$out"
has "unit file" "$(printf 'file\t2\tunit\t1\t12\tunits\\Sensors.pas')" "$out"
has "include of the main program" "$(printf 'file\t4\tinclude\t0\t0\tConfig.inc')" "$out"
code=$(grep -P '^map\t' <<<"$out" | awk -F'\t' '$3!="Boot Vectors"{s+=$6} END{print s}')
check "CodeTotal adds the sections" "$(printf 'CodeTotal\t%s' "$code")" "$(grep -P '^CodeTotal\t' <<<"$out")"

"${CLI[@]}" symbols "$work/none.ppro" >/dev/null 2>&1
check "missing project" "1" "$?"
check "missing project message" "vesk32-cli: project $work/none.ppro not loaded" \
  "$("${CLI[@]}" symbols "$work/none.ppro" 2>&1 >/dev/null | grep '^vesk32-cli')"
"${CLI[@]}" symbols "$PROJ/Weather.ppro" --page unit >/dev/null 2>&1
check "usage" "2" "$?"
"${CLI[@]}" symbols-map >/dev/null 2>&1
check "map usage" "2" "$?"

[ $fail -eq 0 ] && echo "cli_symbols: all checks passed"
exit $fail
