#!/usr/bin/env python3
"""Writes the Arabic tag tree (language 96) into modules/ar/ar_tag_tree.cpp.

Positions after the part-of-speech letter: clitics C, kind (p proclitic, e enclitic) and one
more letter (n, r, i, m, c); nouns N, seven letters (s d i o, i a l, e c n, s p e c, s p e c,
s d p, f m); verbs V, six letters (n c s p i k l, a p, s p e c, s p e c, 1 2 3, s d p); function
words P (s r, s p e c, s p e c) and R (c d t n a s p i v o, s p e c, s p e c); the one-letter
classes I, F, W and X. A "." stands for any value at every position but the clitic's kind, and
"." alone is a tag. Every tag ends through one empty symbol, so the positions share their end.
"""
import genlib

OUTPUT = "modules/ar/ar_tag_tree.cpp"
DOT = "."
SPEC = "spec"


def build():
    """Nodes in storage order: name -> list of (symbol, next node name or None)."""
    nodes = {}

    def node(name, letters, nxt, dot=True):
        nodes[name] = [(k, nxt) for k in letters] + ([(DOT, nxt)] if dot else [])

    order = ["root", "C1", "N1", "V1", "P1", "R1", "C2", "N2", "V2", "N3", "V3", "N4", "V4",
             "N5", "V5", "N6", "V6", "N7", "W2", "W3", "END"]
    nodes["root"] = [(k, k + "1") for k in "CNVPR"] + [(k, "END") for k in "IFWX"] + \
        [(DOT, "END")]
    node("C1", "pe", "C2", dot=False)
    node("C2", "nrimc", "END")
    node("N1", "sdio", "N2")
    node("N2", "ial", "N3")
    node("N3", "ecn", "N4")
    node("N4", SPEC, "N5")
    node("N5", SPEC, "N6")
    node("N6", "sdp", "N7")
    node("N7", "fm", "END")
    node("V1", "ncspikl", "V2")
    node("V2", "ap", "V3")
    node("V3", SPEC, "V4")
    node("V4", SPEC, "V5")
    node("V5", "123", "V6")
    node("V6", "sdp", "END")
    # P and R share their two last positions.
    node("P1", "sr", "W2")
    node("R1", "cdtnaspivo", "W2")
    node("W2", SPEC, "W3")
    node("W3", SPEC, "END")
    nodes["END"] = [("", None)]
    return order, nodes


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    order, nodes = build()
    text = genlib.tag_tree_source(order, nodes, "arabicTagTree", "modules/ar/ar_tags.h",
                                  "tools/gen/ar_tagtree.py")
    genlib.emit(genlib.clang_format(text, OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
