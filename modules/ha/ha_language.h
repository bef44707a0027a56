#pragma once
// The Hausa record: what the polyglot bases need to run Hausa.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord hausaLanguage;

} // namespace tessivane
