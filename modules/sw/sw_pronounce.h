#pragma once
// The Swahili pronounceability test's revision and its vowel-letter test over cp1252 text.
#include <cstddef>

namespace tessivane {

class TagSet;

extern const char swahiliPronounceTestRevision[];

// 1 when the span holds a vowel letter (a, e, i, o, u, y, ae, oe with their accents, either
// case) that is not followed by a full stop inside the span; the tags are not read.
int swHasVowelLetter(const char *text, size_t length, const char *wordTags, const TagSet &tags);

} // namespace tessivane
