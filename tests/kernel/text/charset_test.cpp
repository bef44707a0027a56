/*
 * Checks the conversion between single-byte charsets and UTF-8, the removal of diacritics and the
 * canonical composition of UTF-8 text. Short accessors pick a charset by its encoding number, and
 * the tests pass byte strings through its methods in place, comparing text, result code and stop
 * position. In conversions 1 means every character came through exactly, -1 that one was replaced
 * or could not be written, 0 that a byte was undefined or invalid. Where a faster route exists,
 * the test rebuilds the plain algorithm from smaller calls and demands the same answer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

using namespace tessivane;

namespace {

// The pointer is dereferenced at once, so callers must pass a number that has a charset; the tests
// keep to 1 through 11.
const Charset &cs(int encoding) {
    return *getCharsetByEncoding(encoding);
}
const Charset &cp1250() {
    return cs(3);
}
const Charset &cp1252() {
    return cs(4);
}
const Charset &latin1() {
    return cs(6);
}
const Charset &latin2() {
    return cs(7);
}
const Charset &arabic() {
    return cs(8);
}
const Charset &latin9() {
    return cs(9);
}
const Charset &utf8() {
    return cs(11);
}

// The text is a copy that is converted in place: n goes in as the source length and comes back as
// the converted length, and resize cuts the leftover bytes. For "caf\xC3\xA9" n goes from 5 to 4.
// With a null stop the conversion runs on past characters it cannot write.
std::string fromUtf8(const Charset &target, std::string text, size_t *stop, int *result) {
    size_t n = text.size();
    *result = target.fromUtf8(text.data(), &n, stop);
    text.resize(n);
    return text;
}

} // namespace

TEST(Charset, Records) {
    for (int e = 1; e <= 11; ++e)
        EXPECT_EQ(cs(e).kind, e - 1);
    // A null table is a valid state, not a failed lookup. SingleCharacters uses the same test to
    // predict how full-width forms are treated.
    EXPECT_EQ(latin1().table, nullptr);
    EXPECT_EQ(utf8().table, nullptr);
    // The bounds enclose the bytes where the charset departs from Latin-1: for cp1252 the range
    // 0x80 to 0x9F, for ISO 8859-15 from the euro sign at 0xA4 to 0xBE.
    EXPECT_EQ(cp1252().first, 0x80);
    EXPECT_EQ(cp1252().last, 0x9F);
    EXPECT_EQ(latin9().first, 0xA4);
    EXPECT_EQ(latin9().last, 0xBE);
    EXPECT_TRUE(utf8().isUtf8());
}

TEST(Charset, UndefinedBytes) {
    // Gathers, in ascending order, the bytes that decode to the marker 0xFFFE. Byte 0 is tried
    // too: were it undefined, the string would hold one NUL and differ from the empty string by
    // its length.
    auto undefined = [](const Charset &c) {
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            if (c.charToUnicode(static_cast<uint8_t>(b)) == 0xFFFE)
                bytes.push_back(static_cast<char>(b));
        return bytes;
    };
    EXPECT_EQ(undefined(cp1250()), "\x81\x83\x88\x90\x98");
    EXPECT_EQ(undefined(cp1252()), "\x81\x8D\x8F\x90\x9D");
    EXPECT_EQ(undefined(arabic()).size(), 45u);
    for (int e : {1, 2, 5, 6, 7, 9, 10, 11})
        EXPECT_EQ(undefined(cs(e)), "") << e;
}

TEST(Charset, SingleCharacters) {
    EXPECT_EQ(cp1252().charToUnicode(0x80), 0x20ACu);
    EXPECT_EQ(cp1252().charToUnicode(0x81), 0xFFFEu);
    EXPECT_EQ(cp1252().charToUnicode(0xE9), 0xE9u);
    EXPECT_EQ(latin1().charToUnicode(0x80), 0x80u);
    // A lone byte above 0x7F is no character in UTF-8; the call hands back the byte value itself,
    // so it cannot serve as a decoder there.
    EXPECT_EQ(utf8().charToUnicode(0xC3), 0xC3u);
    EXPECT_EQ(charToUnicode(&latin9(), 0xA4), 0x20ACu);
    EXPECT_EQ(cs(1).charToUnicode(0x82), 0xE9u);
    EXPECT_EQ(cs(5).charToUnicode(0xC7), 0x0627u);
    EXPECT_EQ(arabic().charToUnicode(0xC7), 0x0627u);
    EXPECT_EQ(cs(10).charToUnicode(0xAA), 0x0218u);

    // In this direction 0 means that the charset has no byte for the character.
    EXPECT_EQ(cp1252().unicodeToChar(0x20AC), 0x80);
    EXPECT_EQ(latin9().unicodeToChar(0x20AC), 0xA4);
    EXPECT_EQ(latin1().unicodeToChar(0x20AC), 0);
    EXPECT_EQ(unicodeToChar(&latin2(), 0x0142), 0xB3);
    EXPECT_EQ(latin2().unicodeToChar(0xE9), 0xE9);
    EXPECT_EQ(latin2().unicodeToChar(0xE0), 0);
    // Byte 0xA4 of ISO 8859-15 is the euro sign, so the currency sign U+00A4 has no byte left.
    // Likewise U+0080 has none in cp1252, where byte 0x80 is the euro sign.
    EXPECT_EQ(latin9().unicodeToChar(0xA4), 0);
    EXPECT_EQ(cp1252().unicodeToChar(0x80), 0);
    // The marker must not be found in the table, or it would map back to one of the undefined
    // bytes, such as 0x81.
    EXPECT_EQ(cp1252().unicodeToChar(0xFFFE), 0);
    // Full-width A, U+FF21, becomes plain 0x41 only where a table exists; a charset without one
    // answers 0.
    for (int e = 1; e <= 11; ++e) {
        bool table = cs(e).table != nullptr;
        EXPECT_EQ(cs(e).unicodeToChar(0xFF21), table ? 0x41 : 0) << e;
    }
}

TEST(Charset, Utf8Primitives) {
    uint32_t c = 0;
    // The decoder returns the number of bytes it used, or 0 for an invalid or cut sequence. Here
    // 0xC3 gives 3 and 0xA9 gives 0x29, so the value is 3 * 64 + 0x29 = 0xE9.
    EXPECT_EQ(utf8Decode("\xC3\xA9", 2, &c), 2);
    EXPECT_EQ(c, 0xE9u);
    EXPECT_EQ(utf8Decode("\xC3\x41", 2, &c), 0);
    // The decoder itself accepts the overlong NUL as two bytes. Callers that must refuse overlong
    // forms, as escapeInvalidUtf8 and utf8ToCodePoints are expected to, have to check for them on
    // top of this result.
    EXPECT_EQ(utf8Decode("\xC0\x80", 2, &c), 2);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(utf8Decode("\xC3\xA9", 1, &c), 0);
    EXPECT_EQ(utf8Decode("\x80", 1, &c), 0);
    EXPECT_EQ(utf8Decode("\xF8\x80\x80\x80\x80", 5, &c), 0);
    EXPECT_EQ(utf8Decode("", 0, &c), 0);
    // An encoded surrogate is decoded like any other three-byte sequence, so a non-zero result
    // does not prove that the value is a Unicode character.
    EXPECT_EQ(utf8Decode("\xED\xA0\x80", 3, &c), 3);
    EXPECT_EQ(c, 0xD800u);
    EXPECT_EQ(utf8Decode("\xF0\x9F\x98\x80", 4, &c), 4);
    EXPECT_EQ(c, 0x1F600u);

    char out[8] = {};
    // The third argument is the room in the output. Four bytes are needed, so room for three gives
    // 0 instead of a cut sequence.
    EXPECT_EQ(utf8Encode(0x1F600, out, 3), 0);
    EXPECT_EQ(utf8Encode(0x1F600, out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "\xF0\x9F\x98\x80");
    // The limit is what four bytes can carry, 21 bits or 0x1FFFFF, and not the last Unicode code
    // point 0x10FFFF. The next value, 0x200000, is refused even with room for eight bytes.
    EXPECT_EQ(utf8Encode(0x1FFFFF, out, 4), 4);
    EXPECT_EQ(utf8Encode(0x200000, out, 8), 0);
    EXPECT_EQ(utf8Encode('a', out, 0), 0);
    EXPECT_EQ(utf8Encode(0x20AC, out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
    // Every encodable code point decodes back.
    for (uint32_t cp : {0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        // The values sit on both sides of each change of length: 0x7F is the last one-byte value,
        // 0x80 the first of two bytes, 0x800 the first of three and 0x10000 the first of four.
        int n = utf8Encode(cp, out, 4);
        ASSERT_GT(n, 0);
        EXPECT_EQ(utf8Decode(out, static_cast<size_t>(n), &c), n);
        EXPECT_EQ(c, cp);
    }
}

TEST(Charset, EscapeInvalidUtf8) {
    std::string out;
    size_t length = 0;
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape \xE9. Other literals are split for the same reason.
    EXPECT_EQ(escapeInvalidUtf8(nullptr,
                                "a\xE9"
                                "b",
                                3, &out, &length),
              0);
    EXPECT_EQ(out, "a<e9>b");
    // The invalid byte grows from one character to four, so three bytes become 1 + 4 + 1 = 6. The
    // length is optional, as the later calls show.
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(escapeInvalidUtf8(nullptr, "\xC3\xA9\xC3", 3, &out), 0);
    EXPECT_EQ(out, "\xC3\xA9<c3>");
    // Overlong forms are shown, never passed on.
    EXPECT_EQ(escapeInvalidUtf8(nullptr, "x\xC0\x80y", 4, &out), 0);
    EXPECT_EQ(out, "x<c0><80>y");
    EXPECT_EQ(escapeInvalidUtf8(nullptr, "a", 1, nullptr), -3);
}

TEST(Charset, ConvertBetweenSingleByteCharsets) {
    std::string text = "caf\xE9";
    // The object is the target charset and the argument the source. The letter é is byte 0xE9 in
    // both, so the text stays the same and the result is 1.
    EXPECT_EQ(latin2().convert(&text, cp1252()), 1);
    EXPECT_EQ(text, "caf\xE9");

    text = "\x80";
    // The euro sign has neither a byte in ISO 8859-2 nor a base letter, so nothing is written. The
    // result -1 therefore covers both a replaced and a lost character.
    EXPECT_EQ(latin2().convert(&text, cp1252()), -1);
    EXPECT_EQ(text, "");

    // à has no byte in ISO 8859-2: its base letter stands in.
    text = "\xE0la";
    EXPECT_EQ(latin2().convert(&text, cp1252()), -1);
    EXPECT_EQ(text, "ala");

    // ł from ISO 8859-2 to cp1252.
    text = "\xB3"
           "a";
    EXPECT_EQ(cp1252().convert(&text, latin2()), -1);
    EXPECT_EQ(text, "la");

    // An undefined byte is dropped with result 0.
    text = "a\x81"
           "b";
    EXPECT_EQ(latin1().convert(&text, cp1252()), 0);
    EXPECT_EQ(text, "ab");

    text = "x";
    EXPECT_EQ(cp1252().convert(&text, cp1252()), 1);
    EXPECT_EQ(cp1252().convert(nullptr, latin1()), -3);
}

// A UTF-8 source is converted as fromUtf8 converts it, never left to pass for the target's text.
TEST(Charset, ConvertFromUtf8) {
    // One conversion into cp1252; stop says whether the call gets a stop position, which decides
    // if it halts at the first character it cannot convert or drops it and goes on.
    struct Case {
        std::string text;
        bool stop;
        int result;
        std::string converted;
    } cases[] = {
        {"caf\xC3\xA9", false, 1, "caf\xE9"},
        {"a\xC3"
         "b",
         false, 0, "ab"},
        {"\xC5\x82"
         "a",
         false, -1, "la"},
        {"\xC3\xA9\xC3x", true, 0, "\xE9\xC3x"},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        // The value 99 lies beyond the end of every text here, so finding it afterwards proves
        // that the position was not written.
        size_t stop = 99;
        EXPECT_EQ(cp1252().convert(&text, utf8(), c.stop ? &stop : nullptr), c.result) << c.text;
        EXPECT_EQ(text, c.converted);
        // The one case with a stop position halts at the lone 0xC3. Its offset in the source is 2,
        // but é has shrunk to one byte, so the position in the converted text is 1.
        EXPECT_EQ(stop, c.stop ? 1u : 99u);
    }
}

TEST(Charset, ConvertToUtf8) {
    std::string text = "caf\xE9 \x80";
    // The text grows from 6 to 9 bytes, é taking two and the euro sign three, so the result cannot
    // simply be written over the source byte by byte.
    EXPECT_EQ(utf8().convert(&text, cp1252()), 1);
    EXPECT_EQ(text, "caf\xC3\xA9 \xE2\x82\xAC");

    text = "";
    // An empty text counts as fully converted: the result is 1, not 0.
    EXPECT_EQ(utf8().convert(&text, cp1252()), 1);
    EXPECT_EQ(text, "");

    // The converted text replaces the source even when an undefined byte was dropped.
    text = "\xE9\x81\xE8";
    EXPECT_EQ(utf8().convert(&text, cp1252()), 0);
    EXPECT_EQ(text, "\xC3\xA9\xC3\xA8");
    text = "\x81";
    // With every byte dropped the text must end up empty. An empty result must not be mistaken for
    // no result and leave the source in place.
    EXPECT_EQ(utf8().convert(&text, cp1252()), 0);
    EXPECT_EQ(text, "");
}

TEST(Charset, ConvertStopPosition) {
    size_t stop = 99;
    std::string text = "ab\x80"
                       "cd";
    // The halt leaves a text in two encodings: bytes before the stop position belong to the
    // target, those from it on are still source bytes. A caller that passes a position has to deal
    // with the rest.
    EXPECT_EQ(latin2().convert(&text, cp1252(), &stop), -1);
    EXPECT_EQ(stop, 2u);
    EXPECT_EQ(text, "ab\x80"
                    "cd");

    // A base letter written does not stop the conversion.
    stop = 99;
    text = "\xE0\x80z";
    EXPECT_EQ(latin2().convert(&text, cp1252(), &stop), -1);
    // The à was written as a and the euro sign halted the conversion, so the position is 1, and
    // the result stays -1.
    EXPECT_EQ(stop, 1u);
    EXPECT_EQ(text, "a\x80z");

    stop = 99;
    text = "\xE9\x81\xE9";
    EXPECT_EQ(utf8().convert(&text, cp1252(), &stop), 0);
    // The é became two bytes, so the position is 2 although the undefined byte stood at offset 1
    // of the source. It counts converted bytes, here as in ConvertFromUtf8.
    EXPECT_EQ(stop, 2u);
    EXPECT_EQ(text, "\xC3\xA9\x81\xE9");

    stop = 99;
    text = "abc";
    EXPECT_EQ(latin2().convert(&text, cp1252(), &stop), 1);
    // The whole text was converted, so the position keeps its old value. Callers have to set it
    // beforehand or go by the result.
    EXPECT_EQ(stop, 99u);
}

TEST(Charset, FromUtf8) {
    int result;
    EXPECT_EQ(fromUtf8(cp1252(), "caf\xC3\xA9 \xE2\x82\xAC", nullptr, &result), "caf\xE9 \x80");
    EXPECT_EQ(result, 1);
    // ł has no byte in cp1252: its base letter is written.
    EXPECT_EQ(fromUtf8(cp1252(),
                       "\xC5\x82"
                       "a",
                       nullptr, &result),
              "la");
    EXPECT_EQ(result, -1);
    // A character without a byte or base letter is dropped.
    EXPECT_EQ(fromUtf8(latin1(),
                       "a\xE2\x82\xAC"
                       "b",
                       nullptr, &result),
              "ab");
    EXPECT_EQ(result, -1);
    // Invalid sequences are dropped byte by byte with result 0.
    EXPECT_EQ(fromUtf8(cp1252(),
                       "a\xC3"
                       "b",
                       nullptr, &result),
              "ab");
    EXPECT_EQ(result, 0);
    // Overlong forms count as invalid: no NUL and no disguised ASCII comes through.
    EXPECT_EQ(fromUtf8(cp1252(),
                       "a\xC0\x80"
                       "b\xC0\xAF",
                       nullptr, &result),
              "ab");
    EXPECT_EQ(result, 0);
    // A full-width A turned into plain A counts as an exact conversion with result 1, unlike a
    // base letter, which gives -1.
    EXPECT_EQ(fromUtf8(latin9(), "\xEF\xBC\xA1", nullptr, &result), "A");
    EXPECT_EQ(result, 1);

    size_t stop = 99;
    // The same euro sign that is dropped without a stop position halts the conversion here. The ł
    // before it has already become l, so two bytes are converted and the rest is still UTF-8.
    EXPECT_EQ(fromUtf8(latin1(),
                       "\xC5\x82"
                       "a\xE2\x82\xAC"
                       "b",
                       &stop, &result),
              "la\xE2\x82\xAC"
              "b");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(stop, 2u);
    // Stopped at an invalid sequence: the rest is left unconverted, and the result says so.
    stop = 99;
    EXPECT_EQ(fromUtf8(cp1252(), "\xC3\xA9\xC3x", &stop, &result), "\xE9\xC3x");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stop, 1u);
    // A base letter written on the way is a replacement, with or without a stop position.
    stop = 99;
    EXPECT_EQ(fromUtf8(cp1252(),
                       "\xC5\x82"
                       "a",
                       &stop, &result),
              "la");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(stop, 99u);

    size_t n = 2;
    char same[] = "\xC3\xA9";
    // From UTF-8 to UTF-8 there is nothing to lose, so the result is 1.
    EXPECT_EQ(utf8().fromUtf8(same, &n), 1);
    EXPECT_EQ(cp1252().fromUtf8(nullptr, &n), -3);
    EXPECT_EQ(cp1252().fromUtf8String(nullptr), -3);

    char text[] = "d\xC3\xA9j\xC3\xA0";
    // The variant for terminated strings has to set a new terminator: the text shrinks from 6 to 4
    // bytes, and without it the comparison below would run on into the old ones.
    EXPECT_EQ(cp1252().fromUtf8String(text), 1);
    EXPECT_STREQ(text, "d\xE9j\xE0");
}

TEST(Charset, RemoveDiacritics) {
    // The removal works in place on n bytes that do not include the terminator. The check at
    // text[n] demands that a shortened text is terminated again at its new end.
    auto strip = [](const Charset &c, std::string text) {
        text.push_back('\0');
        size_t n = text.size() - 1;
        c.removeDiacritics(text.data(), &n);
        EXPECT_EQ(text[n], '\0');
        return text.substr(0, n);
    };
    EXPECT_EQ(strip(utf8(), "\xC3\x85ngstr\xC3\xB6m"), "Angstrom");
    EXPECT_EQ(strip(utf8(), "e\xCC\x81"), "e");
    // A mark without a letter before it is dropped as well, so a text that is not empty can come
    // back empty.
    EXPECT_EQ(strip(utf8(), "\xCC\x81"), "");
    EXPECT_EQ(strip(utf8(), "\xE2\x80\x99"
                            "a"),
              "'a");
    // U+0625, an alef with hamza, is folded to the bare alef U+0627, which also takes two bytes.
    EXPECT_EQ(strip(utf8(), "\xD8\xA5"), "\xD8\xA7");
    // An invalid byte is kept here, while a conversion would drop it: the removal changes only
    // what it recognises.
    EXPECT_EQ(strip(utf8(), "x\xC3"
                            "y"),
              "x\xC3"
              "y");
    EXPECT_EQ(strip(utf8(), "\xE2\x82\xAC"), "\xE2\x82\xAC");
    EXPECT_EQ(strip(cp1252(), "\xC5ngstr\xF6m \x80"), "Angstrom \x80");
    EXPECT_EQ(strip(cp1252(), "\x93q\x94"), "\"q\"");
    // Arabic marks and the tatweel are dropped, alef forms folded.
    EXPECT_EQ(strip(cs(5), "\xC3\xE3\xF3\xDC"), "\xC3\xE3");
    EXPECT_EQ(strip(cs(5), "\xC5"), "\xC7");
}

TEST(Charset, RemoveDiacriticsAgreesWithItsCharacterSteps) {
    // Every byte of every charset alone, then all bytes in one text, against the step that
    // defines the removal; in UTF-8 every ASCII byte and a mixed text.
    auto stepwise = [](const Charset &c, const std::string &text) {
        // The output gets the size of the input, which relies on a step never writing more bytes
        // than it consumes.
        std::string out(text.size(), '\0');
        size_t o = 0;
        for (size_t i = 0; i < text.size();) {
            size_t consumed = 0;
            // A step returns the bytes written, 0 for a dropped mark, and reports the bytes read
            // in consumed. The loop ends only because each step reads at least one byte.
            o += c.removeDiacriticStep(text.data() + i, text.size() - i, out.data() + o, &consumed);
            i += consumed;
        }
        out.resize(o);
        return out;
    };
    auto strip = [](const Charset &c, std::string text) {
        size_t n = text.size();
        c.removeDiacritics(text.data(), &n);
        text.resize(n);
        return text;
    };
    // NUL is left out of the joined text, but the loop over single bytes starts at 0 and covers
    // it.
    std::string all;
    for (int b = 1; b < 256; b++)
        all.push_back(static_cast<char>(b));
    for (int encoding = 1; encoding <= 11; encoding++) {
        const Charset &c = cs(encoding);
        // In UTF-8 a byte above 0x7F means nothing alone, so that charset is tested with a text of
        // whole sequences that ends in a cut one.
        if (!c.isUtf8())
            for (int b = 0; b < 256; b++) {
                std::string one(1, static_cast<char>(b));
                ASSERT_EQ(strip(c, one), stepwise(c, one)) << encoding << " byte " << b;
            }
        std::string text =
            c.isUtf8() ? all.substr(0, 127) + "A\xC3\x85ngstr\xC3\xB6m e\xCC\x81t\xC3" : all;
        EXPECT_EQ(strip(c, text), stepwise(c, text)) << encoding;
    }
    std::string ascii = all.substr(0, 127);
    EXPECT_EQ(strip(utf8(), ascii), ascii);
}

TEST(Charset, EqualsIgnoringDiacritics) {
    // A plain letter of the text accepts an accented one in the candidate, but an accented letter
    // of the text demands the same accent. Lengths need not agree: "ete" passes against "e", where
    // the rest is plain, while "et\xE9" fails against "et", where the rest is accented. So 1 does
    // not prove that the letters are the same.
    struct Case {
        const char *text;
        const char *candidate;
        int result;
    } cases[] = {
        {"ete", "\xE9t\xE9", 1},  {"\xE9te", "ete", 0},     {"et\xE9", "\xE9t\xE9", 1},
        {"et\xE9", "ete", 0},     {"et\xE9", "et", 0},      {"ete", "e", 1},
        {"\xE9", "\xE9t\xE9", 1}, {"\xE9", "", 0},          {"", "ete", 0},
        {"a\xE8", "\xE0\xE8", 1}, {"a\xE8", "\xE0\xE9", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp1252().equalsIgnoringDiacritics(c.text, std::strlen(c.text), c.candidate,
                                                    std::strlen(c.candidate)),
                  c.result)
            << c.text << " / " << c.candidate;
    // In UTF-8 a combining mark must be matched by the same mark; marks of the candidate
    // between plain letters are skipped.
    const char *text = "e\xCC\x81t";
    EXPECT_EQ(utf8().equalsIgnoringDiacritics(text, 4, "e\xCC\x81t", 4), 1);
    EXPECT_EQ(utf8().equalsIgnoringDiacritics(text, 4, "et", 2), 0);
    EXPECT_EQ(utf8().equalsIgnoringDiacritics("et\xC3\xA9", 4, "e\xCC\x81t\xC3\xA9", 6), 1);
}

// The full algorithm without the quick check: decode, compose, compare, encode.
static int fullNormalization(const std::string &text, std::optional<std::string> *output) {
    // Clearing the output first leaves it without a value on every early return, both for a
    // failure and for a text that is already composed.
    output->reset();
    CodePointBuffer decoded, composed;
    if (int r = utf8().utf8ToCodePoints(text.data(), text.size(), decoded))
        return r;
    // The composition takes the code points as decoded and decomposes them itself, so no separate
    // decomposition is needed before it.
    if (composeCanonical(decoded, composed))
        return -2;
    // Equal buffers mean that the text was composed already: the result is 0 with no output, and
    // the caller goes on using its own text.
    if (composed.compare(decoded) == 0)
        return 0;
    std::string result;
    if (int r = utf8().codePointsToUtf8(composed, &result))
        return r;
    *output = std::move(result);
    return 0;
}

// Composed and uncomposed texts, valid and not: the quick check changes no result.
TEST(Charset, NormalizeUtf8EqualsFullAlgorithm) {
    const std::string texts[] = {
        "plain ascii text, longer than one word of eight",
        "L'\xC3\xA9t\xC3\xA9 dernier, all\xC3\xA9s \xC3\xA0 la for\xC3\xAAt",
        "e\xCC\x81t\xC3\xA9",       // decomposed e acute
        "\xC3\xA9\xCC\x96",         // composed letter, mark of no pair
        "a\xCC\x85\xCC\x96",        // marks out of order
        "a\xCC\x96\xCC\x85",        // marks in order
        "\xE2\x84\xAB",             // Angstrom sign, a singleton
        "\xE0\xA5\x98",             // excluded Devanagari qa
        "\xEA\xB0\x80\xE1\x86\xA8", // Hangul syllable and trailing jamo
        "\xEA\xB0\x80",             // Hangul syllable alone
        "\xCC\x81 leading mark",
        "abcdefgh\xC3",     // cut sequence after a whole word
        "\xC3\xA9\xC0\x80", // overlong after composed text
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xF0\x9D\x85\x9E", // musical half note, excluded
    };
    for (const std::string &text : texts) {
        std::optional<std::string> quick, full;
        // The result codes are compared as well as the outputs, so an invalid text must fail in
        // the same way on both routes and leave both outputs without a value.
        EXPECT_EQ(utf8().normalizeUtf8(text.data(), text.size(), &quick),
                  fullNormalization(text, &full))
            << text;
        EXPECT_EQ(quick, full) << text;
    }
}

// Texts built of starters, marks of several classes, Hangul jamo, singletons and ASCII runs, in
// every order a seeded draw gives: normalised stretch by stretch, each equals the whole text's
// normalisation.
TEST(Charset, NormalizeUtf8ByStretchesEqualsWholeText) {
    // The pieces are chosen to interact at their borders: the three jamo can meet and form U+AC01,
    // and U+0915 with U+093C spells out the excluded U+0958, which must not be composed again.
    const char *const pieces[] = {
        "e",
        "a",
        "abcdefgh",
        "\xC3\xA9",
        "\xCC\x81",
        "\xCC\x80",
        "\xCC\x96",
        "\xCC\x85",
        "\xCC\xA7",
        "\xE1\x84\x80",
        "\xE1\x85\xA1",
        "\xE1\x86\xA8",
        "\xEA\xB0\x80",
        "\xE2\x84\xAB",
        "\xE0\xA5\x98",
        "\xE0\xA4\x95",
        "\xE0\xA4\xBC",
        " ",
        "\xC3\xBC",
        "\xCC\x88",
    };
    // The fixed seed makes every run draw the same texts, so a failing round can be repeated. The
    // unsigned product wraps at 32 bits as intended, and the draw uses the bits from 16 up because
    // the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        seed = seed * 1103515245u + 12345u;
        const int count = 1 + static_cast<int>((seed >> 16) % 14);
        for (int k = 0; k < count; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        std::optional<std::string> stretches, whole;
        ASSERT_EQ(utf8().normalizeUtf8(text.data(), text.size(), &stretches),
                  fullNormalization(text, &whole));
        ASSERT_EQ(stretches, whole) << round;
    }
}

TEST(Charset, NormalizeUtf8) {
    std::optional<std::string> out;
    EXPECT_EQ(utf8().normalizeUtf8("e\xCC\x81", 3, &out), 0);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "\xC3\xA9");
    // The output still holds the é of the call before; a text that needs no change must clear it,
    // or the caller would take the old value for the new one.
    EXPECT_EQ(utf8().normalizeUtf8("plain", 5, &out), 0);
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(utf8().normalizeUtf8("\xC3\xA9t\xC3\xA9", 6, &out), 0);
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(utf8().normalizeUtf8("", 0, &out), 0);
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(utf8().normalizeUtf8("a\xC3", 2, &out), -1);
    // The overlong NUL is an invalid sequence, not a cut in the text.
    EXPECT_EQ(utf8().normalizeUtf8("e\xCC\x81\xC0\x80x", 6, &out), -1);
    EXPECT_FALSE(out.has_value());
    // The method belongs to the UTF-8 charset only; another charset, like a missing output, gives
    // -3.
    EXPECT_EQ(cp1252().normalizeUtf8("e", 1, &out), -3);
    EXPECT_EQ(utf8().normalizeUtf8("e", 1, nullptr), -3);
}

TEST(Charset, CodePoints) {
    CodePointBuffer b;
    EXPECT_EQ(utf8().utf8ToCodePoints("a\xC3\xA9\xF0\x9F\x98\x80", 7, b), 0);
    ASSERT_EQ(b.length, 3u);
    EXPECT_EQ(b.data[1], 0xE9u);
    EXPECT_EQ(b.data[2], 0x1F600u);
    // An empty text succeeds without touching the buffer, so the three code points of the last
    // call are still there. A caller who reuses a buffer must not take its length for the result
    // of an empty text.
    EXPECT_EQ(utf8().utf8ToCodePoints("", 0, b), 0);
    EXPECT_EQ(b.length, 3u);
    EXPECT_EQ(utf8().utf8ToCodePoints("ab\xFF"
                                      "c",
                                      4, b),
              -1);
    // After a failure the buffer holds the code points before the invalid byte, here a and b.
    EXPECT_EQ(b.length, 2u);
    EXPECT_EQ(utf8().utf8ToCodePoints("\xC0\x80", 2, b), -1);
    EXPECT_EQ(cp1252().utf8ToCodePoints("a", 1, b), -3);

    std::string out;
    size_t length = 0;
    const uint32_t cps[] = {'a', 0x20AC, 0x1F600};
    // The reset is needed because append adds behind what the buffer already holds, here code
    // points of earlier calls.
    ASSERT_EQ(b.reset(0), 0);
    ASSERT_EQ(b.append(cps, 3), 0);
    EXPECT_EQ(utf8().codePointsToUtf8(b, &out, &length), 0);
    EXPECT_EQ(out, "a\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(length, 8u);
    // The buffer takes any 32-bit value; only the encoding refuses 0x200000, which does not fit in
    // four bytes. The failure leaves the output at its former text.
    ASSERT_EQ(b.push(0x200000), 0);
    EXPECT_EQ(utf8().codePointsToUtf8(b, &out), -3);
    EXPECT_EQ(out, "a\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8().codePointsToUtf8(b, nullptr), -3);
    EXPECT_EQ(cp1252().codePointsToUtf8(b, &out), -3);
}
