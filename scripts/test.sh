#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (with address and
# undefined-behaviour sanitizers) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

build=${QM_TEST_BUILD_DIR:-build/test}
source scripts/compiler-cache.sh

# Library sources are compiled in batches, which shortens a cold run.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_UNITY_BUILD=ON
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
