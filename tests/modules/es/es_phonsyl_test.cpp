#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/es/es_phonsyl.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Classes 0 silence, 1 consonant, 2 vowel; consonant subclasses 1 stops, 4 fricatives, 2 nasals,
// 6 liquids, 8 glides.
void addSpanishPhonemes(PhonemeList &list) {
    list.add("#", 0, 0, 0);
    for (const char *v : {"A", "E", "I", "O", "U", "AA", "EE", "II", "OO", "UU"})
        list.add(v, 2, 0, 1);
    for (const char *c : {"P", "B", "T", "D", "K", "G"})
        list.add(c, 1, 1, 0);
    for (const char *c : {"F", "S", "Z", "X"})
        list.add(c, 1, 4, 0);
    for (const char *c : {"M", "N"})
        list.add(c, 1, 2, 1);
    for (const char *c : {"L", "R"})
        list.add(c, 1, 6, 1);
    for (const char *c : {"J", "W"})
        list.add(c, 1, 8, 1);
}

class EsPhonsyl : public ::testing::Test {
protected:
    EsPhonsyl() {
        addSpanishPhonemes(list);
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        h.start<EsPhonsylModule>();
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
    // The syllables of one word, without the mark of the utterance's start.
    std::string syllables(const char *xsc) {
        h.output.clear();
        word("w", xsc);
        h.flush();
        std::string s = out();
        return s.rfind("|-1", 0) == 0 ? s.substr(3) : s;
    }

    PhonemeList list;
    test::ModuleHarness h{"es-ES"};
};

TEST_F(EsPhonsyl, SyllablesAndTheirStress) {
    word("la", "LA");
    word("casa", "KAA\"SA");
    word("es", "EE\"S");
    h.flush();
    // The S of "es" is the group's last; a consonant before a vowel opens its syllable.
    EXPECT_EQ(out(), "|-1LA|0KAA|1SA|0EES|1");
}

TEST_F(EsPhonsyl, ClustersSplitByTheirSubclasses) {
    struct Case {
        const char *xsc, *marks;
    } cases[] = {
        {"APRA", "A|0PRA|0"},       // a stop and a liquid open together
        {"AFRA", "A|0FRA|0"},       // so do F and a liquid
        {"ASRA", "AS|0RA|0"},       // a fricative does not
        {"ANJA", "A|0NJA|0"},       // a glide closes any onset
        {"ANSTRA", "ANS|0TRA|0"},   // two close, a stop and a liquid open
        {"ANSTA", "ANS|0TA|0"},     // three without a liquid or glide split two and one
        {"ANTRA", "AN|0TRA|0"},     // the third closes a stop's onset
        {"ANSTRJA", "ANS|0TRJA|0"}, // four: two close the syllable before
        {"ANPLJA", "AN|0PLJA|0"},   // four with a stop, liquid and glide: one closes
    };
    for (const Case &c : cases)
        EXPECT_EQ(syllables(c.xsc), c.marks) << c.xsc;
}

TEST_F(EsPhonsyl, SilencesAndUnknownSymbolsFail) {
    word("w", "KA#");
    EXPECT_EQ(test::thrownCode([&] { h.flush(); }), ERR_MISUSE);
    EXPECT_TRUE(h.trace.contains("last phoneme of the word 'w' is a silence"));
    test::ModuleHarness other{"es-ES"};
    other.phonemeList = &list;
    other.voiceAttribute("phonemes_alphabet");
    other.start<EsPhonsylModule>();
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = "x";
    w->xsc = "QQ";
    other.feed(std::move(w));
    EXPECT_EQ(test::thrownCode([&] { other.flush(); }), ERR_MISUSE);
    EXPECT_TRUE(other.trace.contains("Phoneme 'Q' not found"));
    EXPECT_TRUE(other.trace.contains("found word without phonemes"));
}

TEST_F(EsPhonsyl, ASilenceInsideTheGroupFails) {
    word("w", "KA#SA");
    EXPECT_EQ(test::thrownCode([&] { h.flush(); }), ERR_MISUSE);
    EXPECT_TRUE(h.trace.contains("found silence phoneme in current word"));
}

} // namespace
