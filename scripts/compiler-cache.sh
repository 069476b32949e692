# Sourced by the build scripts from the top of the tree. CMake uses ccache by
# itself when it is installed and hands it the settings precompiled headers
# need; this lets builds in other folders (fresh clones, worktrees) reuse
# the same cache entries.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
