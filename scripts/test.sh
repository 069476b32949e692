#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (with address and
# undefined-behaviour sanitizers) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

build=${QM_TEST_BUILD_DIR:-build/test}
source scripts/compiler-cache.sh

# Library sources are compiled in batches, which shortens a cold run.
# The benchmarks are built and started too (label "benchmark"), so that one
# that no longer compiles or starts fails here rather than in a later run of
# scripts/bench.sh.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_UNITY_BUILD=ON -DQM_WERROR=ON \
  -DQM_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Runs of the real program (label "program-run") spend most of their time
# waiting inside it, so they get slots of their own beside one slot per core
# for the other tests, and overlap with those instead of holding a core.
cores=$(nproc)
# Half as many as cores, and at least two: the runs that read timings or
# record the screen still need the processor now and then, but one slot
# would line up every run one after another on a small machine.
default_runs=$(((cores + 1) / 2))
if [ "$default_runs" -lt 2 ]; then
  default_runs=2
fi
program_runs=${QM_PROGRAM_RUN_SLOTS:-$default_runs}
# ctest reads the file after moving into the build folder: an absolute path.
resources="$(realpath -m "$build")/test-resources.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}], "program_runs": [{"id": "0", "slots": %d}]}]}\n' \
  "$cores" "$program_runs" >"$resources"
ctest --test-dir "$build" --output-on-failure --parallel "$((cores + program_runs))" --timeout 600 \
  --resource-spec-file "$resources"
