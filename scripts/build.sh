#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as first argument, with extra CMake options after it).
# Uses ccache when it is installed, so that a second build folder or a rebuild compiles only what changed.
# With VARNELTA_BUILD_LABEL=<label> it builds only the programs of the tests with that CTest label
# (and what they depend on).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Compiles that use a precompiled header are cached too.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
targets=()
if [ -n "${VARNELTA_BUILD_LABEL:-}" ]; then
  # A test's name is the name of its program.
  mapfile -t targets < <(cd "$dir" && ctest -N -L "$VARNELTA_BUILD_LABEL" | sed -n 's/^ *Test *#[0-9]*: *//p')
  if [ "${#targets[@]}" -eq 0 ]; then
    echo "no tests labelled $VARNELTA_BUILD_LABEL" >&2
    exit 1
  fi
  targets=(--target "${targets[@]}")
fi
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
