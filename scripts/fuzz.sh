#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour
# sanitizers, in build/fuzz) and runs each for a bounded time, so that a
# change that breaks their build, or a crash they find, is seen. The first
# argument is the number of seconds each harness runs (default 60). The
# corpora grow from run to run; a crash leaves its input in
# build/fuzz/artifacts and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*)
    echo "usage: bash scripts/fuzz.sh [seconds per harness]" >&2
    exit 2
    ;;
esac

# With clang and its libFuzzer runtime, which clang only recommends.
bash scripts/setup-deps.sh clang libclang-rt-14-dev

build=${QM_FUZZ_BUILD_DIR:-build/fuzz}
source scripts/compiler-cache.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_SANITIZE=ON -DQM_BUILD_FUZZERS=ON -DQM_BUILD_TESTS=OFF
# Only the harnesses and what they need; QM_JOBS caps the parallel
# compiles on a shared machine.
harnesses=(fuzz_project_decode fuzz_clipboard_paste fuzz_assistant_reply)
cmake --build "$build" --parallel "${QM_JOBS:-$(nproc)}" --target make_fuzz_seeds "${harnesses[@]}"

# Seeds and a dictionary made by the codec itself, so they follow the format.
"$build/fuzz/make_fuzz_seeds" "$build/corpus" "$build/project.dict" "$build/clipboard-corpus"
mkdir -p "$build/artifacts"
export QT_QPA_PLATFORM=offscreen

# Runs one harness over its corpus for the bounded time; one that fails does
# not stop the rest. New inputs go into the first folder; the others (the
# committed seeds) are only read.
failed=()
run() {
  local name=$1 dict=$2 max_len=$3
  shift 3
  echo "== $name ($seconds s)"
  mkdir -p "$1"
  if ! "$build/fuzz/$name" "$@" -dict="$dict" -max_len="$max_len" -timeout=10 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-"; then
    failed+=("$name")
  fi
}
run fuzz_project_decode "$build/project.dict" 32768 "$build/corpus" fuzz/seeds/project
run fuzz_clipboard_paste "$build/project.dict" 16384 "$build/clipboard-corpus"
run fuzz_assistant_reply fuzz/assistant-reply.dict 65536 "$build/assistant-corpus" fuzz/seeds/assistant-reply

if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
