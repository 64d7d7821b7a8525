#!/usr/bin/env bash
# Installs what is missing, builds a Debug build with ASan and UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/install_deps.sh
vesk_install_missing

BUILD=${VESK_TEST_BUILD:-build-test}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON -DVESK_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "$@"
