// The choice of the number reader of a Dutch word, by its token kind and the say-as in force.
#include <cstring>
#include <string>
#include <strings.h>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/nl/nl_lexique_lire.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/roman.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

// The interpretAs codes that change the choice of reader below; a word without a say-as counts as
// code 0, which matches none of them.
enum : int {
    SAY_DATE = 1,
    SAY_TIME = 2,
    SAY_TELEPHONE = 3,
    SAY_CARDINAL = 5,
    SAY_ORDINAL = 6,
};

// The Roman rewrite holds the digits, the rest of the word and the terminator.
constexpr size_t ROMAN_REWRITE = 16;

// Only reports: after each call the caller goes on to the readers it would use without the say-as.
void warnIncompatible(const Reporter *reporter, const char *text, size_t length, const char *kind,
                      const SayAsItem *sayAs) {
    if (!reporter)
        return;
    // The precision bounds the text to length bytes, so it need not end there, and a missing
    // say-as value prints as an empty string.
    reporter->reportWarning("text \"%.*s\" (%s) is incompatible with \"%s\" value of the <say-as> "
                            "'interpret-as' attribute",
                            static_cast<int>(length), text, kind,
                            sayAs && sayAs->sayAs ? sayAs->sayAs.get() : "");
}

// The word with its leading Roman numeral in digits, in out; false when it starts with none or
// the rewrite does not fit.
bool rewriteRoman(const char *text, size_t length, char (&out)[ROMAN_REWRITE]) {
    // readRoman is given no capacity, so it writes to a scratch string longer than the input, and
    // the result is measured before it goes to the fixed array.
    std::string wide(length + 32, '\0');
    size_t n = readRoman(text, wide.data());
    if (n == 0 || n >= ROMAN_REWRITE)
        return false;
    // n is at most 15 here, so the n + 1 bytes fit the 16 of out; the last one is the terminator
    // on which the callers' strlen relies.
    std::memcpy(out, wide.data(), n + 1);
    return true;
}

// _UC_ for a word that starts with a capital, else _LC_.
uint32_t caseKind(const char *text) {
    // The cast keeps bytes above 127 from turning negative, so accented cp1252 capitals reach the
    // charset conversion as their own codes.
    uint32_t c = charToUnicode(&charsetTable[TESSIVANE_CP1252 - 1], static_cast<uint8_t>(*text));
    return uisupper(c) ? TOKEN_UC : TOKEN_LC;
}

// Sentence-initial articles and pronouns that the cutter takes for Roman ordinals.
bool romanLookalike(const char *text, size_t length) {
    static const char *const words[] = {"de", "me", "le", "ce"};
    // Only whole two-letter words count, in any mix of case: "DE" matches, a longer word that
    // starts with "de" does not.
    if (length != 2)
        return false;
    for (const char *w : words)
        if (strncasecmp(text, w, 2) == 0)
            return true;
    return false;
}

} // namespace

