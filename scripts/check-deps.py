#!/usr/bin/env python3
"""Checks that dependencies between the areas under src/ point one way only.

From the bottom up: platform, model (animation, layer, project), effects,
render, document, playback beside the media services and the assistant's
engine (assistant/engine), export, the interface kit (ui), the panel areas
side by side (stage, timeline, inspector, library, capture, assistant), the
shell (workspace), the application, diagnostics,
and the executable's entry (src/app/main.cpp), which puts them together, on
top. A file in one area may include headers of its own area and of the
areas below it, never of one above nor of another area on its own floor (what
two panels share lives in ui); a library links the same way. Only the
interface areas may include or link Qt Widgets.

Prints one line per violation and exits with status 1 if there is any.
Usage: scripts/check-deps.py [repository root]
"""

import pathlib
import re
import sys

# Areas from the bottom up; areas on one floor stand side by side and never
# use each other.
RANKS = [
    ["platform"],
    ["model/animation"],
    ["model/layer"],
    ["model/project"],
    ["effects"],
    ["render"],
    ["document"],
    ["playback", "media", "assistant/engine"],
    ["export"],
    ["ui"],
    ["stage", "timeline", "inspector", "library", "capture", "assistant"],
    ["workspace"],
    ["app"],
    ["diagnostics"],
    ["main"],
]
# Files that form an area of their own, apart from the folder they sit in.
OWN_AREA_FILES = {"app/main.cpp": "main"}
RANK = {area: i for i, areas in enumerate(RANKS) for area in areas}
PANEL_AREAS = set(RANKS[RANK["stage"]])
WIDGET_AREAS = {"ui", "workspace", "app", "diagnostics", "main"} | PANEL_AREAS


def reaches(area, other):
    """Why `area` may not use `other`, or None when it may."""
    if RANK[other] > RANK[area]:
        return "which sits above it"
    if RANK[other] == RANK[area] and other != area:
        return "which stands beside it on the same floor"
    return None

# Headers of Qt Widgets when the development files are not where we look.
FALLBACK_WIDGET_HEADERS = {
    "QApplication", "QWidget", "QMainWindow", "QDialog", "QMessageBox", "QFileDialog",
    "QPushButton", "QLabel", "QLineEdit", "QMenu", "QMenuBar", "QToolBar",
    "QBoxLayout", "QVBoxLayout", "QHBoxLayout", "QGridLayout", "QScrollArea", "QTextBrowser",
}


def area_of(relative):
    """The area a path under src/ (or an include path) belongs to, or None.

    A folder of an area may form an area of its own (model/animation,
    assistant/engine); the model's files all sit in one of its folders."""
    if relative in OWN_AREA_FILES:
        return OWN_AREA_FILES[relative]
    parts = pathlib.PurePosixPath(relative).parts
    if not parts:
        return None
    if len(parts) >= 2 and parts[0] + "/" + parts[1] in RANK:
        return parts[0] + "/" + parts[1]
    return parts[0] if parts[0] in RANK else None


def widget_headers():
    for base in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets",
                 "/usr/include/aarch64-linux-gnu/qt6/QtWidgets"):
        path = pathlib.Path(base)
        if path.is_dir():
            return {p.name for p in path.iterdir()}
    return set(FALLBACK_WIDGET_HEADERS)


INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def check_includes(src, problems):
    widgets = widget_headers()
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc", ".inl") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        area = area_of(relative)
        if area is None:
            problems.append(f"src/{relative}: not in any known area; add the area to scripts/check-deps.py")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            where = f"src/{relative}:{number}"
            first = target.split("/", 1)[0]
            if first == "QtWidgets" or ("/" not in target and target in widgets):
                if area not in WIDGET_AREAS:
                    problems.append(f"{where}: includes Qt Widgets ({target}), but only the UI areas may")
                continue
            included = area_of(target) if "/" in target else None
            why = reaches(area, included) if included is not None else None
            if why:
                problems.append(f"{where}: {area} includes {target} from {included}, {why}")


def cmake_calls(text, command):
    """Argument lists of every call of `command` in a CMake file."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(r"\b" + command + r"\s*\(([^)]*)\)", text, re.IGNORECASE):
        yield match.group(1).split()


def check_links(src, problems):
    files = sorted(src.rglob("CMakeLists.txt"))
    library_area = {}
    for cmake in files:
        area = area_of(cmake.parent.relative_to(src).as_posix())
        for args in cmake_calls(cmake.read_text(), "add_library"):
            if args and area is not None:
                library_area[args[0]] = area
    for cmake in files:
        relative = cmake.relative_to(src).as_posix()
        for args in cmake_calls(cmake.read_text(), "target_link_libraries"):
            if not args or args[0] not in library_area:
                continue
            area = library_area[args[0]]
            for library in args[1:]:
                if library in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    continue
                if library == "Qt6::Widgets" and area not in WIDGET_AREAS:
                    problems.append(f"src/{relative}: {args[0]} ({area}) links Qt Widgets, but only the UI areas may")
                linked = library_area.get(library)
                why = reaches(area, linked) if linked is not None else None
                if why:
                    problems.append(f"src/{relative}: {args[0]} ({area}) links {library} from {linked}, {why}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    problems = []
    check_includes(src, problems)
    check_links(src, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"Dependency order broken in {len(problems)} place(s). From the bottom up the order is "
              "platform, model (animation, layer, project), effects, render, document, playback, media and "
              "the assistant's engine, export, ui, the panel areas (stage, timeline, inspector, library, capture, assistant), "
              "workspace, app, diagnostics, the executable's main.cpp: move the piece a lower area needs down, and what two panels "
              "share into ui, rather than reaching up or across.",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
