/*
 * Runs a rule table over a sentence, rule by rule and, within a rule, word by word from the left.
 * A word qualifies when its state and whole tag list equal the rule's; a window is then built
 * around it and handed to the condition test. Changes go straight into the caller's tags, so words
 * further right and later rules see them, and the order of the table matters.
 */
#include "modules/en/en_contextual_rules.h"

#include <algorithm>
#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/en/en_tag_lists.h"

namespace tessivane {

// The header's extern declarations give both arrays external linkage, so each has one address in
// the program, which the pointer comparisons in conditionHolds rely on.
const char CONTEXT_START[] = "STAART";
const char CONTEXT_END[] = "ENND";

namespace {

constexpr const char *CONTEXTUAL_RULES_SOURCE = "modules/en/en_contextual_rules";
constexpr size_t MAX_NEW_TAG = 100;

// Folds only A to Z; other bytes, accented letters included, must be equal as they stand.
bool sameIgnoringCase(const char *a, const char *b) {
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

bool conditionHolds(const ContextualCondition &c, const ContextSlot window[CONTEXT_WINDOW]) {
    if (c.position < -3 || c.position > 3)
        return false;
    const ContextSlot &slot = window[c.position + 3];
    const char *value = c.value ? c.value : "";
    switch (c.kind) {
    case CONTEXT_TAG:
        return tagPosition(firstTag(slot.tags).c_str(), value) > 0;
    case CONTEXT_WORD:
        return sameIgnoringCase(slot.word, value);
    case CONTEXT_EXACT_WORD:
        return !strcmp(slot.word, value);
    case CONTEXT_BEFORE_START:
        // Compares addresses, not text, so a sentence word spelled like the sentinel does not
        // count as the start.
        return slot.word == CONTEXT_START;
    case CONTEXT_AFTER_END:
        return slot.word == CONTEXT_END;
    default:
        return false;
    }
}

} // namespace

bool contextualConditionsHold(const ContextualRule &rule,
                              const ContextSlot window[CONTEXT_WINDOW]) {
    int tested = 0;
    for (int group = 0; group < 3; ++group) {
        const ContextualCondition *slots = rule.conditions + 3 * group;
        if (slots[0].kind == CONTEXT_EMPTY)
            break;
        bool holds = false;
        for (int k = 0; k < 3 && slots[k].kind != CONTEXT_EMPTY && !holds; ++k)
            holds = conditionHolds(slots[k], window);
        if (!holds)
            return false;
        ++tested;
    }
    return tested > 0;
}

void applyContextualRules(Reporter &module, const ContextualRule *rules,
                          const std::vector<std::string> &words, std::vector<std::string> &tags,
                          const std::string &states, bool verbose) {
    size_t n = std::min({words.size(), tags.size(), states.size()});
    for (const ContextualRule *rule = rules; rule->from; ++rule) {
        for (size_t i = 0; i < n; ++i) {
            if (states[i] != rule->state || tags[i] != rule->from)
                continue;
            // The window holds bare pointers into words and tags, so it is built afresh for each
            // candidate and must not be used once tags[i] has changed below.
            ContextSlot window[CONTEXT_WINDOW];
            for (int k = -3; k <= 3; ++k) {
                // Signed arithmetic keeps places before the first word negative: i = 0 with k = -1
                // gives -1, where size_t would wrap.
                long j = long(i) + k;
                if (j < 0)
                    window[k + 3] = {CONTEXT_START, CONTEXT_START};
                else if (size_t(j) >= n)
                    window[k + 3] = {CONTEXT_END, CONTEXT_END};
                else
                    window[k + 3] = {words[size_t(j)].c_str(), tags[size_t(j)].c_str()};
            }
            if (!contextualConditionsHold(*rule, window))
                continue;
            if (strlen(rule->to) >= MAX_NEW_TAG) {
                module.reportWarning("%s (%d): new tag too long", CONTEXTUAL_RULES_SOURCE,
                                     __LINE__);
                continue;
            }
            char mark = states[i] == 'y' ? ' ' : '/';
            if (verbose)
                module.traceMessage(false, "%s (%d): contextual rule applied to \"%s\" %c%s -> ",
                                    rule->rulesFile, rule->line, words[i].c_str(), mark,
                                    tags[i].c_str());
            std::string &list = tags[i];
            // A word in state 'n' whose list lacks the new tag keeps its list; only state 'y' can
            // gain a tag.
            if (int position = tagPosition(rule->to, list.c_str())) {
                moveTagToFront(list, position);
            } else if (states[i] == 'y') {
                sortTagList(list);
                list = std::string(rule->to) + "/" + list;
            }
            if (verbose)
                module.traceMessage(true, "%c%s", mark, list.c_str());
        }
    }
}

} // namespace tessivane
