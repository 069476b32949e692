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
scripts/test.sh makes) and runs a syntax check on:
- every header under src/ (all of them, found by name), as a file that
  includes just the header, with the flags of a target that compiles a
  source including it and without the build's precompiled header: `clang++
  -fsyntax-only`, errors only, which reads them about twice as fast as gcc;
- the same headers read by gcc, all those of one set of flags in one unit
  after the build's precompiled header, with -Wsubobject-linkage on: its
  warnings and errors about the headers themselves (a class with a member
  of a type from an anonymous namespace, which clang does not report),
  since what each header includes is checked above;
- every source of tests/ and fuzz/ that the build compiles in a batch after
  another, alone, with its target's flags and precompiled header, as a build
  without batches compiles it: `clang++ -fsyntax-only` (QM_CLANG, else
  clang++) on check-clang.py's translation of the flags, errors only, since
  the build reports gcc's warnings, and `g++ -fsyntax-only` where clang
  fails (it refuses a few things gcc takes). Clang reads a test source
  about three times as fast, and a declaration missing is missing for both.

No code is generated. Most of a header's time goes to the headers it
includes, so a few headers (ours or external) that many headers include
anyway are precompiled, and each header is checked after the largest of
them that it includes itself, directly or not: the header sees nothing it
would not see on its own. For the same reason a header and the headers it
brings in (and start with the same precompiled header) are checked as one
unit, the smaller ones first: each sees before it only what it brings in
itself, and the unit costs what its largest header costs alone. (Only a
header using a name before including what declares it could pass this
way.) A source is checked after the build's precompiled header and, where
several sources of its program include the same headers of ours, after
those too, precompiled once on top of the first. Each precompiled header
instantiates the templates it uses, so that the units reading it do not.

Prints the compiler's messages for each failing unit and exits with status 1 if there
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
import importlib.util
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import time

# The test sources are checked with clang (see above).
sys.dont_write_bytecode = True
_spec = importlib.util.spec_from_file_location("check_clang", pathlib.Path(__file__).with_name("check-clang.py"))
_check_clang = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_check_clang)
clang_command = _check_clang.clang_command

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
# The same for the test sources, for each program. Their prefixes build on
# the program's precompiled start (a chained precompiled header), so one
# costs about what reading its own headers once does.
SOURCE_PREFIXES = 16
SOURCE_SPARED_RATIO = 2
# Templates used by a precompiled header are instantiated in it, once, rather
# than in every unit reading it.
INSTANTIATE = ["-fpch-instantiate-templates"]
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


DIRECTIVE = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif|define|include)\b\s*(\S*)")


def includes_under_condition(text):
    """Whether a line including one of our files (by quotes) stands under an
    #if, an include guard aside."""
    directives = [m.groups() for m in map(DIRECTIVE.match, text.splitlines()) if m]
    if len(directives) >= 2 and directives[0][0] == "ifndef" and directives[1] == ("define", directives[0][1]):
        directives = directives[2:]
        closing = max((i for i, d in enumerate(directives) if d[0] == "endif"), default=None)
        if closing is not None:
            del directives[closing]
    depth = 0
    for kind, value in directives:
        if kind in ("if", "ifdef", "ifndef"):
            depth += 1
        elif kind == "endif":
            depth -= 1
        elif kind == "include" and depth > 0 and value.startswith('"'):
            return True
    return False


def write_if_changed(path, text):
    """Writes a prefix's file unless it holds `text` already: a precompiled
    header refuses a file changed since (the other part of a run may be
    reading one made from it)."""
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def forwards_only(path):
    """Whether a file holds nothing but the include of one other."""
    try:
        lines = [line.strip() for line in pathlib.Path(path).read_text(errors="replace").splitlines()]
    except OSError:
        return False
    lines = [line for line in lines if line and not line.startswith("//")]
    return len(lines) == 1 and INCLUDE.match(lines[0]) is not None


class Includes:
    """Who includes what, read from the #include lines of our files (a line
    under an #if counts as included): our files each one reaches and the
    external headers spelled on the way."""

    def __init__(self, root):
        self.folders = [root / folder for folder in FOLDERS]
        self.direct = {}
        # Files including one of ours under an #if (an include guard aside).
        self.conditional = set()

    def of(self, path):
        """Our files `path` includes itself, and the external headers."""
        if path not in self.direct:
            ours, external = [], []
            text = path.read_text(errors="replace")
            if includes_under_condition(text):
                self.conditional.add(path)
            for kind, name in INCLUDE.findall(text):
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


def choose_prefixes(headers, closure, size, most=MAX_PREFIXES, ratio=MIN_SPARED_RATIO):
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
    for _ in range(most):
        best, best_gain = None, 0
        for c in candidates:
            gain = sum(weight[c] - spared[h] for h in fits[c] if weight[c] > spared[h])
            if gain > best_gain:
                best, best_gain = c, gain
        if best is None or best_gain < ratio * weight[best]:
            break
        for h in fits[best]:
            if weight[best] > spared[h]:
                spared[h] = weight[best]
                chosen[h] = best
    return chosen


def chain_headers(headers, closure, flags, chainable):
    """The headers in chains of the same flags (and prefix), each header of
    a chain brought in by the next one, directly or not. Checked as one
    unit, one after another, each header sees before it only headers it
    brings in itself, and the chain costs what its last header costs alone.
    The larger headers are placed first, each chain growing below the one
    whose smallest header is the least that brings the new one in; a header
    whose files include one of ours under an #if takes none below it, since
    the lines it reads are not sure to bring it in."""
    chains = []
    for header in sorted(headers, key=lambda h: (-len(closure[h]), str(h))):
        fits = [c for c in chains
                if chainable(c[-1]) and flags[c[-1]] == flags[header] and str(header) in closure[c[-1]]]
        if fits:
            min(fits, key=lambda c: (len(closure[c[-1]]), str(c[-1]))).append(header)
        else:
            chains.append([header])
    return [chain[::-1] for chain in chains]


def main():
    args = sys.argv[1:]
    if args[:1] == ["--report"]:
        return _check_clang.report(args[1:], "check-alone", "headers and sources")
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
    entry_of_header = {}
    for header in headers:
        entry = entry_of_header[header] = owner(header)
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
            # A header that only includes another (Qt's <QWidget> for
            # qwidget.h) stands for that one: a prefix of it fits any header
            # bringing in what it does, under whatever name.
            top = [f for f in found if f.endswith("/" + name)][:1]
            if top and len(found) > 2 and forwards_only(top[0]):
                return frozenset(found) - frozenset(top)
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

        flags = {header: (tuple(command), directory) for header, command, directory in units}
        # Each header's prefix is chosen first, and a chain holds headers of
        # one prefix: a chain started with the prefix of its first (smallest)
        # header would leave its larger ones without theirs.
        chosen = choose_prefixes(headers, closure, size)
        chains = chain_headers(headers, closure, {h: (flags[h], chosen[h]) for h in headers},
                               lambda h: not (reached[h][0] & includes.conditional))
        units = [(chain, list(flags[chain[0]][0]), flags[chain[0]][1]) for chain in chains]
        # The batched sources alone, each part taking every Nth.
        alone = [(source, syntax_command(entry, keep_pch=True), entry["directory"])
                 for source, entry in sorted(batched, key=lambda item: item[0])]
        # The sources of one program (one set of flags) start with a few of
        # our headers that many of them include, precompiled after the
        # build's precompiled header: a source sees what it would see alone
        # in a build without batches, which includes the build's header
        # first too.
        programs = {}
        for unit in alone:
            programs.setdefault(tuple(unit[1]), []).append(unit)
        if part:
            # Whole programs to each part, the largest first to the part
            # with the fewest sources so far, so that each prefix is
            # precompiled once.
            load = [0] * part[1]
            mine = {}
            for command, members in sorted(programs.items(), key=lambda item: (-len(item[1]), str(item[1][0][0]))):
                least = load.index(min(load))
                load[least] += len(members)
                if least == part[0] - 1:
                    mine[command] = members
            programs = mine
        alone = [unit for members in programs.values() for unit in members]
        entry_of = dict(batched)
        clang_of = {source: clang_command(entry_of[source], keep_modules=True) for source, _, _ in alone}
        ours_of = lambda path: frozenset(str(f) for f in includes.reached(path)[0])
        source_prefix = {}
        for command, members in programs.items():
            reach = {source: ours_of(source) for source, _, _ in members}
            candidates = {header: ours_of(header) for header in
                          sorted({pathlib.Path(f) for r in reach.values() for f in r
                                  if f.endswith(".h")})}
            first = choose_prefixes(list(reach), {**reach, **candidates}, size, SOURCE_PREFIXES, SOURCE_SPARED_RATIO)
            # Each prefix grows to every header of ours that all the sources
            # starting with it include (the largest ones: they bring in the rest).
            for start_with in set(first.values()) - {None}:
                sharing = [reach[source] for source in reach if first[source] == start_with]
                common = {pathlib.Path(f) for f in frozenset.intersection(*sharing) if f.endswith(".h")}
                widest = sorted(h for h in common if not any(str(h) in candidates[o] for o in common if o != h))
                for source in reach:
                    if first[source] == start_with:
                        source_prefix[source] = tuple(widest)
        if part:
            # The headers go to the parts with their prefix, so that each is
            # precompiled once, the largest share first to the part with the
            # least so far; a share's cost is told by the bytes its headers
            # read beyond their prefix, and its prefix's a few times over.
            shares = {}
            for unit in units:
                shares.setdefault(chosen[unit[0][0]] or unit[0][0], []).append(unit)

            def cost(item):
                start_with, members = item
                bytes_of = lambda files: sum(size(f) for f in files)
                own = bytes_of(closure[start_with]) if chosen[members[0][0][0]] is not None else 0
                return sum(bytes_of(closure[u[0][-1]]) - own for u in members) + 3 * own

            load = [0] * part[1]
            units = []
            for item in sorted(shares.items(), key=lambda item: (-cost(item), str(item[0]))):
                least = load.index(min(load))
                load[least] += cost(item)
                if least == part[0] - 1:
                    units += item[1]

        # Each prefix this part uses, precompiled by clang with the flags of
        # the headers it starts (clang takes a precompiled header only with
        # the flags it was made with).
        header_clang = {header: clang_command(entry_of_header[header])[0] + ["-w"] for header in headers}
        # The folders searched do not matter to it: the headers of a prefix
        # are found in the same place with the folders of any header of ours.
        # The optimization level does (it defines __OPTIMIZE__): the pixel
        # kernels of a sanitizer build are compiled at -O1.
        header_flags = {header: tuple(a for a in command if a.startswith(("-D", "-U", "-std", "-f", "-O")))
                        for header, command in header_clang.items()}
        made = {}
        for chain, command, directory in units:
            start_with = chosen[chain[0]]
            clang = header_clang[chain[0]]
            if start_with is None or (start_with, header_flags[chain[0]]) in made:
                continue
            key = hashlib.sha1("\0".join([str(start_with)] + list(header_flags[chain[0]])).encode()).hexdigest()[:16]
            prefix = folder / f"{key}.h"
            text = f"#include {start_with}\n" if isinstance(start_with, str) else f'#include "{start_with}"\n'
            write_if_changed(prefix, text)
            pch = clang + INSTANTIATE + ["-x", "c++-header", str(prefix), "-o", f"{prefix}.pch"]
            made[(start_with, header_flags[chain[0]])] = (prefix, pch, directory)
        # A source's prefix: the build's precompiled header, precompiled by
        # clang with the flags of its program, then the headers of ours it
        # starts with, precompiled on top of that one (chained), so that the
        # build's header is read once for each program.
        chained = {}
        for source, command, directory in alone:
            start_with = source_prefix.get(source) or ()
            clang, build_pch = clang_of[source]
            for key_of, wanted in (((), tuple(clang)), (start_with, tuple(clang))):
                if (key_of, wanted) in made or (key_of, wanted) in chained:
                    continue
                key = hashlib.sha1("\0".join([str(key_of)] + clang).encode()).hexdigest()[:16]
                prefix = folder / f"{key}.h"
                base = made[((), tuple(clang))][0] if key_of else None
                write_if_changed(prefix, (f'#include "{build_pch}"\n' if build_pch and not key_of else "")
                                 + "".join(f'#include "{header}"\n' for header in key_of))
                pch = (clang + ["-w"] + INSTANTIATE + (["-include-pch", f"{base}.pch"] if base else [])
                       + ["-x", "c++-header", str(prefix), "-o", f"{prefix}.pch"])
                (chained if key_of else made)[(key_of, wanted)] = (prefix, pch, directory)
        outcome = dict(zip(made, pool.map(lambda m: run(m[1], m[2])[0], made.values())))
        # A chained prefix is made once its start is; when the start failed
        # the sources starting with it read the build's header as text.
        outcome.update(zip(chained, pool.map(
            lambda item: run(item[1][1], item[1][2])[0] if outcome[((), item[0][1])] == 0 else 1,
            chained.items())))
        made.update(chained)

        def check(unit):
            chain, _, directory = unit
            start_with = chosen[chain[0]]
            command = header_clang[chain[0]]
            if start_with is not None and outcome[(start_with, header_flags[chain[0]])] == 0:
                # (A prefix that does not compile fails as a header of its own.)
                command = command + ["-include-pch", f"{made[(start_with, header_flags[chain[0]])][0]}.pch"]
            command = command + ["-fsyntax-only", "-x", "c++", "-"]
            code, output = run(command, directory, "".join(f'#include "{header}"\n' for header in chain))
            if code == 0:
                return []
            if len(chain) == 1:
                return [{"unit": str(chain[0].relative_to(root)), "output": output}]
            # The headers that fail alone; the chain as a whole if none does.
            found = []
            for header in chain:
                one, text = run(command, directory, f'#include "{header}"\n')
                if one != 0:
                    found.append({"unit": str(header.relative_to(root)), "output": text})
            return found or [{"unit": " + ".join(str(h.relative_to(root)) for h in chain), "output": output}]

        # gcc's own reading of the headers: its warnings (-Wsubobject-linkage
        # among them, which clang lacks and which fires only in a header)
        # and errors, all the headers of one set of flags in one unit after
        # the build's precompiled header, since what a header includes is
        # checked above. A unit that fails is checked in halves, down to the
        # headers that fail on their own.
        together = {}
        for chain, _, _ in units:
            for header in chain:
                entry = entry_of_header[header]
                together.setdefault((tuple(syntax_command(entry, keep_pch=True)), entry["directory"]), []).append(header)

        def check_with_gcc(members, command, directory):
            code, output = run(command + ["-x", "c++", "-"], directory,
                               "".join(f'#include "{header}"\n' for header in members))
            if code == 0:
                return []
            if len(members) == 1:
                return [{"unit": str(members[0].relative_to(root)), "output": output}]
            half = len(members) // 2
            return (check_with_gcc(members[:half], command, directory)
                    + check_with_gcc(members[half:], command, directory))

        checked = sum(len(chain) for chain, _, _ in units)

        def check_source(unit):
            source, gcc_command, directory = unit
            start_with = source_prefix.get(source) or ()
            clang, build_pch = clang_of[source]
            # Errors only: the build reports gcc's warnings.
            command = clang + ["-w"]
            usable = [key for key in ((start_with, tuple(clang)), ((), tuple(clang))) if outcome[key] == 0]
            if usable:
                command += ["-include-pch", f"{made[usable[0]][0]}.pch"]
            elif build_pch:
                # As text: the driver would take gcc's precompiled header
                # beside it for one of its own, and refuse it.
                command += ["-Xclang", "-include", "-Xclang", build_pch]
            code, output = run(command + ["-fsyntax-only", str(source)], directory)
            if code != 0:
                # Clang refuses a few things gcc takes (a lambda capturing a
                # structured binding): what it refuses is checked by gcc.
                code, output = run(gcc_command + [str(source)], directory)
            return [] if code == 0 else [{"unit": str(source.relative_to(root)), "output": output}]

        for found in pool.map(check, units):
            failed += found
        for found in pool.map(lambda item: check_with_gcc(sorted(item[1]), list(item[0][0]), item[0][1]),
                              together.items()):
            failed += found
        for found in pool.map(check_source, alone):
            failed += found
    # A header failing for both compilers is named once.
    named = set()
    failed = [f for f in failed if not (f["unit"] in named or named.add(f["unit"]))]
    seconds = time.monotonic() - start
    if results:
        results.write_text(json.dumps({"units": checked + len(alone), "failed": failed}))
    for failure in failed:
        print(f"== {failure['unit']}\n{failure['output']}", end="" if failure["output"].endswith("\n") else "\n")
    print(f"check-alone: {checked} headers (in {len(units)} units) and {len(alone)} sources, {len(failed)} failed, "
          f"{seconds:.0f} s on {jobs} jobs")
    return 0 if results or not failed else 1


if __name__ == "__main__":
    sys.exit(main())
