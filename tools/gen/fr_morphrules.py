#!/usr/bin/env python3
"""Turns the French morphological rule source (modules/fr/fr_lexique_morphrules.tsv) into the
REJECT flex scanner fr_lex_morph and the table of its records (two per rule line)."""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402


def fail(path, line, message):
    raise genlib.GenError(f"{path} ({line}): {message}")


def letters_of(text, path, line):
    out = bytearray()
    i = 0
    while i < len(text):
        if text.startswith("\\x", i):
            if not re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4]):
                fail(path, line, f"bad escape in '{text}'")
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            c = text[i]
            if ord(c) > 0x7E or c in " \t\n[]^\\":
                fail(path, line, f"byte '{c}' does not belong in letters")
            out.append(ord(c))
            i += 1
    return bytes(out)


def classes_of(text, path, line):
    """The byte classes of a context cell, each a flex class; a negated class never takes the
    end-of-word newline."""
    found = re.findall(r"\[(\^?)([^\]]+)\]", text)
    if "".join(f"[{n}{b}]" for n, b in found) != text:
        fail(path, line, f"context '{text}' is not a run of byte classes")
    return [f"[{n}{b}\\n]" if n else f"[{b}]" for n, b in found]


def flex_letters(data):
    return "".join(chr(b) if chr(b).isalnum() and b < 0x80 else f"\\x{b:02X}" for b in data)


def parse_pairs(text, path, line):
    if not text.strip():
        return None
    pairs = []
    for piece in text.split(" | "):
        m = re.fullmatch(r"([^=:|\s]+)=([^=:|\s]+):([01])([01])", piece.strip())
        if not m:
            fail(path, line, f"tag pair '{piece}' is not 'side0=side1:FL'")
        pairs.append((m.group(1), m.group(2), int(m.group(3)), int(m.group(4))))
    return tuple(pairs)


def common_prefix(a, b):
    n = 0
    while n < len(a) and n < len(b) and a[n] == b[n]:
        n += 1
    return n


def read(path):
    lines = []
    last = 0
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            row = raw.rstrip("\n")
            if not row.strip() or row.lstrip().startswith("#"):
                continue
            cells = row.split("\t")
            if len(cells) != 6:
                fail(path, number, "a rule line is: line, kind, context, side 0, side 1, tag pairs")
            line = int(cells[0])
            if line <= last:
                fail(path, number, f"line {line} not after {last}")
            last = line
            kind = cells[1]
            context = classes_of(cells[2], path, number) if cells[2] else []
            a, b = letters_of(cells[3], path, number), letters_of(cells[4], path, number)
            pairs = parse_pairs(cells[5], path, number)
            if kind == "variant":
                if context or not a or not b or pairs:
                    fail(path, number, "a variant pairs two letter groups, without context or tags")
            elif kind == "ending":
                if not context and (not a or not b):
                    fail(path, number, "an ending without context needs letters on both sides")
                if len(context) > 2:
                    fail(path, number, "at most two context classes")
            elif kind == "prefix":
                if not a or b or len(context) > 1:
                    fail(path, number, "a prefix has side 0 letters, no side 1, at most one class")
            else:
                fail(path, number, f"unknown kind '{kind}'")
            if kind != "variant" and pairs is None:
                fail(path, number, "endings and prefixes give their tag pairs")
            lines.append(dict(line=line, kind=kind, context=context, a=a, b=b, pairs=pairs))
    return lines


