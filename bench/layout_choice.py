#!/usr/bin/env python3
"""Times the checks of the batch tool (--check) of one file in a folder of
20 layouts, the layout chosen by the file (no --layout: the tool reads the
file's first line through each layout to find the one it fits) against the
same checks with the layout named (--layout), and prints the ratio of the
two medians. The target is at most 1.05x.

    layout_choice.py BATCH SOURCE LAYOUT [--runs N]

LAYOUT is the layout the file fits (the bundled Movimenti.trk for the files
of generate_movements.py); the 19 others are copies of it whose last field
has another description and alias, so that the header is compared up to its
last cell before each is set aside. The runs alternate (named first, then
chosen first) after one untimed warm-up of each; standard output and
standard error go to /dev/null.
"""
import argparse
import os
import statistics
import sys
import tempfile

from faulty_checks import timed


def write_layouts(folder, layout):
    """The layout the file fits as Movimenti.trk, and 19 that it does not fit."""
    with open(layout, "rb") as source:
        text = source.read()
    last = b"Descrizione        ALIAS=DESCRIZIONE"
    if last not in text:
        sys.exit(f"{layout}: no field {last.decode()} to vary")
    with open(os.path.join(folder, "Movimenti.trk"), "wb") as out:
        out.write(text)
    for number in range(1, 20):
        other = f"Note_{number:02d}            ALIAS=NOTE_{number:02d}".encode()[:len(last)]
        with open(os.path.join(folder, f"Altro{number:02d}.trk"), "wb") as out:
            out.write(text.replace(last, other))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("files", nargs=2, metavar=("SOURCE", "LAYOUT"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    source, layout = args.files
    with tempfile.TemporaryDirectory(prefix="ziroruze-layouts-") as folder:
        write_layouts(folder, layout)
        common = [args.batch, "--check", "--layouts", folder]
        programs = {
            "named": common + ["--layout", "Movimenti", source],
            "chosen": common + [source],
        }
        times = {name: [] for name in programs}
        for argv in programs.values():
            timed(argv, 0)
        names = list(programs)
        for run in range(args.runs):
            for name in names if run % 2 == 0 else reversed(names):
                times[name].append(timed(programs[name], 0))
    named = statistics.median(times["named"])
    chosen = statistics.median(times["chosen"])
    print(f"checks, --layout named among 20:  {named:7.3f} s")
    print(f"checks, chosen among 20 layouts:  {chosen:7.3f} s  {chosen / named:5.3f}x the named one (target <= 1.05x)")


if __name__ == "__main__":
    main()
