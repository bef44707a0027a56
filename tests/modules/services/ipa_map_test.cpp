// IPA pronunciations turned into internal phoneme symbols.
#include <cstring>
#include <gtest/gtest.h>

#include "modules/services/ipa_map.h"
#include "modules/services/xsampa.h"
#include "support/capture_trace.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

class IpaMapping : public ::testing::Test {
protected:
    // Uses a new converter for each call. give_tab_alpha has to come before ipa2internal, which
    // returns false on a converter that was never given a language, as the end of
    // UnknownCharactersAndLanguages shows. The length passed is in bytes, not characters.
    std::string convert(const char *language, const char *ipa, const char *separator = "##") {
        IpaConverter converter(&reporter);
        LanguageTag tag;
        tag.parse(language);
        converter.give_tab_alpha(tag);
        std::string out;
        EXPECT_TRUE(converter.ipa2internal(ipa, std::strlen(ipa), separator, out));
        return out;
    }
    // Counts the records at level 2 since the trace was last cleared.
    int warnings() const {
        int n = 0;
        for (const auto &r : trace.records)
            n += r.level == 2;
        return n;
    }

    CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
};

TEST_F(IpaMapping, Conversions) {
    // A space in the IPA text becomes the separator. A number in parentheses is copied whole as
    // long as the separator is not empty. "ɑː" yields the single symbol "aa", so the length mark
    // is read together with its vowel.
    const struct {
        const char *language, *ipa, *separator, *expected;
    } cases[] = {
        {"fr-FR", "bɔ̃ʒuʁ", "##", "BON\"JOU\"R"},
        {"fr-FR", "bɔ̃ ʒuʁ", "##", "BON\"##JOU\"R"},
        {"en-GB", "ʃɪp ʃɪp", "##", "sh i p##sh i p"},
        {"en-GB", "ɑː", "##", "aa"},
        {"en-US", "ɾæ", "##", "d^ a"},
        {"en", "ɑː", "##", "aa"},
        {"de-DE", "aː", "##", "a.\""},
        {"pt-BR", "ʎ", "##", "LL\""},
        {"fr-FR", "(1.5)", "##", "(1.5)"},
        {"fr-FR", "a()", "##", "A()\""},
        {"it-IT", "°", "##", "\xB0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convert(c.language, c.ipa, c.separator), c.expected)
            << c.language << " " << c.ipa;
    EXPECT_EQ(warnings(), 0) << trace.texts();
}

TEST_F(IpaMapping, XsampaReadsAsIpa) {
    // The longest symbol first (r\` before r\, J\ before J); letters X-SAMPA keeps stay.
    const struct {
        const char *xsampa, *ipa;
    } cases[] = {
        {"bO~ZuR", "bɔ̃ʒuʁ"}, {"\"tSIp", "ˈtʃɪp"}, {"r\\`a r\\a", "ɻa ɹa"}, {"J\\aJ", "ɟaɲ"},
        {"{:6@", "æːɐə"},    {"s`9~E", "ʂœ̃ɛ"},    {"%l=", "ˌl̩"},           {"", ""},
    };
    for (const auto &c : cases) {
        std::string out;
        EXPECT_TRUE(xsampaToIpa(c.xsampa, std::strlen(c.xsampa), out)) << c.xsampa;
        EXPECT_EQ(out, c.ipa) << c.xsampa;
    }
    std::string out;
    EXPECT_FALSE(xsampaToIpa("b\xC9", 2, out)); // X-SAMPA is ASCII
    ASSERT_TRUE(xsampaToIpa("bO~ZuR", 6, out));
    // Both notations have to meet: this is the string that the IPA form gives in Conversions.
    EXPECT_EQ(convert("fr-FR", out.c_str()), "BON\"JOU\"R");
}

TEST_F(IpaMapping, NumbersInParenthesesNeedASeparator) {
    // Converted character by character, the parentheses and digits are unknown to French.
    EXPECT_EQ(convert("fr-FR", "(1.5)", ""), "");
    // One warning for each of the characters ( 1 . 5 ).
    EXPECT_EQ(warnings(), 5);
}

TEST_F(IpaMapping, UnknownCharactersAndLanguages) {
    EXPECT_EQ(convert("fr-FR", "aθaθ"), "AA");
    // Each occurrence warns, not each distinct symbol, and the letters around it are still
    // converted.
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(trace.contains("ipa2internal : unrecognised IPA symbol U+03b8 (language fr-FR)"));
    trace.clear();
    EXPECT_EQ(convert("ja-JP", "ab"), "");
    EXPECT_TRUE(trace.contains("give_tab_alpha : language (ja-JP) not supported"));
    // One for the language and one each for "a" and "b". The conversion still returns true for an
    // unsupported language, but its characters are dropped.
    EXPECT_EQ(warnings(), 3);
    IpaConverter none(&reporter);
    std::string out;
    EXPECT_FALSE(none.ipa2internal("a", 1, "##", out));
}

TEST_F(IpaMapping, TablesHaveTheirRows) {
    const std::pair<int, int> counts[] = {{33, 38},   {49, 70},  {34, 48},  {3, 48},   {39, 40},
                                          {31, 54},   {48, 43},  {96, 58},  {221, 37}, {227, 47},
                                          {2270, 43}, {223, 42}, {222, 57}, {254, 40}};
    for (auto [code, rows] : counts) {
        // Stays 0 when no table has the code, so a missing table fails the last check.
        int found = 0;
        for (int i = 0; i < ipaTableCount; ++i)
            if (ipaTables[i].languageCode == code) {
                found = ipaTables[i].count;
                int n = 0;
                // The rows end with a null symbol, which count leaves out; the two ways of finding
                // the end must agree.
                while (ipaTables[i].rows[n].symbol)
                    ++n;
                EXPECT_EQ(n, rows) << code;
            }
        EXPECT_EQ(found, rows) << code;
    }
}

} // namespace
