#!/usr/bin/env python3
"""Fails when a project #include crosses the layers or reaches code that
CMake does not link.

The layers: each folder may include only itself and the folders below it, as
the table says; tests of a folder may include what the folder may, the
folder itself, its subfolders and tests/.

The links: CMake is configured for Linux and for Windows (mingw-w64) in
build/include-check/, and its file API names each target's sources and the
libraries it depends on. A project file an include reaches, however written
("…", <…>, with ../), belongs to the targets that build it or its .cpp (a
header without one needs nothing linked); every target that compiles the
including file, directly or through headers, must be one of those or depend
on one, in each configuration that builds it."""
import json
import os
import pathlib
import re
import subprocess
import sys

# Folder -> the folders its code may include, besides itself. The longest
# folder that holds a file is its layer.
LOWER = ["platform"]
RECORDS = LOWER + ["records"]
LAYOUTS = RECORDS + ["layouts"]
BELOW_APP = LAYOUTS + ["delimited", "fileutils"]
ALLOWED = {
    "platform": [],
    "records": LOWER,
    "layouts": RECORDS,
    "delimited": LAYOUTS,
    "fileutils": RECORDS,
    "vcl": LOWER,
    "vcl/qt": LOWER + ["vcl"],
    "vcl/win32": LOWER + ["vcl"],
    "app/core": BELOW_APP,
    "app/batch": BELOW_APP + ["vcl", "app/core"],
    "app": BELOW_APP + ["vcl", "vcl/qt", "vcl/win32", "app/core"],
    # Programs and harnesses that drive the whole tool.
    "tests": BELOW_APP + ["vcl", "app", "app/core", "app/batch"],
    "fuzz": BELOW_APP + ["app/core", "tests"],
    "bench": BELOW_APP + ["vcl", "vcl/qt", "app", "app/core", "tests"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# The configurations whose targets together build every source.
CONFIGURATIONS = {
    "linux": ["-DZIRORUZE_FAULTS=ON"],
    "windows": ["-DCMAKE_TOOLCHAIN_FILE={root}/cmake/mingw-w64-x86_64.cmake", "-DZIRORUZE_WITH_QT=OFF",
                "-DZIRORUZE_FAULTS=ON", "-DPython3_EXECUTABLE=/usr/bin/python3"],
}
LIBRARIES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY", "INTERFACE_LIBRARY"}


def layer_of(path: str) -> tuple[str, bool]:
    """The layer a file belongs to, and whether it is test code."""
    parts = path.split("/")
    is_test = "tests" in parts[1:]
    folder = "/".join(p for p in parts[:-1] if p != "tests") if is_test else "/".join(parts[:-1])
    while folder and folder not in ALLOWED:
        folder = folder.rpartition("/")[0]
    return folder, is_test


def target_of(include: str) -> str:
    folder = include.rpartition("/")[0]
    if folder.endswith("/tests") or folder == "tests" or "/tests/" in folder or folder.startswith("tests/"):
        return "tests"
    while folder and folder not in ALLOWED:
        folder = folder.rpartition("/")[0]
    return folder


def crosses_layers(path: str, included: str) -> str | None:
    layer, is_test = layer_of(path)
    target = target_of(included)
    if not layer or not target or target == layer:
        return None
    allowed = set(ALLOWED[layer])
    if is_test and (target == "tests" or target.startswith(layer + "/")):
        return None
    if target not in allowed:
        return f"{layer} may not include {included} ({target})"
    return None


def resolve(root: pathlib.Path, path: str, quote: str, name: str, files: set[str]) -> str | None:
    """The project file an include reaches: beside the including file first
    when written in quotes, then from the top of the tree (the one include
    folder); None for a system header."""
    places = [os.path.dirname(path)] if quote == '"' else []
    for place in places + [""]:
        candidate = os.path.normpath(os.path.join(place, name))
        if candidate in files:
            return candidate
        if not candidate.startswith("..") and (root / candidate).is_file():
            return candidate
    return None


def configure(root: pathlib.Path, name: str, options: list[str]) -> list[dict]:
    """The targets of one configuration: name, type, sources, dependencies."""
    build = root / "build" / "include-check" / name
    (build / ".cmake" / "api" / "v1" / "query").mkdir(parents=True, exist_ok=True)
    (build / ".cmake" / "api" / "v1" / "query" / "codemodel-v2").touch()
    options = [option.format(root=root) for option in options]
    done = subprocess.run(["cmake", "-S", str(root), "-B", str(build), "-G", "Ninja", *options], cwd=root,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"check-includes.py: cmake could not configure the {name} build:\n{done.stdout}{done.stderr}")
    reply = build / ".cmake" / "api" / "v1" / "reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    model = next(o for o in index["objects"] if o["kind"] == "codemodel")
    configuration = json.loads((reply / model["jsonFile"]).read_text())["configurations"][0]
    targets = {}
    for entry in configuration["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        targets[entry["id"]] = target
    result = []
    for target in targets.values():
        result.append({
            "name": f"{target['name']} ({name})",
            "sources": {s["path"] for s in target.get("sources", []) if not os.path.isabs(s["path"])},
            "links": {f"{targets[d['id']]['name']} ({name})" for d in target.get("dependencies", [])
                      if targets[d["id"]]["type"] in LIBRARIES},
        })
    return result


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    files = set(subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.c"], cwd=root, check=True, capture_output=True,
                               text=True).stdout.split())
    includes = {}
    problems = []
    for path in sorted(files):
        for number, line in enumerate((root / path).read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = resolve(root, path, match.group(1), match.group(2), files)
            if included is None:
                continue
            includes.setdefault(path, []).append((number, match.group(2), included))
            crossing = crosses_layers(path, included)
            if crossing:
                problems.append(f"{path}:{number}: {crossing}")

    targets = [t for name, options in CONFIGURATIONS.items() for t in configure(root, name, options)]
    listed_by = {}
    for target in targets:
        for source in target["sources"]:
            listed_by.setdefault(source, set()).add(target["name"])

    def owners(path: str) -> set[str] | None:
        """The targets that build a file, or its .cpp; None for a header
        of its own, which needs nothing linked."""
        for candidate in (path, os.path.splitext(path)[0] + ".cpp", os.path.splitext(path)[0] + ".c"):
            if candidate in listed_by:
                return listed_by[candidate]
        if path.endswith(".h"):
            return None
        return set()

    # The targets that compile a file: those that list it, and those that
    # compile a file including it.
    users = {path: set(names) for path, names in listed_by.items()}
    changed = True
    while changed:
        changed = False
        for path, found in includes.items():
            for _, _, included in found:
                before = len(users.setdefault(included, set()))
                users[included] |= users.get(path, set())
                changed |= len(users[included]) != before
    links = {t["name"]: t["links"] for t in targets}
    for path, found in sorted(includes.items()):
        for number, written, included in found:
            held_by = owners(included)
            if held_by is None:
                continue
            if not held_by:
                problems.append(f"{path}:{number}: {written} is in no target that CMake builds")
                continue
            for user in sorted(users.get(path, set())):
                # A configuration that builds the file nowhere compiles the
                # include only where it does (#if).
                built_here = {name for name in held_by if name.endswith(user[user.rindex(" ("):])}
                if built_here and user not in built_here and not built_here & links[user]:
                    problems.append(f"{path}:{number}: {user} includes {written}, which is of "
                                    f"{', '.join(sorted(held_by))}, and does not link it")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
