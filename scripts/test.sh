#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (with address and
# undefined-behaviour sanitizers) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

build=${QM_TEST_BUILD_DIR:-build/test}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Let fresh clones in other folders reuse the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Files compiled against a precompiled header are cached only when ccache
  # may trust its timestamps and ignore the macros it defines.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

# Library sources are compiled in batches, which shortens a cold run.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON -DQM_UNITY_BUILD=ON "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
