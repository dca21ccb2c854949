#!/usr/bin/env python3
"""Fails when a project #include crosses the layers: each folder may include
only itself and the folders below it, as the table says. Tests of a folder
may include what the folder may, the folder itself and tests/."""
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
    "app": BELOW_APP + ["vcl", "vcl/qt", "vcl/win32", "app/core", "app/batch"],
    # Programs and harnesses that drive the whole tool.
    "tests": BELOW_APP + ["vcl", "app", "app/core", "app/batch"],
    "fuzz": BELOW_APP + ["app/core", "tests"],
    "bench": BELOW_APP + ["vcl", "vcl/qt", "app", "app/core", "tests"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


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


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, check=True, capture_output=True,
                           text=True).stdout.split()
    crossings = []
    for path in files:
        layer, is_test = layer_of(path)
        if not layer:
            continue
        allowed = set(ALLOWED[layer]) | {layer}
        if is_test:
            allowed |= {"tests"}
        for number, line in enumerate((root / path).read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = target_of(match.group(1))
            if target and target not in allowed:
                crossings.append(f"{path}:{number}: {layer} may not include {match.group(1)} ({target})")
    for crossing in crossings:
        print(crossing, file=sys.stderr)
    return 1 if crossings else 0


if __name__ == "__main__":
    sys.exit(main())
