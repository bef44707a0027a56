#!/usr/bin/env python3
"""Writes engine/markup/markup_tables_data.cpp: the document kinds, allowed-content lists, SSML
1.0 and 1.1 element tables, attribute lists, backslash commands and action names of the speech
markups, extracted from the tables of the markup vocabulary.

usage: tools/gen/markup_tables.py [source.md] [-o engine/markup/markup_tables_data.cpp]
"""
import re

import genlib

OUTPUT = "engine/markup/markup_tables_data.cpp"
NAMESPACES = {"ssml": "MARKUP_NS_SSML", "ext": "MARKUP_NS_EXT"}
check = genlib.check


def split_list(text):
    return [part.strip() for part in text.split(",")]


def document_kinds(lines):
    _, rows = genlib.table_after(lines, "Document kinds")
    kinds = []
    for opening, root, version, numbers in rows:
        ns, name = root.split()
        first, second = (int(n) for n in split_list(numbers))
        kinds.append((opening.strip("\""), NAMESPACES[ns], name.strip("`"),
                      None if version == "none" else version.strip('"'), first, second))
    return kinds


def content_codes(lines):
    """Element name of each content code, from the two-column table of codes."""
    _, rows = genlib.table_after(lines, "Content codes")
    names = {}
    for row in rows:
        for code, element in zip(row[0::2], row[1::2]):
            match = re.fullmatch(r"(\d+)(?: \((\d+)\))?", code)
            check(match, f"content code '{code}'")
            for number in match.groups():
                if number:
                    names[int(number)] = element
    return names


def content_lists(lines):
    """(name, the element names it serves, codes) for every allowed-content list."""
    _, rows = genlib.table_after(lines, "Allowed-content lists")
    lists = []
    for label, codes in rows:
        match = re.fullmatch(r"(\S+)(?: list)?(?: \((.*)\))?", label)
        check(match, f"content list '{label}'")
        name = match.group(1)
        served = split_list(match.group(2)) if match.group(2) else [name]
        follow = re.fullmatch(r"the (\S+) list followed by (.*)", codes)
        if follow:
            base = [c for n, _, c in lists if n == follow.group(1)]
            check(len(base) == 1, f"list '{name}' follows an unknown list")
            values = base[0] + [int(c) for c in split_list(follow.group(2))]
        elif codes == "none":
            values = []
        else:
            values = [int(c) for c in split_list(codes)]
        lists.append((name, served, values))
    return lists


def element_tables(lines, list_names):
    header, rows = genlib.table_after(lines, "Element tables")
    check(header == ["SSML 1.0 table", "SSML 1.1 table"], f"element tables header {header}")
    tables = ([], [])
    for row in rows:
        for table, cell in zip(tables, row):
            if not cell:
                continue
            match = re.fullmatch(r"(ssml|ext) (\S+), (-?\d+)(?: \([^)]*\))?, (.+), (\d+)", cell)
            check(match, f"element row '{cell}'")
            ns, name, code, allowed, action = match.groups()
            allowed = allowed[:-len(" list")] if allowed.endswith(" list") else allowed
            check(allowed in list_names, f"element '{name}' names the unknown list '{allowed}'")
            table.append((NAMESPACES[ns], name, int(code), list_names.index(allowed),
                          int(action)))
    return tables


def attribute_lists(lines):
    _, rows = genlib.table_after(lines, "Attribute lists")
    lists = []
    for name, attributes in rows:
        entries = []
        for item in split_list(attributes):
            match = re.fullmatch(r"(ext )?`([^`]+)`( \(XML namespace\))?", item)
            check(match, f"attribute '{item}' of list '{name}'")
            ext, local, xml = match.groups()
            if xml:
                check(local.startswith("xml:"), f"attribute '{local}' is not in xml:")
                entries.append(("MARKUP_NS_XML", local[len("xml:"):]))
            else:
                entries.append(("MARKUP_NS_EXT" if ext else "MARKUP_NS_NONE", local))
        lists.append((name, entries))
    return lists


def commands(lines, attribute_names):
    header, rows = genlib.table_after(lines, "Command table")
    check(header == ["Command", "Action", "Attributes"] * 2, f"command table header {header}")
    # The table is printed in two halves: the left column top to bottom, then the right.
    halves = ([], [])
    for row in rows:
        for half, cells in zip(halves, (row[:3], row[3:])):
            if cells[0]:
                half.append(cells)
    result = []
    for command, action, attributes in halves[0] + halves[1]:
        check(re.fullmatch(r'"\\[^"\\]+"', command), f"command '{command}'")
        if attributes == "none":
            index = None
        else:
            found = [i for i, names in enumerate(attribute_names)
                     if attributes in split_list(names)]
            check(len(found) == 1, f"command {command} names the attribute list '{attributes}'")
            index = found[0]
        result.append((command.strip('"'), int(action), index))
    return result


