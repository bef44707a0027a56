/*
 * Builds the Hausa phrasing module with language 2270, UTF-8 and the Zarma tag tree, adding no
 * behaviour.
 */
#include "modules/dje/dje_promot.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/dje/dje_tags.h"

namespace tessivane {

// The charset table is indexed by the charset's number less one.
DjePromotModule::DjePromotModule(const Reporter *owner, const TagNode *tagTree)
    : HaPromotModule(owner, 2270, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1], tagTree) {}

DjePromotModule::~DjePromotModule() = default;

ProcessingModule *createDjePromotModule(const Reporter *owner) {
    return new (std::nothrow) DjePromotModule(owner, zarmaTagTree);
}

} // namespace tessivane
