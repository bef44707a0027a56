#!/usr/bin/env python3
"""Extracts the Italian lexique's tables into modules/it/it_lexique_tables.cpp: the 80 cut rules
(the compound numerals cut at their hundreds and thousands words), expanded from the rule
families over the twelve number endings, checked against the rows given exactly, and compiled
into pattern programs; and the 256 character names read out in transcription, from the given
letter, digit and byte rows and, for the other bytes, data/it/it_char_names.txt (the bytes the
rows leave silent have the empty text)."""
import os
import re

import genlib
from code_strings import read_names
from genlib import check, check_count

OUTPUT = "modules/it/it_lexique_tables.cpp"
NAMES = os.path.join(os.path.dirname(__file__), "..", "..", "data", "it", "it_char_names.txt")

# The name of the blank: the affricate closes its symbol before the doubling mark.
BLANK = "spa'ts\":jo"

# Pattern operations (modules/polyglot/pattern.h).
OPEN, CLOSE, LITERAL, LITERAL_RUN, LITERAL_REPEAT = 2, 24, 4, 5, 7
ANY, REST, ANY_REPEAT = 8, 9, 11
SET, SET_RUN, SET_REPEAT = 12, 13, 15
WIDE_SET, WIDE_SET_RUN, WIDE_SET_REPEAT = 16, 17, 19
END, ACCEPT, ANCHORED = 20, 22, 0x60


def cut_families(lines):
    """The family rows {first rule: (last rule, description)} and the exact rows {rule: pattern}."""
    _, rows = genlib.table_after(lines, "All 80 rules cut")
    families = {}
    for numbers, text in rows:
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", numbers)
        check(m, f"family row '{numbers}'")
        families[int(m[1])] = (int(m[2] or m[1]), text.replace("\\*", "*"))
    check_count("cut rule families", len(families), 10)
    _, rows = genlib.table_after(lines, "Telling rows, exactly:")
    exact = {int(n): p.replace("\\*", "*") for n, p in rows}
    check_count("exact cut rules", len(exact), 6)
    return families, exact


def number_endings(lines):
    """The twelve number endings: the ten written as patterns, the tens ending (with its vowels)
    and the ordinal ending as the text describes them."""
    text = next(line for line in lines if line.startswith("All 80 rules cut"))
    listed = text[text.index("Twelve number endings recur:"):text.index(", a tens ending")]
    plain = listed.split(":", 1)[1].strip().split(", ")
    check_count("endings written as patterns", len(plain), 10)
    check("the vowel a in the family of rules 23-34 or one of a and i elsewhere" in text,
          "the tens ending's vowels are not described")
    check("[eèé]sim[aeio]" in text, "no ordinal ending")

    def tens(vowels):
        return r".+nt\(?" + vowels + r"\)?"

    return plain, tens, ".+[eèé]sim[aeio]"


def expand(families, plain, tens, ordinal):
    """The 80 rules, by number, as anchored regular expressions."""
    endings_a = plain + [tens("a"), ordinal]
    endings = plain + [tens("[ai]"), ordinal]
    units = ["[uù]no?"] + plain[1:9]
    centott, cento, mila, mille = "(c[eèé]nt)ott", "(c[eèé]nto)", "(m[iì]la)", "(m[iì]lle)"
    rules = {}

    def family(first, patterns):
        last = families[first][0]
        check_count(f"rules {first}-{last}", len(patterns), last - first + 1)
        for k, p in enumerate(patterns):
            rules[first + k] = "^" + p + "$"

    hundreds = [centott + ".+", cento + ".*"]
    family(12, [".*" + h + mila + t for h in hundreds
                for t in [".*" + centott + ".+", ".*" + cento + ".*", ".*"]])
    family(18, [mila_start + ".*" + h for mila_start in [".{3,}" + mila, mille]
                for h in [centott + ".+", cento + ".*"]])
    family(23, [".*" + centott + ".*" + e for e in endings_a])
    family(35, [".*" + cento + ".*" + e for e in endings])
    family(48, [u + ".*" + cento for u in units])
    family(57, [".{3,}(cent[eèé]sim[aeio])"])
    family(59, [".{3,}" + mila + ".*" + e for e in endings])
    family(72, [u + ".*" + mila for u in units + [plain[9], tens("[ai]")]])
    family(83, [".{3,}(mill[eèé]sim[aeio])"])
    family(85, [mille + ".*" + e for e in endings])
    return rules


def tokens(pattern):
    """The atoms of a pattern: (kind, value, quantifier)."""
    out = []
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c in "^$()":
            out.append((c, None, None))
            i += 1
            continue
        if c == "[":
            j = pattern.index("]", i)
            atom = ("set", pattern[i + 1:j])
            i = j + 1
        elif c == "\\":
            atom = ("literal", pattern[i + 1])
            i += 2
        elif c == ".":
            atom = ("any", None)
            i += 1
        else:
            atom = ("literal", c)
            i += 1
        quantifier = None
        if i < len(pattern) and pattern[i] in "?+*":
            quantifier = pattern[i]
            i += 1
        elif pattern.startswith("{", i):
            j = pattern.index("}", i)
            quantifier = pattern[i:j + 1]
            i = j + 1
        out.append((atom[0], atom[1], quantifier))
    return out


