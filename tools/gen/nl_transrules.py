#!/usr/bin/env python3
"""Writes the Dutch letter-to-sound rule source modules/nl/nl_lexique_transrules.tsv from the
rule tables of the Dutch letter-to-sound description, checking the counts it states. Run by hand:

    nl_transrules.py DESCRIPTION.md OUT.tsv

It reads the five table layouts (line, match, [left context], [tags], phonemes), the compact
-ant/-ent and -sief/-tief tables, the particle template table, the one rule given in prose
(ver/eind), the rows that repeat the match above them ("the same"), the comma list of right
contexts, the sets CONS and VOW, the macros STEM, LONG, LONGA, LONGB, LONGC, DIPH and # (word
start) and % (word end), and writes each rule on the line that names it, in the notation of
tools/gen/trans_rules.py. The generator fails unless every stated count holds.
"""
import collections
import re
import sys

CONS = "bcdfghjklmnpqrstvwxzçñ"
VOW = "aeiouyœàáâäåæèéêëìíîïòóôöùúûüÿ"
NUMERALS = "DAC.../DAC..d/DAC..g/DACp../DAO.../DAO..d/DAO..g/DAd..."
ORIGINS = "eng=1 fra=2 deu=3 ita=4 sla=5 arb=6 afr=7 jpn=8 cvk=9 lat=10 none=11 nld=12"
FOREIGN = [("eng", 41, 161), ("fra", 167, 191), ("deu", 198, 223), ("ita", 229, 230),
           ("sla", 237, 256), ("arb", 262, 268), ("afr", 277, 279), ("jpn", 286, 286),
           ("cvk", 290, 292), ("lat", 301, 301)]
NATIVE = (311, 2246)
COMMON = (2260, 2329)
PART_LINES = [("19.102", None), ("19.103", (311, 693)), ("19.104", (694, 1024)),
              ("19.105", (1025, 1324)), ("19.106", (1328, 1618)), ("19.107", (1619, 1880)),
              ("19.108", (1881, 2246))]


