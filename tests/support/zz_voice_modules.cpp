// The zz modules as a voice names them: linked into a test build of the front end, this file
// hands the engine the module kinds zz_cutter, zz_lexique, zz_disambig, zz_syntagme, zz_promot,
// zz_liaison, zz_rewrite and zz_phonsyl, which the library's registry does not hold, and
// zz_kit_lexique, the lexique base over the record of the zz language the language kit builds.
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

#include <tessivane/io.h>

#include "engine/engine_impl.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/promot.h"
#include "modules/polyglot/syntagme.h"
#include "modules/polyglot/token_kinds.h"
#include "support/zz/zz_language.h"
#include "support/zz_chain.h"
#include "support/zz_language.h"
#include "support/zz_lexique.h"
#include "support/zz_promot.h"

namespace tessivane::test {
namespace {

constexpr int FRENCH = 33; // its alphabet gives the zz words their syllables

// Words of letters, digits, "-" and bytes above 0x7F; every other non-blank byte is a
// punctuation token, "." ending a sentence.
class ZzVoiceCutter : public CutterModule {
public:
    explicit ZzVoiceCutter(const Reporter *owner)
        : CutterModule(owner, ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1]) {
        alphabet.selectLanguage(FRENCH);
        tagSet = TagSet(zzTagTree);
    }

    int cutText() override {
        CutScannerContext c = cutContext();
        char *p = window(), *end = window() + windowFill();
        while (p < end) {
            if (*p == ' ' || *p == '\n' || *p == '\t') {
                p++;
                continue;
            }
            if (c.count >= CUT_TOKENS_PER_RUN)
                break;
            CutterToken &t = c.ring[c.writeIndex];
            char *q = p;
            if (isWordByte(*p)) {
                bool digits = true;
                while (q < end && isWordByte(*q))
                    digits &= isdigit(static_cast<unsigned char>(*q++)) != 0;
                t.word.set(p, static_cast<size_t>(q - p));
                t.kind = digits ? TOKEN_NUMBER : TOKEN_LC;
            } else {
                q++;
                t.punct.set(p, 1);
                if (*p == '.')
                    t.eos = "yes";
            }
            t.start = p;
            t.end = q;
            c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
            c.count++;
            p = q;
        }
        return finishCut(c, p < end ? p : nullptr);
    }

private:
    static bool isWordByte(char c) {
        auto b = static_cast<unsigned char>(c);
        return isalnum(b) || b >= 0x80 || c == '-';
    }
};

// No disambiguation pass: the lexique's readings go through as they are.
class ZzVoiceDisambig : public DisambigModule {
public:
    explicit ZzVoiceDisambig(const Reporter *owner)
        : DisambigModule(owner, ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]) {
        tagSet = TagSet(zzTagTree);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:21:27 2017"; }
    std::span<const int32_t> kindMasks() const override { return masks; }
    std::span<const SubRuleRef> subRuleRefs() const override { return {}; }
    std::span<const char *const> testStrings() const override { return strings; }
    std::span<const ConditionTest> conditionBlocks() const override { return {}; }
    std::span<const DisambigAction> actionTable() const override { return {}; }
    int32_t passCount() const override { return 0; }
    const PassInfo &passInfo() const override { return info; }
    std::span<const int32_t> passFirstEntry() const override { return {}; }
    std::span<const ExecEntry> execEntries() const override { return {}; }
    int32_t questionCount() const override { return 0; }
    void answerQuestions(const char *, size_t, uint8_t *) override {}

private:
    const int32_t masks[1] = {0};
    const char *const strings[1] = {nullptr};
    PassInfo info{8, 7};
};

// A boundary of strength 10 after every noun.
class ZzVoiceSyntagme : public SyntagmeModule {
public:
    explicit ZzVoiceSyntagme(const Reporter *owner)
        : SyntagmeModule(owner, ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]) {
        tagSet = TagSet(zzTagTree);
        alphabet = PhonemeAlphabet(FRENCH);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:22:44 2017"; }
    std::span<const SyntagmeResult> actionTable() const override { return results; }
    std::span<const int32_t> kindMasks() const override { return masks; }
    std::span<const SyllableTest> subTests() const override { return {}; }
    std::span<const char *const> wordLists() const override { return lists; }
    std::span<const SyntagmeNode> ruleTable() const override { return nodes; }

private:
    const SyntagmeResult results[1] = {{0, 0, 10}};
    const int32_t masks[1] = {0};
    const char *const lists[2] = {nullptr, "NC..sm"};
    const SyntagmeNode nodes[2] = {{{STEST_TAGS, 1}, 1, -1, -1, -1},
                                   {{STEST_RESULT, 0}, -1, -1, -1, -1}};
};

// The zz weighting with a 100 ms pause after every group.
class ZzVoicePromot : public ZzPromot {
public:
    explicit ZzVoicePromot(const Reporter *owner) : ZzPromot(owner, 100) {}
};

class ZzVoiceLexique : public ZzLexique {
public:
    explicit ZzVoiceLexique(const Reporter *owner) : ZzLexique(owner) { recordTransTags = false; }
};

// The zz record is found by its language code, as a voice names a language.
class ZzKitLexique : public LexiqueModule {
public:
    ZzKitLexique(const Reporter *owner, const LanguageRecord &record)
        : LexiqueModule(owner, record, &builtinLexiconCodings().codings()) {}
};

template <class M> ProcessingModule *create(const Reporter *owner) {
    return new (std::nothrow) M(owner);
}

ProcessingModule *createKitLexique(const Reporter *owner) {
    const LanguageRecord *record = findLanguageRecord(testLanguages(), ZZ_LANGUAGE_CODE);
    return record ? new (std::nothrow) ZzKitLexique(owner, *record) : nullptr;
}

ModuleCreateFunction zzLookup(const char *name) {
    static const struct {
        const char *name;
        ModuleCreateFunction create;
    } kinds[] = {
        {"zz_cutter", create<ZzVoiceCutter>},     {"zz_lexique", create<ZzVoiceLexique>},
        {"zz_disambig", create<ZzVoiceDisambig>}, {"zz_syntagme", create<ZzVoiceSyntagme>},
        {"zz_promot", create<ZzVoicePromot>},     {"zz_liaison", create<ZzChainLiaison>},
        {"zz_rewrite", create<ZzChainRewrite>},   {"zz_phonsyl", create<ZzChainPhonsyl>},
        {"zz_kit_lexique", createKitLexique},
    };
    for (const auto &kind : kinds)
        if (name && std::strcmp(kind.name, name) == 0)
            return kind.create;
    return nullptr;
}

// Installed before main runs, so that every engine the front end creates finds the zz kinds.
[[maybe_unused]] const bool registered = (setExtraModuleLookup(zzLookup), true);

} // namespace
} // namespace tessivane::test
