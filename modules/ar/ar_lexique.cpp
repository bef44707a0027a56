#include "modules/ar/ar_lexique.h"

#include <new>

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

ProcessingModule *createArLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ArLexiqueModule(owner);
}

} // namespace tessivane
