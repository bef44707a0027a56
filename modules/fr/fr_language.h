#pragma once
// The French record: what the polyglot bases need to run French.
#include "modules/polyglot/language.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

extern const LanguageRecord frenchLanguage;
// The French tag tree, generated into fr_tag_tree.cpp.
extern const TagNode frenchTagTree[];

} // namespace tessivane
