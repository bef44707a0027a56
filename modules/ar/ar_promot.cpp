#include "modules/ar/ar_promot.h"

#include <new>
#include <string>
#include <string_view>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

namespace {

const Charset *const CP1256 = &charsetTable[TESSIVANE_CP1256 - 1];

// The question words kayfa, mataa and ayna: as lemmas, and as texts with and without their
// vowels and the conjunctions wa- and fa-.
constexpr std::string_view QUESTION_LEMMAS[] = {"\xDF\xF3\xED\xFA\xDD", "\xE3\xF3\xCA\xF3\xEC",
                                                "\xC3\xF3\xED\xFA\xE4\xF3"};
constexpr std::string_view QUESTION_WORDS[] = {"\xDF\xF3\xED\xFA\xDD\xF3",
                                               "\xE6\xF3\xDF\xF3\xED\xFA\xDD\xF3",
                                               "\xDD\xF3\xDF\xF3\xED\xFA\xDD\xF3",
                                               "\xDF\xED\xDD",
                                               "\xE6\xDF\xED\xDD",
                                               "\xDD\xDF\xED\xDD",
                                               "\xE3\xF3\xCA\xF3\xEC",
                                               "\xE6\xF3\xE3\xF3\xCA\xF3\xEC",
                                               "\xDD\xF3\xE3\xF3\xCA\xF3\xEC",
                                               "\xC3\xF3\xED\xFA\xE4\xF3",
                                               "\xE6\xF3\xC3\xF3\xED\xFA\xE4\xF3",
                                               "\xDD\xF3\xC3\xF3\xED\xFA\xE4\xF3"};

// Whether text is one of words. The words are Arabic letters and marks, which have no case, so
// a text without an escaping backslash matches one only byte for byte; a text with one is
// compared as the lists of the other modules are, unescaped and case-folded.
template <size_t N> bool inList(const std::string &text, const std::string_view (&words)[N]) {
    if (text.find('\\') == std::string::npos) {
        for (std::string_view w : words)
            if (text == w)
                return true;
        return false;
    }
    for (std::string_view w : words)
        if (wordsEqualFolded(CP1256, text.data(), text.size(), w.data(), w.size()) == 0)
            return true;
    return false;
}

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
