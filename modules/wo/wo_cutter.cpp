/*
 * Sets up the shared UTF-8 cutter with language 221 and the driver for the scanner wo_cut_yy.
 */
#include "modules/wo/wo_cutter.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"
#include "modules/wo/wo_cut_scanner.h"

TESSIVANE_SCANNER(wo_cut_yy, tessivane::WoCutState *)

namespace tessivane {

WoCutterModule::WoCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(221), runCutScanner<wo_cut_yy_traits>) {}

// Returns null, without throwing, when the allocation fails.
ProcessingModule *createWoCutterModule(const Reporter *owner) {
    return new (std::nothrow) WoCutterModule(owner);
}

} // namespace tessivane
