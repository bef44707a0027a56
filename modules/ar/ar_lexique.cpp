#include "modules/ar/ar_lexique.h"

#include <new>
#include <string_view>

#include "modules/ar/ar_language.h"

namespace tessivane {

ArLexiqueModule::ArLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, arabicLanguage, &builtinLexiconCodings().codings()) {
    // Every word meets the any-letter rules at both ends: about fifty candidates of its own,
    // eighteen of them adding a prefix and analysed again, each with its fifty. Only the few
    // the lexicon may hold are looked up, at every level, so a word the lexicon cannot reach
    // is done without exhausting the work limit.
    limitFirstLevel_ = false;
    filterLexiconKeys_ = true;
}

bool ArLexiqueModule::cutPieceKey(const std::string &word, size_t from, size_t to,
                                  std::string &key) {
    constexpr char LAM = '\xE1', ALIF = '\xC7';
    // The proclitic is the lam alone or after wa- or fa- (wa-li-l-, fa-li-l-).
    const bool afterLi = (from == 1 && word[0] == LAM) ||
                         (from == 2 && word[1] == LAM && (word[0] == '\xE6' || word[0] == '\xDD'));
    if (!afterLi || to <= from + 1 || word[from] != LAM)
        return false;
    key.assign(1, ALIF);
    key.append(word, from, to - from);
    return true;
}

bool ArLexiqueModule::guessCutPiece(const std::string &word, size_t from, size_t to,
                                    LexiconEntry &entry) {
    constexpr char ALIF = '\xC7', LAM = '\xE1', TA_MARBUTA = '\xC9';
    // The ending: one tanwin or short vowel, or the alif with the fathatan (the accusative
    // tanwin of a stem without the ta marbuta is written on an alif).
    const std::string_view rest(word.data() + to, word.size() - to);
    const auto mark = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0xF0 && b <= 0xF3) || b == 0xF5 || b == 0xF6 || b == 0xF8 || b == 0xFA;
    };
    const bool tanwin = rest.size() == 1 ? rest[0] >= '\xF0' && rest[0] <= '\xF2'
                                         : rest == std::string_view("\xC7\xF0", 2);
    const bool vowel = rest.size() == 1 && (rest[0] == '\xF3' || rest[0] == '\xF5' ||
                                            rest[0] == '\xF6');
    if (!tanwin && !vowel)
        return false;
    // Only a bare stem: a stem with marks of its own is read whole by the rules, which read them.
    const std::string_view stem(word.data() + from, to - from);
    if (stem.size() < 2)
        return false;
    for (char c : stem)
        if (mark(c))
            return false;
    // Tanwin marks the indefinite noun, which takes no article; a short vowel is the case ending
    // of a definite noun (with the article) or of one in construct, before its complement
    // (Wright, A Grammar of the Arabic Language, on the nunation and the construct state).
    const bool definite = stem.size() > 3 && stem[0] == ALIF && stem[1] == LAM;
    if (tanwin && definite)
        return false;
    const bool feminine = stem.back() == TA_MARBUTA;
    if (rest.size() == 2 && feminine) // the ta marbuta takes the fathatan itself
        return false;
    std::string tags = tanwin ? "Ni" : definite ? "Nd" : "Ns";
    tags += feminine ? "anss.f" : "anss.m";
    // A stem with no vowel letter is not read by the rules (they spell it): the word is.
    if (!hasVowelLetter(stem.data(), stem.size(), tags.c_str()))
        return false;
    const std::string reading = transcribe(stem.data(), stem.size(), tags.c_str());
    entry.clear();
    return !reading.empty() && entry.setField(LEX_TAGS, tags.data(), tags.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

ProcessingModule *createArLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ArLexiqueModule(owner);
}

} // namespace tessivane
