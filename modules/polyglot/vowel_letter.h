#pragma once
// The vowel-letter test of the cp1252 languages: whether a word piece holds a vowel that is read
// as a letter of a word (not an abbreviation's letter before a period).
#include <cstddef>

namespace tessivane {

class TagSet;

// 0 for a word tagged as a proper noun of the "N.e.." kind alone (not also "N.c.." or "N.n..");
// otherwise 1 when some byte of text is a cp1252 vowel letter that ends the text or is not
// followed by ".".
int cp1252HasVowelLetter(const char *text, size_t length, const char *tags, const TagSet &tagSet);

} // namespace tessivane
