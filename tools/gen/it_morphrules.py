#!/usr/bin/env python3
"""Extracts the Italian morphology scanner's rules into modules/it/it_lexique_morphrules.tsv:
the context rules 1 to 29 with their codes, the word-start rules 30 to 133 (their codes worked
out from the prefix records: rule 30 adds every free prefix, "^" and a prefix removes it, a gate
letter adds a gated prefix and the prefix with its gate removes it, rule 31 adds the vowel-stem
prefixes and "^", a prefix and ".*[aeiou]" removes them), the suffix rules 134 to 913 in the byte
order of their literals with the letter-variant rules ae, f, oe and ph among them, and the
letter-variant rules 914 to 921. A suffix rule's codes come from the morphology rule lines
(modules/it/it_morphlines.txt, read through it_morphlines.py), which must give every other rule
exactly its codes and every suffix rule the count of codes the table names (2475 in all, in the
table's histogram of 1, 2, 3, 4, 5 and more codes); the rules whose counts differ are listed in
the failure."""
import re

import genlib
import it_morphlines
from genlib import check, check_count

OUTPUT = "modules/it/it_lexique_morphrules.tsv"
HEADER = """#! language: it
#! charset: cp1252
#! scan rules: 921
# The Italian morphology scanner's rules, one a row in rule order (the order of their results),
# written by tools/gen/it_morphrules.py; tools/gen/morph_rules.py makes the scanner it_lex_morph
# from them. Fields: rule number, flex pattern over the word and its newline ("^" the word start,
# "$" its end, cp1252 bytes beyond ASCII written \\xHH), the codes of the morphology records it
# reports, in increasing order ("-" for none), from the morphology rule lines of
# modules/it/it_morphlines.txt.
"""


