#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/, bench/ or fuzz/ differs from
# what clang-format makes of it (.clang-format at the top). Pass --fix to
# rewrite the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1; then
      format=$candidate
      break
    fi
  done
fi
if [ -z "$format" ]; then
  echo "check-format: clang-format not found (scripts/setup-deps.sh installs it)" >&2
  exit 1
fi

mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
fi

# Tracked files only, so build folders and scratch files are left alone.
if ! git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 -r "$format" --style=file "${mode[@]}"; then
  echo "check-format: the files above are not formatted; bash scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