def bounds(quantifier):
    if quantifier == "?":
        return 0, 1
    if quantifier == "+":
        return 1, 255
    m = re.fullmatch(r"\{(\d+),\}", quantifier)
    check(m, f"quantifier {quantifier}")
    return int(m[1]), 255


def compile_pattern(pattern):
    """The pattern program of an anchored pattern over cp1252 bytes."""
    program = []
    group = 0
    items = tokens(pattern)
    check(items[0][0] == "^" and items[-1][0] == "$", f"{pattern}: not anchored at both ends")
    program.append(ANCHORED)
    for kind, value, quantifier in items[1:-1]:
        if kind == "(":
            program += [OPEN, group]
            continue
        if kind == ")":
            program += [CLOSE, group]
            group += 1
            continue
        if kind == "literal":
            base, operand = LITERAL, list(value.encode("cp1252"))
        elif kind == "any":
            base, operand = ANY, []
        else:
            members = value.encode("cp1252")
            wide = any(b >= 0x80 for b in members)
            bitmap = [0] * (32 if wide else 16)
            for b in members:
                bitmap[b >> 3] |= 1 << (b & 7)
            base, operand = (WIDE_SET if wide else SET), bitmap
        if quantifier is None:
            program += [base] + operand
        elif quantifier == "*":
            program += [base + 1] + operand
        else:
            n, m = bounds(quantifier)
            program += [base + 3] + operand + [n, m]
    check(group <= 10, f"{pattern}: more than 10 groups")
    program += [END, ACCEPT]
    return program


def code_strings(lines):
    """The 256 texts by byte."""
    table = {}

    def put(byte, text):
        check(byte not in table, f"byte {byte} twice")
        table[byte] = text

    _, rows = genlib.table_after(lines, "Character-name transcriptions")
    for row in rows:
        check_count("cells of a letter row", len(row), 4)
        for chars, text in (row[0:2], row[2:4]):
            for c in chars.split("/"):
                check(len(c) == 1, f"character cell '{chars}'")
                put(c.encode("cp1252")[0], text)
    check_count("letters and digits", len(table), 62)
    _, rows = genlib.table_after(lines, "Further rows:")
    for row in rows:
        for cell, text in (row[0:2], row[2:4]):
            m = re.match(r"(\d+)\b", cell)
            check(m, f"byte cell '{cell}'")
            put(int(m[1]), text)
    check_count("letters, digits and bytes", len(table), 76)
    check(table[32] == "spa't:s\"jo", "the blank's text is not the one mended here")
    table[32] = BLANK
    silent = re.search(r"the bytes ([\d\-, and]+) map to the empty text", " ".join(lines))
    check(silent, "no bytes of the empty text")
    empty = set()
    for a, b in re.findall(r"(\d+)-(\d+)", silent[1]):
        empty.update(range(int(a), int(b) + 1))
    # The names of several words keep every word's stress, as the given ones do.
    for byte, spoken in read_names(NAMES, table, stress=("'", "'", "last")).items():
        put(byte, spoken)
    for byte in sorted(empty):
        check(byte not in table, f"silent byte {byte} has a text")
    missing = [b for b in range(1, 256) if b not in table and b not in empty]
    check(not missing, f"bytes without a name: {missing}")
    return table


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Italian lexique module")
    families, exact = cut_families(lines)
    plain, tens, ordinal = number_endings(lines)
    rules = expand(families, plain, tens, ordinal)
    check_count("cut rules", len(rules), 80)
    for number, pattern in exact.items():
        check(rules[number] == pattern,
              f"rule {number}: expanded as {rules[number]}, given as {pattern}")
    names = code_strings(lines)

    out = ["// Generated by tools/gen/it_lexique_tables.py; do not edit.",
           '#include "modules/it/it_lexique.h"', "", "namespace tessivane {", ""]
    numbers = sorted(rules)
    for number in numbers:
        program = compile_pattern(rules[number])
        out.append(f"// {number}: {rules[number]}")
        out.append(f"static const uint8_t itCutProgram{number}[] = {{"
                   + ", ".join(str(b) for b in program) + "};")
    out += ["", "const ItCutProgram itCutPrograms[IT_CUT_RULES] = {"]
    for number in numbers:
        out.append(f"    {{itCutProgram{number}, sizeof itCutProgram{number}, {number}}},")
    out += ["};", "", "const char *const itCodeStrings[256] = {"]
    for byte in range(256):
        out.append(f"    {genlib.c_string(names.get(byte, '').encode('cp1252'))}, // {byte}")
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
