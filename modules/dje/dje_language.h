#pragma once
// The Zarma record: what the polyglot bases need to run Zarma.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord zarmaLanguage;

} // namespace tessivane
