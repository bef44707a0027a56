#!/usr/bin/env python3
"""Turns a language's letter-to-sound rule source (modules/<lang>/<lang>_lexique_transrules.tsv)
into the flex source of the scanner <lang>_lex_trans and the constant tables beside it (the rule
output table, the trace texts). Run by the build:

    trans_rules.py SOURCE --flex OUT.l --tables OUT.cpp

Rule source: one rule a line, tab-separated fields
    number  block  consumed  right  left  tag  output
"-" for an empty field; lines starting with "#" and blank lines are comments. Patterns
(consumed, right, left) are written with "<" for the word's start byte STX, ">" for its end
byte ETX (also inside a set), {V} a vowel letter, {C} a consonant letter, {F} a front vowel
letter, {X} any byte but the newline, \\xHH the byte HH, [...] a byte set ([^...] its
complement), (a|b) a group of alternatives, the suffixes * + ? and the count {n,m} or {n}, and
any other character for itself (in UTF-8, stored in the language's charset; in a multi-byte
charset a letter is the run of its bytes and takes no suffix). The tag test is "+LIST"
(required) or "-LIST" (excluded), a pattern list of the language's tag set; the output is the
phoneme text.

The source's header ("#! key: value" lines at its top) gives:
    language, charset     the language code (the prefix of every name) and its charset
    vowels, consonants    the letters of {V} and {C} (single bytes; \\xHH for any byte)
    front vowels          optional: the letters of {F}
    origins               marker=number pairs, "none" the number of a word without a marker
    blocks                the blocks in source order, each name=first-last[:origins], the
                          origins whose start conditions it is active in ("none", marker names,
                          "marked" for every marker, "*" everywhere; default: its own name)
    tag block             the block whose rules may test tags
    rules                 the highest rule number, the catch-all of every start condition
    catch-alls            the rule numbers that must be present
    letter case           optional: "ascii folded" makes the patterns (not the left contexts)
                          take A-Z for a-z
    trace name            optional: the source name the traces give (default: the file's name)
    strings table, index table
                          optional: names under which the phoneme texts and each rule's index
                          into them are also exported
    flex options          optional: "align" gives every table 32-bit entries, which a large
                          rule set whose accepting lists pass 32767 entries needs
A left context holds when the text before the match ends with its pattern; {X}* stands for any
text before the rest, its other atoms may take the suffixes * + ? and {n,m}, and its groups of
alternatives become one test per alternative. Outputs are written in the language's charset.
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
FRONT_VOWELS = ""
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
STRINGS_TABLE = None
INDEX_TABLE = None
FLEX_OPTIONS = ""


def read_header(path):
    global LANG, CHARSET, VOWELS, CONSONANTS, MARKERS, ORIGIN_CODES, BLOCKS, BLOCK_CONDITIONS
    global TAG_BLOCK, RULES, CATCH_ALLS, SOURCE_NAME, FOLD_ASCII, TRACE_NAME, STRINGS_TABLE
    global INDEX_TABLE, FLEX_OPTIONS, FRONT_VOWELS
    header = genlib.read_header(path, counts=("rules",))
    for key in ("vowels", "consonants", "origins", "blocks", "tag block", "catch-alls"):
        genlib.check(key in header, f"{path}: the header names no {key}")
    LANG, CHARSET = genlib.header_one(header, "language"), genlib.header_one(header, "charset")
    VOWELS, CONSONANTS = genlib.header_one(header, "vowels"), genlib.header_one(header, "consonants")
    FRONT_VOWELS = header.get("front vowels", [""])[0]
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
    STRINGS_TABLE = header.get("strings table", [None])[0]
    INDEX_TABLE = header.get("index table", [None])[0]
    FLEX_OPTIONS = header.get("flex options", [""])[0]
    genlib.check(all(o in ("align",) for o in FLEX_OPTIONS.split()),
                 f"{path}: flex options '{FLEX_OPTIONS}'")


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


def letter_bytes(text):
    """The bytes of a list of single-byte letters, \\xHH standing for the byte HH."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith("\\x", i):
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out.append({"<": 2, ">": 3}.get(text[i]) or cp1252(text[i]))
            i += 1
    return out


