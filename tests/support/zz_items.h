#pragma once
// Word items as the zz tests feed them to the window modules: LNGST items in UTF-8.
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"

namespace tessivane::test {

// A word with its tag, transcription and lemma; a null one is left unset.
inline std::unique_ptr<LngstItem> zzWord(const char *text, const char *tag,
                                         const char *xsc = nullptr, const char *lemma = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->word = text;
    w->tag = tag;
    w->xsc = xsc;
    w->lemma = lemma;
    return w;
}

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
