#include "modules/ar/ar_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

namespace {

const Charset *const CP1256 = &charsetTable[TESSIVANE_CP1256 - 1];

// The question words kayfa, mataa and ayna: as lemmas, and as texts with and without their
// vowels and the conjunctions wa- and fa-.
const char *const QUESTION_LEMMAS =
    "\xDF\xF3\xED\xFA\xDD/\xE3\xF3\xCA\xF3\xEC/\xC3\xF3\xED\xFA\xE4\xF3";
const char *const QUESTION_WORDS =
    "\xDF\xF3\xED\xFA\xDD\xF3/\xE6\xF3\xDF\xF3\xED\xFA\xDD\xF3/\xDD\xF3\xDF\xF3\xED\xFA\xDD\xF3/"
    "\xDF\xED\xDD/\xE6\xDF\xED\xDD/\xDD\xDF\xED\xDD/\xE3\xF3\xCA\xF3\xEC/"
    "\xE6\xF3\xE3\xF3\xCA\xF3\xEC/"
    "\xDD\xF3\xE3\xF3\xCA\xF3\xEC/\xC3\xF3\xED\xFA\xE4\xF3/\xE6\xF3\xC3\xF3\xED\xFA\xE4\xF3/"
    "\xDD\xF3\xC3\xF3\xED\xFA\xE4\xF3";

} // namespace

ArPromotModule::ArPromotModule(const Reporter *owner)
    : PromotModule(owner, 96, TESSIVANE_CP1256, CP1256) {
    tagSet = TagSet(arabicTagTree);
}

void ArPromotModule::weightGroups(std::vector<PromotWord> &words, std::vector<PromotGroup> &groups,
                                  int count) {
    weightGroupsByStg(words, groups, count);
}

void ArPromotModule::setBreakStrengths(std::vector<PromotWord> &words,
                                       std::vector<PromotGroup> &groups, int count) {
    if (count <= 0)
        return;
    const int32_t last = groups[static_cast<size_t>(count - 1)].lastWord;
    if (last < 0 || static_cast<size_t>(last) >= words.size())
        return;
    auto inList = [](const std::string &text, const char *list) {
        return wordInList(CP1256, text.c_str(), text.size(), list) == 1;
    };
    for (int32_t i = 0; i <= last; i++) {
        PromotWord &w = words[static_cast<size_t>(i)];
        if (w.mel >= 0)
            continue;
        if (w.pause > 0) {
            w.mel = 4;
            continue;
        }
        if (w.tag.empty())
            continue;
        if (inList(w.lemma, QUESTION_LEMMAS) || inList(w.text, QUESTION_WORDS)) {
            PromotWord &end = words[static_cast<size_t>(last)];
            if (end.mel == 3)
                end.mel = 6;
            continue;
        }
        for (auto [pattern, strength] : {std::pair{"R...", 1}, std::pair{"P...", 1},
                                         std::pair{"V......", 2}, std::pair{"N.......", 2}})
            if (tagSet.matchList(pattern, w.tag.c_str()) == 1) {
                w.mel = static_cast<int16_t>(strength);
                break;
            }
    }
}

ProcessingModule *createArPromotModule(const Reporter *owner) {
    return new (std::nothrow) ArPromotModule(owner);
}

} // namespace tessivane
