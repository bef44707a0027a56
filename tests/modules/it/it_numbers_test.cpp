/*
 * Runs the Italian number readers on digit strings and compares the words they produce with
 * expected text. The cardinal, ordinal and decimal helpers each wrap one reader in a lambda for
 * the read template, which fills a fresh list, runs the reader and has pieces flatten the result
 * into one string. No state passes from one call to the next, so cases can be added or reordered
 * freely. Accented letters are single bytes written as hex escapes, both in the input and in the
 * expected words.
 */
#include <gtest/gtest.h>
#include <string>

#include "modules/it/it_lexique_lire.h"
#include "modules/polyglot/reading_list.h"

using namespace tessivane;

namespace {

// The pieces as "output" joined by " | "; withInput adds each piece's input span in brackets.
std::string pieces(const ReadingList &list, bool withInput = false) {
    std::string out;
    for (size_t i = 0; i < getReadingCount(list); i++) {
        const ReadingPiece *p = getReadingPiece(list, i);
        if (i)
            out += " | ";
        // A null output becomes an empty string but keeps its separator, so the piece still shows
        // in the comparison.
        out += p->output ? std::string(p->output, p->outputLength) : "";
        // A piece without an input span gets no brackets, which tells it apart from one with an
        // empty span, shown as [].
        if (withInput && p->input)
            out += "[" + std::string(p->input, p->inputLength) + "]";
    }
    return out;
}

template <class Reader>
std::string read(const std::string &text, Reader reader, bool withInput = false) {
    ReadingList list;
    // The input has to be set before the reader runs, since the reader is given the list's
    // inputCopy and not the caller's text.
    setReadingInput(list, text.data(), text.size());
    int count = reader(list, list.inputCopy, text.size());
    std::string out = pieces(list, withInput);
    // Checked on every read: the reader returns zero exactly when the flattened text is empty, so
    // the ordinal of "0" also tests the return value.
    EXPECT_EQ(count == 0, out.empty()) << text;
    return out;
}

std::string cardinal(const std::string &digits, bool withInput = false, int flags = 0) {
    return read(
        digits,
        [flags](ReadingList &l, const char *t, size_t n) {
            return it_readCardinal(nullptr, l, t, n, flags);
        },
        withInput);
}

std::string ordinal(const std::string &text, bool withInput = false) {
    return read(
        text,
        [](ReadingList &l, const char *t, size_t n) { return it_readOrdinal(nullptr, l, t, n); },
        withInput);
}

std::string decimal(const std::string &text, bool withInput = false) {
    return read(
        text,
        [](ReadingList &l, const char *t, size_t n) { return it_readDecimal(nullptr, l, t, n); },
        withInput);
}

} // namespace

TEST(ItNumberWords, Cardinals) {
    // Literals such as "d\xF9" "e" are split because a hex escape takes in every hex digit after
    // it, and the e would become part of the number.
    const struct {
        const char *digits;
        const char *expected;
    } cases[] = {
        {"0", "z\xE8ro"},
        {"3", "tre"},
        {"21", "v\xE9nt(i)\xF9no"},
        {"23", "v\xE9nt(i)tr\xE9"},
        {"88", "ott\xE0nt(a)\xF2tto"},
        {"100", "c\xE8nto"},
        {"108", "c\xE8nto\xF2tto"},
        {"180", "c\xE8ntott\xE0nt(a)"},
        {"300", "trec\xE8nto"},
        {"1000", "m\xEClle"},
        {"2000", "d\xF9"
                 "em\xECla"},
        {"2345", "d\xF9"
                 "em\xECla"
                 "trec\xE8ntoquar\xE0nt(a)c\xECnque"},
        {"1000000", "un | mili\xF3ne"},
        {"1000003", "un | mili\xF3ne | tre"},
        {"2500000", "d\xF9"
                    "e | mili\xF3ni | c\xECnquec\xE8ntom\xECla"},
        {"2000000000", "d\xF9"
                       "e | miliardi"},
        {"1000000000000", "m\xEClle | miliardi"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cardinal(c.digits), c.expected) << c.digits;
    // Leading zeros are silent and join the input of the first word.
    EXPECT_EQ(cardinal("007", true), "s\xE8tte[007]");
    EXPECT_EQ(cardinal("2345", true), "d\xF9"
                                      "em\xECla"
                                      "trec\xE8ntoquar\xE0nt(a)c\xECnque[2345]");
    // The spans put together give the input back: 1, then the five zeros on the scale word, then
    // 3.
    EXPECT_EQ(cardinal("1000003", true), "un[1] | mili\xF3ne[00000] | tre[3]");
}

TEST(ItNumberWords, SixteenDigitsAreReadOneByOne) {
    std::string out = cardinal("1234567890123456");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test on
    // the first two digits.
    EXPECT_EQ(out.rfind("( | \xF9no | ) | , | ( | d\xF9"
                        "e | ) | , ",
                        0),
              0u)
        << out;
    size_t brackets = 0;
    for (size_t at = out.find("( |"); at != std::string::npos; at = out.find("( |", at + 1))
        brackets++;
    // One opening bracket for each of the 16 digits shows that none was skipped or grouped.
    EXPECT_EQ(brackets, 16u);
}

TEST(ItNumberWords, Ordinals) {
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"1", "pr\xECmo"},
        {"11", "undic\xE8simo"},
        {"20", "vent\xE8simo"},
        {"21", "v\xE9nt(i)un\xE8simo"},
        {"103", "c\xE8ntotre\xE8simo"},
        {"1000", "mill\xE8simo"},
        {"1000000", "milion\xE8simo"},
        {"200\xBA", "d\xF9"
                    "ecent\xE8simo"},
        {"2e", "sec\xF3nde"},
        {"5\xBA", "quinto"},
        {"3i", "t\xE8rzi"},
        {"0", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ordinal(c.text), c.expected) << c.text;
    // The ending mark picks the form, here the feminine, and belongs to the input span of the
    // word.
    EXPECT_EQ(ordinal("3\xAA", true), "t\xE8rza[3\xAA]");
}

TEST(ItNumberWords, DecimalsFractionsAndGroups) {
    EXPECT_EQ(decimal("3,14"), "tre | , | virgola | quatt\xF3rdici");
    EXPECT_EQ(decimal("-0,5"), "meno | z\xE8ro | , | virgola | c\xECnque");
    EXPECT_EQ(decimal("2\xBD"), "d\xF9"
                                "e | e | un | mezzo");
    // With no whole number before the fraction there is no joining "e", and only the first of the
    // two words carries the input byte.
    EXPECT_EQ(decimal("\xBE", true), "tr\xE9[\xBE] | quarti");
    // Groups of two split 0506 into 05 and 06, with a comma piece between them and each zero
    // spoken.
    EXPECT_EQ(read("0506", [](ReadingList &l, const char *t,
                              size_t n) { return it_readDigitGroups(nullptr, l, t, n, 2); }),
              "z\xE8ro | c\xECnque | , | z\xE8ro | s\xE8i");
    // A byte that is no fraction reads nothing.
    EXPECT_EQ(read("x", [](ReadingList &l, const char *t,
                           size_t) { return it_readFraction(nullptr, l, t); }),
              "");
}
