"""The Portuguese verb relation lines (124-2961), read from the verb model tables for
pt_morphlines.py. A table heading names the base kind with its left list, the stem and the base
ending; each row gives a line, a derived ending and the right list. Cases read by hand here:
the two "no stem:" tables and the tables with a base-ending column; the perfect-base table of
-eguir with its stem column; the three-stem table of -arecer, -rescer and -ecer; the tables
given as another model's rows at an offset; the "(flags 101)" rows and the rows with two or
three mapping nodes. A row that cannot be read, or a model whose count differs from the index,
stops the extraction."""
import re

import genlib
from genlib import check, check_count

INFINITIVE = "V.n/V.sf1s/V.sf3s/V.sf4s/V.z1s/V.z3s/V.z4s"
# Left lists whose side is the lemma form (flags 1); the others relate two inflected forms.
LEMMA_KINDS = ("Infinitive", "Narrow infinitive")
HEADING = re.compile(r"(Infinitive|Narrow infinitive|Present|Perfect|First-person present) base"
                     r"(?: variant)? `([^`]+)`(?:, (stem (\S+)|empty stem|no stem))?"
                     r"(?:, (?:base ending \"([^\"]*)\"|(empty) base ending))?:$")
REFERENCE = re.compile(r"(Perfect|Infinitive) base `([^`]+)`: the rows of the (perfect-base|"
                       r"infinitive) table of model (\S+), with stem (\S+)(?:; | and )(.*)$")
MODEL = re.compile(r"\*\*Models? (.+?)\*\* \(lines ([^;]+); (?:records|MorphRecords) ([^;]+); "
                   r"(\d+) relations( each)?")
# Rows whose mappings the model prose gives.
NODES = {
    2754: lambda left, right: [("AQ..s.", "AQ..p.", "10"), ("N..s.", "N..p.", "11"),
                               (left, right, "10")],
    2787: lambda left, right: [("V.n/V.sf3s/V.z3s", right, "10"), (left, right, "10")],
}
# Rows kept as the tables give them although they look odd; no count depends on them.
REMARKS = {
    1680: "saiais is also given the present indicative 2nd plural VOip2p",
    2697: "the right list lacks V.sp3s/V.sp4s, which the other rows of its cell carry",
}


def quoted(cell, where):
    if cell == "(empty)":
        return ""
    m = re.fullmatch(r'"([^"]*)"', cell)
    check(m, f"line {where}: cell '{cell}' not understood")
    return m[1]


def cells(text):
    return [c.strip() for c in text.strip().strip("|").split("|")]


def right_side(text, line):
    """(right lists, flags) of a derived-tags cell."""
    flags = None
    m = re.fullmatch(r"(.*) \(flags 101\)", text)
    if m:
        text, flags = m[1], "11"
    m = re.fullmatch(r"(.*) \((?:two TagMapping nodes|two nodes; see below|third node; see "
                     r"below)\)", text)
    if m:
        text = m[1]
        if line in NODES:
            return [text], flags, NODES[line]
    parts = re.split(r"; | and ", text)
    for p in parts:
        check(re.fullmatch(r"[A-Za-z.0-9]+(?:/[A-Za-z.0-9]+)*", p),
              f"line {line}: right list '{p}' not understood")
    return parts, flags, None


def relation(line, stem, base, derived, left, rights, flags, special):
    n = 0
    while n < len(base) and n < len(derived) and base[n] == derived[n]:
        n += 1
    check(n < len(base) or n < len(derived), f"line {line}: both parts empty")
    kept = stem + base[:n]
    m = re.fullmatch(r"([^\[]*)(\[[^\]]+\])?(.*)", kept)
    context, literal = (m[1] + m[2], m[3]) if m[2] else ("", kept)
    nodes = special(left, rights[0]) if special else [(left, r, flags) for r in rights]
    return dict(line=line, kind="ending", context=context, a=literal + base[n:],
                b=literal + derived[n:], pairs=[f"{a}={b}:{f}" for a, b, f in nodes])


def model_parts(document):
    parts = []
    for n in range(106, 111):
        heading = [i for i, t in enumerate(document) if t.startswith(f"# Part 15.{n}:")]
        check(len(heading) == 1, f"verb Part {n} not found")
        i = heading[0] + 1
        while i < len(document) and not document[i].startswith("# "):
            i += 1
        parts.append(document[heading[0] + 1:i])
    return [t for p in parts for t in p]


