#!/usr/bin/env python3
"""Reads the Italian morphology rule lines (modules/it/it_morphlines.txt) and writes their
records, modules/it/it_morph_records.cpp: two records a line (side 0 on the scanner rule of the
left ending, side 1 on that of the right one) or one for a line that only strips its ending.
The codes follow the lines. it_morphrules.py takes from here which scanner rule carries which
code. Checked: the lines and records of every block, the codes a block's "@code" rows name, the
4 letter lines, the 1349 two-record and 43 one-record lines, and the 2741 records.

Source rows (UTF-8, written in cp1252 letters):
  @block NAME FIRST-LINE LINES       the lines of a block, numbered from FIRST-LINE
  @line N                            the next line is line N
  @code N                            the next line's first record is code N
  @tags CONDITIONS                   conditions of the lines that give none ("-" for none)
  LEFT RIGHT [CONDITIONS]            one line; "-" an empty ending
  LEFT: RIGHT/FORM RIGHT/FORM ...    one line a form, each with "V.nn>V.FORM:1"
  @forms NAME FORM FORM ...          a named run of forms
  LEFT NAME: RIGHT RIGHT ...         one line a form of the run, in its order ("-" none)
  LEFT ! [CONDITIONS]                a line that strips LEFT (!N keeps its first N letters)
  ^P | ^P+G | ^P*                    a free prefix, one gated by the letter G, one before a vowel
An ending may begin with a context of byte classes ([cg]a); "*x" is the letters x anywhere in
the word. A condition is FROM>TO:FLAGS, FLAGS one of 0, 1, 100, 101 (first, second flag)."""
import os
import re

import genlib
from genlib import check, check_count

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../modules/it/it_morphlines.txt")
OUTPUT = "modules/it/it_morph_records.cpp"
RECORDS = 2741
TWO_RECORD_LINES = 1349
ONE_RECORD_LINES = 43
FLAGS = {"0": (0, 0), "1": (1, 0), "100": (0, 1), "101": (1, 1)}


class Line:
    def __init__(self, number, block, left, right, conditions, keep=0):
        self.number, self.block = number, block
        self.left, self.right = left, right
        self.conditions, self.keep = conditions, keep


def conditions_of(text, where):
    if text.strip() == "-":
        return ()
    out = []
    for piece in text.split():
        m = re.fullmatch(r"([^>:\s]+)>([^>:\s]+):(0|1|100|101)", piece)
        check(m, f"{where}: condition '{piece}' is not FROM>TO:FLAGS")
        out.append((m[1], m[2]) + FLAGS[m[3]])
    return tuple(out)


def ending(text):
    """(context classes, letters, anchored) of an ending as written."""
    anchored = not text.startswith("*")
    text = text.lstrip("*")
    if text == "-":
        return [], "", anchored
    m = re.fullmatch(r"((?:\[[^\]]+\])*)([^\[\]]*)", text)
    check(m, f"ending '{text}' not understood")
    return re.findall(r"\[[^\]]+\]", m[1]), m[2], anchored


def flex(letters):
    return "".join(f"\\x{b:02X}" if b >= 0x80 else chr(b) for b in letters.encode("cp1252"))


def read(path=SOURCE):
    lines, blocks = [], []
    codes = {}
    tags = ()
    forms = {}
    number = None
    pending = None
    with open(path, encoding="utf-8") as f:
        rows = f.read().split("\n")
    for at, row in enumerate(rows, 1):
        where = f"{os.path.basename(path)}:{at}"
        row = row.split("#", 1)[0].strip()
        if not row:
            continue
        words = row.split()
        if words[0] == "@block":
            blocks.append((words[1], int(words[2]), int(words[3]), len(lines)))
            number = int(words[2])
            continue
        if words[0] == "@line":
            number = int(words[1])
            continue
        if words[0] == "@code":
            pending = int(words[1])
            continue
        if words[0] == "@forms":
            forms[words[1]] = words[2:]
            continue
        if words[0] == "@tags":
            tags = conditions_of(" ".join(words[1:]), where)
            continue
        check(blocks, f"{where}: a line before the first block")
        block = blocks[-1][0]
        new = []
        if len(words) > 1 and words[1].endswith(":") and not words[0].endswith(":"):
            run = forms.get(words[1][:-1])
            check(run is not None, f"{where}: no forms named {words[1][:-1]}")
            check(len(words) - 2 <= len(run), f"{where}: more endings than forms")
            for right, tag in zip(words[2:], run):
                if right != "-":
                    new.append(Line(0, block, words[0], right, (("V.nn", "V." + tag, 1, 0),)))
        elif words[0].endswith(":"):
            left = words[0][:-1]
            for form in words[1:]:
                right, tag = form.split("/")
                new.append(Line(0, block, left, right, (("V.nn", "V." + tag, 1, 0),)))
        elif words[0].startswith("^"):
            new.append(Line(0, block, words[0], None, tags))
        elif len(words) > 1 and words[1].startswith("!"):
            keep = int(words[1][1:] or 0)
            new.append(Line(0, block, words[0], None, conditions_of(" ".join(words[2:]), where)
                            if len(words) > 2 else tags, keep))
        else:
            check(len(words) >= 2, f"{where}: a line needs two endings")
            conds = conditions_of(" ".join(words[2:]), where) if len(words) > 2 else tags
            new.append(Line(0, block, words[0], words[1], conds))
        for line in new:
            line.number = number
            number += 1
            if pending is not None:
                codes[len(lines)] = (pending, where)
                pending = None
            lines.append(line)
    return lines, blocks, codes