def parse(pattern):
    """The pattern as a list of alternatives, each a list of items (kind, value, suffix): kind
    byte, set or group (value: the group's alternatives), suffix "", "*", "+", "?" or (n, m)."""
    pos = 0

    def char_set(body):
        negated = body.startswith("^")
        return negated, set(letter_bytes(body[1:] if negated else body))

    def sequence():
        nonlocal pos
        items = []
        while pos < len(pattern) and pattern[pos] not in "|)":
            c = pattern[pos]
            if c == "<":
                item = ("byte", 2)
            elif c == ">":
                item = ("byte", 3)
            elif c == "(":
                pos += 1
                item = ("group", alternatives())
                if pos >= len(pattern) or pattern[pos] != ")":
                    raise RuleError(f"unclosed group in {pattern!r}")
            elif c == "{":
                j = pattern.index("}", pos)
                name = pattern[pos + 1:j]
                pos = j
                if name == "V":
                    item = ("set", (False, set(letter_bytes(VOWELS))))
                elif name == "C":
                    item = ("set", (False, set(letter_bytes(CONSONANTS))))
                elif name == "F" and FRONT_VOWELS:
                    item = ("set", (False, set(letter_bytes(FRONT_VOWELS))))
                elif name == "X":
                    item = ("set", (True, {10}))
                else:
                    raise RuleError(f"unknown class {{{name}}}")
            elif c == "[":
                j = pattern.index("]", pos + 1)
                item = ("set", char_set(pattern[pos + 1:j]))
                pos = j
            elif c in "*+?":
                raise RuleError(f"suffix without atom in {pattern!r}")
            elif pattern.startswith("\\x", pos):
                item = ("byte", int(pattern[pos + 2:pos + 4], 16))
                pos += 3
            elif len(c.encode(CHARSET)) > 1:
                # A letter of several bytes: all but its last byte go in as they are.
                *lead, c_last = c.encode(CHARSET)
                items += [("byte", b, "") for b in lead]
                item = ("byte", c_last)
                if pattern[pos + 1:pos + 2] in ("*", "+", "?", "{"):
                    raise RuleError(f"a suffix after the letter {c!r} in {pattern!r}")
            else:
                item = ("byte", cp1252(c))
            pos += 1
            suffix = ""
            if pos < len(pattern) and pattern[pos] in "*+?":
                suffix = pattern[pos]
                pos += 1
            elif pos < len(pattern) and pattern[pos] == "{" and pattern[pos + 1:pos + 2].isdigit():
                j = pattern.index("}", pos)
                lo, _, hi = pattern[pos + 1:j].partition(",")
                suffix = (int(lo), int(hi or lo))
                if suffix[0] > suffix[1] or suffix[1] > 254:
                    raise RuleError(f"count {{{lo},{hi}}} in {pattern!r}")
                pos = j + 1
            items.append((item[0], item[1], suffix))
        return items

    def alternatives():
        nonlocal pos
        alts = [sequence()]
        while pos < len(pattern) and pattern[pos] == "|":
            pos += 1
            alts.append(sequence())
        return alts

    alts = alternatives()
    if pos != len(pattern):
        raise RuleError(f"unbalanced ')' in {pattern!r}")
    return alts


def flex_byte(b):
    return f"\\x{b:02X}"


def flex_trie(words):
    """Alternative byte strings written with their common beginnings shared, which keeps the
    scanner's automaton small (flex limits its states)."""
    firsts = []
    for w in words:
        if w and w[0] not in firsts:
            firsts.append(w[0])
    branches = []
    for b in firsts:
        rests = [w[1:] for w in words if w and w[0] == b]
        branches.append(flex_byte(b) + (flex_trie(rests) if any(rests) else ""))
    body = branches[0] if len(branches) == 1 else "(" + "|".join(branches) + ")"
    return "(" + body + ")?" if any(not w for w in words) else body


def flex_items(items):
    parts = []
    for kind, value, suffix in items:
        if kind == "byte":
            text = flex_byte(value)
        elif kind == "group" and all(k == "byte" and not s for alt in value for k, _, s in alt):
            text = flex_trie([[v for _, v, _ in alt] for alt in value])
            if not text.startswith("(") or not text.endswith(")"):
                text = "(" + text + ")"
        elif kind == "group":
            text = "(" + "|".join(flex_items(alt) for alt in value) + ")"
        else:
            negated, members = value
            text = "[" + ("^" if negated else "") + "".join(flex_byte(b) for b in sorted(members)) + "]"
        if isinstance(suffix, tuple):
            suffix = "{%d,%d}" % suffix
        parts.append(text + suffix)
    return "".join(parts)