def codes_of(cell):
    """The codes of a table cell like '68 (1/0/"s", 0); 1055 (...)'."""
    return [int(m) for m in re.findall(r"(?:^|; )(\d+) \(", cell)]


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.read_lines(args.source)
    start = genlib.section(lines, "Word-start, context and letter-variant rules")
    suffix = genlib.section(lines, "Suffix rules")
    rules = {}
    variants = {}
    # The context rules and the letter-variant rules: table rows "| rule | `pattern` | codes |".
    for line in start:
        m = re.fullmatch(r"\| (\d+) \| `([^`]+)` \| (.+?) \|(?: [^|]+ \|)?", line)
        if m:
            n = int(m[1])
            check(n not in rules, f"rule {n} twice")
            rules[n] = (m[2], codes_of(m[3]))
    check_count("context rules", len([n for n in rules if n < 30]), 29)
    check_count("letter-variant rules", len([n for n in rules if n >= 30]), 12)
    # The word-start rules: "30 `^.` (82), 31 `^.*[aeiou]` (5), ..."
    text = next(line for line in start if line.startswith("*The word-start rules*"))
    counts = {}
    for n, pattern, count in re.findall(r"(\d+) `(\^[^`]+)` \((\d+)\)", text):
        counts[int(n)] = (pattern, int(count))
    check(sorted(counts) == list(range(30, 134)), "the word-start rules are not 30 to 133")
    text = next(line for line in start if "Rule 30's codes, in list order" in line)
    free = [(p, int(c)) for p, c in re.findall(r'"([a-z]+)" (\d+)', text.split(": ", 1)[1])]
    check_count("free prefixes", len(free), 82)
    gated = []
    for line in start:
        m = re.fullmatch(r'\| "([a-z]+)" \| \*([a-z])\* \| (\d+) \(\d+ `[^`]+`\) \| (\d+) '
                         r'\(\d+ `[^`]+`\) \|', line)
        if m:
            gated.append((m[1], m[2], int(m[3]), int(m[4])))
    check_count("letter-gated prefixes", len(gated), 10)
    text = next(line for line in start if "The five vowel-stem prefixes" in line)
    stems = re.findall(r'"([a-z]+)"', text.split(":", 1)[0])
    adds = [int(c) for c in re.search(r"add records \(([\d, ]+)\)", text)[1].split(", ")]
    check(len(stems) == 5 and len(adds) == 5, "the vowel-stem prefixes")
    for n, (pattern, count) in counts.items():
        found = []
        if pattern == "^.":
            found = [c for _, c in free]
        if pattern == "^.*[aeiou]":
            found = adds
        found += [c + 1 for p, c in free if pattern == "^" + p]
        found += [a for _, g, a, _ in gated if pattern == "^" + g]
        found += [r for p, g, _, r in gated if pattern == "^" + p + g]
        found += [a + 1 for p, a in zip(stems, adds) if pattern == "^" + p + ".*[aeiou]"]
        check_count(f"codes of rule {n} {pattern}", len(found), count)
        rules[n] = (pattern, sorted(found))
    pushed = sorted(c for n in range(30, 134) for c in rules[n][1])
    check(pushed == list(range(2547, 2741)), "the word-start rules push other than 2547 to 2740")
    # The suffix literals: "a 27, a' 1, aggine 2, ..." with the letter variants among them.
    text = next(line for line in suffix if line.startswith("a 27, a' 1,"))
    literals = [(w, int(c)) for w, c in re.findall(r"([^\s,]+) (\d+)", text.rstrip("."))]
    check_count("suffix literals", len(literals), 776)
    check_count("suffix codes", sum(c for _, c in literals), 2475)
    words = [w for w, _ in literals]
    check(words == sorted(words, key=lambda w: w.encode("cp1252")), "literals out of byte order")
    order = [w + "$" for w in words]
    variant = {rules[n][0]: n for n in (136, 354, 627, 672)}
    for v in sorted(variant, key=lambda p: p.encode("cp1252")):
        at = next(i for i, p in enumerate(order) if p.encode("cp1252") > v.encode("cp1252"))
        order.insert(at, v)
    for i, pattern in enumerate(order):
        n = 134 + i
        if pattern in variant:
            check(variant[pattern] == n, f"letter variant {pattern} is rule {n}")
        else:
            rules[n] = (pattern, [])
    check(134 + len(order) - 1 == 913, "the last suffix rule is not 913")
    check(sorted(rules) == list(range(1, 922)), "rules missing")
    # The codes the rule lines give each rule: exactly those named above, the rest on the
    # suffix rules.
    given = it_morphlines.codes_by_rule(it_morphlines.build())
    number = {it_morphlines.flex(pattern): n for n, (pattern, _) in rules.items()}
    unknown = sorted(p for p in given if p not in number)
    check(not unknown, f"rule lines name endings with no scanner rule: {', '.join(unknown)}")
    for n, (pattern, codes) in rules.items():
        if codes:
            found = given.get(it_morphlines.flex(pattern), [])
            check(found == codes, f"the rule lines give rule {n} {pattern} the codes {found}, "
                  f"not {codes}")
    counts = dict(literals)
    differ = []
    for n, (pattern, codes) in list(rules.items()):
        if pattern in variant or pattern not in order:
            continue
        codes = given.get(it_morphlines.flex(pattern), [])
        rules[n] = (pattern, codes)
        if len(codes) != counts[pattern[:-1]]:
            differ.append(f"{pattern[:-1]} {len(codes)}/{counts[pattern[:-1]]}")
    check_count("suffix codes", sum(len(rules[n][1]) for n in rules if rules[n][0] in order
                                    and rules[n][0] not in variant), 2475)
    check(not differ, f"{len(differ)} suffix rules with another count than the table's "
          f"(lines/table): {', '.join(differ)}")
    # The histogram of codes per suffix rule, the lines' beside the table's.
    stated = re.search(r"(\d+) rules carry one code, (\d+) two, (\d+) three, (\d+) four and "
                       r"(\d+) five; the other (\d+) carry six or more", " ".join(suffix))
    check(stated, "no histogram of codes per suffix rule")
    found = [0] * 6
    for n, (pattern, codes) in rules.items():
        if pattern in order and pattern not in variant and codes:
            found[min(len(codes), 6) - 1] += 1
    table = [int(v) for v in stated.groups()]
    check(found == table, f"suffix rules with 1, 2, 3, 4, 5, 6 or more codes: {found} from the "
          f"lines, {table} in the table")
    # The records the table gives row by row.
    records = it_morphlines.build()
    given = re.findall(r"^\| `([^`]+)` \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| "
                       r"(no text|\"[^\"]*\") \| (\d) \|", "\n".join(suffix), re.M)
    check_count("records given row by row", len(given), 18)
    for pattern, code, line, offset, removed, text, side in given:
        r = records[int(code)]
        want = (it_morphlines.flex(pattern), int(line), int(offset), int(removed),
                "" if text == "no text" else text.strip('"'), int(side))
        check((r[0], r[6].number, r[1], r[2], r[3], r[4]) == want,
              f"record {code}: the lines give {r[:5]} at line {r[6].number}, not {want}")
    out = [HEADER.rstrip("\n")]
    for n in range(1, 922):
        pattern, codes = rules[n]
        text = "".join(f"\\x{b:02X}" if b >= 0x80 else chr(b) for b in pattern.encode("cp1252"))
        out.append(f"{n}\t{text}\t{' '.join(map(str, codes)) if codes else '-'}")
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
