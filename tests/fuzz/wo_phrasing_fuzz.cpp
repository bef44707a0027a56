// Arbitrary streams of Wolof words, segments and pauses through the Wolof phrasing, rewriting and
// phonemes and syllables, over the phoneme list of the Wolof test voices. The input is records: a
// kind byte (modulo 6: a word, a word read letter by letter, a word in another encoding, a MEL,
// another segment, a pause), then for a word its text, its transcription and its tags, each ended
// by a newline, and for a segment or a pause one value byte. A failure reported with its code ends
// the input; otherwise every word leaves once, in the order it came, every PHO carries a phoneme
// of the voice, and nothing comes before the first word.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/wo/wo_phonsyl.h"
#include "modules/wo/wo_promot.h"
#include "modules/wo/wo_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The segment kinds the three modules tell apart: groups, phrase ends and sentence ends.
constexpr int16_t SEGMENT_KINDS[] = {SGM_SLB, 38, 39, 40, 48};

void startWoChain(test::ModuleHarness &h, const PhonemeList &list) {
    h.phonemeList = &list;
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "0.5");
    h.param("maxBreathGroupSyllables", "12");
    h.start<WoPromotModule>();
    h.config = h.voice->addModule(10, "rewrite", "x", nullptr, nullptr, nullptr, nullptr, nullptr);
    h.param("profile", "");
    h.param("multitrans", "1");
    h.start<WoRewriteModule>();
    h.config = h.voice->addModule(11, "phonsyl", "x", nullptr, nullptr, nullptr, nullptr, nullptr);
    h.voiceAttribute("phonemes_alphabet");
    h.start<WoPhonsylModule>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static PhonemeList list;
    if (list.getCount() == 0)
        list.load(nullptr, TESSIVANE_SOURCE_DIR "/data/wo/phonemes.txt");
    std::string_view rest = fuzz::asText(data, size);
    test::ModuleHarness h("wo-SN");
    std::vector<std::string> fed;
    try {
        startWoChain(h, list);
        while (!rest.empty()) {
            const int kind = static_cast<uint8_t>(rest[0]) % 6;
            rest.remove_prefix(1);
            if (kind <= 2) {
                std::string word(fuzz::cut(rest, "\n"));
                std::string xsc(fuzz::cut(rest, "\n"));
                std::string tags(fuzz::cut(rest, "\n"));
                word.resize(std::strlen(word.c_str())); // the item keeps the text up to a NUL
                if (word.empty())
                    word = "w";
                auto w = std::make_unique<LngstItem>();
                w->encoding = kind == 2 ? TESSIVANE_CP1252 : TESSIVANE_UTF8;
                w->word = word.c_str();
                w->xsc = xsc.c_str();
                w->tag = tags.c_str();
                w->pronType = kind == 1 ? 3 : 0;
                fed.push_back(word);
                h.feed(std::move(w));
                continue;
            }
            const int value = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]);
            if (!rest.empty())
                rest.remove_prefix(1);
            if (kind == 5) {
                auto sil = std::make_unique<SilItem>();
                sil->duration = value % 3 == 0 ? 0 : value;
                h.feed(std::move(sil));
                continue;
            }
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = kind == 3 ? static_cast<int16_t>(SGM_MEL) : SEGMENT_KINDS[value % 5];
            sgm->number = static_cast<int16_t>(value % 7 - 1);
            h.feed(std::move(sgm));
        }
        h.flush();
    } catch (int) {
        return 0;
    }
    size_t next = 0;
    bool seenWord = false;
    for (const auto &item : h.output) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            if (next >= fed.size() || w.word.isNull() || fed[next] != w.word.get())
                __builtin_trap(); // words leave once each, in order
            next++;
            seenWord = true;
        } else if (item->type == ITEM_PHO) {
            const auto &pho = static_cast<const PhoItem &>(*item);
            if (!seenWord || pho.label.isNull() || !list.getPhoneme(pho.label.get()))
                __builtin_trap(); // every phoneme is the voice's and follows its word
        }
    }
    if (next != fed.size())
        __builtin_trap();
    fuzz::sink = fuzz::sink + h.output.size();
    return 0;
}
