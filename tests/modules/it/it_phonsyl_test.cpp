#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/it/it_phonsyl.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<LngstItem> phonsylWord(const char *text, const char *xsc) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->xsc = xsc;
    return w;
}

class ItPhonsyl : public ::testing::Test {
protected:
    void SetUp() override {
        // Vowels a, e, o, i (class 2); consonants k, s, t, g, p, n, m (subclass 1) and the liquids
        // r, l (subclass 6); the marks ' , : of class 3; the silence #; tS a two-byte symbol.
        list.add("#", 0, 0, 0);
        for (const char *v : {"a", "e", "o", "i"})
            list.add(v, 2, 5, 1);
        for (const char *c : {"k", "s", "t", "g", "p", "n", "m", "tS"})
            list.add(c, 1, 1, 0);
        list.add("r", 1, 6, 1);
        list.add("l", 1, 6, 1);
        for (const char *m : {"'", ",", ":"})
            list.add(m, 3, 0, 0);
    }
    ItPhonsylModule &start() {
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        return h.start<ItPhonsylModule>();
    }
    // "w:" words, phoneme labels, "|n" syllable marks.
    std::string run(std::initializer_list<std::pair<const char *, const char *>> words) {
        for (const auto &[text, xsc] : words)
            h.feed(phonsylWord(text, xsc));
        h.flush();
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

    PhonemeList list;
    test::ModuleHarness h;
};

} // namespace

TEST_F(ItPhonsyl, StressedSyllablesAndTheOpeningMark) {
    start();
    EXPECT_EQ(run({{"casa", "ka'sa"}}), "w:casa |-1 k a |1 s a |0");
    // Only the first word after the start opens with -1.
    EXPECT_EQ(run({{"casa", "ka'sa"}}), "w:casa k a |1 s a |0");
}

TEST_F(ItPhonsyl, SyllableDivision) {
    start();
    run({{"x", "a"}});
    const struct {
        const char *xsc, *out;
    } cases[] = {
        {"gat:o", "g a t |0 t o |0"},    // ":" doubles the consonant
        {"atra", "a |0 t r a |0"},       // an onset cluster begins the syllable
        {"arta", "a r |0 t a |0"},       // other pairs are divided
        {"astra", "a s |0 t r a |0"},    // three: one and two
        {"akstra", "a k s |0 t r a |0"}, // four: two and the rest
        {"aoi", "a |0 o |0 i |0"},       // nuclei in a row
        {"stan", "s t a n |0"},          // before the first, after the last nucleus
        {"kst", "k s t |0"},             // no nucleus: one syllable
        {"ka,sa", "k a |0 s a |0"},      // "," is dropped
        {"'kasa", "k a |0 s a |0"},      // a mark before the nucleus does nothing
        {"tS\"a", "tS a |0"},            // a two-byte symbol
    };
    for (const auto &c : cases) {
        std::string out = run({{"w", c.xsc}});
        EXPECT_EQ(out.substr(out.find(' ') + 1), c.out) << c.xsc;
    }
}

TEST_F(ItPhonsyl, LengthMarksAcrossWordsAndWithoutAConsonant) {
    start();
    run({{"x", "a"}});
    // ":" first in a word repeats the consonant the word before ended with.
    EXPECT_EQ(run({{"per", "per"}, {"ora", ":ora"}}), "w:per p e |0 r w:ora r o |0 r a |0");
    // After a vowel it says nothing, and every syllable still closes with its mark.
    EXPECT_EQ(run({{"w", "a:ta"}}), "w:w a |0 t a |0");
    EXPECT_EQ(run({{"w", "ta:"}}), "w:w t a |0");
}

TEST_F(ItPhonsyl, MissingSymbolsAndSilences) {
    start();
    run({{"x", "a"}});
    EXPECT_EQ(run({{"w", "kaQa"}}), "w:w k a |0 a |0");
    EXPECT_TRUE(h.trace.contains("Phoneme 'Q' not found in phonemes list"));
    for (const char *xsc : {"#ka", "ka#", "k#a"}) {
        h.feed(phonsylWord("w", xsc));
        EXPECT_EQ(test::thrownCode([&] { h.flush(); }), ERR_MISUSE) << xsc;
        h.purge();
        h.output.clear();
    }
}

TEST(ItPhonsylSymbols, MandatorySymbolsMustBeInTheList) {
    PhonemeList list;
    list.add("a", 2, 5, 1);
    list.add("s", 1, 1, 0);
    test::ModuleHarness h;
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    EXPECT_EQ(test::thrownCode([&] { h.start<ItPhonsylModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("Could not find mandatory symbol(s) in the phonemes alphabet"));
}
