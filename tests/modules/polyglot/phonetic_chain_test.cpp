// The liaison, rewrite and phonsyl bases one after the other, as a zz voice chains them: words
// with their transcriptions and phrase-group boundaries become phonemes with syllable marks.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/phonsyl.h"
#include "modules/polyglot/rewrite.h"
#include "support/module_harness.h"
#include "support/zz_language.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// Liaison before a vowel-initial noun; "k" between vowels becomes "t"; a syllable runs to its
// vowel.
const LiaisonCondition beforeNoun[] = {{1 | (LIAISON_TAG_IN_LIST << 4), "NC..sm"}};
const LiaisonRule liaisonRules[] = {{1, beforeNoun, 1}, {0, nullptr, 2}};

class ChainLiaison : public LiaisonModule {
public:
    explicit ChainLiaison(const Reporter *owner) : LiaisonModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = test::zzAlphabet();
        tagSet = TagSet(test::zzTagTree);
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const LiaisonRule *liaisonRules() override { return ::liaisonRules; }
};

const RewritePattern vowel = {REWRITE_CLASS, nullptr, 0, nullptr, nullptr};
const RewritePattern k = {REWRITE_LITERAL, "k", 1, nullptr, nullptr};
const RewriteRule rewriteRecords[] = {{&vowel, &k, &vowel, 0, 1}};
const RewriteBlock rewriteBlocks[] = {{nullptr, nullptr, 1, 0}, {nullptr, nullptr, 0, 0}};
const RewriteReplacement rewriteReplacements[] = {{1, "t"}, {0, nullptr}};

class ChainRewrite : public RewriteModule {
public:
    explicit ChainRewrite(const Reporter *owner) : RewriteModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = test::zzAlphabet();
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const char *const *symbolClasses() override {
        static const char *const classes[] = {"aeiou", nullptr};
        return classes;
    }
    const RewriteReplacement *replacements() override { return rewriteReplacements; }
    const RewriteRule *ruleCount() override { return rewriteRecords; }
    const RewriteBlock *rules() override { return rewriteBlocks; }
};

class ChainPhonsyl : public PhonsylModule {
public:
    explicit ChainPhonsyl(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_UTF8) {}
    void prepare() override {}
    size_t lookupPhonemes(const char *text, size_t length, PhonsylEntry *entries) override {
        return lookupSymbols(text, length, entries);
    }
    void checkWordEdges(const char *, PhonsylEntry *entries, size_t count) override {
        checkSilenceEdges(entries, count);
        int32_t value = 0;
        for (size_t i = 0; i < count;) {
            size_t nuclei = 0;
            size_t stop = scanWordPhonemes(entries, count, i, nuclei);
            // Consonants run up to the next vowel, which closes the syllable.
            size_t vowel = i;
            while (vowel < count && classOf(entries[vowel]) != PHONSYL_NUCLEUS)
                ++vowel;
            if (vowel == count) {
                markSyllable(entries, count, value > 0 ? value - 1 : 0, i, count - 1);
                break;
            }
            markSyllable(entries, count, value++, i, vowel);
            i = vowel + 1;
            while (i < count && entries[i].syllable >= 0)
                ++i;
            (void)stop;
        }
    }
    void emitPhonemes(PhonsylEntry *entries, size_t count) override {
        const Item *anchor = nullptr;
        for (size_t i = 0; i < count; ++i)
            if (entries[i].item)
                anchor = entries[i].item;
        auto mark = [&](int value) {
            auto slb = std::make_unique<SgmItem>();
            slb->code = SGM_SLB;
            slb->number = static_cast<int16_t>(value);
            anchor = insertItemAfter(anchor, std::move(slb), 0)->item.get();
        };
        if (utteranceStart) {
            mark(-1);
            utteranceStart = 0;
        }
        for (size_t i = 0; i < count; ++i) {
            anchor = insertItemAfter(anchor, std::make_unique<PhoItem>(*entries[i].phoneme), 0)
                         ->item.get();
            if (i + 1 == count || entries[i + 1].syllable != entries[i].syllable)
                mark(entries[i].syllable);
        }
    }
};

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
    liaison.start<ChainLiaison>();
    rewrite.param("multitrans", "0");
    rewrite.param("profile", "");
    rewrite.start<ChainRewrite>();
    phonsyl.voiceAttribute("phonemes_alphabet");
    phonsyl.start<ChainPhonsyl>();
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
