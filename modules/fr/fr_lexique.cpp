#include "modules/fr/fr_lexique.h"

#include <algorithm>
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

bool lowerLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xFF ||
           (c >= 0xDF && c != 0xF7);
}

bool hasLowerLetter(const char *text) {
    for (const auto *w = reinterpret_cast<const uint8_t *>(text); *w; w++)
        if (lowerLetter(*w))
            return true;
    return false;
}

bool threeCapitals(const char *text) {
    const auto *w = reinterpret_cast<const uint8_t *>(text);
    return isUpperLetter(w[0]) && isUpperLetter(w[1]) && isUpperLetter(w[2]) && !w[3];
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
            // Three capitals after a word in lower case, or after an elision in the same word
            // (l'ARN, L'ARN).
            const char *elided = std::strrchr(word->word, '\'');
            if (lowerBefore_ && threeCapitals(word->word))
                acronyms_.push_back(fold(word->word, 3));
            else if (elided && threeCapitals(elided + 1))
                acronyms_.push_back(fold(elided + 1, 3));
            // An elided article counts as lower case: l'ARN, L'ARN.
            const size_t n = std::strlen(word->word);
            lowerBefore_ = hasLowerLetter(word->word) ||
                           (n > 0 && (word->word[n - 1] == '\'' || word->word[n - 1] == '\x92'));
        }
    }
    LexiqueModule::processItem(item);
    // The sentence's words are analysed by now.
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR)
        startSentence();
}

void FrLexiqueModule::startSentence() {
    sentenceStart_ = true;
    openingWord_.clear();
    lowerBefore_ = false;
    acronyms_.clear();
}

void FrLexiqueModule::purge() {
    LexiqueModule::purge();
    startSentence();
}

void FrLexiqueModule::flush() {
    LexiqueModule::flush();
    startSentence();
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
    size_t n = LexiqueModule::runTagScanner(word, length, out, size);
    // An acronym is tagged as one, whatever its letters would be in lower case (TER is no
    // infinitive in -er).
    static const char acronym[] = "NPoc..";
    if (n > 0 && size > sizeof acronym && spelledAcronym(word, length) &&
        std::all_of(word, word + length, [](char c) { return c >= 'A' && c <= 'Z'; }) &&
        std::strstr(out, acronym)) {
        std::memcpy(out, acronym, sizeof acronym);
        return sizeof acronym - 1;
    }
    return n;
}

bool FrLexiqueModule::spelledAcronym(const char *text, size_t length) {
    return length == 2 || (length == 3 && std::find(acronyms_.begin(), acronyms_.end(),
                                                    fold(text, length)) != acronyms_.end());
}

int FrLexiqueModule::hasVowelLetter(const char *text, size_t length, const char *tags) {
    if (tags && std::strncmp(tags, "NPoc", 4) == 0 && spelledAcronym(text, length))
        return 0;
    return LexiqueModule::hasVowelLetter(text, length, tags);
}

int FrLexiqueModule::runMorphScanner(const char *word, size_t length, LexResultList &results) {
    // The word comes with its newline.
    if (length == 4 && word[3] == '\n' && spelledAcronym(word, 3))
        return 0;
    return LexiqueModule::runMorphScanner(word, length, results);
}

int FrLexiqueModule::readNumbers(ReadingList &list, const LexiqueWord &word, int country) {
    // An acronym spelled letter by letter (see hasVowelLetter) whose letter names would glide
    // into each other (IA, UE, JO, UMP: a name ending in I or U before one opening with a
    // vowel) is read as its letters, each a word of its own: l'IA is "i a", not "ya". Y stays
    // with the rules: the word "y" is the pronoun.
    static const char *const letterWords[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                                "s", "t", "u", "v", "w", "x", "y", "z"};
    const char *t = list.inputCopy;
    const size_t n = t ? static_cast<size_t>(list.inputLength) : 0;
    bool letters = spelledAcronym(t, n), glides = false;
    for (size_t i = 0; letters && i < n; i++) {
        letters = t[i] >= 'A' && t[i] <= 'Z' && t[i] != 'Y';
        glides = glides ||
                 (i + 1 < n && std::strchr("IJQU", t[i]) && std::strchr("AEFHILMNORSUX", t[i + 1]));
    }
    letters = letters && glides;
    if (letters) {
        for (size_t i = 0; i < n; i++) {
            newReadingPiece(list);
            appendReading(list, letterWords[t[i] - 'A'], 1, t + i, 1);
        }
        readKinds_ = static_cast<uint32_t>(word.tokenKinds);
        return static_cast<int>(n);
    }
    uint32_t kinds = static_cast<uint32_t>(word.tokenKinds);
    int read = fr_readNumbers(this, list, kinds, word.sayAs, country);
    readKinds_ = kinds;
    return read;
}

ProcessingModule *createFrLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) FrLexiqueModule(owner);
}

} // namespace tessivane
