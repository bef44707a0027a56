#pragma once
// The record of the zz test language, built by the language kit from its rule sources.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord zzLanguage;

} // namespace tessivane
