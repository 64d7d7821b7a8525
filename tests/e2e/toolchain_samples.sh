#!/usr/bin/env bash
# The demo program folder as the environment uses it: the control file's
# tools exist, the sample and settings lists point at real projects, the
# INI files keep CR LF, and every sample goes through the chain
# compiler -> fast optimiser -> assembler with the command lines the
# environment builds (lower case, quoted path, options after it).
set -u
PROG=${1:?usage: toolchain_samples.sh <program folder>}
PROG=$(cd "$PROG" && pwd)
fails=0
passes=0
check() {  # check <description> <command...>
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then passes=$((passes + 1)); else echo "FAIL: $what"; fails=$((fails + 1)); fi
}

# every tool named in the control file is there (chains name other tools)
ctrl="$PROG/Brask.Ctrl"
check "control file present" test -f "$ctrl"
while IFS='=' read -r key value; do
  value=${value%$'\r'}
  case "$key" in
    Make|Compiler|MakeOpt|PostProc|Simulator|Debugger|Assembler|DisAsm|Optimiser|RomSim) ;;
    *) continue ;;
  esac
  [ -z "$value" ] && continue
  [ "${value:0:1}" = "|" ] && continue
  program=${value%%%*}
  program=${program%% }
  case "$program" in korvosim|korvodbg|korvoprog) [ -x "$PROG/korvosim" ] || continue ;; esac
  check "tool $key ($program) is in the program folder" test -x "$PROG/$program"
done < <(sed -n '/^\[Controls\]/,/^\[/p' "$ctrl")
check "wizard present" test -x "$PROG/korvowiz"
check "unit template present" test -f "$PROG/Unit.tmpl"
check "language file present" test -f "$PROG/PASCAL.PAS.lng"
check "function list beside the compiler" test -f "$PROG/korvoc.funcs"
for d in const Headers Datasheets; do
  check "$d folder has files" test -n "$(ls "$PROG/$d")"
done
check "device files present" test -n "$(ls "$PROG"/*.dsc)"

# INI-like files keep CR LF
for f in "$PROG"/Brask.Ctrl "$PROG"/VESK32.ini "$PROG"/Samples.ini "$PROG"/*.dsc "$PROG"/Samples/*/*.ppro; do
  check "$f has CR LF line ends" test -z "$(grep -c $'[^\r]$' "$f" | grep -v '^0$')"
done

# the lists point at projects whose main file exists
for list in "$PROG/Samples.ini" "$PROG/VESK32.ini"; do
  while IFS='=' read -r key value; do
    value=${value%$'\r'}
    case "$key" in *"|"*) ;; *) continue ;; esac
    case "$value" in *.ppro) ;; *) continue ;; esac
    rel=${value#\{\$i\}}
    rel=${rel#\\}
    path="$PROG/${rel//\\//}"
    check "$list: $key -> $path" test -f "$path"
    main=$(sed -n 's/^MainFile=\(.*\)\r$/\1/p' "$path")
    check "$key main file $main" test -f "$(dirname "$path")/$main"
  done < "$list"
done
check "VESK32.ini opens the small sample" grep -q $'^0=Brask|Blinky\r$' "$PROG/VESK32.ini"

# every sample through the fast chain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$PROG/Samples" "$work/"
for dir in "$work"/Samples/*/; do
  name=$(basename "$dir")
  proj=$(echo "$dir$name.ppro" | tr 'A-Z' 'a-z')
  base="$dir$name"
  rm -f "$base".err "$base".u "$base".opt "$base".hex
  (cd "$dir" && "$PROG/korvoc" "$proj" -r) >/dev/null 2>&1
  check "$name compiles without errors" test ! -s "$base.err"
  check "$name symbol file" test -s "$base.u"
  (cd "$dir" && "$PROG/korvoopt" "$proj" -f) >/dev/null 2>&1
  check "$name optimiser report" test -s "$base.opt"
  (cd "$dir" && "$PROG/korvoasm" "$proj" -r) >/dev/null 2>&1
  check "$name hex file" test -s "$base.hex"
  check "$name chain left no errors" test ! -s "$base.err"
done

# a broken copy stops the chain with an error line in the environment's format
cp -r "$work/Samples/Blinky" "$work/Broken"
sed -i 's/LedsOff;/LedsOf;/' "$work/Broken/Blinky.pas"
(cd "$work/Broken" && "$PROG/korvoc" "$work/Broken/blinky.ppro") >/dev/null 2>&1
check "broken copy reports the unknown identifier" grep -q "Blinky.pas \*24,5# : Error: Unknown identifier LedsOf" "$work/Broken/Blinky.err"

# the small windows open and close without a display
if [ -x "$PROG/korvosim" ]; then
  for w in korvosim korvodbg korvoprog; do
    check "$w opens without a display" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
      timeout 20 "$PROG/$w" "$work/Samples/Blinky/Blinky.ppro" --close-after 200
  done
fi

echo "toolchain: $passes passed, $fails failed"
[ "$fails" -eq 0 ]
