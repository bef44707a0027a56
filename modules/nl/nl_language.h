#pragma once
// The Dutch record: what the polyglot lexique base needs to run Dutch.
#include "modules/polyglot/language.h"

namespace tessivane {

extern const LanguageRecord dutchLanguage;

} // namespace tessivane
