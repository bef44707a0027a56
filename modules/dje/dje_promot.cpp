#include "modules/dje/dje_promot.h"

#include <tessivane/io.h>

#include "kernel/text/charset.h"

namespace tessivane {

DjePromotModule::DjePromotModule(const Reporter *owner, const TagNode *tagTree)
    : HaPromotModule(owner, 2270, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1], tagTree) {}

DjePromotModule::~DjePromotModule() = default;

} // namespace tessivane