def verb_lines(document):
    text = model_parts(document)
    out = []
    models = []
    tables = {}  # (model, table kind) -> rows as (line, base, derived, right cell)
    i = 0

    def add(line, stem, base, derived, left, flags, right_cell):
        rights, row_flags, special = right_side(right_cell, line)
        out.append(relation(line, stem, base, derived, left, rights, row_flags or flags,
                            special))
        models[-1]["found"] += 1

    while i < len(text):
        t = text[i]
        m = MODEL.match(t)
        if m:
            runs = len(re.findall(r"\d+-\d+", m[2])) if m[5] else 1
            models.append(dict(name=m[1], count=int(m[4]) * runs, found=0))
            i += 1
            continue
        h = HEADING.match(t)
        r = REFERENCE.match(t)
        if r:
            i = reference(r, tables, models, add, i)
            i += 1
            continue
        if t.startswith("Model -[ei]ge has the same rows"):
            repeat_inge(t, tables, add)
            i += 1
            continue
        if h or "stems are, res and e:" in t:
            i = table(text, i, h, tables, models, add)
            continue
        check(not t.startswith("|") or not re.match(r"\| \d+ \|", t),
              f"row outside a table: {t}")
        i += 1
    for md in models:
        check_count(f"relations of model {md['name']}", md["found"], md["count"])
    return out, models


def table(text, i, h, tables, models, add):
    heading = text[i]
    i += 1
    while not text[i].startswith("|"):
        i += 1
    header = cells(text[i])
    i += 2
    rows = []
    while i < len(text) and text[i].startswith("|"):
        rows.append(cells(text[i]))
        i += 1
    model = models[-1]["name"]
    if h is None:
        # The table shared by -arecer, -rescer and -ecer: one column of lines per model.
        check(header[1] == "Base kind", f"three-stem table header {header}")
        kinds = {"present": ("V.ip3s/V.ip4s/V.m2s", "ce", "00"),
                 "infinitive": (INFINITIVE, "cer", "10")}
        for k, stem in enumerate(("are", "res", "e")):
            for row in rows:
                line = int(row[0].split(", ")[k])
                left, base, flags = kinds[row[1]]
                add(line, stem, base, quoted(row[2], line), left, flags, row[3])
        return i
    kind, left, stem_part, stem, base_cell, empty = h.groups()
    flags = "10" if kind in LEMMA_KINDS else "00"
    stem = "" if stem is None else stem
    kept_rows = []
    for row in rows:
        line = int(row[0])
        if header == ["Line", "Derived ending", "Derived tags"]:
            check(base_cell is not None or empty, f"line {line}: no base ending")
            base = base_cell or ""
            entry = (line, stem, base, quoted(row[1], line), row[2])
        elif header == ["Line", "Base ending", "Derived ending", "Derived tags"]:
            entry = (line, stem, quoted(row[1], line), quoted(row[2], line), row[3])
        elif header == ["Line", "Stem", "Base ending", "Derived ending", "Derived tags"]:
            s = "" if row[1] == "(empty)" else row[1]
            entry = (line, s, quoted(row[2], line), quoted(row[3], line), row[4])
        else:
            check(False, f"table header {header} after '{heading}'")
        add(entry[0], entry[1], entry[2], entry[3], left, flags, entry[4])
        kept_rows.append(entry)
    name = "perfect-base" if kind == "Perfect" else kind.lower()
    tables.setdefault((model, name), (left, flags, stem, kept_rows))
    tables[(model, "all")] = tables.get((model, "all"), []) + [(left, flags, stem, kept_rows)]
    return i


def reference(r, tables, models, add, i):
    kind, left, table_name, source, stem, rest = r.groups()
    found = tables.get((source, table_name))
    check(found, f"no {table_name} table of model {source}")
    _, flags, source_stem, rows = found
    m = re.fullmatch(r"(?:every line number (\d+) higher|the first (\w+) rows (\d+) lines "
                     r"higher) \(lines (\d+)-(\d+)\)(?:, the last two \(\"(\w+)\", \"(\w+)\"\) "
                     r"on lines (\d+) and (\d+))?\.", rest)
    check(m, f"reference '{rest}' not understood")
    words = {"sixteen": 16}
    if m[1]:
        offsets = [int(m[1])] * len(rows)
    else:
        first = words[m[2]]
        check_count("rows of the reference", len(rows), first + 2)
        offsets = [int(m[3])] * first
        for k, (ending, line) in enumerate(((m[6], m[8]), (m[7], m[9]))):
            check(rows[first + k][3] == ending, f"reference ending {ending}")
            offsets.append(int(line) - rows[first + k][0])
    lines = [row[0] + d for row, d in zip(rows, offsets)]
    last = lines[-1] if m[1] else lines[first - 1]
    check(lines[0] == int(m[4]) and last == int(m[5]), f"reference lines {lines[0]}-{last}")
    kept = []
    for (line, _, base, derived, right), n in zip(rows, lines):
        add(n, stem, base, derived, left, flags, right)
        kept.append((n, stem, base, derived, right))
    tables.setdefault((models[-1]["name"], table_name), (left, flags, stem, kept))
    return i


