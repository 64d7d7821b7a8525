#!/bin/bash
# The programmer hand-over: "build PROJECT prog" gives a listening
# programmer the parameters instead of starting one; the demo programmer
# listens, takes them and closes when asked.
set -u
. "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR="$work/rt"
mkdir -m 700 "$XDG_RUNTIME_DIR"
wait_for() {  # file, pattern
  for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

# A program folder whose programmer and simulator only record their runs.
prog="$work/prog"
proj="$work/Pröj x"
mkdir -p "$prog" "$proj"
cp "$bin/tooltest" "$prog/prommer"
cp "$bin/tooltest" "$prog/simul"
printf '[Controls]\r\nRomSim={$i}\\prommer %%Proj -P -V\r\nSimulator={$i}\\simul %%Proj\r\n' > "$prog/Brask.Ctrl"
printf 'ErrorFile=%%Mp\\%%Mb.err\r\n[Waits]\r\nRomSimW=True\r\nSimulatorW=True\r\n' >> "$prog/Brask.Ctrl"
printf '[MainParams]\r\nMainFile=Main.pas\r\n[Files]\r\nFile1=Main.pas\r\n' > "$proj/Demo.ppro"
printf 'program Main;\r\nbegin\r\nend.\r\n' > "$proj/Main.pas"
build() { "$cli" --program-folder "$prog" build "$proj/Demo.ppro" "$@" 2>&1; }

# Nobody listens: the programmer starts.
check "no programmer: started" "build: ok" "$(build prog)"
check "no programmer: one run" "1" "$(grep -c '^run prommer' "$proj/tooltest.log")"

# A programmer listens: it gets the parameters, nothing starts.
"$cli" listen tProgMain --count 2 > "$work/l" 2>&1 &
pids+=($!)
wait_for "$work/l" '^listening:' || { echo "FAIL: no listener"; fail=1; }
check "programmer listening: handed over" "build: ok" "$(build prog)"
check "programmer listening: nothing started" "1" "$(grep -c '^run prommer' "$proj/tooltest.log")"
# The simulator asks the programmer to close, then starts.
check "simulator" "build: ok" "$(build sim)"
check "simulator started" "1" "$(grep -c '^run simul' "$proj/tooltest.log")"
wait "${pids[-1]}"
check "blocks received" "listening: tProgMain
received: 131147 $(($(printf %s "$proj" | wc -c) + 18)) \"$work/Pr\\xC3\\xB6j x/Demo.ppro\" -p -v
received: 16 0" "$(cat "$work/l")"

# The demo programmer listens, shows what it got and closes on request.
if [ -x "$bin/korvoprog" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$bin/korvoprog" "$proj/Demo.ppro" > "$work/k" 2>&1 &
  kp=$!
  pids+=($kp)
  ok=0
  for _ in $(seq 200); do
    "$cli" send tProgMain 1 probe --timeout 100 >/dev/null 2>&1 && { ok=1; break; }
    sleep 0.05
  done
  check "korvoprog listens" "1" "$ok"
  check "korvoprog answers the parameters" "timeout: 1000
sent: 8 bytes, answer 131147" "$("$cli" send tProgMain '$2004B' '"a b" -p' 2>&1)"
  check "a second one runs without the link" "0" \
    "$(env -u DISPLAY QT_QPA_PLATFORM=offscreen timeout 20 "$bin/korvoprog" --close-after 300 >/dev/null 2>&1; echo $?)"
  check "still the first one's name" "sent: 0 bytes, answer 16" "$("$cli" send tProgMain 16 '' 2>&1 | tail -1)"
  for _ in $(seq 100); do kill -0 "$kp" 2>/dev/null || break; sleep 0.05; done
  check "korvoprog closed on request" "gone" "$(kill -0 "$kp" 2>/dev/null && echo running || echo gone)"
  check "its name is free again" "no receiver: tProgMain" "$("$cli" send tProgMain 1 x 2>&1 | tail -1)"
fi

[ $fail -eq 0 ] && echo "programmer_link: all checks passed"
exit $fail
