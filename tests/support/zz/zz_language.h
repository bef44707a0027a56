#pragma once
// The record of the zz test language, built by the language kit from its rule sources.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord zzLanguage;

// The records of the library's languages and of the test languages (zz among them), generated
// as the library's own table is.
LanguageTable testLanguages();

} // namespace tessivane
