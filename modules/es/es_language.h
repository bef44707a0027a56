#pragma once
// The Spanish record: what the polyglot bases need to run Spanish.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord spanishLanguage;

} // namespace tessivane
