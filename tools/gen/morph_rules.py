#!/usr/bin/env python3
"""Turns a language's morphological rule source (modules/<lang>/<lang>_lexique_morphrules.tsv)
into the REJECT flex scanner <lang>_lex_morph and the table of its records (two per rule line).
The source's header names the language and its charset and counts its rule lines. Optional keys:
"records" (the table's size, checked), "rule order: code point" (the rules in code point order
of their written pattern, "." standing for any byte, instead of by family), "prefix records:
addition first" (a prefix line's first record adds the prefix, its second removes it) and
"prefix recursion: no" (or, with the "sides" layout, "removal": only the record that takes the
prefix off is analysed further; the one that adds it is tried on the analysed word alone and
its candidate only looked up). An ending's context may hold kept letters before its class (a[bv]).
A row of kind reserved keeps the codes of a count of lines given elsewhere: their records are
placeholders that no rule pushes. An ending without context whose side 0 is empty appends side 1
after any last byte.

A source whose header gives "scan rules" (their count) lists the scanner's rules themselves, one
a row in rule order: number, flex pattern (bytes beyond ASCII as \\xHH), the codes it reports ("-" for none yet). The scanner
then reports each match of every rule, longest first and in rule order at one length, and its
last rule takes any byte, the NUL and the newline included; the records are the language's.

With "layout: sides" each row gives a line's code and its two sides with a context of any number of
positions (see read_sides); the rules are then ordered by their written text, code point by code
point, and a position counter with an advance rule reports each match's offset. There an ending
without context may leave one side empty: that side matches any last byte, and its record puts
the other side after it. "longest form" raises the limit of 9 letters to a side."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402


def fail(path, line, message):
    genlib.fail_at(path, line, message)


def letters_of(text, path, line):
    return genlib.letters_of(text, path, line, " \t\n[]^\\")


def classes_of(text, path, line):
    """The positions of a context cell, each a flex class or a letter (a kept letter before a
    class, as in a[bv]); a negated class never takes the end-of-word newline."""
    found = re.findall(r"\[(\^?)([^\]]+)\]|(\\x[0-9A-Fa-f]{2}|[^\[\]\\\s])", text)
    written = "".join(f"[{n}{b}]" if not c else c for n, b, c in found)
    if written != text or not any(not c for _, _, c in found):
        fail(path, line, f"context '{text}' is not a run of byte classes and letters")
    return [(f"[{n}{b}\\n]" if n else f"[{b}]") if not c
            else flex_letters(letters_of(c, path, line)) for n, b, c in found]


def class_count(context):
    return sum(c.startswith("[") for c in context)


flex_letters = genlib.flex_letters


def parse_pairs(text, path, line):
    if not text.strip():
        return None
    pairs = []
    for piece in text.split(" | "):
        m = re.fullmatch(r"([^=:|\s]+)=([^=:|\s]+):([01])([01])", piece.strip())
        if not m:
            fail(path, line, f"tag pair '{piece}' is not 'side0=side1:FL'")
        pairs.append((m.group(1), m.group(2), int(m.group(3)), int(m.group(4))))
    return tuple(pairs)


def common_prefix(a, b):
    n = 0
    while n < len(a) and n < len(b) and a[n] == b[n]:
        n += 1
    return n


def read(path):
    lines = []
    last = 0
    for number, cells in genlib.rule_rows(path):
        if len(cells) != 6:
            fail(path, number, "a rule line is: line, kind, context, side 0, side 1, tag pairs")
        line = int(cells[0])
        if line <= last:
            fail(path, number, f"line {line} not after {last}")
        last = line
        kind = cells[1]
        context = classes_of(cells[2], path, number) if cells[2] else []
        a, b = letters_of(cells[3], path, number), letters_of(cells[4], path, number)
        pairs = parse_pairs(cells[5], path, number)
        if kind == "reserved":
            if context or b or pairs or not re.fullmatch(r"[1-9]\d*", cells[3]):
                fail(path, number, "a reserved row gives only its count of lines")
            lines.append(dict(line=line, kind=kind, count=int(cells[3])))
            continue
        if kind == "variant":
            if context or not a or not b or pairs:
                fail(path, number, "a variant pairs two letter groups, without context or tags")
        elif kind == "ending":
            if not context and not b:
                fail(path, number, "an ending without context needs letters on both sides")
            if class_count(context) > 2:
                fail(path, number, "at most two context classes")
        elif kind == "prefix":
            if not a or b or len(context) > 1 or class_count(context) != len(context):
                fail(path, number, "a prefix has side 0 letters, no side 1, at most one class")
        else:
            fail(path, number, f"unknown kind '{kind}'")
        if kind != "variant" and pairs is None:
            fail(path, number, "endings and prefixes give their tag pairs")
        lines.append(dict(line=line, kind=kind, context=context, a=a, b=b, pairs=pairs,
                          written=cells[2]))
    return lines


def written_text(text):
    """A written pattern as code points: \\xHH escapes read as bytes of cp1252."""
    return re.sub(r"\\x([0-9A-Fa-f]{2})",
                  lambda m: bytes([int(m[1], 16)]).decode("cp1252", "replace"), text)


def build(lines, charset, options=None):
    """The records (two per line) and the scanner rules: (family, sort key, pattern, records)."""
    options = options or {}
    records = []
    rules = {}
    order = []
    written = {}

    def rule(family, key, pattern, index, text=None):
        if pattern not in rules:
            rules[pattern] = (family, key, [])
            order.append(pattern)
            written[pattern] = text
        rules[pattern][2].append(index)

    k = 0
    for ln in lines:
        if ln["kind"] == "reserved":
            records += [(0, 0, b"", d, 0, None, 0) for _ in range(ln["count"]) for d in (0, 1)]
            k += ln["count"]
            continue
        a, b, ctx = ln["a"], ln["b"], ln["context"]
        text = lambda side: written_text(ln["written"]) + side.decode(charset)
        recursive = 1 if ln["kind"] == "prefix" and options.get("prefix recursion") != "no" else 0
        if ln["kind"] == "prefix" and options.get("prefix records") == "addition first":
            records.append((0, 0, a, 0))
            records.append((0, len(a), b"", 1))
            rule(1, 1, "^" + (ctx[0] if ctx else "[^\\n]"), 2 * k, "^" + (text(b"") or "."))
            rule(1, 0, "^" + flex_letters(a) + (ctx[0] if ctx else ""), 2 * k + 1,
                 "^" + a.decode(charset) + written_text(ln["written"]))
        elif ln["kind"] == "prefix":
            records.append((0, len(a), b"", 0))
            records.append((0, 0, a, 1))
            cls = ctx[0] if ctx else "[^\\n]"
            rule(1, 0, "^" + flex_letters(a) + (ctx[0] if ctx else ""), 2 * k)
            rule(1, 1, "^" + cls, 2 * k + 1)
        elif ln["kind"] == "ending" and not ctx and not a:
            # Nothing kept and nothing removed: side 1 goes after the word's last byte.
            records.append((1, 0, b, 0))
            records.append((0, len(b), b"", 1))
            rule(0, 0, "[^\\n]/\\n", 2 * k, ".")
            rule(2, b.decode(charset), flex_letters(b) + "/\\n", 2 * k + 1, b.decode(charset))
        else:
            c = common_prefix(a, b)
            offset = len(ctx) + c
            records.append((offset, len(a) - c, b[c:], 0))
            records.append((offset, len(b) - c, a[c:], 1))
            for side, index in ((a, 2 * k), (b, 2 * k + 1)):
                if ln["kind"] == "variant":
                    rule(2, side.decode(charset), flex_letters(side), index, text(side))
                elif ctx:
                    rule(0, 0, "".join(ctx) + flex_letters(side) + "/\\n", index, text(side))
                else:
                    rule(2, side.decode(charset), flex_letters(side) + "/\\n", index, text(side))
        for d in (0, 1):
            records[2 * k + d] = records[2 * k + d] + (recursive, ln["pairs"], ln["line"])
        k += 1
    if options.get("rule order") == "code point":
        ranked = sorted(order, key=lambda p: (written[p], order.index(p)))
    else:
        # Suffixes with context, then prefixes, then plain suffixes and variants by their text.
        ranked = sorted(order, key=lambda p: (rules[p][0],
                                              rules[p][1] if rules[p][0] == 2 else "",
                                              order.index(p)))
    return records, [(p, sorted(rules[p][2])) for p in ranked]


def write_flex(rules, out, lang, source):
    w = out.write
    w(f"%top{{\n// Generated by tools/gen/morph_rules.py from {source}; do not edit.\n")
    w(f'#include "modules/{lang}/{lang}_morph_scanner.h"\n}}\n')
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit\n")
    w('%option extra-type="tessivane::LexResultList*"\n%{\nusing namespace tessivane;\n')
    w("#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? "
      "yyget_extra(yyscanner)->module : nullptr, msg)\n%}\n%%\n")
    for pattern, indexes in rules:
        pushes = " ".join(f"{lang.upper()}_MORPH_PUSH({i});" for i in indexes)
        w(f"{pattern} {{ {pushes} REJECT; }}\n")
    w("[\\x01-\\xFF] ;\n<<EOF>> { return 0; }\n%%\n")
    w("".join(line + "\n" for line in genlib.scanner_hooks()))


def write_tables(records, out, lang, source):
    stem = lang + "Morph"
    lists = []
    for r in records:
        if r[5] is not None and r[5] not in lists:
            lists.append(r[5])
    w = out.write
    w(f"// Generated by tools/gen/morph_rules.py from {source}; do not edit.\n")
    w(f'#include "modules/{lang}/{lang}_morph_scanner.h"\n\nnamespace tessivane {{\n\nnamespace {{\n\n')
    for i, pairs in enumerate(lists):
        for j in reversed(range(len(pairs))):
            s0, s1, f0, f1 = pairs[j]
            nxt = f"&{stem}Pairs{i}_{j + 1}" if j + 1 < len(pairs) else "nullptr"
            w(f"const MorphTagCondition {stem}Pairs{i}_{j} = {{{genlib.c_string(s0.encode())}, "
              f"{genlib.c_string(s1.encode())}, {nxt}, {f0}, {f1}}};\n")
    texts = []
    for r in records:
        if r[2] not in texts:
            texts.append(r[2])
    for i, t in enumerate(texts):
        w(f"const uint8_t {stem}Text{i}[] = {{" + ", ".join(str(b) for b in bytes([len(t)]) + t) + "};\n")
    w("\n} // namespace\n\n")
    w(f"const size_t {stem}RuleCount = {len(records)};\n")
    w(f"const MorphRule {stem}Rules[] = {{\n")
    for offset, removed, text, direction, recursive, pairs, line in records:
        cond = f"&{stem}Pairs{lists.index(pairs)}_0" if pairs is not None else "nullptr"
        w(f"    {{{offset}, {removed}, {direction}, {recursive}, {stem}Text{texts.index(text)}, "
          f"{cond}, {line}}},\n")
    w("};\n\n} // namespace tessivane\n")


def write_flex_head(out, lang, source):
    """The options and the definitions section of a generated REJECT morphology scanner."""
    w = out.write
    w(f"%top{{\n// Generated by tools/gen/morph_rules.py from {source}; do not edit.\n")
    w(f'#include "modules/{lang}/{lang}_morph_scanner.h"\n}}\n')
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit nodefault\n")
    w("%option ecs nometa-ecs\n")
    w('%option extra-type="tessivane::LexResultList*"\n%{\nusing namespace tessivane;\n')
    w("#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? "
      "yyget_extra(yyscanner)->module : nullptr, msg)\n%}\n%%\n")


def read_scan_rules(path, count):
    rules = []
    for number, cells in genlib.rule_rows(path):
        if len(cells) != 3:
            fail(path, number, "a scanner rule is: number, pattern, codes")
        if int(cells[0]) != len(rules) + 1:
            fail(path, number, f"rule {cells[0]} out of order")
        codes = [] if cells[2] == "-" else [int(c) for c in cells[2].split()]
        if codes != sorted(set(codes)):
            fail(path, number, "codes not in increasing order")
        rules.append((cells[1], codes))
    genlib.check_count(f"{path}: scan rules", len(rules), count)
    return rules


def write_scan_flex(rules, out, lang, source):
    write_flex_head(out, lang, source)
    w = out.write
    for pattern, codes in rules:
        pushes = "".join(f" {lang.upper()}_MORPH_PUSH({c});" for c in codes)
        w(f"{pattern} {{{pushes} REJECT; }}\n")
    w("(.|\\n) ;\n<<EOF>> { return 0; }\n%%\n")
    w("".join(line + "\n" for line in genlib.scanner_hooks()))


# The "sides" layout: line, code, kind, context, side 0, side 1, tag pairs. Kinds: ending (the
# context precedes the form, the side ends the word), prefix (the form begins the word, the
# context follows it) and ligature (the form anywhere, no context). A context is a run of
# positions: a letter, "." or a class "[...]" / "[^...]" written as it should sort.

def positions_of(text, charset, path, line):
    """The positions of a context or form cell: (written text, flex text) each."""
    out = []
    i = 0
    while i < len(text):
        if text[i] == "[":
            end = text.find("]", i + 1)
            if end < 0:
                fail(path, line, f"class in '{text}' not closed")
            body = text[i + 1:end]
            negated = body.startswith("^")
            members = letters_of(body[1:] if negated else body, path, line)
            if not members:
                fail(path, line, f"empty class in '{text}'")
            written = "[" + ("^" if negated else "") + members.decode(charset) + "]"
            out.append((written, "[" + ("^" if negated else "") + flex_letters(members) + "]"))
            i = end + 1
        elif text[i] == ".":
            out.append((".", "."))
            i += 1
        else:
            step = 4 if text.startswith("\\x", i) else 1
            b = letters_of(text[i:i + step], path, line)
            out.append((b.decode(charset), flex_letters(b)))
            i += step
    return out


def read_sides(path, charset, longest=9):
    lines = []
    last_line, last_code = 0, -2
    for number, cells in genlib.rule_rows(path):
        if len(cells) != 7:
            fail(path, number, "a rule line is: line, code, kind, context, side 0, side 1, tag pairs")
        if not re.fullmatch(r"\d+", cells[0]) or not re.fullmatch(r"\d+", cells[1]):
            fail(path, number, "line and code are numbers")
        line, code = int(cells[0]), int(cells[1])
        if line <= last_line or code <= last_code or code % 2:
            fail(path, number, f"line {line} code {code}: lines rise, codes are even and rise")
        # Each line holds one code pair, so the codes a row skips need as many free lines
        # before it, or the rule set can never reach its stated records.
        if (code - last_code) // 2 - 1 > line - last_line - 1:
            fail(path, number, f"line {line} code {code}: the {(code - last_code) // 2 - 1} codes "
                 f"after code {last_code} have only {line - last_line - 1} lines after line "
                 f"{last_line}")
        last_line, last_code = line, code
        kind = cells[2]
        if kind not in ("ending", "prefix", "ligature"):
            fail(path, number, f"unknown kind '{kind}'")
        context = positions_of(cells[3], charset, path, number)
        a, b = letters_of(cells[4], path, number), letters_of(cells[5], path, number)
        if kind == "ligature" and (context or not a or not b):
            fail(path, number, "a ligature pairs two forms, without context")
        if kind == "ending" and not context and not a and not b:
            fail(path, number, "an ending without context needs a form on one side")
        if kind == "prefix" and not context and not b:
            fail(path, number, "a prefix line gives its prefix on side 1")
        if len(a) > longest or len(b) > longest:
            fail(path, number, f"a form has at most {longest} letters")
        pairs = parse_pairs(cells[6], path, number)
        lines.append(dict(line=line, code=code, kind=kind, context=context, a=a, b=b,
                          pairs=pairs, at=number))
    return lines


def build_sides(lines, charset, count, path, recursion=None):
    """The records (count of them, reserved codes empty) and the rules in written-text order:
    (flex pattern, codes). recursion "removal": of a prefix line, only the record that removes
    the prefix is recursive."""
    records = [(0, 0, b"", 0, 0, None, 0)] * count
    rules = {}
    for ln in lines:
        if ln["code"] + 1 >= count:
            fail(path, ln["at"], f"code {ln['code']} beyond the {count} records")
        ctx = ln["context"]
        written_ctx = "".join(w for w, _ in ctx)
        flex_ctx = "".join(f for _, f in ctx)
        prefix = ln["kind"] == "prefix"
        keys = []
        for side, (own, other) in enumerate(((ln["a"], ln["b"]), (ln["b"], ln["a"]))):
            code = ln["code"] + side
            written = own.decode(charset)
            flex = flex_letters(own)
            if ln["kind"] == "ending" and not ctx and not own:
                # An empty side without context: the other side goes after any last byte.
                key, pattern, offset = ".", "./\\n", 1
            elif ln["kind"] == "ending":
                key, pattern = written_ctx + written, flex_ctx + flex + "/\\n"
                offset = len(ctx)
            elif prefix:
                key, pattern = "^" + written + written_ctx, "^" + flex + flex_ctx
                if key == "^":  # an empty side without context: any first character
                    key, pattern = "^.", "^."
                offset = 0
            else:
                key, pattern, offset = written, flex, 0
            keys.append(key)
            recursive = (1 if recursion != "removal" or own else 2) if prefix else 0
            records[code] = (offset, len(own), other, side, recursive, ln["pairs"], ln["line"])
            entry = rules.setdefault((key, ln["kind"] == "ending"), (pattern, []))
            if entry[0] != pattern:
                fail(path, ln["at"], f"'{key}' written two ways")
            entry[1].append(code)
        if keys[0] == keys[1]:
            fail(path, ln["at"], "the two sides of a line share a rule")
    ordered = sorted(rules, key=lambda k: (k[0], k[1]))
    return records, [(rules[k][0], sorted(rules[k][1]), k[0]) for k in ordered]


def write_flex_sides(rules, out, lang, source):
    write_flex_head(out, lang, source)
    w = out.write
    # Every rule but the last rejects, so the counter holds the offset of every match.
    w("    int32_t position = 0;\n")
    for pattern, codes, _ in rules:
        pushes = " ".join(f"{lang.upper()}_MORPH_PUSH_AT({c}, position);" for c in codes)
        w(f"{pattern} {{ {pushes} REJECT; }}\n")
    w(".|\\n { ++position; }\n%%\n")
    w("".join(line + "\n" for line in genlib.scanner_hooks()))


def main_sides(args, header, lang, charset, source):
    genlib.check("records" in header and re.fullmatch(r"\d+", header["records"][0]),
                 f"{args.source}: the header counts no records")
    longest = genlib.header_count(header, "longest form") if "longest form" in header else 9
    lines = read_sides(args.source, charset, longest)
    genlib.check_header_count(args.source, header, "rule lines", len(lines))
    recursion = header.get("prefix recursion", [None])[0]
    genlib.check(recursion in (None, "removal"), f"{args.source}: unknown prefix recursion")
    records, rules = build_sides(lines, charset, genlib.header_count(header, "records"),
                                 args.source, recursion)
    with open(args.flex, "w", encoding="latin-1") as f:
        write_flex_sides(rules, f, lang, source)
    with open(args.tables, "w", encoding="latin-1") as f:
        write_tables(records, f, lang, source)
        write_patterns(rules, f, lang, charset)


def write_patterns(rules, out, lang, charset):
    """The rules by number: each one's written text (without trailing context) and its codes."""
    stem = lang + "Morph"
    w = out.write
    w("\nnamespace tessivane {\n\n")
    codes = [c for _, cs, _ in rules for c in cs]
    w(f"const int32_t {stem}PatternCodes[] = {{" + ", ".join(map(str, codes)) + "};\n")
    w(f"const size_t {stem}PatternCount = {len(rules)};\n")
    w(f"const MorphPattern {stem}Patterns[] = {{\n")
    first = 0
    for _, cs, text in rules:
        w(f"    {{{genlib.c_string(text.encode(charset))}, {first}, {len(cs)}}},\n")
        first += len(cs)
    w("};\n\n} // namespace tessivane\n")


