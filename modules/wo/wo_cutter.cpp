#include "modules/wo/wo_cutter.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"
#include "modules/wo/wo_cut_scanner.h"

TESSIVANE_SCANNER(wo_cut_yy, tessivane::WoCutState *)

namespace tessivane {

namespace {
constexpr int WOLOF = 221;
}

WoCutterModule::WoCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(WOLOF)) {}

int WoCutterModule::cutText() {
    return cutWith<wo_cut_yy_traits>();
}

ProcessingModule *createWoCutterModule(const Reporter *owner) {
    return new (std::nothrow) WoCutterModule(owner);
}

} // namespace tessivane
