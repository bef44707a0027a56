/*
 * Joins the generated Hausa cutting scanner to the shared UTF-8 cutter base, which receives the
 * scan function as a constructor argument.
 */
#include "modules/ha/ha_cutter.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(ha_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

HaCutterModule::HaCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(227), runCutScanner<ha_cut_yy_traits>) {}

// Null if the allocation fails.
ProcessingModule *createHaCutterModule(const Reporter *owner) {
    return new (std::nothrow) HaCutterModule(owner);
}

} // namespace tessivane
