#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/services/code_point_regex.h"

namespace tessivane {

// One search-and-replace rule of a rule set.
struct TextProcessRule {
    std::vector<uint32_t> pattern;
    std::vector<uint32_t> replacement;
    int32_t grammar = REGEX_ECMASCRIPT;
    int32_t options = 0;
    int32_t replacementSyntax = REPLACEMENT_ECMASCRIPT;
    std::string sayAs; // empty: the rule applies to every text
    uint32_t line = 0;
    CodePointRegexPtr regex;
};

// A text-processing rule set: an XML file of rules in the engine's extension namespace, read
// once, then applied to the gathered input text.
class TextProcessRuleSet {
public:
    static constexpr size_t MAX_SAYAS_DATA = 32;
    // Bounds of a user rule set (one named in the input text).
    static constexpr size_t MAX_USER_RULES = 1000;
    static constexpr size_t MAX_REPLACEMENT_CODE_POINTS = 4096;

    // strict for voice-specific sets; reports go through reporter.
    TextProcessRuleSet(Reporter *reporter, bool strict, bool verbose);

    // 0 when loaded; nonzero when the file is not a valid rule set (reported). Codes other than
    // 0 thrown while reading pass through.
    int load(const char *localPath, const char *displayName, int32_t id);

    // Applies every rule in file order to text. Returns 0, with changed set and the new text in
    // out when some rule changed it, or -1 when a rule has no expression or the engine failed.
    // Item ends and the position map follow every replacement; texts never grow past
    // maxOutput code points (a rule that would is skipped with a warning, as is one the engine
    // gives up on).
    int apply(const std::vector<uint32_t> &text, std::vector<uint32_t> &out, bool &changed,
              std::vector<uint32_t> &itemEnds, PositionRuns &positions, int flags,
              const char *sayAs, size_t sayAsLength, size_t maxOutput);

    int32_t getId() const { return id; }
    const char *getDisplayName() const { return displayName.c_str(); }
    const std::vector<TextProcessRule> &getRules() const { return rules; }
    bool isStrict() const { return strict; }

private:
    friend struct RuleSetParser;
    void traceRule(const TextProcessRule &rule, const std::vector<uint32_t> &input,
                   const std::vector<uint32_t> &output,
                   const std::vector<RegexReplacement> &replacements);
    std::string traceText(const uint32_t *text, size_t length);

    Reporter *reporter;
    bool strict;
    bool verbose;
    std::string displayName;
    int32_t id = -1;
    std::vector<TextProcessRule> rules;
    // Work buffers kept from one application to the next.
    std::vector<uint32_t> current, next;
    std::vector<RegexReplacement> replacements;
};

} // namespace tessivane
