#!/usr/bin/env python3
"""Turns a language's morphological rule source (modules/<lang>/<lang>_lexique_morphrules.tsv)
into the REJECT flex scanner <lang>_lex_morph and the table of its records (two per rule line).
The source's header names the language and its charset and counts its rule lines. With
"layout: sides" each row gives a line's code and its two sides with a context of any number of
positions (see read_sides); the rules are then ordered by their written text, code point by code
point, and a position counter with an advance rule reports each match's offset."""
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
    """The byte classes of a context cell, each a flex class; a negated class never takes the
    end-of-word newline."""
    found = re.findall(r"\[(\^?)([^\]]+)\]", text)
    if "".join(f"[{n}{b}]" for n, b in found) != text:
        fail(path, line, f"context '{text}' is not a run of byte classes")
    return [f"[{n}{b}\\n]" if n else f"[{b}]" for n, b in found]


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
        if kind == "variant":
            if context or not a or not b or pairs:
                fail(path, number, "a variant pairs two letter groups, without context or tags")
        elif kind == "ending":
            if not context and (not a or not b):
                fail(path, number, "an ending without context needs letters on both sides")
            if len(context) > 2:
                fail(path, number, "at most two context classes")
        elif kind == "prefix":
            if not a or b or len(context) > 1:
                fail(path, number, "a prefix has side 0 letters, no side 1, at most one class")
        else:
            fail(path, number, f"unknown kind '{kind}'")
        if kind != "variant" and pairs is None:
            fail(path, number, "endings and prefixes give their tag pairs")
        lines.append(dict(line=line, kind=kind, context=context, a=a, b=b, pairs=pairs))
    return lines


def build(lines, charset):
    """The records (two per line) and the scanner rules: (family, sort key, pattern, records)."""
    records = []
    rules = {}
    order = []

    def rule(family, key, pattern, index):
        if pattern not in rules:
            rules[pattern] = (family, key, [])
            order.append(pattern)
        rules[pattern][2].append(index)

    for k, ln in enumerate(lines):
        a, b, ctx = ln["a"], ln["b"], ln["context"]
        recursive = 1 if ln["kind"] == "prefix" else 0
        if ln["kind"] == "prefix":
            records.append((0, len(a), b"", 0))
            records.append((0, 0, a, 1))
            cls = ctx[0] if ctx else "[^\\n]"
            rule(1, 0, "^" + flex_letters(a) + (ctx[0] if ctx else ""), 2 * k)
            rule(1, 1, "^" + cls, 2 * k + 1)
        else:
            c = common_prefix(a, b)
            offset = len(ctx) + c
            records.append((offset, len(a) - c, b[c:], 0))
            records.append((offset, len(b) - c, a[c:], 1))
            for side, index in ((a, 2 * k), (b, 2 * k + 1)):
                if ln["kind"] == "variant":
                    rule(2, side.decode(charset), flex_letters(side), index)
                elif ctx:
                    rule(0, 0, "".join(ctx) + flex_letters(side) + "/\\n", index)
                else:
                    rule(2, side.decode(charset), flex_letters(side) + "/\\n", index)
        for d in (0, 1):
            records[2 * k + d] = records[2 * k + d] + (recursive, ln["pairs"], ln["line"])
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


def read_sides(path, charset):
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
        last_line, last_code = line, code
        kind = cells[2]
        if kind not in ("ending", "prefix", "ligature"):
            fail(path, number, f"unknown kind '{kind}'")
        context = positions_of(cells[3], charset, path, number)
        a, b = letters_of(cells[4], path, number), letters_of(cells[5], path, number)
        if kind == "ligature" and (context or not a or not b):
            fail(path, number, "a ligature pairs two forms, without context")
        if kind == "ending" and not context and (not a or not b):
            fail(path, number, "an ending without context needs a form on both sides")
        if kind == "prefix" and not context and not b:
            fail(path, number, "a prefix line gives its prefix on side 1")
        if len(a) > 9 or len(b) > 9:
            fail(path, number, "a form has at most 9 letters")
        pairs = parse_pairs(cells[6], path, number)
        lines.append(dict(line=line, code=code, kind=kind, context=context, a=a, b=b,
                          pairs=pairs, at=number))
    return lines