def actions(lines):
    match = genlib.line_matching(lines, r"Actions \(`MarkupAction`\)[^:]*: (.*)\.$")
    names = []
    for item in split_list(match.group(1)):
        number, name = item.split(" ", 1)
        check(int(number) == len(names) + 1, f"action {number} out of order")
        names.append(name)
    return names


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT)
    lines = genlib.section(genlib.read_lines(args.source), "Speech markup tables")
    text = "\n".join(lines)

    kinds = document_kinds(lines)
    codes = content_codes(lines)
    lists = content_lists(lines)
    list_names = [name for name, _, _ in lists]
    tables = element_tables(lines, list_names)
    attributes = attribute_lists(lines)
    attribute_names = [name for name, _ in attributes]
    command_rows = commands(lines, attribute_names)
    action_names = actions(lines)

    genlib.check_count("document kinds", len(kinds), 4)
    genlib.check_count("content lists", len(lists), 10)
    stated = re.search(r"The SSML 1\.0 table has (\d+) entries, the SSML 1\.1 table (\d+)\.", text)
    check(stated, "no statement of the element table sizes")
    for version, table, count, expected in zip(("1.0", "1.1"), tables, stated.groups(), (22, 23)):
        genlib.check_count(f"SSML {version} elements (stated)", int(count), expected)
        genlib.check_count(f"SSML {version} elements", len(table), expected)
    genlib.check_count("attribute lists", len(attributes), 19)
    stated = genlib.stated_number(text, r"\(`MarkupCommand`[^)]*\), (\d+) entries in this order")
    genlib.check_count("commands (stated)", stated, 26)
    genlib.check_count("commands", len(command_rows), 26)
    genlib.check_count("actions", len(action_names), 36)

    # Every code of a list, and every element's code, is one the table of codes names, and an
    # element carries the code of its own name.
    for name, _, values in lists:
        for code in values:
            check(code in codes, f"list '{name}' holds the unknown code {code}")
    for table in tables:
        for _, name, code, allowed, action in table:
            check(code == -1 or name in split_list(codes.get(code, "")),
                  f"element '{name}' has the code {code} of '{codes.get(code)}'")
            check(1 <= action <= len(action_names), f"element '{name}' has action {action}")
            check(name in lists[allowed][1] or list_names[allowed] == "empty" or code == -1,
                  f"element '{name}' uses the list '{list_names[allowed]}'")
    for command, action, _ in command_rows:
        check(1 <= action <= len(action_names), f"command {command} has action {action}")

    out = ["// Generated by tools/gen/markup_tables.py; do not edit.",
           f"// Rerun: tools/gen/markup_tables.py -o {OUTPUT}",
           '#include "engine/markup/markup_tables.h"', "", "namespace tessivane {", ""]
    out.append("const MarkupDocumentKind markupDocumentKinds[MARKUP_DOCUMENT_KIND_COUNT] = {")
    for opening, ns, root, version, first, second in kinds:
        version = "nullptr" if version is None else f'"{version}"'
        opening = genlib.c_string(opening.encode())
        out.append(f'    {{{opening}, {ns}, "{root}", {version}, {first}, {second}}},')
    out += ["};", ""]

    for name, _, values in lists:
        body = ", ".join(str(v) for v in values) if values else "0"
        out.append(f"static const int16_t {name}Content[] = {{{body}}};")
    out += ["", "const MarkupContentList markupContentLists[MARKUP_CONTENT_LIST_COUNT] = {"]
    out += [f'    {{"{name}", {name}Content, {len(values)}}},' for name, _, values in lists]
    out += ["};", ""]

    for version, table in zip(("10", "11"), tables):
        out.append(f"const MarkupElement markupElements{version}[MARKUP_ELEMENT_COUNT_{version}] = {{")
        for ns, name, code, allowed, action in table:
            out.append(f'    {{{ns}, "{name}", {code}, &markupContentLists[{allowed}], {action}}},')
        out += ["};", ""]

    for i, (_, entries) in enumerate(attributes):
        out.append(f"static const MarkupAttribute attributes{i}[] = {{")
        out += [f'    {{{ns}, "{local}"}},' for ns, local in entries]
        out.append("};")
    out += ["", "const MarkupAttributeList markupAttributeLists[MARKUP_ATTRIBUTE_LIST_COUNT] = {"]
    out += [f'    {{"{name}", attributes{i}, {len(entries)}}},'
            for i, (name, entries) in enumerate(attributes)]
    out += ["};", ""]

    out.append("const MarkupCommand markupCommands[MARKUP_COMMAND_COUNT] = {")
    for command, action, index in command_rows:
        target = "nullptr" if index is None else f"&markupAttributeLists[{index}]"
        out.append(f'    {{{genlib.c_string(command.encode())}, {action}, {target}}},')
    out += ["};", ""]

    out.append("const char *const markupActionNames[MARKUP_ACTION_COUNT + 1] = {")
    out.append("    nullptr,")
    out += [f'    "{name}",' for name in action_names]
    out += ["};", "", "} // namespace tessivane", ""]

    genlib.emit(genlib.clang_format("\n".join(out), OUTPUT), args.output)


if __name__ == "__main__":
    genlib.run(main)
