#!/usr/bin/env python3
"""Writes a small seed corpus for the fuzz targets: a few ustar archives, hashed record files and
exceptions files (text, compiled and pronunciation lexicons)."""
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


def except_bin_bytes(keys, encoding=11, flags=0, max_words=1, max_pieces=1, xml_base=b""):
    """A compiled exceptions file; keys are (key bytes, [entry dicts]), each entry carrying its
    separator ("sep": 0, b"A"[0] or b"B"[0])."""
    def string(s):
        return bytes([len(s) + 1]) + s + b"\0" if s else b"\0"

    out = b"TESS_EXCEPT_BIN_6\0\x00" + struct.pack("<I", encoding)
    out += bytes([flags, max_words, max_pieces]) + string(xml_base)
    for key, entries in keys:
        out += bytes([len(key)]) + key
        for e in entries:
            for field in ("phonemic", "orthographic", "category", "lemma", "src", "ref"):
                out += string(e.get(field, b""))
            out += struct.pack("<3f", e.get("gain", 0.0), e.get("speed", 100.0),
                               e.get("tempo", 100.0))
            out += struct.pack("<3i", e.get("language", 0), e.get("country", 0),
                               e.get("scope", 2))
            meta = e.get("meta", [])
            out += bytes([e.get("prefer", 0)]) + struct.pack("<I", len(meta))
            out += b"".join(struct.pack("<I", k) for k in meta) + bytes([e.get("sep", 0)])
    return out


PLS_HEAD = (b'<?xml version="1.0" encoding="UTF-8"?>\n'
            b'<lexicon version="1.0" xmlns="http://www.w3.org/2005/01/pronunciation-lexicon"'
            b' xmlns:t="http://tessivane.org/ssml-ext" alphabet="%s" xml:lang="fr-FR"%s>\n')


def pls_bytes(body, alphabet=b"x-pelmira", attributes=b""):
    return PLS_HEAD % (alphabet, attributes) + body + b"\n</lexicon>\n"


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
        "except_text/plain": b"// voice exceptions\nutf-8\nDr : <Doctor> /i\n"
                             b"New York : <New York> [nu##jOrk] (NP)\n5 : <cinq> /s cardinal\n",
        "except_text/escapes": b"iso-8859-1\na\\:b : <c> // comment\n#include x.exc\n"
                               b"\xe9t\xe9 : [ete] /d /i\nw : [(..) a (.)]\n",
        "except_text/bad": b"utf8\na b : <x>\nx : <y\n#define z\n",
        "except_bin/doctor": except_bin_bytes([(b"\x00\x01dr", [{"orthographic": b"Doctor"}])],
                                              flags=1),
        "except_bin/parts": except_bin_bytes(
            [(b"\x00\x00xy", [{"src": b"all.wav", "sep": 0x41}, {"orthographic": b"x", "sep": 0x41},
                               {"orthographic": b"y", "meta": [1, 2], "sep": 0x42},
                               {"phonemic": b"[1]a[2]", "language": 44}]),
             (b"\x04\x00date1/2", [{"orthographic": b"half"}])],
            flags=4, max_words=2, max_pieces=3, xml_base=b"http://example.org/"),
        "except_bin/empty": except_bin_bytes([]),
        "except_pls/lexemes": pls_bytes(
            b'<lexeme role="t:N" t:opt="i"><grapheme>Dr</grapheme><phoneme>DOKTOE"R</phoneme>'
            b'<t:lemma>docteur</t:lemma></lexeme>\n'
            b'<lexeme t:scope="internal"><grapheme>New</grapheme><phoneme>nu</phoneme></lexeme>\n'
            b'<lexeme><grapheme>NY</grapheme><alias>New York</alias></lexeme>\n'
            b'<lexeme t:say-as="date"><grapheme>1/2</grapheme><phoneme prefer="true">A</phoneme>'
            b'<t:audio src="half.wav" gain="-6dB" speed="90%"/></lexeme>'),
        "except_pls/ipa": pls_bytes("<lexeme><grapheme>bonjour</grapheme><phoneme>b\u0254\u0303"
                                    "\u0292u\u0281</phoneme></lexeme>".encode(), b"ipa"),
        "except_pls/metadata": pls_bytes(
            b'<meta name="author" content="x"/><metadata><x:y xmlns:x="urn:x"/></metadata>'
            b'<lexeme xml:id="a"><grapheme>a</grapheme><grapheme>b</grapheme>'
            b'<alias xml:lang="en-GB" t:meta="[nil]">hello</alias><example>a</example></lexeme>'),
    }
    for name, data in seeds.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
