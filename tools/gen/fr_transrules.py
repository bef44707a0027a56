#!/usr/bin/env python3
"""Turns the French letter-to-sound rule source (modules/fr/fr_lexique_transrules.tsv) into the
flex source of the scanner fr_lex_trans and the constant tables beside it (the rule output
table, the trace texts). Run by the build:

    fr_transrules.py SOURCE --flex OUT.l --tables OUT.cpp

Rule source: one rule a line, tab-separated fields
    number  block  consumed  right  left  tag  output
"-" for an empty field; lines starting with "#" and blank lines are comments. Patterns
(consumed, right, left) are written with "<" for the word's start byte STX, ">" for its end
byte ETX, {V} a vowel letter, {C} a consonant letter, {X} any byte but the newline, [...] an
ASCII byte set ([^...] its complement), the suffixes * + ? (consumed and right only), and
any other character for itself (in UTF-8, stored as cp1252). The tag test is "+LIST" (required)
or "-LIST" (excluded), a pattern list of the French tag set; the output is the phoneme text.
"""
import argparse
import sys

VOWELS = "aeiouyœàáâäåæèéêëìíîïòóôöùúûüÿ"
CONSONANTS = "bcdfghjklmnpqrstvwxzçñ"
# Blocks in source order: name, first and last rule, the start conditions where they are active.
MARKERS = ["afr", "arb", "cvk", "deu", "ell", "eng", "eus", "fra", "hun", "ita", "jpn", "lat",
           "nld", "pol", "ron", "sla", "spa", "swe", "xxx"]
ORIGIN_CODES = {"deu": 1, "ita": 2, "arb": 3, "swe": 4, "afr": 5, "spa": 6, "nld": 7, "hun": 8,
                "eng": 9, "sla": 10, "pol": 11, "jpn": 12, "eus": 13, "lat": 14, "ron": 15,
                "cvk": 16, "ell": 17, "xxx": 18, "none": 19, "fra": 20}
BLOCKS = [("deu", 1, 55), ("ita", 56, 70), ("arb", 71, 77), ("swe", 78, 79), ("afr", 80, 83),
          ("spa", 84, 93), ("nld", 94, 138), ("hun", 139, 151), ("eng", 152, 232),
          ("sla", 233, 249), ("pol", 250, 273), ("jpn", 274, 276), ("eus", 277, 281),
          ("lat", 282, 314), ("ron", 315, 329), ("cvk", 330, 363), ("ell", 364, 365),
          ("fr", 366, 1914), ("common", 1915, 1983), ("all", 1984, 1984)]
RULES = 1984
CATCH_ALLS = (1914, 1983, 1984)
SOURCE_NAME = "fr_lexique_transrules"


class RuleError(Exception):
    pass


def conditions(block):
    """The start conditions of a block's rules."""
    if block == "fr":
        return ["S_NONE", "S_FRA"]
    if block == "common":
        return ["S_" + m.upper() for m in MARKERS]
    if block == "ell":
        return ["S_ELL", "S_XXX"]
    if block == "all":
        return ["*"]
    return ["S_" + block.upper()]


def cp1252(ch):
    b = ch.encode("cp1252")
    if len(b) != 1:
        raise RuleError(f"not one cp1252 byte: {ch!r}")
    return b[0]


def atoms(pattern):
    """The pattern's atoms: (kind, value, suffix) with kind byte, set or any."""
    out = []
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c == "<":
            atom = ("byte", 2)
        elif c == ">":
            atom = ("byte", 3)
        elif c == "{":
            j = pattern.index("}", i)
            name = pattern[i + 1:j]
            i = j
            if name == "V":
                atom = ("set", (False, {cp1252(v) for v in VOWELS}))
            elif name == "C":
                atom = ("set", (False, {cp1252(v) for v in CONSONANTS}))
            elif name == "X":
                atom = ("set", (True, {10}))
            else:
                raise RuleError(f"unknown class {{{name}}}")
        elif c == "[":
            j = pattern.index("]", i + 1)
            body = pattern[i + 1:j]
            i = j
            negated = body.startswith("^")
            atom = ("set", (negated, {cp1252(v) for v in (body[1:] if negated else body)}))
        elif c in "*+?":
            raise RuleError(f"suffix without atom in {pattern!r}")
        else:
            atom = ("byte", cp1252(c))
        i += 1
        suffix = ""
        if i < len(pattern) and pattern[i] in "*+?":
            suffix = pattern[i]
            i += 1
        out.append((atom[0], atom[1], suffix))
    return out


