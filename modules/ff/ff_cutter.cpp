#include "modules/ff/ff_cutter.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/ff/ff_cut_scanner.h"

TESSIVANE_SCANNER(ff_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

namespace {

constexpr int FULA = 222;
constexpr int SAY_AS_CHARACTERS = 4;

} // namespace

int ffOrdinalSeparatorLength(const char *text, int length) {
    return length >= 2 && text[length - 2] == '\xC2' ? 2 : 1;
}

Utf8CutState cutStateFor(const CutScannerContext &context, char *window, size_t fill) {
    Utf8CutState state{context, window + fill, 0, false, false};
    const auto *sayAs = static_cast<const SayAsItem *>(context.sayAs);
    if (sayAs && sayAs->interpretAs == SAY_AS_CHARACTERS) {
        state.spell = true;
        state.urlRemaining = static_cast<int>(fill);
    }
    return state;
}

FfCutterModule::FfCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(FULA), TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1]) {}

int FfCutterModule::cutText() {
    Utf8CutState state = cutStateFor(cutContext(), window(), windowFill());
    const int before = state.context.count;
    const char *stoppedAt = cutWindowGuarded<ff_cut_yy_traits>(state, window(), windowFill() + 2,
                                                               this, "ff_cutter_flex");
    // A right single quotation mark in a word becomes an apostrophe (two bytes shorter); the
    // word keeps the text it had in the input.
    straightenApostrophes(state.context, before, "\xE2\x80\x99");
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *createFfCutterModule(const Reporter *owner) {
    return new (std::nothrow) FfCutterModule(owner);
}

} // namespace tessivane
