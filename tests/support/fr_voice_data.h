#pragma once
// The French voice data of data/fr for the tests: the phoneme list, the prosody settings files,
// and French word items.
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane::test {

inline std::string frDataPath(const char *name) {
    return std::string(TESSIVANE_TEST_DATA) + "/../../data/fr/" + name;
}

inline void loadFrPhonemes(const Reporter *owner, PhonemeList &list) {
    list.load(owner, frDataPath("phonemes.txt").c_str());
}

inline std::unique_ptr<LngstItem> frWord(const char *text, const char *xsc) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->xsc = xsc;
    return w;
}

} // namespace tessivane::test
