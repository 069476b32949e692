#!/usr/bin/env python3
"""Checks that every header of src/ and every test source compiles on its own.

Every compile of the build starts with the precompiled Qt and standard
headers (cmake/BuildSpeed.cmake), so a header that uses QPainter without
including it still compiles wherever it is used, and so does one that leans
on a header its includer happened to include first. The test build also
compiles sources in batches (a unity build), where a test file may lean on
what an earlier file of its batch included; and it leaves gcc's
-Wsubobject-linkage off there, since in a batch every source is an included
file. A build without batches, the default, then fails where CI passed.

This reads the compile database of a gcc build (by default build/test, which
scripts/test.sh makes) and runs `g++ -fsyntax-only`, with
-Wsubobject-linkage on, on:
- every header under src/ (all of them, found by name), as a file that
  includes just the header, with the flags of a target that compiles a
  source including it and without the build's precompiled header;
- every source of tests/ and fuzz/ that the build compiles in a batch after
  another, alone, with its target's flags and precompiled header, as a build
  without batches compiles it.

No code is generated. Most of a header's time goes to the headers it
includes, so a few headers (ours or external) that many headers include
anyway are precompiled, and each header is checked after the largest of
them that it includes itself, directly or not: the header sees nothing it
would not see on its own. (Only a header using a name before including what
declares it could pass this way.)

Prints gcc's messages for each failing unit and exits with status 1 if there
is any. Usage: scripts/check-alone.py [build folder] [parallel jobs]
[--only PATTERN], the last checking only the files whose path (from the top
of the tree) the regular expression matches.

The tests run it in parts, as scripts/check-clang.py: `--part K/N --results
FILE` checks the Kth of N shares and writes what it found to FILE (ending
with status 0 when it could check them), and `--report FILE...` prints the
parts' findings and fails for any.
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

# Options of the build that mean nothing to a syntax check; the ones followed
# by a value drop it too. -Wno-subobject-linkage is there for batches only.
DROPPED_WITH_VALUE = {"-o", "-MT", "-MF", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-Wno-subobject-linkage", "-Winvalid-pch", "-fpch-preprocess"}
# Kept with the build's precompiled header.
PCH_OPTIONS = {"-Winvalid-pch", "-fpch-preprocess"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
FOLDERS = ("src", "tests", "bench")
# Headers precompiled to start others with, at most; one is worth it when the
# bytes it spares the headers starting with it are this many times its own
# (precompiling a header costs a few times reading it).
MAX_PREFIXES = 12
MIN_SPARED_RATIO = 6
# A byte of our headers takes about this many times as long as one of the
# external headers: ours are mostly declarations and inline code that
# instantiates templates, theirs mostly comments and declarations.
OUR_BYTE_WEIGHT = 40


def syntax_command(entry, keep_pch=False):
    """The compile database entry's command as a syntax check, without its
    source; with the build's precompiled header or without."""
    argv = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = []
    args = iter(argv)
    for arg in args:
        if arg in DROPPED_WITH_VALUE:
            next(args, None)
        elif arg == entry["file"] or (arg in DROPPED and not (keep_pch and arg in PCH_OPTIONS)):
            continue
        elif arg == "-include":
            header = next(args, "")
            if keep_pch or not header.endswith("cmake_pch.hxx"):
                out += ["-include", header]
        else:
            out.append(arg)
    return out + ["-fsyntax-only"]


