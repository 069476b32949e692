#!/usr/bin/env python3
"""Checks that the program's sources compile with clang as well as with gcc.

The fuzz harnesses are built with clang, and gcc accepts constructs that
clang refuses (a lambda capturing a structured binding, mismatched class and
struct tags or a hidden overloaded virtual under -Werror, ...). This reads
the compile database of a gcc build (by default build/test, which
scripts/test.sh makes) and runs `clang++ -fsyntax-only` with the same
definitions, include folders and warnings on every translation unit of src/:
the batched sources of a unity build and the sources compiled on their own.
No code is generated, and the external headers every unit starts with are
precompiled once per set of definitions, so it takes a fraction of a build.

Prints clang's messages for each failing unit and exits with status 1 if
there is any. Usage: scripts/check-clang.py [build folder] [parallel jobs]

The tests run it in parts, so that its work spreads over the test slots:
`--part K/N --results FILE` checks every Nth unit from the Kth and writes
what it found to FILE (ending with status 0 when it could check them), and
`--report FILE...` prints the parts' findings and fails for any.
"""

import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import time

CLANG = os.environ.get("QM_CLANG", "clang++")

# Options of gcc's build that mean nothing to a syntax check or that clang
# does not know; the ones followed by a value drop it too.
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-fpch-preprocess", "-Winvalid-pch", "-fPIC"}
DROPPED_PREFIXES = ("-fsanitize", "-fno-sanitize", "-g", "-Wno-subobject-linkage", "-Wno-error=invalid-pch")
SYSTEM_FOLDERS = {"/usr/include", "/usr/local/include"}
MODULE_DEFINITION = re.compile(r"-DQT_[A-Z0-9]+_LIB")


def clang_command(entry, keep_modules=False):
    """The clang command for one compile database entry, without its source,
    and the header its unit starts with (gcc's precompiled header), if any.
    `keep_modules` keeps the definitions naming the linked Qt modules, which
    Qt Test's headers read."""
    argv = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    # Options gcc knows and clang does not (a source's own -Wno-... for a
    # gcc false positive) are passed over rather than refused.
    out = [CLANG, "-Wno-unknown-warning-option"]
    prefix = None
    args = iter(argv[1:])
    for arg in args:
        if arg in DROPPED_WITH_VALUE:
            next(args, None)
        elif arg in DROPPED or arg.startswith(DROPPED_PREFIXES) or arg == entry["file"]:
            continue
        elif MODULE_DEFINITION.fullmatch(arg) and not keep_modules:
            # QT_<module>_LIB only tells Qt Test which modules are linked,
            # and src/ uses no Qt Test; without them most units share one
            # precompiled header.
            continue
        elif arg == "-isystem":
            folder = next(args, "")
            # gcc passes over a default folder named again; in clang it would
            # come before the C++ library's wrappers of the C headers.
            if folder not in SYSTEM_FOLDERS:
                out += ["-isystem", folder]
        elif arg == "-include":
            header = next(args, "")
            if header.endswith("cmake_pch.hxx"):
                prefix = header
            else:
                out += ["-include", header]
        else:
            out.append(arg)
    return out, prefix


def in_sources(entry, root, build):
    """A unit of src/: a source compiled on its own or a batch of a unity
    build. The meta-object code and the precompiled header's source are left
    out: they hold only what moc writes and headers the sources include too."""
    path = pathlib.Path(entry["file"])
    if "_autogen" in path.parts[-2] or path.name in ("mocs_compilation.cpp", "cmake_pch.hxx.cxx"):
        return False
    return any(path.is_relative_to(folder) for folder in (root / "src", build / "src"))


def target_of(entry):
    """The target a unit belongs to: its object's folder."""
    argv = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    output = entry.get("output") or (argv[argv.index("-o") + 1] if "-o" in argv else entry["file"])
    return output.split(".dir/")[0]


