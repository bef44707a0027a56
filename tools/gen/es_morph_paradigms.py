#!/usr/bin/env python3
"""Writes the Spanish morphology rule lines of the stem-changing verb paradigms (rule lines 100
to 909, codes from 108) into the rule source modules/es/es_lexique_morphrules.tsv: each
paradigm of the document's lists (first line, infinitive ending, stems) is expanded by its
seven-, nine- or eleven-line layout, with the rows that leave their layout. The rows go
between the source's paradigm marks, the header's line count follows; the whole source is
written out."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402

SOURCE = os.path.join(genlib.ROOT, "modules", "es", "es_lexique_morphrules.tsv")
BEGIN = "# Stem-changing paradigms, written by tools/gen/es_morph_paradigms.py:"
END = "# End of the stem-changing paradigms."
FIRST_CODE = 108
# Slots of the eleven-line layout that carry no record (rows 10 and 11 stand two lines on).
ELEVEN_OFFSETS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12]


def positions(text):
    return re.findall(r"\[[^\]]*\]|.", text)


def split_context(side0, side1):
    """The context (the two patterns' longest common beginning) and the two forms."""
    a, b = positions(side0), positions(side1)
    n = 0
    while n < len(a) and n < len(b) and a[n] == b[n]:
        n += 1
    return "".join(a[:n]), "".join(a[n:]), "".join(b[n:])


def escaped(text):
    out = []
    for c in text:
        if ord(c) < 0x7F:
            out.append(c)
        else:
            out.append("\\x%02X" % c.encode("cp1252")[0])
    return "".join(out)


def layouts(lines):
    """The rows of the layouts: seven-line (-ar endings, -er/-ir endings, tags), eleven-line."""
    seven_ar, seven_erir, seven_tags = [], [], []
    for m in re.finditer(r'(\d)\. -(\S+?)(?:/-(\S+?))? "([^"]+)"', "\n".join(lines)):
        if int(m.group(1)) != len(seven_tags) + 1:
            continue
        seven_ar.append(m.group(2))
        seven_erir.append(m.group(3) or m.group(2))
        seven_tags.append(m.group(4))
    genlib.check_count("seven-line rows", len(seven_tags), 7)
    text = genlib.line_matching(lines, r"Eleven-line layout .*").group(0)
    rest = re.findall(r'-(\S+) "([^"]+)"', text.split("rows 1-6 with the -er/-ir endings, then")[1])
    genlib.check_count("eleven-line rows after the sixth", len(rest), 5)
    eleven = list(zip(seven_erir[:6], seven_tags[:6])) + rest
    return seven_ar, seven_erir, seven_tags, eleven


def paradigm_items(text):
    """(first line, context, infinitive ending, stems) of each paradigm a list names."""
    out = []
    for m in re.finditer(r"(\d+) (\[\^.\]|\(\w+\))?(\S+) (\[\^.\]|\(\w+\))?([^\s,;.(/]+)"
                         r"(?:/([^\s,;.(/]+))?", text):
        context = (m.group(2) or "").strip("()")
        out.append((int(m.group(1)), context, m.group(3), m.group(5), m.group(6) or m.group(5)))
    return out


def rows_of(lines):
    seven_ar, seven_erir, seven_tags, eleven = layouts(lines)
    rows = []

    def add(line, side0, side1, tags):
        rows.append((line, side0, side1, tags))

    for opening in ("- Seven-line, -ar, e to ie: ", "- Seven-line, -er and -ir, e to ie: ",
                    "- Seven-line, -ar, o to ue: ", "- Seven-line, -er, o to ue: "):
        text = genlib.line_matching(lines, re.escape(opening) + ".*").group(0)[len(opening):]
        for first, ctx, ending, stem, stem2 in paradigm_items(text):
            endings = seven_ar if ending.endswith("ar") else seven_erir
            for k, (e, tag) in enumerate(zip(endings, seven_tags)):
                s = stem2 if e[0] in "ei" else stem
                add(first + k, ctx + ending, ctx + s + e, tag)
    text = genlib.line_matching(lines, r"- Eleven-line, e to i: .*").group(0)
    listed = text.split(": ", 1)[1].split(". Line 644")[0]
    for first, ctx, ending, stem, stem2 in paradigm_items(listed):
        for offset, (e, tag) in zip(ELEVEN_OFFSETS, eleven):
            s = stem2 if e[0] in "ei" else stem
            add(first + offset, ctx + ending, ctx + s + e, tag)
    m = re.search(r'Line (\d+) (\S+) gives ((?:"[^"]+", )+(?:"[^"]+"))', text)
    genlib.check(m, "no paradigm given form by form")
    forms = re.findall(r'"([^"]+)"', m.group(3))
    genlib.check_count("forms of line 644", len(forms), 11)
    for offset, form, (_, tag) in zip(ELEVEN_OFFSETS, forms, eleven):
        add(int(m.group(1)) + offset, m.group(2), form, tag)
    m = re.search(r'adds line (\d+), "([^"]+)" "([^"]+)"', text)
    genlib.check(m, "no added row")
    add(int(m.group(1)), "etir", m.group(2), m.group(3))
    m = re.search(r'Lines (\d+)-(\d+) hold only ((?:"[^"]+", )+"[^"]+") for (\S+), tagged as '
                  r'eleven-line rows ([\d, and]+)\.', text)
    genlib.check(m, "no partial paradigm")
    forms = re.findall(r'"([^"]+)"', m.group(3))
    slots = [int(n) for n in re.findall(r"\d+", m.group(5))]
    genlib.check(len(forms) == len(slots) == int(m.group(2)) - int(m.group(1)) + 1,
                 "partial paradigm: forms, slots and lines disagree")
    for k, (form, slot) in enumerate(zip(forms, slots)):
        add(int(m.group(1)) + k, m.group(4), form, eleven[slot - 1][1])
    text = genlib.line_matching(lines, r"- Nine-line \(.*").group(0)
    firsts = re.findall(r"(\d+) (\w+)", text.split("):")[0])
    forms = re.findall(r'"([^"]+)"', text.split(", tagged")[0])
    tags = re.findall(r'"([^"]+)"', text.split(", tagged")[1].split(", then")[0])
    tags += [tag for _, tag in eleven[4:9]]
    genlib.check(len(forms) == len(tags) == 9, "nine-line layout: forms and tags disagree")
    for first, ending in firsts:
        for k, (form, tag) in enumerate(zip(forms, tags)):
            # A form in g keeps the infinitive's first two letters; the others replace it.
            add(int(first) + k, ending, ending[:2] + form if form.startswith("g") else form, tag)
    # The rows that leave their layout carry other tags.
    text = genlib.line_matching(lines, r"Three lines leave their layout: .*").group(0)
    alone = re.findall(r'(\d+) "([^"]+)" (?:carries )?"([^"]+)" alone', text)
    genlib.check_count("rows leaving their layout", len(alone), 3)
    rows.sort()
    for line, form, tag in alone:
        found = [i for i, r in enumerate(rows) if r[0] == int(line)]
        genlib.check(found and rows[found[0]][2].endswith(form), f"line {line} is not '{form}'")
        rows[found[0]] = rows[found[0]][:3] + (tag,)
    return rows


def main():
    args = genlib.parse_args(__doc__, "modules/es/es_lexique_morphrules.tsv")
    genlib.check(args.source, "no document given")
    lines = genlib.section(genlib.read_lines(args.source), "Spanish morphology rule families")
    rows = rows_of(lines)
    genlib.check_count("paradigm rule lines", len(rows), 588)
    genlib.check(len({r[0] for r in rows}) == len(rows) and rows[-1][0] == 909,
                 "paradigm lines overlap or do not end at line 909")
    block = [BEGIN]
    for k, (line, side0, side1, tag) in enumerate(rows):
        ctx, a, b = split_context(side0, side1)
        block.append("\t".join([str(line), str(FIRST_CODE + 2 * k), "ending", escaped(ctx),
                                escaped(a), escaped(b), f"VOnn={tag}:10"]))
    block.append(END)
    with open(SOURCE, encoding="ascii") as f:
        source = f.read().rstrip("\n").split("\n")
    # The written rows of lines 100 to 909 outside the block give way to the paradigm rows.
    kept = []
    inside = False
    for row in source:
        if row == BEGIN:
            inside = True
        elif row == END:
            inside = False
        elif not inside and not (re.match(r"\d+\t", row) and 100 <= int(row.split("\t")[0]) <= 909):
            kept.append(row)
    out, placed = [], False
    for row in kept:
        if not placed and re.match(r"\d+\t", row) and int(row.split("\t")[0]) > 909:
            out += block
            placed = True
        out.append(row)
    count = sum(1 for row in out if re.match(r"\d+\t", row))
    out = [f"#! rule lines: {count}" if row.startswith("#! rule lines:") else row for row in out]
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
