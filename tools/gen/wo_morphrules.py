#!/usr/bin/env python3
"""Writes the Wolof morphology from one list of relations: the 702 analysis records
(modules/wo/wo_morph_records.cpp, when the output ends in .cpp) and the scanner's 421 reporting
rules with the codes each reports (modules/wo/wo_lexique_morphrules.tsv otherwise), which
tools/gen/morph_rules.py turns into wo_lex_morph. The rules' patterns, their order and rule 1's
suffixes are read from the document; the relations (which forms each code relates, its rule
line and tag pairs) are the language's data written below, and the document's telling records
and reports are checked against them.

Relation k owns codes 2k (from the base to the derived form, reported by the rule matching what
a base ends with) and 2k + 1 (back to the base, reported by the rule matching the derived
ending); the vowel respellings and the "ma-" prefix follow the document's own directions.
"""
import re

import genlib
from genlib import check, check_count

OUTPUTS = ("modules/wo/wo_lexique_morphrules.tsv", "modules/wo/wo_morph_records.cpp")
RECORDS = 702
PLAIN = "[aeiou]"
ACCENTED = ["à", "é", "ë", "ó"]
VOWELS = [PLAIN] + ACCENTED
CONSONANTS = "bfgjklmnstwx"
ALTERNATE = {"f": "pp", "s": "cc", "x": "qq"}
DOUBLING = "bgjklmntw"
# The long vowels (first letter, second letter) whose forms shorten before a doubled consonant.
LONG = [(v, v) for v in "aeiou"] + [("à", "a"), ("é", "e"), ("ë", "e"), ("ó", "o")]

VV = (("V", "V", 1, 1),)
VN = (("V", "NC", 1, 1),)
DD = (("DAC", "DAO", 0, 0),)
# Relations whose tags are not verb to verb.
SUFFIX_PAIRS = {
    "éel": DD, "eel": DD, "éelu": DD, "eelu": DD + VN,
    "arka": VN, "aay": VN, "ent": VN, "it": VN, "t": VN, "o": VN, "ku": VN, "oon": VN,
    "aan": VN, "il": VV + VN, "e": VV + VN, "le": (("DAC/NC", "DAC", 1, 0),) + VV,
}
PREFIX_PAIRS = (("NPp", "NPp", 1, 1), ("NPp", "NPf", 1, 1))


def length(text):
    return len(text.encode())


def vowel_length(v):
    return 1 if v == PLAIN else length(v)


def relation(name, base, derived, even, odd, pairs=VV, recursive=0):
    """A relation: the rules reporting its two codes and the records (skip, removed, text)."""
    return dict(name=name, rules=(base, derived), records=(even, odd), pairs=pairs,
                recursive=recursive)


def suffix(s):
    return relation(("suffix", s), ".$", s + "$", (1, 0, s), (0, length(s), ""),
                    SUFFIX_PAIRS.get(s, VV))


def doubled(v, c, s):
    n = vowel_length(v)
    if c in ALTERNATE:
        d = ALTERNATE[c]
        return relation(("double", v, c, s), v + c + "$", v + d + s + "$", (n, 1, d + s),
                        (n, length(d + s), c))
    return relation(("double", v, c, s), v + c + "$", v + c + c + s + "$", (n + 1, 0, c + s),
                    (n + 1, length(c + s), ""))


def shortened(v, w, c, s):
    d = ALTERNATE.get(c, c + c)
    n = length(v)
    return relation(("long", v, c, s), v + w + c + "$", v + d + s + "$",
                    (n, length(w + c), d + s), (n, length(d + s), w + c))


def after_vowel(v, s):
    n = vowel_length(v)
    return relation(("vowel", v, s), v + "$", v + s + "$", (n, 0, s), (n, length(s), ""))


def consonant_ending(c, s):
    # The "o" forms are nouns of the verb.
    return relation(("pair", c, s), c + c + "$", c + s + "$", (1, 1, s), (1, length(s), c),
                    VN if s == "o" else VV)


def respelling(v, w):
    # The doubled accented vowel reports the even code, the accented vowel and its plain one
    # the odd code; each keeps the first letter and rewrites the second.
    return relation(("respell", v), v + v, v + w, (2, length(v), w), (2, length(w), v), None)


def consonant_block(s, longs):
    """The doubling relations of suffix s, consonant by consonant, then the long vowels'."""
    out = []
    for c in CONSONANTS:
        out += [doubled(v, c, s) for v in VOWELS]
        if c == "b" and s == "i":
            out += [shortened("a", "a", "b", s), shortened("à", "a", "b", s)]
    for c in "fsx":
        out += [shortened(v, w, c, s) for v, w in longs]
    return out


