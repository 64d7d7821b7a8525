#!/usr/bin/env bash
# Identifier hints, Ctrl and Shift clicks, the jump stack, the declarations
# window and record items on the Weather sample built by the demo compiler,
# through vesk32-cli. Every expected line follows from the sample's sources
# and the symbol file's declarations by the hint rules.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
CLI=("$bin/vesk32-cli" --program-folder "$bin")

PROJ="$work/Wetter ä 'q'"
mkdir -p "$PROJ"
cp -r "$bin/Samples/Weather/." "$PROJ/"
cd "$work"
"${CLI[@]}" build "$PROJ/Weather.ppro" make >/dev/null 2>&1
check "make" "0" "$?"
P="$PROJ/Weather.ppro"
W="$PROJ/Weather.pas"
S="$PROJ/units/Sensors.pas"
D="$PROJ/units/Display.pas"
I="$PROJ/Config.inc"

# ---- the status panel after a plain mouse move: FILE LINE COLUMN | text
while IFS='|' read -r spec expected; do
  read -r file line col <<<"$spec"
  [ -z "$file" ] && continue
  actual=$("${CLI[@]}" hint "$P" "${!file}" "$line" "$col" 2>&1)
  check "hint $file $line $col" "$expected" "$actual"
done <<'TABLE'
W 46 3 | Var History Array[0..15] of Record [addr: $007B  bytes : 80]
W 47 3 | Var Latest Pointer to Record [addr: $00CB]
W 48 3 | Var Days Array[0..6][0..23] of Integer [addr: $00CD  bytes : 336]
W 49 3 | Var Alarms BitSet8 [addr: $021D]
W 50 3 | Var Trend Enum [addr: $021E]
W 51 3 | Var Samples Pipe[8] of Integer [addr: $021F]
W 52 3 |SerialLock
W 53 3 |Ticker
W 54 3 | Var HistPos Byte [addr: $0235]
W 55 3 | Var Station Record [addr: $0236  bytes: 22]
W 59 3 | Var Calibration Integer [addr: EEp$0000]
W 60 3 | Var BootCount Word [addr: EEp$0002]
W 38 3 | Const Title : String[15]
W 39 3 | Const Limits : Array[0..3] of Integer =   bytes : 8
W 40 3 | Const Gain : Fix64 = 1.5
W 41 3 | Const Scale : Float = 0.25
W 42 3 |Offset
W 147 3 | Const Refresh : Pointer to Procedure = $0000^
W 17 3 | Type TTrend : EnumFalling
W 18 3 | Type TSample : Record [bytes: 5]
W 26 3 | Type TAlarms : BitSet8[]
W 28 3 | Type TStation : Record [bytes: 22]
W 19 11 | Type TSensorKind : EnumInside
W 77 10 |Average
W 62 9 |Measure
W 70 14 |ReadSensor
W 154 3 |DisplayInit
W 68 17 |Inside
W 117 14 |type enum : Falling = 0
W 131 22 | Const HistoryLen : Byte = $10 [16]
W 85 20 | Var History Array[0..15] of Record [addr: $007B  bytes : 80]
W 83 3 |Sum
W 3 5 |
W 4 5 |
W 38 13 |
W 1 3 |
I 3 3 | Const HistoryLen : Byte = $10 [16]
I 4 3 | Const Version : Word = $0102 [258]
I 1 5 |
S 9 3 | Type TSensorKind : EnumInside
S 10 3 | Type TCalib : Record [bytes: 4]
S 16 3 | Var SensorCalib Array[0..1] of Record [addr: $0060  bytes : 8]
S 24 3 | Const AdcChannel : Array[0..1] of Byte =   bytes : 2
S 27 3 | Var LastRaw Word [addr: $0068]
S 52 3 | Var LastRaw Word [addr: $0068]
S 42 3 | Var ADCSRA Byte [addr: $0026]
S 43 12 |type enum : Inside = 0
S 29 10 |ReadAdc
D 8 3 | Const Columns : Byte = $10 [16]
D 11 3 | Type TLine : String[16]
D 20 3 | Var Current String[16] [addr: $006A]
D 24 3 | Var UBRRL Byte [addr: $0029]
D 37 3 |Write
TABLE
check "hint on a character constant" "$(printf ' Const NewLine : Char = "\r"')" "$("${CLI[@]}" hint "$P" "$W" 43 3 2>&1)"

