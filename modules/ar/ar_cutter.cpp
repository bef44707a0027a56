#include "modules/ar/ar_cutter.h"

#include <cstring>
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

namespace {

// Whether a text holds only superscript alifs (U+0670) in UTF-8, at least one.
bool onlySuperscriptAlifs(const char *text) {
    if (!text || !*text)
        return false;
    for (; *text; text += 2)
        if (text[0] != '\xD9' || text[1] != '\xB0')
            return false;
    return true;
}

} // namespace

void ArCutterModule::processItem(Item *item) {
    if (item->type == ITEM_PTM_SEPR) {
        // cp1256 has no superscript alif, so the conversion before this module leaves it as a
        // separator of its own and the word around it would be cut in two. It is the long a
        // of haadhaa, dhaalika, laakin, ilaah and al-rahmaan, which the alif writes: it joins
        // its word again as an alif, or as nothing after an alif maqsura, which already reads
        // the long a (Wright, vol. I, the orthography of the long a).
        auto *separator = static_cast<PtmSeprItem *>(item);
        if (separator->encoding == TESSIVANE_UTF8 && onlySuperscriptAlifs(separator->text)) {
            separator->text.set(lastByte_ == 0xEC ? "" : "\xC7");
            separator->encoding = encoding_;
        }
    }
    if (item->type == ITEM_TXT) {
        const auto *text = static_cast<const TxtItem *>(item);
        if (text->encoding == encoding_ && text->text.get() && *text->text.get()) {
            const char *t = text->text.get();
            lastByte_ = static_cast<unsigned char>(t[std::strlen(t) - 1]);
        }
    }
    CutterModule::processItem(item);
}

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
