/*
 * Tests the lexicon code from the bottom up: the codings that pack keys and records, the text
 * fields of an entry, the store that looks keys up in a hash file, and the compiler that turns a
 * source text into such a file. The fixture gives each test a scratch directory and a captured
 * trace, and most store tests compile a source there, open the result and compare look-ups with
 * the source. Random texts come from fixed seeds, so each run sees the same data. Several tests
 * write the hash file directly to make headers or values that the store itself would not write.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

const Charset *utf8() {
    return &charsetTable[TESSIVANE_UTF8 - 1];
}

std::vector<uint8_t> bytesOf(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string textOf(const std::vector<uint8_t> &v) {
    return std::string(v.begin(), v.end());
}

class Lexicons : public ::testing::Test {
protected:
    // Compiles a lexicon source into the scratch directory; the path of the lexicon.
    std::string compile(const std::string &source, const std::string &name = "lexicon") {
        // The name gives both the source and the lexicon file, so a second call with the same name
        // replaces the first file. A failed compilation is reported, but the path is returned all
        // the same.
        std::string src = dir.write(name + ".txt", source);
        std::string out = dir.path + "/" + name + ".lex";
        std::string error;
        EXPECT_TRUE(compileLexiconSource(src, out, &error)) << error;
        return out;
    }

    // A lexicon file with the given header bytes and one entry stored by hand.
    std::string craftedLexicon(const std::string &header) {
        // The file holds the header and no record, which is enough here because open() judges a
        // file by its header. It is closed before the path is returned, so the store opens a
        // finished file.
        std::string path = dir.path + "/crafted.lex";
        HashDb *db = hashdb_open(path.c_str(), 16, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
        hashdb_setHeader(db, {reinterpret_cast<const uint8_t *>(header.data()), header.size()}, 1);
        hashdb_close(db);
        return path;
    }

    // A stamp takes exactly LEX_STAMP_SIZE bytes, cut or filled up with zero bytes, because the
    // stamps after it are found by position.
    static std::string stamp(const std::string &text) {
        std::string field = text.substr(0, LEX_STAMP_SIZE);
        field.resize(LEX_STAMP_SIZE, '\0');
        return field;
    }

    // A header of the builtin codings with the given ARITHMETIC and extra bytes.
    std::string builtinHeader(bool arithmetic = false) {
        const LexiconCodings &c = builtinLexiconCodings().codings();
        std::string h(LEX_HEADER_FIXED, '\0');
        // The first three bytes are the longest key lengths for keys of one, two and three words.
        h[0] = 20, h[1] = 20, h[2] = 20, h[3] = 3;
        h[4] = 1; // HUFFMAN at offset 10
        // Stamp positions count from 1 after the 10 fixed bytes, and 0 means that there is no such
        // stamp. A stamp is 24 bytes long, so the second is at position 25 and the third at 49,
        // which are offsets 34 and 58 in the header.
        h[6] = 25;
        h += stamp(c.huffmanStamp) + stamp(c.translateStamp);
        if (arithmetic) {
            h[5] = 49;
            h += stamp("arith");
        }
        return h;
    }

    // Declared before the reporter, which is built with its address, and so destroyed after it.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "zz_lexique"};
    test::ScratchDir dir{"lexicon"};
};

} // namespace

// A symbol above 256 stands for a copy of that symbol minus 254 bytes, and the next symbol is the
// distance back. So 97, 259, 1 is one "a" and then 5 bytes from distance 1, and 260, 3 copies 6
// bytes from three back. A copy may be longer than its distance, since it reads bytes that it has
// just written.
TEST(LexiconCodings, LzPassOfTheDocumentedExamples) {
    std::vector<uint8_t> six = bytesOf("aaaaaa");
    EXPECT_EQ(lex_lz_compress(six.data(), six.size()), (std::vector<uint16_t>{97, 259, 1}));
    std::vector<uint8_t> abc = bytesOf("abcabcabc");
    std::vector<uint16_t> symbols = lex_lz_compress(abc.data(), abc.size());
    EXPECT_EQ(symbols, (std::vector<uint16_t>{97, 98, 99, 260, 3}));
    EXPECT_EQ(textOf(lex_lz_expand(symbols.data(), symbols.size())), "abcabcabc");
    std::vector<uint16_t> a = {97, 259, 1};
    EXPECT_EQ(textOf(lex_lz_expand(a.data(), a.size())), "aaaaaa");
    // Fewer than three bytes are literals.
    std::vector<uint8_t> two = bytesOf("ab");
    EXPECT_EQ(lex_lz_compress(two.data(), two.size()), (std::vector<uint16_t>{97, 98}));
}

TEST(LexiconCodings, LzPassRoundTripsAndKeepsItsLimits) {
    std::mt19937 random(7);
    std::vector<std::string> texts = {"", "a", "abc", std::string(300, 'x'),
                                      "la petite maison dans la prairie la petite"};
    for (int n = 0; n < 200; n++) {
        std::string s;
        int length = static_cast<int>(random() % 700);
        // The alphabet has one to six letters depending on n, which gives texts from long runs to
        // few repeats.
        for (int k = 0; k < length; k++)
            s += static_cast<char>('a' + random() % (1 + n % 6));
        texts.push_back(s);
    }
    for (const std::string &text : texts) {
        std::vector<uint8_t> bytes = bytesOf(text);
        std::vector<uint16_t> symbols = lex_lz_compress(bytes.data(), bytes.size());
        // Walks the symbols as a decoder does. Each match has to be followed by a distance from 1
        // to 255, which k++ steps over so that it is not taken for a literal. The end symbol may
        // not occur, because the Huffman pass adds it as the marker of the end.
        for (size_t k = 0; k < symbols.size(); k++) {
            ASSERT_NE(symbols[k], LEX_END_SYMBOL);
            if (symbols[k] > LEX_END_SYMBOL) {
                ASSERT_LT(symbols[k], LEX_SYMBOL_COUNT);
                ASSERT_LT(k + 1, symbols.size());
                ASSERT_GE(symbols[k + 1], 1);
                ASSERT_LE(symbols[k + 1], 255);
                k++;
            }
        }
        std::vector<uint8_t> back;
        ASSERT_TRUE(lexLzExpandInto(symbols.data(), symbols.size(), SIZE_MAX, back));
        EXPECT_EQ(textOf(back), text);
    }
    // A distance reaching before the output, or of 0, is refused.
    std::vector<uint16_t> bad = {97, 260, 2};
    std::vector<uint8_t> out;
    EXPECT_FALSE(lexLzExpandInto(bad.data(), bad.size(), SIZE_MAX, out));
    bad = {97, 260, 0};
    EXPECT_FALSE(lexLzExpandInto(bad.data(), bad.size(), SIZE_MAX, out));
    // The match alone is 277 - 254 = 23 bytes, which with the literal makes 24 and exceeds the
    // limit of 10.
    bad = {97, 277, 1};
    EXPECT_FALSE(lexLzExpandInto(bad.data(), bad.size(), 10, out)); // over the limit
}

TEST(LexiconCodings, HuffmanRoundTripEndsAtTheEndMarker) {
    const LexiconCodings &c = builtinLexiconCodings().codings();
    for (std::string text : {std::string(), std::string("chat"), std::string(500, 'z'),
                             std::string("\x7f\xa9\x01\xff", 4)}) {
        std::vector<uint8_t> bytes = bytesOf(text);
        // An empty result means failure. Even the empty text has a coding, since the end marker is
        // always written.
        std::vector<uint8_t> coded = lex_huffman_encode(c.huffmanCodes, bytes.data(), bytes.size());
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(textOf(lex_huffman_decode(c.huffmanTree, c.huffmanNodeCount, coded.data(),
                                            coded.size())),
                  text);
        // Without its last byte the stream ends before the end marker.
        if (!text.empty()) {
            EXPECT_TRUE(lex_huffman_decode(c.huffmanTree, c.huffmanNodeCount, coded.data(),
                                           coded.size() - 1)
                            .empty());
        }
    }
    // The store's fused decoder agrees with the two passes, also for a match left without its
    // distance at the end (a byte of its low eight bits).
    HuffmanEncoder encoder;
    HuffmanDecoder decoder;
    ASSERT_TRUE(encoder.build(c.huffmanCodes));
    ASSERT_TRUE(decoder.build(c.huffmanTree, c.huffmanNodeCount));
    // The last two lists are refused by both ways: a distance of 2 after one byte reaches before
    // the output, and a distance of 0 copies from nowhere.
    for (std::vector<uint16_t> symbols :
         {std::vector<uint16_t>{97, 260}, {97, 98, 99, 260, 3}, {97, 259, 2}, {97, 257, 0}}) {
        std::vector<uint8_t> coded, expanded;
        ASSERT_TRUE(encoder.encode(symbols.data(), symbols.size(), coded));
        uint8_t out[64];
        // SIZE_MAX means failure, because 0 is the valid length of an empty text.
        size_t n = decoder.decodeExpand(coded.data(), coded.size(), out, sizeof out);
        bool twoPasses = lexLzExpandInto(symbols.data(), symbols.size(), sizeof out, expanded);
        EXPECT_EQ(n != SIZE_MAX, twoPasses);
        if (twoPasses) {
            EXPECT_EQ(std::string(reinterpret_cast<char *>(out), n), textOf(expanded));
        }
    }
    // The empty text is the end marker alone.
    std::vector<uint8_t> end = lex_huffman_encode(c.huffmanCodes, nullptr, 0);
    // The end marker has a code of 8 bits and so fills one byte without padding.
    EXPECT_EQ(end.size(), 1u);
    EXPECT_EQ(builtinLexiconCodings().codeBits(LEX_END_SYMBOL).size(), 8u);
    EXPECT_EQ(builtinLexiconCodings().codeBits(0x80).size(), 9u);
}

TEST(LexiconCodings, HuffmanCodesAreWrittenMostSignificantBitFirst) {
    // Three symbols with codes 0, 10, 11: "a" then the end marker.
    std::vector<std::string> bits(LEX_SYMBOL_COUNT);
    bits['a'] = "0";
    bits['b'] = "10";
    bits[LEX_END_SYMBOL] = "11";
    OwnedLexiconCodings codings;
    ASSERT_TRUE(codings.setCodes(bits));
    const LexiconCodings &c = codings.codings();
    std::vector<uint8_t> ab = bytesOf("ab");
    EXPECT_EQ(lex_huffman_encode(c.huffmanCodes, ab.data(), ab.size()),
              (std::vector<uint8_t>{0x58})); // 0 10 11, padded: 0101 1000
    // A byte without code cannot be coded.
    std::vector<uint8_t> ac = bytesOf("ac");
    // One byte without a code makes the whole coding fail; no partial result comes back.
    EXPECT_TRUE(lex_huffman_encode(c.huffmanCodes, ac.data(), ac.size()).empty());
    // Codes that are not prefix-free are refused.
    bits['c'] = "1";
    // "1" begins both "10" and "11", so a decoder could not tell where the code ends.
    EXPECT_FALSE(codings.setCodes(bits));
}

// A model byte holds two counts, for zeros in the low four bits and for ones in the high four, so
// a count is at most 15. Encoder and decoder have to use the same model and length, as the coding
// itself carries neither.
TEST(LexiconCodings, ArithmeticCodingRoundTripsOverItsModel) {
    std::mt19937 random(13);
    for (int variant = 0; variant < 3; variant++) {
        // Counts from 1 to 15, skewed towards zeros or ones, or uniform.
        std::vector<uint8_t> model(LEX_ARITH_MODEL_SIZE);
        for (uint8_t &b : model) {
            int z = 1 + static_cast<int>(random() % 15), o = 1 + static_cast<int>(random() % 15);
            if (variant == 1)
                z = 15;
            if (variant == 2)
                z = o = 1;
            b = static_cast<uint8_t>(z | (o << 4));
        }
        for (int k = 0; k < 60; k++) {
            std::string text;
            int length = 1 + static_cast<int>(random() % 120);
            // Odd rounds use four letters, even ones any byte, zero included.
            for (int i = 0; i < length; i++)
                text += static_cast<char>(k % 2 ? 'a' + random() % 4 : random() % 256);
            std::vector<uint8_t> bytes = bytesOf(text);
            std::vector<uint8_t> coded =
                lex_arith_encode(model.data(), model.size(), bytes.data(), bytes.size());
            ASSERT_FALSE(coded.empty());
            EXPECT_EQ(
                textOf(lex_arith_decode(model.data(), model.size(), coded.data(), coded.size())),
                text)
                << "variant " << variant << " text " << k;
        }
    }
    // A zero count, or a context outside the model, cannot be coded.
    std::vector<uint8_t> model(LEX_ARITH_MODEL_SIZE, 0x11);
    // The low count of this byte becomes 0 while the high one stays 1. A single zero count that
    // the text meets is enough to make the coding fail.
    model[0] = 0x10;
    std::vector<uint8_t> a = bytesOf("a");
    EXPECT_TRUE(lex_arith_encode(model.data(), model.size(), a.data(), a.size()).empty());
    // Starting one byte later leaves the zero count out, so this refusal comes from the short
    // length alone.
    EXPECT_TRUE(lex_arith_encode(model.data() + 1, 100, a.data(), a.size()).empty());
    // Nor decoded: a model of 100 bytes, held alone, is never read past its end.
    std::vector<uint8_t> full(LEX_ARITH_MODEL_SIZE, 0x11), small(100, 0x11);
    // Coded with the full model, so the bytes are a valid coding and decoding can only fail
    // because the second model is too short.
    std::vector<uint8_t> codedA = lex_arith_encode(full.data(), full.size(), a.data(), a.size());
    ASSERT_FALSE(codedA.empty());
    EXPECT_TRUE(lex_arith_decode(small.data(), small.size(), codedA.data(), codedA.size()).empty());
    // Garbage ends in failure, not in a loop.
    std::vector<uint8_t> uniform(LEX_ARITH_MODEL_SIZE, 0x11), noise(40, 0x5A);
    // The result is not looked at: that the call returns is the check.
    lex_arith_decode(uniform.data(), uniform.size(), noise.data(), noise.size());
}

// A digest of the arithmetic codings and decodings of random keys over random models (skewed,
// extreme, with zero counts, cut short), the codings altered or replaced by noise.
static uint64_t arithmeticCodingDigest(int keys) {
    // The standard fixes the sequence of mt19937, so the digest does not depend on the library. It
    // does depend on the order and number of the draws: adding or moving a single random() call
    // below changes it without any change in the coder.
    std::mt19937 random(2027);
    uint64_t digest = 1469598103934665603ull;
    // Takes the xor first and multiplies after it, so the digest depends on the order of the
    // values as well as on the values.
    auto mix = [&](uint64_t v) { digest = (digest ^ v) * 1099511628211ull; };
    std::vector<uint8_t> model(LEX_ARITH_MODEL_SIZE);
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> coded, decoded;
    for (int k = 0; k < keys; k++) {
        // One model serves 2000 keys, so the 20000 keys of the test see ten models, which go
        // through the four variants in turn.
        if (k % 2000 == 0) {
            // Counts of every kind, skewed, uniform or extreme, now and then a zero.
            int variant = (k / 2000) % 4;
            for (uint8_t &b : model) {
                int z = 1 + static_cast<int>(random() % 15),
                    o = 1 + static_cast<int>(random() % 15);
                if (variant == 1)
                    z = 15;
                if (variant == 2)
                    z = (random() % 2) ? 1 : 15, o = (random() % 2) ? 1 : 15;
                // About one byte in 3000 loses its count of ones, which mixes failing codings in
                // with good ones.
                if (variant == 3 && random() % 3000 == 0)
                    o = 0;
                b = static_cast<uint8_t>(z | (o << 4));
            }
        }
        // Each tenth key sees only the beginning of the model, which may be too short for the
        // contexts that the key needs.
        size_t length = k % 10 == 0 ? 1 + random() % LEX_ARITH_MODEL_SIZE : model.size();
        std::string text;
        // Each ninth key is empty. Of the others, those with k divisible by 4 run up to 160 bytes
        // and the rest up to 14.
        size_t n = k % 9 == 0 ? 0 : 1 + random() % (k % 4 == 0 ? 160 : 14);
        for (size_t i = 0; i < n; i++)
            text +=
                static_cast<char>(k % 3 == 0 ? random() % 256 : 'a' + random() % (k % 2 ? 3 : 26));
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(text.data());
        bool ok = lexArithEncodeInto(model.data(), length, bytes, text.size(), symbols, coded);
        // The outcome goes into the digest as well as the bytes, and the size after them, so a
        // change from failure to an empty result would be seen.
        mix(ok);
        for (uint8_t c : coded)
            mix(c);
        mix(coded.size());
        // The coding decoded, with one bit flipped now and then, or noise.
        if (k % 5 == 0) {
            // Each fifth coding is replaced by up to 29 random bytes. Of the others, the even ones
            // get one bit flipped if they are not empty, and the odd ones are decoded as they were
            // written.
            coded.resize(random() % 30);
            for (uint8_t &c : coded)
                c = static_cast<uint8_t>(random());
        } else if (!coded.empty() && k % 2 == 0) {
            coded[random() % coded.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        ok = lexArithDecodeInto(model.data(), length, coded.data(), coded.size(), symbols, decoded);
        mix(ok);
        for (uint8_t c : decoded)
            mix(c);
        mix(decoded.size());
    }
    return digest;
}

// The digest is the one the coder with deferred bits gave before the coder wrote carries: every
// compiled lexicon keeps its bytes.
TEST(LexiconCodings, ArithmeticCodingsKeepTheirBytes) {
    EXPECT_EQ(arithmeticCodingDigest(20000), 0x29f5b9398019d03eull);
}

// A code below 256 is one byte. A higher one is the pair of its low byte and its high byte, so 300
// = 44 + 256 * 1 is written as 44, 1. The table only says how codes are read, so the encoder has
// to find codes that read back as the record and fail if there are none.
TEST(LexiconCodings, TranslateDecodesSubstitutionsAndEncodesBack) {
    OwnedLexiconCodings codings;
    codings.setBuiltin();
    codings.setTranslate(200, "tion");
    codings.setTranslate(300, "ment");   // the pair (44, 1)
    codings.setTranslate(256 + 5, "zz"); // makes the pair (5, 1) a code
    const TranslateRecord *table = codings.codings().translate;
    std::vector<uint8_t> coded = {200, 44, 1, 'x'};
    EXPECT_EQ(textOf(lex_translate_decode(table, coded.data(), coded.size())), "tionmentx");
    // Byte 5 followed by byte 1 would be read as that pair: without another code writing one of
    // them, the two bytes cannot be expressed.
    std::vector<uint8_t> pair = {5, 1}, encoded;
    EXPECT_FALSE(lexTranslateEncode(table, pair.data(), pair.size(), encoded));
    // Now byte 5 can be written as code 7, so the bytes 5 and 1 become 7, 1 and are no longer read
    // as the pair for "zz".
    codings.setTranslate(7, "\x05");
    for (std::string record : {std::string("nation moment"), std::string("\x05\x01tion", 6),
                               std::string("zz\x01", 3), std::string("mentment")}) {
        std::vector<uint8_t> bytes = bytesOf(record), encoded;
        ASSERT_TRUE(lexTranslateEncode(table, bytes.data(), bytes.size(), encoded)) << record;
        EXPECT_EQ(textOf(lex_translate_decode(table, encoded.data(), encoded.size())), record);
    }
    // "nation moment" is shorter with its substitutions.
    std::vector<uint8_t> bytes = bytesOf("nation moment");
    lexTranslateEncode(table, bytes.data(), bytes.size(), encoded);
    // "tion" shrinks from 4 bytes to 1 and saves 3, "ment" becomes a pair and saves 2, which
    // leaves 8 of the 13 bytes.
    EXPECT_EQ(encoded.size(), 13u - 3 - 2);
    // A byte that is itself a code, and that no other code writes, cannot be expressed.
    std::vector<uint8_t> raw = {200};
    EXPECT_FALSE(lexTranslateEncode(table, raw.data(), raw.size(), encoded));
}

TEST(LexiconEntries, EntryIdsAreWrittenAndRead) {
    // The id is the hexadecimal number after "@" in the first alternative, and -1 means that there
    // is none. A bare "@" gives 0, and reading stops at the first character that is no digit.
    // Sixteen digits are accepted only when the text ends there: a seventeenth digit or a ";"
    // after them gives -1.
    struct Case {
        const char *text;
        int64_t id;
    } cases[] = {
        {"chat", -1},
        {"chat@1F", 0x1F},
        {"chat@1f;chien@2", 0x1F},
        {"chat;chien@2", -1},
        {"chat@", 0},
        {"chat@12g", 0x12},
        {"a@0123456789abcdef", 0x0123456789abcdef},
        {"a@0123456789abcdef0", -1},
        {"a@0123456789abcdef;b", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseEntryId(c.text), c.id) << c.text;
    std::string text = "chat;chien";
    setEntryId(text, 0);
    EXPECT_EQ(text, "chat@0;chien");
    // A second call replaces the old id and does not add another, and -1 takes it away. The
    // alternatives after the first are not touched.
    setEntryId(text, 0xABC);
    EXPECT_EQ(text, "chat@ABC;chien");
    setEntryId(text, -1);
    EXPECT_EQ(text, "chat;chien");
    char buffer[8] = "ab";
    // "ab@12345" has 8 characters and needs a ninth byte for its end. The length that comes back
    // is the old one, 2, which is how the caller learns that nothing was written.
    EXPECT_EQ(setEntryId(buffer, 2, sizeof buffer, 0x12345), 2u); // does not fit
    EXPECT_EQ(setEntryId(buffer, 2, sizeof buffer, 0x123), 6u);
    EXPECT_STREQ(buffer, "ab@123");
}

TEST_F(Lexicons, AFullFieldAcceptsNoFurtherAlternative) {
    LexiconEntry entry(&module);
    std::string full(LEX_FIELD_SIZE, 'a');
    // Filled to its full size, so that even one more letter with its separator has no room.
    ASSERT_TRUE(entry.setField(LEX_TRANSCRIPTIONS, full.data(), full.size()));
    EXPECT_EQ(entry.addAlternative(LEX_TRANSCRIPTIONS, "b"), 1);
    EXPECT_EQ(entry.fieldLength(LEX_TRANSCRIPTIONS), LEX_FIELD_SIZE);
    EXPECT_TRUE(trace.contains("data too long (requires 769) to append 'b ...' ")) << trace.texts();
    std::string huge(800, 'c');
    // The result is 0 here although nothing was added: the field stays null and the trace carries
    // the warning. A caller cannot read 0 as proof that the text was taken.
    EXPECT_EQ(entry.addAlternative(LEX_TAGS, huge.c_str()), 0);
    EXPECT_EQ(entry.tags(), nullptr);
    EXPECT_TRUE(trace.contains("data too long (requires 800) for 'cccccccccccccccccccc ...'"));
    EXPECT_EQ(entry.addAlternative(LEX_FORMS, "x"), 0);
    EXPECT_EQ(entry.addAlternative(LEX_FORMS, "y"), 0);
    // An alternative that is already present gives 2 and is not added again.
    EXPECT_EQ(entry.addAlternative(LEX_FORMS, "y"), 2);
    EXPECT_STREQ(entry.forms(), "x;y");
}

TEST_F(Lexicons, MergeKeepsTagAndTranscriptionGroupsAligned) {
    TagSet tags(test::zzTagTree);
    // A result of 1 does not always mean that the entry is unchanged: in the fourth case "b" is
    // added while its tag is refused. Null means that a field is not given. The ids are masks with
    // the last tag as bit 0. When VCnn goes in behind NCtesm, the tag of "chat" moves from 2 to 4,
    // and the merged VCnn adds 2, which gives chat@6.
    struct Case {
        const char *before[3]; // transcriptions, tags, lemmas
        const char *given[3];
        const char *after[3];
        int result;
    } cases[] = {
        {{"", "", ""}, {"a", "NCtesm", "chat"}, {"a", "NCtesm", "chat"}, 0},
        // A new tag joins the current group; the lemmas keep pointing at their tags.
        {{"a", "NCtesm", "chat"},
         {"a", "VCnn", "chatter"},
         {"a", "NCtesm/VCnn", "chat@2;chatter@1"},
         0},
        // A new transcription opens a new group for its tag.
        {{"a", "NCtesm", "chat"}, {"b", "F", "x"}, {"a;b", "NCtesm;F", "chat@2;x@1"}, 0},
        // A tag already present in another group than the transcription's.
        {{"a", "NCtesm", ""}, {"b", "NCtesm", nullptr}, {"a;b", "NCtesm", ""}, 1},
        // Without tags, no transcription may be added to an entry that has both.
        {{"a", "NCtesm", ""}, {"b", nullptr, nullptr}, {"a", "NCtesm", ""}, 1},
        // ... and as many as its tag groups to one that has only tags.
        {{"", "NCtesm;F", ""}, {"a;b", nullptr, nullptr}, {"a;b", "NCtesm;F", ""}, 0},
        {{"", "NCtesm;F", ""}, {"a", nullptr, nullptr}, {"", "NCtesm;F", ""}, 1},
        // A lemma gains the tags merged with it and loses its id once it has them all.
        {{"a;b", "NCtesm;F", "chat@2;point@1"},
         {"b", "F", "chat"},
         {"a;b", "NCtesm;F", "chat;point@1"},
         0},
        // An inserted tag renumbers the ids of the lemmas after it.
        {{"a;b", "NCtesm;F", "chat@2;point@1"},
         {"a", "VCnn", "chat"},
         {"a;b", "NCtesm/VCnn;F", "chat@6;point@1"},
         0},
        // Two groups given at once.
        {{"", "", ""}, {"a;b", "NCtesm;F", "x"}, {"a;b", "NCtesm;F", "x"}, 0},
        // A new group beyond the transcriptions does not align.
        {{"a", "NCtesm", ""}, {nullptr, "F", nullptr}, {"a", "NCtesm", ""}, 1},
    };
    for (const Case &c : cases) {
        LexiconEntry entry(&module);
        for (int f = 0; f < 3; f++)
            entry.setField(f, c.before[f], strlen(c.before[f]));
        int result = entry.merge(c.given[0], c.given[1], c.given[2], nullptr, tags);
        std::string label = std::string(c.given[0] ? c.given[0] : "-") + " " +
                            (c.given[1] ? c.given[1] : "-") + " into " + c.before[0] + " " +
                            c.before[1] + " " + c.before[2];
        EXPECT_EQ(result, c.result) << label;
        for (int f = 0; f < 3; f++)
            EXPECT_STREQ(entry.field(f), c.after[f]) << label << " field " << f;
    }
    // Merging the same form twice keeps it once.
    LexiconEntry entry(&module);
    entry.merge(nullptr, nullptr, nullptr, "Élève", tags);
    entry.merge(nullptr, nullptr, nullptr, "Élève", tags);
    EXPECT_STREQ(entry.forms(), "Élève");
}

TEST_F(Lexicons, HeaderTestsRefuseIncompatibleFiles) {
    const LexiconCodings *codings = &builtinLexiconCodings().codings();
    // The header literals give their lengths, as they contain zero bytes. The built-in header is
    // 10 + 2 * 24 = 58 bytes, so the third case is filled up to 131, one more than 130. The fourth
    // has 7 bytes, fewer than the fixed 10. In the fifth the stamp begins at position 5, offset
    // 14, and would end at 38 in a header of 34 bytes.
    struct Case {
        std::string header;
        const char *message; // null: accepted
    } cases[] = {
        {builtinHeader(), nullptr},
        {builtinHeader(true), "ARITHMETIC_CODING incompatible"},
        {builtinHeader() + std::string(130 - 58 + 1, 'x'), "lexicon header is incompatible"},
        {std::string("\x14\x14\x14\x03\x01\x00\x00", 7), "lexicon header is incompatible"},
        {std::string("\x14\x14\x14\x03\x05\x00\x00\x00\x00\x00", 10) + stamp("x"),
         "lexicon header is incompatible"}, // the stamp runs past the header
        {std::string("\x14\x14\x14\x03\x01\x00\x19\x00\x00\x00", 10) + stamp("other") +
             stamp(codings->translateStamp),
         "HUFFMAN_CODING incompatible"},
        {std::string("\x14\x14\x14\x03\x01\x00\x00\x00\x00\x00", 10) + stamp(codings->huffmanStamp),
         "TRANSLATE_CODING incompatible"},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so that a message left by an earlier one cannot satisfy the test.
        trace.clear();
        std::string path = craftedLexicon(c.header);
        LexiconStore store(&module, utf8());
        int opened = store.open(path.c_str(), "r", codings);
        EXPECT_EQ(opened, c.message ? 0 : 1) << trace.texts();
        EXPECT_EQ(store.isOpen(), opened == 1);
        if (c.message)
            EXPECT_TRUE(trace.contains(c.message)) << trace.texts();
        else
            EXPECT_EQ(store.maxKeyLengths()[1], 20);
    }
}

TEST_F(Lexicons, HeaderFieldsAreSetOnceAndCompared) {
    std::string path = dir.path + "/fields.lex";
    const LexiconCodings *codings = &builtinLexiconCodings().codings();
    {
        LexiconStore store(&module, utf8());
        ASSERT_EQ(store.open(path.c_str(), "w+", codings), 1);
        // Opening with "w+" has already written the stamps of the codings, so setting one again is
        // refused. A result of 0 means accepted, 1 refused.
        EXPECT_EQ(store.setHeaderField(LEX_HUFFMAN_STAMP, "again"), 1);
        EXPECT_EQ(store.setHeaderField(LEX_ARITHMETIC_STAMP, "arith"), 1);
        EXPECT_EQ(store.setHeaderField(LEX_TAG_RULES_STAMP, "Fri Jan 15 18:23:26 2016"), 0);
        // A stamp that is set keeps its first value. The checks after reopening confirm that
        // Friday's text is the one in the file.
        EXPECT_EQ(store.setHeaderField(LEX_TAG_RULES_STAMP, "Sat Jan 16 18:23:26 2016"), 1);
        // A null stamp is accepted but adds nothing: the header read back below has three stamps,
        // and this is not one of them.
        EXPECT_EQ(store.setHeaderField(LEX_TRANS_RULES_STAMP, nullptr), 0);
        char three = 3;
        EXPECT_EQ(store.setHeaderField(LEX_WINDOW_SIZE, &three), 0);
        EXPECT_EQ(store.setHeaderField(9, "x"), 1);
        store.close();
    }
    LexiconStore store(&module, utf8());
    ASSERT_EQ(store.open(path.c_str(), "r", codings), 1);
    LexiconHeader header = lexiconHeaderOf(store.hashDb());
    // The fixed bytes and three stamps: Huffman, translate and tag rules.
    EXPECT_EQ(header.length, 10u + 3 * 24);
    EXPECT_EQ(header.bytes[4], 1);  // HUFFMAN first
    EXPECT_EQ(header.bytes[6], 25); // then TRANSLATE
    EXPECT_EQ(header.bytes[8], 49); // then the tag rules
    // A check gives 0 when the header agrees. A missing rule stamp agrees with any text, but a
    // missing coding stamp does not, as records could not be decoded with a coding the file was
    // not made with.
    EXPECT_EQ(store.checkHeader(LEX_TAG_RULES_STAMP, "Fri Jan 15 18:23:26 2016"), 0);
    EXPECT_NE(store.checkHeader(LEX_TAG_RULES_STAMP, "Sat Jan 16 18:23:26 2016"), 0);
    EXPECT_NE(store.checkHeader(LEX_TAG_RULES_STAMP, nullptr), 0);
    EXPECT_EQ(store.checkHeader(LEX_TRANS_RULES_STAMP, "anything"), 0); // absent rule stamp
    EXPECT_NE(store.checkHeader(LEX_ARITHMETIC_STAMP, "anything"), 0);  // absent coding stamp
    EXPECT_EQ(store.checkHeader(LEX_ARITHMETIC_STAMP, nullptr), 0);
    char three = 3, four = 4;
    EXPECT_EQ(store.checkHeader(LEX_WINDOW_SIZE, &three), 0);
    EXPECT_NE(store.checkHeader(LEX_WINDOW_SIZE, &four), 0);
    EXPECT_EQ(store.checkHeader(LEX_KEY_LENGTHS, nullptr), 0);
    EXPECT_NE(store.checkHeader(8, nullptr), 0);
    LexiconStore closed(&module, utf8());
    // A store that is not open answers 1, a mismatch, even for a field that would otherwise be
    // compared.
    EXPECT_EQ(closed.checkHeader(LEX_WINDOW_SIZE, &three), 1);
}

TEST_F(Lexicons, KeysLongerThanTheHeaderAllowsAreNotLookedFor) {
    std::string path = compile("[entries]\nchat\tSa\tNCtesm\nchat noir\tSanwar\ntrop long mot\tx\n"
                               "un deux trois quatre\ty\n");
    // Lower the two-word limit below "chat noir" (9 bytes) without changing the records.
    {
        LexiconStore store(&module, utf8());
        ASSERT_EQ(store.open(path.c_str(), "w", &builtinLexiconCodings().codings()), 1);
        // The compiler records the longest key for each number of words: "chat noir" has 9 bytes
        // and "trop long mot" 13.
        EXPECT_EQ(store.maxKeyLengths()[1], 9);
        EXPECT_EQ(store.maxKeyLengths()[2], 13);
        // Copied while the store is open, since the bytes read here belong to its hash file.
        std::string header(reinterpret_cast<const char *>(lexiconHeaderOf(store.hashDb()).bytes),
                           lexiconHeaderOf(store.hashDb()).length);
        store.close(); // keeps the lengths it read
        // Byte 1 is the limit for two words. At 8 it is below the 9 bytes of "chat noir", whose
        // record is still in the file, so a miss proves that the length was tested before the file
        // was searched.
        header[1] = 8;
        HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr);
        hashdb_setHeader(db, {reinterpret_cast<const uint8_t *>(header.data()), header.size()}, 1);
        hashdb_close(db);
    }
    LexiconStore store(&module, utf8());
    ASSERT_EQ(store.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
    LexiconEntry entry;
    EXPECT_EQ(store.lookup("chat", entry), 1);
    EXPECT_STREQ(entry.tags(), "NCtesm");
    EXPECT_EQ(store.lookup("chat noir", entry), 0);
    EXPECT_EQ(store.contains("chat noir"), 0);
    EXPECT_EQ(store.lookup("trop long mot", entry), 1);
    // The header has limits for one to three words, so a key of four words goes straight to the
    // search.
    EXPECT_EQ(store.lookup("un deux trois quatre", entry), 1); // not length-tested
    EXPECT_EQ(store.contains("chat"), 1);
    EXPECT_EQ(store.lookup("chien", entry), 0);
    // A failed look-up also clears the entry: nothing of the record found before it remains.
    EXPECT_EQ(entry.transcriptions(), nullptr);
}

// "élève" is no key itself, so the store looks up "eleve" and keeps the forms that agree with the
// word asked for. The form "Élève" is left out because its case differs, and the transcription is
// not handed over, since it belongs to the plain spelling.
TEST_F(Lexicons, AnAccentedWordFallsBackToTheFormsOfItsPlainSpelling) {
    std::string path = compile("[entries]\neleve\telev\t\t\télève;elève;élevé;Élève\n");
    LexiconStore store(&module, utf8());
    ASSERT_EQ(store.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
    LexiconEntry entry;
    EXPECT_EQ(store.lookup("élève", entry), 1);
    EXPECT_STREQ(entry.forms(), "élève");
    EXPECT_EQ(entry.transcriptions(), nullptr);
    EXPECT_EQ(store.lookup("èleve", entry), 0); // no form agrees
    EXPECT_EQ(store.lookup("eleve", entry), 1);
    EXPECT_STREQ(entry.transcriptions(), "elev");
}

// The key filter changes no look-up's result: keys, keys they lack, accented spellings of plain
// keys with forms; it lets few absent keys through, and a store written to drops it.
TEST_F(Lexicons, TheKeyFilterFindsWhatTheStoreFinds) {
    std::mt19937 random(5);
    auto word = [&](int n) {
        std::string w;
        for (int k = 0; k < n; k++)
            w += static_cast<char>('a' + random() % 26);
        return w;
    };
    std::string source = "[entries]\neleve\telev\t\t\t\xc3\xa9l\xc3\xa8ve;el\xc3\xa8ve\n";
    std::vector<std::string> keys = {"eleve"};
    std::set<std::string> seen = {"eleve"};
    while (keys.size() < 500) {
        // Lengths run from 2 to 13 letters, and each seventh key gets a second word, so the filter
        // sees keys with blanks too.
        std::string key = word(2 + keys.size() % 12) + (keys.size() % 7 ? "" : " " + word(3));
        // A repeated key would make the source invalid. Skipping it leaves the count as it is, but
        // the generator has moved on, so the loop still ends.
        if (!seen.insert(key).second)
            continue;
        keys.push_back(key);
        source += key + "\t" + word(4) + "\tNCtesm\n";
    }
    std::string path = compile(source);
    LexiconStore plain(&module, utf8()), filtered(&module, utf8());
    ASSERT_EQ(plain.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
    ASSERT_EQ(filtered.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
    EXPECT_FALSE(plain.hasKeyFilter());
    ASSERT_TRUE(filtered.buildKeyFilter());
    std::vector<std::string> probes = keys;
    // Short random words may happen to be keys, so the store without a filter decides what counts
    // as present.
    for (int i = 0; i < 4000; i++)
        probes.push_back(word(1 + i % 14));
    for (const char *accented : {"\xc3\xa9l\xc3\xa8ve", "el\xc3\xa8ve", "\xc3\xa8leve"})
        probes.push_back(accented);
    int passed = 0, absent = 0;
    LexiconEntry a, b;
    for (const std::string &key : probes) {
        int found = plain.lookup(key.c_str(), key.size(), a);
        ASSERT_EQ(filtered.lookup(key.c_str(), key.size(), b), found) << key;
        for (int f = 0; f < 4; f++)
            EXPECT_EQ(std::string(a.field(f), a.fieldLength(f)),
                      std::string(b.field(f), b.fieldLength(f)))
                << key;
        // A filter may let an absent key through at the cost of a search, but it may never stop a
        // present one. The increment in the second condition is always nonzero, so it counts each
        // absent key before the filter is asked.
        if (found)
            EXPECT_TRUE(filtered.mayFind(key.c_str(), key.size())) << key;
        else if (++absent && filtered.mayFind(key.c_str(), key.size()))
            passed++;
    }
    // Fewer than one absent key in twenty may pass.
    EXPECT_LT(passed * 20, absent) << passed << " of " << absent << " absent keys passed";
    EXPECT_EQ(filtered.lookup("\xc3\xa9l\xc3\xa8ve", b), 1);
    EXPECT_STREQ(b.forms(), "\xc3\xa9l\xc3\xa8ve");

    ASSERT_EQ(plain.lookup("eleve", a), 1);
    LexiconStore written(&module, utf8());
    // Compiled under another name, because the first file is still open in two stores.
    std::string copy = compile(source, "written");
    ASSERT_EQ(written.open(copy.c_str(), "w", &builtinLexiconCodings().codings()), 1);
    ASSERT_TRUE(written.buildKeyFilter());
    EXPECT_EQ(written.store("zzzz", 4, a), 0);
    // The filter was built before "zzzz" existed and would hide the new key, so writing has to
    // discard it.
    EXPECT_FALSE(written.hasKeyFilter());
    EXPECT_EQ(written.lookup("zzzz", b), 1);
}

// Found records are kept between look-ups: a repeated look-up, one after a colliding key, and
// one after the store is opened on another file all answer as the file does.
TEST_F(Lexicons, RepeatedLookUpsAnswerAsTheFileDoes) {
    // The second file lacks each key whose i is a multiple of 3 and has other transcriptions for
    // the rest. A record kept from the first file would therefore show up as a false hit or as
    // "ka" in place of "si".
    std::string first = "[entries]\n", second = "[entries]\n";
    std::vector<std::string> keys;
    for (int i = 0; i < 1500; i++) {
        // 100003 is prime, so the 1500 products leave different remainders and no key repeats.
        std::string key = "k" + std::to_string(i * 7919 % 100003);
        keys.push_back(key);
        first += key + "\tka" + std::to_string(i) + "\tNCtesm\n";
        if (i % 3)
            second += key + "\tsi" + std::to_string(i) + "\tNCtesm\n";
    }
    const std::string paths[2] = {compile(first, "first"), compile(second, "second")};
    LexiconStore store(&module, utf8());
    LexiconEntry entry;
    for (int file = 0; file < 2; file++) {
        // The same store is opened again without a close, which has to drop the records it kept.
        ASSERT_EQ(store.open(paths[file].c_str(), "r", &builtinLexiconCodings().codings()), 1);
        for (int round = 0; round < 3; round++)
            for (size_t k = round == 1 ? 0 : keys.size() / 2; k < keys.size(); k++) {
                const size_t i = round == 2 ? keys.size() - 1 - k : k;
                const std::string &key = keys[i];
                const bool held = file == 0 || i % 3 != 0;
                ASSERT_EQ(store.lookup(key.c_str(), key.size(), entry), held ? 1 : 0) << key;
                const std::string want = held ? (file ? "si" : "ka") + std::to_string(i) : "";
                ASSERT_EQ(std::string(entry.field(LEX_TRANSCRIPTIONS),
                                      entry.fieldLength(LEX_TRANSCRIPTIONS)),
                          want)
                    << key;
                ASSERT_STREQ(entry.tags(), held ? "NCtesm" : nullptr) << key;
            }
    }
}

TEST_F(Lexicons, CompiledSourceRoundTripsEveryEntry) {
    std::mt19937 random(11);
    auto word = [&](int minimum, int maximum) {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
        std::string w;
        int n = minimum + static_cast<int>(random() % (maximum - minimum + 1));
        for (int k = 0; k < n; k++)
            w += letters[random() % 26];
        return w;
    };
    // Holds the fields in the order of the source line: transcriptions, tags, lemmas and forms.
    struct Expected {
        std::string key, fields[4];
    };
    std::vector<Expected> expected;
    std::string source = "# a generated lexicon\n[header]\ncodings = builtin\nwindow = 3\n"
                         "transrules = Fri Jan 15 18:23:26 2016\ntagrules = Fri Jan 15 18:27:07 "
                         "2016\npronounce = 7\n[entries]\n";
    // The empty key, written as a line opening with a tab.
    expected.push_back({"", {"", "F", "", ""}});
    // The first tab ends the empty key and the second the empty transcription, so "F" is the tag.
    source += "\t\tF\n";
    std::set<std::string> keys;
    while (expected.size() < 1000) {
        Expected e;
        // Keys have one to four words, so some lie beyond the three word counts that have a length
        // limit.
        int words = 1 + static_cast<int>(random() % 4);
        for (int w = 0; w < words; w++)
            e.key += (w ? " " : "") + word(1, 12);
        if (!keys.insert(e.key).second)
            continue;
        e.fields[0] = word(0, 10) + (random() % 3 == 0 ? ";" + word(1, 10) : "");
        e.fields[1] = random() % 4 ? "NCtesm" : "";
        e.fields[2] = random() % 2 ? word(1, 8) + "@1" : "";
        e.fields[3] = random() % 5 == 0 ? "\xc3\xa9" + word(1, 6) : "";
        source += e.key;
        for (const std::string &f : e.fields)
            source += "\t" + f;
        source += "\n";
        expected.push_back(e);
    }
    std::string path = compile(source);
    LexiconStore store(&module, utf8());
    ASSERT_EQ(store.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
    // The 999 random keys and the empty one: the count shows that no record was lost or written
    // over.
    EXPECT_EQ(hashdb_recordCount(store.hashDb()), 1000u);
    EXPECT_EQ(store.checkHeader(LEX_TRANS_RULES_STAMP, "Fri Jan 15 18:23:26 2016"), 0);
    EXPECT_EQ(store.checkHeader(LEX_TAG_RULES_STAMP, "Fri Jan 15 18:27:07 2016"), 0);
    // The number from the source is kept as a stamp, so it is compared as text, while the window
    // size is compared as one byte.
    EXPECT_EQ(store.checkHeader(LEX_PRONOUNCE_TEST_STAMP, "7"), 0);
    char three = 3;
    EXPECT_EQ(store.checkHeader(LEX_WINDOW_SIZE, &three), 0);
    LexiconEntry entry;
    for (const Expected &e : expected) {
        ASSERT_EQ(store.lookup(e.key.c_str(), entry), 1) << e.key;
        for (int f = 0; f < 4; f++)
            EXPECT_EQ(std::string(entry.field(f), entry.fieldLength(f)), e.fields[f]) << e.key;
    }
}

TEST_F(Lexicons, CodingsFilesCarryTheirTablesIntoTheLexicon) {
    // A trained code with a TRANSLATE table of two substitutions.
    std::string base = dir.write("base.codings", "translate-stamp = Fri Jan 15 18:27:07 2016\n"
                                                 "[huffman]\n256\t0\n[translate]\n"
                                                 "300\ttion\n1\t\\x01\n");
    // The backslash in "nasj\on" is plain text in an entry and has to come back unchanged.
    std::string entries = "[entries]\nnation\tnasj\\on\tNCtesm\tnation\nnotion\tnosjon\t\tnotion\n";
    std::string sourcePath = dir.write("train.txt", entries);
    OwnedLexiconCodings baseCodings, trained;
    std::string error;
    ASSERT_TRUE(readCodingsFile(base, baseCodings, &error)) << error;
    ASSERT_TRUE(
        trainCodings({sourcePath}, &baseCodings, "Fri Jan 15 18:23:26 2016", trained, &error))
        << error;
    // Written before the compilation, whose header names this file without a directory; it lies
    // next to the source.
    dir.write("trained.codings", codingsText(trained));
    std::string path = compile("[header]\ncodings = trained.codings\n" + entries);
    OwnedLexiconCodings loaded;
    ASSERT_TRUE(readCodingsFile(dir.path + "/trained.codings", loaded, &error)) << error;
    // Reading the written text back has to give the same substitutions and stamp, because the
    // store compares the stamp with the one in the lexicon.
    EXPECT_EQ(loaded.translateText(300), "tion");
    EXPECT_STREQ(loaded.codings().huffmanStamp, "Fri Jan 15 18:23:26 2016");
    LexiconStore store(&module, utf8());
    ASSERT_EQ(store.open(path.c_str(), "r", &loaded.codings()), 1) << trace.texts();
    LexiconEntry entry;
    ASSERT_EQ(store.lookup("nation", entry), 1);
    EXPECT_STREQ(entry.transcriptions(), "nasj\\on");
    EXPECT_STREQ(entry.lemmas(), "nation");
    ASSERT_EQ(store.lookup("notion", entry), 1);
    EXPECT_STREQ(entry.transcriptions(), "nosjon");
    EXPECT_STREQ(entry.lemmas(), "notion");
    // The builtin codings do not fit that file.
    LexiconStore other(&module, utf8());
    // The file decodes only with the codings it was made with. Both stamps differ from the
    // built-in ones, and both are reported, not just the first.
    EXPECT_EQ(other.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 0);
    EXPECT_TRUE(trace.contains("HUFFMAN_CODING incompatible"));
    EXPECT_TRUE(trace.contains("TRANSLATE_CODING incompatible"));
}

TEST_F(Lexicons, MalformedSourcesNameTheirLineAndLeaveNoOutput) {
    std::mt19937 random(3);
    std::string noise[2];
    for (std::string &n : noise)
        for (int k = 0; k < 255; k++)
            n += static_cast<char>('a' + random() % 26);
    struct Case {
        std::string source;
        std::string message;
    } cases[] = {
        {"[entries]\na\tx\nno tab\n", "(3): an entry is a key and its fields"},
        {"[entries]\na\tx\nb\t1\t2\t3\t4\t5\n", "(3): too many fields (6)"},
        {"[entries]\na\tx\na\ty\n", "(3): key 'a' already given at line 2"},
        {"[entries]\n a\tx\n", "(2): key ' a' begins or ends with a blank"},
        {"[entries]\n\t\t\n", "(2): the empty key needs a field"},
        {"[entries]\na\t" + std::string(256, 'x') + "\n", "(2): transcription field is 256 bytes"},
        {"[header]\nwindow = many\n[entries]\n", "(2): window is a number from 0 to 255"},
        {"[header]\ncolour = red\n[entries]\n", "(2): unknown header line 'colour'"},
        {"[header]\ntagrules = " + std::string(25, 'x') + "\n[entries]\n",
         "(2): stamp 'xxxxxxxxxxxxxxxxxxxxxxxxx' is longer than 24 bytes"},
        {"chat\tSa\n", "(1): expected [header] or [entries]"},
        {"[header]\n", ": no [entries] section"},
        {"[header]\ncodings = missing.codings\n[entries]\n", "(2): "},
        {"[entries]\n" + std::string(300, 'k') + "\tx\n", "(2): key of 300 bytes"},
        {"[entries]\nk\t" + noise[0] + "\t" + noise[1] + "\n",
         "(2): entry of 'k' cannot be coded in at most 255 bytes"},
    };
    for (const Case &c : cases) {
        std::string src = dir.write("bad.txt", c.source);
        std::string out = dir.path + "/bad.lex";
        std::string error;
        EXPECT_FALSE(compileLexiconSource(src, out, &error)) << c.message;
        // The message begins with the path of the source, followed by the line.
        EXPECT_EQ(error.find(src), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // A failed compilation leaves an older output as it was, and no temporary file.
    std::string out = compile("[entries]\na\tx\n", "kept");
    std::string before = test::readFile(out);
    // Overwrites the source of the good lexicon with a broken one, so the failing run aims at an
    // output that exists.
    std::string src = dir.write("kept.txt", "[entries]\na\tx\nbroken\n");
    std::string error;
    EXPECT_FALSE(compileLexiconSource(src, out, &error));
    EXPECT_EQ(test::readFile(out), before);
    size_t files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path))
        files += e.path().string().find(".partial-") != std::string::npos;
    EXPECT_EQ(files, 0u);
}

TEST_F(Lexicons, CorruptValuesAreNotFound) {
    std::string path = compile("[entries]\nchat\tSa\tNCtesm\n");
    // Replace the value by bytes that do not decode.
    std::vector<uint8_t> key;
    {
        LexiconStore store(&module, utf8());
        ASSERT_EQ(store.open(path.c_str(), "w", &builtinLexiconCodings().codings()), 1);
        // The file holds its keys in coded form, so the store has to code "chat" before the value
        // can be replaced directly. The block closes the store before the file is opened for
        // writing.
        ASSERT_TRUE(store.codeKey("chat", 4, key));
    }
    for (std::vector<uint8_t> value :
         {std::vector<uint8_t>{0xFF}, std::vector<uint8_t>{}, std::vector<uint8_t>(255, 0x2A)}) {
        HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr);
        // The key has a value each time round, from the compiler or from the round before, so the
        // call has to replace it; 0 means that it did.
        ASSERT_EQ(hashdb_store(db, {key.data(), key.size()}, {value.data(), value.size()}, 1), 0);
        hashdb_close(db);
        LexiconStore store(&module, utf8());
        ASSERT_EQ(store.open(path.c_str(), "r", &builtinLexiconCodings().codings()), 1);
        LexiconEntry entry;
        // A value that cannot be decoded counts as absent: the look-up answers 0 and does not fail
        // or hand over half a record. The file itself opens normally, since its header is intact.
        EXPECT_EQ(store.lookup("chat", entry), 0);
    }
}