# ---- Ctrl hover: FILE LINE COLUMN | output
while IFS='|' read -r spec expected; do
  read -r file line col <<<"$spec"
  [ -z "$file" ] && continue
  check "ctrl $file $line $col" "${expected# }" "$("${CLI[@]}" hint "$P" "${!file}" "$line" "$col" --ctrl 2>&1)"
done <<'TABLE'
W 85 20 | link History
W 83 3 | none
W 12 6 | link Sensors
W 157 3 | link Start
S 42 3 | link ADCSRA
I 3 3 | link HistoryLen
TABLE

# ---- the declaration popup
check "popup of a routine" "function Average(Count: Byte): Integer" "$("${CLI[@]}" hint "$P" "$W" 131 13 --popup 2>&1)"
check "popup of a compiler function" "$(printf 'SYSTEM procedure Start(p: Process);\nSYSTEM   starts a process')" \
  "$("${CLI[@]}" hint "$P" "$W" 157 3 --popup 2>&1)"
check "popup of a unit routine" "function ReadAdc(Channel: Byte): Word" "$("${CLI[@]}" hint "$P" "$S" 52 14 --popup 2>&1)"
check "no popup for a variable" "none" "$("${CLI[@]}" hint "$P" "$W" 85 20 --popup 2>&1)"
check "no popup in an include file" "none" "$("${CLI[@]}" hint "$P" "$I" 3 3 --popup 2>&1)"

# ---- Ctrl clicks: FILE LINE COLUMN | lines joined by ";". A unit's name opens
# its tab as the project load restored it (CaretY2=1 of the project, 0-based).
while IFS='|' read -r spec expected; do
  read -r file line col <<<"$spec"
  [ -z "$file" ] && continue
  actual=$("${CLI[@]}" goto "$P" "${!file}" "$line" "$col" 2>/dev/null | tr '\n' ';' | sed 's/;$//')
  check "goto $file $line $col" "${expected# }" "$actual"
done <<TABLE
W 85 20 | jump: $W:46:1
W 131 13 | jump: $W:77:1
W 131 22 | jump: $I:3:1
W 12 6 | jump: $S:2:1
W 70 14 | jump: $S:19:1
W 154 3 | jump: $D:13:1
W 157 3 | declarations;Export from Unit: SYSTEM;;  procedure Start(p: Process)
W 77 10 | jump: $W:77:1
W 83 3 | none
S 50 10 | jump: $S:19:1
S 52 14 | jump: $S:29:1
S 42 3 | none
D 31 3 | jump: $D:20:1
I 3 3 | jump: $I:3:1
TABLE

# ---- Shift click to the listing, and back
check "shift click and back" "jump: $PROJ/Weather.asm:163:2;jump: $W:83:3" \
  "$("${CLI[@]}" goto "$P" "$W" 83 3 --shift --back 1 2>/dev/null | tr '\n' ';' | sed 's/;$//')"
check "shift click on a line without code" "none" "$("${CLI[@]}" goto "$P" "$W" 81 3 --shift 2>/dev/null)"

# ---- the jump stack: two jumps, then back three times (the last one beeps)
check "jumps and back" "jump: $W:46:1;jump: $W:77:1;jump: $W:131:13;jump: $W:85:20;none" \
  "$("${CLI[@]}" goto "$P" "$W" 85 20 "$W" 131 13 --back 3 2>/dev/null | tr '\n' ';' | sed 's/;$//')"
