/*
 * Checks where the zz promot module puts melodic boundaries (MEL) and silences (SIL) among the
 * words and syntax breaks (STG) of a phrase. Each test sets the parameters, starts the module,
 * feeds a phrase closed by SGM_PHR and compares the items that left, written as short strings. The
 * tests cover the splitting of phrases longer than seven syllables into breaths, the two pause
 * levels, refused or corrected parameters, and what becomes of waiting words after a purge or in a
 * very long phrase.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/promot.h"
#include "support/module_harness.h"
#include "support/zz_items.h"
#include "support/zz_language.h"
#include "support/zz_promot.h"

using namespace tessivane;

namespace {

using test::ZzPromot;

// In these tests each "PA" of the transcription counts as one syllable, so "PAPAPA" weighs 3 and
// the default weighs 1.
std::unique_ptr<LngstItem> word(const char *text, const char *xsc = "PA",
                                const char *tag = "NCtesm") {
    return test::zzWord(text, xsc, tag);
}

// Setting inputText gives the mark a source text, as punctuation that stood in the input has; the
// punctuation mode test depends on such a mark.
std::unique_ptr<LngstItem> promotPunct(const char *text) {
    auto w = test::zzPunct(text);
    w->inputText = text;
    w->tag = "F";
    return w;
}

// The default number -1 is what shows at the end of the expected lists: "SGM48/-1" is the phrase
// end, fed without a number.
std::unique_ptr<SgmItem> promotSgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

std::unique_ptr<SilItem> sil(int duration) {
    auto s = std::make_unique<SilItem>();
    s->duration = duration;
    return s;
}

using Strings = std::vector<std::string>;

class Promot : public ::testing::Test {
protected:
    // The parameters have to be set before h.start, which creates the module and has it read them.
    // The breath maximum is 7 syllables in every test here.
    ZzPromot &start(const char *level = "syntagma", const char *weight = "0.5",
                    int32_t groupPause = 0) {
        h.param("pause.level", level);
        h.param("bisectionWeight", weight);
        h.param("maxBreathGroupSyllables", "7");
        return h.start<ZzPromot>(groupPause);
    }

    // Items other than words, SGM and SIL are left out, so an expected list says nothing about
    // them. A boundary that is neither STG nor MEL shows its numeric code, then a slash and its
    // number.
    Strings output() const {
        Strings out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                out.push_back(w.word ? w.word.get() : w.punct ? w.punct.get() : "?");
            } else if (item->type == ITEM_SGM) {
                const auto &s = static_cast<const SgmItem &>(*item);
                out.push_back((s.code == SGM_STG   ? "STG"
                               : s.code == SGM_MEL ? "MEL"
                                                   : "SGM" + std::to_string(s.code) + "/") +
                              std::to_string(s.number));
            } else if (item->type == ITEM_SIL) {
                out.push_back("SIL" + std::to_string(static_cast<const SilItem &>(*item).duration));
            }
        }
        return out;
    }

    test::ModuleHarness h;
};

} // namespace

TEST_F(Promot, NonPositiveBisectionWeightBecomesOneHundredth) {
    // The local harness hides the one of the fixture, so each weight starts from an empty trace.
    for (const char *weight : {"0", "-2.5"}) {
        test::ModuleHarness h;
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", weight);
        h.param("maxBreathGroupSyllables", "7");
        ZzPromot &m = h.start<ZzPromot>();
        EXPECT_TRUE(
            h.trace.contains("bisectionWeight should always be positive. Setting it to 0.01."))
            << weight << h.trace.texts();
        EXPECT_FLOAT_EQ(m.bisectionWeight(), 0.01f);
    }
}

TEST_F(Promot, BadPauseLevelIsRefused) {
    h.param("pause.level", "foo");
    h.param("bisectionWeight", "0.5");
    h.param("maxBreathGroupSyllables", "7");
    // The module throws a plain int. If start returns instead, ADD_FAILURE marks the test as
    // failed, since no catch would then run.
    try {
        h.start<ZzPromot>();
        ADD_FAILURE() << "accepted";
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    std::string texts = h.trace.texts();
    size_t bad = texts.find("Bad value for pause.level (module m) in configuration file : foo. ");
    size_t allowed = texts.find("  Allowed values are: 'syntagma', 'punctuation'");
    ASSERT_NE(bad, std::string::npos) << texts;
    ASSERT_NE(allowed, std::string::npos) << texts;
    // The refused value has to be reported before the list of allowed ones.
    EXPECT_LT(bad, allowed);
}

TEST_F(Promot, LongBreathGroupIsBisectedAtTheCentralStrongBoundaries) {
    // A smaller STG number is a stronger break. After the cut behind w1, w2 and w3 end at 4 and 7
    // syllables, both within 7, and w2 wins with 100 against 110. After w2, w3 wins with 110 over
    // w4 with 150. The last two groups make 3 + 4 = 7, which still fits one breath and is not cut.
    start();
    // Groups of 3, 3, 4, 3, 3 and 4 syllables: 20 in all, 7 at most in one breath.
    const struct {
        const char *text;
        const char *xsc;
        int strength; // of the STG after it; 0: the phrase end
    } groups[] = {{"w0", "PAPAPA", 150}, {"w1", "PAPAPA", 120}, {"w2", "PAPAPAPA", 100},
                  {"w3", "PAPAPA", 110}, {"w4", "PAPAPA", 150}, {"w5", "PAPAPAPA", 0}};
    for (const auto &g : groups) {
        h.feed(word(g.text, g.xsc));
        if (g.strength)
            h.feed(promotSgm(SGM_STG, g.strength));
    }
    h.feed(promotSgm(SGM_PHR));
    // w2, the strongest, cannot end the first breath (10 syllables); w1 is chosen, then
    // w2 and w3 for the rest, each with 125 ms.
    EXPECT_EQ(output(),
              (Strings{"w0",     "MEL1", "STG150", "w1",     "MEL1", "SIL125", "STG120",
                       "w2",     "MEL1", "SIL125", "STG100", "w3",   "MEL1",   "SIL125",
                       "STG110", "w4",   "MEL1",   "STG150", "w5",   "MEL1",   "SGM48/-1"}));
}

TEST_F(Promot, EqualStrengthsChooseByPositionAndTiesGoToTheEarlierGroup) {
    start();
    // 3, 2 and 3 syllables: the first two groups end at 3 and 5 of 8, equally far from the
    // middle.
    h.feed(word("a", "PAPAPA"));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("b", "PAPA"));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("c", "PAPAPA"));
    h.feed(promotSgm(SGM_PHR));
    // Once "a" is cut off, "b" and "c" hold 2 + 3 = 5 syllables, so no second silence follows.
    EXPECT_EQ(output(), (Strings{"a", "MEL1", "SIL125", "STG150", "b", "MEL1", "STG150", "c",
                                 "MEL1", "SGM48/-1"}));
}

// The first group alone has 8 syllables, so no boundary lies within the limit of 7. The cut falls
// at the first boundary there is, and the 2 syllables left need no other.
TEST_F(Promot, NoGroupWithinTheMaximumCutsTheFirstGroup) {
    start();
    h.feed(word("a", "PAPAPAPAPAPAPAPA")); // 8 syllables
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("b", "PAPA"));
    h.feed(promotSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "MEL1", "SIL125", "STG150", "b", "MEL1", "SGM48/-1"}));
}

TEST_F(Promot, ZeroSilenceCancelsTheBreakLevel) {
    start();
    // Without the silence "a" would end its group with level 1.
    h.feed(word("a"));
    h.feed(sil(0));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("b"));
    h.feed(promotSgm(SGM_PHR));
    // The silence of 0 ms itself still leaves, in its place before the STG.
    EXPECT_EQ(output(), (Strings{"a", "SIL0", "STG150", "b", "MEL1", "SGM48/-1"}));
}

TEST_F(Promot, PunctuationModeSpeaksPausesOnlyBeforeInputPunctuationOrAtTheEnd) {
    // The third argument gives group pauses of 50 ms. "a" is followed by another word and gets a
    // MEL but no silence; "x" stands before the comma and gets both, as do the comma itself and
    // "b" at the phrase end.
    start("punctuation", "0.5", 50);
    h.feed(word("a"));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("x"));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(promotPunct(","));
    h.feed(word("b"));
    h.feed(promotSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "MEL1", "STG150", "x", "MEL1", "SIL50", "STG150", ",", "MEL1",
                                 "SIL50", "b", "MEL1", "SIL50", "SGM48/-1"}));
}

TEST_F(Promot, SyntaxBreaksWithoutWordsOrValueAreIgnored) {
    start();
    h.feed(promotSgm(SGM_STG, 20));
    EXPECT_TRUE(h.trace.contains("syntax break encountered with no waiting words"));
    h.feed(word("a"));
    h.feed(promotSgm(SGM_STG, 0));
    EXPECT_TRUE(h.trace.contains("ignored syntagme marker 0 (<= 0)")) << h.trace.texts();
    h.feed(promotSgm(SGM_PHR));
    // Both markers still leave in their places although they are reported. "a" has a single MEL,
    // set directly after the word and so ahead of STG0.
    EXPECT_EQ(output(), (Strings{"STG20", "a", "MEL1", "STG0", "SGM48/-1"}));
}

// "a" and "b" with the break between them never reach the output, and the phrase after the purge
// starts afresh with "c".
TEST_F(Promot, PurgeDropsTheWaitingWords) {
    start();
    h.feed(word("a"));
    h.feed(promotSgm(SGM_STG, 150));
    h.feed(word("b"));
    h.purge();
    h.feed(word("c"));
    h.feed(promotSgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"c", "MEL1", "SGM48/-1"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Promot, TenThousandWordPhrase) {
    start();
    for (int i = 0; i < 10000; i++) {
        h.feed(word("w"));
        if (i % 3 == 2)
            h.feed(promotSgm(SGM_STG, 150));
    }
    h.feed(promotSgm(SGM_PHR));
    size_t words = 0, mels = 0;
    for (const auto &item : h.output) {
        words += item->type == ITEM_LNGST;
        mels += item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_MEL;
    }
    EXPECT_EQ(words, 10000u);
    // A break follows every third word, from i = 2 to i = 9998, which makes 3333 groups. The word
    // left over, i = 9999, forms the last group at the phrase end, hence 3334.
    EXPECT_EQ(mels, 3334u);
    EXPECT_TRUE(h.fifo().isEmpty());
}
