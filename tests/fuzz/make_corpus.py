#!/usr/bin/env python3
"""Writes a small seed corpus for the fuzz targets: a few ustar archives, hashed record files,
lexicons, n-gram models, text-processing rule sets, censorship files and TagMap and PhoneMap
files."""
import io
import os
import struct
import sys
import tarfile


def tar_bytes(members):
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name, content, kind, link in members:
            info = tarfile.TarInfo(name)
            info.type = kind
            info.linkname = link
            info.size = len(content) if kind == tarfile.REGTYPE else 0
            tar.addfile(info, io.BytesIO(content) if kind == tarfile.REGTYPE else None)
    return out.getvalue()


def lookup3(key):
    def rol(v, n):
        return ((v << n) | (v >> (32 - n))) & 0xFFFFFFFF

    m = 0xFFFFFFFF
    x = y = 0x9E3779B9
    z = 0x238F13AF
    if not key:
        return z
    while len(key) > 3:
        x, y, z = (x + key[0]) & m, (y + key[1]) & m, (z + key[2]) & m
        x = (x - z) & m; x ^= rol(z, 4); z = (z + y) & m
        y = (y - x) & m; y ^= rol(x, 6); x = (x + z) & m
        z = (z - y) & m; z ^= rol(y, 8); y = (y + x) & m
        x = (x - z) & m; x ^= rol(z, 16); z = (z + y) & m
        y = (y - x) & m; y ^= rol(x, 19); x = (x + z) & m
        z = (z - y) & m; z ^= rol(y, 4); y = (y + x) & m
        key = key[3:]
    if len(key) == 3:
        z = (z + key[2]) & m
    if len(key) >= 2:
        y = (y + key[1]) & m
    x = (x + key[0]) & m
    z ^= y; z = (z - rol(y, 14)) & m
    x ^= z; x = (x - rol(z, 11)) & m
    y ^= x; y = (y - rol(x, 25)) & m
    z ^= y; z = (z - rol(y, 16)) & m
    x ^= z; x = (x - rol(z, 4)) & m
    y ^= x; y = (y - rol(x, 14)) & m
    z ^= y; z = (z - rol(y, 24)) & m
    return z


def hashdb_bytes(pairs, header=b""):
    n = len(pairs)
    buckets = 1
    while buckets < n:
        buckets *= 2
    if n == 0:
        buckets = 0
    heads = [0] * buckets
    slots = []
    records = b""
    slot_base = 12 + 4 * buckets
    record_base = slot_base + 8 * n + 1 + len(header)
    for i, (k, v) in enumerate(pairs):
        b = lookup3(k) & (buckets - 1)
        slots.append((record_base + len(records), heads[b]))
        heads[b] = slot_base + 8 * i
        records += bytes([len(k), len(v)]) + k + v
    out = struct.pack("<3i", 2, buckets, n)
    out += b"".join(struct.pack("<I", h) for h in heads)
    out += b"".join(struct.pack("<2I", r, nx) for r, nx in slots)
    return out + bytes([len(header)]) + header + records


def lz_compress(s):
    """The LZ pass of the lexicon store, symbol for symbol."""
    head = [0] * 256
    prev = [0] * 256
    out = []
    n = len(s)
    h = 0
    i = 1
    last_length, last_match = 2, 0
    pending = False

    def insert(position):
        a = head[h]
        head[h] = position
        prev[position & 255] = a
        return a

    k = 0
    while k < n:
        h = (s[k] ^ (h * 8)) & 255
        if k >= 2:
            a = insert(i)
            best, best_position = 2, last_match
            if a != 0 and i - a < 256:
                limit = 0 if i < 256 else i - 255
                for _ in range(256):
                    if s[a - 1] == s[i - 1]:
                        length = 0
                        while i - 1 + length < n and a - 1 + length < n and \
                                s[i - 1 + length] == s[a - 1 + length]:
                            length += 1
                        if length > best:
                            best, best_position = min(length, 23), a
                    a = prev[a & 255]
                    if a <= limit:
                        break
            if last_length < 3 or last_length < best:
                if pending:
                    out.append(s[i - 2])
                else:
                    pending = True
            else:
                out += [last_length + 254, i - last_match - 1]
                k += last_length - 2
                for _ in range(last_length - 2):
                    i += 1
                    if i + 1 < n:
                        h = (s[i + 1] ^ (h * 8)) & 255
                        insert(i)
                pending = False
                best = 2
            i += 1
            last_match, last_length = best_position, best
        k += 1
    if pending:
        out.append(s[i - 2])
    out += list(s[i - 1:])
    return out


