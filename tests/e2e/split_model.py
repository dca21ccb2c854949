#!/usr/bin/env python3
"""Expected result of ziroruze-batch on one source file: log lines, error
boxes, exit status and the bytes of the split output. An oracle for the
end-to-end tests, written from the rules of the workflow, not from the program.

    split_model.py [--layout TRK] [--rows N] [--transit ACCOUNT] [--check]
                   [--output FILE] SOURCE

Prints the log lines on stdout and the error boxes ("Errore!: ...") on
stderr, exits as the tool would, and writes the split output to FILE when
the run completes. Usage errors of the tool are not modelled.
"""
import argparse
import decimal
import re
import sys
from pathlib import Path

DEFAULT_LAYOUT = Path(__file__).resolve().parents[2] / "layouts" / "bundled" / "Movimenti.trk"
CONTROL_OR_BLANK = bytes(range(0x21))
INTEGER = re.compile(rb"\s*([+-]?\d+)")

UNBALANCED = "Il file sottomesso al programma non è bilanciato"
UNREADABLE = "Qualcosa è andato storto leggendo il file"
NOT_OPENED = "Apertura di {}\r\n non riuscita"
NOT_WRITTEN = "Impossibile scrivere il file {}: esecuzione interrotta"
ROW = "La riga di dati n.{} (riga {} del file) "
WRONG_KIND = (ROW + 'ha TIPO_ACCOUNT "{}": le righe economiche (E) devono '
              "venire prima, seguite dalle righe patrimoniali (P)")
NOT_AN_AMOUNT = (ROW + 'ha IMPORTO_RIGA "{}", che non è un importo: scrivere le cifre con la virgola '
                 "decimale, ad esempio 1.234,56 o -12,50, senza altri segni")
TOO_LARGE = (ROW + 'ha IMPORTO_RIGA "{}", oltre il limite di 9.999.999.999.999,99: '
             "dividere l'importo su più righe")
HEADER_UNCLOSED = ("La riga di intestazione (riga {} del file) ha virgolette non chiuse: il valore che "
                   "comincia con le virgolette deve finire con le virgolette sulla stessa riga")
UNCLOSED = (ROW + "ha virgolette non chiuse: il valore che comincia con le virgolette deve "
            "finire con le virgolette sulla stessa riga")
VALUE_TOO_LONG = (ROW + "ha in {} un valore di {} caratteri, ma il campo ne ha {} nel tracciato "
                  "record: allungare il campo nel tracciato")
EMPTY_ROW = ROW + "è vuota: toglierla o completarla"
PASSED, FAILED = "Controlli preliminari superati", "Controlli preliminari falliti"
DONE, INTERRUPTED = "Esecuzione del programma terminata", "Esecuzione del programma interrotta"
TOO_LONG = (ROW + "non entra nella lunghezza del record ({} caratteri): esecuzione interrotta")
# The field types whose values are numbers or dates, kept whole like the
# amount and the account.
WHOLE_TYPES = {"ftsmallint", "ftinteger", "ftword", "ftfloat", "ftcurrency", "ftbcd", "ftdate",
               "fttime", "ftdatetime", "ftautoinc"}
WHOLE_CODES = {2, 3, 4, 6, 7, 8, 9, 10, 11, 14}
EURO = (b"\x80", b"\xe2\x82\xac")
PLAIN_AMOUNT = re.compile(rb"[+-]?(?:\d+(?:,\d+)?|,\d+|\d{1,3}(?:\.\d{3})+,\d+|\d+\.\d{1,2})\Z")
FILLER_AFTER_MARK = b" \t\r\n\x00\x1a"


class ModelLimit(Exception):
    """The input needs a rule this model does not cover."""


