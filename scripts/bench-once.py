#!/usr/bin/env python3
"""Runs a benchmark program once, briefly, to show that it still starts and
runs: the first benchmark it lists that measures our own code (not a plain
copy or an outside tool's baseline, unless it has nothing else), for one
iteration (or the count of iterations it fixes itself). Fails when the
program fails to list its benchmarks or to run that one. The figures mean
nothing here: the tests run it in the sanitizer build. It runs with
QM_BENCH_TINY=1, which has the programs make their inputs small
(bench/TinyRun.h).

A program that measures without the framework's list (it ignores the
arguments) runs whole.

Usage: scripts/bench-once.py <benchmark program> [benchmark name pattern]
A pattern (a regular expression, as --benchmark_filter takes it) picks the
benchmark to run instead.
"""

import os
import re
import subprocess
import sys

OTHERS = re.compile(r"PlainCopy|Baseline|Ffmpeg|Melt|QJsonDocument|QPainter|QtAtRest", re.I)


def main():
    os.environ["QM_BENCH_TINY"] = "1"
    program = sys.argv[1]
    if len(sys.argv) > 2:
        pattern = sys.argv[2]
    else:
        listed = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True)
        # A name has no spaces; the programs print lines of their own
        # around the list (the load average).
        names = [line for line in listed.stdout.splitlines() if line and not any(c.isspace() for c in line)]
        if listed.returncode != 0 or not names:
            # A program of its own measurements, without the framework's
            # list, has just run them all.
            print(listed.stdout + listed.stderr, end="")
            print(f"bench-once: {program} listed no benchmarks and ran (status {listed.returncode})")
            return listed.returncode
        ours = [name for name in names if not OTHERS.search(name)]
        pattern = "^" + re.escape((ours or names)[0]) + "$"
    print(f"bench-once: {program} --benchmark_filter={pattern}", flush=True)
    return subprocess.run([program, f"--benchmark_filter={pattern}", "--benchmark_min_time=0"]).returncode


if __name__ == "__main__":
    sys.exit(main())
