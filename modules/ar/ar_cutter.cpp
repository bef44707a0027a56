#include "modules/ar/ar_cutter.h"

#include <new>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/ar/ar_cut_scanner.h"
#include "modules/polyglot/cut_actions.h"
#include "modules/polyglot/cut_driver.h"

TESSIVANE_SCANNER(ar_cut_yy, tessivane::ArCutState *)

namespace tessivane {

namespace {

using language_code::ARABIC;
// Where the rules file reports input it cannot cut.
constexpr const char *RULES_NAME = "ar_cutter_flex";
constexpr int TOO_COMPLEX_LINE = 336;

} // namespace

const char *arSentenceMark(const ArCutState *s, const char *text, int n) {
    const Charset *charset = s->context.charset;
    const char *p = text + n;
    while (p < s->end && *p != '\0' && *p != '\n' &&
           uisspace(charToUnicode(charset, static_cast<uint8_t>(*p))))
        p++;
    if (n != 1 || p >= s->end)
        return "yes";
    switch (static_cast<uint8_t>(*p)) {
    case ')':
    case '}':
    case ']':
    case 0xBB: // »
        return "maybe";
    default:
        return "yes";
    }
}

ArCutterModule::ArCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(ARABIC), TESSIVANE_CP1256,
                   &charsetTable[TESSIVANE_CP1256 - 1]) {}

int ArCutterModule::cutText() {
    ArCutState state{cutContext(), window() + windowFill(), false, nullptr, 0};
    const auto *sayAs = static_cast<const SayAsItem *>(state.context.sayAs);
    state.spell = sayAs && sayAs->interpretAs == sayas::CHARACTERS;
    const char *stoppedAt = runNumberCutScanner<ar_cut_yy_traits>(
        &state, window(), windowFill() + 2, this, "ar_cutter", RULES_NAME, TOO_COMPLEX_LINE);
    return finishCut(state.context, stoppedAt);
}

ProcessingModule *ArCutterModule::create(const Reporter *owner) {
    return new (std::nothrow) ArCutterModule(owner);
}

ProcessingModule *createArCutterModule(const Reporter *owner) {
    return ArCutterModule::create(owner);
}

} // namespace tessivane
