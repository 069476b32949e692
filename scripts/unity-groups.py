#!/usr/bin/env python3
"""Puts the sources of one program or library into batches for a unity
build.

A batch is compiled as one file, so everything a source declares at
namespace scope (the helpers in its anonymous namespace above all) meets
what the other files of its batch declare. Two files that both have a `sec`
would then fail to compile, or worse, a call could quietly reach the other
file's overload. So files that declare a name in common, or where one
defines a macro the other spells, never share a batch; the rest are packed
first-fit, in name order, up to the batch size.

The names are read with a small scanner, not a compiler: it errs towards
seeing more declarations than there are, which only makes batches smaller.
The local headers a test file includes count as its own declarations,
except when both files take them from the same header (a name the file
defines that one of them declares counts as the header's); of a library source,
only the names that no header of the program declares count (its helpers),
since the rest are definitions of what its headers declare.

Usage: unity-groups.py [--cache <file>] <batch size> <source>...
Prints one line per batched source, "<group number> <source>"; sources that
are not C++ source files are left out (they are compiled on their own).
"""

import os
import pathlib
import pickle
import re
import sys

TOKEN = re.compile(r"\$str|[A-Za-z_][A-Za-z0-9_]*|::|->|<<=?|>>=?|[<>=!]=|&&|\|\||\S")
STRING = " $str "
KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "char", "class", "const", "consteval", "constexpr", "constinit",
    "decltype", "double", "enum", "explicit", "extern", "float", "friend", "inline", "int", "long", "mutable",
    "namespace", "noexcept", "operator", "return", "short", "signed", "sizeof", "static", "static_assert",
    "struct", "template", "thread_local", "typedef", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "const_cast", "static_cast", "reinterpret_cast", "dynamic_cast", "requires", "concept", "final",
    "override", "nullptr", "true", "false", "this", "new", "delete", "default", "public", "private", "protected",
}


# What the scanner skips, in the order tried at each place: preprocessor
# lines (with their continuations), comments, raw and plain string literals,
# numbers (whose digit separators would read as character literals) and
# character literals.
SKIPPED = re.compile(
    r"""(?P<directive>^[ \t]*\#(?:[^\n]*\\\n)*[^\n]*)"""
    r"""|//[^\n]*"""
    r"""|/\*.*?\*/"""
    r"""|\b(?:u8|u|U|L)?R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)\""""
    r"""|\b(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*\""""
    r"""|"(?:\\.|[^"\\\n])*\""""
    r"""|\b[0-9][0-9a-zA-Z_.']*"""
    r"""|'(?:\\.|[^'\\\n])+'""",
    re.M | re.S,
)
DEFINE = re.compile(r"\#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)")


def strip(text):
    """The text without comments, string and character literals, numbers
    and preprocessor lines; and the names of the macros it defines."""
    macros = set()

    def replace(match):
        if match.group("directive") is not None:
            define = DEFINE.search(match.group("directive"))
            if define:
                macros.add(define.group(1))
            return "\n"
        token = match.group(0)
        if token.startswith(("//", "/*")):
            return " "
        return " 0 " if token[0].isdigit() else STRING

    return SKIPPED.sub(replace, text), macros


def without_attributes(tokens):
    """The tokens without [[...]] and alignas(...)."""
    out = []
    i = 0
    while i < len(tokens):
        if tokens[i] == "[" and i + 1 < len(tokens) and tokens[i + 1] == "[":
            depth = 0
            while i < len(tokens):
                depth += {"[": 1, "]": -1}.get(tokens[i], 0)
                i += 1
                if depth == 0:
                    break
            continue
        if tokens[i] == "alignas" and i + 1 < len(tokens) and tokens[i + 1] == "(":
            depth = 0
            i += 1
            while i < len(tokens):
                depth += {"(": 1, ")": -1}.get(tokens[i], 0)
                i += 1
                if depth == 0:
                    break
            continue
        out.append(tokens[i])
        i += 1
    return out


