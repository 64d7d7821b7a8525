#!/bin/bash
# vesk32-cli listen and send: blocks over the message link, escapes, the
# bounded wait, names in use and a link folder that is not safe.
set -u
. "$(dirname "$0")/lib.sh"
# A runtime folder of this test alone: no other receiver can answer.
export XDG_RUNTIME_DIR="$work/rt"
mkdir -m 700 "$XDG_RUNTIME_DIR"
link="$XDG_RUNTIME_DIR/vesk32"

# Starts a listener in the background and waits until it accepts.
listen() {  # out-file, args...
  local out=$1; shift
  "$cli" listen "$@" > "$out" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^listening: ' "$out" 2>/dev/null && return 0; sleep 0.05; done
  echo "FAIL: listener did not start: $(cat "$out")"; fail=1
}

listen "$work/l1" "tProgMain" --count 3
out=$("$cli" send tProgMain '$2004B' '"C:\\x y\\Pr\xC3\xB6j.ppro" -p\r\n' 2>&1)
check "send with answer" "timeout: 1000
sent: 24 bytes, answer 131147" "$out"
out=$("$cli" send tProgMain 0x10 '' --timeout 50 2>&1)
check "empty block, clamped timeout" "timeout: 100
sent: 0 bytes, answer 16" "$out"
out=$("$cli" send tProgMain 4294967295 'tab\there\x7f\\' --timeout 9000 2>&1)
check "largest id, upper clamp" "timeout: 2000
sent: 10 bytes, answer 4294967295" "$out"
wait "${pids[-1]}"
check "listener exits after its count" "0" "$?"
check "received blocks, escaped" "listening: tProgMain
received: 131147 24 \"C:\\\\x y\\\\Pr\\xC3\\xB6j.ppro\" -p\\r\\n
received: 16 0
received: 4294967295 10 tab\\there\\x7F\\\\" "$(cat "$work/l1")"
check "socket removed on exit" "" "$(ls "$link")"

# Nobody listening: told at once, exit 1.
out=$("$cli" send tProgMain 1 x 2>&1); rc=$?
check "no receiver" "timeout: 1000
no receiver: tProgMain 1" "$out $rc"

# A hanging receiver: sent, no answer, after the timeout.
listen "$work/l2" hang --hang 3000
out=$("$cli" send hang 7 abc --timeout 100 2>&1)
check "hanging receiver" "timeout: 100
sent: 3 bytes, no answer" "$out"
out=$("$cli" listen hang 2>&1); rc=$?
check "name in use" "vesk32-cli: message link: name in use hang 1" "$out $rc"
kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null

# Bad arguments: exit 2.
for args in "send x 1 a\\qb" "send x 1 a\\x4" "send x 4294967296 a" "send x \$ a" "send x 0x a" "send x -1 a" \
            "send .x 1 a" "listen a/b" "listen .a" "listen $(printf 'n%.0s' $(seq 65))" "send x 1 a --timeout z"; do
  # shellcheck disable=SC2086
  "$cli" $args >/dev/null 2>&1
  check "usage: $args" "2" "$?"
done

# A folder others may enter switches the link off.
chmod 755 "$link"
out=$("$cli" send tProgMain 1 x 2>"$work/err"); rc=$?
check "unsafe folder: send" "timeout: 1000
no receiver: tProgMain 1" "$out $rc"
check "unsafe folder: message" "vesk32-cli: message link off: unsafe folder $link" "$(cat "$work/err")"
out=$("$cli" listen tProgMain 2>&1); rc=$?
check "unsafe folder: listen" "vesk32-cli: message link off: unsafe folder $link 1" "$out $rc"
chmod 700 "$link"
rm -rf "$link"; ln -s "$work" "$link"
out=$("$cli" listen tProgMain 2>&1); rc=$?
check "symlinked folder" "vesk32-cli: message link off: unsafe folder $link 1" "$out $rc"
rm "$link"

long="$work/$(printf 'd%.0s' $(seq 100))"
mkdir -m 700 "$long"
out=$(XDG_RUNTIME_DIR="$long" "$cli" listen tProgMain 2>&1); rc=$?
check "path too long" "vesk32-cli: message link off: path too long $long/vesk32/tProgMain 1" "$out $rc"

[ $fail -eq 0 ] && echo "cli_link: all checks passed"
exit $fail
