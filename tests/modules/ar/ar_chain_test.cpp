// The Arabic text chain, module after module, over the seed lexicon, the tag models computed
// from the tagged corpus and the phoneme list of data/ar: undiacritised words reach PHO items of
// the voice's phonemes, every word between its MOT marks, without an error trace.
#include <gtest/gtest.h>
#include <string>

#include "kernel/items/items.h"
#include "support/ar_chain.h"
#include "support/cp1256_text.h"

using namespace tessivane;

namespace {

test::ArChainFiles files() {
    const std::string dir = std::string(TESSIVANE_BUILD_DIR) + "/voices-test/ar/";
    return {dir + "ar_lexicon.lex", dir + "ar_groups.ngram", dir + "ar_trigrams.ngram",
            std::string(TESSIVANE_TEST_DATA) + "/../../data/ar/phonemes.txt"};
}

} // namespace

TEST(ArChain, UndiacritisedWordsReachThePhonemesOfTheVoice) {
    for (const char *language : {"ar", "arz"}) {
        test::ArTextChain chain(files(), language);
        ASSERT_NO_THROW(chain.start()) << language;
        const auto items = chain.run(test::cp1256("ذهب الولد إلى المدرسة في الساعة 12:30."));
        size_t phonemes = 0, unknown = 0, words = 0, marks = 0;
        for (const auto &item : items) {
            if (item->type == ITEM_PHO) {
                ++phonemes;
                unknown += static_cast<const PhoItem &>(*item).index < 0;
            } else if (item->type == ITEM_LNGST) {
                ++words;
            } else if (item->type == ITEM_SGM &&
                       static_cast<const SgmItem &>(*item).code == SGM_MOT) {
                ++marks;
            }
        }
        EXPECT_GT(phonemes, 30u) << language;
        EXPECT_EQ(unknown, 0u) << language << ": phonemes the list lacks";
        EXPECT_GE(words, 6u) << language;
        EXPECT_GE(marks, 6u) << language;
        for (test::ModuleHarness *h :
             {&chain.cutter, &chain.transliterate, &chain.lexique, &chain.morpheme,
              &chain.predisambig, &chain.tashkeel, &chain.disambig, &chain.syntagme, &chain.promot,
              &chain.rewrite, &chain.prosod})
            EXPECT_EQ(h->trace.texts(TessivaneTrace::TRACE_ERROR), "") << language;
    }
}
