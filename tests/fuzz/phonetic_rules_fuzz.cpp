// Word transcriptions and rule texts from outside run through the liaison, rewrite and phonsyl
// bases in turn. The first byte picks the options (bit 0 multitrans, bit 1 the French alphabet
// rather than the zz one, bits 2-5 the liaison level); then, one per line, a replacement text
// and a focus literal for the rewrite rules, then the words: a line is a transcription, "P" a
// pause, "S" a phrase-group boundary, "M" a melodic boundary, "-x" a word joined to the one
// before.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/polyglot/liaison.h"
#include "modules/polyglot/phonsyl.h"
#include "modules/polyglot/rewrite.h"
#include "support/module_harness.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// Set from the input before a module is built; the module constructors read it through
// chosenAlphabet(), so changing it later would not change the alphabet of a module that exists.
bool french = false;

PhonemeAlphabet chosenAlphabet() {
    return french ? PhonemeAlphabet(33) : test::zzAlphabet();
}

// These strings own the bytes that replacements[0] and focus.text point to. They sit at namespace
// scope so the bytes outlive the stages of a run, and each assignment may move them, so the
// pointers must be taken again afterwards.
std::string replacementText;
std::string focusText;

const RewritePattern vowel = {REWRITE_CLASS, nullptr, 0, nullptr, nullptr};
RewritePattern focus = {REWRITE_LITERAL, nullptr, 0, nullptr, nullptr};
RewritePattern notVowel = {REWRITE_NEGATION, nullptr, 0, &vowel, nullptr};
// Entry 0 is refilled from each input; entry 1 stays empty.
RewriteReplacement replacements[] = {{0, nullptr}, {0, nullptr}};
const RewriteRule records[] = {{nullptr, &focus, nullptr, 0, 1},
                               {&notVowel, nullptr, &vowel, 0, 2},
                               {&focus, &vowel, &notVowel, 0, 3}};
// The counts 2 and 1 together cover the three records, and the block with count 0 comes last. The
// written \0 plus the literal's own terminator leaves two NULs after "fr" and "p".
const RewriteBlock blocks[] = {
    {nullptr, nullptr, 2, 0}, {"fr\0", "p\0", 1, REWRITE_BLOCK_INVERSE}, {nullptr, nullptr, 0, 0}};

class FuzzRewrite : public RewriteModule {
public:
    explicit FuzzRewrite(const Reporter *owner) : RewriteModule(owner, 33, TESSIVANE_UTF8) {
        // Assigned in the body, after the base constructor has run, so this choice stands whatever
        // the base set up.
        alphabet = chosenAlphabet();
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const char *const *symbolClasses() override {
        static const char *const classes[] = {"aeiouAEIO", nullptr};
        return classes;
    }
    // The :: is needed: inside the class the bare name means this method, not the table.
    const RewriteReplacement *replacements() override { return ::replacements; }
    const RewriteRule *ruleCount() override { return records; }
    const RewriteBlock *rules() override { return blocks; }
};

const LiaisonCondition nextIsA[] = {{1 | (LIAISON_WORD_IN_LIST << 4), "a/b"}};
// The low four bits hold one number and the condition kind starts at bit 4. Words here are named
// "a", "x" or "j" and some carry the tag "V.nn", so these lists can match.
const LiaisonCondition beforeTag[] = {{0xF | (LIAISON_TAG_IN_LIST << 4) | LIAISON_MORE, "V.nn"},
                                      {2 | (LIAISON_WORD_IN_LIST << 4) | LIAISON_NEGATE, "x"}};
const LiaisonRule liaisonRules[] = {{2, nextIsA, 1}, {1, beforeTag, 2}, {5, nullptr, 3}};

class FuzzLiaison : public LiaisonModule {
public:
    explicit FuzzLiaison(const Reporter *owner) : LiaisonModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = chosenAlphabet();
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const LiaisonRule *liaisonRules() override { return ::liaisonRules; }
};

class FuzzPhonsyl : public PhonsylModule {
public:
    explicit FuzzPhonsyl(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_UTF8) {}
    void prepare() override {}
    size_t lookupPhonemes(const char *text, size_t length, PhonsylEntry *entries) override {
        return lookupSymbols(text, length, entries);
    }
    // Walks the entries one stretch at a time: the first entry's index serves as a syllable
    // number, the next number goes to the spread, and nuclei % 3 varies its last argument from 0
    // to 2. With i = 0 and stop = 4 the next stretch starts at 5, past the entry it stopped on.
    void checkWordEdges(const char *, PhonsylEntry *entries, size_t count) override {
        checkSilenceEdges(entries, count);
        for (size_t i = 0; i < count;) {
            size_t nuclei = 0;
            size_t stop = scanWordPhonemes(entries, count, i, nuclei);
            markSyllable(entries, count, static_cast<int32_t>(i), i, stop);
            spreadSyllables(entries, count, static_cast<int32_t>(i) + 1, i, stop, nuclei % 3);
            i = stop + 1;
        }
    }
    void emitPhonemes(PhonsylEntry *entries, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            // The null test must come before the index is read below.
            if (entries[i].syllable < -1 || !entries[i].phoneme)
                __builtin_trap(); // every entry is a phoneme with a number
            fuzz::sink = fuzz::sink + static_cast<uint64_t>(entries[i].phoneme->index);
        }
    }
};

