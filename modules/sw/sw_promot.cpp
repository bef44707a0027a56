#include "modules/sw/sw_promot.h"

#include <tessivane/io.h>

#include "kernel/text/charset.h"

namespace tessivane {

SwPromotModule::SwPromotModule(const Reporter *owner, const TagNode *tagTree)
    : FfPromotModule(owner, 254, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1], tagTree) {}

SwPromotModule::~SwPromotModule() = default;

} // namespace tessivane
