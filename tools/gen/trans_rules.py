#!/usr/bin/env python3
"""Turns a language's letter-to-sound rule source (modules/<lang>/<lang>_lexique_transrules.tsv)
into the flex source of the scanner <lang>_lex_trans and the constant tables beside it (the rule
output table, the trace texts). Run by the build:

    trans_rules.py SOURCE --flex OUT.l --tables OUT.cpp

Rule source: one rule a line, tab-separated fields
    number  block  consumed  right  left  tag  output
"-" for an empty field; lines starting with "#" and blank lines are comments. Patterns
(consumed, right, left) are written with "<" for the word's start byte STX, ">" for its end
byte ETX, {V} a vowel letter, {C} a consonant letter, {X} any byte but the newline, [...] a
byte set ([^...] its complement), the suffixes * + ? (consumed and right only), and any other
character for itself (in UTF-8, stored in the language's charset). The tag test is "+LIST"
(required) or "-LIST" (excluded), a pattern list of the language's tag set; the output is the
phoneme text.

The source's header ("#! key: value" lines at its top) gives:
    language, charset     the language code (the prefix of every name) and its charset
    vowels, consonants    the letters of {V} and {C}
    origins               marker=number pairs, "none" the number of a word without a marker
    blocks                the blocks in source order, each name=first-last[:origins], the
                          origins whose start conditions it is active in ("none", marker names,
                          "marked" for every marker, "*" everywhere; default: its own name)
    tag block             the block whose rules may test tags
    rules                 the highest rule number, the catch-all of every start condition
    catch-alls            the rule numbers that must be present
    letter case           optional: "ascii folded" makes the patterns (not the left contexts)
                          take A-Z for a-z
    trace name            optional: the source's name in the trace lines (default: the file
                          name without its extension)
A left context may end its pattern with {X}* (any text before the rest); its other atoms may
take the suffixes * + ?. Outputs are written in the language's charset.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402

# Set from the source's header.
LANG = None
CHARSET = None
VOWELS = ""
CONSONANTS = ""
MARKERS = []
ORIGIN_CODES = {}
BLOCKS = []
BLOCK_CONDITIONS = {}
TAG_BLOCK = None
FOLD_ASCII = False
RULES = 0
CATCH_ALLS = ()
SOURCE_NAME = None
TRACE_NAME = None


def read_header(path):
    global LANG, CHARSET, VOWELS, CONSONANTS, MARKERS, ORIGIN_CODES, BLOCKS, BLOCK_CONDITIONS
    global TAG_BLOCK, RULES, CATCH_ALLS, SOURCE_NAME, FOLD_ASCII, TRACE_NAME
    header = genlib.read_header(path, counts=("rules",))
    for key in ("vowels", "consonants", "origins", "blocks", "tag block", "catch-alls"):
        genlib.check(key in header, f"{path}: the header names no {key}")
    LANG, CHARSET = genlib.header_one(header, "language"), genlib.header_one(header, "charset")
    VOWELS, CONSONANTS = genlib.header_one(header, "vowels"), genlib.header_one(header, "consonants")
    ORIGIN_CODES = {}
    for pair in genlib.header_one(header, "origins").split():
        marker, _, number = pair.partition("=")
        genlib.check(len(marker) == 3 or marker == "none", f"{path}: origin '{pair}'")
        ORIGIN_CODES[marker] = int(number)
    genlib.check("none" in ORIGIN_CODES, f"{path}: no origin number for a word without a marker")
    MARKERS = sorted(m for m in ORIGIN_CODES if m != "none")
    BLOCKS, BLOCK_CONDITIONS = [], {}
    for block in genlib.header_one(header, "blocks").split():
        name, _, rest = block.partition("=")
        numbers, _, active = rest.partition(":")
        first, _, last = numbers.partition("-")
        fields = [name]
        BLOCKS.append((name, int(first), int(last)))
        origins = active.split(",") if active else [name]
        if origins == ["*"]:
            BLOCK_CONDITIONS[fields[0]] = ["*"]
        elif origins == ["marked"]:
            BLOCK_CONDITIONS[fields[0]] = ["S_" + m.upper() for m in MARKERS]
        else:
            for o in origins:
                genlib.check(o in ORIGIN_CODES, f"{path}: block {fields[0]}: no origin '{o}'")
            BLOCK_CONDITIONS[fields[0]] = ["S_" + o.upper() for o in origins]
    TAG_BLOCK = genlib.header_one(header, "tag block")
    case = header.get("letter case", ["exact"])[0]
    genlib.check(case in ("exact", "ascii folded"), f"{path}: letter case '{case}'")
    FOLD_ASCII = case == "ascii folded"
    RULES = genlib.header_count(header, "rules")
    CATCH_ALLS = tuple(int(n) for n in genlib.header_one(header, "catch-alls").split())
    genlib.check(RULES in CATCH_ALLS, f"{path}: rule {RULES} is the last catch-all")
    SOURCE_NAME = os.path.splitext(os.path.basename(path))[0]
    TRACE_NAME = header.get("trace name", [SOURCE_NAME])[0]


class RuleError(Exception):
    pass


def conditions(block):
    """The start conditions of a block's rules."""
    return BLOCK_CONDITIONS[block]