def builtin_codes():
    """The builtin canonical code: 9 bits for NUL and 0x7F to 0xA9, 8 bits for the rest."""
    lengths = [9 if (x == 0 or 0x7F <= x <= 0xA9) else 8 for x in range(278)]
    codes, code, previous = {}, 0, 0
    for x in sorted(range(278), key=lambda x: (lengths[x], x)):
        code <<= lengths[x] - previous
        previous = lengths[x]
        codes[x] = (code, lengths[x])
        code += 1
    return codes


def huffman(data, codes=builtin_codes()):
    bits = ""
    for x in lz_compress(data) + [256]:
        code, length = codes[x]
        bits += format(code, "0%db" % length)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[j:j + 8], 2) for j in range(0, len(bits), 8))


def stamp(text):
    return text.encode()[:24].ljust(24, b"\0")


def lexicon_bytes(entries, translate_stamp="tessivane identity", arithmetic=False, substitutions=()):
    """A lexicon of (key, transcriptions, tags, lemmas, forms) entries; the substitutions
    (text, code bytes) are applied to the texts of each record."""
    lengths = [0, 0, 0]
    pairs = []
    for key, *fields in entries:
        blanks = key.count(b" ")
        if blanks <= 2:
            lengths[blanks] = max(lengths[blanks], len(key))
        texts = b"".join(fields)
        for text, code in substitutions:
            texts = texts.replace(text, code)
        record = bytes(len(f) for f in fields) + texts
        pairs.append((huffman(key), huffman(record)))
    header = bytes(lengths) + bytes([3, 1, 73 if arithmetic else 0, 25, 0, 49, 0])
    header += stamp("tessivane builtin 8/9") + stamp(translate_stamp) + stamp("Fri Jan 15 18:27:07 2016")
    if arithmetic:
        header += stamp("arithmetic")
    return hashdb_bytes(pairs, header)
def ruleset_bytes(rules, root="normaliser", attributes='version="1.0"'):
    head = '<?xml version="1.0" encoding="UTF-8"?>\n'
    body = "".join("<replace><pattern%s>%s</pattern><replacement%s>%s</replacement></replace>\n"
                   % (pa, p, ra, r) for p, r, pa, ra in rules)
    text = '%s<%s xmlns="http://tessivane.org/ssml-ext" %s>\n%s</%s>\n' % (
        head, root, attributes, body, root)
    return text.encode("utf-8")


def map_file_bytes(magic, rules, big_endian=False, version=1):
    """A TagMap (magic b"TGMP") or PhoneMap (b"PHMA") file of (line number, rule body) pairs,
    the body being the rule's bytes after its line number."""
    order = ">" if big_endian else "<"
    out = (magic[::-1] if big_endian else magic) + struct.pack(order + "2I", version, len(rules))
    for line, body in rules:
        out += struct.pack(order + "I", line) + body
    return out


def tag_rule(left, source, right, target):
    """Context lists as a count byte and NUL-terminated strings, then source and target."""
    def strings(items):
        return bytes([len(items)]) + b"".join(i + b"\0" for i in items)
    return strings(left) + source + b"\0" + strings(right) + target + b"\0"


def phone_rule(left, source, right, target):
    """Contexts as lists of (ids, condition) elements; ids are signed bytes."""
    def ids(items):
        return bytes([len(items)]) + bytes(i & 0xFF for i in items)
    def elements(items):
        return bytes([len(items)]) + b"".join(ids(i) + bytes([c]) for i, c in items)
    return elements(left) + ids(source) + elements(right) + target + b"\0"


def censor_file_seeds():
    return {
        "sections": b'utf-8\n"before"\nMASK [beep] -3dB\n"bad"/i "word" *lemma*\n'
                    b'REPLACE sounds/bell.wav\n"two" "words"\nSCRAMBLE\n[k a t]\n'
                    b'GOOD\n"bad" "word" "ok"\n',
        "latin": b'latin-1\n"caf\xe9"/d\n*\xc9t\xc9*\n',
        "faults": b'cp1252\nMASK\nMASK [x]\n/i "a"\n"open\n*l*/i\n"a" junk\n"a"/z\n',
        "comment": b'utf-8\nMASK http:\\/\\/host/a.wav +2.5dB // cut\n"w"\n',
    }


