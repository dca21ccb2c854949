#!/usr/bin/env python3
"""Times the checks of the batch tool (--check) on a file with faulty rows
against the same checks on a clean file of as many rows, and prints the
ratio of the two medians; the faulty file is timed once more with --faults,
which writes every faulty row to a CSV file. The target is at most 1.5x.

    faulty_checks.py BATCH CLEAN FAULTY [--runs N]

The runs alternate (clean first, then faulty first) after one untimed
warm-up of each; standard output and standard error go to /dev/null.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(argv, status):
    """Seconds of one run of argv, which must exit with status."""
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode != status:
        sys.exit(f"{' '.join(argv)}: exit status {done.returncode}, expected {status}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("clean")
    parser.add_argument("faulty")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="ziroruze-faults-") as scratch:
        listed = os.path.join(scratch, "errori.csv")
        programs = {
            "clean": ([args.batch, "--check", args.clean], 0),
            "faulty": ([args.batch, "--check", args.faulty], 1),
            "faulty --faults": ([args.batch, "--check", "--faults", listed, args.faulty], 1),
        }
        times = {name: [] for name in programs}
        for argv, status in programs.values():
            timed(argv, status)
        names = list(programs)
        for run in range(args.runs):
            for name in names if run % 2 == 0 else reversed(names):
                times[name].append(timed(*programs[name]))
        listed_rows = sum(1 for _ in open(listed, "rb")) - 1
    clean = statistics.median(times["clean"])
    print(f"checks, clean file:            {clean:7.3f} s")
    for name in ("faulty", "faulty --faults"):
        median = statistics.median(times[name])
        print(f"checks, {name + ':':<23}{median:7.3f} s  {median / clean:5.2f}x the clean file (target <= 1.5x)")
    print(f"rows in the --faults file: {listed_rows}")


if __name__ == "__main__":
    main()
