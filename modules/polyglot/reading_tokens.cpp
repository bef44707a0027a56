/*
 * Cuts a reading at spaces and writes one token for each piece straight into the context's ring,
 * while a cursor moves over the input beside it. The cursor moves only past a word found at it, so
 * the spans stay in input order, and the last token takes whatever input is left.
 */
#include "modules/polyglot/reading_tokens.h"

#include <cstring>
#include <strings.h>

#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

constexpr uint8_t SOFT_HYPHEN = 0xAD;
constexpr uint8_t EN_DASH = 0x96;

bool isInputBlank(char c) {
    return c == ' ' || c == '\t' || static_cast<uint8_t>(c) == 0xA0;
}

} // namespace

void pushReadingTokens(CutScannerContext &context, const char *reading, const char *input,
                       size_t length, uint32_t kind) {
    if (!reading)
        return;
    const char *const inputEnd = input + length;
    const char *cursor = input;
    bool firstWord = true;
    const char *p = reading;
    while (*p == ' ')
        p++;
    while (*p) {
        const char *e = p;
        while (*p && *p != ' ')
            p++;
        const size_t n = static_cast<size_t>(p - e);
        while (*p == ' ')
            p++;
        // Spaces after the element are skipped first, so a reading that ends in spaces still has
        // its last element recognised.
        const bool last = *p == '\0';

        CutterToken &t = context.ring[context.writeIndex];
        t.clear();
        const char *start = cursor;
        const auto first = static_cast<uint8_t>(*e);
        if (n == 1 && (*e == '(' || *e == ')')) {
            t.bracket = *e == '(' ? "(" : ")";
        } else if (n == 1 && *e == ',') {
            t.punct = ",";
            t.inputText = "";
        } else if (first == '-' || first == SOFT_HYPHEN || first == EN_DASH) {
            t.punct.set(e, n);
            t.inputText = "";
            t.kind = TOKEN_HYPHEN;
        } else {
            const char *at = cursor;
            // With input "5 km" and reading "5 kilometres", "5" covers its own byte; the second
            // word is not found, starts at the cursor and, being last, ends up spanning " km".
            while (at < inputEnd && isInputBlank(*at))
                at++;
            // A word that stands in the input covers its own text there; one that does not
            // takes an empty span at the cursor, so that spans never run backwards.
            if (static_cast<size_t>(inputEnd - at) >= n && strncasecmp(at, e, n) == 0) {
                start = at;
                cursor = at + n;
            }
            t.word.set(e, n);
            // Brackets and punctuation ahead of it do not use up the first word's claim to the
            // whole input text.
            if (firstWord) {
                t.inputText.set(input, length);
                t.kind = kind;
                firstWord = false;
            } else {
                t.inputText = "";
            }
        }
        t.start = start;
        t.end = last ? inputEnd : cursor;
        context.writeIndex = (context.writeIndex + 1) % CUT_RING_SIZE;
        context.count++;
    }
}

} // namespace tessivane
