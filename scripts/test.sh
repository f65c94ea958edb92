#!/usr/bin/env bash
# Builds the suite and runs every test: the normal build, a short run of every fuzz target over
# the parsers of outside input, then the GUI-free code again under the address +
# undefined-behaviour sanitizers and the threaded code under the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --tests
jobs=$(nproc)

bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

if [ "${VARNELTA_SKIP_SANITIZERS:-0}" != 1 ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-10} bash scripts/fuzz.sh
  bash scripts/build.sh build-asan -DVARNELTA_SANITIZE=address -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF
  (cd build-asan && ctest --output-on-failure -j "$jobs")
  bash scripts/build.sh build-tsan -DVARNELTA_SANITIZE=thread -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF
  (cd build-tsan && ctest --output-on-failure -j "$jobs" -L threaded)
fi
