#pragma once
// Word items as the zz tests feed them to the window modules: LNGST items in UTF-8 (words
// from zzWord), and what the modules let out, as text.
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "support/zz_phonetics.h" // zzWord

namespace tessivane::test {

// A punctuation token.
inline std::unique_ptr<LngstItem> zzPunct(const char *text) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->punct = text;
    return w;
}

// A bracket token, "(" or ")".
inline std::unique_ptr<LngstItem> zzBracket(const char *text) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->bracket = text;
    return w;
}

// Each item that left a module: an LNGST item's text, then "/" tag, "/" transcriptions and
// "/" lemma when set; any other item's type name.
inline std::vector<std::string> zzWordTexts(const std::vector<std::unique_ptr<Item>> &items) {
    std::vector<std::string> out;
    for (const auto &item : items) {
        if (item->type != ITEM_LNGST) {
            out.push_back(getItemTypeName(item->type));
            continue;
        }
        const auto &w = static_cast<const LngstItem &>(*item);
        std::string s = w.word ? w.word.get() : w.punct ? w.punct.get() : w.bracket.get();
        for (const char *field : {w.tag.get(), w.xsc.get(), w.lemma.get()})
            if (field)
                s += std::string("/") + field;
        out.push_back(s);
    }
    return out;
}

} // namespace tessivane::test