// The branches are tried in a fixed order and the first kind bit found decides, so a word with
// both the time and the number bit is read as a time. The result is that of the reader that took
// the text, or 0 when none did. On return kinds differs from the word's own only where another
// reader replaced the kind's usual one, or where a Roman numeral is handed back as a plain word.
int nl_readNumbers(const Reporter *reporter, ReadingList &list, const LexiqueWord &word,
                   int country, uint32_t &kinds) {
    kinds = static_cast<uint32_t>(word.tokenKinds);
    const char *text = list.inputCopy;
    const size_t length = static_cast<size_t>(list.inputLength);
    // kinds is already set here, so the caller gets the word's own kinds even when there is
    // nothing to read.
    if (!text || length == 0)
        return 0;
    const SayAsItem *sayAs = word.sayAs;
    const int code = sayAs ? sayAs->interpretAs : 0;
    int r = 0;

    if (kinds & TOKEN_TIME) {
        // Under a say-as other than time, the text is tried as separated numbers and then as
        // letters and digits; with a time say-as or none, it goes straight to the time reader.
        if (sayAs && code != SAY_TIME) {
            if ((r = nl_readSeparatedNumbers(reporter, list, text, length, country, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            if ((r = nl_readAlphanumeric(list, text, length, country, sayAs))) {
                kinds = TOKEN_ALPHANUM;
                return r;
            }
            warnIncompatible(reporter, text, length, "TIME", sayAs);
        }
        // Also the last resort after the warning, in which case the token is still read as a time
        // and kinds stays as it was.
        return nl_readTime(reporter, list, text, length, country, sayAs);
    }
    if (kinds & TOKEN_REAL_NUMBER) {
        // Telephone is the one say-as that overrides a real number; the others are passed over
        // here without a warning.
        if (code == SAY_TELEPHONE) {
            if ((r = nl_readSeparatedNumbers(reporter, list, text, length, country, sayAs))) {
                kinds = TOKEN_NUMBER_SEQUENCE;
                return r;
            }
            warnIncompatible(reporter, text, length, "REAL_NUMBER", sayAs);
        }
        return nl_readRealNumber(reporter, list, text, length, country);
    }
    if (kinds & TOKEN_NUMBER_SEQUENCE) {
        // A date or time say-as gets the first try, and kinds changes only if that reader accepts;
        // a refusal warns and falls through to the readers below.
        if (code == SAY_DATE) {
            if ((r = nl_readDate(list, text, length, country, sayAs))) {
                kinds = TOKEN_DATE;
                return r;
            }
            warnIncompatible(reporter, text, length, "NUMBER_SEQUENCE", sayAs);
        } else if (code == SAY_TIME) {
            if ((r = nl_readTime(reporter, list, text, length, country, sayAs))) {
                kinds = TOKEN_TIME;
                return r;
            }
            warnIncompatible(reporter, text, length, "NUMBER_SEQUENCE", sayAs);
        }
        // The usual reader leaves kinds alone; only the alphanumeric fallback replaces it, and
        // when both refuse, 0 is returned with kinds unchanged.
        if ((r = nl_readSeparatedNumbers(reporter, list, text, length, country, sayAs)))
            return r;
        if ((r = nl_readAlphanumeric(list, text, length, country, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_ORDINAL)
        return nl_readOrdinal(list, text, length, country);
    if (kinds & TOKEN_ROMAN_ORDINAL) {
        // "De", "Me", "Le" and "Ce" at a sentence start are words, not ordinals.
        char rewrite[ROMAN_REWRITE];
        // The lookalike test must come first, since the rewrite could accept such a word. Either
        // outcome hands it back as a plain word: "De" becomes TOKEN_UC, "de" TOKEN_LC, with 0 as
        // the result.
        if (romanLookalike(text, length) || !rewriteRoman(text, length, rewrite)) {
            kinds = caseKind(text);
            return 0;
        }
        r = nl_readOrdinal(list, rewrite, std::strlen(rewrite), country);
        // The reader worked on the local rewrite instead of list.inputCopy, hence this call, which
        // the branches reading the input directly do not make.
        attachReadingInput(list);
        return r;
    }
    if (kinds & TOKEN_ALPHANUM)
        return nl_readAlphanumeric(list, text, length, country, sayAs);
    if (kinds & TOKEN_NUMBER) {
        if (code == SAY_DATE) {
            if ((r = nl_readDate(list, text, length, country, sayAs))) {
                kinds = TOKEN_DATE;
                return r;
            }
            warnIncompatible(reporter, text, length, "NUMBER", sayAs);
        } else if (code == SAY_TIME) {
            if ((r = nl_readTime(reporter, list, text, length, country, sayAs))) {
                kinds = TOKEN_TIME;
                return r;
            }
            warnIncompatible(reporter, text, length, "NUMBER", sayAs);
        } else if (code == SAY_ORDINAL) {
            // A refused ordinal gives no warning, unlike a refused date or time, and the text goes
            // on to the integer reader.
            if ((r = nl_readOrdinal(list, text, length, country)))
                return r;
            // The ordinal reader leaves the suffix piece of a refused text behind.
            clearReadings(list);
        }
        if ((r = nl_readInteger(list, text, length, country, sayAs)))
            return r;
        // Text that the integer reader refuses is still tried as letters and digits before the
        // word is given up with 0.
        if ((r = nl_readAlphanumeric(list, text, length, country, sayAs)))
            kinds = TOKEN_ALPHANUM;
        return r;
    }
    if (kinds & TOKEN_DECIMAL) {
        // Only a time say-as is honoured for a decimal; if the time reader refuses it, the warning
        // is followed by the normal decimal reading.
        if (code == SAY_TIME) {
            if ((r = nl_readTime(reporter, list, text, length, country, sayAs))) {
                kinds = TOKEN_TIME;
                return r;
            }
            warnIncompatible(reporter, text, length, "DECIMAL", sayAs);
        }
        return nl_readDecimal(reporter, list, text, length, country);
    }
    if (kinds & TOKEN_ROMAN) {
        char rewrite[ROMAN_REWRITE];
        // A bare Roman numeral is read as a number only on request, since the same letters may be
        // an ordinary word; without a cardinal or ordinal say-as it falls to the case kind below.
        if (sayAs && (code == SAY_CARDINAL || code == SAY_ORDINAL) &&
            rewriteRoman(text, length, rewrite)) {
            size_t n = std::strlen(rewrite);
            r = code == SAY_CARDINAL ? nl_readInteger(list, rewrite, n, country, sayAs)
                                     : nl_readOrdinal(list, rewrite, n, country);
            if (r) {
                attachReadingInput(list);
                return r;
            }
            // Drops whatever the refused reader may have added, so that the word goes back with an
            // empty list.
            clearReadings(list);
        }
        kinds = caseKind(text);
        return 0;
    }
    // None of the number kinds was set: nothing is read and kinds still holds the word's own bits.
    return 0;
}

} // namespace tessivane
