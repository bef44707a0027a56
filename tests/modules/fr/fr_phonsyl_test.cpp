#include <gtest/gtest.h>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/fr/fr_phonsyl.h"
#include "support/fr_voice_data.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

class FrPhonsyl : public ::testing::Test {
protected:
    // The French list of data/fr by default; a list of the test's own otherwise.
    FrPhonsylModule &start(const char *ignoreE = "1", const PhonemeList *list = nullptr) {
        if (list) {
            h.phonemeList = list;
        } else {
            test::loadFrPhonemes(&h.reporter, french);
            h.phonemeList = &french;
        }
        h.voiceAttribute("phonemes_alphabet");
        if (ignoreE)
            h.param("ignoreE", ignoreE);
        return h.start<FrPhonsylModule>();
    }

    // What left: "w:" words, phoneme labels, "|n" syllable marks, other items by type.
    std::string output() {
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += ' ';
            if (item->type == ITEM_LNGST)
                out += std::string("w:") + static_cast<const LngstItem &>(*item).word.get();
            else if (item->type == ITEM_PHO)
                out += static_cast<const PhoItem &>(*item).label.get();
            else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB)
                out += "|" + std::to_string(static_cast<const SgmItem &>(*item).number);
            else
                out += getItemTypeName(item->type);
        }
        h.output.clear();
        return out;
    }

    std::string run(const char *xsc) {
        h.feed(test::frWord("w", xsc));
        h.flush();
        return output();
    }

    // The phonemes and marks of one word, without the word and the opening mark.
    std::string phonemesOf(const char *xsc) {
        std::string out = run(xsc);
        size_t first = out.find(' ') + 1;
        if (out.compare(first, 3, "|-1") == 0)
            first += 4;
        return out.substr(first);
    }

    PhonemeList french;
    test::ModuleHarness h;
};

TEST_F(FrPhonsyl, ReadsOneAndTwoCharacterSymbols) {
    start();
    EXPECT_EQ(run("AI\"T"), "w:w |-1 AI T |0");
    EXPECT_EQ(h.trace.texts(0), "");
}

TEST_F(FrPhonsyl, DropsTheDeprecatedLAndSkipsUnknownSymbols) {
    start();
    EXPECT_EQ(run("AL\"QT"), "w:w |-1 A T |0");
    EXPECT_TRUE(h.trace.contains("found deprecated 'L' information in _xsc field 'AL\"QT'"));
    EXPECT_TRUE(h.trace.contains("Phoneme 'Q' not found in phonemes list ''")) << h.trace.texts();
}

