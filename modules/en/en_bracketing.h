#pragma once
// The English parser's bracketing: a right-branching bracket structure over the tags of a
// sentence and the brackets earlier modules gave, then corrected by rebracketing rules. Brackets
// made here are the texts BRACKET_OPEN and BRACKET_CLOSE; a bracket of the input is another text
// object, and only brackets made here are ever moved.
#include <vector>

#include "modules/en/en_tagger_tables.h"

namespace tessivane {

class Reporter;

extern const char BRACKET_OPEN[];
extern const char BRACKET_CLOSE[];

using ParseArray = std::vector<const char *>;

inline bool isOpenBracket(const char *entry) {
    return entry && entry[0] == '(';
}
inline bool isCloseBracket(const char *entry) {
    return entry && entry[0] == ')';
}

// Brackets the input (tags and input brackets in stream order) into output; the number of
// output entries.
int initialBracketing(Reporter &module, const ParseArray &input, ParseArray &output);
// Moves the brackets of array by each rule of rules (ended by an empty operation), in order.
void rebracket(Reporter &module, ParseArray &array, bool verbose, const RebracketRule *rules);
// The partner of the bracket character at position: for '(' the next unmatched ")" to the right,
// for ')' the nearest unmatched "(" to the left; -1 (with a warning) when the array ends first.
int matching_bracket(Reporter &module, char bracket, const ParseArray &array, int position);
// Moves the entry at source to target, shifting the entries between by one.
void moveToken(ParseArray &array, int target, int source);
// The far end of the element next to position in direction (-1 or +1): a word's position, or
// across a bracket its partner's; -1 at the array's end or when the neighbour opens (going
// left) or closes (going right) the enclosing bracket.
int siblingEnd(Reporter &module, const ParseArray &array, int position, int direction);

} // namespace tessivane
