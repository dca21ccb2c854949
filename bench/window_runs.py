#!/usr/bin/env python3
"""Sets the window's two clicks against the batch tool on the same files:
"Scegli" against `ziroruze-batch --check FILE`, "Esegui" against
`ziroruze-batch FILE` (checks and split in one reading), and prints both
ratios and the window's memory.

    window_runs.py BATCH WINDOW_BENCH SOURCE:ROWS [SOURCE:ROWS ...] [--runs N]

WINDOW_BENCH is bench/WindowBench.cpp's program: the real Qt window on Qt's
offscreen platform, one process per run, clicked through "Scegli" (timed
from the file chosen in the dialog to the end of the checks) and "Esegui"
(the second reading, the split and the log). The batch tool's times are
the wall time of its whole process, start-up included, as whole_runs.py
takes them.

Memory: the window's resident memory just before "Scegli", and its peak
during the two clicks (the kernel's high-water mark reset before them).

The output folder is removed before every run, outside the timed part.
Each figure is the median of the runs, the window and the batch tool
alternating which goes first, after one untimed warm-up run of each.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time


def remove_output(source):
    shutil.rmtree(os.path.join(os.path.dirname(os.path.abspath(source)), "MovimentiDatev"), ignore_errors=True)


def run_batch(batch, source, check_only):
    remove_output(source)
    argv = [batch] + (["--check"] if check_only else []) + [source]
    start = time.perf_counter()
    child = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    seconds = time.perf_counter() - start
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} ended with {child.returncode}:\n{child.stderr.decode('utf-8', 'replace')}")
    return seconds


def run_window(window_bench, source):
    """The window's figures: dialog, scegli, esegui (seconds), rss_before_kib, peak_kib, log_lines."""
    remove_output(source)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    child = subprocess.run([window_bench, source], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=env, check=False)
    if child.returncode != 0:
        sys.exit(f"{window_bench} {source} ended with {child.returncode}:\n"
                 f"{child.stderr.decode('utf-8', 'replace')}")
    figures = {}
    for line in child.stdout.decode().splitlines():
        name, value = line.split()
        figures[name] = float(value)
    if figures.get("peak_reset") != 1:
        sys.exit("the kernel did not reset the peak memory (/proc/self/clear_refs): no memory figure")
    return figures


def measure(batch, window_bench, source, runs):
    run_batch(batch, source, True)
    run_batch(batch, source, False)
    run_window(window_bench, source)
    check, split, windows = [], [], []
    for i in range(runs):
        if i % 2 == 0:
            windows.append(run_window(window_bench, source))
        check.append(run_batch(batch, source, True))
        split.append(run_batch(batch, source, False))
        if i % 2 == 1:
            windows.append(run_window(window_bench, source))
    remove_output(source)

    def median(name):
        return statistics.median(w[name] for w in windows)

    return {
        "check": statistics.median(check),
        "split": statistics.median(split),
        "scegli": median("scegli"),
        "esegui": median("esegui"),
        "dialog": median("dialog"),
        "before_kib": median("rss_before_kib"),
        "peak_kib": max(w["peak_kib"] for w in windows),
        "log_lines": int(windows[0]["log_lines"]),
    }


def mib(kib):
    return kib / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("window_bench")
    parser.add_argument("sources", nargs="+", help="SOURCE:ROWS")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    print(f"{'rows':>9}  {'dialog s':>8}  {'Scegli s':>8}  {'--check s':>9}  {'ratio':>5}  {'Esegui s':>8}  {'run s':>7}  {'ratio':>5}  "
          f"{'RSS before':>10}  {'peak in clicks':>14}  {'log lines':>9}")
    for source_arg in args.sources:
        source, rows = source_arg.rsplit(":", 1)
        r = measure(args.batch, args.window_bench, source, args.runs)
        print(f"{int(rows):>9}  {r['dialog']:>8.3f}  {r['scegli']:>8.3f}  {r['check']:>9.3f}  {r['scegli'] / r['check']:>5.2f}  "
              f"{r['esegui']:>8.3f}  {r['split']:>7.3f}  {r['esegui'] / r['split']:>5.2f}  "
              f"{mib(r['before_kib']):>6.1f} MiB  {mib(r['peak_kib']):>6.1f} MiB (+{mib(r['peak_kib'] - r['before_kib']):.1f})"
              f"  {r['log_lines']:>9}", flush=True)
    print("ratios: the window's click over the batch tool's run (Scegli over --check, Esegui over check and split)")
    print(f"medians of {args.runs} runs each, alternated, after one warm-up run each; "
          "Scegli from the file chosen in the open dialog, which takes the dialog s before it")


if __name__ == "__main__":
    main()