class Layout:
    """The record length and the fields (length, alias) of a single-type layout."""

    def __init__(self, path):
        lines = Path(path).read_bytes().decode("latin-1").splitlines()
        keys = {}
        self.lengths, self.aliases, self.whole = [], [], []
        field_count = None
        for line in lines:
            if line.startswith("[REC_02"):
                raise ModelLimit("more than one record type")
            if field_count is None:
                key, _, value = line.rpartition("=")
                if key in ("REC_LEN", "TYPES", "FIELDS"):
                    keys[key] = int(INTEGER.match(value.encode()).group(1))
                    field_count = keys.get("FIELDS")
            elif line[:1].isdigit() and len(self.lengths) < field_count:
                words = line.split()
                alias = line.split("ALIAS=", 1)[1].split(" ")[0] if "ALIAS=" in line else None
                self.lengths.append(int(words[2]))
                self.aliases.append(alias)
                kind = line.split("TYPE=", 1)[1].split(" ")[0].lower() if "TYPE=" in line else "ftstring"
                self.whole.append(kind in WHOLE_TYPES or (kind.isdigit() and int(kind) in WHOLE_CODES)
                                  or alias in ("IMPORTO_RIGA", "CONTO"))
        if keys.get("TYPES") != 1 or len(self.lengths) != field_count:
            raise ModelLimit("layout not of one record type with every field defined")
        self.record_length = keys["REC_LEN"]

    def field(self, alias):
        return self.aliases.index(alias)


def line_ends(data, layout):
    """How opening the file judges its first bytes: CR LF, LF alone, or None
    when they hold no line end at all (a file it refuses)."""
    head = data[:2 * layout.record_length + 4]
    if len(head) < layout.record_length:
        return b"\r\n"  # too short to judge: the marks stay as they were made
    lf = head.find(b"\n")
    if lf < 0:
        return None
    return b"\r\n" if lf > 0 and head[lf - 1] == 0x0D else b"\n"


def is_utf8(value):
    try:
        value.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def cut(value, length, utf8_file):
    """A value cut to its field; never inside a UTF-8 character when the file
    has a UTF-8 mark or the value is UTF-8."""
    length = max(length, 0)
    if len(value) <= length:
        return value
    if utf8_file or is_utf8(value):
        steps = 0
        while length > 0 and steps < 3 and value[length] & 0xC0 == 0x80:
            length -= 1
            steps += 1
    return value[:length]


def kept(byte):
    """Control bytes but CR, and 0x7F, are read as blanks; every other byte
    stays, those from 0x80 up too."""
    return byte if byte == 0x0D or (byte >= 0x20 and byte != 0x7F) else 0x20