def relations(suffixes):
    """The 351 relations in code order, and the rule line of each."""
    find = suffix
    head = [find(s) for s in suffixes[:4]]
    head.append(relation(("prefix",), "^ma-", "^.", (0, 3, ""), (0, 0, "ma-"), PREFIX_PAIRS, 1))
    head += [find(s) for s in suffixes[4:12]]
    head += [consonant_ending(c, "o") for c in DOUBLING]
    head += [find(s) for s in suffixes[12:14]]
    head += consonant_block("i", LONG)
    head += [after_vowel(v, "dyi") for v in VOWELS]
    # The rest: later relations fill around those pinned to a known code.
    rest = [find(s) for s in suffixes[14:17]]
    rest += [consonant_ending(c, "al") for c in DOUBLING]
    rest += consonant_block("ali", LONG)
    rest.append(relation(("oo",), "u$", "oo$", (0, 1, "oo"), (0, 2, "u")))
    rest += consonant_block("anti", LONG)
    rest += [after_vowel(v, "woon") for v in VOWELS]
    rest += [find(s) for s in suffixes[17:]]
    pinned = {150: ("double", "ó", "k", "ali"), 161: ("double", PLAIN, "m", "ali"),
              219: ("oo",), 255: ("double", PLAIN, "m", "anti"),
              280: ("long", "ë", "f", "anti"), 318: ("vowel", PLAIN, "woon"),
              346: ("suffix", suffixes[-1])}
    by_name = {r["name"]: r for r in rest}
    queue = [r for r in rest if r["name"] not in pinned.values()]
    ordered = list(head)
    while queue or len(ordered) in pinned:
        k = len(ordered)
        ordered.append(by_name[pinned[k]] if k in pinned else queue.pop(0))
    ordered += [respelling(v, w) for v, w in (("à", "a"), ("é", "e"), ("ë", "e"), ("ó", "o"))]
    check_count("relations", len(ordered), RECORDS // 2)
    check(len({r["name"] for r in ordered}) == len(ordered), "a relation written twice")
    # Lines: the known ones, otherwise the line after the previous relation's.
    known = {0: 8, 1: 9, 4: 17, 5: 23, 13: 31, 25: 47, 29: 51, 118: 153, 121: 157, 150: 190,
             219: 268, 280: 339, 347: 419}
    lines = []
    for k in range(len(ordered)):
        lines.append(known.get(k, lines[-1] + 1 if lines else 8))
        check(k == 0 or lines[k] > lines[k - 1], f"relation {k} on line {lines[k]}")
    check(lines[-1] == 422, f"the last relation on line {lines[-1]}")
    return ordered, lines


def read_rules(lines):
    """The reporting rules of the document in order: (number, key) with the keys relations use."""
    text = "\n".join(lines)
    family = genlib.line_matching(lines, r"^- Rules 3 to 52, .*?followed by: (.*)\.$").group(1)
    plain = [(int(n), PLAIN + e + "$") for n, e in re.findall(r"(\d+) (\S+?)(?:;|$)", family)]
    check([n for n, _ in plain] == list(range(3, 53)), "rules 3 to 52 not read")
    family = genlib.line_matching(lines, r"^- Rules 55 to 420 \(less [^)]*\): (.*)\.$").group(1)
    literal = [(int(n), e + "$") for n, e in re.findall(r"(\d+) (\S+?)(?:;|$)", family)]
    row = genlib.line_matching(lines, r"^\| ((?:\d+, )+\d+) \| one of the vowel pairs (.*?) "
                               r"anywhere in the word")
    numbers = [int(n) for n in row.group(1).split(", ")]
    pairs = row.group(2).replace(" and ", ", ").split(", ")
    check_count("vowel-pair rules", len(pairs), len(numbers))
    rules = [(1, ".$"), (2, PLAIN + "$")] + plain + [(53, "^."), (54, "^ma-")]
    rules += sorted(literal + list(zip(numbers, pairs)))
    check([n for n, _ in rules] == list(range(1, 422)), "the rules are not 1 to 421")
    check_count("literal endings", len(literal), 359)
    check(genlib.stated_number(text, r"Counts: (\d+) rules") == 422, "rule count")
    return rules


def read_suffixes(lines):
    at = next(i for i, ln in enumerate(lines) if ln.startswith("In rule 1's action, the suffixes"))
    body = next(ln for ln in lines[at + 1:] if ln.strip())
    found = re.findall(r'"([^"]+)"', body)
    check_count("rule 1's suffixes", len(found), 54)
    return found


def flex_pattern(key):
    anchored = key.startswith("^")
    body = key[1:] if anchored else key
    end = body.endswith("$")
    body = body[:-1] if end else body
    out = ""
    if body.startswith(PLAIN):
        body = body[len(PLAIN):]
        out = PLAIN
    out += "." if body == "." else genlib.flex_letters(body.encode())
    return ("^" if anchored else "") + out + ("$" if end else "")


def build(document):
    lines = genlib.section(document, "Wolof morphological lexicon scanner")
    rules = read_rules(lines)
    suffixes = read_suffixes(lines)
    ordered, rule_lines = relations(suffixes)
    codes = {key: [] for _, key in rules}
    records = []
    for k, r in enumerate(ordered):
        for side in (0, 1):
            key = r["rules"][side]
            check(key in codes, f"relation {r['name']}: no rule '{key}'")
            codes[key].append(2 * k + side)
            skip, removed, text = r["records"][side]
            records.append((skip, removed, text.encode(), side, r["recursive"], r["pairs"],
                            rule_lines[k]))
    check_count("records", len(records), RECORDS)
    sizes = [len(codes[key]) for _, key in rules]
    for n, key in rules:
        check(codes[key], f"rule {n} ({key}) reports nothing")
    counts = {c: sizes.count(c) for c in set(sizes)}
    check(counts == {1: 281, 2: 51, 3: 87, 4: 1, 54: 1}, f"codes per rule {counts}")
    check(codes[".$"][0] == 0 and codes[".$"][-1] == 692, "rule 1's codes")
    return rules, codes, records


def check_telling(codes, records, document):
    """The document's telling reports and records hold for the relations."""
    expect = {"aab$": [58], "arka$": [11], "bb$": [26, 242], "bo$": [27], "eel$": [3],
              "oo$": [439], "u$": [237, 438], PLAIN + "m$": [112, 322, 510],
              PLAIN + "mmi$": [113], PLAIN + "$": [226, 636], "i$": [47], "^.": [9],
              "^ma-": [8], "àa": [695], "óó": [700]}
    for key, found in expect.items():
        check(codes[key] == found, f"rule '{key}' reports {codes[key]}, not {found}")
    data = genlib.section(document, "Wolof lexique generated data")
    _, rows = genlib.table_after(data, "Telling rows (index:")
    check_count("telling records", len(rows), 14)
    for row in rows:
        index, skip, removed, direction, recursive = (int(c) for c in row[:5])
        text = "" if row[5] == "empty" else row[5].strip('"')
        r = records[index]
        check(r[:5] == (skip, removed, text.encode(), direction, recursive) and
              r[6] == int(row[6]), f"record {index} is {r}")
        first = re.match(r'\("([^"]+)", "([^"]+)"\)', row[7])
        check(first is None or r[5][0][:2] == first.groups(), f"record {index}'s pairs")
    lists = {}
    for r in records:
        lists[r[5]] = lists.get(r[5], 0) + 1
    check(sorted(lists.values(), reverse=True) == [642, 36, 8, 6, 4, 2, 2, 2],
          f"tag-pair lists {sorted(lists.values())}")
    check([r[6] for r in records if r[4]] == [17, 17], "recursion outside rule 17")


HEADER = """#! language: wo
#! charset: utf-8
#! scan rules: 421
# The Wolof morphology scanner's rules in rule order, written by tools/gen/wo_morphrules.py
# with the analysis records (modules/wo/wo_morph_records.cpp) from one list of relations;
# tools/gen/morph_rules.py makes the scanner wo_lex_morph from them. Fields: rule number, flex
# pattern over the word and its newline ("^" the word start, "$" its end, bytes beyond ASCII
# written \\xHH), the codes it reports in increasing order.
"""


def write_rules(rules, codes):
    out = [HEADER]
    for n, key in rules:
        out.append(f"{n}\t{flex_pattern(key)}\t{' '.join(map(str, codes[key]))}\n")
    return "".join(out)


def write_records(records, output):
    lists = []
    for r in records:
        if r[5] is not None and r[5] not in lists:
            lists.append(r[5])
    texts = []
    for r in records:
        if r[2] not in texts:
            texts.append(r[2])
    out = ["// Generated by tools/gen/wo_morphrules.py; do not edit.",
           '#include "modules/wo/wo_lexique_data.h"', "", "namespace tessivane {", "",
           "namespace {", ""]
    for i, pairs in enumerate(lists):
        for j in reversed(range(len(pairs))):
            first, second, by_second, by_first = pairs[j]
            nxt = f"&pairs{i}_{j + 1}" if j + 1 < len(pairs) else "nullptr"
            out.append(f"const MorphTagCondition pairs{i}_{j} = {{{genlib.c_string(first.encode())}, "
                       f"{genlib.c_string(second.encode())}, {nxt}, {by_second}, {by_first}}};")
    out.append("")
    for i, t in enumerate(texts):
        out.append(f"const uint8_t text{i}[] = {{" + ", ".join(str(b) for b in bytes([len(t)]) + t)
                   + "};")
    out += ["", "} // namespace", "", f"const MorphRule wolofMorphRecords[{RECORDS}] = {{"]
    for skip, removed, text, direction, recursive, pairs, line in records:
        cond = f"&pairs{lists.index(pairs)}_0" if pairs is not None else "nullptr"
        out.append(f"    {{{skip}, {removed}, {direction}, {recursive}, text{texts.index(text)}, "
                   f"{cond}, {line}}},")
    out += ["};", "", "} // namespace tessivane", ""]
    return genlib.clang_format("\n".join(out), output)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], " and ".join(OUTPUTS))
    document = genlib.read_lines(args.source)
    rules, codes, records = build(document)
    check_telling(codes, records, document)
    if args.output and args.output.endswith(".cpp"):
        genlib.emit(write_records(records, OUTPUTS[1]), args.output)
    else:
        genlib.emit(write_rules(rules, codes), args.output)


if __name__ == "__main__":
    genlib.run(main)
