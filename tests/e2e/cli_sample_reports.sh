#!/usr/bin/env bash
# vesk32-cli funcs 1|2|3, info and unit-infos on the three samples after a build by korvoc. The
# expectations are worked out from the inputs the windows read, not from a
# run: the compiler's function list korvoc.funcs (sorted without case, the
# interrupts of the project file after it, the family markers filtered),
# the language file for the reserved words, and the sample sources for the
# project's own routines (a unit's interface routines, the main program's
# routines and interrupts; processes and implementation-only routines are
# not listed).
set -uo pipefail
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/bin"
cp -r "$bin/." "$work/bin/" 2>/dev/null
CLI=("$work/bin/vesk32-cli" --program-folder "$work/bin")
for p in Blinky XBlink Weather; do
  "${CLI[@]}" build "A|$p" make >/dev/null 2>&1
  check "build $p" "0" "$?"
done

# System functions: "  " + declaration of every entry, sorted by bytes with
# a-z as A-Z (stable); then the project's interrupts; then the family filter.
system_funcs() {  # project file, family (AVR|XMega)
  local ppro=$1 fam=$2 dashes ints
  if [ "$fam" = XMega ]; then dashes=57 ints=38; else dashes=55 ints=37; fi
  echo "caption: KORVO System/Library/Driver Functions [$fam]"
  echo "  List of all KORVO System/Library/Driver Functions [$fam]"
  printf '  %s\n' "$(printf '%*s' "$dashes" '' | tr ' ' -)"
  LC_ALL=C sort -s -f "$work/bin/korvoc.funcs" | tr -d '\r' | sed 's/^[^=]*=/  /'
  echo ""
  echo "  List of all possible Interrupts [$fam]"
  printf '  %s\n' "$(printf '%*s' "$ints" '' | tr ' ' -)"
  local count
  count=$(tr -d '\r' <"$ppro" | sed -n '/^\[Interrupts\]/,/^\[/p' | sed -n 's/^count=//p')
  for ((n = 1; n <= count; n++)); do
    tr -d '\r' <"$ppro" | sed -n '/^\[Interrupts\]/,/^\[/p' | sed -n "s/^$n=\(.*\)/  Interrupt \1;/p"
  done
}
family_filter() {  # family
  if [ "$1" = XMega ]; then grep -v '// AVR' | sed 's#// XMega##'; else grep -v '// XMega' | sed 's#// AVR##'; fi
}
S="$work/bin/Samples"
for pf in Blinky:AVR XBlink:XMega Weather:AVR; do
  p=${pf%%:*} fam=${pf#*:}
  check "funcs 1 of $p" "$(system_funcs "$S/$p/$p.ppro" "$fam" | family_filter "$fam")" \
    "$("${CLI[@]}" funcs "A|$p" 1)"
done
# The override of the family.
check "funcs 1 of Blinky as XMega" "$(system_funcs "$S/Blinky/Blinky.ppro" XMega | family_filter XMega)" \
  "$("${CLI[@]}" funcs "A|Blinky" 1 --family XMEGA)"
# Spot checks that the derivation above is not fooling itself.
out=$("${CLI[@]}" funcs "A|XBlink" 1)
check "XMega keeps its own serial routines, marker cut, blank kept" "  function SerInpC0: Byte; " \
  "$(grep -F 'SerInpC0' <<<"$out")"
check "XMega drops the AVR ones" "" "$(grep -F 'SerInp:' <<<"$out")"
check "the first interrupt of XBlink" "  Interrupt OSC_XOSCF;" "$(grep -A2 'possible Interrupts' <<<"$out" | tail -1)"

# Reserved words: each line of the language file up to its first "|", trimmed,
# in quotes.
expected_words=$(
  echo "caption: KORVO reserved words"
  echo "  List of all KORVO reserved words"
  echo "  --------------------------------"
  tr -d '\r' <"$work/bin/PASCAL.PAS.lng" | sed 's/|.*//; s/^[ \t]*//; s/[ \t]*$//' | sed "s/.*/  '&'/"
)
for p in Blinky XBlink Weather; do
  check "funcs 3 of $p" "$expected_words" "$("${CLI[@]}" funcs "A|$p" 3)"
done
check "funcs 3 writes the words beside the program" "$(tail -n +4 <<<"$expected_words")" \
  "$(tr -d '\r' <"$work/bin/Reserved.txt")"

# Project functions: the heading, the system routines korvoc declares before
# the first unit, then a blank line and "UNIT NAME" per unit with its
# interface routines, a blank line and "MAIN" + the main file's name with
# the main program's routines. Only the part after the system routines is
# written out here; the system part is checked for its first routine.
project_tail() {  # project
  local out
  out=$("${CLI[@]}" funcs "A|$1" 2)
  sed -n '/^  $/,$p' <<<"$out"
}
check "funcs 2 heading" "$(printf 'caption: User Functions\n  PROJECT Blinky\n  ----------------------------------')" \
  "$("${CLI[@]}" funcs "A|Blinky" 2 | head -3)"
check "funcs 2 of Blinky" "$(printf '%s\n' '  ' '  UNIT Leds' '      procedure LedsInit' '      procedure LedOn(Index: Byte)' \
  '      procedure LedsOff' '  ' '  MAIN Blinky')" "$(project_tail Blinky)"
check "funcs 2 of XBlink" "$(printf '%s\n' '  ' '  UNIT Timers' '      procedure TimerInit(Period: Word)' '      procedure TimerTick' \
  '      function TimerElapsed: Word' '  ' '  MAIN XBlink' '      interrupt TCC0_OVF')" "$(project_tail XBlink)"
check "funcs 2 of Weather" "$(printf '%s\n' '  ' '  UNIT Sensors' '      procedure SensorsInit' \
  '      function ReadSensor(Kind: TSensorKind): Integer' '  ' '  UNIT Display' '      procedure DisplayInit' \
  '      procedure ShowText(const Text: TLine)' '      procedure ShowValue(Value: Integer)' '  ' '  MAIN Weather' \
  '      function Average(Count: Byte): Integer' '      procedure Store(Value: Integer; Kind: TSensorKind)' \
  '      procedure CheckAlarms(Value: Integer)' '      procedure ShowAll' '      procedure SelfTest' \
  '      interrupt TIMER0_OVF')" "$(project_tail Weather)"

# Project information of the other two samples, from the device facts and
# the sources: XBlink is an XMega128A1 (128 KB flash, 2 KB EEPROM, 8 KB RAM
# from $2000, external RAM $4000-$FFFF) at 32 MHz with USART C0 at 115200 Bd
# and DMA channel 0; Weather an ATmega32 at 16 MHz with UART0 at 9600 Bd
# (UBRR 103: 9615 Bd, +0.16 %) and two EEPROM variables (Integer, Word).
info_of() { "${CLI[@]}" info "A|$1"; }
lines_of() { grep -E "^($2)" <<<"$1"; }
x=$(info_of XBlink)
check "XBlink info" "$(printf '%s\n' 'caption: Project information [XBlink] [XMega128A1] [build: 1]' \
  'flash available: $20000 128 kB' 'eeprom available: $0800 2048' 'eeprom used: $0000 0 0%' 'eeprom free: $0800 2048 100%' \
  'ram available: $2000 8192' 'xram available: $C000 49152' 'xram used: $0000 0 0%' 'xram free: $C000 49152 100%' \
  'clock: 32.000 MHz' 'peripheral clock 2: 32.000 MHz' 'peripheral clock 4: 32.000 MHz' \
  'UARTC0: 115200Bd' 'UARTC1: ---' 'UARTD0: ---' 'UARTD1: ---' 'UARTE0: ---' 'UARTE1: ---' 'UARTF0: ---' 'UARTF1: ---' \
  'DMAchan0: [x]' 'DMAchan1: [ ]' 'DMAchan2: [ ]' 'DMAchan3: [ ]')" \
  "$(lines_of "$x" 'caption|flash available|eeprom|ram available|xram|clock|peripheral|UART|DMA')"
check "XBlink has no AVR serial lines" "" "$(lines_of "$x" 'UART[0-3]:')"
w=$(info_of Weather)
check "Weather info" "$(printf '%s\n' 'caption: Project information [Weather] [ATmega32] [build: 1]' \
  'flash available: $08000 32 kB' 'eeprom available: $0400 1024' 'eeprom used: $0004 4 0%' 'eeprom free: $03FC 1020 100%' \
  'ram available: $0800 2048' 'clock: 16.000 MHz' 'UART0: 9600Bd 0.16%err' 'UART1: ---' 'UART2: ---' 'UART3: ---')" \
  "$(lines_of "$w" 'caption|flash available|eeprom|ram available|clock|UART')"
check "Weather has no external RAM" "" "$(lines_of "$w" 'xram')"
# Used and free add up to what is available; percentages to nearest.
for pair in "XBlink:$x" "Weather:$w"; do
  p=${pair%%:*} out=${pair#*:}
  avail=$(( $(sed -n 's/^ram available: \$\([0-9A-F]*\) .*/0x\1/p' <<<"$out") ))
  used=$(sed -n 's/^ram used: \$[0-9A-F]* \([0-9]*\) .*/\1/p' <<<"$out")
  printf -v free_line 'ram free: $%04X %d %d%%' $((avail - used)) $((avail - used)) $(( ((avail - used) * 200 + avail) / (2 * avail) ))
  check "$p ram free" "$free_line" "$(lines_of "$out" 'ram free')"
done
check "Weather unit infos menu" "$(printf 'SENSORS.PAS\nDISPLAY.PAS')" "$("${CLI[@]}" unit-infos "A|Weather")"
check "Weather unit infos of Sensors" \
  "$(printf '%s\n' 'caption: Unit informations [Sensors.pas]' ' Sensor driver: inside and outside temperature on ADC channels 0 and 1' ' Version 2.1')" \
  "$("${CLI[@]}" unit-infos "A|Weather" sensors.pas)"
check "Weather unit infos of Display" \
  "$(printf '%s\n' 'caption: Unit informations [Display.pas]' ' Text output on the serial port at 9600 Bd')" \
  "$("${CLI[@]}" unit-infos "A|Weather" DISPLAY.PAS)"

exit $fail