def map_file_seeds():
    tags = [(12, tag_rule([], b"NCtesm", [], b"A")),
            (13, tag_rule([b"F", b"NCtcsm"], b"F", [b"VCnn"], b"B"))]
    phones = [(3, phone_rule([([1, 2], 3)], [4, -2], [([], 1)], b"x y")),
              (4, phone_rule([], [], [], b"h")),
              (5, phone_rule([([7], 0), ([], 2)], [7], [([], 3), ([9], 0)], b""))]
    return {
        "tags": map_file_bytes(b"TGMP", tags),
        "tags-swapped": map_file_bytes(b"TGMP", tags, big_endian=True),
        "empty": map_file_bytes(b"TGMP", []),
        "phones": map_file_bytes(b"PHMA", phones),
        "phones-swapped": map_file_bytes(b"PHMA", phones, big_endian=True),
        "bad-magic": b"XGMP" + struct.pack("<2I", 1, 0),
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    seeds = {
        "tar/plain": tar_bytes([("./voice/a.bin", b"alpha beta\n", tarfile.REGTYPE, "")]),
        "tar/links": tar_bytes([("a", b"x" * 600, tarfile.REGTYPE, ""),
                                ("b", b"", tarfile.SYMTYPE, "a"),
                                ("voice/a.bin", b"", tarfile.LNKTYPE, "b")]),
        "tar/empty": tar_bytes([("a", b"", tarfile.REGTYPE, "")]),
        "hashdb/empty": hashdb_bytes([]),
        "hashdb/one": hashdb_bytes([(b"a", b"1")], b"hd"),
        "hashdb/some": hashdb_bytes([(bytes([97 + i]) * (i + 1), b"v%d" % i) for i in range(9)]),
        "lexicon/plain": lexicon_bytes([
            (b"chat", b"Sa", b"NCms", b"chat", b""),
            (b"chat noir", b"Sa|nwaR", b"NCms|Afms", b"", b""),
            (b"eleve", b"elEv;elev", b"NCfs;Vmip3s", b"\xc3\xa9l\xc3\xa8ve@2;\xc3\xa9lever@1",
             b"\xc3\xa9l\xc3\xa8ve;\xc3\xa9lev\xc3\xa9"),
            (b"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", b"a" * 40, b"", b"", b""),
        ]),
        "lexicon/translated": lexicon_bytes([
            (b"nation", b"nasjtion", b"NCfs", b"nation", b""),
            (b"moment", b"moment", b"NCms", b"", b""),
        ], translate_stamp="fuzz translate", substitutions=[(b"tion", b"\xc8"), (b"ment", b",\x01")]),
        "lexicon/arithmetic": lexicon_bytes([(b"a", b"a", b"", b"", b"")], arithmetic=True),
        "ngram/model": hashdb_bytes([
            (b"a", struct.pack("<2H", 1, 4096)), (b"b", struct.pack("<2H", 2, 8192)),
            (struct.pack("<2H", 1, 2), struct.pack("<H", 2048)),
            (struct.pack("<3H", 1, 2, 1), struct.pack("<H", 65535)),
        ]),
        "ngram/group": hashdb_bytes([
            (b"ka", struct.pack("<H", 1)), (struct.pack("<H", 1), b"\x01"),
            (struct.pack("<2H", 1, 1), b"\x01"), (struct.pack("<3H", 1, 1, 1), b"N/V" * 21),
        ]),
        "ruleset/plain": ruleset_bytes([("\\bM\\. ", "Monsieur ", "", ""),
                                        ("(\\d+)h(\\d\\d)", "$1 heures $2", "", "")]),
        "ruleset/options": ruleset_bytes([
            ("e", "\\U&amp;\\E", ' options="icase collate"', ' syntax="sed"'),
            ("\\(a*\\)b\\1", "[\\1]", ' syntax="Basic"', ' syntax="sed"'),
            ("1", "un", ' say-as="date"', ""),
            ("[[:upper:]]+|x*", "-", ' syntax="Egrep"', "")],
            attributes='version="1.0" pattern_options="optimize"'),
        "ruleset/capitals": ruleset_bytes([("km", "kilom\u00e8tres", "", "")], root="NORMALIZER"),
        "ruleset/entities": (b'<?xml version="1.0"?>\n<!DOCTYPE n [<!ENTITY a "aaaa">]>\n'
                             b'<normaliser xmlns="http://tessivane.org/ssml-ext" version="1.0">'
                             b'<replace><pattern>&a;</pattern><replacement>&a;&a;</replacement>'
                             b'</replace></normaliser>\n'),
    }
    for target, make in [("censor_file", censor_file_seeds), ("map_file", map_file_seeds)]:
        for name, data in make().items():
            seeds[target + "/" + name] = data
    for name, data in seeds.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
