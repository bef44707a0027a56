"""Helpers shared by the table generators: the command line, the source document, section
look-up, count checks and output through clang-format."""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The design document holding the tables: the first argument, or TESSIVANE_TABLE_SOURCE.
DOCUMENT = "document"


class GenError(Exception):
    pass


def check(condition, message):
    """Stops the generator with a message when an extracted table is not what it should be."""
    if not condition:
        raise GenError(message)


def check_count(what, found, expected):
    check(found == expected, f"{what}: found {found}, expected {expected}")


def parse_args(description, output, source=DOCUMENT, what="document holding the tables"):
    """Command line of every generator: an optional input path (none when source is None) and
    -o for the output file."""
    parser = argparse.ArgumentParser(description=description)
    if source is not None:
        if source == DOCUMENT:
            source = os.environ.get("TESSIVANE_TABLE_SOURCE")
        parser.add_argument("source", nargs="?" if source else None, default=source,
                            help=f"{what} (default: %(default)s)")
    parser.add_argument("-o", "--output", help=f"file to write (default: standard output); "
                        f"the committed file is {output}")
    return parser.parse_args()


def output_language(args, languages):
    """The language the output's file name starts with (its prefix before "_"), one of
    languages."""
    check(args.output, "no output named: its file name gives the language")
    lang = os.path.basename(args.output).split("_")[0]
    check(lang in languages, f"no language of prefix '{lang}'")
    return lang


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def section(lines, title):
    """The lines of the level-1 section whose heading ends with ': <title>'."""
    heading = re.compile(r"^# .*: " + re.escape(title) + r"$")
    starts = [i for i, line in enumerate(lines) if heading.match(line)]
    check(len(starts) == 1, f"section '{title}': {len(starts)} headings found")
    start = starts[0] + 1
    end = start
    while end < len(lines) and not lines[end].startswith("# "):
        end += 1
    return lines[start:end]


def table_after(lines, marker):
    """The rows of the first Markdown table after the line starting with marker, each a list of
    stripped cells (header and rule lines dropped)."""
    starts = [i for i, line in enumerate(lines) if line.startswith(marker)]
    check(starts, f"no line starts with '{marker}'")
    i = starts[0] + 1
    while i < len(lines) and not lines[i].startswith("|"):
        i += 1
    rows = []
    while i < len(lines) and lines[i].startswith("|"):
        rows.append([cell.strip() for cell in lines[i].strip().strip("|").split("|")])
        i += 1
    check(len(rows) >= 2 and set(rows[1][0]) <= set("-:"), f"table after '{marker}' malformed")
    return rows[0], rows[2:]


def line_matching(lines, pattern):
    """The match of the one line that matches pattern from its start."""
    found = [m for m in (re.match(pattern, line) for line in lines) if m]
    check(len(found) == 1, f"{len(found)} lines match '{pattern}'")
    return found[0]


def stated_number(text, pattern):
    """The integer the document states in text matching pattern (one group of digits)."""
    match = re.search(pattern, text)
    check(match, f"no statement matching '{pattern}'")
    return int(match.group(1).replace(",", ""))


def c_string(data):
    """A C string literal of bytes; bytes outside printable ASCII become hex escapes."""
    out = []
    for i, b in enumerate(data):
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F:
            # A hex escape would swallow a following hex digit.
            if out and out[-1].startswith("\\x") and chr(b) in "0123456789abcdefABCDEF":
                out.append('""')
            out.append(chr(b))
        else:
            out.append(f"\\x{b:02X}")
    return '"' + "".join(out) + '"'


def code_string_table(name, codes):
    """The C++ definition of the CodeStringTable name (modules/polyglot/code_strings.h) giving
    each byte its text of codes (256 byte strings, empty for a byte without one): only the named
    bytes are written out."""
    check(len(codes) == 256, f"{name}: {len(codes)} code strings")
    def byte_literal(byte):
        return f"'{chr(byte)}'" if chr(byte).isalnum() and byte < 0x80 else str(byte)
    items = ", ".join(f"{{{byte_literal(byte)}, {c_string(text)}}}"
                      for byte, text in enumerate(codes) if text)
    if not items:
        return [f"const CodeStringTable {name} = codeStringTable();"]
    return [f"const CodeStringTable {name} = codeStringTable({{{items}}});"]


def clang_format(text, path):
    """Formats C++ text as the tree's .clang-format does for the file at path (relative to the
    project root)."""
    result = subprocess.run(["clang-format", "--style=file", f"--assume-filename={path}"],
                            input=text, capture_output=True, text=True, cwd=ROOT)
    check(result.returncode == 0, f"clang-format failed: {result.stderr.strip()}")
    return result.stdout


def emit(text, output):
    """Writes the finished text; the output file is replaced only once everything succeeded."""
    if output is None:
        sys.stdout.write(text)
        return
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, output)


def run(main):
    """Runs a generator's main, turning a failed check into a message and exit status 1."""
    try:
        main()
    except GenError as error:
        sys.stderr.write(f"{os.path.basename(sys.argv[0])}: {error}\n")
        sys.exit(1)
    except OSError as error:
        sys.stderr.write(f"{os.path.basename(sys.argv[0])}: {error}\n")
        sys.exit(1)


# Rule sources: the header, letters and the pieces every generated scanner shares.

def fail_at(path, line, message):
    raise GenError(f"{path} ({line}): {message}")