check "back across files" "jump: $S:19:1;jump: $W:70:14" \
  "$("${CLI[@]}" goto "$P" "$W" 70 14 --back 1 2>/dev/null | tr '\n' ';' | sed 's/;$//')"

# ---- the declarations window
while IFS='|' read -r name expected; do
  [ -z "$name" ] && continue
  check "decl $name" "$expected" "$("${CLI[@]}" decl "$P" "$name" 2>&1 | tr '\n' ';' | sed 's/;$//')"
done <<'TABLE'
TSample|Export from Unit: Global;;TSample;  Kind : Enum;  Value : Integer;  Stamp : Word
Latest|Export from Unit: Global;;Latest;  Pointer to Record "TSample"
SensorCalib|Export from Unit: Sensors;;SensorCalib;   array[0..1] of Record
TTrend|Export from Unit: Global;;Enumeration TTrend;  Falling;  Steady;  Rising
ReadSensor|Export from Unit: Sensors;;  function ReadSensor(Kind: TSensorKind): Integer
Nop|Export from Unit: SYSTEM;;  procedure Nop
HistPos|none
Measure|none
Nothing|none
TABLE

# ---- record items
while IFS='|' read -r file path expected; do
  [ -z "$file" ] && continue
  check "items $path" "$expected" "$("${CLI[@]}" items "$P" "${!file}" "$path" 2>&1 | tr '\n' ';' | sed 's/;$//')"
done <<'TABLE'
W|Station|Record Items for [Station];Name;Position;Last
W|Latest^|Record Items for [Latest^];Kind;Value;Stamp
W|Station.Position|Record Items for [Station.Position];Latitude;Longitude
W|Station.Last|Record Items for [Station.Last];Kind;Value;Stamp
W|History|none
S|SensorCalib|none
TABLE

# ---- OSCTYPE on an XMega project: the clocks of the report file
XB="$work/X blink"
mkdir -p "$XB"
cp -r "$bin/Samples/XBlink/." "$XB/"
"${CLI[@]}" build "$XB/XBlink.ppro" make >/dev/null 2>&1
line=$(grep -n 'OSCTYPE' "$XB/XBlink.pas" | head -1 | cut -d: -f1)
col=$(( $(sed -n "${line}p" "$XB/XBlink.pas" | grep -bo 'OSCTYPE' | head -1 | cut -d: -f1) + 1 ))
out=$("${CLI[@]}" hint "$XB/XBlink.ppro" "$XB/XBlink.pas" "$line" "$col" --ctrl 2>&1)
check "OSCTYPE shows the clocks and arms" \
  "$(printf '%s\n%s' 'message information: ProcClock = 32.000MHz\r\nPeriphClock2 = 32.000MHz\r\nPeriphClock4 = 32.000MHz' 'link OSCTYPE')" "$out"

# ---- failures and usage
"${CLI[@]}" hint "$work/none.ppro" "$W" 1 1 >/dev/null 2>&1
check "missing project" "1" "$?"
"${CLI[@]}" hint "$P" "$PROJ/none.pas" 1 1 >/dev/null 2>&1
check "missing file" "1" "$?"
check "missing file message" "vesk32-cli: file $PROJ/none.pas not loaded" \
  "$("${CLI[@]}" hint "$P" "$PROJ/none.pas" 1 1 2>&1 >/dev/null | grep '^vesk32-cli')"
"${CLI[@]}" hint "$P" "$W" 1 1 --ctrl --popup >/dev/null 2>&1
check "ctrl with popup" "2" "$?"
"${CLI[@]}" hint "$P" "$W" x 1 >/dev/null 2>&1
check "line not a number" "2" "$?"
"${CLI[@]}" goto "$P" "$W" 1 >/dev/null 2>&1
check "goto without a column" "2" "$?"
"${CLI[@]}" decl "$P" >/dev/null 2>&1
check "decl usage" "2" "$?"

[ $fail -eq 0 ] && echo "cli_hints: all checks passed"
exit $fail
