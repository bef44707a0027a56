#include "modules/sw/sw_rewrite.h"

#include <new>

#include <tessivane/io.h>

namespace tessivane {

namespace {
constexpr int SWAHILI = 254;
} // namespace

SwRewriteModule::SwRewriteModule(const Reporter *owner)
    : FfRewriteModule(owner, LanguageCode(SWAHILI), TESSIVANE_CP1252) {}

SwRewriteModule::~SwRewriteModule() = default;

const char *SwRewriteModule::rulesStamp() {
    return "Mon May 22 16:22:51 2017";
}

ProcessingModule *createSwRewriteModule(const Reporter *owner) {
    return new (std::nothrow) SwRewriteModule(owner);
}

} // namespace tessivane
