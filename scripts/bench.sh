#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all; arguments go to every
# benchmark program (e.g. --benchmark_filter=..., --benchmark_min_time=...).
set -euo pipefail
cd "$(dirname "$0")/.."

# melt (the MLT framework's player) is the peer editor engine the export
# benchmark compares against; only the benchmarks need it.
bash scripts/setup-deps.sh melt

build=build/release
source scripts/compiler-cache.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"
# Every benchmark program (CMake's bench_*_autogen folders match the pattern
# too), each with the arguments given; one that fails does not stop the rest.
failed=()
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || failed+=("$(basename "$b")")
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