def read_records(data, layout, ends=None):
    """The records of a delimited file, as the reader stores them: a value
    cut to its field, control bytes as blanks, NUL dropped, quoted values
    without their quotes. Ends at the end of the data or at a 0x1A byte,
    which ends the data as the end does; ends, when given, learns where the
    data stopped."""
    # Marks: UTF-8 is skipped; UTF-16 LE is skipped and its zero bytes are
    # dropped like any NUL. A file of whole records is never examined for one.
    start = 0
    if data[:3] == b"\xef\xbb\xbf" and data[3:4] not in (b"\x00", b"\xbf", b"\xfe", b"\xff"):
        start = 3
    elif data[:2] == b"\xff\xfe" and data[2:4] != b"\x00\x00":
        start = 2
    elif len(data) > 1 and data[0] in b"\x00\xfe\xff" and data[1] in b"\x00\xbb\xfe\xff":
        raise ModelLimit("byte-order mark other than UTF-8 and UTF-16 LE")
    if len(data) % layout.record_length == 0:
        start = 0
    utf8_file = start == 3
    # The line end of the file's first line decides how long a value may grow.
    limit = layout.record_length + (2 if line_ends(data, layout) == b"\r\n" else 0)
    # The bytes without the NULs, each with its place in data.
    text = bytes(b for b in data[start:] if b != 0)
    if ends is not None:
        ends["rest"] = text

    pos = 0
    line = 1
    while True:
        values = [b""] * len(layout.lengths)
        stored = 0
        value = bytearray()
        read_any = False
        quoted = False
        record = Record(values, line)

        def store():
            nonlocal stored
            if stored < len(values):
                whole, length = bytes(value), layout.lengths[stored]
                if layout.whole[stored] and len(whole) > length:
                    whole = whole.strip(b" ")
                    if len(whole) > length and record.cut is None:
                        record.cut = (stored, len(whole))
                values[stored] = cut(whole, length, utf8_file)
                stored += 1

        while len(value) < limit:
            if pos == len(text) or text[pos] == 0x1A:
                if ends is not None:
                    ends["rest"] = text[pos + 1:]
                if not read_any:
                    return
                record.unclosed = record.unclosed or quoted
                store()
                yield record
                return
            byte = text[pos]
            pos += 1
            read_any = True
            if quoted:
                if byte == ord('"'):
                    after = text[pos:pos + 1]
                    if after == b'"':
                        value.append(byte)
                        pos += 1
                    elif after in (b";", b"\n", b"", b"\x1a"):
                        quoted = False
                    elif re.match(rb"\r+\n", text[pos:]):
                        # CRs then LF: the line end (CR LF, CR CR LF).
                        value.append(0x0D)
                        pos += len(text[pos:]) - len(text[pos:].lstrip(b"\r"))
                        quoted = False
                    else:
                        value.append(byte)
                    continue
                if byte != 0x0A:
                    value.append(kept(byte))
                    continue
                record.unclosed = True
                quoted = False
            if byte == ord('"') and not value:
                quoted = True
            elif byte == ord(";"):
                store()
                value.clear()
            elif byte == 0x0A:
                if value.endswith(b"\r"):
                    value.pop()
                line += 1
                break
            else:
                value.append(kept(byte))
        if value:
            store()
        yield record


class Record:
    """The values of one line, its line in the file, whether a quote was left
    open on it and the first value too long for a field kept whole (field,
    length)."""

    def __init__(self, values, line):
        self.values = values
        self.line = line
        self.unclosed = False
        self.cut = None

    def empty(self):
        return not self.unclosed and all(not v.strip(b" ") for v in self.values)

    def __getitem__(self, index):
        return self.values[index]

    def __setitem__(self, index, item):
        self.values[index] = item

    def __iter__(self):
        return iter(self.values)

    def __len__(self):
        return len(self.values)


def as_integer(value):
    match = INTEGER.match(value.lstrip(b" "))
    return int(match.group(1)) if match else 0


def as_decimal(number):
    """The exact value of a plain amount: a decimal comma after any
    thousands dots, or a decimal dot."""
    if b"," in number:
        number = number.replace(b".", b"").replace(b",", b".")
    if number.startswith((b".", b"-.", b"+.")):
        number = number.replace(b".", b"0.", 1)
    return decimal.Decimal(number.decode())


def in_message(value):
    """A value as a message shows it: UTF-8 when it is valid UTF-8, else
    Windows-1252, control characters as \\xHH."""
    try:
        text = value.decode("utf-8")
    except UnicodeDecodeError:
        # The bytes Windows-1252 leaves undefined read back as C1 controls.
        text = "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in value)
    return "".join("\\x%02X" % ord(c) if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F else c for c in text)


def plain_amount(value):
    """("empty" | "amount" | "refused" | "large", the number read): a plain
    amount after blanks and one euro sign at either end are set aside."""
    number = value.strip(b" ")
    if not number:
        return "empty", decimal.Decimal(0)
    for euro in EURO:
        if number.startswith(euro):
            number = number[len(euro):]
            break
    else:
        for euro in EURO:
            if number.endswith(euro):
                number = number[:-len(euro)]
                break
    number = number.strip(b" ")
    if not PLAIN_AMOUNT.match(number):
        return "refused", decimal.Decimal(0)
    amount = as_decimal(number)
    return ("amount" if abs(amount) < 10 ** 13 else "large"), amount


