#pragma once
// The French record: what the polyglot bases need to run French.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord frenchLanguage;

} // namespace tessivane
