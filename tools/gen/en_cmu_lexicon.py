#!/usr/bin/env python3
"""Writes the English lexicon source (word, tags, one reading per tag) from two installed
dictionaries, for tessivane-lexc to compile; the build runs it, its output stays in the build
tree, and nothing of the dictionaries is committed.

Sources (Debian festlex-cmu and festlex-poslex, Centre for Speech Technology Research,
University of Edinburgh, free licence kept in data/en/README.md):
- cmudict-0.4.out: CMUDICT 0.4 as syllabified entries ("word" tag (((phones) stress) ...)),
  ARPAbet phones, stress 0 or 1, tags nil, n, v, j and a few others marking homograph readings;
- wsj.wp39.poslexR: words of the Wall Street Journal with their Penn Treebank tags and log
  probabilities.

Changes made to them (marked as the licence asks): the phones are mapped to MRPA by the table
below, syllables are joined with " . ", "*" stands before the vowel of every stressed syllable,
words are folded to lower case (the tagger looks words up so), the tags of a word's spellings
are merged and ordered by probability, the readings of homographs come from the
dictionary's tagged variants or from data/en/en_homographs.tsv, a hyphenated word of the
tag lexicon that the dictionary lacks takes its parts' readings when all of them have one, a
word with an apostrophe that the dictionary lacks is read from its entries (a possessive from
its stem's reading, an apostrophe between letters as the dictionary spells the word without it,
a decade as its word) or from en_homographs.tsv, the cardinal words are tagged CD (the
compounds of a ten and a unit added), and a letter's own name is left to the transcriber.

The counts of the installed files are checked; other files (test fixtures) are read as they are.

Held-out words: a word whose CRC-32 (zlib, of its cp1252 spelling) is 0 modulo 10 belongs to the
held-out tenth. --leave-out-held writes the lexicon without them (the scoring voice's lexicon),
--words held|train writes the spelling and reading of one part instead of a lexicon source. The
development tenth (1 modulo 10, or --dev-tenth's), on which en_lts_rules.py --dev scores its
settings, is left out too by --leave-out-dev and written by --words dev.
"""
import argparse
import math
import os
import re
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402
from genlib import check, check_count  # noqa: E402

CMU = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"
POSLEX = "/usr/share/festival/dicts/wsj.wp39.poslexR"
CMU_ENTRIES, CMU_WORDS = 105901, 105664
POSLEX_WORDS = 33417

# ARPAbet to MRPA. The lexicon is rhotic: an r after a vowel stays, and a vowel before an r of
# its own syllable takes the centring diphthong that the British r rules read (ih/iy r -> i@ r,
# eh/ey/ae r -> e@ r, uh/uw r -> u@ r, er -> @ r), so that British readings come from the same
# entries. aa is the vowel of "hot" (o) except before its r, at the word's end and before
# "l m" or "dh" (car, spa, calm, father: aa); ao is that of "thought" (oo) except before ng,
# f, s and g (long, off, cost, dog: o).
VOWELS = {
    "aa": "o", "ae": "a", "ah": "uh", "ao": "oo", "aw": "au", "ax": "@", "ay": "ai",
    "eh": "e", "er": "@", "ey": "ei", "ih": "i", "iy": "ii", "ow": "ou", "oy": "oi",
    "uh": "u", "uw": "uu",
}
BEFORE_R = {"ih": "i@", "iy": "i@", "eh": "e@", "ey": "e@", "ae": "e@", "uh": "u@",
            "uw": "u@", "aa": "aa", "ao": "oo", "ow": "oo", "ah": "@"}
CONSONANTS = {
    "b": "b", "ch": "ch", "d": "d", "dh": "dh", "f": "f", "g": "g", "hh": "h", "jh": "jh",
    "k": "k", "l": "l", "m": "m", "n": "n", "ng": "ng", "p": "p", "r": "r", "s": "s",
    "sh": "sh", "t": "t", "th": "th", "v": "v", "w": "w", "y": "y", "z": "z", "zh": "zh",
}
CLOTH = {"ng", "f", "s", "g"}

