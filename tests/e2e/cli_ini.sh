#!/bin/bash
# vesk32-cli ini: every subcommand on a file in a temporary folder, the
# bytes it leaves, and the exit codes of usage errors and lost writes.
set -u
. "$(dirname "$0")/lib.sh"
cd "$work"
ini() { "$cli" ini "$@"; }

printf '; kept\r\n[Main]\r\nName = Demo\r\nFlag=yes\r\nCount=$1F\r\nBad=12abc\r\nRatio=2,5\r\nEmpty=\r\n\r\n[Other]\r\nX=1' > cfg.ini

# Reading, typed.
check "str" "Demo" "$(ini read cfg.ini Main name)"
check "str default" "none" "$(ini read cfg.ini Main missing --default none)"
check "str default empty" "" "$(ini read cfg.ini Main missing)"
check "bool yes" "True" "$(ini read cfg.ini Main Flag --type bool)"
check "bool missing" "False" "$(ini read cfg.ini Main missing --type bool)"
check "bool default" "True" "$(ini read cfg.ini Main missing --type bool --default True)"
check "int hex" "31" "$(ini read cfg.ini Main Count --type int)"
check "int bad gives default" "-4" "$(ini read cfg.ini Main Bad --type int --default -4)"
check "real comma" "2.5" "$(ini read cfg.ini Main Ratio --type real)"
check "real missing" "0" "$(ini read --type real cfg.ini Main missing)"
check "char" "D" "$(ini read cfg.ini Main Name --type char)"
check "char empty value" "#" "$(ini read cfg.ini Main Empty --type char --default '#')"
check "char default blank" " " "$(ini read cfg.ini Main missing --type char)"

# Listings.
check "sections" "Main
Other" "$(ini sections cfg.ini)"
check "keys" "Name
Flag
Count
Bad
Ratio
Empty" "$(ini keys cfg.ini MAIN)"
check "section" "Name=Demo
Flag=yes" "$(ini section cfg.ini Main | head -2)"
check "values" "Demo
yes" "$(ini values cfg.ini Main | head -2)"
check "keys of a missing section" "" "$(ini keys cfg.ini Nope)"

# Writing keeps every other byte.
ini write cfg.ini Main Flag False; check "write rc" 0 $?
ini write cfg.ini Other Y 'two words'
ini write cfg.ini New Key v
ini init-entry cfg.ini Main Blank
ini erase cfg.ini Main Bad
expected=$(printf '; kept\r\n[Main]\r\nName = Demo\r\nFlag=False\r\nCount=$1F\r\nRatio=2,5\r\nEmpty=\r\nBlank=\r\n\r\n[Other]\r\nX=1\r\nY=two words\r\n[New]\r\nKey=v\r\n' | od -c)
check "bytes after writes" "$expected" "$(od -c < cfg.ini)"
ini erase cfg.ini other
check "erase section" "Main
New" "$(ini sections cfg.ini)"

# A name without a full stop gets ".INI".
ini write plain S k v
check "name without extension" "$(printf '[S]\r\nk=v\r\n')" "$(cat plain.INI)"
check "read it back" "v" "$(ini read plain S k)"

# Lost writes fail with 1 and leave the file as it was.
cp cfg.ini ro.ini; chmod 444 ro.ini
before=$(od -c < ro.ini)
ini write ro.ini Main Name changed 2>/dev/null; check "read-only rc" 1 $?
check "read-only untouched" "$before" "$(od -c < ro.ini)"
ini write nofolder/x.ini S k v 2>/dev/null; check "missing folder rc" 1 $?

# Usage errors: exit 2 with one line on stderr.
for args in "" "frob cfg.ini" "read cfg.ini Main" "read cfg.ini Main k --type word" \
            "read cfg.ini Main k --type int --default x" "write cfg.ini Main k" "erase cfg.ini" \
            "keys cfg.ini" "sections" "init-entry cfg.ini S"; do
  # shellcheck disable=SC2086
  err=$("$cli" ini $args 2>&1 >/dev/null); rc=$?
  check "usage rc: ini $args" 2 "$rc"
  check "one line: ini $args" 1 "$(printf '%s\n' "$err" | wc -l)"
done

# The program folder option comes before the command.
out=$("$cli" --program-folder "$work" ini read cfg.ini Main Name); check "program folder option" "Demo" "$out"

exit $fail
