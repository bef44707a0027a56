#!/usr/bin/env python3
"""Writes the Zarma letter-to-sound rule source (modules/dje/dje_lexique_transrules.tsv) from the
document's recipe: the letter table (the toned and nasal letters with their code points), the
file order of the letters' rules, the vowel block's steps and the nasal block; tools/gen/
trans_rules.py makes the scanner dje_lex_trans from it.

    dje_transrules.py [DOCUMENT] [-o OUTPUT]

Checked: the block sizes (74, 78, 78, 70, 77 vowel rules, the nasal block 254 to 297), 474
indexed rules without a gap, "aw" as rule 69, the 29 rules with a right context at their
stated indexes, the 168 phoneme texts (the empty one last) against the listed ones, every row
of the worked table, each rule on the line its trace names (r + 22 to rule 460, r + 25 after).
"""
import re

import genlib
from genlib import check, check_count

RULES = 474
TONES = "^v`'"  # circumflex, caron, grave, acute
MARKS = "\u0302\u030c\u0300\u0301"
TILDE = "\u0330"
VOWELS = "aeiou"
NASAL = {"e": "\u1e1b", "i": "\u1e2d", "u": "\u1e75"}
CONTEXTS = [("[gk]", "G"), ("[cjt]", "N"), ("[fsz]", "G")]


def letter_table(lines):
    """The toned vowels (by vowel, in tone order), the precomposed nasals and toned n's."""
    _, rows = genlib.table_after(lines, "Letters and marks that the rules know:")
    toned, nasal, syllabic = {}, {}, []
    for form, chars, role in rows:
        if role.startswith("toned vowels"):
            groups = form.split(", ")
            codes = chars.split(", ")
            check(len(groups) == 5 and len(codes) == 5, "the toned vowels row")
            for vowel, group, code in zip(VOWELS, groups, codes):
                letters = group.split()
                check([f"U+{ord(c):04X}" for c in letters] == code.split(), f"toned {vowel}")
                check(all(l == _compose(vowel, m) for l, m in zip(letters, MARKS)), f"{group}")
                toned[vowel] = letters
        elif role.startswith("nasal vowels"):
            for letter, code in zip(form.split(), chars.split(", ")):
                check(f"U+{ord(letter):04X}" == code, f"nasal letter {letter}")
            nasal = dict(zip("eiu", form.split()))
        elif role.startswith("syllabic n"):
            syllabic = form.split()
            check([f"U+{ord(c):04X}" for c in syllabic] == chars.split(", "), "syllabic n")
    check(sorted(toned) == list(VOWELS) and nasal == NASAL, "the vowel letters")
    check(syllabic == ["\u0148", "\u01f9", "\u0144"], "the toned n letters")
    return toned, syllabic


def _compose(vowel, mark):
    import unicodedata
    return unicodedata.normalize("NFC", vowel + mark)


def vowel_block(v, toned):
    """(form, right context, output) of the block of vowel v, in file order."""
    T = toned[v]
    m = MARKS
    cap = v.upper()
    rules = [(v, "", v)]
    for t in range(4):
        rules += [(T[t], "", v + TONES[t]), (v + m[t], "", v + TONES[t])]
    rules.append((v + v, "", v + ":"))
    acute, grave = 3, 2
    for t in range(4):
        Tt, Vm = T[t], v + m[t]
        forms = [Tt + v, Vm + v, v + Tt, v + Vm, Tt + Tt, Tt + Vm, Vm + Tt, Vm + Vm]
        rules += [(f, "", v + ":" + TONES[t]) for f in forms]
        if t == 0:  # an acute letter followed by a grave letter
            rules += [(f, "", v + ":^") for f in
                      (T[acute] + T[grave], T[acute] + v + m[grave], v + m[acute] + T[grave],
                       v + m[acute] + v + m[grave])]
        if t == 1:  # a grave letter followed by an acute letter
            rules += [(f, "", v + ":v") for f in
                      (T[grave] + T[acute], T[grave] + v + m[acute], v + m[grave] + T[acute],
                       v + m[grave] + v + m[acute])]
    N = NASAL.get(v)
    rules += [(f, "", cap) for f in ([N] if N else []) + [v + TILDE]]
    for t in range(4):
        forms = [T[t] + TILDE, v + m[t] + TILDE] + ([N + m[t]] if N else []) + [v + TILDE + m[t]]
        rules += [(f, "", cap + TONES[t]) for f in forms]
    forms = ([N + N] if N else []) + [v + TILDE + v + TILDE] + \
        ([v + TILDE + N, N + v + TILDE] if N else [])
    rules += [(f, "", cap + ":") for f in forms]
    rules += [(T[t] + TILDE + v + TILDE, "", cap + ":" + TONES[t]) for t in range(4)]
    if v == "a":
        rules.append(("aw", "", "aw"))
        rules += [(f, "y", "e" + t) for f, t in zip(["a"] + T, [""] + list(TONES))]
    else:
        if v != "u":
            rules.append((v + "w", "", v + "w"))
        rules.append((v + "y", "", v + "j"))
    return rules


