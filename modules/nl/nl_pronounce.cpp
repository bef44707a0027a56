/*
 * Two yes-or-no tests on Dutch words, each binding a shared polyglot routine to the Dutch noun
 * patterns, phonotactic check or cp1252 vowel letters; they keep no state.
 */
#include "modules/nl/nl_pronounce.h"

#include <cstring>

#include "kernel/core/errors.h"
#include "modules/nl/nl_phonotactics.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/phonotactics.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/vowel_letter.h"

namespace tessivane {

int nl_isPronounceable(const PhonemeAlphabet &alphabet, const TagSet &tagSet, const char *text,
                       size_t length, const char *tags) {
    // Null tags are caught first, so matchList is not called with them; a result other than 1
    // skips the sequence check.
    if (!tags || tagSet.matchList("N.....", tags) != 1)
        return 1;
    return anySequencePasses(alphabet, text, length, nl_checkPhonotactics);
}

int nl_hasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet) {
    return properNounOrVowelLetter(text, length, tags, tagSet, "N.e...", "N.n...",
                                   cp1252VowelLetters);
}

} // namespace tessivane
