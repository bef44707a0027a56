#pragma once
// The Fula record: what the polyglot bases need to run Fula.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord fulaLanguage;

} // namespace tessivane