def nasal_block(syllabic):
    rules = [("n", "", "n")] + [("n", c, s) for c, s in CONTEXTS]
    precomposed = dict(zip((1, 2, 3), syllabic))  # caron, grave, acute
    forms = [("n" + MARKS[0], 0)]
    for t in (1, 2, 3):
        forms += [(precomposed[t], t), ("n" + MARKS[t], t)]
    for form, t in forms:
        rules.append((form, "", "n" + TONES[t]))
        rules += [(form, c, s + TONES[t]) for c, s in CONTEXTS]
    rules.append(("nn", "", "n:"))
    rules += [("\u0272", "", "N"), ("\u0272\u0272", "", "N:"), ("ny", "", "N"),
              ("nyny", "", "N:")]
    rules.append(("\u014b", "", "G"))
    rules += [("\u014b" + MARKS[t], "", "G" + TONES[t]) for t in range(4)]
    rules += [("\u014b\u014b", "", "G:"), ("\u014bw", "", "Gw")]
    return rules


SYMBOL = {"j": "J", "y": "j"}


def consonant_rules(names):
    """'b, bb, c, cc' -> rules: a letter its symbol, a double ':' after it, a w glide 'w'."""
    rules = []
    for name in names.split(", "):
        first = SYMBOL.get(name[0], name[0])
        if len(name) == 1:
            rules.append((name, "", first))
        elif name[1] == name[0]:
            rules.append((name, "", first + ":"))
        else:
            check(name[1] == "w", f"consonant form '{name}'")
            rules.append((name, "", first + "w"))
    return rules


FOREIGN = {"ä": "a", "å": "a", "æ": "a", "ë": "e", "ï": "i", "ö": "o", "œ": "o", "ü": "u",
           "ÿ": "j", "ç": "s", "q": "k", "v": "f", "x": "ks"}


def file_order(lines, toned, syllabic):
    _, rows = genlib.table_after(lines, "The rule file, in order")
    rules = []
    sizes = {"a": 74, "e": 78, "i": 78, "o": 70, "u": 77}
    for numbers, letters, order in rows:
        first, last = (int(x) for x in numbers.split("-")) if "-" in numbers else \
            (int(numbers), int(numbers))
        check(first == len(rules) + 1, f"rules {numbers} out of order")
        vowel = re.match(r"vowel block of (\w)", order)
        if vowel:
            block = vowel_block(vowel.group(1), toned)
            check_count(f"rules of the {order}", len(block), sizes[vowel.group(1)])
        elif order.startswith("nasal block"):
            block = nasal_block(syllabic)
        elif letters == "foreign letters":
            block = [(f, "", FOREIGN[f]) for f in order.split(", ")]
        elif order.startswith("catch-all"):
            block = [("{X}", "", "")]
        elif letters == "newline":
            check(first == RULES + 1, "the newline rule")
            continue
        else:
            block = consonant_rules(order)
        check_count(f"rules {numbers}", len(block), last - first + 1)
        rules += block
    check_count("indexed rules", len(rules), RULES)
    return rules


