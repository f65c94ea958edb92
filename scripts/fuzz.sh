#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz_*) with clang in build-fuzz and runs each for
# ${FUZZ_SECONDS:-30} seconds. Seeds come from fuzz/<folder>/corpus/<target>/ or
# fuzz/<folder>/corpus/; new inputs go to build-fuzz/corpus/<target>/ and crash inputs to
# build-fuzz/artifacts/. Exits non-zero when a target does not build or a fuzzer fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

# Libraries are instrumented for coverage too, not only the fuzz entry points.
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DVARNELTA_FUZZ=ON -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF \
  -DVARNELTA_SANITIZE=address \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }

# fuzz_* targets, without the code-generation helpers that CMake adds for moc
mapfile -t targets < <(cmake --build "$build" --target help \
  | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | grep -v '_autogen' | sort -u)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz_* targets" >&2
  exit 1
fi

failed=()
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  echo "=== $t: build"
  if ! cmake --build "$build" --target "$t" -j "$jobs"; then
    failed+=("$t (build)")
    continue
  fi
  exe=$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    failed+=("$t (no program)")
    continue
  fi
  src=$(grep -l -w "$t" "$root"/fuzz/*/CMakeLists.txt 2>/dev/null | head -n 1)
  seeds=()
  if [ -n "$src" ]; then
    dir=$(dirname "$src")
    if [ -d "$dir/corpus/$t" ]; then
      seeds=("$dir/corpus/$t")
    elif [ -d "$dir/corpus" ]; then
      seeds=("$dir/corpus")
    fi
  fi
  work="$build/corpus/$t"
  mkdir -p "$work"
  echo "=== $t: run ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$t-" "$work" "${seeds[@]}"; then
    failed+=("$t (run)")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all fuzz targets ran clean: ${targets[*]}"