class Fail(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Fail(what)


def split_top(text, sep):
    """Splits at sep outside parentheses and brackets."""
    out, depth, cur, i = [], 0, "", 0
    while i < len(text):
        c = text[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
        if depth == 0 and text.startswith(sep, i):
            out.append(cur)
            cur = ""
            i += len(sep)
            continue
        cur += c
        i += 1
    out.append(cur)
    return out


class Notation:
    def __init__(self, macros):
        self.macros = macros

    def convert(self, text, left=False):
        """The kit's notation of a pattern: < word start, > word end, {C} {V} {X}, (a|b)."""
        text = text.strip()
        if text in ("any one character but the newline", "any one character but a newline"):
            return "{X}"
        for name in sorted(self.macros, key=len, reverse=True):
            text = re.sub(r"\b%s\b" % name, "(" + "|".join(self.macros[name]) + ")", text)
        text = text.replace("CONS", "{C}").replace("VOW", "{V}")
        check(len(split_top(text, " or ")) == 1, f"alternatives outside a group in {text!r}")
        text = text.replace(" or ", "|")
        out = ""
        i = 0
        while i < len(text):
            c = text[i]
            if c == " ":
                pass
            elif c == "#":
                out += "<"
            elif c == "%":
                out += ">"
            elif c == "$" and left:
                check(i == len(text) - 1, f"$ inside left context {text!r}")
            elif c == " ":
                pass
            else:
                out += c
            i += 1
        if " or " in text:
            raise Fail(f"unconverted alternative in {text!r}")
        return out


def quoted(cell):
    first, last = cell.find('"'), cell.rfind('"')
    check(first >= 0 and last > first, f"no phoneme string in {cell!r}")
    return cell[first + 1:last]


def tag_cell(cell):
    cell = cell.strip()
    if cell in ("-", ""):
        return ""
    if cell == "excluded":
        return "-" + NUMERALS
    m = re.fullmatch(r'(not tags|not|tags)\s+"([^"]+)"', cell)
    check(m, f"tag cell {cell!r}")
    return ("+" if m.group(1) == "tags" else "-") + m.group(2)


def split_match(cell):
    """(head, right) pairs of a match cell: 'h/r or h/r' or 'h / r, r or r'."""
    forms = []
    alternatives = split_top(cell, " or ")
    if len(alternatives) > 1 and ", " in alternatives[0]:
        alternatives = split_top(alternatives[0], ", ") + alternatives[1:]
    head = None
    for alt in alternatives:
        alt = alt.strip()
        if "/" in alt:
            h, _, r = alt.partition("/")
            head = h.strip()
            forms.append((head, r.strip()))
        elif head is not None and forms and forms[-1][1]:
            forms.append((head, alt))
        else:
            forms.append((alt, ""))
    return forms


def read_rows(lines):
    """Every (line, match, left, tags, phonemes) row of the rule tables."""
    rows = {}
    header = None
    part = None
    part_of = {}
    same = None
    for number, text in enumerate(lines, 1):
        m = re.match(r"# Part (19\.10\d)", text)
        if m:
            part = m.group(1)
        if not text.startswith("|"):
            continue
        cells = [c.strip() for c in text.strip().strip("|").split("|")]
        if not re.fullmatch(r"\d+", cells[0]):
            if set(text) <= set("|- "):
                continue
            header = [c.lower() for c in cells]
            continue
        if not header or header[0] != "line":
            continue
        line = int(cells[0])
        if len(cells) != len(header):
            # A phoneme string holding a "|" would split its cell.
            raise Fail(f"description line {number}: {len(cells)} cells")
        col = dict(zip(header, cells))
        match = col.get("match", col.get("letters / right context"))
        left = col.get("left context", "-")
        if left.startswith("left:"):
            left = left[5:].strip()
        tags = tag_cell(col.get("tags", "-"))
        phon = quoted(col["phonemes"])
        if match == "the same":
            check(same is not None, f"line {line}: 'the same' without a match above")
            match = same
        same = match
        if line in rows:
            check(rows[line] == (match, left, tags, phon), f"line {line} given twice, differently")
            continue
        rows[line] = (match, left, tags, phon)
        part_of[line] = part
    return rows, part_of


def read_compact(lines, rows, part_of):
    """The -ant/-ent, -sief/-tief and particle tables, and line 1699."""
    text = "\n".join(lines)
    m = re.search(r"\| ending \(right context\) \| tags \| -ant line \| -ent line \|\n\|[-|]+\|\n"
                  r"((?:\|.*\|\n)+)", text)
    check(m, "no -ant/-ent table")
    for row in m.group(1).strip().split("\n"):
        ending, tags, ant, ent = [c.strip() for c in row.strip("|").split("|")]
        for line, head, phon in ((int(ant), "[aá]nt", "A'nt"), (int(ent), "ent", "E'nt")):
            add(rows, part_of, line, (f"{head}/{ending}", "[^#]+CONS$", "+" + quoted(tags), phon),
                "19.106")
    m = re.search(r"\| ending \| -sief line \| -sief phonemes \| -tief line \| -tief phonemes \|\n"
                  r"\|[-|]+\|\n((?:\|.*\|\n)+)", text)
    check(m, "no -sief/-tief table")
    for row in m.group(1).strip().split("\n"):
        ending, sline, sphon, tline, tphon = [c.strip() for c in row.strip("|").split("|")]
        sphon = quoted(sphon)
        # The one -tief string the table leaves out follows its -sief twin.
        tphon = quoted(tphon) if '"' in tphon else ".t" + sphon[2:]
        add(rows, part_of, int(sline), (f"s{ending}/%", "-", "", sphon), "19.106")
        add(rows, part_of, int(tline), (f"t{ending}/%", "-", "", tphon), "19.106")
    m = re.search(r"\| Particle \| Left context \| be \| ge \| ve \|\n\|[-|]+\|\n((?:\|.*\|\n)+)",
                  text)
    check(m, "no particle table")
    templates = {"be": "b@", "ge": "X@", "ve": "v@"}
    particles = 0
    for row in m.group(1).strip().split("\n"):
        particle, left, *numbers = [c.strip() for c in row.strip("|").split("|")]
        particles += 1
        lefts = {}
        for piece in left.split(";"):
            piece = piece.strip()
            if piece.startswith("for ve "):
                lefts["ve"] = piece[len("for ve "):]
            else:
                lefts.setdefault("be", piece)
        right = "CONS VOW" if "at the word start" in particle else "CONS [^e]"
        for prefix, cell in zip(("be", "ge", "ve"), numbers):
            if not re.fullmatch(r"\d+", cell):
                continue  # the row given with the earlier rules
            l = lefts.get(prefix, lefts["be"])
            add(rows, part_of, int(cell), (f"{prefix}/{right}", l, "", templates[prefix]),
                "19.107")
    check(particles == 40, f"{particles} particles")
    m = re.search(r"on line (\d+): (\w+)/(\w+) with left context (\S+) consumes \w+ and gives "
                  r'"([^"]+)"', text)
    check(m, "no rule given in prose")
    add(rows, part_of, int(m.group(1)), (f"{m.group(2)}/{m.group(3)}", m.group(4), "",
                                          m.group(5)), "19.107")


def add(rows, part_of, line, rule, part):
    check(line not in rows, f"line {line} given twice")
    rows[line] = rule
    part_of[line] = part


def read_macros(text):
    macros = {}
    m = re.search(r"STEM is one of these (\d+) elements, and any letters may follow it:\n\n(.*)\n",
                  text)
    check(m, "no STEM list")
    stem = [w.strip() for w in m.group(2).rstrip(".").split(",")]
    check(len(stem) == int(m.group(1)) == 114, f"STEM: {len(stem)} words")
    macros["STEM"] = stem
    for name in ("LONG", "LONGA", "LONGB", "LONGC", "DIPH"):
        m = re.search(r"^\| %s \| (.*) \|$" % name, text, re.M)
        check(m, f"no {name}")
        body = m.group(1)
        if body.startswith("the groups of LONG and "):
            groups = macros["LONG"] + body[len("the groups of LONG and "):].split()
        else:
            groups = body.replace(",", " ").split()
        macros[name] = groups
    m = re.search(r"CONS is the consonant set ([a-zçñ ]+?) and VOW the vowel set ([^.;]+?)[.;]",
                  text)
    check(m and m.group(1).replace(" ", "") == CONS, "CONS differs")
    check(m.group(2).replace(" ", "").rstrip(",") == VOW, "VOW differs")
    return macros


def fixed(pattern):
    """The byte length of a pattern in the kit's notation when every form has the same."""
    lengths = set()
    for form in expand(pattern):
        lengths.add(form)
    return lengths.pop() if len(lengths) == 1 else None


def expand(pattern):
    """The lengths of the forms of a pattern (None where it repeats without bound)."""
    def seq(i, stop):
        lens = {0}
        while i < len(pattern) and pattern[i] not in stop:
            c = pattern[i]
            if c == "(":
                alts, i = group(i + 1)
                atom = alts
            elif c == "[":
                j = pattern.index("]", i + 2 if pattern[i + 1] == "^" else i + 1)
                atom, i = {1}, j + 1
            elif c == "{":
                j = pattern.index("}", i)
                atom, i = {1}, j + 1
            else:
                atom, i = {1}, i + 1
            if i < len(pattern) and pattern[i] in "?*+":
                if pattern[i] == "?":
                    atom = atom | {0}
                else:
                    atom = {None}
                i += 1
            elif re.match(r"\{\d+(,\d+)?\}", pattern[i:]):
                j = pattern.index("}", i)
                lo, _, hi = pattern[i + 1:j].partition(",")
                atom = {a * k if a is not None else None for a in atom
                        for k in range(int(lo), int(hi or lo) + 1)}
                i = j + 1
            lens = {(a + b if a is not None and b is not None else None) for a in lens for b in atom}
        return lens, i

    def group(i):
        alts = set()
        while True:
            lens, i = seq(i, "|)")
            alts |= lens
            if pattern[i] == ")":
                return alts, i + 1
            i += 1

    out = set()
    i = 0
    while True:
        lens, i = seq(i, "|")
        out |= lens
        if i >= len(pattern):
            return out
        i += 1


def build(text):
    lines = text.split("\n")
    # The rule tables run from the origin-language groups' heading to the building order.
    first = next(i for i, l in enumerate(lines)
                 if l.startswith("# ") and l.endswith(": Origin-language rule groups and common letter rules"))
    last = next(i for i, l in enumerate(lines) if l.startswith("# Order of building"))
    body = lines[first:last]
    macros = read_macros("\n".join(body))
    rows, part_of = read_rows(body)
    read_compact(body, rows, part_of)
    notation = Notation(macros)
    rules = []
    for line in sorted(rows):
        match, left, tags, phon = rows[line]
        if any(a <= line <= b for _, a, b in FOREIGN):
            block = next(n for n, a, b in FOREIGN if a <= line <= b)
        elif NATIVE[0] <= line <= NATIVE[1]:
            block = "nl"
        elif COMMON[0] <= line <= COMMON[1]:
            block = "common"
        else:
            raise Fail(f"line {line} in no group")
        forms = split_match(match)
        heads = {notation.convert(h) for h, _ in forms}
        check(len(heads) == 1, f"line {line}: forms with different heads {heads}")
        head = heads.pop()
        rights = [notation.convert(r) for _, r in forms if r]
        check(len(rights) in (0, len(forms)), f"line {line}: a form without right context")
        right = "|".join(rights)
        if len(rights) > 1:
            right = "(" + right + ")"
        lcx = "" if left == "-" else notation.convert(left, left=True)
        check(left == "-" or left.endswith("$"), f"line {line}: left context {left!r}")
        if head == "{X}":
            check(phon == "" and not lcx and not tags, f"line {line}: catch-all with conditions")
        rules.append(dict(line=line, block=block, head=head, right=right, left=lcx, tags=tags,
                          phon=phon, part=part_of[line] or "19.102"))
    return rules, macros


def count(rules):
    n = len(rules)
    check(n == 1571, f"{n} rules")
    per_part = collections.Counter()
    for r in rules:
        part = "19.102" if r["block"] != "nl" else next(
            p for p, span in PART_LINES if span and span[0] <= r["line"] <= span[1])
        per_part[part] += 1
    want = [271, 315, 242, 182, 175, 186, 200]
    got = [per_part[p] for p, _ in PART_LINES]
    check(got == want, f"rules per part {got}")
    kinds = collections.Counter()
    for r in rules:
        kinds[(bool(r["left"]), bool(r["tags"]))] += 1
    check(kinds[(False, False)] == 644, f"{kinds[(False, False)]} without condition")
    check(kinds[(True, False)] == 603, f"{kinds[(True, False)]} with a left context only")
    check(kinds[(True, True)] == 265, f"{kinds[(True, True)]} with both")
    check(kinds[(False, True)] == 59, f"{kinds[(False, True)]} with tags only")
    excluded = sum(1 for r in rules if r["tags"].startswith("-"))
    check(excluded == 38, f"{excluded} excluded tag conditions")
    check(sum(1 for r in rules if r["left"]) == 868, "left contexts")
    check(sum(1 for r in rules if r["tags"]) == 324, "tag conditions")
    lists = {r["tags"][1:] for r in rules if r["tags"]}
    check(len(lists) == 51, f"{len(lists)} tag lists")
    heads, tails = collections.Counter(), collections.Counter()
    for r in rules:
        if not r["right"]:
            continue
        h, t = fixed(r["head"]), fixed(r["right"])
        if h is not None:
            heads[h] += 1
        elif t is not None:
            tails[t] += 1
        else:
            raise Fail(f"line {r['line']}: neither head nor tail of fixed length")
    check(sum(heads.values()) == 1119, f"{sum(heads.values())} head lengths")
    check(dict(heads) == {1: 426, 2: 412, 3: 144, 4: 73, 5: 31, 6: 19, 7: 8, 8: 6},
          f"head lengths {sorted(heads.items())}")
    check(dict(tails) == {1: 7, 3: 1, 5: 1}, f"tail lengths {sorted(tails.items())}")
    blocks = collections.Counter(r["block"] for r in rules)
    want = dict(eng=115, fra=25, deu=26, ita=2, sla=19, arb=7, afr=3, jpn=1, cvk=3, lat=1,
                common=69, nl=1300)
    check(dict(blocks) == want, f"groups {dict(blocks)}")


def write(rules, out):
    numbers = {}
    blocks = []
    for i, r in enumerate(rules, 1):
        numbers[r["line"]] = i
        if not blocks or blocks[-1][0] != r["block"]:
            blocks.append([r["block"], i, i])
        blocks[-1][2] = i
    empty = len(rules) + 1
    spec = []
    for name, a, b in blocks:
        origins = {"nl": ":none,nld", "common": ":marked"}.get(name, "")
        spec.append(f"{name}={a}-{b}{origins}")
    spec.append(f"all={empty}-{empty}:*")
    catch = [numbers[r["line"]] for r in rules if r["head"] == "{X}"] + [empty]
    head = [
        "#! language: nl",
        "#! charset: cp1252",
        f"#! vowels: {VOW}",
        f"#! consonants: {CONS}",
        f"#! origins: {ORIGINS}",
        "#! blocks: " + " ".join(spec),
        "#! tag block: nl",
        f"#! rules: {empty}",
        "#! catch-alls: " + " ".join(str(n) for n in catch),
        "#! letter case: ascii folded",
        "#! trace name: nl_lexique_transrules.r",
        "#! strings table: nl_transStrings",
        "#! index table: nl_transStringIndex",
        "#! flex options: align",
        "# Dutch letter-to-sound rules, written by tools/gen/nl_transrules.py (do not edit by hand)",
        "# and read by tools/gen/trans_rules.py, which makes the scanner nl_lex_trans and its",
        "# tables. Each rule stands on the line its trace names. Fields, tab-separated (\"-\" when",
        "# empty): number block consumed right left tag output. Blocks: ten origins' own",
        "# spellings, the native body (words without a marker and words marked nld), the common",
        "# letter rules (every marked origin) and the empty rule that drops a newline.",
    ]
    out_lines = list(head)
    for r in rules:
        check(len(out_lines) < r["line"], f"line {r['line']}: the header is too long")
        while len(out_lines) < r["line"] - 1:
            out_lines.append("")
        fields = [str(numbers[r["line"]]), r["block"], r["head"], r["right"] or "-",
                  r["left"] or "-", r["tags"] or "-", r["phon"] or "-"]
        for f in fields:
            check("\t" not in f and f.strip() == f and f, f"line {r['line']}: field {f!r}")
        out_lines.append("\t".join(fields))
    out_lines.append("")
    out_lines.append("\t".join([str(empty), "all", "{X}", "-", "-", "-", "-"]))
    out.write("\n".join(out_lines) + "\n")


def main():
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            rules, _ = build(f.read())
        count(rules)
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            write(rules, f)
    except Fail as e:
        print(f"nl_transrules.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
