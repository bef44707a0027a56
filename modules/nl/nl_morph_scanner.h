#pragma once
// What the generated morphology scanner nl_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The Dutch morphological records: code 2i is side 0 of a rule line, 2i + 1 its side 1; the
// codes of lines not in the rule source are empty records (line 0) that no rule pushes.
extern const MorphRule nlMorphRules[];
extern const size_t nlMorphRuleCount;
constexpr size_t NL_MORPH_RECORDS = 1964;
// The scanner's rules in rule order (the advance rule not among them) and their codes.
extern const MorphPattern nlMorphPatterns[];
extern const size_t nlMorphPatternCount;
extern const int32_t nlMorphPatternCodes[];

// Longest word scanned: with its newline and two NULs, the longest first match attempt still
// fits the scanner's state stack.
constexpr size_t NL_MORPH_WORD_MAX = 16383;

// Appends to list every suffix analysis whose pattern ends the word of length bytes, which its
// buffer follows with a newline and two NULs (scanned in place, left as it was): by position,
// then rule order, then code. 0 after a scan, for a buffer without its terminators and for a
// word longer than NL_MORPH_WORD_MAX (not analysed); the scanner's creation error when it cannot
// be created. Memory exhaustion throws 4, a scanner failure 5.
int nl_runMorphScanner(char *word, size_t length, LexResultList &list);

} // namespace tessivane

// A rule action's push: the code, the offset of the position being scanned, the match length
// (without the newline).
#define NL_MORPH_PUSH_AT(code, at)                                                                 \
    tessivane::pushLexResult(*yyextra, (code), (at), static_cast<uint64_t>(yyleng))
