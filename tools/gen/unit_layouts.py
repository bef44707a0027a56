#!/usr/bin/env python3
"""Writes modules/select/unit_layouts.cpp: the byte offset of every record feature in every unit
record layout of the acoustic dictionaries, and the layout each language and dictionary type
selects.

usage: tools/gen/unit_layouts.py [source.md] [-o modules/select/unit_layouts.cpp]
"""
import re

import genlib

OUTPUT = "modules/select/unit_layouts.cpp"
check = genlib.check
FEATURES = 25


def feature_names(lines):
    """The 25 record features, in number order, from the feature table of the descriptors."""
    header, rows = genlib.table_after(lines, "Record features.")
    check(header[:3] == ["no.", "feature", "type"], f"feature header {header}")
    names = []
    for row in rows:
        check(int(row[0]) == len(names), f"feature number {row[0]}")
        match = re.fullmatch(r"`(\w+)`", row[1])
        check(match, f"feature name {row[1]}")
        names.append(match.group(1))
    genlib.check_count("record features", len(names), FEATURES)
    return names


def stated_sizes(lines):
    """Layout name -> record size, from the sentence listing the record sizes."""
    text = " ".join(line for line in lines if line.startswith("Record sizes:"))
    check(text, "no statement of the record sizes")
    sizes = {}
    for size, names in re.findall(r"(\d+) bytes for ((?:\"\w+\"(?:, |,? and )?)+)", text):
        for name in re.findall(r"\"(\w+)\"", names):
            check(name not in sizes, f"size of {name} stated twice")
            sizes[name] = int(size)
    return sizes


def language_choices(lines):
    """(language code, country code or 0, SPC layout, size, SNF layout, size) per row of the
    factory's table."""
    header, rows = genlib.table_after(lines, "`createUnitDescriptor`, with the arguments")
    check(header[:2] == ["`LanguageCode`", "language"], f"factory header {header}")
    choices = []
    for row in rows:
        code, _language, spc, spc_size, snf, snf_size = row
        match = re.fullmatch(r"(\d+)(?:, country (\d+))?", code)
        check(match, f"language code '{code}'")
        names = [re.fullmatch(r"\"(\w+)\"", n) for n in (spc, snf)]
        check(all(names), f"layout names of {code}")
        choices.append((int(match.group(1)), int(match.group(2) or 0), names[0].group(1),
                        int(spc_size), names[1].group(1), int(snf_size)))
    return choices


