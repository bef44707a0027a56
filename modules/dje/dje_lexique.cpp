#include "modules/dje/dje_lexique.h"

#include <new>

#include "modules/dje/dje_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

DjeLexiqueModule::DjeLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, zarmaLanguage, &builtinLexiconCodings().codings()) {
    // Most words of running text miss the lexicon, and so do most of the candidates of
    // their morphology: the key filter ends those look-ups before the key is coded.
    filterLexiconKeys_ = true;
    // Running text meets its words again and again: a word found barren once is not analysed
    // again, and a word's reading and guessed tags are taken from the last time it was read.
    rememberBarrenWords_ = true;
    rememberReadings_ = true;
}

ProcessingModule *createDjeLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) DjeLexiqueModule(owner);
}

} // namespace tessivane
