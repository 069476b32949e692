#!/usr/bin/env python3
"""Checks that every text the interface translates can be extracted by lupdate.

lupdate only sees a string literal that is the whole text argument of tr(),
QCoreApplication::translate() or one of the QT_*_NOOP marks. A literal that
reaches the translation any other way is looked up at run time but never
lands in a .ts file, so no translator ever sees it. Two shapes of that are
caught here, from the sources alone:

- a helper (function or lambda) that takes a `const char*` and hands it to
  tr() or translate(), or to another such helper, called in its own file
  with a bare literal. Such a helper is fine for texts read from a table
  whose rows are marked; a literal given to it must carry the mark itself,
  or go through a Q_DECLARE_TR_FUNCTIONS holder of the same context instead;
- a tr() or translate() whose text is an expression holding literals, such
  as `tr(ok ? "Saved" : "Failed")`, rather than a literal.

Then lupdate runs over src/ into a scratch file, as a dry run: any warning
it prints (a tr() in a class without Q_OBJECT or Q_DECLARE_TR_FUNCTIONS, a
qualifier it cannot resolve) fails the check, since the context it records
may then not be the one looked up at run time.

Texts kept in tables and translated through a variable are lupdate's to
find through their marks; this check cannot follow a variable to its rows.
It reads the sources once and takes a second or two.

Prints one line per finding and exits with status 1 if there is any.
Usage: scripts/check-translations.py [repository root]
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

TRANSLATE_CALLS = {"tr": 0, "translate": 1, "trUtf8": 0}
MARKS = ("QT_TR_NOOP", "QT_TRANSLATE_NOOP", "QT_TRANSLATE_NOOP3", "QT_TR_NOOP_UTF8",
         "QT_TRANSLATE_NOOP_UTF8", "QT_TR_N_NOOP", "QT_TRANSLATE_N_NOOP")
NOT_FUNCTIONS = {"if", "while", "for", "switch", "return", "sizeof", "catch", "decltype",
                 "alignof", "noexcept", "static_assert", "defined"}
# lupdate's notice about a specialisation of a class it has not seen
# declared (std::hash<...>); it does not concern translation.
HARMLESS_LUPDATE = ("Ignoring definition of undeclared qualified class",)

TOKEN = re.compile(r'(?P<comment>//[^\n]*|/\*.*?(?:\*/|$))'
                   r'|(?P<string>(?:\b(?:u8|u|U|L))?R"(?P<delim>[^(\s"]*)\(.*?\)(?P=delim)"'
                   r'|(?:\b(?:u8|u|U|L))?"(?:\\.|[^"\\\n])*")'
                   r"|(?P<char>(?<![\w'])'(?:\\.|[^'\\\n])+')", re.S)


def blank(text):
    """The code with comments turned into spaces and the inside of each
    literal into underscores, at the same offsets, and the string literals'
    spans."""
    out = []
    literals = []
    last = 0
    for m in TOKEN.finditer(text):
        out.append(text[last:m.start()])
        body = m.group(0)
        if m.group("comment"):
            out.append(re.sub(r"[^\n]", " ", body))
        else:
            quote = body.index(body[-1])
            out.append(body[:quote + 1] + re.sub(r"[^\n]", "_", body[quote + 1:-1]) + body[-1])
            if m.group("string"):
                literals.append((m.start(), m.end()))
        last = m.end()
    out.append(text[last:])
    return "".join(out), literals


def closing(code, open_at, pair="()"):
    """The offset of the bracket that closes the one at `open_at`."""
    depth = 0
    for j in range(open_at, len(code)):
        c = code[j]
        if c == pair[0]:
            depth += 1
        elif c == pair[1]:
            depth -= 1
            if depth == 0:
                return j
    return -1


def arguments(code, open_at):
    """The top-level arguments of the call whose '(' is at `open_at`, as
    (start, end) offsets, and the offset of the closing ')'."""
    end = closing(code, open_at)
    if end < 0:
        return [], -1
    args = []
    depth = 0
    start = open_at + 1
    for j in range(open_at + 1, end):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            args.append((start, j))
            start = j + 1
    if code[start:end].strip():
        args.append((start, end))
    return args, end


def unmarked_literals(code, literals, start, end):
    """The literals within [start, end) that no QT_*_NOOP mark encloses."""
    marked = []
    for m in re.finditer(r"\b(" + "|".join(MARKS) + r")\s*\(", code[start:end]):
        open_at = start + m.end() - 1
        marked.append((open_at, closing(code, open_at)))
    return [(a, b) for a, b in literals
            if start <= a < end and not any(o < a < c for o, c in marked)]


def is_pure_literal(code, literals, start, end):
    """Whether the argument is nothing but adjacent string literals."""
    rest = code[start:end]
    for a, b in literals:
        if start <= a < end:
            rest = rest.replace(code[a:b], " ", 1)
    return not rest.strip() and any(start <= a < end for a, _ in literals)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


class Source:
    def __init__(self, path, root):
        self.path = path
        self.name = path.relative_to(root).as_posix()
        self.text = path.read_text(encoding="utf-8", errors="replace")
        self.code, self.literals = blank(self.text)

    def calls(self, name):
        """The unqualified calls of `name` (not `x.name(` nor `x->name(`)."""
        for m in re.finditer(r"(?<![\w.>])" + re.escape(name) + r"\s*\(", self.code):
            if self.code[max(0, m.start() - 2):m.start()].endswith("->"):
                continue
            yield m.start(), m.end() - 1


def definitions(source):
    """Functions and lambdas with their `const char*` parameters:
    (name, offset of the name, {parameter: index}, body start, body end)."""
    code = source.code
    for m in re.finditer(r"(\b[A-Za-z_]\w*|\])\s*\(", code):
        name = m.group(1)
        if name in NOT_FUNCTIONS:
            continue
        open_at = m.end() - 1
        # Most calls and definitions take no text: skip them before parsing.
        if code.find("char", open_at, open_at + 400) < 0:
            continue
        params, close = arguments(code, open_at)
        if close < 0:
            continue
        texts = {}
        for index, (a, b) in enumerate(params):
            p = re.fullmatch(r"\s*const\s+char\s*\*\s*(?:const\s+)?(\w+)\s*(?:=.*)?", code[a:b], re.S)
            if p:
                texts[p.group(1)] = index
        if not texts:
            continue
        after = re.match(r"(?:\s|const\b|noexcept\b|override\b|final\b|mutable\b|->\s*[\w:<>,\s*&]+?(?=\{))*\{",
                         code[close + 1:])
        if not after:
            continue
        body_start = close + after.end()
        body_end = closing(code, body_start - 1, "{}")
        if name == "]":
            named = re.search(r"\b(\w+)\s*=\s*\[[^\]]*$", code[max(0, m.start() - 200):m.start()])
            if not named:
                continue
            name = named.group(1)
        yield name, m.start(), texts, body_start, body_end


def find_helpers(sources):
    """The translating helpers of each file: {(file, name): text index}."""
    helpers = {}
    found = {s.name: list(definitions(s)) for s in sources}
    changed = True
    while changed:
        changed = False
        for source in sources:
            local = {name: i for (file, name), i in helpers.items() if file == source.name}
            calls = dict(TRANSLATE_CALLS, **local)
            for name, _, texts, start, end in found[source.name]:
                if (source.name, name) in helpers:
                    continue
                body = source.code[start:end]
                for call, text_index in calls.items():
                    for m in re.finditer(r"(?<![\w.>])" + call + r"\s*\(", body):
                        args, _ = arguments(source.code, start + m.end() - 1)
                        if len(args) <= text_index:
                            continue
                        a, b = args[text_index]
                        arg = source.code[a:b].strip()
                        if arg in texts:
                            helpers[(source.name, name)] = texts[arg]
                            changed = True
                            break
                    if (source.name, name) in helpers:
                        break
    return helpers, found


def check_sources(root):
    problems = []
    sources = [Source(p, root) for p in sorted((root / "src").rglob("*"))
               if p.suffix in (".cpp", ".h") and p.is_file()]
    helpers, found = find_helpers(sources)
    by_file = {s.name: s for s in sources}

    for (file, name), text_index in sorted(helpers.items()):
        source = by_file[file]
        own = {at for n, at, *_ in found[file] if n == name}
        for at, open_at in source.calls(name):
            if at in own:
                continue
            args, _ = arguments(source.code, open_at)
            if len(args) <= text_index:
                continue
            a, b = args[text_index]
            for la, lb in unmarked_literals(source.code, source.literals, a, b)[:1]:
                problems.append(f"{file}:{line_of(source.text, la)}: {source.text[la:lb]} goes to {name}(), which "
                                f"translates it, with no QT_TRANSLATE_NOOP mark: lupdate misses it")

    for source in sources:
        for call, text_index in TRANSLATE_CALLS.items():
            for at, open_at in source.calls(call):
                args, _ = arguments(source.code, open_at)
                if len(args) <= text_index:
                    continue
                a, b = args[text_index]
                if is_pure_literal(source.code, source.literals, a, b):
                    continue
                for la, lb in unmarked_literals(source.code, source.literals, a, b)[:1]:
                    problems.append(f"{source.name}:{line_of(source.text, la)}: {source.text[la:lb]} is part of "
                                    f"an expression given to {call}(); lupdate extracts only a whole literal")
    return problems


def lupdate_program():
    named = os.environ.get("QM_LUPDATE")
    if named:
        return named
    for candidate in ("lupdate", "lupdate-qt6", "/usr/lib/qt6/bin/lupdate"):
        found = shutil.which(candidate)
        if found:
            return found
    return None


def check_lupdate(root):
    program = lupdate_program()
    if not program:
        return ["lupdate was not found (Debian package qt6-l10n-tools; or set QM_LUPDATE)"]
    with tempfile.TemporaryDirectory() as scratch:
        ts = pathlib.Path(scratch) / "quillmoor.ts"
        run = subprocess.run([program, "-silent", "-locations", "none", "-I", str(root / "src"),
                              str(root / "src"), "-ts", str(ts)],
                             capture_output=True, text=True, check=False)
        lines = [line for line in (run.stdout + run.stderr).splitlines()
                 if line.strip() and not any(h in line for h in HARMLESS_LUPDATE)]
        if run.returncode != 0:
            return [f"lupdate failed ({run.returncode})"] + lines
        if not ts.is_file() or "<message>" not in ts.read_text(encoding="utf-8"):
            return ["lupdate extracted no text from src/"]
        return [f"lupdate: {line}" for line in lines]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check_sources(root) + check_lupdate(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
