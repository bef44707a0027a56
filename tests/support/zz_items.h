#pragma once
// Word items as the zz tests feed them to the window modules: LNGST items in UTF-8.
#include <memory>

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

} // namespace tessivane::test
