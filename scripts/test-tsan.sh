#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build/tsan and runs them. Not part
# of the regular CI run: a build of its own, and Qt's uninstrumented locks
# make some reports worth reading with care rather than gating on.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

build=${QM_TSAN_BUILD_DIR:-build/tsan}
jobs=${QM_JOBS:-$(nproc)}
source scripts/compiler-cache.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE_THREAD=ON -DQM_UNITY_BUILD=ON
cmake --build "$build" --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
# Keep going after a report so one run lists every race; a test with a report
# still fails (exit code 66).
#
# Qt, FFmpeg and the C library are not instrumented. Their own locks (Qt's
# mutexes are futexes, its reference counts plain atomics) order their memory
# use in ways the checker cannot see, so the allocations, copies and frees
# they make through the intercepted C functions (malloc, free, memcpy, memset,
# operator new/delete) turn into reports on Qt's own memory: a thread pool's
# queue pages and task objects, the raster engine's shared fills, a future's
# state freed on the pool thread. ignore_noninstrumented_modules drops the
# memory accesses of intercepted calls made from such libraries, while still
# honouring the pthread locks and waits they take; every access made by our
# own (instrumented) code is still checked. called_from_lib suppressions are
# no substitute: they hide a library's pthread locking too, which turns every
# QWaitCondition and QFuture wait into a missing edge. Our own hand-overs to a
# thread pool are stated through PoolHandOver instead of being suppressed.
export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 exitcode=66 ignore_noninstrumented_modules=1 ${TSAN_OPTIONS:-}"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 1200
