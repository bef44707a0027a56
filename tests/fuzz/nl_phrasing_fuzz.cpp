// Arbitrary word and boundary streams through nl_promot, nl_rewrite and nl_phonsyl in turn, over
// the Dutch phoneme list. The first byte picks the voice language (bit 0 nl-BE, bit 1 "nl") and
// the pause level (bit 2 punctuation); then one item a line: "P" a SIL with a duration, "Q" one
// without, "S" a group boundary, "G" a phrase break, "M" a melodic boundary, "H" a sentence
// end; any other line is a cp1252 word, its transcription and its tags separated by tabs. A
// failure reported through a code is the contract; a crash, a sanitizer finding or items out of
// their order is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/nl/nl_phonsyl.h"
#include "modules/nl/nl_promot.h"
#include "modules/nl/nl_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::vector<std::unique_ptr<Item>> runPhrasingStage(test::ModuleHarness &h,
                                                    std::vector<std::unique_ptr<Item>> items) {
    try {
        for (auto &item : items)
            h.feed(std::move(item));
        h.flush();
    } catch (int) {
        h.purge();
    }
    return std::move(h.output);
}

// Each word's position in the input, kept in its lemma: the words leave in their order, each
// PHO item after a word, and every SLB value is a set of the syllable flags or -1.
void checkOrder(const std::vector<std::unique_ptr<Item>> &items) {
    long previous = -1;
    bool word = false;
    for (const auto &item : items) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            long at = w.lemma.get() ? std::strtol(w.lemma.get(), nullptr, 10) : -1;
            if (at <= previous)
                __builtin_trap();
            previous = at;
            word = true;
        } else if (item->type == ITEM_PHO && !word) {
            __builtin_trap();
        } else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB) {
            const int32_t v = static_cast<const SgmItem &>(*item).number;
            if (v != -1 && (v < 0 || (v & ~19) != 0))
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 8192)
        return 0;
    const uint8_t options = data[0];
    const char *language = options & 1 ? "nl-BE" : options & 2 ? "nl" : "nl-NL";
    std::string_view input = fuzz::asText(data + 1, size - 1);
    std::vector<std::unique_ptr<Item>> items;
    long words = 0;
    while (!input.empty()) {
        std::string line(fuzz::cut(input, "\n"));
        if (line == "P" || line == "Q") {
            auto sil = std::make_unique<SilItem>();
            sil->duration = line == "P" ? 120 : 0;
            items.push_back(std::move(sil));
        } else if (line.size() == 1 &&
                   std::string_view("SGMH").find(line[0]) != std::string::npos) {
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = line == "S"   ? SGM_STG
                        : line == "G" ? SGM_GRS
                        : line == "M" ? SGM_MEL
                                      : SGM_PHR;
            items.push_back(std::move(sgm));
        } else {
            std::string_view rest = line;
            std::string text(fuzz::cut(rest, "\t"));
            std::string xsc(fuzz::cut(rest, "\t"));
            auto w = std::make_unique<LngstItem>();
            w->encoding = TESSIVANE_CP1252;
            w->word = text.c_str();
            if (!xsc.empty())
                w->xsc = xsc.c_str();
            if (!rest.empty())
                w->tag = std::string(rest).c_str();
            w->lemma = std::to_string(words++).c_str();
            items.push_back(std::move(w));
        }
    }
    static PhonemeList phonemes;
    static bool loaded = false;
    if (!loaded) {
        phonemes.load(&fuzz::reporter(),
                      (std::string(TESSIVANE_SOURCE_DIR) + "/data/nl/phonemes.txt").c_str());
        loaded = true;
    }

    test::ModuleHarness promot(language);
    promot.param("pause.level", options & 4 ? "punctuation" : "syntagma");
    promot.param("bisectionWeight", "1");
    promot.param("maxBreathGroupSyllables", "12");
    promot.start<NlPromotModule>();
    items = runPhrasingStage(promot, std::move(items));

    test::ModuleHarness rewrite(language);
    rewrite.param("profile", "");
    rewrite.param("multitrans", "1");
    rewrite.start<NlRewriteModule>().voiceChange(0);
    items = runPhrasingStage(rewrite, std::move(items));

    test::ModuleHarness phonsyl(language);
    phonsyl.phonemeList = &phonemes;
    phonsyl.voiceAttribute("phonemes_alphabet");
    phonsyl.start<NlPhonsylModule>();
    items = runPhrasingStage(phonsyl, std::move(items));
    checkOrder(items);
    fuzz::sink = fuzz::sink + items.size();
    return 0;
}
