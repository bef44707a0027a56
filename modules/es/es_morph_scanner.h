#pragma once
// What the generated morphology scanner es_lex_morph shares with its driver.
#include <cstddef>
#include <cstdint>

#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"

namespace tessivane {

// The Spanish morphological records: code 2i is side 0 of the i-th rule line, 2i + 1 its side 1;
// the codes of lines not in the rule source are empty records (line 0) that no rule pushes.
extern const MorphRule esMorphRules[];
extern const size_t esMorphRuleCount;
constexpr size_t ES_MORPH_RECORDS = 3206;
// The scanner's rules in rule order (the advance rule not among them) and their codes.
extern const MorphPattern esMorphPatterns[];
extern const size_t esMorphPatternCount;
extern const int32_t esMorphPatternCodes[];

// Appends to list, in the scanner's order (by position; at one position longest match first,
// the newline of an ending counted, then by rule), every side of the rules that the word of
// length bytes contains; its buffer follows it with a newline and two NULs and is scanned in
// place. 0 after a scan and for a buffer without its terminators; the scanner's creation error
// when it cannot be created. Memory exhaustion throws 4, a scanner failure 5.
int es_runMorphScanner(char *word, size_t length, LexResultList *list);

} // namespace tessivane

// A rule action's push: the code, the offset of the position being scanned, the match length
// (an ending's without its newline).
#define ES_MORPH_PUSH_AT(code, at)                                                                 \
    tessivane::pushLexResult(*yyextra, (code), (at), static_cast<uint64_t>(yyleng))
