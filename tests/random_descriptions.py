#!/usr/bin/env python3
"""Writes random description files, for comparing builds on different
machines: text lines with labels, carets and escapes; numeric lines with
every type letter, type escapes, integers in every base, decimals with
long mantissas and wild exponents, byte escapes; tables, long runs of
numbers or escapes in one form broken now and then; now and then a minus sign
with no number (a translation error) and, near the end of some files, a
character that starts nothing (invalid input).

With --additions the numeric lines also hold the additions to the format:
byte order, repeats and padding with small counts, names defined before
and after their uses, expressions, checksums over ranges between names,
and comments; now and then one that fails (a name never defined, an offset
behind the output).

Usage: random_descriptions.py [--additions] DIR COUNT SEED
"""
import os
import random
import sys


def text_line(rng):
    alphabet = "abcXYZ 019^^\\\\\\\\xntr#@?[]-+.,\r\x80\xe9\xff\x01"
    field = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 60)))
    if field.startswith("\\#"):
        field = "a" + field  # stays a text line
    label = "label\t" if rng.randrange(3) == 0 else ""
    return label + field


def integer(rng):
    digits = lambda chars, n: "".join(rng.choice(chars) for _ in range(n))
    kind = rng.randrange(5)
    if kind == 0:
        text = "0x" + digits("0123456789abcdefABCDEF", rng.randrange(0, 20))
    elif kind == 1:
        text = "0b" + digits("01,", rng.randrange(0, 70))
    elif kind == 2:
        text = "0" + digits("01234567", rng.randrange(0, 24))
    else:
        text = rng.choice("123456789") + digits("0123456789", rng.randrange(0, 24))
    return rng.choice(["", "", "", "-", "- "]) + text


def decimal(rng):
    digits = lambda n: "".join(rng.choice("0123456789") for _ in range(n))
    sign = rng.choice(["", "-"])
    whole = digits(rng.choice([0, 1, 3, 16, 17, 25, 330]))
    text = sign + (whole or ("" if sign else "0"))  # only a minus sign may start it
    if rng.randrange(2):
        text += "." + digits(rng.choice([0, 1, 5, 17, 30]))
    if rng.randrange(2):
        exponent = rng.choice([str(rng.randrange(0, 400)), str(rng.randrange(0, 2**33)),
                               "0" * rng.randrange(1, 4) + str(rng.randrange(0, 30))])
        text += rng.choice("eEdD") + rng.choice(["", "+", "-"]) + exponent
    return text


def numeric_line(rng, may_fail):
    items = []
    value_type = "I"
    for _ in range(rng.randrange(0, 14)):
        kind = rng.randrange(10)
        if kind < 2:
            value_type = rng.choice("CSILFD")
            items.append(value_type)
        elif kind == 2:
            value_type = rng.choice("CSILFDZ\x80")
            items.append("\\#" + value_type)
        elif kind == 3:
            items.append(rng.choice(["\\x", "\\x4", "\\x41", "\\x0041", "\\1", "\\101", "\\777", "\\8", "\\"]))
        elif value_type in "FD":
            items.append(decimal(rng))
        else:
            items.append(integer(rng))
    if may_fail and rng.randrange(15) == 0:
        items.append(rng.choice(["-", "-x", "- "]))  # a translation error
    if may_fail and rng.randrange(400) == 0:
        items.append(rng.choice(["+", ".5", "c", "\\q", "\xe9"]))  # invalid input
    return "\\#" + rng.choice([" ", "", "  "]) + " ".join(items)


def table_line(rng):
    """A type letter and a run of items in one form, one blank apart, as
    tables and dumps are written, with now and then an item of another
    kind."""
    forms = [
        lambda: rng.choice(["", "", "", "-"]) + str(rng.getrandbits(rng.choice([8, 16, 32, 64]))),
        lambda: "0x%08x" % rng.getrandbits(32),
        lambda: "0x%x" % rng.getrandbits(rng.randrange(1, 64)),
        lambda: "\\x%02x" % rng.getrandbits(8),
    ]
    form = rng.choice(forms)
    items = [rng.choice("CSIL")]
    for _ in range(rng.randrange(8, 40)):
        items.append(integer(rng) if rng.randrange(20) == 0 else form())
    return "\\#" + " ".join(items)


