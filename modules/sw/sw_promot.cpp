/*
 * Sets up the Fula phrasing base for cp1252 text and the Swahili tag tree, adding no phrasing
 * steps here.
 */
#include "modules/sw/sw_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/sw/sw_tags.h"

namespace tessivane {

// The table starts at charset 1, hence the index one below the constant.
SwPromotModule::SwPromotModule(const Reporter *owner, const TagNode *tagTree)
    : FfPromotModule(owner, 254, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1], tagTree) {}

SwPromotModule::~SwPromotModule() = default;

ProcessingModule *createSwPromotModule(const Reporter *owner) {
    return new (std::nothrow) SwPromotModule(owner, swahiliTagTree);
}

} // namespace tessivane
