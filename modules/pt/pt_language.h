#pragma once
// The Portuguese record: what the polyglot bases need to run Portuguese.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord portugueseLanguage;

// The lexique's morphology tag patterns: the tag alternatives that are lemmas themselves.
inline constexpr const char *PT_MORPH_TAG_PATTERNS =
    "NC..sm/NP..../V.n/A..sm/P.../D.../R./S./C./E./I/F/O/X";

} // namespace tessivane