TEST_F(FrPhonsyl, AnHAbsentFromTheListBecomesUOrUI) {
    start();
    const struct {
        const char *xsc, *phonemes;
    } cases[] = {
        {"PHI", "P UI |0"},
        {"PHAI\"", "P U |0 AI |0"}, // "U" is a vowel of its own
        {"AH", "A |0 U |0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(phonemesOf(c.xsc), c.phonemes) << c.xsc;
    EXPECT_FALSE(h.trace.contains("Phoneme 'H'"));
}

TEST_F(FrPhonsyl, IgnoreEKeepsASchwaInTheSyllableBeforeIt) {
    start("1");
    EXPECT_EQ(run("SAMEDI"), "w:w |-1 S A M E |0 D I |0");
    // A stretch whose only nucleus is "E" makes one syllable.
    h.feed(test::frWord("w", "LEPE"));
    h.feed(test::zzPause(100));
    EXPECT_EQ(output(), "w:w L E P E |0 SIL");
}

TEST_F(FrPhonsyl, WithoutIgnoreEASchwaOpensItsSyllable) {
    start("0");
    EXPECT_EQ(run("SAMEDI"), "w:w |-1 S A |0 M E |0 D I |0");
}

TEST_F(FrPhonsyl, ConsonantsBetweenNucleiSplitByTheirSubclasses) {
    // One-letter phonemes: vowels a and E, nucleus n (class 4), consonants p t s (subclass 1,
    // 1, 4), liquid r (6), glide y (8), follower x (class 3).
    PhonemeList list;
    list.add("#", 0, 0, 0);
    list.add("a", 2, 5, 1);
    list.add("E", 2, 2, 1);
    list.add("n", 4, 0, 1);
    list.add("p", 1, 1, 0);
    list.add("t", 1, 1, 0);
    list.add("s", 1, 4, 0);
    list.add("r", 1, 6, 1);
    list.add("y", 1, 8, 1);
    list.add("x", 3, 0, 1);
    start("0", &list);
    const struct {
        const char *xsc, *syllables;
    } cases[] = {
        {"apra", "a |0 p r a |0"},       // (1, 6): both to the second syllable
        {"arra", "a r |0 r a |0"},       // (6, 6): split
        {"apya", "a |0 p y a |0"},       // a glide second
        {"aspra", "a s |0 p r a |0"},    // three, a liquid last
        {"apyra", "a |0 p y r a |0"},    // three, liquid and glide last
        {"aspta", "a s p |0 t a |0"},    // three, no liquid last
        {"asptra", "a s p |0 t r a |0"}, // four, the fourth a liquid
        {"aspsta", "a |0 s p s t a |0"}, // four, the fourth not
        {"axpa", "a x |0 p a |0"},       // a follower stays with its vowel
        {"axsxpa", "a x s x |0 p a |0"}, // and is not counted in the gap
        {"apn", "a |0 p n |0"},          // a nucleus of the second kind
        {"aa", "a |0 a |0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(phonemesOf(c.xsc), c.syllables) << c.xsc;
}

TEST_F(FrPhonsyl, ASyllableRunsAcrossTheWordBoundary) {
    start();
    h.feed(test::frWord("il", "IL"));
    h.feed(test::frWord("est", "AI\""));
    h.feed(test::zzBreak(SGM_MEL));
    EXPECT_EQ(output(), "w:il |-1 I |0 L w:est AI |0 SGM");
    // Not at a breath-group start: no opening mark.
    h.feed(test::frWord("la", "LA"));
    h.feed(test::zzBreak(SGM_MEL));
    EXPECT_EQ(output(), "w:la L A |0 SGM");
}

TEST_F(FrPhonsyl, ThePhonemeItemsCopyThePhoneme) {
    start();
    run("A");
    h.feed(test::frWord("w", "B"));
    h.flush();
    ASSERT_EQ(h.output.size(), 3u);
    const auto &pho = static_cast<const PhoItem &>(*h.output[1]);
    EXPECT_STREQ(pho.label.get(), "B");
    EXPECT_EQ(pho.index, french.getPhonemeIndex("B"));
    EXPECT_EQ(pho.phonemeClass, 1);
    EXPECT_EQ(pho.subclass, 2);
    EXPECT_EQ(pho.flags, 1);
    EXPECT_EQ(pho.segmentCount, 0);
    EXPECT_EQ(pho.startValue, -1);
}

TEST_F(FrPhonsyl, SilencesAtTheEdgesOrInsideFail) {
    start();
    const struct {
        const char *xsc, *message;
    } cases[] = {
        {"#A", "first phoneme of the word 'mot' is a silence"},
        {"A#", "last phoneme of the word 'mot' is a silence"},
        {"A#A", "found silence phoneme in current word"},
    };
    for (const auto &c : cases) {
        test::ModuleHarness one;
        PhonemeList list;
        test::loadFrPhonemes(&one.reporter, list);
        one.phonemeList = &list;
        one.voiceAttribute("phonemes_alphabet");
        one.param("ignoreE", "1");
        one.start<FrPhonsylModule>();
        one.feed(test::frWord("mot", c.xsc));
        EXPECT_EQ(test::thrownCode([&] { one.flush(); }), ERR_MISUSE) << c.xsc;
        EXPECT_TRUE(one.trace.contains(c.message)) << one.trace.texts();
    }
}

TEST_F(FrPhonsyl, IgnoreEIsARequiredBoolean) {
    EXPECT_EQ(test::thrownCode([&] { start(nullptr); }), ERR_CONFIG);
    test::ModuleHarness other;
    PhonemeList list;
    other.phonemeList = &list;
    other.voiceAttribute("phonemes_alphabet");
    other.param("ignoreE", "2");
    EXPECT_EQ(test::thrownCode([&] { other.start<FrPhonsylModule>(); }), ERR_CONFIG);
}

} // namespace