class Names:
    """The names of one file: those defined so far, and how many there
    will be, so that a use may come before its definition."""

    def __init__(self, rng, count):
        self.rng = rng
        self.all = ["n%d" % k for k in range(count)]
        self.defined = 0

    def any(self):
        return self.rng.choice(self.all)

    def known(self):
        return self.rng.choice(self.all[:self.defined]) if self.defined else "$"

    def define(self):
        if self.defined == len(self.all):
            return ""
        self.defined += 1
        return self.all[self.defined - 1] + ":"


def expression(rng, names, depth=0):
    if depth > 2 or rng.randrange(3) == 0:
        return rng.choice([names.any(), "$", str(rng.randrange(0, 300)), "0x%x" % rng.randrange(256)])
    op = rng.choice(["+", "-", "*", "+", "-"])
    left = expression(rng, names, depth + 1)
    right = expression(rng, names, depth + 1)
    return "(" + left + rng.choice([" ", ""]) + op + rng.choice([" ", ""]) + right + ")"


def addition(rng, names, may_fail):
    """One addition, and whether an item that may be repeated comes right
    before it does not matter: a repeat comes with its own item."""
    kind = rng.randrange(11)
    if kind == 0:
        return rng.choice([">", "<"])
    if kind == 1:
        item = rng.choice(["0", "0xff", "\\xab", "7", "(" + names.any() + ")", "$"])
        return item + "*" + str(rng.randrange(0, 40))
    if kind == 2:
        return "%" + str(rng.choice([1, 2, 4, 8, 16, 512]))
    if kind == 3:
        return "@(" + "$ + " + str(rng.randrange(0, 20)) + ")"
    if kind == 4:
        return names.define()
    if kind in (5, 6):
        return names.any()
    if kind == 7:
        return expression(rng, names)
    if kind == 8:
        function = rng.choice(["crc32", "adler32", "inet"])
        ends = sorted([names.known(), names.known()], key=lambda e: names.all.index(e) if e != "$" else 1e9)
        return "%s(%s, %s)" % (function, ends[0], ends[1])
    if kind == 9:
        return "; a comment: C 1 n0:"
    if may_fail and rng.randrange(10) == 0:
        return rng.choice(["@0", "undefined_name", "*0*2", "%0"])
    return names.known() + "*" + str(rng.randrange(0, 3))


def numeric_line_with_additions(rng, names, may_fail):
    items = []
    for _ in range(rng.randrange(1, 8)):
        if rng.randrange(2):
            items.append(rng.choice(["C", "S", "I", "L", "\\#S"]))
            items.append(integer(rng))
        else:
            items.append(addition(rng, names, may_fail))
            if items[-1].startswith(";"):
                break  # the rest of the line is the comment's
    return "\\#" + " ".join(items)


def main():
    args = sys.argv[1:]
    additions = args[0] == "--additions"
    if additions:
        args = args[1:]
    folder, count, seed = args[0], int(args[1]), int(args[2])
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        lines = []
        names = Names(rng, rng.randrange(1, 12))
        for _ in range(rng.randrange(50, 400)):
            if additions and rng.randrange(3) == 0:
                lines.append(numeric_line_with_additions(rng, names, may_fail=i % 3 == 2))
            elif rng.randrange(2):
                lines.append(text_line(rng))
            elif rng.randrange(8) == 0:
                lines.append(table_line(rng))
            else:
                lines.append(numeric_line(rng, may_fail=i % 2 == 1))
        if additions:
            while names.defined < len(names.all):  # every name gets its line
                lines.append("\\#" + names.define())
        with open(os.path.join(folder, "random%03d.txt" % i), "w", encoding="latin-1") as f:
            f.write("\n".join(lines) + rng.choice(["\n", ""]))


main()
