#pragma once
// Regular expressions over arrays of 32-bit code points, with the engine's own character traits
// (classes, case and base letters from the kernel's Unicode tables), and the search-and-replace
// of the text-processing rules that carries item boundaries through every replacement.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessivane {

enum RegexGrammar : int32_t {
    REGEX_ECMASCRIPT = 1,
    REGEX_BASIC = 2,
    REGEX_EXTENDED = 3,
    REGEX_AWK = 4,
    REGEX_GREP = 5,
    REGEX_EGREP = 6,
};

enum RegexOption : int32_t {
    REGEX_ICASE = 1,
    REGEX_NOSUBS = 2,
    REGEX_OPTIMIZE = 4,
    REGEX_COLLATE = 8,
};

enum ReplacementSyntax : int32_t {
    REPLACEMENT_ECMASCRIPT = 1,
    REPLACEMENT_SED = 2,
};

enum RegexMatchFlag : int32_t {
    MATCH_NOT_BOL = 1,
    MATCH_NOT_EOL = 2,
};

// The character traits of the expressions: what a code point is, how it folds.
struct CodePointRegexTraits {
    enum Mask : uint32_t {
        UPPER = 1,
        LOWER = 2,
        DIGIT = 4,
        PUNCT = 16,
        CNTRL = 32,
        SPACE = 72,
        XDIGIT = 128,
        ALPHA = 259,
        ALNUM = 263,
        GRAPH = 279,
        PRINT = 471,
    };

    static size_t length(const uint32_t *text);
    // The base letter; applied to both sides under the collate option.
    static uint32_t translate(uint32_t c);
    // The lower case of the base letter; applied to both sides under icase, so that
    // case-insensitive matching also ignores diacritics.
    static uint32_t translateNocase(uint32_t c);
    // The key of equivalence classes and collating ranges.
    static uint32_t transform(uint32_t c);
    // The class mask of a name ("alpha", "w", ...), 0 for an unknown name.
    static uint32_t lookupClassname(const uint32_t *name, size_t length, bool icase);
    static bool isctype(uint32_t c, uint32_t mask);
    // The digit value in radix 8, 10 or 16, -1 otherwise.
    static int value(uint32_t c, int radix);
};

// One compiled expression (a PCRE2 program in 32-bit code units, see code_point_regex.cpp).
class CodePointRegex;

struct CodePointRegexDeleter {
    void operator()(CodePointRegex *regex) const;
};
using CodePointRegexPtr = std::unique_ptr<CodePointRegex, CodePointRegexDeleter>;

// The groups of one match: start and end of group n at 2n and 2n+1, NO_GROUP when the group did
// not take part.
struct RegexMatch {
    static constexpr size_t NO_GROUP = SIZE_MAX;
    const uint32_t *text = nullptr;
    size_t groupCount = 0; // capture groups of the pattern, group 0 not counted
    std::vector<size_t> offsets;

    size_t start() const { return offsets[0]; }
    size_t end() const { return offsets[1]; }
    bool matched(size_t group) const {
        return group <= groupCount && offsets[2 * group] != NO_GROUP;
    }
};

// Where one replacement took place: in the rule's input and in its output.
struct RegexReplacement {
    size_t inputStart;
    size_t inputLength;
    size_t outputStart;
    size_t outputLength;
};

// Bounds of what a pattern may cost: the rule sets come from input text too.
constexpr size_t MAX_PATTERN_CODE_POINTS = 2048;

// Compiles a pattern of the grammar (1 to 6) with the option bits; 0 with the expression in slot,
// -1 (slot empty) for a grammar outside 1-6, options -1, or a pattern the engine refuses.
int compileRegex(CodePointRegexPtr &slot, const uint32_t *pattern, size_t length, int grammar,
                 int options);

// Number of capture groups of a compiled expression.
size_t regexGroupCount(const CodePointRegex &regex);

// One search from start over text[0, length): 1 with the match, 0 when none, -2 when the
// engine gave up (its work limits), -1 on any other engine failure.
int searchRegex(const CodePointRegex &regex, const uint32_t *text, size_t length, size_t start,
                int flags, RegexMatch &match);

// Replaces every match of the expression in text. Returns 1 with the new text in out, 0 when
// nothing matched (out untouched), -1 without expression or replacement or on an engine failure,
// -2 when the engine gave up on this text (its work limits), -3 when the new text would pass
// maxOutput code points. Item ends and the position map (either may be null) follow every
// replacement; replacements, when given, receives where each one took place.
int replaceRegex(const CodePointRegex *regex, const uint32_t *text, size_t length,
                 const uint32_t *replacement, size_t replacementLength, int syntax,
                 std::vector<uint32_t> &out, std::vector<uint32_t> *itemEnds,
                 std::vector<int32_t> *positionMap, int flags,
                 std::vector<RegexReplacement> *replacements, size_t maxOutput = SIZE_MAX);

// The position map of a text being rewritten, held as runs: each run maps count consecutive
// code points of the original text, from `from` on, to consecutive positions of the current
// text, from `to` on; original code points in no run have been consumed by a replacement.
// Applying a rule costs the runs and replacements it touches, not the length of the text.
class PositionRuns {
public:
    struct Run {
        size_t from, to, count;
    };
    // The identity over count code points.
    void reset(size_t count);
    // Carries the runs through one rule's replacements (in the rule's input coordinates).
    void apply(const std::vector<RegexReplacement> &replacements);
    // The map as an array: position in the current text, or -1 when consumed.
    void fill(std::vector<int32_t> &map) const;
    const std::vector<Run> &getRuns() const { return runs; }

private:
    std::vector<Run> runs, next;
};

// Appends the expansion of a replacement for one match; returns the number of code points.
size_t expandReplacement(std::vector<uint32_t> &out, const uint32_t *replacement, size_t length,
                         int syntax, const RegexMatch &match);

// The offset in the expansion that corresponds to offset a inside a match of M code points
// replaced by R code points.
size_t mapPositions(size_t a, const uint32_t *match, size_t M, const uint32_t *expansion, size_t R);

// Appends n code points, the first converted by first (0 none, 1 lower, 2 upper) when it is not
// 0, else by all, the others by all; returns n.
size_t appendConverted(std::vector<uint32_t> &out, const uint32_t *codePoints, size_t n, int all,
                       int first);

} // namespace tessivane
