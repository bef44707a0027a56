/*
 * Binds the generated Fula cut scanner to the shared UTF-8 cutters' base: the constructor hands
 * the base a function that runs the scanner over one window through the guarded driver.
 */
#include "modules/ff/ff_cutter.h"

#include <new>

#include "kernel/text/language_tag.h"
#include "modules/ff/ff_cut_scanner.h"

TESSIVANE_SCANNER(ff_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

namespace {

using language_code::FULA;

const char *ffCutScan(Utf8CutState *state, char *window, size_t size, const Reporter *module) {
    return cutWindowGuarded<ff_cut_yy_traits>(*state, window, size, module, "ff_cutter_flex");
}

} // namespace

int ffOrdinalSeparatorLength(const char *text, int length) {
    // A one-byte text fails the length test first, so nothing before it is read.
    return length >= 2 && text[length - 2] == '\xC2' ? 2 : 1;
}

FfCutterModule::FfCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(FULA), &ffCutScan) {}

ProcessingModule *createFfCutterModule(const Reporter *owner) {
    return new (std::nothrow) FfCutterModule(owner);
}

} // namespace tessivane
