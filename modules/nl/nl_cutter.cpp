/*
 * Cuts a window of Dutch cp1252 text into tokens by running the generated scanner over it, and
 * judges for that scanner whether a run of periods, ! or ? closes a sentence. One fact outlives a
 * run: the initials flag, which cutText copies into the run's state and takes back afterwards, so
 * that a period opening the next window is still judged after initials. Purging or flushing drops
 * it.
 */
#include "modules/nl/nl_cutter.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/nl/nl_cut_scanner.h"
#include "modules/polyglot/scanner_driver.h"

TESSIVANE_SCANNER(nl_cut_yy, tessivane::NlCutState *)

namespace tessivane {

namespace {

using language_code::DUTCH;
constexpr int SAY_AS_CHARACTERS = 4;

} // namespace

const char *nlSentenceMark(NlCutState *s, const char *text, int n, char follower) {
    const Charset *charset = s->context.charset;
    auto code = [charset](char b) { return charToUnicode(charset, static_cast<uint8_t>(b)); };
    const int flag = s->initials;
    s->initials = 0;

    // The next character: past a run of spaces that the follower starts, else the follower.
    bool spaced = follower != '\n' && uisspace(code(follower));
    bool atEnd = false;
    char next = follower; // never NUL: the window's text holds none
    if (spaced) {
        const char *p = text + n + 1;
        while (p < s->end && *p != '\n' && uisspace(code(*p)))
            p++;
        atEnd = p >= s->end;
        next = atEnd ? '\0' : *p;
    }
    int state = flag;
    if (state == 0) {
        // Without initials, a small letter past the space is the one thing that can keep the
        // sentence open: "enz. de" gets state 2 and ends in null, while "enz... de" has n = 3 and
        // gives "yes".
        if (!(spaced && !atEnd && uislower(code(next))))
            return "yes";
        state = 2;
    }
    if (n != 1 || (!atEnd && next == '\n'))
        return "yes";
    if (state == 2)
        return nullptr;
    if (atEnd || uisalpha(code(next)) || std::strchr("`({[,&", next) != nullptr)
        return "maybe";
    switch (static_cast<uint8_t>(next)) {
    // The cp1252 quotes « ‹ “ ‘ ‚ „. The cast to uint8_t matters: a signed char would never equal
    // 0xAB.
    case 0xAB:
    case 0x8B:
    case 0x93:
    case 0x91:
    case 0x82:
    case 0x84:
        return "maybe";
    default:
        return nullptr;
    }
}

NlCutterModule::NlCutterModule(const Reporter *owner)
    : CutterModule(owner, LanguageCode(DUTCH), TESSIVANE_CP1252,
                   &charsetTable[TESSIVANE_CP1252 - 1]) {}

int NlCutterModule::cutText() {
    NlCutState state{cutContext(), window() + windowFill(), 0, initials_, false};
    const int before = state.context.count;
    const auto *sayAs = static_cast<const SayAsItem *>(state.context.sayAs);
    if (sayAs && sayAs->interpretAs == SAY_AS_CHARACTERS) {
        // The countdown starts at the whole fill, so the spelling covers the entire window.
        state.spell = true;
        state.countdown = static_cast<int>(windowFill());
    }

    const char *stoppedAt =
        runCutScanner<nl_cut_yy_traits>(&state, window(), windowFill() + 2, this);
    initials_ = state.initials;

    // A right single quotation mark in a word becomes an apostrophe; the word keeps the text
    // it had in the input.
    straightenApostrophes(state.context, before);
    return finishCut(state.context, stoppedAt);
}

void NlCutterModule::purge() {
    CutterModule::purge();
    initials_ = 0;
}

void NlCutterModule::flush() {
    CutterModule::flush();
    initials_ = 0;
}

ProcessingModule *createNlCutterModule(const Reporter *owner) {
    return new (std::nothrow) NlCutterModule(owner);
}

} // namespace tessivane
