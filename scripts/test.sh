#!/usr/bin/env bash
# Builds the suite and runs every test: the normal build, a short run of every fuzz target over
# the parsers of outside input, then the GUI-free code again under the address +
# undefined-behaviour sanitizers and the threaded code under the thread sanitizer (that build
# compiles only the programs of the tests it runs). Each phase prints its time.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
phase_start=$SECONDS
phase() {
  local now=$SECONDS
  printf '=== %-22s %5d s   (total %5d s)\n' "$1" $((now - phase_start)) $((now - start))
  phase_start=$now
}

bash scripts/deps.sh --tests
phase "packages"
jobs=$(nproc)
# Most tests wait on the simulated unit's clock or on timers rather than compute: on a machine
# with few processors, more of them at once than processors keeps the processors busy.
test_jobs=$(( jobs > 6 ? jobs : 6 ))

bash scripts/build.sh build
phase "build"
(cd build && ctest --output-on-failure -j "$test_jobs")
phase "tests"

if [ "${VARNELTA_SKIP_SANITIZERS:-0}" != 1 ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-10} bash scripts/fuzz.sh
  phase "fuzz targets"
  bash scripts/build.sh build-asan -DVARNELTA_SANITIZE=address -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF
  phase "build asan+ubsan"
  (cd build-asan && ctest --output-on-failure -j "$test_jobs")
  phase "tests asan+ubsan"
  VARNELTA_BUILD_LABEL=threaded bash scripts/build.sh build-tsan \
    -DVARNELTA_SANITIZE=thread -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF
  phase "build tsan"
  (cd build-tsan && ctest --output-on-failure -j "$test_jobs" -L threaded)
  phase "tests tsan"
fi
