/*
 * Decides where a Swahili sentence ends and plugs the generated scanner into the shared cutter
 * base. swSentenceRun measures a run of marks and swSentenceMark judges such a run by what follows
 * it; swCutScan is the scan function that the module's constructor hands to the base.
 */
#include "modules/sw/sw_cutter.h"

#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/sw/sw_cut_scanner.h"

TESSIVANE_SCANNER(sw_cut_yy, tessivane::Utf8CutState *)

namespace tessivane {

namespace {

using language_code::SWAHILI;

} // namespace

int swSentenceRun(const char *text, int length) {
    int n = 0;
    if (text[0] == '.') {
        while (n < length && text[n] == '.')
            n++;
        return n;
    }
    // The NUL test comes first because strchr would also match the terminator of its set.
    while (n < length && text[n] != '\0' && std::strchr("!?\xA1\xBF", text[n]))
        n++;
    return n;
}

const char *swSentenceMark(Utf8CutState *s, const char *text, int n, char held) {
    const bool initials = s->initialPeriod;
    s->initialPeriod = false;
    const Charset *charset = s->context.charset;
    auto code = [charset](char byte) { return charToUnicode(charset, static_cast<uint8_t>(byte)); };

    // The deciding byte: the one after the run, or past the white space (other than a newline)
    // that follows it; 0 at the window's end.
    const char *p = text + n;
    // The byte right after the run comes from held; later ones are read from the window itself.
    char b = p < s->end ? held : '\0';
    const bool spaced = b != '\0' && b != '\n' && uisspace(code(b));
    if (spaced) {
        do {
            ++p;
            b = p < s->end ? *p : '\0';
        } while (b != '\0' && b != '\n' && uisspace(code(b)));
    }
    // With the flag clear, a single mark before white space and a lower-case letter is no sentence
    // end, and anything else is one.
    if (!initials)
        return n == 1 && spaced && uislower(code(b)) ? nullptr : "yes";
    if (n != 1 || b == '\n')
        return "yes";
    // With the flag set, one mark before a letter, a listed sign or the window's end stays
    // undecided.
    if (b == '\0' || uisalpha(code(b)) || std::strchr("`({[\xAB\x8B\x93\x91\x82\x84,&", b))
        return "maybe";
    return nullptr;
}

namespace {

const char *swCutScan(Utf8CutState *state, char *window, size_t size, const Reporter *module) {
    return cutWindowGuarded<sw_cut_yy_traits>(*state, window, size, module, "sw_cutter_flex");
}

} // namespace

// The cp1252 right single quotation mark in a word becomes an apostrophe.
SwCutterModule::SwCutterModule(const Reporter *owner)
    : Utf8CutterModule(owner, LanguageCode(SWAHILI), TESSIVANE_CP1252, &swCutScan, nullptr) {}

ProcessingModule *createSwCutterModule(const Reporter *owner) {
    return new (std::nothrow) SwCutterModule(owner);
}

} // namespace tessivane