def main():
    args = genlib.rule_source_args(__doc__)
    header = genlib.read_header(args.source)
    if "scan rules" in header:
        lang = genlib.header_one(header, "language")
        rules = read_scan_rules(args.source, genlib.header_count(header, "scan rules"))
        with open(args.flex, "w", encoding="latin-1") as f:
            write_scan_flex(rules, f, lang, os.path.basename(args.source))
        with open(args.tables, "w", encoding="latin-1") as f:
            f.write(f"// Generated by tools/gen/morph_rules.py; do not edit.\n"
                    f'#include "modules/{lang}/{lang}_morph_scanner.h"\n\nnamespace tessivane {{\n'
                    f"const int {lang}MorphScanRules = {len(rules)};\n}} // namespace tessivane\n")
        return
    header = genlib.read_header(args.source, counts=("rule lines",))
    lang, charset = genlib.header_one(header, "language"), genlib.header_one(header, "charset")
    source = os.path.basename(args.source)
    if header.get("layout", ["lines"])[0] == "sides":
        main_sides(args, header, lang, charset, source)
        return
    lines = read(args.source)
    genlib.check_header_count(args.source, header, "rule lines",
                              sum(ln["kind"] != "reserved" for ln in lines))
    options = {key: header[key][0] for key in ("rule order", "prefix records", "prefix recursion")
               if key in header}
    records, rules = build(lines, charset, options)
    if "records" in header:
        genlib.check_header_count(args.source, header, "records", len(records))
    with open(args.flex, "w", encoding="latin-1") as f:
        write_flex(rules, f, lang, source)
    with open(args.tables, "w", encoding="latin-1") as f:
        write_tables(records, f, lang, source)


if __name__ == "__main__":
    genlib.run(main)
