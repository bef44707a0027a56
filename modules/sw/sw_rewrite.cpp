/*
 * Binds the Fula rewrite base to the Swahili language code and cp1252, replacing only the stamp
 * that identifies the rules.
 */
#include "modules/sw/sw_rewrite.h"

#include "kernel/text/language_tag.h"
#include "modules/sw/sw_lexique_data.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {
using language_code::SWAHILI;
} // namespace

SwRewriteModule::SwRewriteModule(const Reporter *owner)
    : FfRewriteModule(owner, LanguageCode(SWAHILI), TESSIVANE_CP1252) {}

SwRewriteModule::~SwRewriteModule() = default;

const char *SwRewriteModule::rulesStamp() {
    return swahiliRewriteStamp;
}

// Gives null when allocation fails, since the nothrow form raises no exception.
ProcessingModule *createSwRewriteModule(const Reporter *owner) {
    return new (std::nothrow) SwRewriteModule(owner);
}

} // namespace tessivane
