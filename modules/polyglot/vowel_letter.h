#pragma once
// The vowel-letter tests: whether a word piece holds a vowel that is read as a letter of a word
// (not an abbreviation's letter before a period).
#include <cstddef>

namespace tessivane {

class TagSet;

// The 58 cp1252 vowel letters most of the languages read (a, e, i, o, u, y with their grave,
// acute, circumflex and diaeresis forms, å, æ and œ, in both cases).
extern const char cp1252VowelLetters[];

// 1 when some byte of text is one of vowels (a NUL-ended set) that ends the text or is not
// followed by "."; otherwise 0.
int hasVowelLetterOf(const char *text, size_t length, const char *vowels);

// 0 for a word whose tags match properNoun and not otherNouns (a proper noun of that kind
// alone); otherwise hasVowelLetterOf over vowels.
int properNounOrVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet,
                            const char *properNoun, const char *otherNouns, const char *vowels);
// The test most of the languages make: "N.e.." and not "N.c../N.n..", the 58 vowel letters.
int cp1252HasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

// The test of the UTF-8 languages of West Africa: 1 at the first character, decoded as UTF-8 (an
// invalid byte skipped alone), that ends the text or is not followed by "." and whose base
// letter in cp1252 is one of a e i o u y æ œ in either case, or has no cp1252 form (a
// combining tone mark, the modifier apostrophe), so that hooked letters count by their base
// letter; otherwise 0. The tags are not read.
int hasVowelLetterUtf8(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
