/*
 * Sets up the shared liaison base for French: the constructor passes the language, the cp1252
 * encoding and the French tag tree, and the overrides return the French rule list and its stamp.
 */
#include "modules/fr/fr_liaison.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/language_tag.h"
#include "modules/fr/fr_language.h"

namespace tessivane {

namespace {
using language_code::FRENCH;
}

FrLiaisonModule::FrLiaisonModule(const Reporter *owner)
    : LiaisonModule(owner, LanguageCode(FRENCH), TESSIVANE_CP1252) {
    tagSet = TagSet(frenchTagTree);
}

const char *FrLiaisonModule::rulesStamp() {
    return "Mon May 22 16:21:02 2017";
}

const LiaisonRule *FrLiaisonModule::liaisonRules() {
    return frLiaisonRules;
}

ProcessingModule *createFrLiaisonModule(const Reporter *owner) {
    return new (std::nothrow) FrLiaisonModule(owner);
}

} // namespace tessivane