def flex_byte(b):
    return f"\\x{b:02X}"


def flex_pattern(pattern):
    parts = []
    for kind, value, suffix in atoms(pattern):
        if kind == "byte":
            text = flex_byte(value)
        else:
            negated, members = value
            text = "[" + ("^" if negated else "") + "".join(flex_byte(b) for b in sorted(members)) + "]"
        parts.append(text + suffix)
    return "".join(parts)


def fixed_length(pattern):
    """The byte length of a pattern without repetition, else None."""
    a = atoms(pattern)
    return None if any(s for _, _, s in a) else len(a)


def left_program(pattern):
    """The matcher program asking whether the text ends with the pattern: header 0 (not
    anchored), one operation per byte, end of text, success."""
    ops = [0]
    for kind, value, suffix in atoms(pattern):
        if suffix:
            raise RuleError(f"left context {pattern!r}: repetition is not supported")
        if kind == "byte":
            ops += [4, value]
            continue
        negated, members = value
        if negated:
            if any(b >= 0x80 for b in members):
                raise RuleError(f"left context {pattern!r}: a negated set holds ASCII only")
            bitmap = [0] * 16
            op = 40
        else:
            bitmap = [0] * 32
            op = 16
        for b in members:
            bitmap[b >> 3] |= 1 << (b & 7)
        ops += [op] + bitmap
    return ops + [20, 22]


def read_rules(path):
    rules = {}
    with open(path, encoding="utf-8") as f:
        for line_number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 7:
                raise RuleError(f"line {line_number}: {len(fields)} fields, expected 7")
            number, block, consumed, right, left, tag, output = [
                "" if f == "-" else f for f in fields]
            n = int(number)
            if n in rules:
                raise RuleError(f"line {line_number}: rule {n} stands twice")
            if rules and n < max(rules):
                raise RuleError(f"line {line_number}: rule {n} out of order")
            ranges = [b for b in BLOCKS if b[0] == block]
            if not ranges or not ranges[0][1] <= n <= ranges[0][2]:
                raise RuleError(f"line {line_number}: rule {n} outside block {block!r}")
            if not consumed:
                raise RuleError(f"line {line_number}: rule {n} consumes nothing")
            if tag and tag[0] not in "+-":
                raise RuleError(f"line {line_number}: tag test {tag!r} is neither + nor -")
            if tag and block != "fr":
                raise RuleError(f"line {line_number}: tag tests stand only in the French block")
            if n == RULES and (right or left or tag or output):
                raise RuleError("rule 1984 takes one byte and gives nothing")
            output.encode("ascii")
            rules[n] = dict(line=line_number, block=block, consumed=consumed, right=right,
                            left=left, tag=tag, output=output)
    for n in CATCH_ALLS:
        if n not in rules:
            raise RuleError(f"catch-all rule {n} is missing")
    return rules