class Scanner:
    """The names a file declares at namespace scope (also by the named
    namespace holding them), and the namespaces it names in using-directives."""

    def __init__(self, tokens):
        self.tokens = tokens
        self.names = set()
        self.spaces = {}
        self.directives = set()
        self.namespace = []

    def run(self):
        self.scope(0, len(self.tokens))
        return self.names

    def add(self, name):
        self.names.add(name)
        self.spaces.setdefault("::".join(self.namespace), set()).add(name)

    def matching(self, i, open_, close):
        depth = 0
        for j in range(i, len(self.tokens)):
            if self.tokens[j] == open_:
                depth += 1
            elif self.tokens[j] == close:
                depth -= 1
                if depth == 0:
                    return j
        return len(self.tokens) - 1

    def scope(self, begin, end):
        """Declarations between begin and end, at namespace scope."""
        i = begin
        statement = []
        while i < end:
            t = self.tokens[i]
            if t == "namespace":
                # namespace [name] { ... } or a namespace alias.
                j = i + 1
                while j < end and self.tokens[j] not in ("{", ";", "="):
                    j += 1
                if j < end and self.tokens[j] == "{":
                    close = self.matching(j, "{", "}")
                    named = [t for t in self.tokens[i + 1:j] if t.isidentifier() and t != "inline"]
                    self.namespace += named
                    self.scope(j + 1, close)
                    del self.namespace[len(self.namespace) - len(named):]
                    i = close + 1
                    statement = []
                    continue
                if j < end and self.tokens[j] == "=" and i + 1 < j:
                    self.add(self.tokens[i + 1])
            if t == "extern" and i + 2 < end and self.tokens[i + 1] == "$str" and self.tokens[i + 2] == "{":
                close = self.matching(i + 2, "{", "}")
                self.scope(i + 3, close)
                i = close + 1
                statement = []
                continue
            if t == "(":
                close = self.matching(i, "(", ")")
                statement.extend(self.tokens[i:close + 1])
                i = close + 1
                continue
            if t == "{":
                close = self.matching(i, "{", "}")
                self.declaration(statement, self.tokens[i + 1:close])
                i = close + 1
                # A body ends a function or a class; an initializer goes on
                # to its semicolon.
                if i < end and self.tokens[i] in (";", ","):
                    i += 1
                    statement = []
                elif self.is_initializer(statement):
                    statement.append("{}")
                else:
                    statement = []
                continue
            if t == ";":
                self.declaration(statement, None)
                statement = []
                i += 1
                continue
            statement.append(t)
            i += 1
        if statement:
            self.declaration(statement, None)

    @staticmethod
    def is_initializer(statement):
        return bool(statement) and (statement[-1] == "=" or statement[-1].isidentifier()
                                    and statement[0] not in ("struct", "class", "union", "enum")
                                    and "(" not in statement)

    def declaration(self, statement, body):
        s = without_attributes(statement)
        while s and s[0] == "template":
            # Leaves out the parameter list.
            depth, j = 0, 1
            while j < len(s):
                if s[j] == "<":
                    depth += 1
                elif s[j] == ">":
                    depth -= 1
                elif s[j] == ">>":
                    depth -= 2
                j += 1
                if depth <= 0:
                    break
            s = s[j:]
        if not s:
            return
        if s[0] == "using":
            if len(s) > 1 and s[1] == "namespace":
                self.directives.add("::".join(t for t in s[2:] if t.isidentifier()))
                return
            names = [t for t in s[1:] if t.isidentifier()]
            if "=" in s:
                self.add(s[1])
            elif names:
                self.add(names[-1])
            return
        if s[0] == "typedef":
            names = [t for t in s if t.isidentifier() and t not in KEYWORDS]
            if names:
                self.add(names[-1])
            return
        if s[0] in ("static_assert",):
            return
        head = [t for t in s if t not in ("inline", "static", "constexpr", "const", "extern")]
        for k, t in enumerate(head[:3]):
            if t in ("struct", "class", "union", "enum"):
                rest = [x for x in head[k + 1:] if x not in ("class", "struct")]
                if rest and rest[0].isidentifier() and rest[0] not in KEYWORDS:
                    self.add(rest[0])
                if t == "enum" and body is not None and head[k + 1] not in ("class", "struct"):
                    self.enumerators(body)
                return
        if s[0].isupper() and s[0].isidentifier() and len(s) > 1 and s[1] == "(" and re.fullmatch(r"[A-Z0-9_]+", s[0]):
            # A macro at namespace scope (TEST, INSTANTIATE_TEST_SUITE_P, ...):
            # what it declares is named after its arguments.
            self.add(" ".join(s))
            return
        # A function or a variable: the name before the first of these
        # outside template arguments (before the name, "<" opens those).
        angles = 0
        for k, t in enumerate(s):
            if t == "<" and not (k > 0 and s[k - 1] == "operator"):
                angles += 1
            elif t in (">", ">>") and angles > 0:
                angles = max(0, angles - len(t))
            if angles > 0:
                continue
            if t in ("(", "=", "[", ",", "{}") or t == ":" and k > 0:
                name = s[k - 1] if k > 0 else None
                start = k - 1
                if name == ")" and k > 2 and s[k - 2] == "(" and s[k - 3] == "operator":
                    name = "operator()"
                    start = k - 3
                elif k > 1 and s[k - 2] == "operator":
                    name = "operator" + name
                    start = k - 2
                if start > 0 and s[start - 1] == "::":
                    # A member or a function of a namespace defined out of
                    # its class or namespace: it declares nothing new.
                    return
                if name and (name.isidentifier() and name not in KEYWORDS or name.startswith("operator")):
                    self.add(name)
                return
        last = [t for t in s if t.isidentifier() and t not in KEYWORDS]
        if last:
            self.add(last[-1])

    def enumerators(self, body):
        depth = 0
        expect = True
        for t in body:
            if t in ("(", "{", "["):
                depth += 1
            elif t in (")", "}", "]"):
                depth -= 1
            elif depth == 0 and t == ",":
                expect = True
            elif depth == 0 and expect and t.isidentifier():
                self.add(t)
                expect = False


