#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/ar/ar_code_strings.h"
#include "modules/ar/ar_lexique.h"
#include "modules/ar/ar_lexique_data.h"
#include "modules/ar/ar_pronounce.h"
#include "modules/ar/ar_tag_scanner.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// A phoneme id of each class of the Arabic alphabet: vowel, semivowel, consonant, optional
// vowel, mark.
struct Ids {
    int32_t of[5] = {-1, -1, -1, -1, -1};
    explicit Ids(const PhonemeAlphabet &alphabet) {
        for (int32_t id = 0; id < 1000; id++) {
            int c = alphabet.phonemeClass(id);
            if (c >= 0 && c < 5 && of[c] < 0)
                of[c] = id;
        }
    }
};

} // namespace

TEST(ArPronounce, PhonotacticJudgementOfOneSequence) {
    const PhonemeAlphabet alphabet(96);
    const Ids ids(alphabet);
    for (int c : {0, 1, 2, 3})
        ASSERT_GE(ids.of[c], 0) << c;
    // Sequences written by class: V vowel, S semivowel, C consonant, O optional vowel, M mark,
    // - a separator id the judgement skips.
    auto judge = [&](const std::string &classes) {
        std::vector<int32_t> seq;
        for (char k : classes)
            seq.push_back(k == '-' ? -1 : ids.of[std::string("VSCOM").find(k)]);
        return ar_checkPhonotactics(alphabet, seq.data(), static_cast<int>(seq.size()));
    };
    struct Case {
        const char *classes;
        int pronounceable;
    } cases[] = {
        {"CV", 1},  {"CCCV", 1}, {"CCCCV", 0}, {"V", 0},      {"CC", 0},
        {"CVV", 0}, {"CVO", 1},  {"CSCV", 1},  {"CCCSCV", 1}, {"CCCSCCCV", 0},
        {"VSC", 1}, {"CVSS", 1}, {"CV-C", 1},  {"", 0},       {"SV", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judge(c.classes), c.pronounceable) << c.classes;
    if (ids.of[4] >= 0) {
        EXPECT_EQ(judge("CVM"), 0); // a mark
    }
}

TEST(ArPronounce, OnlyNounsWithFourthLetterCAreJudged) {
    const PhonemeAlphabet alphabet(96);
    const TagSet tags(arabicTagTree);
    EXPECT_EQ(arIsPronounceable(alphabet, tags, "bbbb", 4, nullptr), 1);
    EXPECT_EQ(arIsPronounceable(alphabet, tags, "bbbb", 4, "Vcaes.."), 1);
    EXPECT_EQ(arIsPronounceable(alphabet, tags, "bbbb", 4, "Nsicsssm"), 0);
    EXPECT_EQ(arIsPronounceable(alphabet, tags, "kitAb", 5, "Nsicsssm"), 1);
}

TEST(ArPronounce, VowelLetters) {
    const TagSet tags(arabicTagTree);
    struct Case {
        std::string text;
        const char *tags;
        int vowel;
    } cases[] = {
        {"", nullptr, 0},
        {"\xC7", nullptr, 1}, // alef alone
        {"\xE6", nullptr, 0}, // waw alone: the vowel set needs two bytes
        {"\xED", nullptr, 0}, // yeh alone
        {"\xF3", nullptr, 1}, // a lone fatha
        {"a.", nullptr, 0},   // a vowel before a full stop does not count
        {"a.b", nullptr, 0},
        {"ab", nullptr, 1},
        {"\xC8\xFA\xC8", nullptr, 1}, // a sukun before the last byte
        {"\xC8\xC8\xFA", nullptr, 1}, // a final sukun
        {"\xFA\xC8", nullptr, 0},
        {"\xDF\xCA\xC8", nullptr, 0}, // three consonant letters
        {"\xDF\xCA\xC7\xC8", nullptr, 1},
        {"\xDF\xCA\xC7\xC8", "Nsiecssm", 0}, // a noun with fourth letter e
        {"\xC2\xC8", nullptr, 1},            // alef madda is a vowel mark
    };
    for (const Case &c : cases)
        EXPECT_EQ(arHasVowelLetter(c.text.data(), c.text.size(), c.tags, tags), c.vowel) << c.text;
}

TEST(ArLexique, SukunRemovedBeforeTagging) {
    std::string word = std::string("\xDF\xFA\xCA\xC8\xFA\n\0\0", 8);
    EXPECT_EQ(arRemoveSukun(word.data(), 5), 3u);
    EXPECT_EQ(word.substr(0, 6), std::string("\xDF\xCA\xC8\n\0\0", 6));
    std::string plain = std::string("\xDF\xCA\xC8\n\0\0", 6);
    EXPECT_EQ(arRemoveSukun(plain.data(), 3), 3u);
    EXPECT_EQ(plain, std::string("\xDF\xCA\xC8\n\0\0", 6));
}

TEST(ArLexique, SlotsServeTheArabicData) {
    test::CaptureTrace trace;
    Reporter owner{&trace, 1, nullptr, "ar_lexique"};
    ArLexiqueModule module(&owner);
    EXPECT_EQ(module.cutRules(), arCutRules);
    EXPECT_EQ(module.diacrRules(), arDiacrRules);
    EXPECT_EQ(module.morphTable(), arMorphRules);
    EXPECT_EQ(module.codeStrings(), arCodeStrings);
    EXPECT_STREQ(module.cutRulesStamp(), "Tue Oct 11 17:59:50 2016");
    EXPECT_STREQ(module.tagRulesStamp(), "Tue Oct 11 17:59:54 2016");
    EXPECT_STREQ(module.transRulesStamp(), "Tue Oct 11 18:00:13 2016");
    EXPECT_STREQ(module.pronounceTestRevision(), "25930 $");
    EXPECT_STREQ(module.morphTagPatterns(), "Ns....sm/V....3s/P.../R.../F/W/X");
    EXPECT_STREQ(module.punctuationTag(".", 1), "F");
    // The tag slot drops the sukun: kataba with a final sukun is tagged by its last letter.
    char tags[64];
    const std::string word = std::string("\xDF\xCA\xC8\xFA\n\0\0", 7);
    EXPECT_GT(module.runTagScanner(word.data(), 4, tags, sizeof tags), 0u);
    EXPECT_STREQ(tags, "N.anes.m");
    const std::string latin = std::string("hello\n\0\0", 8);
    module.runTagScanner(latin.data(), 5, tags, sizeof tags);
    EXPECT_STREQ(tags, "W_eng");
    // The letter-to-sound slot, rules per byte included.
    char text[64];
    int rules[4] = {9, 9, 9, 9};
    EXPECT_EQ(module.runTransScanner("\x02\xC8\xF8\x03", 4, text, sizeof text, rules, nullptr), 2u);
    EXPECT_STREQ(text, "bb");
    EXPECT_EQ(std::vector<int>(rules, rules + 4), (std::vector<int>{278, 176, 0, 278}));
    module.runTransScanner("\x02Paris\x03", 7, text, sizeof text, nullptr, "W_eng");
    EXPECT_STREQ(text, "baris");
    EXPECT_EQ(module.transRuleLength(27), 2);
    EXPECT_EQ(module.hasVowelLetter("\xC7", 1, nullptr), 1);
}
