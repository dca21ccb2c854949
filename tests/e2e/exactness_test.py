#!/usr/bin/env python3
"""Splits generated files of a few thousand rows with ziroruze-batch and with
split_model.py and requires the same log, errors, status and output bytes.

    exactness_test.py --batch PATH --generator PATH [--layout TRK] [--emulator PROGRAM]

With --emulator (wine, for the Windows build) the tool runs through it while
this script, the generator and the model run natively, and the tool's
standard output and error must have CR LF line ends.

On a difference the work folder is kept and named, with both streams.
"""
import argparse
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import split_model  # noqa: E402

# rows, generator seed, options of the tool, rows roughened (in a hundred)
RUNS = (
    (3000, 20251, [], 0),
    (2501, 7, ["--rows", "100", "--transit", "C/TRANSITO"], 0),
    (4000, 99, ["--rows", "150"], 0),
    (3000, 5, ["--rows", "120"], 30),
)


def roughen(source, share, seed):
    """Gives some data rows what a hand-edited or spreadsheet export has
    (trailing blanks, accented or control bytes, a description too long for
    its field, a lost column, a stray CR, a quoted description holding the
    separator and quotes, a euro sign before the amount, blanks before the
    account) without changing their kinds or amounts: the rows the program
    cannot keep as they stand, among those it can."""
    rnd = random.Random(seed)
    lines = source.split(b"\r\n")
    for number in range(1, len(lines)):
        if not lines[number] or rnd.randrange(100) >= share:
            continue
        values = lines[number].split(b";")
        change = rnd.randrange(10)
        if change == 0:
            values[-1] += b"  "
        elif change == 1:
            values[-1] = values[-1][:3] + b"\xe8" + values[-1][3:]
        elif change == 2:
            values[-1] = (values[-1] + b" lunga") * 4
        elif change == 3:
            values[-1] = values[-1][:2] + b"\t" + values[-1][2:]
        elif change == 4:
            values.pop()
        elif change == 5:
            values[6] += b" "
        elif change == 6:
            values[-1] += b"\r"
        elif change == 7:
            values[-1] = b'"' + values[-1] + b'; ""nota"" x"'
        elif change == 8:
            values[6] = b"\x80 " + values[6]
        else:
            values[3] = b"  " + values[3]
        lines[number] = b";".join(values)
    return b"\r\n".join(lines)


def first_difference(expected, actual):
    exp_lines, act_lines = expected.split(b"\n"), actual.split(b"\n")
    for number, (exp, act) in enumerate(zip(exp_lines, act_lines), 1):
        if exp != act:
            return f"line {number}\n  model:   {exp!r}\n  program: {act!r}"
    return f"line counts {len(exp_lines)} (model) and {len(act_lines)} (program)"


def check(args, layout, rows, seed, options, roughened):
    """Returns a list of differences; empty when the program agrees with the model."""
    folder = Path(tempfile.mkdtemp(prefix="ziroruze-exact-"))
    source = folder / "movimenti.csv"
    subprocess.run([sys.executable, args.generator, str(rows), str(source), "--seed", str(seed)],
                   check=True)
    if roughened:
        source.write_bytes(roughen(source.read_bytes(), roughened, seed))
    source_bytes = source.read_bytes()
    emulator = [args.emulator] if args.emulator else []
    done = subprocess.run([*emulator, args.batch, *options, str(source)], capture_output=True)
    line_end = "\r\n" if args.emulator else "\n"

    settings = dict(zip(options[::2], options[1::2]))
    model = split_model.split(source_bytes, layout, int(settings.get("--rows", 198)),
                              settings.get("--transit", "460151051").encode("cp1252"),
                              path=str(source))
    differences = []
    if done.returncode != model.exit_code:
        differences.append(f"exit status {done.returncode}, model {model.exit_code}")
    if done.stdout != "".join(line + "\n" for line in model.log).replace("\n", line_end).encode():
        differences.append("log lines differ")
    stderr = "".join(map(split_model.shown, model.errors)) + "".join(line + "\n" for line in model.listed)
    if done.stderr != stderr.replace("\n", line_end).encode():
        differences.append("standard error differs")
    output = folder / "MovimentiDatev" / "movimenti_BL.CSV"
    produced = output.read_bytes() if output.exists() else None
    if produced != model.output:
        if produced is None or model.output is None:
            differences.append(f"output file present: program {produced is not None}, "
                               f"model {model.output is not None}")
        else:
            differences.append("output differs at " + first_difference(model.output, produced))
    if (folder / "MovimentiDatev" / "temp.csv").exists():
        differences.append("temp.csv was left")
    if source.read_bytes() != source_bytes:
        differences.append("the source file was changed")

    if differences:
        print(f"{rows} rows, seed {seed}, options {options}, {roughened}% roughened: "
              f"work folder {folder} kept")
        for difference in differences:
            print("  " + difference)
        print("--- program stdout ---\n" + done.stdout.decode(errors="replace"))
        print("--- program stderr ---\n" + done.stderr.decode(errors="replace"))
        if "log lines differ" in differences or "standard error differs" in differences:
            print("--- model log ---\n" + "\n".join(model.log))
            print("--- model errors ---\n" + "\n".join(model.errors))
    else:
        shutil.rmtree(folder)
    return differences


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--batch", required=True)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--layout", default=str(split_model.DEFAULT_LAYOUT))
    parser.add_argument("--emulator", help="runs the tool through this program (wine)")
    args = parser.parse_args()
    layout = split_model.Layout(args.layout)
    failed = [run for run in RUNS if check(args, layout, *run)]
    if not failed:
        print(f"{len(RUNS)} generated files split exactly as the model splits them")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