def run(command, directory, source=None):
    result = subprocess.run(command, cwd=directory, input=source, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class Includes:
    """Who includes what, read from the #include lines of our files (a line
    under an #if counts as included): our files each one reaches and the
    external headers spelled on the way."""

    def __init__(self, root):
        self.folders = [root / folder for folder in FOLDERS]
        self.direct = {}

    def of(self, path):
        """Our files `path` includes itself, and the external headers."""
        if path not in self.direct:
            ours, external = [], []
            for kind, name in INCLUDE.findall(path.read_text(errors="replace")):
                found = None
                if kind == '"':
                    for folder in [path.parent] + self.folders:
                        if (folder / name).is_file():
                            found = (folder / name).resolve()
                            break
                if found:
                    ours.append(found)
                else:
                    external.append(name)
            self.direct[path] = (ours, external)
        return self.direct[path]

    def reached(self, path):
        """Our files `path` includes directly or not (itself too), and the
        external headers they spell."""
        seen, external, stack = set(), set(), [path]
        while stack:
            current = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            ours, names = self.of(current)
            external.update(names)
            stack += ours
        return frozenset(seen), frozenset(external)


def choose_prefixes(headers, closure, size):
    """Headers to precompile (ours, or external ones by name) and the one
    each header starts with (None: none). `closure` gives the files each
    header and each candidate brings in, itself too; a candidate can start a
    header whose closure holds its own. They are chosen one after another for
    the bytes they spare."""
    candidates = sorted(closure, key=str)
    weight = {c: sum(size(f) for f in closure[c]) for c in candidates}
    fits = {c: [h for h in headers if h != c and closure[c] <= closure[h]] for c in candidates}
    spared = {h: 0 for h in headers}
    chosen = {h: None for h in headers}
    for _ in range(MAX_PREFIXES):
        best, best_gain = None, 0
        for c in candidates:
            gain = sum(weight[c] - spared[h] for h in fits[c] if weight[c] > spared[h])
            if gain > best_gain:
                best, best_gain = c, gain
        if best is None or best_gain < MIN_SPARED_RATIO * weight[best]:
            break
        for h in fits[best]:
            if weight[best] > spared[h]:
                spared[h] = weight[best]
                chosen[h] = best
    return chosen


def report(paths):
    """The outcome of a check run in parts: each part's failures, and a
    failure for a part that wrote no results."""
    failed = units = 0
    for path in paths:
        try:
            part = json.loads(pathlib.Path(path).read_text())
        except (OSError, ValueError):
            print(f"check-alone: no results in {path}: that part did not finish")
            failed += 1
            continue
        units += part["units"]
        for failure in part["failed"]:
            failed += 1
            print(f"== {failure['unit']}\n{failure['output']}", end="" if failure["output"].endswith("\n") else "\n")
    print(f"check-alone: {units} headers and sources, {failed} failed")
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    if args[:1] == ["--report"]:
        return report(args[1:])
    part, results, only = None, None, None
    while len(args) >= 2 and args[-2] in ("--part", "--results", "--only"):
        if args[-2] == "--part":
            part = tuple(int(n) for n in args[-1].split("/"))
        elif args[-2] == "--only":
            only = re.compile(args[-1])
        else:
            results = pathlib.Path(args[-1])
        args = args[:-2]
    root = pathlib.Path(__file__).resolve().parent.parent
    build = pathlib.Path(args[0] if args else root / "build" / "test").resolve()
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count() or 1
    database = build / "compile_commands.json"
    if not database.exists():
        print(f"check-alone: no compile database in {build}; build it first", file=sys.stderr)
        return 1

    # Each source of ours with the entry that compiles it, alone or in a
    # batch of a unity build.
    sources = {}
    batched = []
    for entry in json.loads(database.read_text()):
        path = pathlib.Path(entry["directory"], entry["file"]).resolve()
        if "_autogen" in path.parts[-2] or path.name == "cmake_pch.hxx.cxx":
            continue
        members = [path]
        if "Unity" in path.parts:
            members = [pathlib.Path(name).resolve() for kind, name in INCLUDE.findall(path.read_text()) if kind == '"']
        for index, member in enumerate(members):
            if member.is_relative_to(root) and not member.is_relative_to(build):
                sources.setdefault(member, entry)
                # The first of a batch sees what it would alone: the build
                # has checked it.
                if index > 0 and any(member.is_relative_to(root / f) for f in ("tests", "fuzz")):
                    batched.append((member, entry))
    if not sources:
        print(f"check-alone: no sources of ours in {database}", file=sys.stderr)
        return 1

    includes = Includes(root)
    headers = sorted(h.resolve() for h in (root / "src").rglob("*.h"))
    if only:
        headers = [h for h in headers if only.search(str(h.relative_to(root)))]
        batched = [b for b in batched if only.search(str(b[0].relative_to(root)))]
    # A header is checked with the flags of a source including it: its own
    # source first, else the first source of its folder that does, else any
    # that does, else one of its folder or the nearest folder above (a
    # header nobody includes).
    includers = {}
    for source in sorted(sources):
        for header in includes.of(source)[0]:
            includers.setdefault(header, []).append(source)

    def owner(header):
        users = includers.get(header, [])
        own = header.with_suffix(".cpp")
        for choice in ([own] if own in users else []) + [s for s in users if s.parent == header.parent] + users:
            return sources[choice]
        folder = header.parent
        while True:
            near = sorted(s for s in sources if s.is_relative_to(folder))
            if near:
                return sources[near[0]]
            folder = folder.parent

    units = []
    for header in headers:
        entry = owner(header)
        units.append((header, syntax_command(entry), entry["directory"]))

    folder = build / "alone-check"
    folder.mkdir(exist_ok=True)
    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        # The files every header brings in: ours read from their lines, the
        # external ones as the preprocessor finds them with the flags of a
        # header spelling them (each name standing for itself too, so that
        # a prefix of external headers fits only a header spelling them all).
        reached = {header: includes.reached(header) for header in headers}
        spelling = {}
        for header, command, directory in units:
            for name in reached[header][1]:
                spelling.setdefault(name, (command, directory))

        def external_files(name):
            command, directory = spelling[name]
            code, output = run([a for a in command if a != "-fsyntax-only"] + ["-M", "-x", "c++", "-"], directory,
                               f"#include <{name}>\n")
            found = output.replace("\\\n", " ").split()[1:] if code == 0 else []
            return frozenset(found + [f"<{name}>"])

        names = sorted(spelling)
        external = dict(zip(names, pool.map(external_files, names)))
        closure = {}
        for header in headers:
            ours, spelled = reached[header]
            closure[header] = frozenset(str(f) for f in ours).union(*(external[n] for n in spelled))
        for name in names:
            closure[f"<{name}>"] = external[name]
        sizes = {}

        def size(path):
            """How long a file takes to read, in bytes of external headers."""
            if path not in sizes:
                bytes = os.path.getsize(path) if os.path.exists(path) else 0
                ours = any(pathlib.Path(path).is_relative_to(root / folder) for folder in FOLDERS)
                sizes[path] = bytes * (OUR_BYTE_WEIGHT if ours else 1)
            return sizes[path]

        chosen = choose_prefixes(headers, closure, size)
        # The batched sources alone, each part taking every Nth.
        alone = [(source, syntax_command(entry, keep_pch=True), entry["directory"])
                 for source, entry in sorted(batched, key=lambda item: item[0])]
        if part:
            alone = alone[part[0] - 1::part[1]]
        if part:
            # The headers go to the parts with their prefix, so that each is
            # precompiled once, the largest share first to the part with the
            # least so far; a share's cost is told by the bytes its headers
            # read beyond their prefix, and its prefix's a few times over.
            shares = {}
            for unit in units:
                shares.setdefault(chosen[unit[0]] or unit[0], []).append(unit)

            def cost(item):
                start_with, members = item
                bytes_of = lambda files: sum(size(f) for f in files)
                own = bytes_of(closure[start_with]) if chosen[members[0][0]] is not None else 0
                return sum(bytes_of(closure[u[0]]) - own for u in members) + 3 * own

            load = [0] * part[1]
            units = []
            for item in sorted(shares.items(), key=lambda item: (-cost(item), str(item[0]))):
                least = load.index(min(load))
                load[least] += cost(item)
                if least == part[0] - 1:
                    units += item[1]

        # Each prefix this part uses, precompiled with the flags of the
        # first header it starts; gcc reads the plain header instead for a
        # header whose flags do not suit it, which is slower but the same.
        made = {}
        for header, command, directory in units:
            start_with = chosen[header]
            if start_with is None or start_with in made:
                continue
            key = hashlib.sha1(str(start_with).encode()).hexdigest()[:16]
            prefix = folder / f"{key}.h"
            text = f"#include {start_with}\n" if isinstance(start_with, str) else f'#include "{start_with}"\n'
            prefix.write_text(text)
            pch = [a for a in command if a != "-fsyntax-only"] + ["-x", "c++-header", str(prefix), "-o", f"{prefix}.gch"]
            made[start_with] = (prefix, pch, directory)
        outcome = dict(zip(made, pool.map(lambda m: run(m[1], m[2])[0], made.values())))

        def check(unit):
            header, command, directory = unit
            start_with = chosen[header]
            if start_with is not None and outcome[start_with] == 0:
                # First, so that gcc can take the precompiled form. (A prefix
                # that does not compile fails as a header of its own.)
                command = command[:1] + ["-include", str(made[start_with][0])] + command[1:]
            code, output = run(command + ["-x", "c++", "-"], directory, f'#include "{header}"\n')
            return [] if code == 0 else [{"unit": str(header.relative_to(root)), "output": output}]

        def check_source(unit):
            source, command, directory = unit
            code, output = run(command + [str(source)], directory)
            return [] if code == 0 else [{"unit": str(source.relative_to(root)), "output": output}]

        for found in pool.map(check, units):
            failed += found
        for found in pool.map(check_source, alone):
            failed += found
    seconds = time.monotonic() - start
    if results:
        results.write_text(json.dumps({"units": len(units) + len(alone), "failed": failed}))
    for failure in failed:
        print(f"== {failure['unit']}\n{failure['output']}", end="" if failure["output"].endswith("\n") else "\n")
    print(f"check-alone: {len(units)} headers and {len(alone)} sources, {len(failed)} failed, {seconds:.0f} s on {jobs} jobs")
    return 0 if results or not failed else 1


if __name__ == "__main__":
    sys.exit(main())
