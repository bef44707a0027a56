#!/usr/bin/env python3
"""Writes a small seed corpus for the fuzz targets: a few ustar archives, hashed record files and
text-processing rule sets."""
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


def ruleset_bytes(rules, root="normaliser", attributes='version="1.0"'):
    head = '<?xml version="1.0" encoding="UTF-8"?>\n'
    body = "".join("<replace><pattern%s>%s</pattern><replacement%s>%s</replacement></replace>\n"
                   % (pa, p, ra, r) for p, r, pa, ra in rules)
    text = '%s<%s xmlns="http://tessivane.org/ssml-ext" %s>\n%s</%s>\n' % (
        head, root, attributes, body, root)
    return text.encode("utf-8")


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
    for name, data in seeds.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