def build_sides(lines, charset, count, path):
    """The records (count of them, reserved codes empty) and the rules in written-text order:
    (flex pattern, codes)."""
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
            if ln["kind"] == "ending":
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
            records[code] = (offset, len(own), other, side, 1 if prefix else 0, ln["pairs"],
                             ln["line"])
            entry = rules.setdefault((key, ln["kind"] == "ending"), (pattern, []))
            if entry[0] != pattern:
                fail(path, ln["at"], f"'{key}' written two ways")
            entry[1].append(code)
        if keys[0] == keys[1]:
            fail(path, ln["at"], "the two sides of a line share a rule")
    ordered = sorted(rules, key=lambda k: (k[0], k[1]))
    return records, [(rules[k][0], sorted(rules[k][1]), k[0]) for k in ordered]


def write_flex_sides(rules, out, lang, source):
    w = out.write
    w(f"%top{{\n// Generated by tools/gen/morph_rules.py from {source}; do not edit.\n")
    w(f'#include "modules/{lang}/{lang}_morph_scanner.h"\n}}\n')
    w("%option reentrant noyywrap nounput noinput noyyalloc noyyrealloc noyyfree 8bit nodefault\n")
    w("%option ecs nometa-ecs\n")
    w('%option extra-type="tessivane::LexResultList*"\n%{\nusing namespace tessivane;\n')
    w("#define YY_FATAL_ERROR(msg) scannerFatalError(yyget_extra(yyscanner) ? "
      "yyget_extra(yyscanner)->module : nullptr, msg)\n%}\n%%\n")
    # Every rule but the last rejects, so the counter holds the offset of every match.
    w("    int32_t position = 0;\n")
    for pattern, codes, _ in rules:
        pushes = " ".join(f"{lang.upper()}_MORPH_PUSH_AT({c}, position);" for c in codes)
        w(f"{pattern} {{ {pushes} REJECT; }}\n")
    w(".|\\n { ++position; }\n%%\n")
    w("void *yyalloc(yy_size_t n, yyscan_t) {\n"
      "    return n == YY_STATE_BUF_SIZE ? tessivane::scannerAllocKept(n) : "
      "tessivane::scannerAlloc(n);\n}\n")
    w("void *yyrealloc(void *p, yy_size_t n, yyscan_t) { return tessivane::scannerRealloc(p, n); }\n")
    w("void yyfree(void *p, yyscan_t) { tessivane::scannerFreeKept(p); }\n")


def main_sides(args, header, lang, charset, source):
    genlib.check("records" in header and re.fullmatch(r"\d+", header["records"][0]),
                 f"{args.source}: the header counts no records")
    lines = read_sides(args.source, charset)
    genlib.check_header_count(args.source, header, "rule lines", len(lines))
    records, rules = build_sides(lines, charset, genlib.header_count(header, "records"),
                                 args.source)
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
    header = genlib.read_header(args.source, counts=("rule lines",))
    lang, charset = genlib.header_one(header, "language"), genlib.header_one(header, "charset")
    source = os.path.basename(args.source)
    if header.get("layout", ["lines"])[0] == "sides":
        main_sides(args, header, lang, charset, source)
        return
    lines = read(args.source)
    genlib.check_header_count(args.source, header, "rule lines", len(lines))
    records, rules = build(lines, charset)
    with open(args.flex, "w", encoding="latin-1") as f:
        write_flex(rules, f, lang, source)
    with open(args.tables, "w", encoding="latin-1") as f:
        write_tables(records, f, lang, source)


if __name__ == "__main__":
    genlib.run(main)
