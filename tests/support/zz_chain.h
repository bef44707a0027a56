#pragma once
// The zz phonetic chain: liaison, rewrite and phonsyl modules over the zz alphabet, as a zz voice
// chains them after its lexique.
#include <memory>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/phonsyl.h"
#include "modules/polyglot/rewrite.h"
#include "support/zz_language.h"
#include "support/zz_phonetics.h"

namespace tessivane::test {

// Liaison before a vowel-initial noun; "k" between vowels becomes "t"; a syllable runs to its
// vowel.
inline const LiaisonCondition zzBeforeNoun[] = {{1 | (LIAISON_TAG_IN_LIST << 4), "NC..sm"}};
inline const LiaisonRule zzLiaisonRules[] = {{1, zzBeforeNoun, 1}, {0, nullptr, 2}};

class ZzChainLiaison : public LiaisonModule {
public:
    explicit ZzChainLiaison(const Reporter *owner) : LiaisonModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = zzAlphabet();
        tagSet = TagSet(zzTagTree);
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const LiaisonRule *liaisonRules() override { return zzLiaisonRules; }
};

inline const RewritePattern zzVowel = {REWRITE_CLASS, nullptr, 0, nullptr, nullptr};
inline const RewritePattern zzK = {REWRITE_LITERAL, "k", 1, nullptr, nullptr};
inline const RewriteRule zzRewriteRecords[] = {{&zzVowel, &zzK, &zzVowel, 0, 1}};
inline const RewriteBlock zzRewriteBlocks[] = {{nullptr, nullptr, 1, 0}, {nullptr, nullptr, 0, 0}};
inline const RewriteReplacement zzRewriteReplacements[] = {{1, "t"}, {0, nullptr}};

class ZzChainRewrite : public RewriteModule {
public:
    explicit ZzChainRewrite(const Reporter *owner) : RewriteModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = zzAlphabet();
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const char *const *symbolClasses() override {
        static const char *const classes[] = {"aeiou", nullptr};
        return classes;
    }
    const RewriteReplacement *replacements() override { return zzRewriteReplacements; }
    const RewriteRule *ruleCount() override { return zzRewriteRecords; }
    const RewriteBlock *rules() override { return zzRewriteBlocks; }
};

// The zz phonsyl's lookup and output: transcriptions are read symbol by symbol, and each
// word's phonemes follow its last item, every syllable closed by an SLB mark with its number
// (and one -1 mark at an utterance's start). The syllable rules are the deriving class's.
class ZzPhonsylBase : public PhonsylModule {
public:
    explicit ZzPhonsylBase(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_UTF8) {}
    size_t lookupPhonemes(const char *text, size_t length, PhonsylEntry *entries) override {
        return lookupSymbols(text, length, entries);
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

class ZzChainPhonsyl : public ZzPhonsylBase {
public:
    explicit ZzChainPhonsyl(const Reporter *owner) : ZzPhonsylBase(owner) {}
    void prepare() override {}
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
};

} // namespace tessivane::test