NOUNS = {"NN", "NNS", "NNP", "NNPS"}
ADJECTIVES = {"JJ", "JJR", "JJS", "RB", "RBR", "RBS"}
PAST = {"VBD", "VBN"}
MAX_TAGS = 16
# The tag lexicon gives log P(word | tag); ordering a word's tags by P(tag | word) needs the
# tags' own frequencies: these are rounded token counts of the tags in the Wall Street Journal
# part of the Penn Treebank (about 1.2 million words), an unlisted tag counting 100. Tags under
# a hundredth of a word's most probable one are dropped as the tagged corpus's errors.
TAG_COUNTS = {
    "NN": 164000, "IN": 122000, "NNP": 114000, "DT": 101000, "NNS": 76000, "JJ": 75000,
    "CD": 45000, "RB": 38000, "VBD": 37500, "VB": 32500, "CC": 30000, "TO": 27500,
    "VBZ": 26500, "VBN": 25000, "PRP": 21500, "VBG": 18000, "VBP": 16500, "MD": 12000,
    "POS": 10700, "PRP$": 10300, "WDT": 5300, "JJR": 4100, "NNPS": 3500, "RP": 3200,
    "WP": 2900, "WRB": 2700, "JJS": 2300, "RBR": 2200, "EX": 1100, "RBS": 540, "PDT": 440,
    "FW": 270, "WP$": 220, "UH": 110, "SYM": 70, "LS": 60,
}
KEEP_RATIO = 0.01


def held_out(word):
    return zlib.crc32(word.encode("cp1252")) % 10 == 0


def development(word, tenth=1):
    return zlib.crc32(word.encode("cp1252")) % 10 == tenth


def mrpa(syllables):
    """The MRPA reading of a list of (phones, stress) syllables."""
    flat = [p for phones, _ in syllables for p in phones]
    out = []
    at = 0
    for phones, stress in syllables:
        tokens = []
        for i, p in enumerate(phones):
            following = flat[at + 1] if at + 1 < len(flat) else None
            coda_r = i + 1 < len(phones) and phones[i + 1] == "r"
            at += 1
            if p in CONSONANTS:
                tokens.append(CONSONANTS[p])
                continue
            check(p in VOWELS, f"unknown phone '{p}'")
            if p == "er":
                label = "@"
            elif coda_r and p in BEFORE_R:
                label = BEFORE_R[p]
            elif p == "aa" and (following is None or following == "dh" or
                                (following == "l" and at + 1 < len(flat) and flat[at + 1] == "m")):
                label = "aa"
            elif p == "ao" and following in CLOTH:
                label = "o"
            else:
                label = VOWELS[p]
            if stress == 1:
                tokens.append("*")
            tokens.append(label)
            if p == "er" and following != "r":
                tokens.append("r")
        out.append(" ".join(tokens))
    return " . ".join(out)


ENTRY = re.compile(r'^\("([^"]+)" (\S+) \((.*)\)\)$')
SYLLABLE = re.compile(r"\(\(([^()]*)\) ([01])\)")


def read_cmu(path):
    """word -> list of (tag, reading) in file order."""
    entries = {}
    count = 0
    spellings = set()
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if number == 1 and line == "MNCL":
                continue
            m = ENTRY.match(line)
            check(m, f"{path} ({number}): not an entry")
            word, tag, body = m.groups()
            syllables = [(s.split(), int(st)) for s, st in SYLLABLE.findall(body)]
            check(syllables and not SYLLABLE.sub("", body).strip(),
                  f"{path} ({number}): syllables not read")
            count += 1
            spellings.add(word)
            entries.setdefault(word.lower(), []).append((tag, mrpa(syllables)))
    if path == CMU:
        check_count(f"{path}: entries", count, CMU_ENTRIES)
        check_count(f"{path}: words", len(spellings), CMU_WORDS)
    return entries


POS_ENTRY = re.compile(r'^\("(.+)" \(((?:\(\S+ -?[0-9.]+\) )*)\) \(\) \)$')
POS_TAG = re.compile(r"\((\S+) (-?[0-9.]+)\)")


def read_poslex(path):
    """word (lower case) -> tags, the most probable first."""
    probabilities = {}
    count = 0
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if number == 1 and line == "MNCL":
                continue
            m = POS_ENTRY.match(line)
            check(m, f"{path} ({number}): not an entry")
            count += 1
            word = m.group(1).lower()
            if not re.search(r"[a-z]", word) or "\t" in word or " " in word:
                continue
            tags = probabilities.setdefault(word, {})
            for tag, logp in POS_TAG.findall(m.group(2)):
                # The file also holds a few counts and words in the tag column.
                if not re.fullmatch(r"[a-z]+\$?", tag) or tag in ("punc", "of"):
                    continue
                tag = tag.upper()
                tags[tag] = tags.get(tag, 0.0) + math.exp(float(logp)) * TAG_COUNTS.get(tag, 100)
    if path == POSLEX:
        check_count(f"{path}: words", count, POSLEX_WORDS)
    ordered = {}
    for word, p in probabilities.items():
        if p:
            best = max(p.values())
            ranked = sorted(p.items(), key=lambda tp: (-tp[1], tp[0]))
            ordered[word] = [t for t, v in ranked if v >= best * KEEP_RATIO][:MAX_TAGS]
    return ordered


