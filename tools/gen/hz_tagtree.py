#!/usr/bin/env python3
"""Writes the tag tree of Hausa (227), Zarma (2270), Fula (222) or Swahili (254) into
modules/<l>/<l>_tag_tree.cpp.

usage: tools/gen/hz_tagtree.py -o modules/<l>/<l>_tag_tree.cpp
The language is the one the output's file name starts with.

Each language is written as its word classes, in the order of the first position, and for a
class the value sets of its later positions. A "." at the first position stands for every
position; a "." at a later position stands for that position alone, so patterns such as "V.."
and "P..." keep the positions they name.

- Hausa: nouns N with the number s or p and the gender m or f (Nsf); verbs V, transitive or
  intransitive (T, I), with the grade 1 to 3 (VT2); one-letter D, A, R, P, S, C, I, F, O, W.
- Zarma: nouns N and adjectives A with the number s or p and the form i (plain), d (definite)
  or m (demonstrative) (Nsi, Asd); determiners D, O or C; verbs V, T or I; pronouns P with the
  person 1 to 3 and the number (P3s); one-letter R, S, C, F, W.
- Fula: nouns N, s or p; verbs V, T, I or X; pronouns P, subject or object (S, O), with the
  person and the number (PS2p); one-letter D, A, R, S, C, I, F, O.
- Swahili: as Fula, the pronouns personal or possessive (P, S) (PP2s).
"""
import os

import genlib
from genlib import check

DOT = "."
PERSON = ["123", "sp"]

# prefix: (array, complete tags, first-position classes: (symbol, value sets of later positions))
LANGUAGES = {
    "ha": ("hausaTagTree", 20, [("N", ["sp", "mf"]), ("D", []), ("A", []), ("R", []),
                                ("V", ["TI", "123"]), ("P", []), ("S", []), ("C", []),
                                ("I", []), ("F", []), ("O", []), ("W", [])]),
    "dje": ("zarmaTagTree", 27, [("N", ["sp", "idm"]), ("D", ["OC"]), ("A", ["sp", "idm"]),
                                 ("R", []), ("V", ["TI"]), ("P", PERSON), ("S", []), ("C", []),
                                 ("F", []), ("W", [])]),
    "ff": ("fulaTagTree", 25, [("N", ["sp"]), ("D", []), ("A", []), ("R", []),
                               ("V", ["TIX"]), ("P", ["SO"] + PERSON), ("S", []), ("C", []),
                               ("I", []), ("F", []), ("O", [])]),
    "sw": ("swahiliTagTree", 25, [("N", ["sp"]), ("D", []), ("A", []), ("R", []),
                                  ("V", ["TIX"]), ("P", ["PS"] + PERSON), ("S", []), ("C", []),
                                  ("I", []), ("F", []), ("O", [])]),
}


def build(classes):
    """Nodes in storage order: name -> list of (symbol, next node name or None). Classes with
    the same later positions share their nodes."""
    nodes, positions, shared = {}, [], {}

    def chain(sets):
        """The node of the first of the value sets, each set's node leading to the next's."""
        if not sets:
            return "END"
        key = tuple(sets)
        if key not in shared:
            nxt = chain(sets[1:])
            name = "/".join(sets)
            shared[key] = name
            nodes[name] = [(v, nxt) for v in sets[0]] + [(DOT, nxt)]
            positions.append((len(sets), name))
        return shared[key]

    nodes["root"] = [(symbol, chain(sets)) for symbol, sets in classes] + [(DOT, "END")]
    nodes["END"] = [("", None)]
    # Storage order: a node of an earlier position before those of later ones.
    inner = [name for _, name in sorted(positions, key=lambda p: -p[0])]
    return ["root"] + inner + ["END"], nodes


def complete(nodes, name):
    """The number of tags without a "." from a node to the end."""
    if name is None:
        return 1
    return sum(complete(nodes, nxt) for symbol, nxt in nodes[name] if symbol != DOT)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "modules/<l>/<l>_tag_tree.cpp", source=None)
    check(args.output, "no output named: its file name gives the language")
    lang = os.path.basename(args.output).split("_")[0]
    check(lang in LANGUAGES, f"no language of prefix '{lang}'")
    array, count, classes = LANGUAGES[lang]
    order, nodes = build(classes)
    check(complete(nodes, "root") == count,
          f"{complete(nodes, 'root')} complete tags, not {count}")
    path = f"modules/{lang}/{lang}_tag_tree.cpp"
    text = genlib.tag_tree_source(order, nodes, array, f"modules/{lang}/{lang}_tags.h",
                                  "tools/gen/hz_tagtree.py")
    genlib.emit(genlib.clang_format(text, path), args.output)


if __name__ == "__main__":
    genlib.run(main)