def flex_pattern(pattern):
    alts = parse(pattern)
    return flex_items(alts[0]) if len(alts) == 1 else "(" + "|".join(flex_items(a) for a in alts) + ")"


def lengths(alts):
    """The byte lengths the alternatives can match, None among them for an unbounded one."""
    out = set()
    for items in alts:
        total = {0}
        for kind, value, suffix in items:
            one = lengths(value) if kind == "group" else {1}
            if suffix in ("*", "+"):
                one = {None}
            elif suffix == "?":
                one = one | {0}
            elif suffix:
                one = {None if a is None else a * k for a in one
                       for k in range(suffix[0], suffix[1] + 1)}
            total = {None if a is None or b is None else a + b for a in total for b in one}
        out |= total
    return out


def fixed_length(pattern):
    """The byte length of a pattern that matches one length only, else None."""
    found = lengths(parse(pattern))
    return found.pop() if len(found) == 1 and None not in found else None


def flat_forms(alts):
    """The alternatives as sequences of single-byte items, groups spread out (a group may be
    optional but not repeated)."""
    forms = []
    for items in alts:
        partial = [[]]
        for kind, value, suffix in items:
            if kind != "group":
                partial = [p + [(kind, value, suffix)] for p in partial]
                continue
            if suffix not in ("", "?"):
                raise RuleError("a repeated group in a left context is not supported")
            inner = flat_forms(value) + ([[]] if suffix == "?" else [])
            partial = [p + q for p in partial for q in inner]
        forms += partial
    return forms


def left_programs(pattern):
    """The matcher programs asking whether the text ends with the pattern, one per alternative:
    header 0 (not anchored) or anchored, one operation per item, end of text, success."""
    programs = []
    for form in flat_forms(parse(pattern)):
        for fixed in fixed_forms(leading_reduced(form)):
            program = left_program(fixed)
            if program not in programs:
                programs.append(program)
    return programs


def leading_reduced(items):
    """The search is unanchored and ends at the end of the text, so a leading item repeated once
    or more needs to match once only, and a leading optional one not at all: the same test,
    without walking the text again from every byte."""
    while items and items[0][2] in ("*", "?") and not (
            items[0][0] == "set" and items[0][1] == (True, {10})):
        items = items[1:]
    if items and items[0][2] == "+":
        items = [(items[0][0], items[0][1], "")] + items[1:]
    return items


def fixed_forms(items, most=16):
    """The items with their optional and counted ones spread into forms of one length each,
    which are tried at one place only; the items as they are when that makes too many."""
    forms = [[]]
    for kind, value, suffix in items:
        if suffix == "?":
            counts = (0, 1)
        elif isinstance(suffix, tuple):
            counts = range(suffix[0], suffix[1] + 1)
        elif suffix:
            return [items]
        else:
            counts = (1,)
        forms = [f + [(kind, value, "")] * k for f in forms for k in counts]
        if len(forms) > most:
            return [items]
    return forms


PATTERN_ANCHORED = 0x60


def left_program(items):
    # Without repetition the match has one length and is tried at that distance only.
    fixed = all(suffix == "" for _, _, suffix in items)
    ops = [PATTERN_ANCHORED if fixed else 0]
    for kind, value, suffix in items:
        if kind == "set" and value == (True, {10}) and suffix == "*":
            ops.append(9)  # the rest of the text, given back byte by byte
            continue
        if kind == "byte":
            operand, single = [value], 4
        else:
            negated, members = value
            if negated and all(b < 0x80 for b in members):
                bitmap, single = [0] * 16, 40
            else:
                if negated:
                    members = set(range(1, 256)) - members
                bitmap, single = [0] * 32, 16
            for b in members:
                bitmap[b >> 3] |= 1 << (b & 7)
            operand = bitmap
        if suffix == "":
            ops += [single] + operand
        elif suffix == "*":
            ops += [single + 1] + operand
        elif suffix == "+":
            ops += [single] + operand + [single + 1] + operand
        else:
            n, m = (0, 1) if suffix == "?" else suffix
            ops += [single + 3] + operand + [n, m]
    return ops + [20, 22]


