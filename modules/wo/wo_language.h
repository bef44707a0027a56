#pragma once
// The Wolof record: what the polyglot bases need to run Wolof.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord wolofLanguage;

// The revision of the pronounceability test a Wolof lexicon must name.
extern const char wolofPronounceTestRevision[];

} // namespace tessivane
