#pragma once
// Piecewise pronunciation of English tokens: letter runs through the letter-to-sound rules,
// two-digit numbers read as numbers, every other character named.
#include <array>
#include <cstdint>

namespace tessivane {

class Reporter;
struct TransRules;

constexpr int EN_AMERICAN = 840;    // the variant of the United States; any other is British
constexpr int EN_RULES_CHUNK = 125; // letters handed to the rules at a time

// The characters' British names and their American ones (null when the same), by cp1252 byte,
// each ending with the word separator " | "; empty for a character without a name.
extern const std::array<const char *, 256> enCharacterNames;
extern const std::array<const char *, 256> enAmericanCharacterNames;

// The words of spelled numbers, each ending with " | ": [0] British, [1] American.
struct EnSpokenNumbers {
    const char *units[20];
    const char *tens[8]; // 20 to 90
    const char *minus;
    const char *million;
    const char *thousand;
    const char *hundred;
    const char *andWord;
};
extern const EnSpokenNumbers enSpokenNumbers[2];

// Every writer below copies into [out, end) at most end - out - 1 characters and a NUL, and
// returns the position of that NUL, where the next piece starts. A result that reaches end - 1
// has filled the area.
char *appendBounded(char *out, char *end, const char *text);

char *characterName(uint8_t byte, int variant, char *out, char *end);
char *readNumberWords(int64_t value, int variant, char *out, char *end);
// The pronunciation of a cp1252 token; kind is the cutter's token kind (may be null): initials,
// consonant clusters, alphanumerics and upper-case words are named letter by letter. The word
// separator after the last piece is cut. Running out of memory reports and throws code 4.
char *spellWord(const Reporter *module, const TransRules &rules, const char *token,
                const char *kind, const char *tag, int variant, char *out, char *end);

} // namespace tessivane