def read_homographs(path):
    header = genlib.read_header(path, counts=("rows",))
    rows = list(genlib.rule_rows(path))
    genlib.check_header_count(path, header, "rows", len(rows))
    readings = {}
    for line, cells in rows:
        if len(cells) != 3 or not cells[0] or not cells[1] or not cells[2]:
            genlib.fail_at(path, line, "word, tags and reading expected")
        for tag in cells[1].split("/"):
            if (cells[0], tag) in readings:
                genlib.fail_at(path, line, f"'{cells[0]}' with tag {tag} stands twice")
            readings[(cells[0], tag)] = cells[2]
    return readings


def reading_for(tag, variants):
    """The dictionary's reading for a tag: the variant of the tag's class, else the untagged
    one, else the first."""
    by = {}
    for variant_tag, reading in variants:
        by.setdefault(variant_tag, reading)
    if tag.startswith("VB") or tag == "MD":
        order = (["v_p"] if tag in PAST else []) + ["v", "vl", "y"]
    elif tag in NOUNS:
        order = ["n", "b", "j"]
    elif tag in ADJECTIVES:
        order = ["j", "n"]
    elif tag == "DT":
        order = ["dt"]
    else:
        order = []
    for key in order + ["nil"]:
        if key in by:
            return by[key]
    return variants[0][1]


CMU_CLASS_TAGS = {"n": ("NN",), "v": ("VB", "VBP"), "j": ("JJ",), "dt": ("DT",)}
# The dictionary's class of a tag, for the tags that CMU_CLASS_TAGS adds.
CMU_CLASS = {"NN": "n", "NNS": "n", "NNP": "n", "NNPS": "n", "VB": "v", "VBP": "v", "VBZ": "v",
             "VBD": "v", "VBN": "v", "VBG": "v", "JJ": "j", "JJR": "j", "JJS": "j", "DT": "dt"}


def compound_reading(word, tag, cmu, authored):
    """The reading of a hyphenated word the dictionary lacks, made as the transcriber makes a
    compound's: its parts' readings joined by " + ", every "+" made "|" when there are two or
    more; None unless every part has a reading here. The tag lexicon lists such words with
    their tags only, and a reading-less entry would send the whole spelling to the rules."""
    parts = [part for part in word.split("-") if part]
    readings = [apostrophe_reading(part, tag, cmu, authored) for part in parts]
    if len(parts) < 2 or None in readings:
        return None
    reading = " + ".join(readings)
    return reading.replace("+", "|") if len(parts) > 2 else reading


SIBILANTS = {"s", "z", "sh", "zh", "ch", "jh"}
VOICELESS = {"p", "t", "k", "f", "th"}


def possessive(reading):
    """The reading of a possessive 's after a word's reading, by the regular rule on its last
    phone: " . i z" after a sibilant (the dictionary's own ending of "-es" plurals), " s" after
    the other voiceless consonants, " z" otherwise."""
    last = reading.split()[-1]
    if last in SIBILANTS:
        return reading + " . i z"
    return reading + (" s" if last in VOICELESS else " z")


DECADE = re.compile(r"^'([2-9])0s$")
TENS = {"2": "twenties", "3": "thirties", "4": "forties", "5": "fifties", "6": "sixties",
        "7": "seventies", "8": "eighties", "9": "nineties"}
INNER_APOSTROPHE = re.compile(r"^[a-z]+(?:'[a-z]+)+$")


def apostrophe_reading(word, tag, cmu, authored, depth=0):
    """The reading of a word with an apostrophe that the dictionary lacks, made from its
    entries: a possessive 's from the word's own reading (the dictionary's or an authored one);
    an apostrophe between letters as the dictionary writes such words, without it (o'clock,
    c'mon, d'amato); a decade ('80s) as its word (eighties). None when none fits."""
    if word in cmu:
        return reading_for(tag, cmu[word])
    if word in authored:
        own = authored[word]
        return own.get(tag, next(iter(own.values())))
    if depth > 1:
        return None
    if word.endswith("'s") and len(word) > 2:
        stem = apostrophe_reading(word[:-2], tag, cmu, authored, depth + 1)
        return possessive(stem) if stem else None
    if INNER_APOSTROPHE.match(word) and word.replace("'", "") in cmu:
        return reading_for(tag, cmu[word.replace("'", "")])
    decade = DECADE.match(word)
    if decade and TENS[decade.group(1)] in cmu:
        return reading_for(tag, cmu[TENS[decade.group(1)]])
    return None


