#!/usr/bin/env python3
"""Builds the English lexicon's coding tables from the lexicon source data/en/en_lexicon.txt
and the lexicon source made from the installed dictionaries (tools/gen/en_cmu_lexicon.py, given
with --with) into modules/en/en_lexicon_tables.cpp: the TRANSLATE table (its expanding codes
fixed, their texts the most frequent pieces of the records) and the ARITHMETIC model (bit counts
per context of the coded keys and values). Fails on a record the tables cannot code."""
import argparse
import collections
import os

import genlib
from genlib import check, check_count

OUTPUT = "modules/en/en_lexicon_tables.cpp"
SOURCE = "data/en/en_lexicon.txt"
MODEL_SIZE = 130778
TABLE_SIZE = 512
MIN_TEXT, MAX_TEXT = 2, 30
MAX_TAGS = 16
# Expansions fixed whatever the data.
FIXED = {0: b" . ", 91: b"NN", 300: b"NNS/NNP"}
SINGLE_EXPANDING = [0, 89, 91, 93, 94, 95, 96, 106, 113, 120, 123, 125] + list(range(127, 256))
PAIR_EXPANDING = [256 + b for b in range(256) if b != 1]
# The code that takes a filler no record holds, so that no coded record holds it: after a 255,
# a symbol of 218 or more reaches a model context beyond the 130778 (0x1FE00 + 218).
UNUSED_CODE = 255


def expanding_codes():
    codes = SINGLE_EXPANDING + PAIR_EXPANDING
    check_count("single-byte expanding codes", len(SINGLE_EXPANDING), 141)
    check_count("two-byte expanding codes", len(PAIR_EXPANDING), 255)
    check_count("expanding codes", len(codes), 396)
    return codes


def make_record(tags, texts, where):
    """The record bytes of a word: the plain form for no tags, else the tagged form (texts
    shared by equal pronunciations, None for a tag without one)."""
    if not tags:
        check(len(texts) == 1 and texts[0] is not None, f"{where}: one pronunciation expected")
        text = texts[0]
        check(len(text) + 1 <= 255, f"{where}: pronunciation too long")
        return bytes([0, len(text) + 1]) + text
    tag_list = b"/".join(tags)
    check(len(tags) <= MAX_TAGS, f"{where}: more than {MAX_TAGS} tags")
    check(len(tag_list) <= 254, f"{where}: tag list over 254 characters")
    ends, order, body, position = {}, [], b"", 0
    for text in texts:
        if text is not None and text not in ends:
            ends[text] = position + len(text)
            check(ends[text] < 255, f"{where}: texts beyond the 255-byte area")
            position = ends[text] + 1
            body += text
            order.append(text)
    offsets = bytes(255 if t is None else ends[t] for t in texts)
    return bytes([len(tag_list) + 1]) + tag_list + offsets + body


def read_source(path):
    """(word, record) pairs of the lexicon source, in cp1252."""
    genlib.read_header(path)
    records = []
    with open(path, encoding="cp1252") as f:
        for number, raw in enumerate(f, 1):
            row = raw.rstrip("\n")
            if not row.strip() or row.startswith("#"):
                continue
            where = f"{path} ({number})"
            cells = row.split("\t")
            check(len(cells) == 3, f"{where}: word, tags and pronunciations expected")
            word, tags, prons = (c.encode("cp1252") for c in cells)
            tags = [] if tags == b"-" else tags.split(b"/")
            texts = [None if p == b"-" else p for p in prons.split(b";")]
            check(len(texts) == max(1, len(tags)), f"{where}: one pronunciation per tag expected")
            check(word and all(tags), f"{where}: empty word or tag")
            records.append((word, make_record(tags, texts, where)))
    return records


_FIRST = {}


def _first_bytes(table):
    """The table's expansions by their first byte (kept for the table last asked for)."""
    key = id(table), len(table)
    if key not in _FIRST:
        _FIRST.clear()
        index = {}
        for code, text in table.items():
            index.setdefault(text[0], []).append((code, text))
        _FIRST[key] = index
    return _FIRST[key]


def encode(table, data):
    """The shortest TRANSLATE coding of data, or None. After a one-byte code x whose pair code
    256 + x expands, the next coded byte may not be 1 (it would read as the pair)."""
    n = len(data)
    units = []  # per position: (coded bytes, length covered)
    by_first = _first_bytes(table)
    for i in range(n):
        here = []
        if data[i] not in table:
            here.append((bytes([data[i]]), 1))
        for code, text in by_first.get(data[i], ()):
            if data.startswith(text, i):
                here.append((bytes([code]) if code < 256 else bytes([code - 256, 1]), len(text)))
        units.append(here)
    # best[i][blocked]: shortest coding of data[i:] when its first byte may not be 1.
    best = [[None, None] for _ in range(n + 1)]
    best[n] = [b"", b""]
    for i in range(n - 1, -1, -1):
        for blocked in (0, 1):
            choice = None
            for coded, length in units[i]:
                if blocked and coded[0] == 1:
                    continue
                nxt = 1 if len(coded) == 1 and coded[0] + 256 in table else 0
                rest = best[i + length][nxt]
                if rest is not None and (choice is None or len(coded) + len(rest) < len(choice)):
                    choice = coded + rest
            best[i][blocked] = choice
    return best[0][0]


