#!/usr/bin/env python3
"""Extracts the Zarma number readers' words (cardinals 0 to 9 and the tens, the ordinal forms in
"é" and in "ǎ" of the units, tens, first and powers, the power words and the fixed words of
joining, signs, decimals, sequence separators, fractions and currencies, and the words of
dates and times) into
modules/dje/dje_number_words.cpp, byte for byte as written."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/dje/dje_number_words.cpp"
ORDINAL_ROWS = 23
FIXED_ROWS = 8


def quoted(text):
    return re.findall(r'"([^"]*)"', text)


def one(cell, what):
    words = quoted(cell)
    check(len(words) == 1, f"{what}: {len(words)} words in '{cell}'")
    return words[0]


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Zarma number reading")
    header, rows = genlib.table_after(lines, "`DjeNumberWords`, the word tables")
    check(header == ["value", "cardinal"] * 2, f"cardinal table header {header}")
    cardinals = {}
    for row in rows:
        for value, word in zip(row[0::2], row[1::2]):
            if value == "" and word == "":
                continue
            check(re.fullmatch(r"\d+", value) and int(value) not in cardinals,
                  f"cardinal value '{value}'")
            cardinals[int(value)] = one(word, f"cardinal {value}")
    check(sorted(cardinals) == list(range(10)) + list(range(10, 100, 10)),
          "cardinals not 0 to 9 and the tens")

    start = [i for i, line in enumerate(lines) if line.startswith('| value | ordinal in "é"')]
    check(len(start) == 1, "no ordinal table")
    header, rows = genlib.table_after(lines[start[0] - 1:], "")
    check(header == ["value", 'ordinal in "é"', 'ordinal in "ǎ"'], f"ordinal table header {header}")
    check_count("ordinal rows", len(rows), ORDINAL_ROWS)
    ordinals = {}
    for value, e, a in rows:
        key = {"1 (within a longer number)": 1, "first (the number 1 alone)": "first",
               "hundred": "hundred", "thousand": "thousand", "million": "million",
               "milliard (10^9)": "milliard"}.get(value, value)
        if isinstance(key, str) and key.isdigit():
            key = int(key)
        check(key not in ordinals, f"ordinal '{value}' twice")
        forms = (one(e, f"ordinal {value}"), one(a, f"ordinal {value}"))
        check(forms[0].endswith("é") and forms[1].endswith("ǎ") and
              forms[0][:-1] == forms[1][:-1], f"ordinal forms of {value}")
        ordinals[key] = forms
    numbers = list(range(1, 10)) + list(range(10, 100, 10))
    check(all(n in ordinals for n in numbers), "an ordinal of 1 to 9 or of a ten missing")

    powers_line = genlib.line_matching(lines, r"Power words: (.*)").group(1)
    powers = re.findall(r'(hundred|thousand|million|milliard) "([^"]*)"', powers_line)
    check([p for p, _ in powers] == ["hundred", "thousand", "million", "milliard"],
          "power words not hundred, thousand, million, milliard")

    header, rows = genlib.table_after(lines, "Fixed words:")
    check(header == ["use", "words"], f"fixed word table header {header}")
    check_count("fixed word rows", len(rows), FIXED_ROWS)
    fixed = {use: cell for use, cell in rows}

    def row(prefix):
        found = [cell for use, cell in fixed.items() if use.startswith(prefix)]
        check(len(found) == 1, f"fixed word row '{prefix}'")
        return found[0]

    (joining,) = quoted(row("joins a power group"))
    (ten_join,) = quoted(row("joins a ten"))
    minus = quoted(row("minus sign"))
    check_count("minus words", len(minus), 2)
    decimals = quoted(row("decimal comma"))
    check_count("decimal words", len(decimals), 2)
    separators_use = [use for use in fixed if use.startswith("separators")][0]
    check(quoted(separators_use) == ["-", ".", ":", "/", ","], "sequence separators")
    separators = quoted(fixed[separators_use])
    check_count("sequence separator words", len(separators), 5)
    fractions = [quoted(part) for part in row("¼, ½, ¾").split(";")]
    check([len(f) for f in fractions] == [2, 1, 4], "fraction words")
    currency = quoted(row("currency"))
    check(currency[2:] == ["XOF", "CFA"] and len(currency) == 4, "currency words")

    dates = genlib.section(genlib.read_lines(args.source), "Zarma reader dispatch, dates and times")
    header, rows = genlib.table_after(dates, "Words of this Part")
    check(header == ["use", "words"], f"date and time word table header {header}")
    uses = {use: quoted(cell) for use, cell in rows}
    months = uses.get("month names, 1 to 12", [])
    check_count("month names", len(months), 12)
    date_words = uses.get("date", [])
    check_count("date words", len(date_words), 3)
    time_words = uses.get("time", [])
    check_count("time words", len(time_words), 7)
    hours = uses.get("hours 1 to 12", [])
    check_count("hour texts for 11 and 12", len(hours), 2)
    check(hours == [f"{cardinals[10]} {ten_join} {cardinals[1][1:]}",
                    f"{cardinals[10]} {ten_join} {cardinals[2][1:]}"], "hour texts for 11 and 12")

    def c(word):
        return genlib.c_string(word.encode())

    def array(name, words):
        return (f"const char *const {name}[{len(words)}] = {{"
                + ", ".join("nullptr" if w is None else c(w) for w in words) + "};")

    out = ["// Generated by tools/gen/dje_numwords.py; do not edit.",
           '#include "modules/dje/dje_number_words.h"', "", "namespace tessivane {", ""]
    out.append(array("djeUnitWords", [cardinals[d] for d in range(10)]))
    out.append(array("djeTensWords", [None] + [cardinals[10 * t] for t in range(1, 10)]))
    out.append("const char *const djeOrdinalUnits[2][10] = {"
               + ", ".join("{nullptr, " + ", ".join(c(ordinals[d][f]) for d in range(1, 10)) + "}"
                           for f in range(2)) + "};")
    out.append("const char *const djeOrdinalTens[2][10] = {"
               + ", ".join("{nullptr, " + ", ".join(c(ordinals[10 * t][f]) for t in range(1, 10))
                           + "}" for f in range(2)) + "};")
    for key, name in [("first", "djeOrdinalFirst"), ("hundred", "djeOrdinalHundred"),
                      ("thousand", "djeOrdinalThousand"), ("million", "djeOrdinalMillion"),
                      ("milliard", "djeOrdinalMilliard")]:
        out.append(array(name, list(ordinals[key])))
    for (_, word), name in zip(powers, ["djeHundred", "djeThousand", "djeMillion", "djeMilliard"]):
        out.append(f"const char *const {name} = {c(word)};")
    out.append(f"const char *const djeAnd = {c(joining)};")
    out.append(f"const char *const djeTenJoin = {c(ten_join)};")
    out.append(array("djeMinus", minus))
    out.append(f"const char *const djeDecimalComma = {c(decimals[0])};")
    out.append(f"const char *const djeDecimalPoint = {c(decimals[1])};")
    out.append(array("djeSequenceWords", separators))
    out.append(array("djeQuarter", fractions[0]))
    out.append(f"const char *const djeHalf = {c(fractions[1][0])};")
    out.append(array("djeThreeQuarters", fractions[2]))
    out.append(f"const char *const djeDala = {c(currency[0])};")
    out.append(f"const char *const djeFranc = {c(currency[1])};")
    out.append(array("djeMonthNames", months))
    out.append(array("djeDateWords", date_words))
    out.append(array("djeTimeWords", time_words))
    out.append(array("djeHourTexts", hours))
    out += ["", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


genlib.run(main)