// Feeds the items to the stage, collecting what leaves; failures end the stage's run.
std::vector<std::unique_ptr<Item>> runStage(test::ModuleHarness &h,
                                            std::vector<std::unique_ptr<Item>> items) {
    try {
        for (auto &item : items)
            h.feed(std::move(item));
        h.flush();
    } catch (int) {
        // Items that left the stage before the failure stay in the output and go on to the next
        // stage; those not yet fed are freed with the parameter.
        h.purge();
    }
    // The items are held by unique_ptr, so the list can only be moved out of the harness.
    return std::move(h.output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 8192)
        return 0;
    uint8_t options = data[0];
    french = options & 2;
    std::string_view input = fuzz::asText(data + 1, size - 1);
    replacementText = std::string(fuzz::cut(input, "\n"));
    focusText = std::string(fuzz::cut(input, "\n"));
    // Taken only after both texts are assigned, since assignment may move their bytes.
    replacements[0] = {static_cast<int64_t>(replacementText.size()), replacementText.c_str()};
    focus.text = focusText.c_str();
    focus.value = static_cast<int32_t>(focusText.size());

    std::vector<std::unique_ptr<Item>> items;
    while (!input.empty()) {
        std::string line(fuzz::cut(input, "\n"));
        if (line == "P") {
            auto sil = std::make_unique<SilItem>();
            sil->duration = 100;
            items.push_back(std::move(sil));
        } else if (line == "S" || line == "M") {
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = line == "S" ? SGM_STG : SGM_MEL;
            items.push_back(std::move(sgm));
        } else if (!line.empty() && line[0] == '-') {
            // A line of "-" alone gives a joined word with an empty transcription.
            items.push_back(test::zzWord("j", line.c_str() + 1, "-"));
        } else {
            // The line's length picks name and tag: "abc" (3) gives "a" and "V.nn", "ab" (2) gives
            // "x" and "NC..sm", and an empty line gives "x" and "V.nn".
            items.push_back(test::zzWord(line.size() % 2 ? "a" : "x", line.c_str(),
                                         line.size() % 3 ? "NC..sm" : "V.nn"));
        }
    }
    const char *multitrans = options & 1 ? "1" : "0";
    // Four bits give 0 to 15: an options byte of 0x2C yields 11, which the start below refuses.
    std::string level = std::to_string((options >> 2) & 15);

    test::ModuleHarness liaison;
    liaison.param("multitrans", multitrans);
    liaison.param("liaison.level", level.c_str());
    try {
        liaison.start<FuzzLiaison>();
    } catch (int) {
        return 0; // levels above 9
    }
    items = runStage(liaison, std::move(items));

    test::ModuleHarness rewrite;
    rewrite.param("multitrans", multitrans);
    // The list includes "p", the name the second rewrite block carries.
    rewrite.param("profile", "p,q");
    try {
        rewrite.start<FuzzRewrite>();
    } catch (int) {
        return 0; // a replacement or focus the loader refused
    }
    items = runStage(rewrite, std::move(items));

    test::ModuleHarness phonsyl;
    phonsyl.voiceAttribute("phonemes_alphabet");
    // No parameter here comes from the input, so the start has no try: an exception would end the
    // run as a crash.
    phonsyl.start<FuzzPhonsyl>();
    items = runStage(phonsyl, std::move(items));
    fuzz::sink = fuzz::sink + items.size();
    return 0;
}
