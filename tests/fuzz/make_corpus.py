#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into <root>/<target>/: a few small inputs each that
reach the reader's main paths (the item streams are written by fuzz_item_seeds). With a second
folder, also writes there the long reproducers, <long>/<target>/: inputs of tens of kilobytes that
once exhausted the stack or ran for minutes, too big to keep as files or to seed a campaign."""
import io
import os
import math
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


SSML = ('<speak version="1.1" xmlns="http://www.w3.org/2001/10/synthesis" '
        'xmlns:t="http://tessivane.org/ssml-ext" xml:lang="fr-FR">')


def markup_seeds():
    # The first byte: parsing (0 auto, 1 plain, 2 SSML, 3 commands) and encoding * 4.
    utf8 = 11 * 4
    return {
        "plain": bytes([1 + utf8]) + "Bonjour. Le train de 8 h 15 partira.".encode(),
        "latin1": bytes([1 + 6 * 4]) + "caf\xe9 cr\xe8me".encode("latin-1"),
        "ssml": bytes([2 + utf8]) + (SSML +
            '<p><s>Un <break time="300ms"/> deux</s></p>'
            '<prosody rate="80%" pitch="+2st" volume="+6dB" contour="(0%,+20Hz) (100%,+2st)">'
            'lent</prosody><say-as interpret-as="date" format="dmy">1/2/2020</say-as>'
            '<mark name="m1"/><lang xml:lang="en-US">hi</lang>'
            '<phoneme alphabet="ipa" ph="t&#x259;">to</phoneme><sub alias="W W W">WWW</sub>'
            '<audio src="bell.wav" clipBegin="1s">ding<desc>a bell</desc></audio>'
            '<lexicon uri="lex.pls" xml:id="l1" fetchtimeout="2s"/><lookup ref="l1">mot</lookup>'
            '<voice gender="female" xml:lang="de-DE">zwei</voice><t:checksum value="0x1"/>'
            '<token role="t:N">w</token><emphasis level="strong">fort</emphasis>'
            '<metadata><x xmlns="urn:x">y</x></metadata></speak>').encode(),
        "ssml10": bytes([0 + utf8]) + ('<?xml version="1.0"?><speak version="1.0" '
            'xmlns="http://www.w3.org/2001/10/synthesis" xmlns:t="http://tessivane.org/ssml-ext">'
            '<t:token>x</t:token><audio xml:base="http://example.org/s/" src="a/../b.wav"/>'
            '</speak>').encode(),
        "foreign": bytes([2 + utf8]) + (SSML + '<break xmlns:o="urn:o" o:time="1s"/>'
                                        '<o:e xmlns:o="urn:o"/></speak>').encode(),
        "empty-root": bytes([0 + utf8]) + b"<speak/>",
        "commands": bytes([3 + utf8]) + (
            '<tilt version="1">Un \\pitch pitch=+10% range=x-high\\ deux \\rate=120%\\ '
            '\\mark name=m1 type=wait\\ \\sayas< interpret-as=date format=dmy\\1/2'
            '\\sayas>\\ \\emph<=strong\\x\\emph>\\ \\break=300\\ \\volume=+6dB\\ '
            '\\flush\\ \\lang=en-US\\ \\audio src="my file.wav" clipBegin=1s\\ '
            '\\voice gender=male\\ \\phoneme ph=a\\ \\spell _text=abc\\ \\zel=3\\ '
            '\\version\\ \\timbre=1.2\\ \\\\ \\raw type=1 datas=ab\\ '
            '\\diacr _diacr=1\\ \\w role=N _text=mot\\</tilt>'
        ).encode(),
        "commands-latin1": bytes([3 + 6 * 4]) + "<tilt>caf\xe9 \\rate=slow\\ fin</tilt>".encode(
            "latin-1"),
        "entities": bytes([2 + utf8]) + ('<!DOCTYPE speak [<!ENTITY a "aaaa">'
            '<!ENTITY b "&a;&a;&a;">]>' + SSML + '&b;</speak>').encode(),
    }


VOICE = ('<?xml version="1.0" encoding="UTF-8"?>\n'
         '<TESSIVANE_VOICE tessivanename="sample" default_name="sample" language="fr-FR" '
         'accent="fr-FR" gender="female" version="1" age="30" pitch_mode="intrinsic" '
         'voice_range="100" voice_pitch_min="80" output_range="90" output_pitch_min="70" '
         'rate_mode="calculated" default_articulation_rate="1.2" default_pause_rate="0.8" '
         'gain="2">\n'
         '  <common><param key="lang" value="fr"/><file key="lexicon" value="lex/fr.bin"/>'
         '</common>\n'
         '  <module id="cutter" class="fr_cutter" loaded="first_time" info_input="1" info_output="0" '
         'verbose="0">\n'
         '    <param key="limit" value="12"/><param key="rate" value="0.5"/>\n'
         '    <file key="rules" value="rules.bin"/><voiceattribute name="gender"/>\n'
         '  </module>\n'
         '  <module id="sig" library="x"/>\n'
         '</TESSIVANE_VOICE>\n')


def voice_file_seeds():
    # The first byte: mode (0 scrambled only, 1 plain allowed, 2 header only) + 4 to scramble.
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "voices", "sample",
                           "voice.xml"), "rb") as f:
        sample = f.read()
    return {
        "sample-plain": bytes([1]) + sample,
        "sample-scrambled": bytes([4]) + sample,
        "full-plain": bytes([1]) + VOICE.encode(),
        "full-header": bytes([2 + 4]) + VOICE.encode(),
        "entities": bytes([1]) + b'<!DOCTYPE v [<!ENTITY n "x">]>'
                                 b'<TESSIVANE_VOICE tessivanename="&n;" language="en-US"/>',
    }


def config_seeds():
    # The first byte: line options (1 comments, 2 trim, 4 tabs), 8 strict, 16 a short buffer.
    text = (b"// engine settings\n[voice]\nname = sample\t// the voice\n"
            b"escaped = a\\/\\/b\\\\c\n\n[a]\r\nkey=value\r\n[b]\nfetch.proxy = http://p:3128/\n")
    settings = (b"fetch.proxy = http://proxy.example.org:3128/\nfetch.concurrency = 4\n"
                b"fetch.timeout = 5000\nfetch.max_size = 1048576\nfetch.allow = .example.org\n"
                b"fetch.refuse = *\nfetch.check_resolved_address = 1\n"
                b"fetch.ftp_password = me@example.org\n")
    return {
        "sections": bytes([7]) + text,
        "raw": bytes([0]) + text,
        "strict-short": bytes([7 + 8 + 16]) + text,
        "settings": bytes([7 + 8]) + settings,
    }


def uri_seeds():
    return {
        "absolute": b"http://user:pw@example.org:8080/a/./b/../c%20d?q=1&r#frag",
        "relative": b"../x/y?z\0http://example.org/a/b/c",
        "ipv6": b"ftp://[2001:db8::1]:21/pub/file.txt",
        "file": b"file:///usr/share/voice.xml",
        "tar": b"voices/fr.tar@voice.xml\0file:///opt/",
        "odd": b"//host:/%41%zz;p?#\0a:",
    }


def uri_fetcher_seeds():
    ftp = (b"220 ready\r\n331 pw\r\n230 in\r\n200 ok\r\n213 4\r\n229 (|||2000|)\r\n"
           b"150 go\r\n226 done\r\n221 bye\r\n\0data")
    return {
        "http": b"\x00http://example.org/a.wav\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "allowed-alone": b"\x00+.example.org\nhttp://other.org/x\nHTTP/1.1 200 OK\r\n\r\nx",
        "refused": b"\x08-10.0.0.0/8\n-[::1]\nhttp://[::ffff:10.1.2.3]/x\n",
        "too-large": b"\x02http://h/x\nHTTP/1.1 200 OK\r\n\r\n" + b"x" * 500,
        "ftp": b"\x10ftp://user:pw@example.org/f\n" + ftp,
        "document-file": b"\x01file:///tmp/voice.xml\n",
        "file": b"\x00file:///etc/hostname\n",
    }


def language_tag_seeds():
    return {
        "common": b"fr-FR\nen-US\nen-GB\nde\npt-BR\nes-419\n",
        "full": b"zh-Hant-TW-x-private\nsl-rozaj-biske\nen-a-bbb-x-a-ccc\n",
        "odd": b"i-klingon\nx-whatever\nEN-us\n-fr\nfr--FR\n\n",
    }


def pitch_marks_seeds():
    return {
        "marks": b"0 0\n80 0\n160 1\n243 1\n325 1\n405 0\n",
        "unterminated": b"0 1\n7 0",
        "bad": b"0 0\n80 2\n-5 1\n80  1\n+9 0\n99999999999999999999 1\n",
    }


def charset_seeds():
    # The first byte: charset index + 11 * the source charset index.
    return {
        "utf8": bytes([10 + 11 * 5]) + "caf\u00e9 \u0153uvre A\u0301 \u1e9e\u00df".encode(),
        "latin1": bytes([5 + 11 * 10]) + "na\u00efve \u00e0 la carte".encode("latin-1"),
        "cp1256": bytes([4]) + bytes(range(0x80, 0x100)),
        "invalid": bytes([10]) + b"\xc3\x28 \xe2\x82 \xf0\x9f\x98\x80 \xc0\xaf \xed\xa0\x80",
        "name": bytes([0]) + b"ISO-8859-15",
    }


def transcription_seeds():
    # The first byte picks the phoneme table (0 French, 1 English, ...).
    return {
        "french": bytes([0]) + b"b o~ Z u R|l @ m o~ d",
        "alternatives": bytes([0]) + b"l e <a+E> <+@> t R;l a t R",
        "english": bytes([1]) + b"h @ - l @U|w 3r l d",
        "nested": bytes([2]) + b"<a+<e+i>+> (x) / y",
    }


def phonetic_rules_seeds():
    # Options byte, replacement, focus literal, then words and boundaries one per line.
    return {
        "liaison": bytes([5]) + b"o\na\npa(t)\na\nmi(-ot/s)\nku\n-pa(t)\nS\npa(t)\nP\n",
        "alternatives": bytes([1 | 8]) + b"<o+u>\nt$\n<a+e>t\nta;pa\nM\npaTS\"a\n",
        "french": bytes([2 | 4]) + b"E\nA\nlEz(z)\nAmI\nbON\"(-On)\nA\nP\n",
        "insertions": bytes([0]) + b"e\n\n" + b"pa" * 300 + b"\n",
    }


def xml_guard_seeds():
    # The first byte: 1 namespaces, 2 through expat's buffer.
    body = ('<!DOCTYPE r [<!ENTITY a "xxxx"><!ENTITY b "&a;&a;&a;"><!ENTITY c "&amp;">'
            '<!ENTITY d "x&#38;y &a;z">]><r xmlns="urn:d" xmlns:t="http://tessivane.org/ssml-ext"'
            ' t:k="t:v">&b;<t:e a="&a;">&c;&d;</t:e></r>').encode()
    bomb = ("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">" +
            "".join('<!ENTITY %s "%s">' % (chr(98 + i), ("&%s;" % chr(97 + i)) * 10)
                    for i in range(5)) + "]><r>&f;</r>").encode()
    return {
        "plain": bytes([0]) + body,
        "namespaces": bytes([1]) + body,
        "buffer": bytes([3]) + body,
        "bomb": bytes([0]) + bomb,
        "external": bytes([1]) + b'<!DOCTYPE r SYSTEM "x.dtd" [<!ENTITY % p "v">]><r>t</r>',
    }


def phoneme_list_seeds():
    return {
        "alphabet": b"// French vowels and stops\ncase 1\na   1 0 0\nE   1 2 0x10\np   2 1 0\n",
        "no-case": b"a 1 0 0\nA 1 0 0 // upper\nb\\ 2 0 0\n",
        "meta": b"2\n1a name\n1b other trailing\n",
        "bad": b"case 2\nx 1\n",
    }


def voicebuild_corpus_seeds():
    wav = (b"RIFF\x24\xf0\xff\x7fWAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
           b"\x44\xac\x00\x00\x02\x00\x10\x00data\x00\xf0\xff\x7f" + b"\x01\x00\xff\xff" * 8)
    return {
        "texts": b"\x00; Core Sounds\nactivated: activ\xc3\xa9\ndigits/1: un\nbeeperr: (ahooga)\n",
        "fixes": b"\x01fix\tetes\t\xc3\xaates\nfix\t(emphase)\t\ndrop\tspy\tEnglish\n\x01Vous etes (emphase)",
        "mnemonics": b"\x02b|O~|Z|'u|r\ns|y|i|v|'i\nv|u|z2 E|t\n(en)|b|l|'u:\n",
        "g722": b"\x03" + bytes(range(256)),
        "wav": b"\x04" + wav,
    }


def http_seeds():
    # The first byte: 1 proxy, 2 size limit, 4 resumed, pieces of 8 << (bits 3-5), 64 user info.
    return {
        "plain": bytes([0x38]) + b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "chunked": bytes([0x38 | 1]) + (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                        b"5\r\nhello\r\n3;x=y\r\n abc\r\n0\r\nTrailer: t\r\n\r\n"),
        "until-close": bytes([0x40]) + b"HTTP/1.0 206 Partial\r\nServer: s\r\n\r\nrest of it",
        "limited": bytes([2 | 4]) + b"HTTP/1.1 200 OK\r\ncontent-length: 1000\r\n\r\n" + b"x" * 200,
        "refused": bytes([0x38]) + b"HTTP/1.1 404 Not Found\r\n\r\n",
    }


def ftp_seeds():
    # Control replies, a NUL, then what every data connection serves. The first byte: 1 size
    # limit, 2 binary, 4 resumed, pieces of 8 << (bits 3-5), 64 user info.
    login = b"220 ready\r\n331 password\r\n230 logged in\r\n"
    transfer = b"200 type\r\n213 5\r\n150 opening\r\n"
    return {
        "extended-passive": bytes([0x38 | 2]) + login + b"229 Entering (|||40001|)\r\n" +
                            transfer + b"226 done\r\n\0hello",
        "passive": bytes([0x38]) + login + b"500 no EPSV\r\n227 Entering (127,0,0,1,156,65)\r\n" +
                   transfer + b"226 done\r\n\0hello",
        "active": bytes([0x40 | 4]) + login + b"500 no\r\n500 no\r\n200 EPRT ok\r\n200 type\r\n"
                  b"213 20\r\n350 restarting\r\n150 opening\r\n226 done\r\n\0abcdefghij",
        "multiline": bytes([1]) + b"220-welcome\r\n220-more\r\n220 ready\r\n230 in\r\n"
                     b"229 (|||1|)\r\n200 t\r\n550 no size\r\n125 go\r\n451 aborted\r\n\0" +
                     b"y" * 300,
    }


def firewall_seeds():
    return {
        "names": b"+.example.org\n-*\n-intranet*\n+*.trusted.net\nwww.example.org\nintranet1\n"
                 b"a.trusted.net\nother.com\n",
        "ipv4": b"-10.\n-192.168.1.0/24\n-172.16.0.0/255.240.0.0\n-1?.*.0.1\n10.1.2.3\n"
                b"192.168.1.7\n172.20.0.1\n12.5.0.1\n8.8.8.8\n",
        "ipv6": b"-[fe80::*]\n-[2001:db8::]/32\n[fe80::1]\n[2001:db8::5]\n[::ffff:10.0.0.1]\n"
                b"::1\n",
    }


# Operation codes of the pattern programs.
OPEN, LIT, LIT_RUN, LIT_REP, ANY, REST, ANY_REP, SET, SET_RUN = 2, 4, 5, 7, 8, 9, 11, 12, 13
END, ACCEPT, CLOSE, BACKREF, BACKREF_RUN, NOT_SET = 20, 22, 24, 36, 37, 40


def bitmap(members, size=16, nul=False):
    m = bytearray(size)
    for c in members:
        m[ord(c) >> 3] |= 1 << (ord(c) & 7)
    if nul:
        m[0] |= 1
    return bytes(m)


def pattern_seeds():
    def seed(program, subject):
        return bytes([len(program)]) + bytes(program) + subject
    vowels = bitmap("aeiou")
    return {
        "anchored": seed([0x60, OPEN, 0, ANY_REP, 2, 255, CLOSE, 0, END, ACCEPT], b"mot"),
        "groups": seed([0x60, OPEN, 0, CLOSE, 0, OPEN, 1, ANY_REP, 2, 255, CLOSE, 1, END, ACCEPT],
                       b"abc"),
        "backref": seed([0x60, OPEN, 0, LIT_REP, ord("a"), 1, 255, CLOSE, 0, LIT, ord("-"),
                         BACKREF, 0, OPEN, 1, CLOSE, 1, BACKREF_RUN, 1, END, ACCEPT], b"aa-aa"),
        "left-context": seed([0x00] + [SET] + list(vowels) + [REST, LIT, ord("s"), END, ACCEPT],
                             b"chats"),
        "negated": seed([0x00, NOT_SET] + list(bitmap("e", nul=True)) + [SET_RUN] +
                        list(vowels) + [LIT_RUN, ord("x"), ANY, END, ACCEPT], b"xy\xe9eaix"),
        "refused": seed([0x60, CLOSE, 0, BACKREF, 0, ACCEPT], b"x"),
    }


def rule_tables_seeds():
    # Disambiguation (even first byte): no masks, strings null "NCte.." "NCtesm", no refs, one
    # test, one action row, one pass of three exec entries; then words. Syntagme (odd): one
    # result, a root result node; then words.
    disambig = bytes([0, 0, 3, 0, 2, 1, 0, 1, 0x02 | 0x80, 0x00, 0, 1, 1, 2, 0, 10, 1, 0, 8, 7,
                      3, 1, 0xff, 0, 2, 0, 1, 0xff, 0, 0, 0])
    syntagme = bytes([1, 1, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 5])
    words = bytes([0x1c, 0x25, 0x3e, 0x0b, 0x47, 0x80 | 0x17 * 5, 0x19, 0x2d, 0x13, 0xc8])
    return {"disambig": disambig + words, "syntagme": syntagme + words, "empty": b""}


def dico_header(*fields):
    out = b"".join(f.encode() + b"\0" for f in fields) + b"\0"
    return out + b"\0" * (-len(out) % 4)


def dico_bytes(n=2, dico_type="DIPHONE", version="DI1", language="fr-FR", record_size=0,
               encoding="lin"):
    """A matrix with one unit per cell, its segmentation and its signal, joined by the target's
    separator."""
    cells, lists, sgm, ana = b"", b"", b"", b""
    for cell in range(n * n):
        periods = [0, 4, 4, -3, 5]
        signal = bytes(range(sum(abs(v) for v in periods[1:]) * (2 if encoding == "lin" else 1)))
        cells += struct.pack("<IHH", len(lists), cell // n, cell % n)
        lists += struct.pack("<III", 1, len(sgm), 2 + 2 * cell) + bytes(range(record_size))
        sgm += struct.pack("<iihhhhHH", len(ana), len(signal), 0, 0, 2, len(periods), 0, 0)
        sgm += struct.pack(f"<{len(periods)}h", *periods)
        ana += signal
    axm = dico_header("AXM", "LE", "DU2", version, "fuzz", language, dico_type, str(n))
    return b"\n--dico--\n".join([
        axm + cells + lists, dico_header("SGM", "LE", "DU2", "SPEECHCODEC2", "24000") + sgm,
        dico_header("ANA", "LE", "DU2", "CT1", encoding, "24000") + ana])


def dico_seeds():
    return {
        "diphone": dico_bytes(),
        "fr4": dico_bytes(3, "SPC", "FR4", record_size=16, encoding="loia"),
        "snf_fr2": dico_bytes(2, "snf", "SNF_FR2", record_size=24),
        "snf_dje1": dico_bytes(1, "SNF", "SNF_DJE1", "dje", record_size=28, encoding="opus24_32"),
        "matrix_only": dico_bytes(2).split(b"\n--dico--\n")[0],
    }


def select_seeds():
    sep = b"\n--select--\n"
    costs = b"# 0\na 10\ni 10\nm 20\ns 20\np 30\nl 20\n"
    group = bytes([0, 5, 1, 0xCA, 0x90, 3, 0x42, 0xA4, 0])

    def matrix(*args, **kwargs):
        return dico_bytes(*args, **kwargs).split(b"\n--dico--\n")[0]

    return {
        "fr4": sep.join([matrix(7, "SPC", "FR4", record_size=16), costs, b"1_2_3\n70000\n", group]),
        "snf_fr2": sep.join([matrix(7, "SNF", "SNF_FR2", record_size=24), costs, b"", group]),
        "diphone": sep.join([matrix(7), costs]),
        "short_costs": sep.join([matrix(7, "SPC", "FR4", record_size=16), b"# 0\na 10\n"]),
        "bad_interdits": sep.join([matrix(7), costs, b"0_5\n"]),
        "outside": sep.join([matrix(7, "SPC", "FR4", record_size=16), costs, b"",
                             bytes([0, 7, 8, 1, 0])]),
    }


def unit_signal_seeds():
    """Segmentation, signal and unit list (offSgm, next) for rgl and tds."""
    seeds = {}
    for name, encoding in [("lin", "lin"), ("loia", "loia"), ("opus", "opus24_32"),
                           ("g726", "g726_32")]:
        parts = dico_bytes(2, encoding=encoding).split(b"\n--dico--\n")
        record = 20 + 2 * 5
        units = b"".join(struct.pack("<IB", k * record, next_) for k, next_ in
                         [(0, 2), (1, 1), (2, 2), (3, 0)])
        seeds[name] = b"\n--dico--\n".join([parts[1], parts[2], units])
    return seeds


def speak_fr_seeds():
    # The first byte: parsing (0 auto, 1 plain, 2 SSML, 3 commands).
    return {
        "plain": bytes([1]) + "Le train de 8 h 15 partira du quai numéro 3. Bonjour !".encode(),
        "numbers": bytes([1]) + "Le 14/07/1789, 3,5 % de 1 234 567 € ; 2e et XIVe.".encode(),
        "ssml": bytes([2]) + (SSML +
            '<p><s>Un <break time="300ms"/> deux</s></p><prosody rate="80%" pitch="+2st">'
            'lent</prosody><say-as interpret-as="date" format="dmy">1/2/2020</say-as>'
            '<mark name="m1"/><phoneme alphabet="ipa" ph="bɔ̃ʒuʁ">bonjour</phoneme>'
            '<sub alias="double vé">W</sub><emphasis level="strong">fort</emphasis>'
            '<audio src="http://example.org/bell.wav">ding</audio></speak>').encode(),
        "commands": bytes([3]) + '<tilt version="1">Un \\rate=120%\\ deux \\break=300\\ trois</tilt>'.encode(),
        # A break of an hour: cut to a minute, in bounded blocks.
        "break-of-an-hour": bytes([0]) + (SSML + 'A<break time="3600s"/>B</speak>').encode(),
        "break-of-2000000s": bytes([2]) + (SSML + '<break time="2000000s"/></speak>').encode(),
        # A word and a number too long for one phoneme group or one sentence.
        "word-of-2000-letters": bytes([1]) + b"tramonulipesako" * 134,
        "digits-of-2000": bytes([1]) + b"0123456789" * 200,
    }


def long_reproducers():
    return {
        # Matched by the firewall's expressions, which recurse per byte.
        "firewall/host-of-60000-bytes": b"-*.example.org\n" + b"a" * 60000 + b".example.org\n",
        # Written back as text, one recursion per node.
        "transcription/alternative-of-20000-phonemes": bytes([0]) + b"a " * 20000,
        # Canonical ordering by swaps of neighbours: quadratic in the run of marks.
        "charset/run-of-100000-marks": bytes([10]) + ("a" + "\u0301\u0323" * 50000).encode(),
    }


def wave_bytes(data, rate=8000, channels=1, bits=16, tag=1, big=False, extra=b""):
    e = ">" if big else "<"
    fmt = struct.pack(e + "HHIIHH", tag, channels, rate, rate * channels * bits // 8,
                      channels * bits // 8, bits)
    body = b"WAVE" + extra + b"fmt " + struct.pack(e + "I", 16) + fmt
    body += b"data" + struct.pack(e + "I", len(data)) + data
    return (b"RIFX" if big else b"RIFF") + struct.pack(e + "I", len(body)) + body


def sun_bytes(data, rate=8000, channels=1, encoding=3, big=True, size=None):
    e = ">" if big else "<"
    head = (b".snd" if big else b"dns.") + struct.pack(
        e + "5I", 24, len(data) if size is None else size, encoding, rate, channels)
    return head + data


def audio_file_seeds():
    # The first byte picks the format (0 Sun, 1 WAVE, 2 A-law, 3 mu-law, 4 l8k, 5 pcm), the
    # second the time-scale factor and output rate.
    tone = b"".join(struct.pack("<h", int(8000 * math.sin(i / 5.0))) for i in range(600))
    tone_be = b"".join(struct.pack(">h", int(8000 * math.sin(i / 5.0))) for i in range(600))
    return {
        "sun16": b"\x00\x01" + sun_bytes(tone_be),
        "sun_le_rest": b"\x00\x03" + sun_bytes(tone, big=False, size=0xFFFFFFFF),
        "sun_ulaw_stereo": b"\x00\x0a" + sun_bytes(bytes(range(256)) * 3, 16000, 2, 1),
        "wav16": b"\x01\x02" + wave_bytes(tone),
        "wav_rifx": b"\x01\x04" + wave_bytes(tone_be, big=True),
        "wav_u8_stereo": b"\x01\x0b" + wave_bytes(bytes(range(256)) * 2, 22050, 2, 8),
        "wav_list": b"\x01\x05" + wave_bytes(tone, extra=b"LIST\x03\x00\x00\x00abc\x00"),
        "wav_alaw": b"\x01\x13" + wave_bytes(bytes(range(256)), 8000, 1, 8, 6),
        "alaw": b"\x02\x03" + bytes(range(256)) * 4,
        "ulaw": b"\x03\x0c" + bytes(range(256)) * 4,
        "l8k": b"\x04\x01" + tone,
        "pcm": b"\x05\x1b" + tone_be,
    }


def fr_words_seeds():
    # byte 0 even: merge of "tag\nxsc\nlemma"; odd: the topic questions over the word
    return {
        "merge": b"\x00NCtesm_eng;NCtesm_deu\npAri;pari\nParis@2;Paris@1",
        "merge_dash": b"\x00-\npAri;pari\nx@2;y@1",
        "merge_groups": b"\x00NCtesm_eng/NCtesm_deu;VCnn_x\npAri;pari\na@4;b@2;c@1;d",
        "question": b"\x01films",
        "question_case": b"\x03ACTIONNAIRE",
        "question_empty": b"\x01",
    }


def nl_scanners_seeds():
    # byte 0: trace (bit 0); the cp1252 word
    return {
        "plural": b"\x00manen",
        "suffix": b"\x01tv's",
        "context": b"\x00bladden",
        "number": b"\x01tweeduizendvijfhonderdtwintig",
        "name": b"\x01Boeing",
        "capitals": b"\x00AB.",
        "accented": b"\x00\xefeken",
        "empty": b"\x01",
        "long": b"\x00" + b"x" * 16384,
    }


def nl_trans_seeds():
    # byte 0: rules per byte (bit 0), trace (bit 1); the tags, a newline, the cp1252 word part
    return {
        "plain": b"\x01\nhuis",
        "origin": b"\x03NCns.._eng\nknight",
        "numeral": b"\x01DACp..\nhonderden",
        "excluded": b"\x01DAC...\nongedaan",
        "diaeresis": b"\x01\nzee\xebn",
        "capitals": b"\x01\nKINDEREN\xc9",
        "newline": b"\x01_nld\nab\ncd",
        "long": b"\x01\n" + b"organisatie" * 27,
    }


def nl_phrasing_seeds():
    # Options byte, then one item a line: words as text, transcription and tags, boundaries.
    cp = "cp1252"
    return {
        "sentence": bytes([0]) + "Op\tO'p\tSI\nde\td@\tDDD...\nhoofdstad\thO'ft.stAt\tNCns..\n"
                                 "maken\tma:'.k@n\tVMn...\n.\t\tF\nH\n".encode(cp),
        "belgium": bytes([1]) + "hij\thEj\tPEsm3n\nloopt\tlo'pt\tVMip3s\nP\n"
                                "zeventig\tze:'.v@n.t@x\tDAC...\n?\t\tF\nG\n".encode(cp),
        "marks": bytes([2 | 4]) + "caf\xe9\tka.fe:';ka'fe\tNCns..\n,\t\tF\nS\n"
                                  "zang\tzANG\"\tNCns..\nQ\nM\n:\t:'.,\t\n".encode(cp),
    }


def nl_text_seeds():
    # byte 0 bit 7 clear: the cutter, say-as (bits 0-2), one item per line (bit 3); cp1252 text.
    # bit 7 set: the number readers, kinds (bits 0-3); byte 1: say-as (bits 0-2), format
    # (bits 3-5), Belgian (bit 6); the word
    return {
        "sentence": b"\x00Op 25-12-2016 om 14:30 uur betaalde J. Jansen 1.250,50 euro.",
        "words": b"\x00zo\x92n 'S-Hertogenbosch zee-egel AT&T H&M 5-jarig XIXe De man.",
        "address": b"\x00zie www.tessivane.nl/nieuws of jan@post.nl nu",
        "spell": b"\x04ab 1\nc",
        "ring": b"\x00" + b"b," * 70,
        "integer": b"\x86\x00" + b"2500000",
        "telephone": b"\x86\x030201234567",
        "belgian": b"\x86\x402012",
        "date": b"\x82\x0925-12-2016",
        "duration": b"\x86\x2a90",
        "real": b"\x81\x001.250,5",
        "separated": b"\x82\x0012/34,5",
        "roman": b"\x84\x00XIVe",
        "long roman": b"\x88\x05MCMXCIVabcdefghijklmnopqrstuvwxyzabcdefg",
    }


def de_text_seeds():
    # byte 0: say-as (bits 0-2), one item per line (bit 3); cp1252 text
    return {
        "sentence": b"\x00Am 24.12. kostet es um 12:30 Uhr 5,50\x80.",
        "units": b"\x00Dr. Meier wiegt 3,5 kg. Der Zug f\xe4hrt 5 km/h, 1 t und 20 \xb0C.",
        "spell": b"\x04ab 1\nc",
        "telephone": b"\x0b-5\n030 1234567\n1.5-2.5",
        "long": b"\x00" + b"7" * 140 + b" Ende",
    }


def ar_text_seeds():
    # byte 0: say-as (bits 0-2), one item per line (bit 3); bit 7: one word to the
    # transliteration (bit 0: marked _MC_); bit 6: the number readers, kinds (bits 0-3), byte 1
    # say-as (bits 0-2), format (bits 3-5), Egypt (bit 6); cp1256 text
    sentence = "كتب الولد الدرس في 12:30. mar7aba!".encode("cp1256")
    return {
        "sentence": b"\x00" + sentence,
        "numbers": b"\x08" + "1/2/2010 00,5 1 000 000 ال5 و5 1.2.2010 هـ".encode("cp1256") + b"\n-5 1,5-2,5",
        "words": b"\x00" + "مرحباabc مرحبا-عالم U.S.A. XIV 2ab \u200f".encode("cp1256"),
        "spell": b"\x04ab c\nde",
        "ring": b"\x00" + "ب,".encode("cp1256") * 70,
        "chat": b"\x81madrasat-aN",
        "script": b"\x80" + "وَاَلْكِتَاب".encode("cp1256"),
        "long": b"\x81" + b"aa2" * 3000,
        "integer": b"\x47\x00123",
        "date": b"\x40\x00" + "1/9/1430ه".encode("cp1256"),
        "egypt": b"\x40\x4901/01/2010",
        "time": b"\x41\x0022:15",
        "duration": b"\x47\x2290",
        "sequence": b"\x43\x001,5-2,5",
        "roman": b"\x49\x05XIV",
        "long roman": b"\x49\x05Mabcdefghijklmnopqrstuvwxyzabcdefg",
        # A real number of other bytes; a duration whose field set aside becomes the hours.
        "real shape": b"\x62\xd5 c\n0\xe6",
        "time aside": b"Ab\x0021\xd5 c\ndede5",
    }


def it_scanners_seeds():
    # byte 0: trace (bit 0), tags (bits 1-7: a tag result text, 100-118 an origin marker,
    # others none); then one cp1252 word
    return {
        "small": b"\x00velocemente",
        "casa": b"\xfecasa",
        "noun": bytes([2 * 26]) + b"casa",
        "english": bytes([2 * 108]) + b"cc",
        "verb": bytes([2 * 60]) + b"dimmi",
        "capitals": b"\x01VELOCEMENTE",
        "name": b"\x01Smith",
        "initials": b"\x00A.B.&",
        "accents": b"\x00universit\xe0",
        "empty": b"\x01",
        "long": b"\x00" + b"Bc" * 9000,
    }


def ar_models_seeds():
    # a grouping model file: symbol records, the 1- and 2-gram keys and a 3-gram's group tag
    return {
        "group": hashdb_bytes([
            (b"Cpc", struct.pack("<H", 1)), (b"ka", struct.pack("<H", 2)),
            (b"Cem", struct.pack("<H", 3)), (struct.pack("<H", 1), b"\x01"),
            (struct.pack("<2H", 1, 2), b"\x01"), (struct.pack("<3H", 1, 2, 3), b"N"),
        ]),
        "long-group": hashdb_bytes([
            (b"Cpc", struct.pack("<H", 1)), (struct.pack("<H", 1), b"\x01"),
            (struct.pack("<2H", 1, 1), b"\x01"), (struct.pack("<3H", 1, 1, 1), b"N/V" * 21),
        ]),
        "bad-symbol": hashdb_bytes([(b"Cpc", b"\x01\x00\x00")]),
        "empty": b"",
        # a tag trigram model: symbols with their unigram scores, a 2-gram and a 3-gram score
        "trigram": hashdb_bytes([
            (b"<s>", struct.pack("<2H", 1, 8192)), (b"N", struct.pack("<2H", 2, 16384)),
            (b"V", struct.pack("<2H", 3, 16384)),
            (struct.pack("<2H", 1, 2), struct.pack("<H", 4096)),
            (struct.pack("<3H", 1, 1, 2), struct.pack("<H", 800)),
            (struct.pack("<3H", 1, 2, 3), b"\x01"),
        ]),
    }


def ar_scanners_seeds():
    # byte 0: trace (bit 0), tags (bits 1-7: a tag result text, 120-122 a word marked eng, fra
    # or arb, others none); then one cp1256 word
    return {
        "kitab": b"\x00" + "كِتَاب".encode("cp1256"),
        "traced": b"\x01" + "وَبِالكِتَابِ".encode("cp1256"),
        "clitics": bytes([2 * 43]) + "فَكَتَبُوهُمْ".encode("cp1256"),
        "ending": bytes([2 * 117]) + "مَدرَسَةٌ".encode("cp1256"),
        "english": bytes([2 * 120]) + b"Paris",
        "french": bytes([2 * 121]) + b"chateau",
        "arb": bytes([2 * 122]) + "بّ".encode("cp1256"),
        "empty": b"\x01",
        "long": b"\x00" + "بَ".encode("cp1256") * 9000,
    }


def it_chain_seeds():
    # byte 0: one item per line (bit 0); cp1252 text for the whole Italian chain
    return {
        "sentence": b"\x00La casa di mio fratello \xe8 molto bella.",
        "lines": b"\x01S\xec , vengo .\nChi \xe8? Tre anni, cento anni!\nqualche casa",
        "numbers": b"\x00Il 25/12/2017 alle 12:30 pag\xf2 1.234,50 \x80 e duecentesimo.",
        "letters": b"\x00abc XYZ \x81\x8d\x9d ... (x) - ; ?? !!!",
        "long": b"\x00" + b"parlano " * 40 + b"." + b"a" * 300,
    }


def it_text_seeds():
    # byte 0: say-as (bits 0-2), one item per line (bit 3), say-as format (bits 4-5); cp1252
    return {
        "sentence": b"\x00Il 25/12/2017 alle 12:30 PERCHE' pag\xf2 1.234,50 \x80?",
        "numbers": b"\x08-5 3,14 2\xbd 1.234.567,5\n3\xaa XIV\xaa 12-34-56 333 1234567\nA4 2017bis",
        "words": b"\x00L'U.E. e l'acqua, 'stamattina po' CITTA\x92 c\xb8a; www.esempio.it",
        "spell": b"\x04ab c\nde",
        "duration": b"\x1290 45 7",
        "cardinal": b"\x05XIV Le 12.30 3201234567",
        "date": b"\x31" + b"12/25/2017 31/13/2017 12",
        "long": b"\x00" + b"," * 150 + b" fine " + b"7" * 140,
    }


def ha_phonsyl_seeds():
    # byte 0: the language (modulo 4: ha, dje, ff, sw); records of a kind byte (0 a word, 1 a
    # MEL, 2 a pause, 3 a word in the other encoding), a word's text and transcription each
    # ended by a newline, a MEL's or pause's value byte
    def word(text, xsc, kind=0):
        return bytes([kind]) + text + b"\n" + xsc + b"\n"
    sentence = word(b"kaara", b"ka:^ra'") + word(b"bak", b"bak") + word(b"a", b":a") + \
        bytes([1, 1]) + word(b"abba", b"abba") + bytes([2, 100]) + word(b".", b"")
    return {
        "hausa": b"\x00" + sentence,
        "zarma": b"\x01" + sentence + word(b"akna", b"akn`a") + word(b"nn", b"n:n"),
        "fula": b"\x02" + sentence + word(b"ba", b"ba;bo") + word(b"x", b";"),
        "swahili": b"\x03" + word(b"kitabu", b"kitabu") + word(b"mtu", b"mtu") +
        word(b"caf\xe9", b"tS\"af\xe9", 3) + bytes([2, 3]),
        "silences": b"\x00" + word(b"w", b"_ka_") + word(b"v", b"ka_ka"),
        "marks": b"\x01" + word(b"m", b":'`^v") + word(b"q", b"\"\"\"") + word(b"z", b"xyz"),
        "long": b"\x02" + word(b"long", b"ka" * 3000 + b":" * 50),
    }


def ha_text_seeds():
    # byte 0: a characters say-as (bit 0), one item per line (bit 1); UTF-8 text, cut in Hausa
    # and in Zarma
    return {
        "sentence": b"\x00Sannu. Ina kwana? Ya yi kyau. U.S.A. Sannu zo. shi",
        "numbers": "\x0012:30, 1.22 1.222 1.2222 31/12/1999 12/31/1999 1 000,50 -4 1\u00ba "
                   "MMMM XIV\u00ba i\u00ba 5 - 3 abc-4 \u00bd".encode("utf-8"),
        "words": "\x02\u0198asar \u0253a\u027da \u0101a\u0300 a\u2019b \u0272a\u014b "
                 "\u01cea\u0330\nh\u00e3\u00e3r\u00ec \u2014 \u00a0".encode("utf-8") +
                 b" \xc2\xa0 \xe2\x80",
        "respell": "\x00kaa 'yaa'yaa b'ak'i \u0101\u0302 \u00e1\u00e0 rr\u0303 "
                   "\u00e3\u0300\u00e3\u0301 \u01f9 \u1e1b".encode("utf-8"),
        "address": b"\x00x.y/z sani@mail.ng a.b a.b.",
        "spell": "\x01ab c\u0253\nab".encode("utf-8"),
        "ring": b"\x00" + b"," * 150,
    }


def wo_phrasing_seeds():
    # records of a kind byte (modulo 6: 0 a word, 1 a word read letter by letter, 2 a word in
    # another encoding, 3 a MEL, 4 another segment, 5 a pause), a word's text, transcription and
    # tags each ended by a newline, a segment's or pause's value byte
    def word(text, xsc, tags=b"NC", kind=0):
        return bytes([kind]) + text + b"\n" + xsc + b"\n" + tags + b"\n"
    sentence = word("kër".encode("utf-8"), b"k@r") + word(b"gi", b"gi", b"DAC") + \
        word(b"ceeb", b"cE:b") + word(b",", b"", b"F") + word(b"dem", b"dEm", b"V") + \
        word(b"na", b"n9", b"W") + word(b".", b"", b"F")
    return {
        "sentence": sentence + bytes([5, 200]),
        "segments": word(b"xale", b"x9lE") + bytes([3, 2]) + word(b"yi", b"ji", b"DAC") +
        bytes([4, 1, 4, 3]) + word(b"jigeen", b"Jige:n") + bytes([5, 0]),
        "alternatives": word(b"ab", b"ab;cd") + word(b"k9t", b"k9t") + word(b"bb", b"bb") +
        word(b"a", b"a:", b"NC", 1) + word(b"caf\xe9", b"kafe", b"NC", 2),
        "rewrite": word(b"sto", b"stO") + word(b"tee", b"t%") + word(b"Ei", b"Ei9") +
        word(b"mbb", b"mb:k:t"),
        "long": word(b"long", b"k9" * 3000 + b":" * 50),
    }


def hz_scanners_seeds():
    # byte 0: trace (bit 0); then one word
    return {
        "kud": b"\x00kud",
        "tone": "\x01r\u00ecg\u0101".encode("utf-8"),
        "hooked": "\x00\u0199as\u0101 fa\u0257i".encode("utf-8"),
        "apostrophe": b"\x01'yar k'y",
        "nouns": "\x00sarauniya ko\u0300\u0300".encode("utf-8"),
        "zarma": "\x01\u00e0nt\u00e8 k\u00f4y ay".encode("utf-8"),
        "newline": b"\x00a\nb\x03",
        "cp1252": b"\x00kitabu\x92\xe9",
    }


def wo_scanners_seeds():
    # byte 0: trace (bit 0), tags (bits 1-7: a guessed tag text 0-4, 5-7 a marked noun, others
    # none); then one UTF-8 word
    return {
        "native": b"\xfedakar",
        "noun": bytes([2 * 4]) + b"ly",
        "french": bytes([2 * 5]) + b"xale",
        "english": bytes([2 * 6 + 1]) + b"washington",
        "wolof": bytes([2 * 7]) + b"b''le",
        "ordinal": "\x01j\u00e0ngeelu".encode("utf-8"),
        "name": b"\x00Bordeaux",
        "vowels": "\x00\u00f3\u00f3\u00f3 b\u00e0ax".encode("utf-8"),
        "prefix": b"\x00ma-xam",
        "broken": b"\x00\xc3\xa9\xc3\x80\xa9M\xa8h",
        "empty": b"\x01",
        "long": b"\x00" + b"a" * 17000,
    }


def ff_text_seeds():
    # byte 0: Swahili in cp1252 (bit 0, else Fula in UTF-8), a characters say-as (bit 1), the
    # say-as code of the Swahili number readers (bits 2-4) and its format (bits 5-7)
    return {
        "fula": "\x00Mi yi\u0257i \u0253e. \u0181e ngari! A. B. Nawo 05/13/2020 10:30 9.30 "
                "1 000 000 3 - 4 abc-4 2e XIVe l\u2019\u0253e x\u2013y".encode("utf-8"),
        "fula_address": b"\x00awa@post.sn ko.be2! ba www.ko.sn J.-P. l'A.B.C. R&K",
        "fula_spell": "\x02\u0253a b.\nko".encode("utf-8"),
        "swahili": b"\x01Watu 2wa walikuja. Kesho 12/05/12 10:30 10.30 6.420 0712 345678 "
                   b"1\xaa 5kg XIX xix XIXwa Ia Ng\x92ombe \x8a ng'ombe",
        "swahili_spell": b"\x03ab \x9c.\nxx",
        "ring": b"\x00" + b"b," * 70,
        "trans": b"\x00mbaal pullo \xc9\xb2\xc9\xb2nny\nggn",
        "sw_date": bytes([1 | 1 << 2 | 2 << 5]) + b"2020/12/05 12/05/2020 1-3",
        "sw_time": bytes([1 | 2 << 2]) + b"9:30 14:00:00 05:10 4",
        "sw_duration": bytes([1 | 2 << 2 | 3 << 5]) + b"90 45 2.5",
        "sw_numbers": b"\x01" + b"12000005 1,234.5 3.14 0712 345678 2wa XII Ia B52x 1.5-2.5 \xbd",
        "sw_telephone": bytes([1 | 3 << 2]) + b"-5 4567 1 000,5",
    }


def wo_text_seeds():
    # byte 0: a characters say-as (bit 0), one item per line (bit 1); UTF-8 text
    return {
        "sentence": b"\x00Ci 12:30 la. A. Ndakaaru dem na.",
        "numbers": "\x001 000 000, 3eel 2\u00ba XIVeelu 05,5 3\u00bd 12/05/2023 1 2 3 A4 -4"
                   .encode("utf-8"),
        "words": "\x02a\u2019b \u00f1\u00e9pp J.-P. A.B.C.D. word-4 5 - 3\n\u4e2d\u00df \xa0"
                 .encode("utf-8") + b" \xc2\xa0 \xe2\x80",
        "address": b"\x00waa.xam/yoon, awa@post.sn A.B.C.D",
        "spell": "\x01\u00f1a b.\nak".encode("utf-8"),
        "ring": b"\x00" + b"b," * 70,
        "date": b"\x24" + b"12/03/2020 01/03/2020 12/13/2020",
        "time": b"\x68" + b"90 10:30 2,5",
        "derem": b"\xdc" + b"-12 2147483647 5",
        "roman": b"\x14" + b"XIV IIu xiv Xuuuuuuuuuuuuuuuuuuuu",
    }


def es_text_seeds():
    # byte 0: say-as (bits 0-2), one item per line (bit 3), say-as format (bits 4-7); cp1252 text
    return {
        "sentence": b"\x00El 12-05-2017 a las 12:30 pag\xf3 10.000 \x80.",
        "numbers": b"\x00-5 007 0123 1000001 21\xba 300\xaa XIV\xba 3,14 2\xbd 1 000 000,25",
        "sequences": b"\x001,2,3 91 555 12 34 10:30:15 12h30 1/2",
        "date": b"\x1912-05-2017\n05/12/99",
        "time": b"\x7a90 1,5 12:30",
        "spell": b"\x04ab c\nJ.R. Smith",
        "address": b"\x00ana_p@correo.es www.ejemplo.es EE.UU. \xbfQu\xe9? dijo \xe9l",
        "long": b"\x00" + b"7" * 140 + b" fin",
    }


def es_chain_seeds():
    # cp1252 text for the Spanish text chain
    return {
        "sentence": b"La casa de mi hermano es muy bonita.",
        "stress": b"Lentamente, el joven vio el sol y el papel.",
        "numbers": b"El 12-05-2017 a las 12:30 pag\xf3 10.000 \x80.",
        "unknown": b"Zzxq pfff S.A. \xbfQu\xe9? \xa1Ay! tr\xe1nsito",
        "empty": b"",
    }


def pt_chain_seeds():
    # byte 0: bit 0 one item per line; then cp1252 text for the Portuguese text chain
    return {
        "sentence": b"\x00A casa do meu irm\xe3o \xe9 muito bonita.",
        "lines": b"\x01A casa.\nDo meu irm\xe3o?\n",
        "numbers": b"\x00Em 25/12/2017, \xe0s 10h30, o Sr. Silva pagou 1.234,50 euros.",
        "unknown": b"\x00Zzxq pfff \xa1Ol\xe1! s\xe9c. XIV a.C.",
        "empty": b"\x00",
    }


def es_scanners_seeds():
    # byte 0: the tag guess (bit 2), else the letter-to-sound driver: rules per byte (bit 0),
    # trace (bit 1), then the tags, a newline, the word; for the tag guess, trace (bit 1) and
    # one cp1252 word
    return {
        "plain": b"\x01\nchico",
        "origin": b"\x03NP_fra\nbeaucoup",
        "capitals": b"\x01NC_spa\n\xc1ngel CIELO",
        "newline": b"\x01X_a_deu;Y_eng\nhoy\nmuy",
        "tag-ending": b"\x06hablar\xedamos",
        "tag-name": b"\x06Goldoros",
        "tag-capitals": b"\x04EST\xc1NDOLA",
        "tag-initials": b"\x04A.B.&",
        "tag-long": b"\x04" + b"Sz" * 9000,
    }


def es_morph_seeds():
    # one cp1252 word, NULs and newlines included
    return {
        "verb": b"cantaba",
        "prefix": b"antirrobo",
        "ligature": b"maestro",
        "capital": b"Antirrobo",
        "nul": b"ca\x00sa",
        "newline": b"ab\ncd",
        "empty": b"",
        "accents": b"d\xe9nosla \x9c\xe6",
        "long": b"cantaba" * 3000,
    }


def pt_text_seeds():
    # byte 0: say-as (bits 0-2), one item per line (bit 3); cp1252 text
    return {
        "sentence": b"\x00Em 25/12/2017, \xe0s 10h30, o Sr. Silva pagou 1.234,50 euros.",
        "kinds": b"\x00XXI\xaa 1\xba 3.14 24:00 d\x92\xc1gua abc.de.fg?x=1 ola-5 Sim?! n\xe3o",
        "spell": b"\x04ab 1\nc",
        "lines": b"\x08J.R.R. Fulano\n1 000 000 euros\n10 - 20",
        "long": b"\x00" + b"7" * 140 + b" fim",
        "numbers": b"\x10" + b"1.234.567,89 2017 1000000000 XIV 21\xaa 0,05 1\xbd 12:30:15",
        "date": b"\x21" + b"25/12/2017 2017/12/25 25 12 2017",
        "duration": b"\x82" + b"90 3725 1,5",
    }


def pt_morph_seeds():
    # byte 0: trace (bit 0); the rest one cp1252 word
    return {
        "plain": b"\x00livr\xf5es",
        "prefix": b"\x01contra",
        "name": b"\x00Oberhausen",
        "capitals": b"\x01ONU",
        "ligature": b"\x00\x9cuvre\x9c",
        "empty": b"\x00",
    }


def pt_trans_seeds():
    # byte 0: trace (bit 0); the tag list, a NUL and the word, or the word alone
    return {
        "casa": b"\x01casa",
        "marked": b"\x00N..sm_eng;A..sm_fra\x00knight",
        "native": b"\x00NP_por\x00autom\xf3vel",
        "empty": b"\x00",
        "line": b"\x01m\xe3o\nlixo",
    }


def de_twolevel_seeds():
    # byte 0: morph entry class (bits 0-1), expected "+" (bit 2); files split at "\n==\n"
    sep = b"\n==\n"
    # The German language data: graphemic files, phonetic set 0, the morphemes and the grammar.
    data = os.path.join(os.path.dirname(__file__), "..", "..", "data", "de", "morph")
    german = []
    for name in ("gtwol.lex", "gtwol.gram", "ptwol0.lex", "ptwol0.gram", "morph.lex", "word.gram"):
        with open(os.path.join(data, name), "rb") as f:
            german.append(f.read())
    files = [b". . DEF\n", b"0 DEF 0\n0 % -1\n", b"H h P\nAA\" a P\nU u P\nS s P\n",
             b"0 P 0\n0 % -1\n", b"haus haus N 1\nh h N 2\nas as N 1\n% % E -1\n",
             b"0 N 1 0\n1 N 1 1\n1 E 1 0\n1 W -1\n"]
    return {
        "haus": b"\x01" + sep.join(files) + sep + b"haus\nhas\n",
        "expected": b"\x05" + sep.join(files) + sep + b"haus\n",
        "broken": b"\x02" + sep.join([b"ab\n", b"0 X\n-1 X 2\n", b"", b"70 P 0\n", b"a\n",
                                    b"3 N -1\n"]) + sep + b"x" * 201 + b"\n",
        "german": b"\x02" + sep.join(german) + sep + "Fahrkarten\nzwanzigsten\nunbekannt\n"
                  "H\u00e4user\n".encode("cp1252"),
    }


def fr_numbers_seeds():
    # kind byte (0 time, 1 real, 2 sequence, 3 ordinal, 4 roman ordinal, 5 alphanumeric,
    # 6 number, 7 decimal, 8 roman), SAY_AS byte (bit 6: given; code, format, bit 7: currency)
    return {
        "time": b"\x00\x00" + b"12h30",
        "real": b"\x01\x00" + b"12 345,5",
        "sequence": b"\x02\x00" + b"1,5-2,5",
        "date": b"\x02\x49" + b"31/12/1999",
        "ordinal": b"\x03\x00" + b"1001e",
        "roman_ordinal": b"\x04\x00" + b"XIXe",
        "alphanumeric": b"\x05\x00" + b"24h00",
        "number": b"\x06\x00" + b"80000",
        "telephone": b"\x06\x43" + b"0123456789",
        "dala": b"\x06\xf0" + b"12",
        "long": b"\x06\x00" + b"7" * 1000,
        "decimal": b"\x07\x00" + b"3,14\xbd",
        "minutes": b"\x06\x62" + b"90",
        "roman": b"\x08\x45" + b"MCMXCIX",
    }


def ha_numbers_seeds():
    # kind byte (0 date, 1 time, 2 real, 3 sequence, 4 ordinal, 5 roman ordinal, 6 alphanumeric,
    # 7 number, 8 decimal, 9 roman), say-as byte (bit 6: given; code, format, bit 7: currency)
    return {
        "date": b"\x00\x00" + b"12/03/2024",
        "islamic": b"\x00\x00" + b"1/9/1445h",
        "time": b"\x01\x00" + b"21:45",
        "duration": b"\x01\x62" + b"3725",
        "real": b"\x02\x00" + "12.345\u00be".encode(),
        "sequence": b"\x03\x00" + b"1,5-2,5",
        "ordinal": b"\x04\x00" + b"1st",
        "roman_ordinal": b"\x05\x00" + b"XIXe",
        "alphanumeric": b"\x06\x00" + b"AB12CD",
        "number": b"\x07\x00" + b"21001000000",
        "telephone": b"\x07\x43" + b"-0123",
        "dala": b"\x07\xf0" + b"2503",
        "long": b"\x07\x00" + b"7" * 1000,
        "decimal": b"\x08\x00" + "-0,5\u00bd".encode(),
        "stray_fraction": b"\x08\x00" + b"2\xc2\xbc\xbd\xc2",
        "roman": b"\x09\x45" + b"XXI",
    }


def voice_recipe_seeds():
    """Voice recipes: the keys a voice has, and lines the reader refuses."""
    return {
        "recipe": b"# a voice\nname\tzz-test\nlanguage\tfr\ngender\tfemale\n"
                  b"records\tFR4\ntargets\tcontext\tposition\tmelody\n"
                  b"copy\tlexicon.lex\t@lexicon\ncopy\tphonemes.txt\tdata/phonemes.txt\n"
                  b"readme\tA test voice.\nreadme\n",
        "copy-escape": b"copy\t../x\tsource\n",
        "copy-absolute": b"copy\t/etc/x\tsource\n",
        "long-name": b"name\t" + b"n" * 60 + b"\n",
        "chain": b"name\tv\nchain\tchain.xml\n",
    }


def diphone_group_seeds():
    """Grouped LPC diphone databases: one unit in each byte order, and files the reader refuses
    (cut short, an offset past the end, marks that fall back)."""
    def f32(v, little):
        return struct.pack("<f" if little else ">f", v)

    def group(times, middle=1, little=True, order=1, mulaw=None, shift=0):
        mulaw = mulaw if mulaw is not None else bytes([0x80] + [0xFF] * 23)
        track = ("EST_File Track\nDataType binary\nNumFrames %d\nByteOrder %s\nNumChannels %d\n"
                 "BreaksPresent true\nCommentChar ;\n\nEST_Header_End\n"
                 % (len(times), "01" if little else "10", order + 1)).encode()
        for t in times:
            track += f32(t, little) + f32(1.0, little) + f32(1000.0, little)
            track += b"".join(f32(0.25, little) for _ in range(order))
        signal = b".snd" + struct.pack(">IIIII", 24, len(mulaw), 1, 16000, 1) + mulaw
        index = b"pau-aa 0 %d %d\n" % (len(track) + shift, middle)
        return (b"EST_File index\nDataType ascii\nNumEntries 1\nIndexName test\n"
                b"DataFormat grouped\nVersion 2\ntrack_file_format est_binary\n"
                b"sig_file_format snd\nEST_Header_End\n" + index + track + signal)

    good = group([0.0005, 0.001, 0.0015])
    return {
        "little": good,
        "big": group([0.0005, 0.001, 0.0015], little=False),
        "order-2": group([0.0005, 0.001], middle=0, order=2),
        "cut": good[: len(good) // 2],
        "signal-past-end": group([0.0005, 0.001, 0.0015], shift=4096),
        "falling-marks": group([0.001, 0.0005, 0.0015]),
        "late-middle": group([0.0005, 0.001], middle=5),
    }


def voicebuild_work_seeds():
    """The voice writer's readers: a phoneme list, a prompt list and phone labels (the first byte
    chooses the reader), valid ones and the faults they refuse."""
    return {
        "phonemes": b"\x00// list\ncase 1\n#   0 0 0\nA 2 5 1\nS 1 4 0x0\n",
        "phonemes-two-pauses": b"\x00# 0 0 0\n# 0 0 0\n",
        "phonemes-long-name": b"\x00# 0 0 0\nABCDE 2 1 1\n",
        "prompts": b"\x01digits/1\tun\nhello\tbonjour\r\n\n",
        "prompts-escape": b"\x01../x\ty\n",
        "prompts-absolute": b"\x01/etc/x\ty\n",
        "labels": b"\x020 960 #\n960 2335 M\n2335 4457 A\n4457 5000 Z\n5000 6000 #\n",
        "labels-gap": b"\x020 10 #\n20 30 A\n",
        "labels-empty": b"\x02",
    }


def fr_prosody_seeds(kind):
    """The French prosody settings files: small valid files and the faults the readers refuse."""
    scheme = b"".join(b"%d %d " % (m, r) + b" ".join(b"%d" % (100 + 5 * c) for c in range(10)) + b"\n"
                      for m in range(3) for r in range(5))
    seeds = {
        "durminmax": {
            "vowels": b"\x00// classes\n" + b"80 100 85 105 90 110 60 80 95 115\n" * 14,
            "consonants": b"\x01" + b"70 90 65 85 75 95 70 90 60 80 55 75 50 70 65 85 17\n" * 3,
            "short": b"\x01" + b"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n",
            "big": b"\x00" + b"2147483647 -2147483648 " * 5 + b"\n",
        },
        "durint": {
            "plain": b"A 100 2\nI 85 0\nP 80 0 // stop\nR 65 5\nZZ 10 1\n",
            "duplicate": b"A 100 2\nA 90 2\n",
            "category": b"A 100 7\n",
            "name": b"ABC 1 1\n",
        },
        "donmark": {
            "plain": b"0 2 0 3 0\n1 0 0 5 0\n5 1 0 8 0\n",
            "negative": b"-1 0 0 3 0\n",
            "absurd": b"2147483647 0 0 3 0\n",
            "long": b"0 0 0 3 " + b"0" * 120 + b"\n",
        },
        "donmel": {
            "plain": scheme,
            "missing": scheme.split(b"\n", 1)[1],
            "row": b"0 5 1 2 3 4 5 6 7 8 9 10\n",
            "negative": b"-3 0 1 2 3 4 5 6 7 8 9 10\n",
            "absurd": b"2000000000 0 1 2 3 4 5 6 7 8 9 10\n",
        },
    }
    return seeds[kind]


def lexicon_source_seeds():
    return {
        "codings": b"\x00huffman-stamp = a\ntranslate-stamp = b\n[huffman]\n97\t0\n256\t1\n"
                   b"[translate]\n300\ttion\n",
        "lexicon": b"\x01[header]\ncodings = builtin\n[entries]\nchat\tSa\tNCms\tchat\n"
                   b"le\tle;l\tDDDsm;PA3sm\tle;le\n",
        "model": b"\x02[header]\nkind = model\n[symbols]\na\t-1\nb\t-2\n[bigrams]\na\tb\t-0.5\n",
        "group": b"\x02[header]\nkind = group\n[symbols]\na\n[trigrams]\na\ta\ta\tN/V\n",
        "train": b"\x03[header]\ncodings = builtin\n[entries]\nnation\tnasjon\tNCfs\tnation\n",
    }


def unit_ids_seeds():
    return {"plain": b"\x00bonjour", "lists": b"\x00[12 34]b[5]o[]n",
            "english": b"\x01[7]h@'l[8]@U", "open": b"\x00[12 b"}


def except_output_seeds():
    return {
        "phonemic": b"bonjour : [bOn##ZUr]\x00Bonjour le monde",
        "ids": b"x : [[12]a[13]b]\x00x y",
        "pause": b"a : <a> /p 200\x00a a a",
        "orthographic": b"New York : <New York> (NP)\x00New York",
    }


def audio_module_seeds():
    head = bytes([0, 0, 128, 10, 10, 0, 2, 50])
    wav = wave_bytes(struct.pack("<8h", 0, 1000, 2000, 1000, 0, -1000, -2000, -1000) * 40)
    return {"wav": head + wav, "mix": bytes([0, 1, 120, 0, 0, 4, 4, 50]) + wav,
            "mask": bytes([0, 2, 128, 255, 255, 0, 1, 0]) + wav,
            "raw": bytes([2, 0, 128, 1, 1, 0, 2, 50]) + b"U" * 800}


def installed_voices_seeds():
    xml = (b'<?xml version="1.0"?>\n<TESSIVANE_VOICE version="1" default_name="tessivane-fr-prompts"'
           b' language="fr-FR" gender="female">\n</TESSIVANE_VOICE>\n')
    return {
        "voice": xml + b"\0# A voice\n\n## Licence\nThe recordings (CC BY-SA 3.0).\n## Next\n",
        "no_readme": xml,
        "single_quotes": b"<TESSIVANE_VOICE default_name='x' language='en-GB'>",
        "unclosed": b'<TESSIVANE_VOICE default_name="x language=',
        "attribute_inside_value": b'<TESSIVANE_VOICE a=" gender=\'male\'" gender="female">',
        "long_licence": b"\0## Licence\n(" + b"x" * 60 + b")",
    }


def g2p_words_seeds():
    return {"words": "chat\nles enfants ont été\n\n  12h30  \n".encode(),
            "crlf": b"M. Dupont\r\nl'\xc3\xa9t\xc3\xa9\r\n"}


def write(root, seeds):
    for name, data in seeds.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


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


def en_rules_file(symbols, patterns, nodes, stamp=b"fuzz-rules"):
    """An English rules file: (grapheme, phoneme, length) symbols after symbol 0 and the
    boundary, (text, first node) patterns sorted into their 27 groups, (symbol, weight, context,
    next) nodes."""
    symbols = [(b"", b"", 0), (b" ", b" | ", 1)] + symbols
    groups = [[] for _ in range(27)]
    for text, first in patterns:
        c = text[0]
        groups[c - 96 if 97 <= c <= 122 else 0].append((text, first))
    patterns_at = 132 + 12 * len(symbols)
    nodes_at = patterns_at + 8 * len(patterns)
    strings_at = nodes_at + 8 * len(nodes)
    strings = bytearray()

    def text(t):
        at = strings_at + len(strings)
        strings.extend(t + b"\0")
        return at
    text(stamp)
    out = struct.pack("<5I", strings_at, 132, patterns_at, nodes_at, len(symbols) - 1)
    out += struct.pack("<27I", *[len(g) for g in groups]) + struct.pack("<I", len(nodes))
    for grapheme, phoneme, length in symbols:
        out += struct.pack("<3I", text(grapheme), text(phoneme), length)
    for group in groups:
        for t, first in group:
            out += struct.pack("<2I", text(t), first)
    for node in nodes:
        out += struct.pack("<4H", *node)
    return out + bytes(strings)


def en_rules_seeds():
    """The compiler's seeds begin with an even byte, the rules files' with an odd one."""
    source = (b"stamp fuzz-1\nsymbol a a a\nsymbol ei a ei\nsymbol c c k\nsymbol s c\\+e s\n"
              b"symbol e e e\nsymbol q e\\-^\\<x\\>y\npattern _\n  # 1\npattern a\n  a 1\n"
              b"  ei 0 #\n    ei 2 c\npattern c\n  c 1\n  s 3\npattern e\n  e 1\n  q 2\n")
    symbols = [(b"a", b"a ", 1), (b"a", b"ei ", 1), (b"c\\+e", b"s ", 1), (b"c", b"k ", 1)]
    rules = en_rules_file(symbols, [(b" ", 0), (b"a", 1), (b"c", 4)],
                          [(1, 1, 0, 0), (2, 1, 0, 1), (3, 0, 1, 0), (3, 2, 0, 0),
                           (4, 1, 0, 1), (5, 2, 0, 0)])
    # Trees of plain leaves, which the loader indexes, with each kind of condition.
    indexed = (b"stamp fuzz-2\nsymbol a a a\nsymbol a1 a\\-^ ei\nsymbol a2 a\\+$ @\n"
               b"symbol a3 a\\-b\\+c aa\nsymbol a4 a\\-cb\\+_ o\nsymbol a5 a\\<b\\>c e\n"
               b"symbol a6 a\\-b\\-ab\\+cc\\+c i\nsymbol a7 a\\*b u\nsymbol a8 a\\+ ou\n"
               b"symbol c c k\nsymbol c1 c\\+a\\+ab ch\npattern _\n  # 1\npattern a\n  a 1\n"
               b"  a1 3\n  a2 2\n  a3 4\n  a4 4\n  a5 2\n  a6 5\n  a7 9\n  a8 1\npattern c\n"
               b"  c 1\n  c1 2\n")
    return {"source": b"\0" + source, "file": b"\1" + rules,
            "short-file": b"\1" + rules[:140], "empty-source": b"\0",
            "indexed-source": b"\0" + indexed}


def en_duration_seeds():
    weights = (b":start duration_weights\n2\nfinal\nCno cNo cnO No nO Cn cN N\n"
               b"0 1 2 3 4 5 6 7 8\n1 1 2 3 4 5 6 7 8\nnon-final\nCno cNo cnO No nO Cn cN N\n"
               b"0 1 2 3 4 5 6 7 8\n1 1 2 3 4 5 6 7 8\n:end\n")
    model = (b"# a model\n:start products_model_durations\n"
             b":number_of_derived_phonetic_parameters 1\n3 2, 1 1 1 1 1\n"
             b"final non-final stressed onset a no_coda t\n90.5, -3\n17.5\n:end\n")
    return {"both": model + weights, "weights": weights, "model": model,
            "comments": b"# only\n"}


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
    for target, make in [("markup", markup_seeds), ("voice_file", voice_file_seeds),
                         ("config", config_seeds), ("uri", uri_seeds),
                         ("language_tag", language_tag_seeds), ("charset", charset_seeds),
                         ("transcription", transcription_seeds), ("xml_guard", xml_guard_seeds),
                         ("phoneme_list", phoneme_list_seeds), ("http", http_seeds),
                         ("voicebuild_corpus", voicebuild_corpus_seeds),
                         ("ftp", ftp_seeds), ("firewall", firewall_seeds),
                         ("pattern", pattern_seeds), ("censor_file", censor_file_seeds),
                         ("map_file", map_file_seeds), ("rule_tables", rule_tables_seeds),
                         ("dico", dico_seeds), ("select", select_seeds),
                         ("phonetic_rules", phonetic_rules_seeds),
                         ("audio_file", audio_file_seeds), ("fr_numbers", fr_numbers_seeds),
                         ("fr_durminmax", lambda: fr_prosody_seeds("durminmax")),
                         ("fr_durint", lambda: fr_prosody_seeds("durint")),
                         ("fr_donmark", lambda: fr_prosody_seeds("donmark")),
                         ("fr_donmel", lambda: fr_prosody_seeds("donmel")),
                         ("fr_words", fr_words_seeds), ("unit_signal", unit_signal_seeds),
                         ("voicebuild_work", voicebuild_work_seeds),
                         ("voice_recipe", voice_recipe_seeds),
                         ("diphone_group", diphone_group_seeds),
                         ("pitch_marks", pitch_marks_seeds), ("de_text", de_text_seeds),
                         ("de_twolevel", de_twolevel_seeds), ("speak_fr", speak_fr_seeds),
                         ("es_text", es_text_seeds), ("es_scanners", es_scanners_seeds),
                         ("es_chain", es_chain_seeds),
                         ("pt_chain", pt_chain_seeds),
                         ("es_morph", es_morph_seeds),
                         ("it_text", it_text_seeds), ("it_scanners", it_scanners_seeds),
                         ("it_chain", it_chain_seeds),
                         ("nl_text", nl_text_seeds), ("nl_trans", nl_trans_seeds),
                         ("nl_phrasing", nl_phrasing_seeds),
                         ("ff_text", ff_text_seeds),
                         ("wo_text", wo_text_seeds), ("wo_scanners", wo_scanners_seeds),
                         ("hz_scanners", hz_scanners_seeds),
                         ("ha_phonsyl", ha_phonsyl_seeds), ("ha_numbers", ha_numbers_seeds),
                         ("ha_text", ha_text_seeds),
                         ("wo_phrasing", wo_phrasing_seeds),
                         ("ar_text", ar_text_seeds), ("ar_scanners", ar_scanners_seeds),
                         ("ar_models", ar_models_seeds),
                         ("nl_scanners", nl_scanners_seeds),
                         ("pt_text", pt_text_seeds), ("pt_trans", pt_trans_seeds),
                         ("pt_morph", pt_morph_seeds),
                         ("lexicon_source", lexicon_source_seeds), ("unit_ids", unit_ids_seeds),
                         ("except_output", except_output_seeds),
                         ("audio_module", audio_module_seeds), ("g2p_words", g2p_words_seeds),
                         ("installed_voices", installed_voices_seeds),
                         ("en_rules", en_rules_seeds), ("en_duration", en_duration_seeds)]:
        for name, data in make().items():
            seeds[target + "/" + name] = data
    for name, data in uri_fetcher_seeds().items():
        seeds["uri_fetcher/" + name] = data
    write(root, seeds)
    if len(sys.argv) > 2:
        write(sys.argv[2], long_reproducers())


if __name__ == "__main__":
    main()