def row_problem(record, number, layout, amount_of):
    """The message for the first reason why a data row cannot be taken as it
    stands, or None."""
    if record.empty():
        return EMPTY_ROW.format(number, record.line)
    if record.unclosed:
        return UNCLOSED.format(number, record.line)
    if record.cut is not None:
        field, length = record.cut
        name = layout.aliases[field] or "il campo {}".format(field + 1)
        return VALUE_TOO_LONG.format(number, record.line, name, length, layout.lengths[field])
    verdict, _ = plain_amount(record[amount_of])
    shown_value = in_message(record[amount_of])
    if verdict == "refused":
        return NOT_AN_AMOUNT.format(number, record.line, shown_value)
    if verdict == "large":
        return TOO_LARGE.format(number, record.line, shown_value)
    return None


def transit_amount(block_total):
    """The negated total rounded to cents, halves going up."""
    cents = int((-block_total * 100 + decimal.Decimal("0.5")).to_integral_value(rounding=decimal.ROUND_FLOOR))
    return ("%s%d,%02d" % ("-" if cents < 0 else "", abs(cents) // 100, abs(cents) % 100)).encode()


def quoted(value):
    """A value as a line holds it: within quotes, its quotes doubled, when it
    holds the separator or a quote."""
    if b";" in value or b'"' in value:
        return b'"' + value.replace(b'"', b'""') + b'"'
    return value


def build_line(values, layout):
    """A record as one delimited line: each value without its trailing blanks
    and control bytes, cut to its field, quoted when it must be, followed by
    ';'."""
    return b"".join(quoted(v.rstrip(CONTROL_OR_BLANK)[:max(n, 0)]) + b";"
                    for v, n in zip(values, layout.lengths))


class Outcome:
    def __init__(self):
        self.log, self.errors, self.exit_code, self.output = [], [], 0, None
        # The faulty rows listed under the error boxes.
        self.listed = []

    def fail(self, text, log_line=None):
        self.errors.append(text)
        if log_line:
            self.log.append(log_line)
        self.exit_code = 1
        return self


def split(source, layout, rows=198, transit=b"460151051", check_only=False, path="SOURCE"):
    """What the tool does with the source bytes, read from path; returns an Outcome."""
    out = Outcome()
    if line_ends(source, layout) is None:
        return out.fail(NOT_OPENED.format(path))
    mov_no, mov_prg = layout.field("MOV_NO"), layout.field("MOV_PRG")
    kind_of, amount_of = layout.field("TIPO_ACCOUNT"), layout.field("IMPORTO_RIGA")
    account_of, centre_of = layout.field("CONTO"), layout.field("CENTRO_COSTO")

    ends = {}
    records = list(read_records(source, layout, ends))
    if records and as_integer(records[0][mov_no]) == 0:
        if records[0].unclosed:
            return out.fail(HEADER_UNCLOSED.format(records[0].line), FAILED)
        records = records[1:]  # a header line
    # Empty rows after the last data row are no rows.
    while records and records[-1].empty():
        records.pop()
    if not records:
        return out.fail(UNREADABLE)

    # Checks: rows that would be lost after an end mark; the first row that
    # cannot be read as it stands; totals on the exact value "E"; the order
    # of the kinds; the box over the count of the faulty rows listed.
    if ends["rest"].strip(FILLER_AFTER_MARK):
        return out.fail(UNREADABLE, FAILED)
    # Every faulty row, one fault a row, until a quote left open ends the
    # list; a run of empty rows is one fault, at its first.
    amounts, faults, first_row_fault, first_wrong_kind = [], [], None, None
    seen_p = ended = after_empty = False
    for number, record in enumerate(records, 1):
        empty = record.empty()
        problem = None if empty and after_empty else row_problem(record, number, layout, amount_of)
        # A row refused for what it holds counts 0 in the totals.
        amounts.append(0 if empty or problem else plain_amount(record[amount_of])[1])
        if problem and first_row_fault is None:
            first_row_fault = problem
        if not empty:
            kind = record[kind_of][:1]
            seen_p = seen_p or kind == b"P"
            if kind not in (b"E", b"P") or (kind == b"E" and seen_p):
                wrong = WRONG_KIND.format(number, record.line, in_message(record[kind_of]))
                first_wrong_kind = first_wrong_kind or wrong
                problem = problem or wrong
        if problem and not ended:
            faults.append(problem)
        ended = ended or (record.unclosed and not empty)
        after_empty = empty
    total_e = sum(a for r, a in zip(records, amounts) if r[kind_of] == b"E")
    total_p = sum(a for r, a in zip(records, amounts) if r[kind_of] != b"E")
    unbalanced = abs(abs(total_p) - abs(total_e)) > decimal.Decimal("0.01")
    refusal = first_row_fault or (UNBALANCED if unbalanced else None) or first_wrong_kind
    if refusal:
        if faults:
            refusal += "\r\nRighe di dati con errori: {}, elencate nel log".format(len(faults))
        out.listed = faults[:1000]
        if len(faults) > 1000:
            out.listed.append("... e altre {} righe di dati con errori".format(len(faults) - 1000))
        return out.fail(refusal, FAILED)
    out.log.append(PASSED)
    if check_only:
        return out

    # The template row goes through temp.csv and is read back for each transit row.
    template = next(read_records(build_line(records[0], layout) + b"\r\n", layout))
    lines = []

    def numbered(values, movement, row):
        values = list(values)
        values[mov_no] = b"%d" % movement
        values[mov_prg] = b"%d" % row
        return values

    def post(values):
        line = build_line(values, layout)
        lines.append(line + b"\r\n")
        return len(line) <= layout.record_length

    movement, current = 1, 0
    for kind, label in ((b"E", "econ."), (b"P", "patrim.")):
        while current < len(records) and records[current][kind_of][:1] == kind:
            out.log.append(f"Scrittura del mov. n. {movement} ({label})")
            block_total, row = decimal.Decimal(0), 1
            while True:
                if not post(numbered(records[current], movement, row)):
                    text = TOO_LONG.format(current + 1, records[current].line, layout.record_length)
                    return out.fail(text, INTERRUPTED)
                block_total += amounts[current]
                current += 1
                row += 1
                continues = current < len(records) and records[current][kind_of][:1] == kind
                if row >= rows or not continues:
                    break
            closing = numbered(template, movement, row)
            closing[account_of] = transit
            closing[kind_of] = b"P"
            closing[centre_of] = b""
            closing[amount_of] = transit_amount(block_total)
            if not post(closing):
                output = Path(path).absolute().parent / "MovimentiDatev" / f"{Path(path).stem}_BL.CSV"
                return out.fail(NOT_WRITTEN.format(output), INTERRUPTED)
            movement += 1
    out.log.append(DONE)
    out.output = b"".join(lines)
    return out


def shown(text):
    """An error box as the tool prints it on standard error."""
    return "Errore!: " + text.replace("\r\n", "\n") + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("--layout", default=str(DEFAULT_LAYOUT))
    parser.add_argument("--rows", type=int, default=198)
    parser.add_argument("--transit", default="460151051")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--output")
    args = parser.parse_args()
    outcome = split(Path(args.source).read_bytes(), Layout(args.layout), args.rows,
                    args.transit.encode("cp1252"), args.check, args.source)
    for line in outcome.log:
        sys.stdout.write(line + "\n")
    for text in outcome.errors:
        sys.stderr.write(shown(text))
    for line in outcome.listed:
        sys.stderr.write(line + "\n")
    if outcome.output is not None and args.output:
        Path(args.output).write_bytes(outcome.output)
    return outcome.exit_code


if __name__ == "__main__":
    sys.exit(main())