def choose_texts(records, codes):
    """Expansions for every expanding code: the fixed ones, pieces holding a byte that has no
    literal code, then the pieces saving the most bytes, then distinct fillers."""
    table = dict(FIXED)
    free = [c for c in codes if c not in table and c != UNUSED_CODE]
    counts = collections.Counter()
    # Pieces are counted over every record of a small lexicon and over an even sample of a
    # large one, which holds the same pieces at a fraction of the memory.
    step = max(1, len(records) // 20000)
    for _, record in records[::step]:
        for i in range(len(record)):
            for length in range(MIN_TEXT, min(MAX_TEXT, len(record) - i) + 1):
                counts[record[i:i + length]] += 1
    taken = set(table.values())
    forced = set(SINGLE_EXPANDING)
    # A two-byte piece for each byte with no literal code, and for each byte 1 (a literal 1 after
    # most one-byte codes would read as a pair code).
    # The record is walked from its start so that the pieces of neighbouring such bytes do not
    # overlap; a last byte without a literal code joins the piece before it.
    for _, record in records:
        pieces = []
        i = 0
        while i < len(record):
            b = record[i]
            if b == 1 and i > 0:
                pieces.append(record[i - 1:i + 1])
            elif b in forced and i + 1 < len(record):
                pieces.append(record[i:i + 2])
                i += 2
                continue
            elif b in forced:
                joined = pieces and pieces[-1] == record[i - len(pieces[-1]):i]
                pieces.append(pieces.pop() + record[i:] if joined else record[i - 1:i + 1])
            i += 1
        for piece in pieces:
            if len(piece) >= 2 and piece not in taken:
                check(free, "too many bytes without a literal code in the records")
                table[free.pop(0)] = piece
                taken.add(piece)
    ranked = sorted((t for t in counts if counts[t] > 1 and not forced & set(t)),
                    key=lambda t: (-(len(t) - 1) * counts[t], t))
    for piece in ranked:
        if not free:
            break
        if piece not in taken:
            table[free.pop(0)] = piece
            taken.add(piece)
    filler = 0
    free.append(UNUSED_CODE)
    while free:
        piece = b"~" + bytes([0x21 + filler // 94, 0x21 + filler % 94])
        filler += 1
        if piece not in taken:
            table[free.pop(0)] = piece
            taken.add(piece)
    return table


def train_model(streams):
    """Bit counts per 17-bit context of the 9-bit symbols (bytes and the end marker) of the
    coded strings; a context never seen counts one of each."""
    zeros, ones = collections.Counter(), collections.Counter()
    for stream in streams:
        context = 0
        for symbol in list(stream) + [256]:
            for b in range(8, -1, -1):
                bit = (symbol >> b) & 1
                check(context < MODEL_SIZE, "a coded string reaches a context beyond the model")
                (ones if bit else zeros)[context] += 1
                context = ((context * 2) & 0x1FFFF) | bit
    model = {}
    for context in set(zeros) | set(ones):
        z, o = zeros[context], ones[context]
        zc = max(1, min(15, round(15 * (z + 0.5) / (z + o + 1))))
        oc = max(1, min(15, round(15 * (o + 0.5) / (z + o + 1))))
        model[context] = oc << 4 | zc
    return model


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source", nargs="?", default=f"{genlib.ROOT}/{SOURCE}",
                        help="English lexicon source (default: %(default)s)")
    parser.add_argument("--with", dest="extra", action="append", default=[],
                        help="a further lexicon source whose records the tables must code")
    parser.add_argument("-o", "--output", help=f"file to write (default: standard output); "
                        f"the committed file is {OUTPUT}")
    args = parser.parse_args()
    codes = expanding_codes()
    records = read_source(args.source)
    for extra in args.extra:
        records += read_source(extra)
    check(records, f"{args.source}: no records")
    table = choose_texts(records, codes)
    check_count("expansions", len(table), 396)
    check(set(table) == set(codes), "expansions on codes that must stay literal")
    check(len(set(table.values())) == len(table), "an expansion stands twice")
    for code, text in FIXED.items():
        check(table[code] == text, f"code {code} lost its expansion")
    streams = []
    for word, record in records:
        coded = encode(table, record)
        check(coded is not None, f"the record of '{word.decode('cp1252')}' cannot be coded")
        check(len(word) < 256 and len(coded) < 256, f"'{word.decode('cp1252')}' is too long")
        streams += [word, coded]
    model = train_model(streams)
    made_from = " and ".join(["data/en/en_lexicon.txt"] + [os.path.basename(e) for e in args.extra])
    out = [f"// Generated by tools/gen/en_lexicon_tables.py from {made_from}; do not edit.",
           '#include "modules/en/en_lexicon_tables.h"', "", "namespace tessivane {", "",
           "const EnTranslateText kEnTranslateTexts[] = {"]
    for code in sorted(table):
        out.append(f"    {{{code}, {len(table[code])}, {genlib.c_string(table[code])}}},")
    out += ["};", f"const int kEnTranslateTextCount = {len(table)};", "",
            "// Contexts whose counts are not one of each.",
            "const EnModelCount kEnModelCounts[] = {"]
    for context in sorted(model):
        if model[context] != 0x11:
            out.append(f"    {{{context}, 0x{model[context]:02X}}},")
    out += ["};", f"const int kEnModelCountCount = {sum(1 for v in model.values() if v != 0x11)};",
            "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


genlib.run(main)