# Raised whenever what read() returns changes.
CACHE_VERSION = 3


class Cache:
    """What was read of each file, kept in a file between runs (CMake runs
    this once per test program) and read again only when a file changed."""

    def __init__(self, path):
        self.path = path
        self.entries = {}
        self.changed = False
        if path:
            try:
                with open(path, "rb") as file:
                    version, self.entries = pickle.load(file)
                if version != CACHE_VERSION:
                    self.entries = {}
            except (OSError, pickle.UnpicklingError, EOFError, ValueError, TypeError):
                self.entries = {}

    def get(self, path, stamp):
        entry = self.entries.get(str(path))
        return entry[1] if entry and entry[0] == stamp else None

    def put(self, path, stamp, result):
        self.entries[str(path)] = (stamp, result)
        self.changed = True

    def save(self):
        if self.path and self.changed:
            temporary = f"{self.path}.{os.getpid()}"
            with open(temporary, "wb") as file:
                pickle.dump((CACHE_VERSION, self.entries), file)
            os.replace(temporary, self.path)


def read(path, cache):
    """(declared names, macro names, every identifier, local headers, names
    by namespace, namespaces of using-directives) of a file."""
    try:
        status = path.stat()
        stamp = (status.st_mtime_ns, status.st_size)
        text = None
    except OSError:
        stamp, text = None, ""
    result = cache.get(path, stamp)
    if result is not None:
        return result
    if text is None:
        text = path.read_text(errors="replace")
    stripped, macros = strip(text)
    tokens = TOKEN.findall(stripped)
    includes = re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M)
    scanner = Scanner(tokens)
    scanner.run()
    result = (scanner.names, macros, set(t for t in tokens if t.isidentifier()), includes, scanner.spaces,
              scanner.directives)
    cache.put(path, stamp, result)
    return result


