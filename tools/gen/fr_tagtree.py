#!/usr/bin/env python3
"""Extracts the symbols of the French tag positions from the tagging scanner's position table and
writes the French tag tree (language 33) into modules/fr/fr_tag_tree.cpp.

The shape of the tree (which position follows which, where a "." leads) is fixed here; every
symbol set is read from the table cell of its category, after the words that introduce it."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/fr/fr_tag_tree.cpp"
CATEGORIES = ["N", "V", "A", "P", "D", "R", "S", "C", "I", "F", "O", "X"]
# Complete tags of the French set, those holding no ".".
COMPLETE_TAGS = 486

QUOTED = re.compile(r'"([^"]*)"')


def symbols_after(cell, anchor, count, what):
    """The count quoted symbols that follow the first occurrence of anchor in cell."""
    at = cell.find(anchor)
    check(at >= 0, f"{what}: '{anchor}' not found")
    found = QUOTED.findall(cell[at + len(anchor):])[:count]
    check_count(f"{what} symbols after '{anchor}'", len(found), count)
    for s in found:
        check(len(s) == 1 and s != ".", f"{what}: symbol '{s}' is not one letter")
    check(len(set(found)) == count, f"{what}: a symbol stands twice")
    return found


def read_positions(rows):
    cells = {}
    for row in rows:
        letters = QUOTED.findall(row[0])
        check(letters, f"category row '{row[0]}' names no letter")
        for letter in letters:
            if len(letter) == 1:
                cells[letter] = row[1]
    for c in CATEGORIES:
        check(c in cells, f"category {c} missing")
    n, v, a, p, d, r, s, c = (cells[k] for k in "NVAPDRSC")
    # The shared sets, as the noun and verb rows state them.
    number = QUOTED.findall(n[n.find("number ") + 7:])[:2]
    gender = QUOTED.findall(n[n.find("gender ") + 7:])[:2]
    person = QUOTED.findall(v[v.find("person ") + 7:])[:3]
    check(number == ["s", "p"], f"number symbols {number}")
    check(gender == ["f", "m"], f"gender symbols {gender}")
    check(person == ["1", "2", "3"], f"person symbols {person}")
    for k in ("I", "F", "O", "X"):
        check("none" in cells[k], f"category {k} should have no position")

    sym = {
        "nc": symbols_after(n, 'after "NC": one of', 3, "NC type"),
        "n_e": symbols_after(n, 'after "NC": one of "t", "i", "o"; one of', 3, "noun kind"),
        "np": symbols_after(n, 'After "NP": one of', 2, "NP type"),
        "v1": ["A"] + symbols_after(v, "or one of", 2, "verb kind"),
        "aux": symbols_after(v, '"A" followed by', 2, "auxiliary"),
        "ti": symbols_after(v, '"i" with tense', 4, "indicative tense"),
        "ts": symbols_after(v, '"s" with tense', 2, "subjunctive tense"),
        "a1": symbols_after(a, "one of", 2, "adjective kind"),
        "a2": symbols_after(a, '"C"; one of', 2, "adjective degree"),
        "pp": symbols_after(p, "one of", 5, "personal pronoun kind"),
        "pn": symbols_after(p, "gender; one of", 5, "other pronoun kind"),
        "dd": symbols_after(d, '"D" with one of', 4, "D determiner kind"),
        "da": symbols_after(d, '"A" with one of', 5, "A determiner kind"),
        "rg": symbols_after(r, '"G" with one of', 12, "adverb kind"),
        "rp": symbols_after(r, '"P" with', 2, "P adverb kind"),
        "s1": symbols_after(s, "one of", 3, "S kind"),
        "cs": symbols_after(c, '"S" with one of', 8, "S conjunction kind"),
    }
    for anchor in ('then the mood: "i" with tense', '"s" with tense', '"m" or "c" with person', '"p" followed by "p"',
                   '"n" (complete)', '"S" with person, number, number, gender',
                   '"AS" with person, number, number, gender', '"." with number, gender',
                   '"P" with "n" or "p"; "."', 'one of "N", "A", "D", "O", "X" with person',
                   '"T", "R" with number, gender', 'or by "s", number and gender',
                   'After "N.": one of "e", "c", "n"; number; gender'):
        check(anchor in v + p + d + r + n, f"position statement '{anchor}' not found")
    return sym, number, gender, person


def build(sym, number, gender, person):
    """Nodes in storage order: name -> list of (symbol, next node name or END)."""
    dot = "."
    nodes = {}

    def node(name, pairs):
        check(name not in nodes, f"node {name} twice")
        nodes[name] = pairs

    order = ["root", "N1", "V1", "A1", "P1", "D1", "R1", "S1", "C1", "NC2", "NP2", "AUX", "A2",
             "DD2", "DA2", "RG2", "RP2", "CS2", "MOOD", "KIND", "TI", "TS", "PER", "VNUM", "PT",
             "SPER", "SNUM", "PPER", "NUM", "GEN", "END"]
    node("root", [(k, k + "1") if k in "NVAPDRSC" else (k, "END") for k in CATEGORIES] +
         [(dot, "END")])
    node("N1", [("C", "NC2"), ("P", "NP2"), (dot, "KIND")])
    node("NC2", [(x, "KIND") for x in sym["nc"]] + [(dot, "KIND")])
    node("NP2", [(x, "KIND") for x in sym["np"]] + [(dot, "KIND")])
    node("KIND", [(x, "NUM") for x in sym["n_e"]] + [(dot, "NUM")])
    node("V1", [("A", "AUX")] + [(x, "MOOD") for x in sym["v1"][1:]] + [(dot, "MOOD")])
    node("AUX", [(x, "MOOD") for x in sym["aux"]] + [(dot, "MOOD")])
    node("MOOD", [("i", "TI"), ("s", "TS"), ("m", "PER"), ("c", "PER"), ("p", "PT"),
                  ("n", "END"), (dot, "END")])
    node("TI", [(x, "PER") for x in sym["ti"]] + [(dot, "PER")])
    node("TS", [(x, "PER") for x in sym["ts"]] + [(dot, "PER")])
    node("PER", [(x, "VNUM") for x in person] + [(dot, "VNUM")])
    node("VNUM", [(x, "END") for x in number] + [(dot, "END")])
    node("PT", [("p", "END"), ("s", "NUM"), (dot, "NUM")])
    node("A1", [(x, "A2") for x in sym["a1"]] + [(dot, "A2")])
    node("A2", [(x, "NUM") for x in sym["a2"]] + [(dot, "NUM")])
    node("P1", [(x, "PPER") for x in sym["pp"]] + [("S", "SPER")] +
         [(x, "NUM") for x in sym["pn"]] + [(dot, "NUM")])
    node("SPER", [(x, "SNUM") for x in person] + [(dot, "SNUM")])
    node("SNUM", [(x, "NUM") for x in number] + [(dot, "NUM")])
    node("PPER", [(x, "NUM") for x in person] + [(dot, "NUM")])
    node("D1", [("D", "DD2"), ("A", "DA2"), (dot, "NUM")])
    node("DD2", [(x, "NUM") for x in sym["dd"]] + [(dot, "NUM")])
    node("DA2", [(x, "NUM") for x in sym["da"]] + [("S", "SPER"), (dot, "NUM")])
    node("R1", [("G", "RG2"), ("P", "RP2"), (dot, "END")])
    node("RG2", [(x, "END") for x in sym["rg"]] + [(dot, "END")])
    node("RP2", [(x, "END") for x in sym["rp"]] + [(dot, "END")])
    node("S1", [(x, "END") for x in sym["s1"]] + [(dot, "END")])
    node("C1", [("C", "END"), ("S", "CS2"), (dot, "END")])
    node("CS2", [(x, "END") for x in sym["cs"]] + [(dot, "END")])
    node("NUM", [(x, "GEN") for x in number] + [(dot, "GEN")])
    node("GEN", [(x, "END") for x in gender] + [(dot, "END")])
    # Every tag ends through this empty symbol, so walks that took different "." shortcuts
    # still meet before the end.
    node("END", [("", None)])
    genlib.check_tag_tree(order, nodes)
    return order, nodes


def complete_tags(order, nodes):
    count = {}
    for name in reversed(order):
        total = 0
        for symbol, nxt in nodes[name]:
            if symbol == ".":
                continue
            total += 1 if nxt is None else count[nxt]
        count[name] = total
    return count["root"]


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "French tagging scanner")
    header, rows = genlib.table_after(lines, "*French tags.*")
    check(header[0] == "category", f"position table header '{header[0]}'")
    check_count("category rows", len(rows), 9)
    sym, number, gender, person = read_positions(rows)
    order, nodes = build(sym, number, gender, person)
    check_count("complete tags", complete_tags(order, nodes), COMPLETE_TAGS)

    text = genlib.tag_tree_source(order, nodes, "frenchTagTree", "modules/fr/fr_language.h",
                                  "tools/gen/fr_tagtree.py from the French tag position table")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
