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
