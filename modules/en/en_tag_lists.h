#pragma once
// Tag lists of the English tagger ("NN/VB": the first tag is the current choice, the others its
// alternatives) and the lexical rules that revise the lists of words missing from the lexicon.
#include <string>
#include <vector>

namespace tessivane {

class EnLexicon;
class Reporter;

// Sorts the tags of the list in byte order; a leading run of '/' stays in front. Lists of fewer
// than two tags are left alone.
void sortTagList(std::string &list);
// The first tag of the list (leading '/' skipped); empty for null.
std::string firstTag(const char *list);
// 1 + the offset of the first alternative of list equal to tag; 0 when none is.
int tagPosition(const char *tag, const char *list);
// tagPosition of the first of the '/'-separated tags found in list; 0 when none is.
int anyTagPosition(const char *tags, const char *list);
// Moves the alternative at position (from tagPosition) to the front and sorts the rest.
void moveTagToFront(std::string &list, int position);
// An optional "-", digits, "," and "." with at least one digit, and at most a final "s".
bool isNumberLike(const char *text);
// Digits followed by exactly "st", "nd", "rd" or "th".
bool isOrdinalNumber(const char *text);

// Whether the lower-cased text is a word of the lexicon (0 without a lexicon).
bool isEnLexiconWord(EnLexicon *lexicon, const char *text);

// Runs every lexical rule once on the word at index, revising tags[index]. words holds the
// sentence's texts; messages and traces go to module.
void applyLexicalRules(Reporter &module, EnLexicon *lexicon, const std::vector<std::string> &words,
                       std::vector<std::string> &tags, size_t index, bool verbose);

} // namespace tessivane
