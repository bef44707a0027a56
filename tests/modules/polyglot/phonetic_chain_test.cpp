// The liaison, rewrite and phonsyl bases one after the other, as a zz voice chains them: words
// with their transcriptions and phrase-group boundaries become phonemes with syllable marks.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "support/module_harness.h"
#include "support/zz_chain.h"
#include "support/zz_language.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

std::vector<std::unique_ptr<Item>> run(test::ModuleHarness &h,
                                       std::vector<std::unique_ptr<Item>> items) {
    for (auto &item : items)
        h.feed(std::move(item));
    h.flush();
    return std::move(h.output);
}

TEST(PhoneticChain, AZzSentenceBecomesPhonemesWithSyllableMarksAndBreaks) {
    std::vector<std::unique_ptr<Item>> items;
    items.push_back(test::zzWord("les", "pe(s)", "V.nn"));
    items.push_back(test::zzWord("amis", "aki", "NC..sm"));
    items.push_back(test::zzBreak(SGM_STG));
    items.push_back(test::zzWord("ont", "o(t)", "V.nn"));
    items.push_back(test::zzWord("pu", "pu", "V.nn"));
    items.push_back(test::zzBreak(SGM_MEL));
    items.push_back(test::zzPause(200));

    test::ModuleHarness liaison, rewrite, phonsyl;
    liaison.param("multitrans", "0");
    liaison.param("liaison.level", "1");
    liaison.start<test::ZzChainLiaison>();
    rewrite.param("multitrans", "0");
    rewrite.param("profile", "");
    rewrite.start<test::ZzChainRewrite>();
    phonsyl.voiceAttribute("phonemes_alphabet");
    phonsyl.start<test::ZzChainPhonsyl>();
    items = run(phonsyl, run(rewrite, run(liaison, std::move(items))));

    std::string out;
    for (const auto &item : items) {
        out += out.empty() ? "" : " ";
        if (item->type == ITEM_LNGST)
            out += std::string("w:") + static_cast<const LngstItem &>(*item).xsc.get();
        else if (item->type == ITEM_PHO)
            out += static_cast<const PhoItem &>(*item).label.get();
        else if (item->type == ITEM_SGM)
            out += std::string(getSgmKindName(static_cast<const SgmItem &>(*item).code)) +
                   std::to_string(static_cast<const SgmItem &>(*item).number);
        else
            out += getItemTypeName(item->type);
    }
    // The "s" of "les" moved to "amis", whose "k" the rewrite made "t"; "ont" lost its part
    // before "pu". The "s", a phoneme of class 3, stays in the syllable before it.
    EXPECT_EQ(out, "w:pe w:sati STG-1 w:o w:pu SLB-1 p e s SLB0 a SLB1 t i SLB2 o SLB3 p u SLB4 "
                   "MEL-1 SIL");
}

} // namespace
