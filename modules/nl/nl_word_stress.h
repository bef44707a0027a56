#pragma once
// The primary stress of a Dutch word read by the letter-to-sound rules, and the reduced vowel of
// its unstressed prefix.
#include <string>

namespace tessivane {

// The transcription of the spelling (small cp1252 letters, one word part) with "'" after the
// vowel, or the length mark behind it, of its stressed syllable. An unstressed prefix (be-,
// ge-, ver- reduced to a schwa; ont-, her- kept; van- of the adverbs with a short a) is left
// unstressed; a stressed suffix or an ending of a loanword that takes the stress takes it; the
// suffixes -ig, -lijk, -isch and -ing stress the syllable before them; any other word is
// stressed on its first full vowel. A transcription that already holds a primary stress, or
// that has no full vowel, comes back as it is. Alternatives (";") are stressed one by one.
std::string nl_stressByRule(const std::string &spelling, const std::string &transcription);

// The transcription with the vowels the letter-to-sound rules misread mended (the schwas of a
// final -en, -el, -er and of -etje, the -eer of a loan verb in -eren, ...), without the stress.
std::string nl_mendByRule(const std::string &spelling, const std::string &transcription);

// The length of the first member of a compound whose second member is one of the frequent
// nouns that end compounds (tandarts: 4, woordenboek: 7), 0 when the spelling is none.
size_t nl_compoundFirstMember(const std::string &spelling);

} // namespace tessivane
