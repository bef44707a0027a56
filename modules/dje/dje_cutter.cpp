/*
 * Binds the dje_cut_yy scanner to the shared UTF-8 cutter through a runCutScanner instance.
 */
#include "modules/dje/dje_cutter.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(dje_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

DjeCutterModule::DjeCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(2270), runCutScanner<dje_cut_yy_traits>) {}

ProcessingModule *createDjeCutterModule(const Reporter *owner) {
    // Null when allocation fails, so callers must check the result.
    return new (std::nothrow) DjeCutterModule(owner);
}

} // namespace tessivane