def program_length(prog):
    """The bytes an anchored program without repetition matches: one per operation."""
    n, i = 0, 1
    while prog[i] != 20:
        i += {4: 2, 16: 33, 40: 17}[prog[i]]
        n += 1
    return n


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
    """Entry 0 is the empty text, the others in order of first use; with a named strings table
    every text, the empty one too, in order of first use, and rules that give nothing (reserved
    numbers, the last catch-all) take the empty text's entry."""
    entries = [] if STRINGS_TABLE else [""]
    index = {}
    for n in sorted(rules):
        if n == RULES:
            continue
        text = rules[n]["output"]
        if text not in entries:
            entries.append(text)
        index[n] = entries.index(text)
    if "" not in entries:
        entries.append("")
    for n in range(1, RULES + 1):
        index.setdefault(n, entries.index(""))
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
    w("%option " + (FLEX_OPTIONS + " " if FLEX_OPTIONS else "") + "reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit"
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
                # Both sides of variable length: flex's own trailing context, which it warns of
                # ("dangerous trailing context") because it cannot always tell where the head
                # ends. It can only go wrong where the head's last repeat could also begin the
                # context (a run of two or more of the repeated letter), which the words such
                # rules are written for do not have.
                pattern += "/" + flex_pattern(right)
        tests = []
        if r["left"]:
            held = []
            for prog in left_programs(r["left"]):
                if prog not in programs:
                    programs.append(prog)
                name = f"{LANG}TransLeftProgram{programs.index(prog)}"
                if prog[0] == PATTERN_ANCHORED:
                    held.append(f"TESSIVANE_TRANS_LEFT_FIXED({name}, {program_length(prog)})")
                else:
                    held.append(f"TESSIVANE_TRANS_LEFT({name})")
            tests.append("!" + held[0] if len(held) == 1 else "!(" + " || ".join(held) + ")")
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
    empty = [n for n in rules if n != RULES and not entries[index[n]]]
    w = out.write
    stem = LANG + "Trans"
    w(f"// Generated by tools/gen/trans_rules.py from {SOURCE_NAME}.tsv; do not edit.\n")
    w('#include "modules/polyglot/scanner_driver.h"\n\nnamespace tessivane {\n\n')
    # The names the language's record and its scanner take, from the language's prefix.
    w(f"extern const TransRuleOutputs {LANG}_transRuleOutputs;\n")
    w(f"extern const char *const {stem}RuleTraces[{RULES}];\n\n")
    strings, index_name = STRINGS_TABLE or stem + "Entries", INDEX_TABLE or stem + "RuleIndex"
    if STRINGS_TABLE:
        w(f"extern const TransRuleOutput {strings}[{len(entries)}];\n")
    if INDEX_TABLE:
        w(f"extern const uint16_t {index_name}[{RULES}];\n")
    w(f"// {len(rules)} rules, {len(entries)} phoneme texts ({len(empty)} rules give none).\n")
    w(f"{'' if STRINGS_TABLE else 'static '}const TransRuleOutput {strings}[{len(entries)}] = {{\n")
    for e in entries:
        w(f"    {{{len(e.encode(CHARSET))}, {c_string(e)}}},\n")
    w(f"}};\n{'' if INDEX_TABLE else 'static '}const uint16_t {index_name}[{RULES}] = {{\n")
    w("    " + ", ".join(str(index[n]) for n in range(1, RULES + 1)) + "\n};\n")
    w(f"const char *const {stem}RuleTraces[{RULES}] = {{\n")
    for n in range(1, RULES + 1):
        if n in rules and n != RULES:
            w(f'    "{TRACE_NAME} ({rules[n]["line"]}): rule applied",\n')
        else:
            w("    nullptr,\n")
    w("};\n")
    vowels = "".join(f"\\x{b:02X}" for b in letter_bytes(VOWELS))
    w(f"const TransRuleOutputs {LANG}_transRuleOutputs = {{{RULES}, {index_name}, "
      f"{strings}, {len(entries)}, \"{vowels}\"}};\n")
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
