/*
 * Builds the items that the phrasing tests feed to a module and flattens what comes out into
 * strings, so that a whole stream can be compared at once. The builders hand ownership to the
 * caller, who passes it on to the harness.
 */
#pragma once
// Items for the Arabic phrasing tests: cp1256 words and marks, and the stream that left a
// module as texts.
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "support/module_harness.h"

namespace tessivane::test {

using Strings = std::vector<std::string>;

inline std::unique_ptr<LngstItem> arWord(const char *text, const char *tag,
                                         const char *lemma = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1256;
    w->word = text;
    w->tag = tag;
    if (lemma)
        w->lemma = lemma;
    return w;
}

// Sets no word, which is why streamTexts falls back to the punctuation.
inline std::unique_ptr<LngstItem> arMark(const char *text) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1256;
    w->punct = text;
    w->inputText = text;
    w->tag = "F";
    return w;
}

// Both values are narrowed to 16 bits. Without a number a mark holds -1 and shows as "SGM48/-1".
inline std::unique_ptr<SgmItem> arSgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

// Words by their text, STG and MEL marks with their number, silences with their duration.
inline Strings streamTexts(const ModuleHarness &h) {
    // Items of other types are left out, so a comparison cannot notice them.
    Strings out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.push_back(w.word ? w.word.get() : w.punct ? w.punct.get() : "?");
        } else if (item->type == ITEM_SGM) {
            const auto &s = static_cast<const SgmItem &>(*item);
            // The number follows whichever name was chosen: "STG33", "MEL4".
            out.push_back((s.code == SGM_STG   ? "STG"
                           : s.code == SGM_MEL ? "MEL"
                                               : "SGM" + std::to_string(s.code) + "/") +
                          std::to_string(s.number));
        } else if (item->type == ITEM_SIL) {
            out.push_back("SIL" + std::to_string(static_cast<const SilItem &>(*item).duration));
        }
    }
    return out;
}

} // namespace tessivane::test
