#!/usr/bin/env python3
"""Writes a deterministic, balanced movements file for the bundled Movimenti
layout: a header line, then N data rows (economic rows first, then
patrimonial ones), amounts with a decimal comma and some with thousands dots,
descriptions of varying length, CR LF line ends. With --faulty, that many
rows spread evenly through the file are spoiled for the checks: by turns an
amount that is not one and a kind that is neither E nor P.

    generate_movements.py ROWS OUTPUT [--seed N] [--faulty N]
"""
import argparse
import random

HEADER = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE"
WORDS = ("fattura", "nota", "credito", "acquisto", "vendita", "merci", "servizi",
         "consulenza", "affitto", "utenze", "carburante", "cancelleria", "trasporto",
         "rimborso", "spese", "bancarie", "stipendi", "contributi", "ammortamento")


def amount_text(cents):
    """Italian amount: decimal comma, a thousands dot on one amount in four."""
    sign = "-" if cents < 0 else ""
    units, rest = divmod(abs(cents), 100)
    if units >= 1000 and cents % 4 == 0:
        whole = f"{units:,}".replace(",", ".")
    else:
        whole = str(units)
    return f"{sign}{whole},{rest:02d}"


def rows(count, seed):
    """Economic rows first; each patrimonial row carries the negated amount of
    the economic row of the same rank, so the totals balance to the cent."""
    rnd = random.Random(seed)
    economic_amounts = random.Random(seed + 1)
    mirrored_amounts = random.Random(seed + 1)
    economic = (count + 1) // 2
    for i in range(count):
        kind = "E" if i < economic else "P"
        if kind == "P":
            cents = -mirrored_amounts.randint(-250_000_00, 250_000_00)
        elif i == economic - 1 and count % 2:
            cents = 0  # the odd economic row has no patrimonial mirror
        else:
            cents = economic_amounts.randint(-250_000_00, 250_000_00)
        account = f"{rnd.randint(100_000_000, 999_999_999)}"
        centre = f"CC{rnd.randint(1, 99):02d}" if kind == "E" and i % 3 else ""
        words = " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(1, 8)))
        date = f"{rnd.randint(1, 28):02d}/{rnd.randint(1, 12):02d}/2025"
        yield (f"{i // 50 + 1};{i % 50 + 1};{date};{account};{kind};{centre};"
               f"{amount_text(cents)};{words} n.{i + 1}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rows", type=int)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=20251)
    parser.add_argument("--faulty", type=int, default=0)
    args = parser.parse_args()
    if args.rows < 2:
        parser.error("at least two rows")
    if not 0 <= args.faulty <= args.rows:
        parser.error("--faulty from 0 to ROWS")
    step = args.rows // args.faulty if args.faulty else 0
    with open(args.output, "w", encoding="ascii", newline="\r\n", buffering=1 << 20) as out:
        out.write(HEADER + "\n")
        for number, row in enumerate(rows(args.rows, args.seed)):
            if step and number % step == step // 2 and number // step < args.faulty:
                row = spoiled(row, number // step)
            out.write(row + "\n")


def spoiled(row, nth):
    """The row with a fault the checks list: an amount that is not one, or an
    unknown kind."""
    values = row.split(";")
    if nth % 2:
        values[4] = "X"
    else:
        values[6] += "?"
    return ";".join(values)


if __name__ == "__main__":
    main()
