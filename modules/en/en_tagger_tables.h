#pragma once
#include <cstdint>

namespace tessivane {

// A lexical rule: when its test (kind 0 to 9 on argument) fits an unknown word, newTag goes in
// front of the word's tag list (only when required is empty or equals the whole list).
struct LexicalRule {
    int32_t number;
    const char *source;
    const char *required;
    const char *newTag; // null ends the table
    const char *argument;
    int32_t kind;
};
constexpr int EN_LEXICAL_RULES = 17;
extern const LexicalRule enLexicalRules[EN_LEXICAL_RULES + 1];

// The unknown-word guesses by suffix, longest suffix first.
struct EnSuffixRow {
    const char *suffix;
    const char *tags;
};
constexpr int EN_SUFFIX_ROWS = 272;
extern const EnSuffixRow enSuffixTable[EN_SUFFIX_ROWS];

// A rebracketing rule: operation "+" puts a bracket between two neighbouring tags, "-" takes
// one away; an empty tag stands for any tag. An empty operation ends a table.
struct RebracketRule {
    const char *operation;
    const char *bracket;
    const char *left;
    const char *right;
};
constexpr int EN_REBRACKET_RULES = 10;
extern const RebracketRule enRebracketRules[EN_REBRACKET_RULES + 1];

} // namespace tessivane
