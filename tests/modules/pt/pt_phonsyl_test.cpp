#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/pt/pt_phonsyl.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Classes 0 silence, 1 consonant, 2 vowel, 3 the stress marks; subclasses 1 stops, 4 fricatives,
// 2 nasals, 6 liquids.
void addPortuguesePhonemes(PhonemeList &list, bool marks = true) {
    list.add("#", 0, 0, 0);
    for (const char *v : {"a", "e", "i", "o", "u", "9", "9n"})
        list.add(v, 2, 0, 1);
    for (const char *c : {"p", "b", "t", "d", "k", "g"})
        list.add(c, 1, 1, 0);
    for (const char *c : {"f", "s", "z"})
        list.add(c, 1, 4, 0);
    for (const char *c : {"m", "n"})
        list.add(c, 1, 2, 1);
    for (const char *c : {"l", "r"})
        list.add(c, 1, 6, 1);
    if (marks) {
        list.add("'", 3, 0, 0);
        list.add(",", 3, 0, 0);
    }
}

class PtPhonsyl : public ::testing::Test {
protected:
    PtPhonsyl() {
        addPortuguesePhonemes(list);
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        h.start<PtPhonsylModule>();
    }
    void word(const char *text, const char *xsc) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->xsc = xsc;
        h.feed(std::move(w));
    }
    // The phonemes that left with their syllable marks: "|v" for an SLB of value v.
    std::string out() {
        std::string s;
        for (const auto &item : h.output) {
            if (item->type == ITEM_PHO)
                s += static_cast<const PhoItem &>(*item).label.get();
            else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB)
                s += "|" + std::to_string(static_cast<const SgmItem &>(*item).number);
        }
        return s;
    }

    PhonemeList list;
    test::ModuleHarness h{"pt-BR"};
};

TEST_F(PtPhonsyl, StressLevelsCloseTheirSyllables) {
    const struct {
        const char *xsc, *marks;
    } cases[] = {
        {"ka'za", "|-1ka|3za|0"},
        {"ka,za'", "|-1ka|2za|3"},
        {"irm9n\"'", "|-1ir|0m9n|3"},
        // Only the first sequence: the first alternative, the first branch of each group.
        {"pa's;pe's", "|-1pas|3"},
        {"p<a'+e'>s", "|-1pas|3"},
        {"<ka+<ke+ki>>'za", "|-1ka|3za|0"},
    };
    for (const auto &c : cases) {
        h.output.clear();
        word("w", c.xsc);
        h.flush();
        EXPECT_EQ(out(), c.marks) << c.xsc;
        // The next word opens a new utterance only after a pause.
        auto pause = std::make_unique<SilItem>();
        pause->duration = 100;
        h.feed(std::move(pause));
    }
}

// The words of a group are syllabified together: a final consonant opens the next word's vowel.
TEST_F(PtPhonsyl, AGroupAcrossWords) {
    word("mar", "mar");
    word("azul", "azul");
    h.flush();
    EXPECT_EQ(out(), "|-1ma|0ra|0zul|0");
    // The SLB -1 follows the first word item, before its first phoneme.
    ASSERT_GE(h.output.size(), 2u);
    EXPECT_EQ(h.output[0]->type, ITEM_LNGST);
}

TEST(PtPhonsylPrepare, TheStressMarksAreRequired) {
    PhonemeList list;
    addPortuguesePhonemes(list, false);
    test::ModuleHarness h{"pt-BR"};
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    EXPECT_EQ(test::thrownCode([&] { h.start<PtPhonsylModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("Could not find mandatory symbol(s) in the phonemes alphabet"));
}

TEST(PtPhonsylFirstSequence, Text) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"ka'za", "ka'za"},
        {"ka;ke", "ka"},
        {"<a+e>s", "as"},
        {"<<a+o>+e>s", "as"},
        {"p<a+<e+i>>s;x", "pas"},
        {"a>b", "ab"},
        {"<a+", "a"},
        {"", ""},
        // The stress-domain mark of a prefix or a spelt letter is left out.
        {"awto\xB0"
         "estra'da",
         "awtoestra'da"},
        {"E'fi\xB0"
         "e'mi\xB0",
         "E'fie'mi"},
    };
    std::string out;
    for (const auto &c : cases) {
        ptFirstSequence(c.in, std::strlen(c.in), out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

} // namespace