def local_headers(path, roots, cache, seen=None):
    """The headers of the tests a file includes, directly or not."""
    seen = set() if seen is None else seen
    for include in read(path, cache)[3]:
        for folder in [path.parent] + roots:
            header = (folder / include).resolve()
            if header.is_file():
                if header not in seen and any(header.is_relative_to(r) for r in roots):
                    seen.add(header)
                    local_headers(header, roots, cache, seen)
                break
    return seen


def main():
    arguments = sys.argv[1:]
    cache_file = None
    if arguments[:1] == ["--cache"]:
        cache_file, arguments = arguments[1], arguments[2:]
    size = int(arguments[0])
    sources = [pathlib.Path(p).resolve() for p in arguments[1:] if p.endswith((".cpp", ".cc", ".cxx"))]
    tests = pathlib.Path(__file__).resolve().parent.parent / "tests"
    roots = [tests]
    cache = Cache(cache_file)

    # What a using-directive for a namespace of the program brings in: the
    # names its headers declare in it, wherever they are included.
    # And what the headers of the program declare, by namespace.
    program = {}
    headers = {}
    for header in sorted((tests.parent / "src").rglob("*.h")):
        for space, names in read(header, cache)[4].items():
            headers.setdefault(space, set()).update(names)
            if space:
                program.setdefault(space, set()).update(names)

    facts = {}
    for source in sources:
        names, macros, identifiers, _, spaces, directives = read(source, cache)
        declared = {name: source for name in names}
        if not source.is_relative_to(tests):
            # A library source defines what its headers declare (overloads
            # of one name among them, a toJson per type): only the names no
            # header of the program declares in their namespace are its own.
            declared = {name: source for space, found in spaces.items() for name in found
                        if name not in headers.get(space, ())}
        own = set(declared)
        for header in sorted(local_headers(source, roots, cache)):
            header_names, header_macros, header_identifiers, _, _, header_directives = read(header, cache)
            for name in header_names:
                # What the file defines of a header it includes (a helper
                # the header declares) comes from that header.
                if name in own:
                    own.discard(name)
                    declared[name] = header
                else:
                    declared.setdefault(name, header)
            macros = macros | {(m, header) for m in header_macros}
            identifiers = identifiers | header_identifiers
            directives = directives | header_directives
        brought = {}
        for space in sorted(directives):
            for name in program.get(space, ()):
                brought.setdefault(name, "namespace " + space)
        macros = {m if isinstance(m, tuple) else (m, source) for m in macros}
        facts[source] = (declared, brought, macros, identifiers)

    def clash(a, b):
        declared_a, brought_a, macros_a, identifiers_a = facts[a]
        declared_b, brought_b, macros_b, identifiers_b = facts[b]
        # A name of one file meets a name the other declares or brings in by a
        # using-directive; names two files take from one place meet nothing.
        for mine, theirs in ((declared_a, declared_b), (declared_a, brought_b), (declared_b, brought_a)):
            for name, origin in mine.items():
                if name in theirs and theirs[name] != origin:
                    return True
        for macros, identifiers, other in ((macros_a, identifiers_b, macros_b), (macros_b, identifiers_a, macros_a)):
            for name, origin in macros:
                if name in identifiers and (name, origin) not in other:
                    return True
        return False

    groups = []
    for source in sorted(sources):
        for group in groups:
            if len(group) < size and not any(clash(source, other) for other in group):
                group.append(source)
                break
        else:
            groups.append([source])
    for number, group in enumerate(groups):
        for source in group:
            print(number, source)
    cache.save()


if __name__ == "__main__":
    main()
