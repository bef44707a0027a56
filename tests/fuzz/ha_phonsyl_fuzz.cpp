// Arbitrary streams of words, MEL segments and pauses through the phrasing module and the
// phonemes and syllables of Hausa, Zarma, Fula or Swahili (byte 0, modulo 4), over a voice list
// with the length and tone marks. The rest is records: a kind byte (modulo 4: a word, a MEL, a
// pause, a word in the other encoding), then for a word its text and its transcription, each
// ended by a newline, and for a MEL or a pause one value byte. A failure reported with its code
// ends the input; otherwise every PHO carries a phoneme of the voice, every word leaves in the
// order it came, and nothing comes before the first word.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/dje/dje_phonsyl.h"
#include "modules/dje/dje_promot.h"
#include "modules/ff/ff_phonsyl.h"
#include "modules/ff/ff_promot.h"
#include "modules/ha/ha_phonsyl.h"
#include "modules/ha/ha_promot.h"
#include "modules/sw/sw_phonsyl.h"
#include "modules/sw/sw_promot.h"
#include "support/phonsyl_items.h"
#include "support/phrasing_cases.h"

using namespace tessivane;

namespace {

void addPhonemes(PhonemeList &list) {
    list.add("_", 0, 0, 0);
    for (const char *v : {"a", "e", "i", "o", "u", "aa", "ee", "ii"})
        list.add(v, 2, 0, 0);
    list.add("@", 4, 0, 0);
    for (const char *c : {"b", "d", "k", "r", "t", "tS", "NG"})
        list.add(c, 1, 1, 0);
    for (const char *c : {"m", "n"})
        list.add(c, 1, 5, 0);
    list.add("w", 1, 3, 0);
    for (const char *m : {"'", "`", "^", "v", ":"})
        list.add(m, 3, 0, 0);
}

template <class Promot, class Phonsyl>
void startChain(test::ModuleHarness &h, const PhonemeList &list) {
    h.phonemeList = &list;
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "1");
    h.param("maxBreathGroupSyllables", "12");
    h.start<Promot>(test::phrasingTagTree);
    h.config = h.voice->addModule(10, "phonsyl", "x", nullptr, nullptr, nullptr, nullptr, nullptr);
    h.voiceAttribute("phonemes_alphabet");
    h.start<Phonsyl>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    static PhonemeList list;
    if (list.getCount() == 0)
        addPhonemes(list);
    const int language = data[0] % 4;
    const int encoding = language == 3 ? TESSIVANE_CP1252 : TESSIVANE_UTF8;
    const int other = encoding == TESSIVANE_UTF8 ? TESSIVANE_CP1252 : TESSIVANE_UTF8;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    test::ModuleHarness h;
    std::vector<std::string> fed;
    try {
        switch (language) {
        case 0:
            startChain<HaPromotModule, HaPhonsylModule>(h, list);
            break;
        case 1:
            startChain<DjePromotModule, DjePhonsylModule>(h, list);
            break;
        case 2:
            startChain<FfPromotModule, FfPhonsylModule>(h, list);
            break;
        default:
            startChain<SwPromotModule, SwPhonsylModule>(h, list);
            break;
        }
        while (!rest.empty()) {
            const int kind = static_cast<uint8_t>(rest[0]) % 4;
            rest.remove_prefix(1);
            if (kind == 0 || kind == 3) {
                std::string word(fuzz::cut(rest, "\n"));
                std::string xsc(fuzz::cut(rest, "\n"));
                word.resize(std::strlen(word.c_str())); // the item keeps the text up to a NUL
                const char *tag = !word.empty() && (word[0] == '.' || word[0] == ',') ? "F" : "N";
                if (word.empty())
                    word = "w";
                fed.push_back(word);
                h.feed(test::phonsylWord(kind == 0 ? encoding : other, word, xsc, tag));
                continue;
            }
            const int value = rest.empty() ? 0 : static_cast<uint8_t>(rest[0]);
            if (!rest.empty())
                rest.remove_prefix(1);
            if (kind == 1) {
                auto mel = std::make_unique<SgmItem>();
                mel->code = SGM_MEL;
                mel->number = static_cast<int16_t>(value % 6);
                h.feed(std::move(mel));
            } else {
                auto sil = std::make_unique<SilItem>();
                sil->duration = value % 3 == 0 ? 0 : value;
                h.feed(std::move(sil));
            }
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
            if (next >= fed.size() || fed[next] != w.word.get())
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
    fuzz::sink = fuzz::sink + test::phonsylItems(h.output).size();
    return 0;
}
