#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Quillmoor in Release in
# build/release and starts it; arguments go to the program (project files
# to open).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
if [ -f scripts/compiler-cache.sh ]; then
  # shellcheck source=/dev/null
  source scripts/compiler-cache.sh
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF >/dev/null
ninja -C build/release quillmoor
exec build/release/src/app/quillmoor "$@"
