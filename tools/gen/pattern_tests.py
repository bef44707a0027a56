r"""Compiles the pattern notation of the tag guards (the tests that admit a word to a tag group)
into pattern programs: ^ anchors at the first byte; [..] and [^..] sets (ranges by cp1252 code,
a negated set never takes the end of the text), \n, \xHH, "." and single bytes match one byte;
{n,m}, {n,}, *, + and ? repeat the item before; $ at the end requires the text's end; ( and )
enclose a capture group, numbered from 0 in the order the groups open. Bytes and ranges are
written in the encoding given (cp1252 unless said)."""
from genlib import check


OPS = {"OPEN": 2, "CLOSE": 24, "LITERAL": 4, "ANY": 8, "WIDE_SET": 16, "END": 20, "ACCEPT": 22}
RUN, REPEAT = 1, 3


def parse_set(body, encoding="cp1252"):
    """The members of a bracket body: bytes, ranges a-b, \\n and \\xHH."""
    items, i = [], 0
    while i < len(body):
        if body[i] == "\\":
            if body[i + 1] == "n":
                items.append(10)
                i += 2
            else:
                items.append(int(body[i + 2:i + 4], 16))
                i += 4
        else:
            items.append(body[i])
            i += 1
    members = set()
    k = 0
    while k < len(items):
        a = items[k] if isinstance(items[k], int) else items[k].encode(encoding)[0]
        if k + 2 < len(items) and items[k + 1] == "-":
            b = items[k + 2] if isinstance(items[k + 2], int) else items[k + 2].encode(encoding)[0]
            check(a <= b, f"range {a}-{b} reversed")
            members |= set(range(a, b + 1))
            k += 3
        else:
            members.add(a)
            k += 1
    check(0 not in members, "NUL in a set")
    return members


def compile_test(pattern, encoding="cp1252"):
    """The pattern program of one test in the notation above."""
    anchored = pattern.startswith("^")
    i = 1 if anchored else 0
    items = []  # (operation bytes of the single-byte match, repeat or None)
    end = False
    opened, open_groups = 0, []
    while i < len(pattern):
        c = pattern[i]
        if c in "()":
            if c == "(":
                check(opened < 10, "more than 10 groups")
                open_groups.append(opened)
                items.append(([OPS["OPEN"], opened], None))
                opened += 1
            else:
                check(open_groups, "group closed before it opens")
                items.append(([OPS["CLOSE"], open_groups.pop()], None))
            i += 1
            check(i == len(pattern) or pattern[i] not in "*+?{", "repeated group unsupported")
            continue
        if c == "$" and i == len(pattern) - 1:
            end = True
            i += 1
            continue
        if c == "[":
            negated = pattern[i + 1] == "^"
            body = i + 2 if negated else i + 1
            j = pattern.index("]", body + 1)
            members = parse_set(pattern[body:j], encoding)
            if negated:
                members = set(range(1, 256)) - members
            bitmap = bytearray(32)
            for b in members:
                bitmap[b >> 3] |= 1 << (b & 7)
            item = [OPS["WIDE_SET"]] + list(bitmap)
            i = j + 1
        elif c == "\\":
            if pattern[i + 1] == "n":
                item, i = [OPS["LITERAL"], 10], i + 2
            else:
                item, i = [OPS["LITERAL"], int(pattern[i + 2:i + 4], 16)], i + 4
        elif c == ".":
            item, i = [OPS["ANY"]], i + 1
        else:
            item, i = [OPS["LITERAL"], c.encode(encoding)[0]], i + 1
        repeat = None
        if i < len(pattern) and pattern[i] in "*+?{":
            if pattern[i] == "{":
                j = pattern.index("}", i)
                low, _, high = pattern[i + 1:j].partition(",")
                repeat = (int(low), 255 if high == "" and "," in pattern[i + 1:j] else
                          int(high or low))
                i = j + 1
            else:
                repeat = {"*": (0, 255), "+": (1, 255), "?": (0, 1)}[pattern[i]]
                i += 1
        items.append((item, repeat))
    check(not open_groups, "group left open")
    program = [0x60 if anchored else 0]
    for item, repeat in items:
        if repeat is None:
            program += item
        else:
            program += [item[0] + REPEAT] + item[1:] + list(repeat)
    if end:
        program.append(OPS["END"])
    program.append(OPS["ACCEPT"])
    return program


