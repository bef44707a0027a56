#include "modules/fr/fr_lexique.h"

#include <cstring>
#include <new>
#include <string>

#include "kernel/items/items.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_lexique_lire.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

FrLexiqueModule::FrLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, frenchLanguage, &builtinLexiconCodings().codings()) {}

namespace {

bool isUpperLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F ||
           (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// An upper-case letter, then no other upper-case letter.
bool capitalised(const char *text) {
    const auto *w = reinterpret_cast<const uint8_t *>(text);
    if (!isUpperLetter(w[0]))
        return false;
    for (size_t i = 1; w[i]; i++)
        if (isUpperLetter(w[i]))
            return false;
    return true;
}

// A form of "être" or "avoir" that follows a subject: a name before it is no imperative.
bool auxiliaryForm(const char *text) {
    static const char *const forms[] = {
        "a",   "ont",  "avait",    "avaient",    "aura", "auront", "aurait", "eut",
        "est", "sont", "\xE9tait", "\xE9taient", "sera", "seront", "serait", "fut"};
    for (const char *form : forms)
        if (std::strcmp(text, form) == 0)
            return true;
    return false;
}

} // namespace

void FrLexiqueModule::processItem(Item *item) {
    if (item->type == ITEM_LNGST) {
        auto *word = static_cast<LngstItem *>(item);
        if (word->encoding == encoding_ && !word->word.isNull()) {
            if (sentenceStart_) {
                if (capitalised(word->word))
                    openingWord_ = word->word.get();
                secondWord_ = true;
            } else if (secondWord_) {
                // Not yet analysed: the window holds it until a third word comes.
                if (auxiliaryForm(word->word))
                    openingWord_.clear();
                secondWord_ = false;
            }
            sentenceStart_ = false;
        }
    }
    LexiqueModule::processItem(item);
    // The sentence's words are analysed by now.
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR) {
        sentenceStart_ = true;
        openingWord_.clear();
    }
}

void FrLexiqueModule::purge() {
    LexiqueModule::purge();
    sentenceStart_ = true;
    openingWord_.clear();
}

void FrLexiqueModule::flush() {
    LexiqueModule::flush();
    sentenceStart_ = true;
    openingWord_.clear();
}

size_t FrLexiqueModule::runTagScanner(const char *word, size_t length, char *out, size_t size) {
    // The opening word, or its part before a hyphen that the look-up split off.
    if (!openingWord_.empty() && openingWord_.compare(0, length, word, length) == 0 &&
        (openingWord_.size() == length || openingWord_[length] == '-')) {
        std::string lower = fold(word, length);
        lower.append("\n\0\0", 3);
        size_t n = LexiqueModule::runTagScanner(lower.data(), length, out, size);
        if (n > 0)
            return n;
    }
    return LexiqueModule::runTagScanner(word, length, out, size);
}

int FrLexiqueModule::hasVowelLetter(const char *text, size_t length, const char *tags) {
    if (length <= 2 && tags && std::strncmp(tags, "NPoc", 4) == 0)
        return 0;
    return LexiqueModule::hasVowelLetter(text, length, tags);
}

int FrLexiqueModule::readNumbers(ReadingList &list, const LexiqueWord &word, int country) {
    // Two capitals whose first letter's name ends in I or U (I, J, Q, U) before a letter whose
    // name opens with a vowel would glide into it (IA, UE, JO): they are read as two letters,
    // each a word of its own, so l'IA is "i a", not "ya".
    static const char glidingFirst[] = "IJQU", vowelNamed[] = "AEFHILMNORSUX";
    static const char *const letterWords[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                "s", "t", "u", "v", "w", "x", "y", "z"};
    const char *t = list.inputCopy;
    if (t && list.inputLength == 2 && t[0] && t[1] && std::strchr(glidingFirst, t[0]) &&
        std::strchr(vowelNamed, t[1])) {
        for (int i = 0; i < 2; i++) {
            newReadingPiece(list);
            appendReading(list, letterWords[t[i] - 'A'], 1, t + i, 1);
        }
        readKinds_ = static_cast<uint32_t>(word.tokenKinds);
        return 2;
    }
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    int n = fr_readNumbers(this, list, kinds, word.sayAs, country);
    readKinds_ = kinds;
    return n;
}

ProcessingModule *createFrLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FrLexiqueModule(owner);
}

} // namespace tessivane