def outputs_of(rules):
    """Entry 0 is the empty text; the others in order of first use."""
    entries = [""]
    index = {}
    for n in sorted(rules):
        if n == RULES:
            continue
        text = rules[n]["output"]
        if text not in entries:
            entries.append(text)
        index[n] = entries.index(text)
    if len(entries) > 65535 or any(len(e) > 255 for e in entries):
        raise RuleError("output table too large")
    return entries, index


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_flex(rules, out):
    programs = []
    w = out.write
    w("%top{\n// Generated by tools/gen/fr_transrules.py from fr_lexique_transrules.tsv; do not edit.\n")
    w('#include "modules/fr/fr_trans_scanner.h"\n}\n')
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit\n")
    w('%option extra-type="tessivane::TransScannerContext*"\n%{\nusing namespace tessivane;\n')
    w("#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? yyget_extra(yyscanner)->module : nullptr, msg)\n")
    body = []
    for n in sorted(rules):
        r = rules[n]
        conds = ",".join(conditions(r["block"]))
        if n == RULES:
            body.append(f"<{conds}>[\\x01-\\xFF] ;")
            continue
        consumed, right = r["consumed"], r["right"]
        pattern = flex_pattern(consumed)
        cut = ""
        if right:
            n_fixed, m_fixed = fixed_length(consumed), fixed_length(right)
            if n_fixed is not None:
                pattern += flex_pattern(right)
                cut = f"yyless({n_fixed});"
            elif m_fixed is not None:
                pattern += flex_pattern(right)
                cut = f"yyless(yyleng - {m_fixed});"
            else:
                pattern += "/" + flex_pattern(right)
        tests = []
        if r["left"]:
            prog = left_program(r["left"])
            if prog not in programs:
                programs.append(prog)
            tests.append(f"!FR_TRANS_LEFT(frTransLeftProgram{programs.index(prog)})")
        if r["tag"]:
            lst = c_string(r["tag"][1:])
            if r["tag"][0] == "+":
                tests.append(f"!frTransHasTags(yyextra, {lst})")
            else:
                tests.append(f"frTransHasTags(yyextra, {lst})")
        action = ""
        if tests:
            action += "if (" + " || ".join(tests) + ") REJECT; "
        action += cut + f" FR_TRANS_TRACE({n}); return {n};"
        body.append(f"<{conds}>{pattern} {{ {action} }}")
    for i, prog in enumerate(programs):
        w(f"static const uint8_t frTransLeftProgram{i}[] = {{" + ", ".join(str(b) for b in prog) + "};\n")
    w("%}\n\n")
    w("%x " + " ".join(["S_NONE"] + ["S_" + m.upper() for m in MARKERS]) + "\n\n%%\n")
    w("%{\n    switch (yyextra->origin) {\n")
    for marker, code in sorted(ORIGIN_CODES.items(), key=lambda kv: kv[1]):
        w(f"    case {code}: BEGIN(S_{marker.upper()}); break;\n")
    w("    default: return 0;\n    }\n%}\n")
    for line in body:
        w(line + "\n")
    w("<*><<EOF>> { return 0; }\n%%\n")
    w("void *yyalloc(yy_size_t n, yyscan_t) { return tessivane::scannerAlloc(n); }\n")
    w("void *yyrealloc(void *p, yy_size_t n, yyscan_t) { return tessivane::scannerRealloc(p, n); }\n")
    w("void yyfree(void *p, yyscan_t) { tessivane::scannerFree(p); }\n")
    return programs


def write_tables(rules, out):
    entries, index = outputs_of(rules)
    empty = [n for n in rules if n != RULES and index[n] == 0]
    w = out.write
    w("// Generated by tools/gen/fr_transrules.py from fr_lexique_transrules.tsv; do not edit.\n")
    w('#include "modules/fr/fr_trans.h"\n\nnamespace tessivane {\n\n')
    w(f"// {len(rules)} rules, {len(entries)} phoneme texts ({len(empty)} rules give none).\n")
    w("const FrTransEntry frTransEntries[] = {\n")
    for e in entries:
        w(f"    {{{len(e)}, {c_string(e)}}},\n")
    w("};\nconst uint16_t frTransRuleIndex[FR_TRANS_RULES] = {\n")
    w("    " + ", ".join(str(index.get(n, 0)) for n in range(1, RULES + 1)) + "\n};\n")
    w("const char *const frTransRuleTraces[FR_TRANS_RULES] = {\n")
    for n in range(1, RULES + 1):
        if n in rules and n != RULES:
            w(f'    "{SOURCE_NAME} ({rules[n]["line"]}): rule applied",\n')
        else:
            w("    nullptr,\n")
    w("};\n")
    w("const TransRuleOutputs fr_transRuleOutputs = {FR_TRANS_RULES, frTransRuleIndex, "
      f"frTransEntries, {len(entries)}}};\n")
    w("\n} // namespace tessivane\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("--flex", required=True)
    parser.add_argument("--tables", required=True)
    args = parser.parse_args()
    try:
        rules = read_rules(args.source)
        with open(args.flex + ".tmp", "w", encoding="latin-1") as f:
            write_flex(rules, f)
        with open(args.tables + ".tmp", "w", encoding="utf-8") as f:
            write_tables(rules, f)
    except (RuleError, ValueError, UnicodeError) as e:
        print(f"fr_transrules.py: {e}", file=sys.stderr)
        return 1
    import os
    os.replace(args.flex + ".tmp", args.flex)
    os.replace(args.tables + ".tmp", args.tables)
    return 0


if __name__ == "__main__":
    sys.exit(main())