def cp1252(ch):
    """The byte of a character in the language's charset."""
    try:
        b = ch.encode(CHARSET)
    except UnicodeEncodeError:
        b = b""
    if len(b) != 1:
        raise RuleError(f"not one {CHARSET} byte: {ch!r}")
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
        if kind == "set" and value == (True, {10}) and suffix == "*":
            ops.append(9)  # the rest of the text, given back byte by byte
            continue
        # A repeated atom takes its operation's repeat form (the opcode plus 3) with its
        # least and most counts, 255 for no bound.
        repeat = {"": None, "?": (0, 1), "*": (0, 255), "+": (1, 255)}[suffix]
        if kind == "byte":
            op, operand = 4, [value]
        else:
            negated, members = value
            if negated:
                if any(b >= 0x80 for b in members):
                    raise RuleError(f"left context {pattern!r}: a negated set holds ASCII only")
                operand, op = [0] * 16, 40
            else:
                operand, op = [0] * 32, 16
            for b in members:
                operand[b >> 3] |= 1 << (b & 7)
        ops += [op + 3] + operand + list(repeat) if repeat else [op] + operand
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
            if tag and block != TAG_BLOCK:
                raise RuleError(f"line {line_number}: tag tests stand only in block {TAG_BLOCK}")
            if n == RULES and (right or left or tag or output):
                raise RuleError(f"rule {RULES} takes one byte and gives nothing")
            output.encode(CHARSET)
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
    """A C literal of the text's bytes in the language's charset."""
    out = []
    for b in text.encode(CHARSET):
        if b >= 0x80:
            out.append(f'\\{b:03o}')
        else:
            out.append({0x5C: "\\\\", 0x22: '\\"'}.get(b, chr(b)))
    return '"' + "".join(out) + '"'