def build(lines):
    """The records (two per line) and the scanner rules: (family, sort key, pattern, records)."""
    records = []
    rules = {}
    order = []

    def rule(family, key, pattern, index):
        if pattern not in rules:
            rules[pattern] = (family, key, [])
            order.append(pattern)
        rules[pattern][2].append(index)

    for k, ln in enumerate(lines):
        a, b, ctx = ln["a"], ln["b"], ln["context"]
        recursive = 1 if ln["kind"] == "prefix" else 0
        if ln["kind"] == "prefix":
            records.append((0, len(a), b"", 0))
            records.append((0, 0, a, 1))
            cls = ctx[0] if ctx else "[^\\n]"
            rule(1, 0, "^" + flex_letters(a) + (ctx[0] if ctx else ""), 2 * k)
            rule(1, 1, "^" + cls, 2 * k + 1)
        else:
            c = common_prefix(a, b)
            offset = len(ctx) + c
            records.append((offset, len(a) - c, b[c:], 0))
            records.append((offset, len(b) - c, a[c:], 1))
            for side, index in ((a, 2 * k), (b, 2 * k + 1)):
                if ln["kind"] == "variant":
                    rule(2, side.decode("cp1252"), flex_letters(side), index)
                elif ctx:
                    rule(0, 0, "".join(ctx) + flex_letters(side) + "/\\n", index)
                else:
                    rule(2, side.decode("cp1252"), flex_letters(side) + "/\\n", index)
        for d in (0, 1):
            records[2 * k + d] = records[2 * k + d] + (recursive, ln["pairs"], ln["line"])
    # Suffixes with context, then prefixes, then plain suffixes and variants by their text.
    ranked = sorted(order, key=lambda p: (rules[p][0],
                                          rules[p][1] if rules[p][0] == 2 else "",
                                          order.index(p)))
    return records, [(p, sorted(rules[p][2])) for p in ranked]


def write_flex(rules, out):
    w = out.write
    w("%top{\n// Generated by tools/gen/fr_morphrules.py from fr_lexique_morphrules.tsv; do not edit.\n")
    w('#include "modules/fr/fr_morph_scanner.h"\n}\n')
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit\n")
    w('%option extra-type="tessivane::LexResultList*"\n%{\nusing namespace tessivane;\n')
    w("#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? "
      "yyget_extra(yyscanner)->module : nullptr, msg)\n%}\n%%\n")
    for pattern, indexes in rules:
        pushes = " ".join(f"FR_MORPH_PUSH({i});" for i in indexes)
        w(f"{pattern} {{ {pushes} REJECT; }}\n")
    w("[\\x01-\\xFF] ;\n<<EOF>> { return 0; }\n%%\n")
    w("void *yyalloc(yy_size_t n, yyscan_t) { return tessivane::scannerAlloc(n); }\n")
    w("void *yyrealloc(void *p, yy_size_t n, yyscan_t) { return tessivane::scannerRealloc(p, n); }\n")
    w("void yyfree(void *p, yyscan_t) { tessivane::scannerFree(p); }\n")


def write_tables(records, out):
    lists = []
    for r in records:
        if r[5] is not None and r[5] not in lists:
            lists.append(r[5])
    w = out.write
    w("// Generated by tools/gen/fr_morphrules.py from fr_lexique_morphrules.tsv; do not edit.\n")
    w('#include "modules/fr/fr_morph_scanner.h"\n\nnamespace tessivane {\n\nnamespace {\n\n')
    for i, pairs in enumerate(lists):
        for j in reversed(range(len(pairs))):
            s0, s1, f0, f1 = pairs[j]
            nxt = f"&frMorphPairs{i}_{j + 1}" if j + 1 < len(pairs) else "nullptr"
            w(f"const MorphTagCondition frMorphPairs{i}_{j} = {{{genlib.c_string(s0.encode())}, "
              f"{genlib.c_string(s1.encode())}, {nxt}, {f0}, {f1}}};\n")
    texts = []
    for r in records:
        if r[2] not in texts:
            texts.append(r[2])
    for i, t in enumerate(texts):
        w(f"const uint8_t frMorphText{i}[] = {{" + ", ".join(str(b) for b in bytes([len(t)]) + t) + "};\n")
    w("\n} // namespace\n\n")
    w(f"const size_t frMorphRuleCount = {len(records)};\n")
    w("const MorphRule frMorphRules[] = {\n")
    for offset, removed, text, direction, recursive, pairs, line in records:
        cond = f"&frMorphPairs{lists.index(pairs)}_0" if pairs is not None else "nullptr"
        w(f"    {{{offset}, {removed}, {direction}, {recursive}, frMorphText{texts.index(text)}, "
          f"{cond}, {line}}},\n")
    w("};\n\n} // namespace tessivane\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("--flex", required=True)
    parser.add_argument("--tables", required=True)
    args = parser.parse_args()
    lines = read(args.source)
    records, rules = build(lines)
    with open(args.flex, "w", encoding="latin-1") as f:
        write_flex(rules, f)
    with open(args.tables, "w", encoding="latin-1") as f:
        write_tables(records, f)


if __name__ == "__main__":
    genlib.run(main)