def field_tables(lines, names):
    """Layout name -> (record size, SNF, offsets of the 25 features, -1 where absent, end of the
    last byte that holds a field)."""
    layouts = {}
    heading = re.compile(r"^Layouts? (.*) \((\d+) bytes\) and (.*) \((\d+) bytes\):$")
    starts = [i for i, line in enumerate(lines) if heading.match(line)]
    for start in starts:
        match = heading.match(lines[start])
        legacy = re.findall(r"\"(\w+)\"", match.group(1))
        snf = re.findall(r"\"(\w+)\"", match.group(3))
        sizes = (int(match.group(2)), int(match.group(4)))
        header, rows = genlib.table_after(lines[start:], lines[start])
        check(header == ["legacy offset", "SNF offset", "width", "field"], f"header {header}")
        offsets = ([-1] * FEATURES, [-1] * FEATURES)
        ends = [0, 0]
        for row in rows:
            features = [(int(n), f) for n, f in re.findall(r"feature (\d+) `(\w+)`", row[3])]
            if not features:
                check(row[3] in ("", "no field; not read"), f"row without field {row[3]!r}")
                continue
            for number, name in features:
                check(names[number] == name, f"feature {number} is {names[number]}, not {name}")
            width = 1
            if "16-bit" in row[2]:
                width = 2
            elif "32-bit" in row[2]:
                width = 4
            for side, cell in enumerate(row[:2]):
                if cell == "-":
                    continue
                check(re.fullmatch(r"\d+", cell), f"offset '{cell}'")
                at = int(cell)
                check(at % width == 0 and at + width <= sizes[side], f"offset {at} of {row[3]}")
                for number, _ in features:
                    check(offsets[side][number] == -1, f"feature {number} placed twice")
                    offsets[side][number] = at
                ends[side] = max(ends[side], at + width)
        for side, group in enumerate((legacy, snf)):
            for name in group:
                check(name not in layouts, f"layout {name} given twice")
                layouts[name] = (sizes[side], side == 1, list(offsets[side]), ends[side])
    return layouts


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.read_lines(args.source)
    descriptors = genlib.section(lines, "Unit descriptors")
    layouts_part = genlib.section(lines, "Unit record layouts")

    names = feature_names(descriptors)
    sizes = stated_sizes(descriptors)
    choices = language_choices(descriptors)
    layouts = field_tables(layouts_part, names)

    genlib.check_count("layouts with a field table", len(layouts), 32)
    genlib.check_count("layouts with a stated size", len(sizes), 32)
    genlib.check_count("languages of the factory", len(choices), 16)
    for name, (size, _snf, _offsets, _end) in layouts.items():
        check(sizes.get(name) == size, f"size of {name}: table {size}, stated {sizes.get(name)}")
    chosen = set()
    for _code, _country, spc, spc_size, snf, snf_size in choices:
        check(layouts[spc][0] == spc_size and not layouts[spc][1], f"SPC layout {spc}")
        check(layouts[snf][0] == snf_size and layouts[snf][1], f"SNF layout {snf}")
        chosen.update((spc, snf))
    check(chosen == set(layouts), "a layout no language selects")

    for name, (size, snf, offsets, end) in layouts.items():
        # The durations are in every layout, the meta values in the SNF ones, the spares in none.
        check(offsets[0] == 0 and offsets[1] == 2, f"{name}: durations")
        check((offsets[2], offsets[3]) == ((4, 8) if snf else (-1, -1)), f"{name}: meta values")
        check(offsets[4] == -1 and offsets[5] == -1, f"{name}: spare bytes")
        check(offsets[18] == offsets[20] >= 0 and offsets[19] == offsets[22] >= 0,
              f"{name}: join bytes")
        check(offsets[23] >= 0 and offsets[24] >= 0, f"{name}: context phonemes")
        bytes_used = sorted({o for i, o in enumerate(offsets) if o >= 0 and i > 3 and i not in
                             (18, 19)})
        check(len(bytes_used) == len([o for i, o in enumerate(offsets)
                                      if o >= 0 and i > 3 and i not in (18, 19)]),
              f"{name}: two features share a byte")
    # The English layouts of the two countries share one descriptor class each: they differ only
    # in their name, which leaves 30 classes.
    for a, b in (("GB4", "US4"), ("SNF_GB1", "SNF_US1")):
        check(layouts[a] == layouts[b], f"{a} and {b} differ")
    genlib.check_count("descriptor classes", len(layouts) - 2, 30)

    out = ["// Generated by tools/gen/unit_layouts.py; do not edit.",
           f"// Rerun: tools/gen/unit_layouts.py -o {OUTPUT}",
           '#include "modules/select/unit_descriptor.h"', "", "namespace tessivane {", "",
           "// name, record size, SNF, end of the last field, offsets of features 0 to 24 (-1: "
           "none)", "const UnitLayout unitLayouts[] = {"]
    for name, (size, snf, offsets, end) in layouts.items():
        out.append(f'    {{"{name}", {size}, {int(snf)}, {end}, {{{", ".join(map(str, offsets))}}}}},')
    out += ["};", f"const int unitLayoutCount = {len(layouts)};", "",
            "// language code, country code (0: any), SPC layout, SNF layout",
            "const UnitLayoutChoice unitLayoutChoices[] = {"]
    for code, country, spc, _, snf, _ in choices:
        out.append(f'    {{{code}, {country}, "{spc}", "{snf}"}},')
    out += ["};", f"const int unitLayoutChoiceCount = {len(choices)};", "",
            "} // namespace tessivane", ""]
    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