def run(command, directory):
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def report(paths, tool="check-clang", checked="units of src/"):
    """The outcome of a check run in parts: each part's failures, and a
    failure for a part that wrote no results. `tool` and `checked` name the
    check and what it counts in its lines."""
    failed = units = 0
    for path in paths:
        try:
            part = json.loads(pathlib.Path(path).read_text())
        except (OSError, ValueError):
            print(f"{tool}: no results in {path}: that part did not finish")
            failed += 1
            continue
        units += part["units"]
        for failure in part["failed"]:
            failed += 1
            print(f"== {failure['unit']}\n{failure['output']}", end="" if failure["output"].endswith("\n") else "\n")
    print(f"{tool}: {units} {checked}, {failed} failed")
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    if args[:1] == ["--report"]:
        return report(args[1:])
    part, results = None, None
    while len(args) >= 2 and args[-2] in ("--part", "--results"):
        if args[-2] == "--part":
            part = tuple(int(n) for n in args[-1].split("/"))
        else:
            results = pathlib.Path(args[-1])
        args = args[:-2]
    root = pathlib.Path(__file__).resolve().parent.parent
    build = pathlib.Path(args[0] if args else root / "build" / "test").resolve()
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count() or 1
    database = build / "compile_commands.json"
    if not database.exists():
        print(f"check-clang: no compile database in {build}; build it first", file=sys.stderr)
        return 1
    entries = sorted((e for e in json.loads(database.read_text()) if in_sources(e, root, build)),
                     key=lambda e: e["file"])
    if not entries:
        print(f"check-clang: no sources of src/ in {database}", file=sys.stderr)
        return 1

    # The units of one library that share their flags are checked as one
    # (a file including each): most of a unit's time goes to the headers of
    # the program it includes, which the library's units share.
    groups = {}
    for entry in entries:
        command, prefix = clang_command(entry)
        groups.setdefault((target_of(entry), tuple(command), prefix, entry["directory"]), []).append(entry)
    groups = sorted(groups.items(), key=lambda item: (-len(item[1]), item[0][0]))
    if part:
        # Each part takes whole groups, the largest first to the part with
        # the fewest units so far, so that the parts take about as long.
        load = [0] * part[1]
        mine = []
        for group in groups:
            least = load.index(min(load))
            load[least] += len(group[1])
            if least == part[0] - 1:
                mine.append(group)
        groups = mine
    units = sum(len(members) for _, members in groups)

    # gcc's precompiled header cannot serve clang: the header it was made
    # from is precompiled again for each set of definitions and flags
    # (clang refuses one made with other definitions), by each part for
    # itself.
    prefixes = {}
    folder = build / "clang-check"
    folder.mkdir(exist_ok=True)
    checks = []
    for (_, command, prefix, directory), members in groups:
        command = list(command)
        key = None
        if prefix:
            flags = [a for a in command if a.startswith(("-D", "-U", "-std", "-W", "-f"))]
            key = hashlib.sha1("\0".join([prefix] + flags).encode()).hexdigest()[:16]
            if key not in prefixes:
                pch = folder / (f"{key}-{part[0]}.pch" if part else f"{key}.pch")
                prefixes[key] = (
                    pch,
                    command
                    + ["-Wno-pragma-system-header-outside-header", "-x", "c++-header", prefix, "-o", str(pch)],
                    directory,
                )
        checks.append((members, command, key, directory))

    def check_together(members, command, directory):
        """The failures of `members` checked as one unit. Files of one library
        may still declare the same name in different units of its unity
        build: when the whole fails, its halves are checked, down to single
        units, whose failures are the ones reported."""
        if len(members) == 1:
            source = members[0]["file"]
            code, output = run(command + ["-fsyntax-only", source], directory)
            return [] if code == 0 else [{"unit": source, "output": output}]
        paths = [str(pathlib.Path(directory, m["file"])) for m in members]
        together = folder / (hashlib.sha1("\0".join(paths).encode()).hexdigest()[:16] + ".cpp")
        together.write_text("".join(f'#include "{path}"\n' for path in paths))
        code, _ = run(command + ["-fsyntax-only", str(together)], directory)
        if code == 0:
            return []
        half = len(members) // 2
        return check_together(members[:half], command, directory) + check_together(members[half:], command, directory)

    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        made = dict(zip(prefixes, pool.map(lambda p: run(p[1], p[2]), prefixes.values())))
        for key, (code, output) in made.items():
            if code != 0:
                failed.append({"unit": f"the precompiled header {prefixes[key][0].name}",
                               "output": " ".join(prefixes[key][1]) + "\n" + output})

        def check(item):
            members, command, key, directory = item
            if key is not None:
                if made[key][0] != 0:
                    return []
                command = command + ["-include-pch", str(prefixes[key][0])]
            return check_together(members, command, directory)

        for found in pool.map(check, checks):
            failed += found
    seconds = time.monotonic() - start
    if results:
        # A part: its findings go to the report, which fails for them.
        results.write_text(json.dumps({"units": units, "failed": failed}))
    for failure in failed:
        print(f"== {failure['unit']}\n{failure['output']}", end="" if failure["output"].endswith("\n") else "\n")
    print(f"check-clang: {units} units of src/, {len(failed)} failed, {seconds:.0f} s on {jobs} jobs")
    return 0 if results or not failed else 1


if __name__ == "__main__":
    sys.exit(main())