def records_of(line):
    """The line's records: (rule pattern, offset, removed, text, side, single)."""
    if line.right is None and line.left.startswith("^"):
        m = re.fullmatch(r"\^([a-z]+)(?:\+([a-z]))?(\*)?", line.left)
        check(m, f"prefix '{line.left}' not understood")
        prefix, gate, stem = m[1], m[2], m[3]
        if gate:
            add, remove = "^" + gate, "^" + prefix + gate
        elif stem:
            add, remove = "^.*[aeiou]", "^" + prefix + ".*[aeiou]"
        else:
            add, remove = "^.", "^" + prefix
        return [(add, 0, 0, prefix, 0, 0), (remove, 0, len(prefix), "", 1, 0)]
    if line.right is None:
        ctx, letters, _ = ending(line.left)
        check(not ctx, "a stripped ending has no context")
        return [(flex(letters) + "$", line.keep, len(letters) - line.keep, "", 0, 1)]
    cl, ll, anchored = ending(line.left)
    cr, lr, anchored_r = ending(line.right)
    check(cl == cr or not ll or not lr, f"line {line.number}: contexts differ")
    check(anchored == anchored_r, f"line {line.number}: one ending anchored, one not")
    end = "$" if anchored else ""
    ctx = cl or cr
    if not ctx and not ll:
        return [(".$", 1, 0, lr, 0, 0), (flex(lr) + end, 0, len(lr), "", 1, 0)]
    if not ctx and not lr:
        return [(flex(ll) + end, 0, len(ll), "", 0, 0), (".$", 1, 0, ll, 1, 0)]
    k = 0
    while k < len(ll) and k < len(lr) and ll[k] == lr[k]:
        k += 1
    c = len(ctx)
    return [("".join(ctx) + flex(ll) + end, c + k, len(ll) - k, lr[k:], 0, 0),
            ("".join(ctx) + flex(lr) + end, c + k, len(lr) - k, ll[k:], 1, 0)]


def build(path=SOURCE):
    """The records in code order, each (pattern, offset, removed, text, side, single, line)."""
    lines, blocks, codes = read(path)
    records, first = [], []
    for line in lines:
        first.append(len(records))
        records += [r + (line,) for r in records_of(line)]
    wrong = [f"{where}: the line's first code is {first[index]}, not {code}"
             for index, (code, where) in codes.items() if first[index] != code]
    check(not wrong, "; ".join(wrong))
    for i, (name, start, count, at) in enumerate(blocks):
        end = blocks[i + 1][3] if i + 1 < len(blocks) else len(lines)
        check_count(f"lines of block {name}", end - at, count)
    singles = sum(1 for line in lines if line.right is None and not line.left.startswith("^"))
    check_count("two-record lines", len(lines) - singles, TWO_RECORD_LINES)
    check_count("one-record lines", singles, ONE_RECORD_LINES)
    check_count("records", len(records), RECORDS)
    numbers = [line.number for line in lines]
    check(numbers == sorted(set(numbers)), "line numbers do not rise")
    return records


def codes_by_rule(records):
    out = {}
    for code, r in enumerate(records):
        out.setdefault(r[0], []).append(code)
    return out


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=SOURCE, what="rule lines")
    records = build(args.source)
    conds, texts = [], []
    for r in records:
        if r[6].conditions and r[6].conditions not in conds:
            conds.append(r[6].conditions)
        if r[3] not in texts:
            texts.append(r[3])
    out = ["// Generated by tools/gen/it_morphlines.py from modules/it/it_morphlines.txt; do not "
           "edit.", '#include "modules/it/it_morph_scanner.h"', "", "namespace tessivane {", "",
           "namespace {", ""]
    for i, chain in enumerate(conds):
        for j in reversed(range(len(chain))):
            a, b, fa, fb = chain[j]
            nxt = f"&itMorphTags{i}_{j + 1}" if j + 1 < len(chain) else "nullptr"
            out.append(f"const MorphTagCondition itMorphTags{i}_{j} = "
                       f"{{{genlib.c_string(a.encode())}, {genlib.c_string(b.encode())}, {nxt}, "
                       f"{fa}, {fb}}};")
    for i, t in enumerate(texts):
        data = bytes([len(t.encode("cp1252"))]) + t.encode("cp1252")
        out.append(f"const uint8_t itMorphText{i}[] = {{{', '.join(str(b) for b in data)}}};")
    out += ["", "} // namespace", "", "const MorphRule itMorphRules[IT_MORPH_RECORDS] = {"]
    for pattern, offset, removed, text, side, single, line in records:
        cond = f"&itMorphTags{conds.index(line.conditions)}_0" if line.conditions else "nullptr"
        out.append(f"    {{{offset}, {removed}, {side}, {single}, itMorphText{texts.index(text)}, "
                   f"{cond}, {line.number}}},")
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
