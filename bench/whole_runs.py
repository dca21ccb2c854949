#!/usr/bin/env python3
"""Times whole runs of the batch tool against `cat source > copy` of the same
file and prints, for each file, rows per second, the ratio of the tool's time
to cat's, and the tool's peak resident memory.

The tool flushes its output to the disk before it names it finished, which
cat does not: every run is also set against a durable copy, cat followed by
`sync copy` (an fsync of the copy), the fair floor of a run that must
survive a crash.

    whole_runs.py BATCH SOURCE:ROWS [SOURCE:ROWS ...] [--runs N]

For the check and split it also times the bytes the tool moves and nothing
else (dd reading the source once and writing it once), the floor of any
run.

Each run is one child process started through GNU time, which reports its
peak resident memory (a child forked from Python would inherit Python's own
high-water mark); the wall time is taken around it, for every program alike.
The pairs are alternated (cat first, then the tool first) after one untimed
warm-up run of each, and the medians are reported. Outputs of the previous
run are removed outside the timed part.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


GNU_TIME = "/usr/bin/time"


def run_child(argv, scratch, stdout_path=None):
    """Runs argv and returns (seconds, peak RSS in KiB, exit status, stderr)."""
    report = os.path.join(scratch, "time-report")
    stdout = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    try:
        start = time.perf_counter()
        child = subprocess.run([GNU_TIME, "-f", "%M", "-o", report] + argv,
                               stdout=stdout, stderr=subprocess.PIPE, check=False)
        seconds = time.perf_counter() - start
    finally:
        if stdout_path:
            stdout.close()
    with open(report) as lines:
        # A child that fails makes GNU time write a status line first.
        rss = int(lines.read().split()[-1])
    return seconds, rss, child.returncode, child.stderr.decode("utf-8", "replace")


class Case:
    """One file: the tool's command, where its outputs go, and cat's copy."""

    def __init__(self, batch, source, rows, check_only):
        self.source = source
        self.rows = rows
        folder = os.path.dirname(os.path.abspath(source))
        self.output_folder = os.path.join(folder, "MovimentiDatev")
        self.copy = os.path.join(folder, "cat-copy.csv")
        self.scratch = tempfile.mkdtemp(prefix="ziroruze-bench-")
        self.tool = [batch] + (["--check"] if check_only else []) + [source]
        self.label = "check" if check_only else "check+split"

    def clean(self):
        shutil.rmtree(self.output_folder, ignore_errors=True)
        if os.path.exists(self.copy):
            os.remove(self.copy)

    def run_tool(self):
        self.clean()
        seconds, rss, status, stderr = run_child(self.tool, self.scratch)
        if status != 0:
            sys.exit(f"{' '.join(self.tool)} ended with {status}:\n{stderr}")
        return seconds, rss

    def run_cat(self):
        self.clean()
        seconds, _, status, stderr = run_child(["cat", self.source], self.scratch, self.copy)
        if status != 0:
            sys.exit(f"cat {self.source} ended with {status}:\n{stderr}")
        return seconds

    def run_durable(self):
        """cat, then the copy flushed to the disk, as the tool flushes its output."""
        self.clean()
        seconds, _, status, stderr = run_child(
            ["sh", "-c", 'cat "$1" > "$2" && sync "$2"', "sh", self.source, self.copy], self.scratch)
        if status != 0:
            sys.exit(f"cat and sync of {self.source} ended with {status}:\n{stderr}")
        return seconds

    def run_floor(self):
        """The bytes the tool moves, and nothing else: the source read once
        and written once by dd through 512 KiB reads and writes, as the
        stream does (the checks and the split share one reading)."""
        self.clean()
        seconds, _, status, stderr = run_child(
            ["dd", f"if={self.source}", f"of={self.copy}", "bs=512K", "status=none"], self.scratch)
        if status != 0:
            sys.exit(f"dd {self.source} ended with {status}:\n{stderr}")
        return seconds


def measure(case, runs, with_floor):
    case.run_cat()
    case.run_tool()
    case.run_durable()
    tool_times, cat_times, durable_times, floor_times, peaks = [], [], [], [], []
    for i in range(runs):
        if i % 2 == 0:
            cat_times.append(case.run_cat())
            seconds, rss = case.run_tool()
        else:
            seconds, rss = case.run_tool()
            cat_times.append(case.run_cat())
        durable_times.append(case.run_durable())
        if with_floor:
            floor_times.append(case.run_floor())
        tool_times.append(seconds)
        peaks.append(rss)
    case.clean()
    shutil.rmtree(case.scratch, ignore_errors=True)
    tool = statistics.median(tool_times)
    cat = statistics.median(cat_times)
    durable = statistics.median(durable_times)
    return {
        "rows": case.rows,
        "mode": case.label,
        "tool": tool,
        "cat": cat,
        "ratio": tool / cat,
        "durable": durable,
        "durable_ratio": tool / durable,
        "rows_per_s": case.rows / tool,
        "rss_kib": max(peaks),
        "spread": (min(tool_times), max(tool_times)),
        "floor": statistics.median(floor_times) if floor_times else None,
    }


def mib(kib):
    return kib / 1024.0


def main():
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"{GNU_TIME} (GNU time) is needed for the peak resident memory")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("sources", nargs="+", help="SOURCE:ROWS")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    results = []
    print(f"{'rows':>9}  {'mode':<11}  {'tool s':>7}  {'cat s':>7}  {'ratio':>6}  {'durable s':>9}  {'ratio':>6}  "
          f"{'rows/s':>11}  {'peak RSS':>9}  {'tool min..max s':>15}")
    for source_arg in args.sources:
        source, rows = source_arg.rsplit(":", 1)
        for check_only in (False, True):
            result = measure(Case(args.batch, source, int(rows), check_only), args.runs, not check_only)
            results.append(result)
            low, high = result["spread"]
            print(f"{result['rows']:>9}  {result['mode']:<11}  {result['tool']:>7.3f}  {result['cat']:>7.3f}  "
                  f"{result['ratio']:>6.2f}  {result['durable']:>9.3f}  {result['durable_ratio']:>6.2f}  "
                  f"{result['rows_per_s']:>11,.0f}  {mib(result['rss_kib']):>5.2f} MiB  "
                  f"{low:>7.3f}..{high:.3f}", flush=True)

    split = [r for r in results if r["mode"] == "check+split"]
    for r in split:
        print(f"{r['rows']:>9}  I/O floor (dd: read once, write once) {r['floor']:.3f} s = "
              f"{r['floor'] / r['cat']:.2f} times cat; the tool is {r['tool'] / r['floor']:.1f} times the floor")
    if len(split) > 1:
        peaks = [r["rss_kib"] for r in split]
        print(f"peak RSS of check+split from {split[0]['rows']:,} to {split[-1]['rows']:,} rows: "
              f"{mib(min(peaks)):.2f} to {mib(max(peaks)):.2f} MiB (spread {mib(max(peaks) - min(peaks)):.2f} MiB)")
    for r in split:
        if r["rows"] == 1000000:
            verdict = "within" if r["durable_ratio"] <= 4 else "NOT within"
            print(f"1,000,000 rows: check+split is {r['durable_ratio']:.2f} times the durable copy, {verdict} 4 times")
    print("ratios: the tool's time over cat's, then over the durable copy's (cat and sync of the copy)")
    print(f"medians of {args.runs} alternated pairs after one warm-up run each; wall time of the child process")


if __name__ == "__main__":
    main()