def read_header(path, counts=()):
    """The header of a rule source: its leading "#! key: value" lines, as a dict of lists of
    values. Every rule source names its language (the prefix of its scanner and tables) and its
    charset (a Python codec); each key of counts must be there as a number."""
    header = {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            if not raw.startswith("#"):
                break
            if raw.startswith("#!"):
                key, sep, value = raw[2:].partition(":")
                check(sep, f"{path}: header line '{raw.strip()}' is not '#! key: value'")
                header.setdefault(key.strip(), []).append(value.strip())
    for key in ("language", "charset") + tuple(counts):
        check(key in header, f"{path}: the header names no {key}")
    check(re.fullmatch(r"[a-z]{2,3}", header["language"][0]),
          f"{path}: language '{header['language'][0]}' is not a code of two or three letters")
    try:
        "".encode(header["charset"][0])
    except LookupError:
        raise GenError(f"{path}: unknown charset '{header['charset'][0]}'")
    for key in counts:
        check(re.fullmatch(r"\d+", header[key][0]), f"{path}: {key} '{header[key][0]}' is no count")
    return header


def header_one(header, key):
    return header[key][0]


def header_count(header, key):
    return int(header[key][0])


def check_header_count(path, header, key, found):
    """Checks the count the header states for key against what the source holds."""
    check(found == header_count(header, key),
          f"{path}: {found} {key}, the header states {header_count(header, key)}")


def rule_rows(path):
    """The (line number, tab-separated cells) of each rule row of an ASCII rule source; blank
    lines and lines starting with "#" (the header among them) are skipped."""
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            row = raw.rstrip("\n")
            if row.strip() and not row.lstrip().startswith("#"):
                yield number, row.split("\t")


def letters_of(text, path, line, forbidden=" \t\n"):
    """The bytes of a letters cell: ASCII, with \\xHH for the bytes beyond it."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text.startswith("\\x", i):
            if not re.fullmatch(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4]):
                fail_at(path, line, f"bad escape in '{text}'")
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            c = text[i]
            if ord(c) > 0x7E or c in forbidden:
                fail_at(path, line, f"byte '{c}' must be written \\xHH")
            out.append(ord(c))
            i += 1
    return bytes(out)


def flex_letters(data):
    return "".join(chr(b) if chr(b).isalnum() and b < 0x80 else f"\\x{b:02X}" for b in data)


def scanner_hooks():
    """The allocation hooks of a generated scanner's last section."""
    # A REJECT scanner's state stack comes from the block the thread keeps between scans.
    return ["void *yyalloc(yy_size_t n, yyscan_t) {",
            "    return n == YY_STATE_BUF_SIZE ? tessivane::scannerAllocKept(n) : tessivane::scannerAlloc(n);",
            "}",
            "void *yyrealloc(void *p, yy_size_t n, yyscan_t) { return tessivane::scannerRealloc(p, n); }",
            "void yyfree(void *p, yyscan_t) { tessivane::scannerFreeKept(p); }"]


def scanner_rewind(prefix):
    """The rewind a tag or question scanner's driver calls between scans of one word."""
    return ["namespace tessivane {",
            "// Puts the scanner back at the first byte of its buffer, with the beginning-of-line state",
            "// given.",
            f"void {prefix}_rewind(yyscan_t yyscanner, int bol) {{",
            "    struct yyguts_t *yyg = (struct yyguts_t *)yyscanner;",
            "    if (!YY_CURRENT_BUFFER)", "        return;",
            "    if (yyg->yy_c_buf_p)", "        *yyg->yy_c_buf_p = yyg->yy_hold_char;",
            "    YY_CURRENT_BUFFER_LVALUE->yy_buf_pos = YY_CURRENT_BUFFER_LVALUE->yy_ch_buf;",
            "    YY_CURRENT_BUFFER_LVALUE->yy_at_bol = bol;",
            "    yy_load_buffer_state(yyscanner);", "}",
            "} // namespace tessivane", ""]


def rule_source_args(description, outputs=("flex", "tables"), sources=1):
    """Command line of the rule-source generators the build runs: the sources and one option per
    output."""
    parser = argparse.ArgumentParser(description=description)
    for k in range(sources):
        parser.add_argument(f"source{k}" if sources > 1 else "source")
    for name in outputs:
        parser.add_argument(f"--{name}", required=True)
    return parser.parse_args()


def check_tag_tree(order, nodes):
    """A tag tree in storage order (name -> [(symbol, next node name or None)]): every node
    named once, no symbol twice in a node, no node leading back."""
    check(sorted(order) == sorted(nodes), "node order does not name every node")
    for name in order:
        symbols = [s for s, _ in nodes[name]]
        check(len(set(symbols)) == len(symbols), f"node {name}: a symbol stands twice")
        for _, nxt in nodes[name]:
            check(nxt is None or order.index(nxt) > order.index(name),
                  f"node {name} leads back to {nxt}")


def tag_tree_source(order, nodes, array, header, generator):
    """The C++ source of a tag tree checked by check_tag_tree: one TagNode array, each node's
    alternatives one after the other."""
    check_tag_tree(order, nodes)
    first, at = {}, 0
    for name in order:
        first[name] = at
        at += len(nodes[name])
    out = [f"// Generated by {generator}; do not edit.", f'#include "{header}"', "",
           "namespace tessivane {", "", f"const TagNode {array}[{at}] = {{"]
    for name in order:
        pairs = nodes[name]
        for i, (symbol, nxt) in enumerate(pairs):
            alt = f"&{array}[{first[name] + i + 1}]" if i + 1 < len(pairs) else "nullptr"
            nx = f"&{array}[{first[nxt]}]" if nxt else "nullptr"
            out.append(f"    {{{len(symbol)}, {c_string(symbol.encode())}, {alt}, {nx}}},"
                       f" // {name}")
    out += ["};", "", "} // namespace tessivane", ""]
    return "\n".join(out)