def repeat_inge(t, tables, add):
    """Models -[ei]ge, -eage and -essarce: the rows of -inge at an offset, with another stem."""
    source = tables[("-inge, -[ei]ge, -eage and -essarce", "all")]
    check_count("tables of -inge", len(source), 2)
    m = re.fullmatch(r"Model -\[ei\]ge has the same rows with stem (\S+) and every line number "
                     r"(\d+) higher \(lines [\d-]+\); model -eage with stem (\S+) and every line "
                     r"number (\d+) higher \(lines [\d-]+\); model -essarce with stem (\S+), "
                     r"every line number (\d+) higher \(lines [\d-]+\), the letter c in place "
                     r"of g and ç in place of j in every ending .*", t)
    check(m, "the -inge repetition not understood")
    for stem, offset, swap in ((m[1], m[2], False), (m[3], m[4], False), (m[5], m[6], True)):
        rows = [(e, left, flags) for left, flags, _, entries in source for e in entries]
        for (line, _, base, derived, right), left, flags in sorted(rows):
            if swap:
                base, derived = (x.replace("g", "c").replace("j", "ç") for x in (base, derived))
            add(line + int(offset), stem, base, derived, left, flags, right)


def check_index(document, out):
    """The relations against the model index: per model its count and first and last records;
    the index's totals."""
    lines = sorted(r["line"] for r in out)
    check(len(set(lines)) == len(lines), "a verb line given twice")
    record = {line: 80 + 2 * k for k, line in enumerate(lines)}
    _, rows = genlib.table_after(genlib.section(document, "Verb relation scheme and model "
                                                          "index"), "Model index")
    check_count("verb models", len(rows), 71)
    runs = 0
    for name, span, records, count, *_ in rows:
        first, last = (int(x) for x in span.split(" ")[0].split("-"))
        runs += len(re.findall(r"\d+-\d+", span)) - (1 if "runs" in span else 0)
        inside = [n for n in lines if first <= n <= last]
        check_count(f"relations of model {name}", len(inside), int(count))
        low, high = (int(x) for x in records.split("-"))
        check(record[inside[0]] == low and record[inside[-1]] + 1 == high,
              f"model {name}: records {record[inside[0]]}-{record[inside[-1]] + 1}")
    check_count("runs of verb lines", runs, 73)
    check(lines[0] == 124 and lines[-1] == 2961, "verb lines outside 124-2961")
    return record


def check_rules(records, rules, lines):
    """The scanner figures of the whole table: pushes, shared patterns, class positions, the
    longest pattern and the rules named by number (rule 1 is the first of the list)."""
    pushes = [i for _, indexes in rules for i in indexes]
    check(sorted(pushes) == list(range(len(records))), "a record not pushed exactly once")
    sizes = {}
    for _, indexes in rules:
        sizes[len(indexes)] = sizes.get(len(indexes), 0) + 1
    # The stated figures for the rules pushing 4 to 6 and 36 to 52 records, and rule 139's 100.
    for size, count in ((4, 11), (5, 12), (6, 11), (36, 2), (39, 1), (41, 2), (42, 1), (49, 1),
                        (52, 1), (100, 1)):
        check(sizes.get(size) == count, f"{sizes.get(size)} rules push {size} records")
    classes = {}
    for pattern, _ in rules:
        for c in re.findall(r"\[[^\]^]+\]", pattern.split("/")[0]):
            classes[c] = classes.get(c, 0) + 1
    check(classes == {"[lr]": 46, "[bv]": 41, "[dt]": 28, "[dtv]": 27, "[bclnrstz]": 26,
                      "[ei]": 8, "[i\\xED]": 2}, f"class positions {classes}")
    letters = [len(re.sub(r"\[[^\]]+\]|\\x..", ".", p.split("/")[0])) for p, _ in rules]
    check(max(letters) == 13, f"the longest pattern has {max(letters)} letters")
    check(rules[138][1] == list(range(4242, 4441, 2)), "rule 139 is not the prefix additions")
    check(rules[139][0] == "^aero" and rules[238][0] == "^\\xEDtalo", "prefix rules 140-239")
    check(rules[7] == ("[bclnrstz]ui/\\n", [3858, 3860, 3866, 3896, 3898, 3904]), "rule 8")
    check(all(r[6] == line for r, line in ((records[80 + 2 * k + d], n)
                                             for k, n in enumerate(lines) for d in (0, 1))),
          "a verb record off its line")