def write_flex(rules, out):
    programs = []
    w = out.write
    w(f"%top{{\n// Generated by tools/gen/trans_rules.py from {SOURCE_NAME}.tsv; do not edit.\n")
    # Only the polyglot actions and the language's trace lines, named from its prefix: a language
    # writes no header for its scanner.
    w('#include "modules/polyglot/trans_actions.h"\n')
    w(f"namespace tessivane {{ extern const char *const {LANG}TransRuleTraces[]; }}\n}}\n")
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit"
      + (" case-insensitive" if FOLD_ASCII else "") + "\n")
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
            tests.append(f"!TESSIVANE_TRANS_LEFT({LANG}TransLeftProgram{programs.index(prog)})")
        if r["tag"]:
            lst = c_string(r["tag"][1:])
            if r["tag"][0] == "+":
                tests.append(f"!transHasTags(yyextra, {lst})")
            else:
                tests.append(f"transHasTags(yyextra, {lst})")
        action = ""
        if tests:
            action += "if (" + " || ".join(tests) + ") REJECT; "
        action += cut + f" transTrace(yyextra, {LANG}TransRuleTraces, {n}); return {n};"
        body.append(f"<{conds}>{pattern} {{ {action} }}")
    for i, prog in enumerate(programs):
        w(f"static const uint8_t {LANG}TransLeftProgram{i}[] = {{" + ", ".join(str(b) for b in prog) + "};\n")
    w("%}\n\n")
    w("%x " + " ".join(["S_NONE"] + ["S_" + m.upper() for m in MARKERS]) + "\n\n%%\n")
    w("%{\n    switch (yyextra->origin) {\n")
    for marker, code in sorted(ORIGIN_CODES.items(), key=lambda kv: kv[1]):
        w(f"    case {code}: BEGIN(S_{marker.upper()}); break;\n")
    w("    default: return 0;\n    }\n%}\n")
    for line in body:
        w(line + "\n")
    w("<*><<EOF>> { return 0; }\n%%\n")
    w("".join(line + "\n" for line in genlib.scanner_hooks()))
    return programs


def write_tables(rules, out):
    entries, index = outputs_of(rules)
    empty = [n for n in rules if n != RULES and index[n] == 0]
    w = out.write
    stem = LANG + "Trans"
    w(f"// Generated by tools/gen/trans_rules.py from {SOURCE_NAME}.tsv; do not edit.\n")
    w('#include "modules/polyglot/scanner_driver.h"\n\nnamespace tessivane {\n\n')
    # The names the language's record and its scanner take, from the language's prefix.
    w(f"extern const TransRuleOutputs {LANG}_transRuleOutputs;\n")
    w(f"extern const char *const {stem}RuleTraces[{RULES}];\n\n")
    w(f"// {len(rules)} rules, {len(entries)} phoneme texts ({len(empty)} rules give none).\n")
    w(f"static const TransRuleOutput {stem}Entries[] = {{\n")
    for e in entries:
        w(f"    {{{len(e.encode(CHARSET))}, {c_string(e)}}},\n")
    w(f"}};\nstatic const uint16_t {stem}RuleIndex[{RULES}] = {{\n")
    w("    " + ", ".join(str(index.get(n, 0)) for n in range(1, RULES + 1)) + "\n};\n")
    w(f"const char *const {stem}RuleTraces[{RULES}] = {{\n")
    for n in range(1, RULES + 1):
        if n in rules and n != RULES:
            w(f'    "{TRACE_NAME} ({rules[n]["line"]}): rule applied",\n')
        else:
            w("    nullptr,\n")
    w("};\n")
    vowels = "".join(f"\\x{cp1252(c):02X}" for c in VOWELS)
    w(f"const TransRuleOutputs {LANG}_transRuleOutputs = {{{RULES}, {stem}RuleIndex, "
      f"{stem}Entries, {len(entries)}, \"{vowels}\"}};\n")
    w("\n} // namespace tessivane\n")


def main():
    args = genlib.rule_source_args(__doc__.splitlines()[0])
    try:
        read_header(args.source)
        rules = read_rules(args.source)
        with open(args.flex + ".tmp", "w", encoding="latin-1") as f:
            write_flex(rules, f)
        with open(args.tables + ".tmp", "w", encoding="utf-8") as f:
            write_tables(rules, f)
    except (RuleError, ValueError, UnicodeError, genlib.GenError) as e:
        print(f"trans_rules.py: {e}", file=sys.stderr)
        return 1
    import os
    os.replace(args.flex + ".tmp", args.flex)
    os.replace(args.tables + ".tmp", args.tables)
    return 0


if __name__ == "__main__":
    sys.exit(main())
