#pragma once
// Runs a phonsyl module of the Hausa family in a module harness and writes what left it as one
// line: "#word" for a word, the PHO labels, "SLBv" and "FOTv" for the syllable items, "MELv" and
// "SILd" for the phrasing items.
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "support/module_harness.h"

namespace tessivane::test {

inline std::string phonsylItems(const std::vector<std::unique_ptr<Item>> &items) {
    std::string out;
    auto add = [&](const std::string &token) {
        if (!out.empty())
            out += ' ';
        out += token;
    };
    for (const auto &item : items) {
        switch (item->type) {
        case ITEM_LNGST:
            add("#" + std::string(static_cast<const LngstItem &>(*item).word.get()));
            break;
        case ITEM_PHO:
            add(static_cast<const PhoItem &>(*item).label.get());
            break;
        case ITEM_SGM: {
            const auto &sgm = static_cast<const SgmItem &>(*item);
            const char *kind = sgm.code == SGM_SLB   ? "SLB"
                               : sgm.code == SGM_FOT ? "FOT"
                               : sgm.code == SGM_MEL ? "MEL"
                                                     : "SGM";
            add(kind + std::to_string(sgm.number));
            break;
        }
        case ITEM_SIL:
            add("SIL" + std::to_string(static_cast<const SilItem &>(*item).duration));
            break;
        default:
            break;
        }
    }
    return out;
}

// A word of the given encoding with its transcription and tag.
inline std::unique_ptr<LngstItem> phonsylWord(int encoding, const std::string &word,
                                              const std::string &xsc, const char *tag = "N") {
    auto w = std::make_unique<LngstItem>();
    w->encoding = encoding;
    w->word = word.c_str();
    w->xsc = xsc.c_str();
    w->tag = tag;
    return w;
}

// Starts module M over list in a fresh harness, feeds one group of words (word and
// transcription pairs) and flushes.
template <class M>
std::string runPhonsylGroup(const PhonemeList &list, int encoding,
                            const std::vector<std::pair<std::string, std::string>> &words,
                            std::string *trace = nullptr) {
    ModuleHarness h;
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    h.start<M>();
    for (const auto &[word, xsc] : words)
        h.feed(phonsylWord(encoding, word, xsc));
    try {
        h.flush();
    } catch (int code) {
        if (trace)
            *trace = h.trace.texts();
        return "error " + std::to_string(code);
    }
    if (trace)
        *trace = h.trace.texts();
    return phonsylItems(h.output);
}

} // namespace tessivane::test
