#!/usr/bin/env python3
"""Turns a language's character names (data/<lang>/<lang>_char_names.txt: the spoken text of each
byte of its charset, read when a word is spelt letter by letter) into the table of 256 code
strings its lexique spells with. Run by the build:

    code_strings.py SOURCE -o OUT.cpp

The source's header ("#! key: value" lines at its top) gives:
    language, charset   the language code and its single-byte charset
    array               the name of the table (a std::array of 256 texts)
    include             the header that declares it
    empty               the bytes that have the empty text ("a-b" ranges and single values,
                        blank-separated); every other byte from 1 to 255 must be named
and optionally:
    ending              a text, in double quotes, that ends every text that is not empty (and
                        joins the parts of a spelling)
    second array        the table of a second variety's texts: each row has a third field, its
                        text, or "=" when it is the first one's; the table holds null there
    second texts        the count of the rows whose second text differs
    stress              PRIMARY SECONDARY KEPT: the marks a spelling changes and which part
                        keeps its primary mark ("first" or "last"); "' , last" by default
Then one name a line: the character (UTF-8, or a decimal byte value for a control character or
a digit) and its text, tab-separated. "=" before a run of characters spells them with their
own texts, every primary mark but the kept part's made secondary, as initialisms are said."""
import sys

import genlib
from genlib import check


def read_names(path, table, charset="cp1252", ending="", stress=("'", ",", "last"),
               second=None):
    """The names of the source at path, by byte; table holds the texts a "=" spelling reads.
    With second (a dict), the rows' second texts are stored there where they differ."""
    names = {}
    primary, secondary, kept = stress
    seconds = {} if second is None else second

    def spell(chars, texts, number):
        parts = [texts.get(c.encode(charset)[0], table.get(c.encode(charset)[0])) for c in chars]
        check(all(parts), f"{path}:{number}: unknown character to spell")
        keep = 0 if kept == "first" else len(parts) - 1
        return ending.join(p if i == keep else p.replace(primary, secondary)
                           for i, p in enumerate(parts))

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            width = 2 if second is None else 3
            check(len(fields) == width and all(fields),
                  f"{path}:{number}: {width} fields expected")
            char, spoken = fields[:2]
            # A field of digits is a byte value.
            byte = int(char) if char.isascii() and char.isdigit() else char.encode(charset)[0] \
                if len(char) == 1 else None
            check(byte is not None and 0 <= byte < 256, f"{path}:{number}: bad character")
            check(byte not in names and byte not in table, f"{path}:{number}: byte {byte} twice")
            other = fields[2] if second is not None else "="
            if spoken.startswith("="):
                # A spelling's second text spells its parts' second texts.
                if other == "=":
                    other = spell(spoken[1:], {**names, **seconds}, number)
                spoken = spell(spoken[1:], names, number)
            elif other == "=":
                other = spoken
            names[byte] = spoken
            if other != spoken:
                seconds[byte] = other
    return names


def byte_set(text):
    out = set()
    for item in text.split():
        first, _, last = item.partition("-")
        out.update(range(int(first, 0), int(last or first, 0) + 1))
    return out


def main():
    args = genlib.parse_args(__doc__, "generated/<lang>/<lang>_code_strings.cpp", source="",
                             what="character names source")
    header = genlib.read_header(args.source)
    language = genlib.header_one(header, "language")
    charset = genlib.header_one(header, "charset")
    array = genlib.header_one(header, "array")
    include = genlib.header_one(header, "include")
    empty = byte_set(genlib.header_one(header, "empty"))
    ending = header.get("ending", ['""'])[0]
    check(len(ending) >= 2 and ending[0] == ending[-1] == '"', "the ending is not in quotes")
    ending = ending[1:-1]
    stress = tuple(header.get("stress", ["' , last"])[0].split())
    check(len(stress) == 3 and stress[2] in ("first", "last"), "stress is not 'PRIMARY "
          "SECONDARY first|last'")
    second_array = header.get("second array", [None])[0]
    seconds = {} if second_array else None
    names = read_names(args.source, {}, charset, ending, stress, seconds)
    for byte in sorted(empty):
        check(byte not in names, f"byte {byte} is to be empty but has a text")
    missing = [b for b in range(1, 256) if b not in names and b not in empty]
    check(not missing, f"bytes without a name: {missing}")
    if "second texts" in header:
        genlib.check_header_count(args.source, header, "second texts", len(seconds))
    text = lambda t: genlib.c_string((t + ending if t else "").encode(charset))
    out = [f"// Generated by tools/gen/code_strings.py from data/{language}/"
           f"{language}_char_names.txt; do not edit.", f'#include "{include}"', "",
           "namespace tessivane {", "", f"const std::array<const char *, 256> {array} = {{"]
    for byte in range(256):
        out.append(f"    {text(names.get(byte, ''))}, // {byte}")
    out.append("};")
    if second_array:
        out += ["", f"const std::array<const char *, 256> {second_array} = {{"]
        for byte in range(256):
            out.append(f"    {text(seconds[byte]) if byte in seconds else 'nullptr'}, // {byte}")
        out.append("};")
    out += ["", "} // namespace tessivane", ""]
    genlib.emit("\n".join(out), args.output)


if __name__ == "__main__":
    sys.exit(genlib.run(main))
