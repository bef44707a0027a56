/*
 * Checks the respelling of Hausa and Zarma words before pronunciation: tone, length and nasal
 * marks are brought to one form, and hooked letters are made from an apostrophe and a letter. The
 * drivers are called directly with code points turned into UTF-8, and then through the modules on
 * word items. A last test ties the quick check that passes plain words by to the rule files
 * themselves. Throughout, an empty result means that the word stands as it was, which is not the
 * same as a result equal to the word.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/dje/dje_transliterate.h"
#include "modules/ha/ha_transliterate.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// The UTF-8 bytes of the code points.
std::string utf8(std::u32string text) {
    // The number of bytes follows from the size of the code point. U+0304 takes two: 0xC0 with
    // 0x304 >> 6 = 0x0C gives CC, and 0x80 with the low six bits, 4, gives 84. U+1E1B takes three:
    // E1 B8 9B. The last branch writes three bytes for all the rest, so the cases must stay at or
    // below U+FFFF.
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

using Driver = void (*)(const char *, const char *, size_t, std::optional<std::string> &,
                        const Reporter *);

struct RespellCase {
    std::u32string text;
    std::optional<std::u32string> result; // none: the word is left as it is
};

// The result is declared anew for every case, so a text from the case before cannot pass for this
// one's. Whether there is a result must be an ASSERT: a mismatch would otherwise lead to reading
// an expected text that is not there. The trace names the word, since all the failures come from
// the same lines.
void expectRespelled(Driver driver, const std::vector<RespellCase> &cases) {
    for (const RespellCase &c : cases) {
        const std::string text = utf8(c.text);
        SCOPED_TRACE(text);
        std::optional<std::string> result;
        driver(nullptr, text.data(), text.size(), result, nullptr);
        ASSERT_EQ(result.has_value(), c.result.has_value());
        if (result) {
            EXPECT_EQ(*result, utf8(*c.result));
        }
    }
}

} // namespace

// A doubled vowel becomes one vowel with a macron, and "aaa" shows that the pair is taken from the
// left. An acute and a grave join into a circumflex with a macron, but a grave and an acute are
// left alone. The pair must agree in case, so "Aa" and "aA" do not change. An apostrophe hooks
// both letters of "'bb", while "bba" without one is left as it is.
TEST(HaTransliterate, LengthTonesAndHookedLetters) {
    expectRespelled(ha_transliterateWord, {
                                              {U"kaa", U"ka\u0304"},
                                              {U"\u0101", U"a\u0304"},
                                              {U"\u0101\u0302", U"\u00E2\u0304"},
                                              {U"\u00E1\u00E0", U"\u00E2\u0304"},
                                              {U"\u00C1\u00C0", U"\u00C2\u0304"},
                                              {U"\u00E0\u00E1", std::nullopt},
                                              {U"'bb", U"\u0253\u0253"},
                                              {U"b'ak'i", U"\u0253a\u0199i"},
                                              {U"bba", std::nullopt},
                                              {U"'yaa'yaa", U"\u01B4a\u0304\u01B4a\u0304"},
                                              {U"aaa", U"a\u0304a"},
                                              {U"a\u0101", U"a\u0304\u0304"},
                                              {U"rr\u0303", U"r\u0303r"},
                                              {U"Aa", std::nullopt},
                                              {U"aA", std::nullopt},
                                              {U"Hausa", std::nullopt},
                                              {U"\u0257an", std::nullopt},
                                              {U"", std::nullopt},
                                              {U"o\u0301o\u0300", U"\u00F4\u0304"},
                                          });
}

TEST(DjeTransliterate, TildeBelowTonesAndLongVowels) {
    expectRespelled(dje_transliterateWord,
                    {
                        {U"\u00E3", U"a\u0330"},
                        {U"\u00C3", U"A\u0330"},
                        {U"\u00E3\u0302", U"\u00E2\u0330"},
                        {U"\u00E0\u00E1", U"\u01CEa"},
                        {U"\u00E1\u00E0", U"\u00E2a"},
                        {U"\u00E2\u00E2", U"\u00E2a"},
                        {U"\u00C0\u00C1", U"\u01CDA"},
                        {U"aa", std::nullopt},
                        {U"\u00E3\u0300\u00E3\u0301", U"\u01CE\u0330a\u0330"},
                        {U"h\u00E3\u00E3", U"ha\u0330a\u0330"},
                        {U"\u01F9", U"n\u0300"},
                        {U"\u1E1B", U"e\u0330"},
                        {U"i\u0303", U"i\u0330"},
                        {U"\u00E2a", std::nullopt},
                        {U"", std::nullopt},
                    });
}

// The module replaces a word only when it changed, and keeps the earlier text as input text.
TEST(HaTransliterate, ModuleRespellsWordsKeepingTheirInput) {
    // Each word names its module by reference, so both languages go through the same checks. A
    // null input says that the item must be left without an earlier text.
    HaTransliterateModule hausa(nullptr);
    DjeTransliterateModule zarma(nullptr);
    struct Word {
        TransliterateModule &module;
        const char *text;
        std::string word;
        const char *input;
    } words[] = {
        {hausa, "kaa", utf8(U"ka\u0304"), "kaa"},
        {hausa, "Hausa", "Hausa", nullptr},
        {zarma, "h\xC3\xA3\xC3\xA3", utf8(U"ha\u0330a\u0330"), "h\xC3\xA3\xC3\xA3"},
    };
    for (Word &w : words) {
        LngstItem item;
        item.encoding = TESSIVANE_UTF8;
        item.word = w.text;
        w.module.transliterateWord(&item);
        EXPECT_EQ(std::string(item.word.get()), w.word);
        if (w.input) {
            ASSERT_TRUE(item.inputText.get()) << w.text;
            EXPECT_STREQ(item.inputText.get(), w.input);
        } else {
            // Both a missing and an empty input text are accepted for an unchanged word.
            EXPECT_FALSE(item.inputText.get() && *item.inputText.get()) << w.text;
        }
    }
}

// The drivers pass by the words no rule can change: every rule text of both rule files, read
// from the files, is one the test holds may change (so a word holding it is one too), and the
// words it passes by are plain ASCII with no apostrophe and no doubled vowel letter.
TEST(HaTransliterate, WordsNoRuleCanChangeArePassedBy) {
    for (const char *file :
         {"/../../modules/ha/ha_transliteration.l", "/../../modules/dje/dje_transliteration.l"}) {
        const std::string source = test::readFile(std::string(TESSIVANE_TEST_DATA) + file);
        ASSERT_FALSE(source.empty()) << file;
        std::istringstream lines(source);
        int rules = 0;
        for (std::string line; std::getline(lines, line);) {
            // Only lines that begin with a pass name in angle brackets hold rules; definitions and
            // code in the file are skipped.
            if (line.rfind("<PASS_", 0) != 0)
                continue;
            // The text of a rule runs from after the first ">" to the next space.
            const size_t start = line.find('>') + 1, end = line.find(' ', start);
            std::string text;
            for (size_t i = start; i < end; i++) {
                // An escape such as \xC3 becomes a single byte. It is four characters long, so i
                // moves on by 3 here and by one more in the loop.
                if (line.compare(i, 2, "\\x") == 0) {
                    text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else {
                    text += line[i];
                }
            }
            EXPECT_TRUE(hzTransliterationMayChange(text.data(), text.size())) << line;
            rules++;
        }
        // Without this lower bound the test would pass when the loop recognised no rules at all,
        // for example after a change in how the file is written.
        EXPECT_GT(rules, 150) << file;
    }
    // A doubled letter counts only when it is a vowel of one case: "sannu" and "aA" are passed by,
    // "kaara" and "ZUU" are not. An apostrophe or a byte outside ASCII is enough by itself.
    const struct {
        const char *text;
        bool mayChange;
    } words[] = {
        {"sannu", false}, {"Najeriya", false}, {"aA", false},  {"", false},
        {"kaara", true},  {"ZUU", true},       {"'yar", true}, {"k\xC9\x99", true},
        {"Sannu", false}, {"iyo", false},      {"yaa", true},  {"b'", true},
    };
    for (const auto &w : words) {
        EXPECT_EQ(hzTransliterationMayChange(w.text, std::strlen(w.text)), w.mayChange) << w.text;
        for (Driver driver : {Driver(ha_transliterateWord), Driver(dje_transliterateWord)}) {
            std::optional<std::string> result;
            driver(nullptr, w.text, std::strlen(w.text), result, nullptr);
            // The check binds in one direction only. A word that is passed by must have no result,
            // but one that may change need not: Zarma leaves "aa" as it is.
            if (!w.mayChange) {
                EXPECT_FALSE(result.has_value()) << w.text;
            }
        }
    }
}
