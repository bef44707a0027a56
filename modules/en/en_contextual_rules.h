#pragma once
// The English tagger's contextual rules: each changes the preferred tag of a word whose whole
// tag list has a given form when the words around it meet the rule's conditions.
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane {

class Reporter;

enum ContextualConditionKind : int32_t {
    CONTEXT_EMPTY = 0,
    CONTEXT_TAG = 1,        // the first tag at the position is one of the value's tags
    CONTEXT_WORD = 2,       // the word at the position, ignoring case
    CONTEXT_EXACT_WORD = 3, // the word at the position, exactly
    CONTEXT_BEFORE_START = 4,
    CONTEXT_AFTER_END = 5,
};

struct ContextualCondition {
    int32_t kind;
    const char *value;
    int32_t position; // -3 to +3 from the word
};

// One rule; the table ends with a record whose from is null.
struct ContextualRule {
    int32_t line;
    const char *rulesFile;
    char state; // 'n' words tagged from the lexicon or given, 'y' unknown words
    const char *from;
    const char *to;
    ContextualCondition conditions[9]; // three groups of three
};

constexpr int CONTEXT_WINDOW = 7;
// One slot of the window around a word: its text and current tag list.
struct ContextSlot {
    const char *word;
    const char *tags;
};

extern const ContextualRule enContextualRules[];

// The sentinels of the slots before the first and after the last word; the kinds before-start
// and after-end tell them by identity.
extern const char CONTEXT_START[];
extern const char CONTEXT_END[];

// Whether every condition group of the rule up to the first empty one has a condition that
// holds; a rule without conditions never holds. window[3] is the word itself.
bool contextualConditionsHold(const ContextualRule &rule, const ContextSlot window[CONTEXT_WINDOW]);

// Applies each rule of rules (ended by a null from) once over the sentence, in order: words,
// their tag lists (empty for none) and their states ('y', 'n', or punctuation states no rule
// names).
void applyContextualRules(Reporter &module, const ContextualRule *rules,
                          const std::vector<std::string> &words, std::vector<std::string> &tags,
                          const std::string &states, bool verbose);

} // namespace tessivane
