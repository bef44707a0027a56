#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>
#include <tessivane/trace.h>

#include "kernel/items/items.h"
#include "support/pt_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const char *const SOURCE_DIR = TESSIVANE_TEST_DATA "/../..";

// The seed lexicon of data/pt compiled into dir.
std::string seedLexicon(const test::ScratchDir &dir) {
    const std::string lexicon = dir.path + "/pt.lex";
    std::string error;
    EXPECT_TRUE(test::compilePtSeedLexicon(SOURCE_DIR, lexicon, &error)) << error;
    return lexicon;
}

// A cp1252 sentence through the chain started in h.
void speak(test::ModuleHarness &h, const char *text) {
    auto t = std::make_unique<TxtItem>();
    t->text = text;
    t->encoding = TESSIVANE_CP1252;
    h.feed(std::move(t));
    h.flush();
}

// The phonemes with their syllable marks, "|v" for an SLB of value v.
std::string phonemesAndSyllables(const test::ModuleHarness &h) {
    std::string out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_PHO)
            out += static_cast<const PhoItem &>(*item).label.get();
        else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB)
            out += "|" + std::to_string(static_cast<const SgmItem &>(*item).number);
    }
    return out;
}

// The sentence through the chain of each test voice: the phonemes with their syllable marks,
// and no error.
TEST(PtChain, SentenceToPhonemesAndSyllables) {
    test::ScratchDir dir;
    const std::string lexicon = seedLexicon(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    struct Variety {
        const char *name, *phonemes;
    };
    // The r that closes a syllable is X in pt-BR; an unstressed o is u and an unstressed a 9 in
    // pt-PT.
    for (const Variety &v :
         {Variety{"pt-BR", "|-1a|0ka|3z9|0du|0mew|3iX|0m9nw|3E|0muj|3tu|0bo|0ni|3t9|0"},
          Variety{"pt-PT", "|-19|0ka|3z9|0du|0mew|3ir|0m9nw|3E|0muj|3tu|0bu|0ni|3t9|0"}}) {
        const char *variety = v.name;
        test::ModuleHarness h(variety);
        PhonemeList phonemes;
        test::startPtChain(h, SOURCE_DIR, lexicon, phonemes);
        speak(h, "A casa do meu irm\xE3o \xE9 muito bonita.");
        // Each word is a group of its own; the final a of "casa" and "bonita" is rewritten.
        EXPECT_EQ(phonemesAndSyllables(h), v.phonemes) << variety;
        EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "") << variety;
    }
}

// Function words, contractions and adverbs come from the lexicon with their unstressed or
// marked readings; the other words are read by the rules.
TEST(PtChain, LexiconWordsAndRuleReadingsInOneSentence) {
    test::ScratchDir dir;
    const std::string lexicon = seedLexicon(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    test::ModuleHarness h("pt-BR");
    PhonemeList phonemes;
    test::startPtChain(h, SOURCE_DIR, lexicon, phonemes);
    speak(h, "N\xE3o vou \xE0 praia pelo mar, mas depois tamb\xE9m.");
    EXPECT_EQ(phonemesAndSyllables(h),
              "|-1n9nw|3vow|3a|0pra|3j9|0pe|3lu|0maX|3|-1mas|3de|0pojs|3t9n|0benj|3");
    EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "");
}

// The number readers take the voice's national forms (2017 and 16 in Portugal with "dezass-"),
// and the digit 2 of a reading is the lexicon's "dois", or "duas" before a feminine noun.
TEST(PtChain, NumbersReadInEachVarietysForms) {
    test::ScratchDir dir;
    const std::string lexicon = seedLexicon(dir);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const struct {
        const char *variety, *words;
    } cases[] = {
        {"pt-BR", "Em/2:do'js/mil/e/dezessete/havia/dezesseis/alunos/2:du'9s/casas/"},
        {"pt-PT", "Em/2:do'jS/mil/e/dezassete/havia/dezasseis/alunos/2:du'9S/casas/"},
    };
    for (const auto &c : cases) {
        test::ModuleHarness h(c.variety);
        PhonemeList phonemes;
        test::startPtChain(h, SOURCE_DIR, lexicon, phonemes);
        speak(h, "Em 2017 havia 16 alunos em 2 casas.");
        // The words as read, the digit with its reading.
        std::string out;
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            if (!w.word || std::string(w.word.get()) == "em")
                continue;
            const std::string word = w.word.get();
            out += word + (word == "2" && w.xsc ? std::string(":") + w.xsc.get() : "") + "/";
        }
        EXPECT_EQ(out, c.words) << c.variety;
        EXPECT_EQ(h.trace.texts(TessivaneTrace::TRACE_ERROR), "") << c.variety;
    }
}

} // namespace
