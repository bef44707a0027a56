#include "modules/ha/ha_cutter.h"

#include <new>

#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(ha_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

namespace {
constexpr int HAUSA = 227;
}

HaCutterModule::HaCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(HAUSA)) {}

int HaCutterModule::cutText() {
    return cutWith<ha_cut_yy_traits>();
}

ProcessingModule *createHaCutterModule(const Reporter *owner) {
    return new (std::nothrow) HaCutterModule(owner);
}

} // namespace tessivane
