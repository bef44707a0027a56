#pragma once
// The Arabic record: what the polyglot bases need to run Arabic.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord arabicLanguage;

} // namespace tessivane
