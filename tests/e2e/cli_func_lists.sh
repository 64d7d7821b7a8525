#!/usr/bin/env bash
# vesk32-cli info / unit-infos on the samples built by korvoc. Expectations
# come from the sample sources and the device facts, not from a run:
# Blinky is an ATmega32 (32 KB flash, 1 KB EEPROM, 2 KB RAM) at 16 MHz with
# two Byte variables and no serial port; Leds.pas and Lib/Timers.pas carry
# two "|||" lines each.
set -uo pipefail
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/bin"
cp -r "$bin/." "$work/bin/" 2>/dev/null
CLI=("$work/bin/vesk32-cli" --program-folder "$work/bin")
# A first build, whatever the copied folder went through before.
sed -i 's/^PROJECTBUILD=[0-9]*/PROJECTBUILD=0/' "$work/bin/Samples/Blinky/Blinky.ppro"
"${CLI[@]}" build "A|Blinky" make >/dev/null 2>&1
check "build exit" "0" "$?"

info=$("${CLI[@]}" info "A|Blinky")
check "info exit" "0" "$?"
line() { echo "$info" | grep "^$1" ; }
check "caption" "caption: Project information [Blinky] [ATmega32] [build: 1]" "$(line caption)"
check "flash available" "flash available: \$08000 32 kB" "$(line 'flash available')"
check "eeprom available" "eeprom available: \$0400 1024" "$(line 'eeprom available')"
check "eeprom used" "eeprom used: \$0000 0 0%" "$(line 'eeprom used')"
check "ram available" "ram available: \$0800 2048" "$(line 'ram available')"
check "ram used: Round and Mask" "ram used: \$0002 2 0%" "$(line 'ram used')"
check "ram free" "ram free: \$07FE 2046 100%" "$(line 'ram free')"
check "clock" "clock: 16.000 MHz" "$(line clock)"
check "no serial port" "$(printf 'UART0: ---\nUART1: ---\nUART2: ---\nUART3: ---')" "$(line UART)"
# Flash used is the sum of the sections; the kB and percentages follow the
# rounding rules (kB of used to nearest, free truncated).
sum=0
while read -r _ _ rest; do sum=$((sum + ${rest##* })); done < <(echo "$info" | grep '^flash section:')
free=$((32768 - sum))
printf -v used_line 'flash used: $%05X %d kB %d%%' "$sum" $(( (sum + 512) / 1024 )) $(( (sum * 100 + 16384) / 32768 ))
printf -v free_line 'flash free: $%05X %d kB %d%%' "$free" $(( free / 1024 )) $(( (free * 100 + 16384) / 32768 ))
check "flash used is the sections' sum" "$used_line" "$(line 'flash used')"
check "flash free" "$free_line" "$(line 'flash free')"

check "unit infos menu" "LEDS.PAS" "$("${CLI[@]}" unit-infos "A|Blinky")"
check "unit infos of Leds" "$(printf 'caption: Unit informations [Leds.pas]\n LED driver for the eight LEDs on port B\n Version 1.0')" \
  "$("${CLI[@]}" unit-infos "A|Blinky" leds.PAS)"
"${CLI[@]}" unit-infos "A|Blinky" Nothing.pas >/dev/null 2>&1
check "unknown item exit" "2" "$?"

# The packed library unit of the program folder.
check "XBlink lists the packed unit" "TIMERS.PCU" "$("${CLI[@]}" unit-infos "A|XBlink")"
check "infos read from the container" \
  "$(printf 'caption: Unit informations [Timers.pcu]\n Tick counter driven by a timer interrupt\n Part of the demo system library')" \
  "$("${CLI[@]}" unit-infos "A|XBlink" timers.pcu)"
# A damaged container is reported, not shown.
head -c 40 "$work/bin/Lib/Timers.pcu" > "$work/cut.pcu" && mv "$work/cut.pcu" "$work/bin/Lib/Timers.pcu"
out=$("${CLI[@]}" unit-infos "A|XBlink" TIMERS.PCU 2>&1)
check "damaged container exit" "1" "$?"
case "$out" in *"Invalid Unit file:"*) ;; *) echo "FAIL: damaged container message: $out"; fail=1 ;; esac

exit $fail
