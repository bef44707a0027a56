#pragma once
// The Swahili record: what the polyglot bases need to run Swahili.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord swahiliLanguage;

} // namespace tessivane
