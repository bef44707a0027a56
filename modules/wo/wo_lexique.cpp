#include "modules/wo/wo_lexique.h"

#include <new>

#include "modules/polyglot/lexicon_source.h"
#include "modules/wo/wo_language.h"

namespace tessivane {

// The codings source data/wo/wo_codings.txt, embedded by the build.
extern const char woCodingsText[];
extern const size_t woCodingsTextSize;

const LexiconCodings &woLexiconCodings() {
    return embeddedCodings<woCodingsText, woCodingsTextSize>("wo_codings.txt").codings();
}

WoLexiqueModule::WoLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, wolofLanguage, &woLexiconCodings()) {
    // Most words of running text miss the lexicon, and so do most of the candidates of
    // their morphology: the key filter ends those look-ups before the key is coded.
    filterLexiconKeys_ = true;
    // Running text meets the same unknown words again and again, each proposing dozens of
    // candidates (a "ma-" form among them, analysed in turn): a word found barren once is not
    // analysed again.
    rememberBarrenWords_ = true;
}

ProcessingModule *createWoLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) WoLexiqueModule(owner);
}

} // namespace tessivane
