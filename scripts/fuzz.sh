#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz_*) with clang in build-fuzz, in one build, then runs them
# ${FUZZ_JOBS:-$(nproc)} at a time, each for ${FUZZ_SECONDS:-30} seconds. Seeds come from
# fuzz/<folder>/corpus/<target>/ (or fuzz/<folder>/corpus/); new inputs go to
# build-fuzz/corpus/<target>/, crash inputs to build-fuzz/artifacts/<target>-*, each run's output to
# build-fuzz/logs/<target>.log. An input taking more than ${FUZZ_TIMEOUT:-30} seconds counts as a
# hang. Prints every target's final figures; exits non-zero when a target does not build or a
# fuzzer fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-30}"
build_jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"
jobs="${FUZZ_JOBS:-$(nproc)}"
timeout="${FUZZ_TIMEOUT:-30}"
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ]; then
  jobs=1
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Libraries are instrumented for coverage too, not only the fuzz entry points.
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DVARNELTA_FUZZ=ON -DVARNELTA_GUI=OFF -DVARNELTA_BENCH=OFF \
  -DVARNELTA_SANITIZE=address "${launcher[@]}" \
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
start=$(date +%s)
echo "=== build ${#targets[@]} targets"
# One build of all of them; ninja goes on past a failing target (-k 0) so the others still run.
if ! cmake --build "$build" --target "${targets[@]}" -j "$build_jobs" -- -k 0; then
  runnable=()
  for t in "${targets[@]}"; do
    # Everything that could be built is; this only tells which targets could not.
    if cmake --build "$build" --target "$t" -j "$build_jobs" >/dev/null 2>&1; then
      runnable+=("$t")
    else
      failed+=("$t (build)")
    fi
  done
  targets=("${runnable[@]}")
fi
echo "=== built in $(( $(date +%s) - start ))s"

mkdir -p "$build/artifacts" "$build/logs" "$build/status"
rm -f "$build"/status/*
# The targets' scratch folders, in memory when /dev/shm exists; removed with whatever a crashed
# target left in it.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm="${TMPDIR:-/tmp}"
scratch=$(mktemp -d "$shm/varnelta-fuzz-run-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
export VARNELTA_FUZZ_SCRATCH="$scratch"

# One target's run; its exit status goes to build-fuzz/status/<target>.
run_one() {
  local t="$1" exe="$build/bin/$1" seeds=() src dir
  if [ ! -x "$exe" ]; then
    echo "no program" >"$build/logs/$t.log"
    echo 127 >"$build/status/$t"
    return
  fi
  src=$(grep -l -w "$t" "$root"/fuzz/*/CMakeLists.txt 2>/dev/null | head -n 1)
  if [ -n "$src" ]; then
    dir=$(dirname "$src")
    if [ -d "$dir/corpus/$t" ]; then
      seeds=("$dir/corpus/$t")
    elif [ -d "$dir/corpus" ]; then
      seeds=("$dir/corpus")
    fi
  fi
  mkdir -p "$build/corpus/$t"
  # An input that takes longer than FUZZ_TIMEOUT seconds is a failure (a hang), not a wait.
  "$exe" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "${seeds[@]}" \
    >"$build/logs/$t.log" 2>&1
  echo $? >"$build/status/$t"
}

echo "=== run ${#targets[@]} targets, ${seconds}s each, $jobs at a time"
run_start=$(date +%s)
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait

for t in "${targets[@]}"; do
  rc=$(cat "$build/status/$t" 2>/dev/null || echo 1)
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)
  printf '%-26s %s  (%s runs, %s exec/s)\n' "$t" "${done_line:-no final line}" "${runs:-?}" "${rate:-?}"
  if [ "$rc" != 0 ]; then
    failed+=("$t (run, exit $rc)")
    echo "--- $t: end of $log"
    tail -n 40 "$log"
  fi
done
echo "=== runs took $(( $(date +%s) - run_start ))s, all in $(( $(date +%s) - start ))s"

if [ "${#failed[@]}" -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "all fuzz targets ran clean: ${targets[*]}"
