#!/usr/bin/env python3
"""Writes a small seed corpus for the fuzz targets: a few ustar archives, hashed record files,
censorship files and TagMap and PhoneMap files."""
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
