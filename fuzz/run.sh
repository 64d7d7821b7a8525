#!/bin/bash
# fuzz/run.sh SECONDS — builds the libFuzzer targets with clang in their own
# build tree (build-fuzz/, ASan and UBSan) and runs each target for SECONDS,
# one after another, starting from its seed corpus in fuzz/corpus/<target>/.
# New inputs go to build-fuzz/corpus/<target>/; crashing inputs are kept in
# fuzz/findings/<target>/. Exits 1 when a target found a crash.
#
# VESK_JOBS (default 2) sets the build's parallel jobs; VESK_BUILD_WRAP is put
# in front of every build command (e.g. "flock /tmp/build.lock").
set -u
if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
  echo "usage: fuzz/run.sh SECONDS" >&2
  exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${VESK_JOBS:-2}
wrap=${VESK_BUILD_WRAP:-}

command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is needed (apt-get install clang)" >&2; exit 1; }

mkdir -p "$build"
targets=()
for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done

# shellcheck disable=SC2086
$wrap env CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_FUZZ=ON -DVESK_UI=OFF -DVESK_BENCH=OFF >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }
# shellcheck disable=SC2086
$wrap cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" >>"$build/build.log" 2>&1 ||
  { tail -40 "$build/build.log" >&2; exit 1; }

# Undefined behaviour stops a run like a crash (UBSan would only print it).
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=0
for t in "${targets[@]}"; do
  seeds="$root/fuzz/corpus/$t"
  work="$build/corpus/$t"
  findings="$root/fuzz/findings/$t"
  log="$build/$t.log"
  mkdir -p "$work" "$findings" "$seeds"
  # A target's keyword dictionary sits beside it as fuzz/<target>.dict.
  dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*')
  corpus=$(find "$work" -type f | wc -l)
  if [ $rc -eq 0 ]; then
    state=clean
  else
    state="FAILED (exit $rc; see $log and $findings/)"
    failed=1
  fi
  echo "$t: ${execs:-?} execs, cov ${cov:-?}, ft ${ft:-?}, corpus $corpus, $state"
done
# Keep the findings folder only when something was found.
find "$root/fuzz/findings" -type d -empty -delete 2>/dev/null
exit $failed
