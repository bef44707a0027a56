#!/usr/bin/env python3
"""Extracts the German parser's tables (6 punctuation marks, 37 word-class names and tags, 13
accent values, 11 phrase markers) and the German phoneme tables (the 72-name inventory, its seven
class lists, the 21 glottal-onset pairs) into modules/de/de_prosody_tables.cpp."""
import re

import genlib
from genlib import check, check_count

OUTPUT = "modules/de/de_prosody_tables.cpp"
PUNCTUATIONS = 6
CLASSES = 37
ACCENTS = 13
MARKERS = 11
INVENTORY = 72
MAXPHON = 80
CLASS_LOOKUPS = ["isSyllabic", "isVowelGroupI", "isVowelGroupA", "isGlottalVowel", "isVoiced",
                 "isPlosive", "isDiphthong"]
GLOTTAL_PAIRS = 21


def quoted(text):
    return re.findall(r'"([^"]*)"', text)


def cell_text(cell):
    """A table cell: a quoted text, "(empty)" or "one blank"."""
    if cell == "(empty)":
        return ""
    if cell == "one blank":
        return " "
    found = re.fullmatch(r'"([^"]*)"', cell)
    check(found, f"table cell '{cell}'")
    return found.group(1)


def c(text):
    return genlib.c_string(text.encode("ascii"))


def main():
    args = genlib.parse_args(__doc__, OUTPUT)
    lines = genlib.read_lines(args.source)
    parser = genlib.section(lines, "German parser module (de_parser) and its decision trees")
    phonemes = genlib.section(lines, "German phoneme inventory and phoneme classes")

    punct = genlib.line_matching(parser, r"Punctuation table \((\d+) entries, index: text\): (.*)$")
    check_count("stated punctuation marks", int(punct.group(1)), PUNCTUATIONS)
    pairs = re.findall(r'(\d+) "([^"]*)"', punct.group(2))
    check([int(i) for i, _ in pairs] == list(range(PUNCTUATIONS)), "punctuation indices")
    punctuations = [text for _, text in pairs]
    check(len(set(punctuations)) == PUNCTUATIONS, "a punctuation mark stands twice")

    intro = genlib.line_matching(parser, r"Word-class code table and class tag table \((\d+) ")
    check_count("stated word classes", int(intro.group(1)), CLASSES)
    header, rows = genlib.table_after(parser, "Word-class code table and class tag table")
    check(header == ["class", "name in the code table", "tag written to the word"],
          f"word-class table header {header}")
    check_count("word-class rows", len(rows), CLASSES)
    names, tags = [], []
    for position, row in enumerate(rows):
        check(int(row[0]) == position, f"word-class row {row[0]}")
        names.append(cell_text(row[1]))
        tags.append(cell_text(row[2]))
    check(len(set(names)) == CLASSES, "a word-class name stands twice")

    accents = genlib.line_matching(parser, r"Accent value table \((\d+) entries, by accent "
                                   r"category 0 to (\d+)\): (.*)\.$")
    check_count("stated accent values", int(accents.group(1)), ACCENTS)
    values = [int(v) for v in accents.group(3).split(", ")]
    check_count("accent values", len(values), ACCENTS)
    check(values == sorted(values), "accent values not rising")

    markers = genlib.line_matching(parser, r"Phrase marker table \((\d+) entries, by phrase "
                                   r"category 0 to (\d+)\): (.*)\.$")
    check_count("stated phrase markers", int(markers.group(1)), MARKERS)
    marker_texts = quoted(markers.group(3))
    check_count("phrase markers", len(marker_texts), MARKERS)
    check(len(set(marker_texts)) == MARKERS, "a phrase marker stands twice")

    start = [i for i, l in enumerate(phonemes) if l.startswith("The inventory (at most")]
    check(len(start) == 1, "inventory paragraph")
    inventory_line = phonemes[start[0] + 1]
    check(inventory_line.startswith('" ') and inventory_line.endswith(' "'), "inventory text")
    inventory_text = inventory_line[1:-1]
    stated = genlib.stated_number(phonemes[start[0] + 2], r"^\((\d+) names;")
    inventory = inventory_text.split()
    check_count("stated inventory", stated, INVENTORY)
    check_count("inventory names", len(inventory), INVENTORY)
    check(len(set(inventory)) == INVENTORY, "an inventory name stands twice")
    check(all(len(n) == 2 and n.isascii() for n in inventory), "inventory names of two bytes")

    header, rows = genlib.table_after(phonemes, "The class lists")
    check(header == ["class", "look-up", "members"], f"class table header {header}")
    check_count("class lists", len(rows), len(CLASS_LOOKUPS))
    class_lists = []
    for row, lookup in zip(rows, CLASS_LOOKUPS):
        check(row[1] == f"`{lookup}`", f"class row {row[1]}, expected {lookup}")
        members = re.fullmatch(r'"( .* )"', row[2])
        check(members, f"class list {row[1]}")
        for name in members.group(1).split():
            check(name in inventory, f"{lookup}: '{name}' is not in the inventory")
        class_lists.append(members.group(1))

    intro = genlib.line_matching(phonemes, r"Glottal-onset table \((\d+) pairs")
    check_count("stated glottal pairs", int(intro.group(1)), GLOTTAL_PAIRS)
    header, rows = genlib.table_after(phonemes, "Glottal-onset table")
    check_count("glottal pairs", len(rows), GLOTTAL_PAIRS)
    glottal = [(row[0], row[1]) for row in rows]
    for onset, plain in glottal:
        check(onset in inventory and plain in inventory, f"glottal pair {onset} {plain}")
    check(len({o for o, _ in glottal}) == GLOTTAL_PAIRS, "a glottal-onset vowel stands twice")
    check(len(inventory) <= MAXPHON, "inventory too large")

    out = ["// Generated by tools/gen/de_prosody_tables.py from the German parser's and phoneme "
           "tables; do not edit.", '#include "modules/de/de_prosody_tables.h"', "",
           "namespace tessivane {", "",
           "const char *const dePunctuations[DE_PUNCTUATIONS] = {"]
    out += [f"    {c(p)}," for p in punctuations]
    out += ["};", "", "const char *const deWordClassNames[DE_WORD_CLASSES] = {"]
    out += [f"    {c(n)}," for n in names]
    out += ["};", "", "const char *const deWordClassTags[DE_WORD_CLASSES] = {"]
    out += [f"    {c(t)}," for t in tags]
    out += ["};", "", "const int deAccentValues[DE_ACCENT_CATEGORIES] = {"]
    out += ["    " + ", ".join(str(v) for v in values) + ","]
    out += ["};", "", "const char *const dePhraseMarkers[DE_PHRASE_CATEGORIES] = {"]
    out += [f"    {c(m)}," for m in marker_texts]
    out += ["};", "", f"const char *const dePhonemeInventory = {c(inventory_text)};", "",
            "const char *const dePhonemeClassLists[DE_PHONEME_CLASSES] = {"]
    out += [f"    {c(m)}, // {lookup}" for m, lookup in zip(class_lists, CLASS_LOOKUPS)]
    out += ["};", "", "const DeGlottalPair deGlottalPairs[DE_GLOTTAL_PAIRS] = {"]
    out += [f"    {{{c(o)}, {c(p)}}}," for o, p in glottal]
    out += ["};", "", "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
