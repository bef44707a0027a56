#include "modules/sw/sw_pronounce.h"

#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

// The number of "$Revision: 27352 $", with its blank and dollar sign.
const char swahiliPronounceTestRevision[] = "27352 $";

int swHasVowelLetter(const char *text, size_t length, const char *, const TagSet &) {
    return hasVowelLetterOf(text, length, cp1252VowelLetters);
}

} // namespace tessivane