def check_texts(lines, rules):
    texts = []
    for _, _, out in rules:
        if out not in texts:
            texts.append(out)
    check_count("phoneme texts", len(texts), 168)
    check(texts[-1] == "", "the empty text is not the last")
    line = genlib.line_matching(lines, r"- `transRuleTexts` of Zarma: 168 rows").string
    listed = set(re.findall(r'"([^"]*)"|«([^»]*)»', line.split("(100 texts);", 1)[1]))
    listed = {a or b for a, b in listed}
    listed |= {v + s for v in VOWELS + VOWELS.upper()
               for s in [""] + list(TONES) + [":"] + [":" + t for t in TONES]}
    listed |= {n + t for n in "nGN" for t in TONES} | {""}
    check(set(texts) == listed, f"texts {sorted(set(texts) ^ listed)} differ from the list")


def check_worked_rows(lines, rules):
    _, rows = genlib.table_after(lines, "Rows that show the rules at work:")
    for _, indexes, _, output in rows:
        for n, line in re.findall(r"(\d+) \((\d+)\)", indexes):
            check(trace_line(int(n)) == int(line), f"rule {n} on line {line}")
        single = re.fullmatch(r"(\d+) \(\d+\)", indexes)
        texts = re.findall(r'"([^"]*)"|«([^»]*)»', output)
        if single and len(texts) == 1:
            n = int(single.group(1))
            check(rules[n - 1][2] == (texts[0][0] or texts[0][1]), f"rule {n}'s text")


def trace_line(n):
    return n + (22 if n <= 460 else 25)


HEADER = """#! language: dje
#! charset: utf-8
#! vowels: aeiou
#! consonants: bcdfghjklmnpqrstvwxyz
#! origins: none=0
#! blocks: letters=1-475:none
#! tag block: letters
#! rules: 475
#! catch-alls: 474 475
#! letter case: ascii folded
#! strings table: djeTransRuleTexts
#! index table: djeTransRuleTextIndex
# The Zarma letter-to-sound rules, written by tools/gen/dje_transrules.py; each rule stands on
# the line its trace names. Fields: number, block, consumed pattern, right context, left
# context, tag test, output ("-" for none). A Latin letter a to z matches either case, any
# other letter its small form only. Rules 70 to 74 and the n rules before g, k, c, j, t, f, s
# or z consume their own letters only; the longest match, context included, wins. Rule 474
# takes any other byte but the newline and gives nothing; rule 475, the newline, is consumed
# without a rule index.
"""


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "modules/dje/dje_lexique_transrules.tsv")
    lines = genlib.section(genlib.read_lines(args.source), "Zarma letter-to-sound rules")
    toned, syllabic = letter_table(lines)
    rules = file_order(lines, toned, syllabic)
    check(rules[68][0] == "aw", "rule 69 is not aw")
    with_context = [n for n, (_, right, _) in enumerate(rules, 1) if right]
    stated = genlib.line_matching(lines, r".*There are 29 such rules: ").string
    want = []
    for a, b in re.findall(r"(\d+) to (\d+)", stated.split("such rules:", 1)[1]):
        want += range(int(a), int(b) + 1)
    check(with_context == want and len(want) == 29, f"rules with a context {with_context}")
    forms = [(f, r) for f, r, _ in rules]
    check(len(set(forms)) == len(forms), "a rule stands twice")
    check_texts(lines, rules)
    check_worked_rows(lines, rules)
    out = HEADER.splitlines()
    for n, (form, right, output) in enumerate(rules, 1):
        line = trace_line(n)
        check(line > len(out), f"rule {n} cannot stand on line {line}")
        while len(out) < line - 1:
            out.append("#")
        out.append("\t".join([str(n), "letters", form, right or "-", "-", "-", output or "-"]))
    out.append(f"{RULES + 1}\tletters\t{{X}}\t-\t-\t-\t-")
    genlib.emit("\n".join(out) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