# The cardinal words the number readers write. The tag lexicon, from a newspaper that writes
# numbers in digits, misses some of them and most of the compounds of a ten and a unit: those
# are tagged CD here, a compound missing from both dictionaries added with its parts' reading.
UNITS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
TENS_WORDS = ["twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
CARDINALS = set(["zero", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                 "seventeen", "eighteen", "nineteen", "hundred", "thousand", "million",
                 "billion", "trillion"] + UNITS + TENS_WORDS +
                [f"{ten}-{unit}" for ten in TENS_WORDS for unit in UNITS])


def build(cmu, poslex, homographs, leave_out_held, leave_out_dev=False, dev_tenth=1):
    rows = []
    authored = {}
    for (word, tag), reading in homographs.items():
        authored.setdefault(word, {})[tag] = reading
    cardinals = {w for w in CARDINALS if all(part in cmu for part in w.split("-"))}
    for word in sorted(set(cmu) | set(poslex) | set(authored) | cardinals):
        if leave_out_held and held_out(word) or leave_out_dev and development(word, dev_tenth):
            continue
        if len(word.encode("cp1252")) > 200:
            continue
        tags = list(poslex.get(word, []))
        if word in cardinals and not tags:
            tags = ["CD"]
        variants = cmu.get(word)
        # A reading the dictionary tags (noun, verb, adjective) that the tag lexicon never saw
        # adds its tags after the others.
        for variant_tag, _ in variants or []:
            added = CMU_CLASS_TAGS.get(variant_tag, ())
            if added and not any(CMU_CLASS[t] == variant_tag for t in tags if t in CMU_CLASS):
                tags += [t for t in added if t not in tags]
        own = authored.get(word, {})
        tags += [t for t in own if t not in tags]
        tags = tags[:MAX_TAGS]
        # A letter's name is left to the transcriber's character names (British or American);
        # a letter that no tag lists is left out, so that it is named as an unknown word.
        letter = variants and len(word) == 1 and word.isalpha()
        if not tags:
            if not letter:
                rows.append(f"{word}\t-\t{variants[0][1]}")
            continue
        texts = []
        for tag in tags:
            if tag in own:
                texts.append(own[tag])
            elif letter:
                named = [r for t, r in variants if t in ("nil", "n")]
                reading = reading_for(tag, variants)
                texts.append("-" if reading in named else reading)
            elif variants:
                texts.append(reading_for(tag, variants))
            else:
                texts.append(apostrophe_reading(word, tag, cmu, authored) or
                             compound_reading(word, tag, cmu, authored) or "-")
        rows.append(f"{word}\t{'/'.join(tags)}\t{';'.join(texts)}")
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cmu", default=CMU)
    parser.add_argument("--poslex", default=POSLEX)
    parser.add_argument("--homographs", default=os.path.join(genlib.ROOT, "data", "en",
                                                             "en_homographs.tsv"))
    parser.add_argument("--leave-out-held", action="store_true")
    parser.add_argument("--leave-out-dev", action="store_true")
    parser.add_argument("--dev-tenth", type=int, choices=range(1, 10), default=1)
    parser.add_argument("--words", choices=("held", "train", "dev"))
    parser.add_argument("-o", "--output")
    args = parser.parse_args()
    cmu = read_cmu(args.cmu)
    if args.words:
        part = {"held": held_out, "dev": lambda w: development(w, args.dev_tenth),
                "train": lambda w: not held_out(w)}[args.words]
        lines = [f"{w}\t{v[0][1]}" for w, v in sorted(cmu.items()) if part(w)]
        genlib.emit("".join(line + "\n" for line in lines), args.output)
        return
    rows = build(cmu, read_poslex(args.poslex), read_homographs(args.homographs),
                 args.leave_out_held, args.leave_out_dev, args.dev_tenth)
    head = ("# The English lexicon, made by tools/gen/en_cmu_lexicon.py from CMUDICT 0.4 and the\n"
            "# Wall Street Journal tag lexicon of the University of Edinburgh (changed: MRPA\n"
            "# phones, merged tags, homograph and compound readings). Format as data/en/en_lexicon.txt.\n"
            "#! language: en\n#! charset: cp1252\n")
    genlib.emit(head + "".join(row + "\n" for row in rows), args.output)


if __name__ == "__main__":
    genlib.run(main)
