// Regular expressions over code points.
//
// Engine: PCRE2 (the 32-bit library, in non-UTF mode so that every 32-bit value is one
// character, whatever the kernel's decoder let through), behind a translator of our own. The
// standard library's regex over char32_t was measured first: it is several times slower on the
// text-processing benchmark, and its matcher recurses once per character and knows no work limit,
// so that one user pattern can exhaust the stack or run without end. PCRE2 has match, depth and
// heap limits, a JIT, and the DFA matcher that gives the POSIX grammars their leftmost-longest
// matches.
//
// PCRE2 does not take character traits, so the translator rewrites each of the six grammars
// into PCRE2 syntax in which every class, every folded literal and every word boundary is spelt
// out as an explicit set of code points computed from the kernel's Unicode tables: PCRE2 itself
// never classifies nor folds a character.
#include "modules/services/code_point_regex.h"

// Compiles a pattern, searches a text with it and builds the replaced text, carrying old positions
// over to new ones. compileRegex runs Translator and hands its output to PCRE2; replaceRegex calls
// search for match after match, expands each with expandReplacement and records it, and the item
// ends and position map are then moved by those records. All searches of one replacement draw on
// one WorkBudget. The match data sit in the compiled regex and are overwritten by a search, so two
// threads must not search one CodePointRegex at once. pcre2.h needs the width defined before it.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "kernel/core/errors.h"
#include "kernel/text/unicode.h"

namespace tessivane {

// ---------------------------------------------------------------------------------------------
// Traits

size_t CodePointRegexTraits::length(const uint32_t *text) {
    size_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

uint32_t CodePointRegexTraits::translate(uint32_t c) {
    return ubaseletter(c);
}

uint32_t CodePointRegexTraits::translateNocase(uint32_t c) {
    return utolower(ubaseletter(c));
}

// Has to give the same value as translateNocase: bracketName takes its key from here but looks it
// up in byLowerBase, which is sorted by translateNocase.
uint32_t CodePointRegexTraits::transform(uint32_t c) {
    return utolower(ubaseletter(c));
}

// Names are matched without regard to case, and 0 means no such class. A code point outside 1 to
// 0x7F ends the search at once, so the cast to char below loses nothing.
uint32_t CodePointRegexTraits::lookupClassname(const uint32_t *name, size_t length, bool icase) {
    std::string key;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = utolower(name[i]);
        if (c == 0 || c >= 0x80)
            return 0;
        key.push_back(static_cast<char>(c));
    }
    if (key == "alpha")
        return ALPHA;
    // Under icase a class of one case must match both, so it widens to ALPHA.
    if (key == "upper")
        return icase ? ALPHA : UPPER;
    if (key == "lower")
        return icase ? ALPHA : LOWER;
    if (key == "d" || key == "digit")
        return DIGIT;
    if (key == "xdigit")
        return XDIGIT;
    if (key == "w" || key == "alnum")
        return ALNUM;
    if (key == "s" || key == "space")
        return SPACE;
    if (key == "punct")
        return PUNCT;
    if (key == "print")
        return PRINT;
    if (key == "graph")
        return GRAPH;
    if (key == "cntrl")
        return CNTRL;
    return 0;
}

// The switch compares the whole mask, so a combination of classes falls to the default, which
// accepts only the underscore, and that only if the mask shares a bit with ALNUM.
bool CodePointRegexTraits::isctype(uint32_t c, uint32_t mask) {
    switch (mask) {
    case UPPER:
        return uisupper(c);
    case LOWER:
        return uislower(c);
    case DIGIT:
        return uisdigit(c);
    case PUNCT:
        return uispunct(c);
    case CNTRL:
        return uiscntrl(c);
    case SPACE:
        return uisspace(c);
    case XDIGIT:
        return c < 0x80 &&
               ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    case ALPHA:
        return uisalpha(c);
    // The underscore counts here because this mask also stands for \w; [[:alnum:]] therefore
    // matches it too.
    case ALNUM:
        return uisalnum(c) || c == '_';
    case GRAPH:
        return uisgraph(c);
    case PRINT:
        return uisprint(c);
    default:
        return c == '_' && (mask & ALNUM) != 0;
    }
}

// A digit too large for the radix is refused like any other character: "8" gives 8 in radix 10 and
// -1 in radix 8.
int CodePointRegexTraits::value(uint32_t c, int radix) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = static_cast<int>(c - '0');
    else if (c >= 'a' && c <= 'f')
        v = static_cast<int>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        v = static_cast<int>(c - 'A' + 10);
    return v >= 0 && v < radix ? v : -1;
}

namespace {

using Traits = CodePointRegexTraits;

// The largest value a set spells out; the kernel's decoder gives at most 0x1FFFFF.
constexpr uint32_t MAX_VALUE = 0x7FFFFFFF;

// ---------------------------------------------------------------------------------------------
// Sets of code points

using Range = std::pair<uint32_t, uint32_t>;

// Ranges with both ends included, collected in any order and put into sorted, merged form only
// when needed. The reference from get is good until the next add.
class CodePointSet {
public:
    void add(uint32_t c) { add(c, c); }
    void add(uint32_t first, uint32_t last) {
        if (first <= last)
            ranges.emplace_back(first, last);
        normalised = false;
    }
    void add(const CodePointSet &other) {
        ranges.insert(ranges.end(), other.ranges.begin(), other.ranges.end());
        normalised = false;
    }
    // Adds the gaps between the ranges of a sorted copy: for 0x30-0x39 these are 0-0x2F and
    // 0x3A-0x7FFFFFFF. Working on a copy leaves other unchanged.
    void addComplement(const CodePointSet &other) {
        CodePointSet copy = other;
        copy.normalise();
        uint32_t next = 0;
        for (const Range &r : copy.ranges) {
            if (r.first > next)
                add(next, r.first - 1);
            // Stops here because second + 1 would wrap to 0 for a range ending at 0xFFFFFFFF, and
            // the final add would then take in every value.
            if (r.second >= MAX_VALUE) {
                next = MAX_VALUE;
                normalise();
                return;
            }
            next = r.second + 1;
        }
        add(next, MAX_VALUE);
    }
    const std::vector<Range> &get() {
        normalise();
        return ranges;
    }
    bool empty() {
        normalise();
        return ranges.empty();
    }

private:
    void normalise() {
        if (normalised)
            return;
        std::sort(ranges.begin(), ranges.end());
        std::vector<Range> merged;
        for (const Range &r : ranges) {
            // Touching ranges merge as well as overlapping ones: 5-9 and 10-12 become 5-12. The
            // second test overrules the first when second + 1 has wrapped to 0.
            if (!merged.empty() && r.first <= merged.back().second + 1 &&
                merged.back().second != UINT32_MAX)
                merged.back().second = std::max(merged.back().second, r.second);
            else
                merged.push_back(r);
        }
        ranges = std::move(merged);
        normalised = true;
    }

    std::vector<Range> ranges;
    bool normalised = true;
};

// Outside these blocks the kernel's tables give no class and fold nothing.
constexpr Range TABLE_DOMAIN[] = {{0, 0x2FFF}, {0xA700, 0xA7FF}, {0xFF00, 0xFFFF}};

// Each folding as (folded, code point) pairs of the domain sorted by folded value, and the
// classes of the traits as sets, computed once.
struct FoldTables {
    std::vector<Range> byBase;      // translate
    std::vector<Range> byLowerBase; // translateNocase and transform
    std::vector<std::pair<uint32_t, CodePointSet>> classes;

    // Sorting the pairs by folded value puts all code points with the same folding side by side,
    // which addFoldedRange relies on for its binary search.
    FoldTables() {
        for (const Range &r : TABLE_DOMAIN) {
            for (uint32_t c = r.first; c <= r.second; ++c) {
                byBase.emplace_back(Traits::translate(c), c);
                byLowerBase.emplace_back(Traits::translateNocase(c), c);
            }
        }
        std::sort(byBase.begin(), byBase.end());
        std::sort(byLowerBase.begin(), byLowerBase.end());
        for (uint32_t mask : {Traits::UPPER, Traits::LOWER, Traits::DIGIT, Traits::PUNCT,
                              Traits::CNTRL, Traits::SPACE, Traits::XDIGIT, Traits::ALPHA,
                              Traits::ALNUM, Traits::GRAPH, Traits::PRINT}) {
            CodePointSet set;
            for (const Range &r : TABLE_DOMAIN) {
                uint32_t runStart = 0;
                bool inRun = false;
                for (uint32_t c = r.first; c <= r.second; ++c) {
                    bool member = Traits::isctype(c, mask);
                    if (member && !inRun) {
                        runStart = c;
                        inRun = true;
                    } else if (!member && inRun) {
                        set.add(runStart, c - 1);
                        inRun = false;
                    }
                }
                if (inRun)
                    set.add(runStart, r.second);
            }
            // Normalises before storing, so copies taken through classSet start out sorted.
            set.get();
            classes.emplace_back(mask, std::move(set));
        }
    }

    // A mask the constructor did not compute gives the empty set.
    const CodePointSet &classSet(uint32_t mask) const {
        for (const auto &entry : classes)
            if (entry.first == mask)
                return entry.second;
        static const CodePointSet none;
        return none;
    }
};

// Built at the first call; C++ runs the initialiser once even when several threads arrive
// together, and the tables are read-only afterwards.
const FoldTables &foldTables() {
    static const FoldTables tables;
    return tables;
}

enum Fold { FOLD_NONE, FOLD_BASE, FOLD_LOWER_BASE };

uint32_t applyFold(Fold fold, uint32_t c) {
    switch (fold) {
    case FOLD_BASE:
        return Traits::translate(c);
    case FOLD_LOWER_BASE:
        return Traits::translateNocase(c);
    default:
        return c;
    }
}

// Every code point x with first <= fold(x) <= last.
void addFoldedRange(CodePointSet &set, Fold fold, uint32_t first, uint32_t last) {
    if (first > last)
        return;
    if (fold == FOLD_NONE) {
        set.add(first, last);
        return;
    }
    const std::vector<Range> &pairs =
        fold == FOLD_BASE ? foldTables().byBase : foldTables().byLowerBase;
    // The pairs are in order of folded value, so the matches lie in one stretch, from the first
    // pair not below (first, 0) to the last one whose folding does not exceed last.
    auto from = std::lower_bound(pairs.begin(), pairs.end(), Range(first, 0));
    for (auto it = from; it != pairs.end() && it->first <= last; ++it)
        set.add(it->second);
    // Values outside the domain fold to themselves.
    uint32_t next = first;
    // Adds the parts of first to last that lie between the table blocks. For 0x2F00 to 0x3100 the
    // first block moves next to 0x3000, the second starts beyond last, and 0x3000-0x3100 is added
    // at the end.
    for (const Range &r : TABLE_DOMAIN) {
        if (r.second < next)
            continue;
        if (r.first > last)
            break;
        if (r.first > next)
            set.add(next, std::min(last, r.first - 1));
        if (r.second >= last)
            return;
        next = r.second + 1;
    }
    if (next <= last)
        set.add(next, last);
}

void addFoldedChar(CodePointSet &set, Fold fold, uint32_t c) {
    uint32_t key = applyFold(fold, c);
    addFoldedRange(set, fold, key, key);
    // Added outright, so a literal matches itself whatever the tables fold it to.
    set.add(c);
}

// ---------------------------------------------------------------------------------------------
// Translation into PCRE2 syntax

struct SyntaxError {};

void appendAscii(std::u32string &out, const char *text) {
    while (*text)
        out.push_back(static_cast<char32_t>(*text++));
}

void appendHex(std::u32string &out, uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%x}", c);
    appendAscii(out, buffer);
}

// An empty set cannot be written in brackets, so it becomes "(?!)", which never matches, or,
// negated, "(?s:.)", which takes any code point. A single code point is written without brackets.
// 0x41-0x5A with 0x5F gives "[\x{41}-\x{5a}\x{5f}]".
std::u32string spellSet(CodePointSet &set, bool negated) {
    std::u32string out;
    const std::vector<Range> &ranges = set.get();
    if (ranges.empty()) {
        appendAscii(out, negated ? "(?s:.)" : "(?!)");
        return out;
    }
    if (!negated && ranges.size() == 1 && ranges[0].first == ranges[0].second) {
        appendHex(out, ranges[0].first);
        return out;
    }
    appendAscii(out, negated ? "[^" : "[");
    for (const Range &r : ranges) {
        appendHex(out, r.first);
        if (r.second != r.first) {
            out.push_back(U'-');
            appendHex(out, r.second);
        }
    }
    out.push_back(U']');
    return out;
}

bool isDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}

// A recursive-descent parser that writes PCRE2 syntax as it reads. i is the shared cursor, and the
// parsing methods leave it just past what they consumed; a malformed pattern throws SyntaxError,
// which compileRegex turns into -1. The pattern is borrowed and must outlive the object. One
// object serves one call of run, as the cursor and the group count are not reset.
class Translator {
public:
    Translator(const uint32_t *pattern, size_t length, int grammar, int options)
        : p(pattern), n(length), grammar(grammar), icase(options & REGEX_ICASE),
          nosubs(options & REGEX_NOSUBS), collate(options & REGEX_COLLATE) {
        // icase takes precedence over collate: its folding already strips to the base letter.
        // Range ends use the lower-case folding under either option, so that both ends are
        // compared in one case.
        literalFold = icase ? FOLD_LOWER_BASE : collate ? FOLD_BASE : FOLD_NONE;
        rangeFold = (icase || collate) ? FOLD_LOWER_BASE : FOLD_NONE;
    }

    std::u32string run() {
        std::u32string out = grammar == REGEX_ECMASCRIPT ? disjunction() : posixAlternatives();
        // The parsers stop at a closing parenthesis that nothing opened, so "a)" in ECMAScript
        // ends with i at 1 and n at 2 and is refused here.
        if (i != n)
            throw SyntaxError();
        return out;
    }

    // Counts groups as they are opened and also bounds the back references; stays 0 under nosubs.
    size_t groups = 0;
    bool backreferences = false;

private:
    bool ecma() const { return grammar == REGEX_ECMASCRIPT; }
    bool basic() const { return grammar == REGEX_BASIC || grammar == REGEX_GREP; }
    bool awk() const { return grammar == REGEX_AWK; }
    bool newlineAlternates() const { return grammar == REGEX_GREP || grammar == REGEX_EGREP; }
    bool at(uint32_t c) const { return i < n && p[i] == c; }
    bool at(uint32_t a, uint32_t b) const { return i + 1 < n && p[i] == a && p[i + 1] == b; }

    // Under a folding one literal becomes the set of code points that share its folded value: with
    // icase "a" and "A" both give a set that holds the two.
    std::u32string literal(uint32_t c) const {
        if (literalFold == FOLD_NONE) {
            std::u32string out;
            appendHex(out, c);
            return out;
        }
        CodePointSet set;
        addFoldedChar(set, literalFold, c);
        return spellSet(set, false);
    }

    std::u32string classAtom(uint32_t mask, bool negated) const {
        CodePointSet set = foldTables().classSet(mask);
        return spellSet(set, negated);
    }

    enum Side { SIDE_UNKNOWN, SIDE_WORD, SIDE_NONWORD };

    // Whether every code point a literal matches is a word character, or none is.
    Side sideOf(uint32_t c) const {
        CodePointSet set;
        if (literalFold == FOLD_NONE)
            set.add(c);
        else
            addFoldedChar(set, literalFold, c);
        bool word = false, other = false;
        for (const Range &r : set.get())
            for (uint32_t x = r.first; x <= r.second && x - r.first < 64; ++x)
                (Traits::isctype(x, Traits::ALNUM) ? word : other) = true;
        // A set that mixes word and other characters gives SIDE_UNKNOWN, on which wordBoundary
        // falls back to a test that needs no knowledge of the literal.
        return word && !other ? SIDE_WORD : other && !word ? SIDE_NONWORD : SIDE_UNKNOWN;
    }

    static bool isQuantifierChar(uint32_t c) {
        return c == '*' || c == '+' || c == '?' || c == '{';
    }

    // Whether a quantifier at j may repeat its atom zero times.
    bool optionalAt(size_t j) const {
        if (j >= n)
            return false;
        if (p[j] == '*' || p[j] == '?')
            return true;
        // "{0" is enough to answer yes. It covers "{0}" and "{0,3}"; for "{02}" the answer is more
        // careful than it need be, which costs only a longer boundary test.
        return p[j] == '{' && j + 1 < n && p[j + 1] == '0';
    }

    Side sideOfClass(uint32_t mask) const {
        // Digits and word characters are word characters; blanks and punctuation are not.
        if (mask == Traits::DIGIT || mask == Traits::ALNUM)
            return SIDE_WORD;
        if (mask == Traits::SPACE)
            return SIDE_NONWORD;
        return SIDE_UNKNOWN;
    }

    // The side of the first code point that the term at j must match, when it is known: a
    // literal, a word or blank class, or a group without alternatives that starts with one.
    Side sideAt(size_t j, int depth = 0) const {
        // Unknown is an allowed answer for any term, so nesting deeper than eight groups simply
        // gives up and the recursion stays bounded.
        if (j >= n || depth > 8)
            return SIDE_UNKNOWN;
        uint32_t c = p[j];
        Side side = SIDE_UNKNOWN;
        size_t after = j + 1;
        if (c == '\\') {
            if (j + 1 >= n)
                return SIDE_UNKNOWN;
            uint32_t e = p[j + 1];
            after = j + 2;
            if (e == 'd' || e == 'w')
                side = SIDE_WORD;
            else if (e == 's' || e == 'W')
                side = e == 's' ? sideOfClass(Traits::SPACE) : SIDE_NONWORD;
            else if (e < 0x80 && !Traits::isctype(e, Traits::ALNUM))
                side = sideOf(e);
            else
                return SIDE_UNKNOWN;
        } else if (c == '(') {
            // Finds the end of the group to see whether a quantifier follows, and lets its first
            // term decide the side. Lookaheads, alternatives at the group's own level, and empty
            // or unclosed groups answer unknown.
            size_t k = j + 1;
            if (k < n && p[k] == '?') {
                if (k + 1 >= n || p[k + 1] != ':')
                    return SIDE_UNKNOWN;
                k += 2;
            }
            // The group's end, refusing alternatives at its own level.
            int level = 0;
            bool inBracket = false;
            size_t close = SIZE_MAX;
            for (size_t m = k; m < n; ++m) {
                uint32_t x = p[m];
                if (x == '\\') {
                    ++m;
                    continue;
                }
                if (inBracket) {
                    inBracket = x != ']';
                    continue;
                }
                if (x == '[') {
                    inBracket = true;
                    if (m + 1 < n && p[m + 1] == ']')
                        ++m;
                } else if (x == '(') {
                    ++level;
                } else if (x == ')') {
                    if (level-- == 0) {
                        close = m;
                        break;
                    }
                } else if (x == '|' && level == 0) {
                    return SIDE_UNKNOWN;
                }
            }
            if (close == SIZE_MAX || close == k)
                return SIDE_UNKNOWN;
            side = sideAt(k, depth + 1);
            after = close + 1;
        } else if (c < 0x80 && std::strchr("^$.*+?()[]{}|", static_cast<int>(c)) && c != 0) {
            return SIDE_UNKNOWN;
        } else {
            side = sideOf(c);
        }
        // An optional term may match nothing, and then the next term meets the boundary: in
        // "\ba?-" the first character can be "-".
        return optionalAt(after) ? SIDE_UNKNOWN : side;
    }

    Side nextLiteralSide() const { return sideAt(i); }

    // A word boundary spelt with lookarounds over the word class; the literal on either side,
    // when known, leaves only one lookaround to test (and PCRE2 its fast literal search).
    std::u32string wordBoundary(bool inside) const {
        CodePointSet word = foldTables().classSet(Traits::ALNUM);
        std::u32string w = spellSet(word, false);
        auto look = [&](const char *kind) { return std::u32string(kind, kind + 4) + w + U")"; };
        // The term on one side already demands its own kind of character, so only the other side
        // is left to test. In "\bcat" the "c" is a word character, and the boundary shrinks to a
        // negative lookbehind for the word class; "\B" there takes the positive one.
        Side after = nextLiteralSide();
        if (after == SIDE_WORD)
            return look(inside ? "(?<=" : "(?<!");
        if (after == SIDE_NONWORD)
            return look(inside ? "(?<!" : "(?<=");
        // The mirror case, with the literal before the boundary known: after "t", "\b" needs just
        // a negative lookahead.
        if (boundaryBefore == SIDE_WORD)
            return std::u32string(inside ? U"(?=" : U"(?!") + w + U")";
        if (boundaryBefore == SIDE_NONWORD)
            return std::u32string(inside ? U"(?!" : U"(?=") + w + U")";
        // Nothing is known, so both sides are tested: a boundary has a word character on exactly
        // one side, its opposite on both or neither. At either end of the text the lookaround
        // finds no character and counts that side as nonword.
        std::u32string out;
        if (!inside) {
            appendAscii(out, "(?:(?<=");
            out += w + U")(?!" + w + U")|(?<!" + w + U")(?=" + w + U"))";
        } else {
            appendAscii(out, "(?:(?<=");
            out += w + U")(?=" + w + U")|(?<!" + w + U")(?!" + w + U"))";
        }
        return out;
    }

    std::u32string backreference(size_t index) {
        // Only a group already opened can be named, as groups counts up to this point: "\2(a)(b)"
        // is refused. The loop below also refuses a group from inside itself, as in "(a\1)".
        if (index == 0 || index > groups)
            throw SyntaxError();
        for (size_t open : openGroups)
            if (open == index)
                throw SyntaxError();
        // Read by compileRegex, because PCRE2's DFA matcher does not support back references.
        backreferences = true;
        std::u32string out;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, icase ? "(?i:\\g{%zu})" : "\\g{%zu}", index);
        appendAscii(out, buffer);
        return out;
    }

    // Needs at least one digit. The cap of 65535, PCRE2's own limit for a repeat count, also keeps
    // the value from overflowing: 65535 passes, 65536 throws.
    size_t number() {
        if (i >= n || !isDigit(p[i]))
            throw SyntaxError();
        size_t value = 0;
        while (i < n && isDigit(p[i])) {
            value = value * 10 + (p[i++] - '0');
            if (value > 65535)
                throw SyntaxError();
        }
        return value;
    }

    // "{n}", "{n,}", "{n,m}" after the opening brace, up to the closing one (or "\}" in BRE).
    std::u32string interval() {
        size_t low = number();
        size_t high = low;
        bool open = false;
        // "{2}" leaves high at 2, "{2,5}" sets it to 5, and "{2,}" sets open, for which high is
        // not compared.
        if (at(U',')) {
            ++i;
            if (i < n && isDigit(p[i]))
                high = number();
            else
                open = true;
        }
        if (basic()) {
            if (!at(U'\\', U'}'))
                throw SyntaxError();
            i += 2;
        } else {
            if (!at(U'}'))
                throw SyntaxError();
            ++i;
        }
        if (!open && high < low)
            throw SyntaxError();
        char buffer[48];
        if (open)
            std::snprintf(buffer, sizeof buffer, "{%zu,}", low);
        else if (high == low)
            std::snprintf(buffer, sizeof buffer, "{%zu}", low);
        else
            std::snprintf(buffer, sizeof buffer, "{%zu,%zu}", low, high);
        std::u32string out;
        appendAscii(out, buffer);
        return out;
    }

    // Bracket expressions, after the "[".
    struct BracketElement {
        bool isChar = false;
        uint32_t c = 0;
    };

    uint32_t escapedChar(uint32_t c) {
        switch (c) {
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return c;
        }
    }

    // The character of an ECMAScript escape that stands for one character (after the "\").
    uint32_t ecmaCharacterEscape() {
        uint32_t c = p[i++];
        // The remainder by 32 maps both cases of a letter to its control code: "J" is 74 and "j"
        // 106, and both give 10, the line feed.
        if (c == 'c') {
            if (i < n && ((p[i] >= 'a' && p[i] <= 'z') || (p[i] >= 'A' && p[i] <= 'Z')))
                return p[i++] % 32;
            throw SyntaxError();
        }
        if (c == 'x' || c == 'u') {
            size_t digits = c == 'x' ? 2 : 4;
            uint32_t value = 0;
            // All two or four digits must be there: "\x41" gives 4 * 16 + 1 = 65, and "\x4"
            // followed by no hex digit throws.
            for (size_t k = 0; k < digits; ++k) {
                if (i >= n || Traits::value(p[i], 16) < 0)
                    throw SyntaxError();
                value = value * 16 + static_cast<uint32_t>(Traits::value(p[i++], 16));
            }
            return value;
        }
        if (c == '0')
            return 0;
        return escapedChar(c);
    }

    uint32_t awkEscape() {
        uint32_t c = p[i++];
        // Takes up to three octal digits: "\101" is 1 * 64 + 0 * 8 + 1 = 65. The value cannot pass
        // 511.
        if (Traits::value(c, 8) >= 0) {
            uint32_t value = static_cast<uint32_t>(Traits::value(c, 8));
            for (int k = 0; k < 2 && i < n && Traits::value(p[i], 8) >= 0; ++k)
                value = value * 8 + static_cast<uint32_t>(Traits::value(p[i++], 8));
            return value;
        }
        switch (c) {
        case 'a':
            return 7;
        case 'b':
            return 8;
        default:
            return escapedChar(c);
        }
    }

    // A class or an equivalence goes straight into set and leaves element empty, so it cannot
    // bound a range; "[.x.]" comes back as a character and can. Equivalences and collating names
    // take a single code point only.
    void bracketName(uint32_t kind, CodePointSet &set, BracketElement &element) {
        // After "[:", "[=" or "[.": the name up to ":]", "=]" or ".]".
        size_t start = i;
        while (i + 1 < n && !(p[i] == kind && p[i + 1] == ']'))
            ++i;
        if (i + 1 >= n)
            throw SyntaxError();
        size_t length = i - start;
        i += 2;
        if (kind == ':') {
            uint32_t mask = Traits::lookupClassname(p + start, length, icase);
            if (mask == 0)
                throw SyntaxError();
            set.add(foldTables().classSet(mask));
            return;
        }
        if (length != 1)
            throw SyntaxError();
        if (kind == '=') {
            uint32_t key = Traits::transform(p[start]);
            addFoldedRange(set, FOLD_LOWER_BASE, key, key);
            set.add(p[start]);
            return;
        }
        element.isChar = true;
        element.c = p[start];
    }

    // One element of a bracket: a character (returned for ranges) or a class added to set.
    BracketElement bracketElement(CodePointSet &set) {
        BracketElement element;
        uint32_t c = p[i];
        if (c == '[' && i + 1 < n && (p[i + 1] == ':' || p[i + 1] == '=' || p[i + 1] == '.')) {
            uint32_t kind = p[i + 1];
            i += 2;
            bracketName(kind, set, element);
            return element;
        }
        // In the other grammars a backslash in a bracket is an ordinary character and is taken at
        // the end of this method.
        if (c == '\\' && (ecma() || awk()) && i + 1 < n) {
            ++i;
            if (ecma()) {
                uint32_t e = p[i];
                uint32_t mask = 0;
                bool negated = false;
                switch (e) {
                case 'd':
                case 'D':
                    mask = Traits::DIGIT;
                    break;
                case 's':
                case 'S':
                    mask = Traits::SPACE;
                    break;
                case 'w':
                case 'W':
                    mask = Traits::ALNUM;
                    break;
                default:
                    break;
                }
                if (mask) {
                    negated = e == 'D' || e == 'S' || e == 'W';
                    ++i;
                    if (negated)
                        set.addComplement(foldTables().classSet(mask));
                    else
                        set.add(foldTables().classSet(mask));
                    return element;
                }
                // Inside a bracket "\b" is the backspace, not a word boundary.
                if (e == 'b') {
                    ++i;
                    element.isChar = true;
                    element.c = 8;
                    return element;
                }
                element.isChar = true;
                element.c = ecmaCharacterEscape();
                return element;
            }
            element.isChar = true;
            element.c = awkEscape();
            return element;
        }
        ++i;
        element.isChar = true;
        element.c = c;
        return element;
    }

    std::u32string bracket() {
        bool negated = false;
        if (at(U'^')) {
            negated = true;
            ++i;
        }
        CodePointSet set;
        bool first = true;
        for (;;) {
            if (i >= n)
                throw SyntaxError();
            // ECMAScript closes at once, so "[]" is an empty set; in the POSIX grammars a leading
            // "]" is a member, as in "[]a]".
            if (p[i] == ']' && (ecma() || !first)) {
                ++i;
                break;
            }
            first = false;
            BracketElement element = bracketElement(set);
            // A class is already in set and starts no range: in "[\d-z]" the "-" is an ordinary
            // member.
            if (!element.isChar)
                continue;
            // A "-" right before the closing bracket is a member, not a range sign: "[a-]" holds
            // "a" and "-".
            if (i + 1 < n && p[i] == '-' && p[i + 1] != ']') {
                ++i;
                CodePointSet ignored;
                // A class at the end of a range throws just below, so what it adds to ignored is
                // never used.
                BracketElement last = bracketElement(ignored);
                if (!last.isChar || last.c < element.c)
                    throw SyntaxError();
                if (rangeFold == FOLD_NONE) {
                    set.add(element.c, last.c);
                } else {
                    // Folds the ends and takes in everything that folds between them. For "[Z-a]"
                    // the folded ends are "z" and "a", an inverted range that adds nothing; the
                    // raw range added next still gives such a pattern its members.
                    addFoldedRange(set, rangeFold, applyFold(rangeFold, element.c),
                                   applyFold(rangeFold, last.c));
                    set.add(element.c, last.c);
                }
                continue;
            }
            if (literalFold == FOLD_NONE)
                set.add(element.c);
            else
                addFoldedChar(set, literalFold, element.c);
        }
        // Negation comes last, over the finished set, so under icase "[^a]" excludes "A" as well.
        return spellSet(set, negated);
    }

    std::u32string dot() const {
        CodePointSet set;
        // Built as a negated set: ECMAScript leaves out the four line terminators, the POSIX
        // grammars only the zero character, so there a dot matches a line feed.
        if (ecma()) {
            for (uint32_t c : {0x0Au, 0x0Du, 0x2028u, 0x2029u})
                set.add(c);
        } else {
            set.add(0);
        }
        return spellSet(set, true);
    }

    std::u32string openGroup(bool capturing, const std::u32string &body) {
        std::u32string out;
        appendAscii(out, capturing && !nosubs ? "(" : "(?:");
        out += body;
        out.push_back(U')');
        return out;
    }

    // ECMAScript: disjunction, alternatives, terms.
    std::u32string disjunction() {
        // An alternative starts with nothing known before it, and after the disjunction any of the
        // alternatives may have matched, so the literal before is forgotten at each of these
        // points.
        previousLiteral = SIDE_UNKNOWN;
        std::u32string out = alternative();
        while (at(U'|')) {
            ++i;
            out.push_back(U'|');
            previousLiteral = SIDE_UNKNOWN;
            out += alternative();
        }
        previousLiteral = SIDE_UNKNOWN;
        return out;
    }

    std::u32string alternative() {
        std::u32string out;
        while (i < n && p[i] != '|' && p[i] != ')')
            out += term();
        return out;
    }

    bool atQuantifier() const {
        return i < n && (p[i] == '*' || p[i] == '+' || p[i] == '?' || p[i] == '{');
    }

    std::u32string ecmaQuantifier() {
        std::u32string q;
        uint32_t c = p[i++];
        if (c == '{')
            q = interval();
        else
            q.push_back(static_cast<char32_t>(c));
        if (at(U'?')) {
            ++i;
            q.push_back(U'?');
        }
        return q;
    }

    std::u32string term() {
        uint32_t c = p[i];
        std::u32string atom;
        bool assertion = false;
        // Saved before the reset, because wordBoundary asks for the term before this one.
        // previousLiteral is set again only by a literal without a quantifier.
        boundaryBefore = previousLiteral;
        previousLiteral = SIDE_UNKNOWN;
        lastLiteral = -1;
        switch (c) {
        case '^':
        case '$':
            ++i;
            atom.push_back(static_cast<char32_t>(c));
            assertion = true;
            break;
        case '.':
            ++i;
            atom = dot();
            break;
        case '[':
            ++i;
            atom = bracket();
            break;
        case '(': {
            ++i;
            if (at(U'?')) {
                ++i;
                if (i >= n)
                    throw SyntaxError();
                // Accepts "(?:", "(?=" and "(?!"; lookbehinds and PCRE2's other group forms are
                // refused before they could reach the engine.
                uint32_t kind = p[i++];
                if (kind != ':' && kind != '=' && kind != '!')
                    throw SyntaxError();
                std::u32string body = disjunction();
                if (!at(U')'))
                    throw SyntaxError();
                ++i;
                appendAscii(atom, kind == ':' ? "(?:" : kind == '=' ? "(?=" : "(?!");
                atom += body;
                atom.push_back(U')');
                assertion = kind != ':';
                break;
            }
            // Numbered at the opening parenthesis, so in "((a)b)" the outer group is 1. Under
            // nosubs the 0 only keeps the stack balanced, since no back reference is accepted
            // then.
            size_t index = nosubs ? 0 : ++groups;
            openGroups.push_back(index);
            std::u32string body = disjunction();
            openGroups.pop_back();
            if (!at(U')'))
                throw SyntaxError();
            ++i;
            atom = openGroup(true, body);
            break;
        }
        case '*':
        case '+':
        case '?':
        case '{':
            throw SyntaxError();
        case '\\':
            ++i;
            if (i >= n)
                throw SyntaxError();
            atom = ecmaEscape(assertion);
            break;
        default:
            ++i;
            atom = literal(c);
            lastLiteral = c;
            break;
        }
        if (atQuantifier()) {
            if (assertion)
                throw SyntaxError();
            // The wrapper makes the quantifier apply to the atom as a whole. A second quantifier
            // is refused; PCRE2 would read the "+" of "a*+" as possessive.
            atom = U"(?:" + atom + U")" + ecmaQuantifier();
            if (atQuantifier())
                throw SyntaxError();
        } else if (lastLiteral >= 0) {
            previousLiteral = sideOf(static_cast<uint32_t>(lastLiteral));
        }
        return atom;
    }

    std::u32string ecmaEscape(bool &assertion) {
        uint32_t e = p[i];
        switch (e) {
        case 'b':
        case 'B':
            ++i;
            assertion = true;
            // i must already be past the escape here, because wordBoundary looks at the term that
            // i points to.
            return wordBoundary(e == 'B');
        case 'd':
        case 'D':
            ++i;
            return classAtom(Traits::DIGIT, e == 'D');
        case 's':
        case 'S':
            ++i;
            return classAtom(Traits::SPACE, e == 'S');
        case 'w':
        case 'W':
            ++i;
            return classAtom(Traits::ALNUM, e == 'W');
        default:
            break;
        }
        if (e >= '1' && e <= '9') {
            size_t index = 0;
            // All digits belong to the number: "\12" is group 12, and it throws when fewer groups
            // have been opened, rather than standing for group 1 and a "2".
            while (i < n && isDigit(p[i])) {
                index = index * 10 + (p[i++] - '0');
                if (index > 65535)
                    throw SyntaxError();
            }
            if (nosubs)
                throw SyntaxError();
            return backreference(index);
        }
        uint32_t c = ecmaCharacterEscape();
        lastLiteral = c;
        return literal(c);
    }

    // POSIX grammars: alternatives (extended, awk, egrep; grep and egrep also at newlines),
    // branches, pieces.
    std::u32string posixAlternatives() {
        std::u32string out = posixBranch();
        // In the basic grammars "|" is a literal; in grep and egrep a line feed separates
        // alternatives, so a pattern of two lines matches either line.
        while (i < n && ((!basic() && p[i] == '|') || (newlineAlternates() && p[i] == '\n'))) {
            ++i;
            out.push_back(U'|');
            out += posixBranch();
        }
        return out;
    }

    bool atBranchEnd() const {
        if (i >= n)
            return true;
        if (newlineAlternates() && p[i] == '\n')
            return true;
        // An unescaped ")" is an ordinary character in the basic grammars, and only "\)" ends the
        // branch.
        if (basic())
            return at(U'\\', U')');
        return p[i] == '|' || p[i] == ')';
    }

    std::u32string posixBranch() {
        std::u32string out;
        bool start = true;
        while (!atBranchEnd()) {
            out += posixPiece(start);
            start = false;
        }
        return out;
    }

    bool atPosixQuantifier() const {
        if (i >= n)
            return false;
        if (basic())
            return p[i] == '*' || at(U'\\', U'{');
        return p[i] == '*' || p[i] == '+' || p[i] == '?' || p[i] == '{';
    }

    std::u32string posixPiece(bool branchStart) {
        uint32_t c = p[i];
        std::u32string atom;
        bool assertion = false;
        // A star with nothing before it is a literal in the basic grammars. posixBranch starts
        // afresh after "\(", so the same holds at the start of a group.
        if (basic() && c == '*' && branchStart) {
            ++i;
            atom = literal('*');
        } else if (c == '^' || c == '$') {
            ++i;
            atom.push_back(static_cast<char32_t>(c));
            assertion = true;
        } else if (c == '.') {
            ++i;
            atom = dot();
        } else if (c == '[') {
            ++i;
            atom = bracket();
        } else if (!basic() && c == '(') {
            ++i;
            size_t index = nosubs ? 0 : ++groups;
            openGroups.push_back(index);
            std::u32string body = posixAlternatives();
            openGroups.pop_back();
            if (!at(U')'))
                throw SyntaxError();
            ++i;
            atom = openGroup(true, body);
        } else if (basic() && at(U'\\', U'(')) {
            i += 2;
            size_t index = nosubs ? 0 : ++groups;
            openGroups.push_back(index);
            std::u32string body = posixAlternatives();
            openGroups.pop_back();
            if (!at(U'\\', U')'))
                throw SyntaxError();
            i += 2;
            atom = openGroup(true, body);
        } else if (!basic() && (c == '*' || c == '+' || c == '?' || c == '{')) {
            throw SyntaxError();
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                throw SyntaxError();
            uint32_t e = p[i];
            // Back references exist only in the basic grammars here, and with a single digit:
            // "\12" is group 1 followed by "2".
            if (basic() && e >= '1' && e <= '9') {
                ++i;
                if (nosubs)
                    throw SyntaxError();
                atom = backreference(e - '0');
            } else if (awk()) {
                atom = literal(awkEscape());
            } else {
                ++i;
                atom = literal(e);
            }
        } else {
            ++i;
            atom = literal(c);
        }
        // Quantifiers may pile up, unlike in ECMAScript: "a{2}{3}" becomes "(?:(?:a){2}){3}" and
        // matches six.
        while (atPosixQuantifier()) {
            if (assertion)
                throw SyntaxError();
            std::u32string q;
            if (p[i] == '{') {
                ++i;
                q = interval();
            } else if (basic() && p[i] == '\\') {
                i += 2;
                q = interval();
            } else {
                q.push_back(static_cast<char32_t>(p[i++]));
            }
            // Each quantifier applies to what precedes it: "a*?" is (a*)?, never a lazy star.
            atom = U"(?:" + atom + U")" + q;
        }
        return atom;
    }

    const uint32_t *p;
    size_t n;
    size_t i = 0;
    int grammar;
    bool icase, nosubs, collate;
    Fold literalFold, rangeFold;
    std::vector<size_t> openGroups;
    Side previousLiteral = SIDE_UNKNOWN; // the term just before, when it is a plain literal
    Side boundaryBefore = SIDE_UNKNOWN;
    int64_t lastLiteral = -1;
};

// ---------------------------------------------------------------------------------------------
// Matching

// Per thread: the match context with its JIT stack, and the DFA workspace.
struct MatchScratch {
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *jitStack = nullptr;
    std::vector<int> workspace;

    // Without a context matchScratch gives null; without a JIT stack of its own PCRE2 uses 32 KiB
    // of the machine stack. The heap limit is 64 * 1024 KiB, which is 64 MiB.
    MatchScratch() {
        context = pcre2_match_context_create(nullptr);
        jitStack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        if (context && jitStack)
            pcre2_jit_stack_assign(context, nullptr, jitStack);
        if (context) {
            pcre2_set_depth_limit(context, 1000000);
            pcre2_set_heap_limit(context, 64 * 1024); // KiB
        }
    }
    ~MatchScratch() {
        if (jitStack)
            pcre2_jit_stack_free(jitStack);
        if (context)
            pcre2_match_context_free(context);
    }
};

MatchScratch *matchScratch() {
    thread_local MatchScratch scratch;
    return scratch.context ? &scratch : nullptr;
}

// The end a match must reach when the groups of a POSIX match are taken.
struct CalloutTarget {
    bool active = false;
    size_t end = 0;
};

// Called at the "(?C1)" that compileRegex puts at the end of a POSIX pattern. 0 lets the match
// stand; 1 makes this path fail, and PCRE2 backtracks for another that ends at target->end.
int endCallout(pcre2_callout_block *block, void *data) {
    auto *target = static_cast<CalloutTarget *>(data);
    if (!target || !target->active)
        return 0;
    return block->current_position == target->end ? 0 : 1;
}

// Work allowed to one replacement over a text: a base plus an amount per code point. A search
// starts with a small match limit and retries with four times more while the budget lasts. A
// search that needed retries is charged its last limit; one that did not is charged the code
// points it passed over, at least a sixteenth of its limit, so that the work of a replacement
// stays within a fixed multiple of its budget whatever the pattern.
struct WorkBudget {
    uint64_t remaining;
    // A text of 1000 code points gets 20000000 + 1024000 = 21024000.
    explicit WorkBudget(size_t length) : remaining(20000000ull + 1024ull * length) {}
};

constexpr uint64_t FIRST_LIMIT = 4096;

bool isLimitError(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
           rc == PCRE2_ERROR_DFA_WSSIZE || rc == PCRE2_ERROR_DFA_RECURSE;
}

} // namespace

class CodePointRegex {
public:
    ~CodePointRegex() {
        if (matchData)
            pcre2_match_data_free(matchData);
        if (code)
            pcre2_code_free(code);
    }

    pcre2_code *code = nullptr;
    pcre2_match_data *matchData = nullptr;
    size_t groups = 0;
    bool longest = false; // POSIX grammar: leftmost-longest through the DFA matcher
};

void CodePointRegexDeleter::operator()(CodePointRegex *regex) const {
    delete regex;
}

size_t regexGroupCount(const CodePointRegex &regex) {
    return regex.groups;
}

int compileRegex(CodePointRegexPtr &slot, const uint32_t *pattern, size_t length, int grammar,
                 int options) {
    // The old regex goes first, so on a failure the slot is empty rather than holding the earlier
    // pattern.
    slot.reset();
    if (grammar < REGEX_ECMASCRIPT || grammar > REGEX_EGREP || options == -1 ||
        (options & ~15) != 0 || !pattern || length > MAX_PATTERN_CODE_POINTS)
        return -1;
    try {
        Translator translator(pattern, length, grammar, options);
        std::u32string translated = translator.run();
        bool posix = grammar != REGEX_ECMASCRIPT;
        // The group is needed for patterns such as "a|ab": without it the callout would belong to
        // the last alternative only, and the others could end anywhere.
        if (posix)
            translated = U"(?:" + translated + U")(?C1)";
        auto regex = std::unique_ptr<CodePointRegex>(new (std::nothrow) CodePointRegex);
        if (!regex)
            throwError(ERR_MEMORY);
        int error = 0;
        PCRE2_SIZE offset = 0;
        // With PCRE2_DOLLAR_ENDONLY "$" matches only at the very end of the text, not before a
        // final line feed too.
        regex->code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                          PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
        if (!regex->code)
            return -1;
        // The result is not needed: if JIT is unavailable, pcre2_match runs the interpreter.
        pcre2_jit_compile(regex->code, PCRE2_JIT_COMPLETE);
        regex->matchData = pcre2_match_data_create_from_pattern(regex->code, nullptr);
        if (!regex->matchData)
            throwError(ERR_MEMORY);
        regex->groups = translator.groups;
        // A POSIX pattern with back references goes through the backtracking matcher alone, so its
        // match is the first one found, not necessarily the longest.
        regex->longest = posix && !translator.backreferences;
        slot.reset(regex.release());
        return 0;
    } catch (const SyntaxError &) {
        return -1;
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

namespace {

// Copies the offsets out, because the next search overwrites the match data. The text is only
// borrowed: match stays usable as long as text does. Groups that took no part keep NO_GROUP.
void takeGroups(const CodePointRegex &regex, const uint32_t *text, RegexMatch &match) {
    match.text = text;
    match.groupCount = regex.groups;
    match.offsets.assign(2 * (regex.groups + 1), RegexMatch::NO_GROUP);
    uint32_t pairs = pcre2_get_ovector_count(regex.matchData);
    PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(regex.matchData);
    for (size_t g = 0; g <= regex.groups && g < pairs; ++g) {
        if (ovector[2 * g] == PCRE2_UNSET)
            continue;
        match.offsets[2 * g] = ovector[2 * g];
        match.offsets[2 * g + 1] = ovector[2 * g + 1];
    }
}

// One call of the backtracking matcher (dfa false) or of the DFA matcher under the budget.
int budgetedCall(const CodePointRegex &regex, bool dfa, const uint32_t *text, size_t length,
                 size_t start, uint32_t options, MatchScratch &scratch, WorkBudget &budget) {
    if (dfa && scratch.workspace.size() < 1000)
        scratch.workspace.resize(1000);
    for (uint64_t limit = FIRST_LIMIT;; limit *= 4) {
        // The limits run 4096, 16384, 65536 and so on, cut to what the budget still holds; an
        // exhausted budget ends the search as a match limit error.
        limit = std::min(limit, budget.remaining);
        if (limit == 0)
            return PCRE2_ERROR_MATCHLIMIT;
        pcre2_set_match_limit(scratch.context,
                              static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX)));
        int rc;
        if (dfa)
            rc = pcre2_dfa_match(regex.code, reinterpret_cast<PCRE2_SPTR>(text), length, start,
                                 options, regex.matchData, scratch.context,
                                 scratch.workspace.data(), scratch.workspace.size());
        else
            rc = pcre2_match(regex.code, reinterpret_cast<PCRE2_SPTR>(text), length, start, options,
                             regex.matchData, scratch.context);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !(options & PCRE2_NO_JIT)) {
            // The interpreter keeps its backtracking on the heap, under the heap limit.
            options |= PCRE2_NO_JIT;
            // Cancels the multiplication of the loop step, so the retry does not raise the limit.
            // PCRE2_NO_JIT stays set for the rest of this call.
            limit /= 4;
            continue;
        }
        // The workspace grows from 1000 to 4096000 ints at most, by four each time, and is kept
        // for later searches of the thread.
        if (rc == PCRE2_ERROR_DFA_WSSIZE && scratch.workspace.size() < (1u << 20)) {
            scratch.workspace.resize(scratch.workspace.size() * 4);
            limit /= 4;
            continue;
        }
        // The spent limit is charged before the next try. When it was all the budget had, there is
        // no next try and the error goes to the caller.
        if (rc == PCRE2_ERROR_MATCHLIMIT && limit < budget.remaining) {
            budget.remaining -= limit;
            continue;
        }
        uint64_t charge = limit;
        // A search that ends within the first limit pays for the distance to the end of its match,
        // or to the end of the text without one, but at least 4096 / 16 = 256: a match ending 10
        // code points on costs 256, one ending 1000 on costs 1000.
        if (limit == FIRST_LIMIT && rc != PCRE2_ERROR_MATCHLIMIT) {
            uint64_t passed = length - start;
            if (rc >= 0)
                passed = pcre2_get_ovector_pointer(regex.matchData)[1] - start;
            charge = std::max<uint64_t>(FIRST_LIMIT / 16, passed);
        }
        budget.remaining -= std::min(budget.remaining, charge);
        return rc;
    }
}

// Gives 1 for a match, 0 for none, -2 when a limit was hit and -1 for another engine error. match
// is written only on 1.
int search(const CodePointRegex &regex, const uint32_t *text, size_t length, size_t start,
           int flags, RegexMatch &match, WorkBudget &budget) {
    MatchScratch *scratch = matchScratch();
    if (!scratch)
        throwError(ERR_MEMORY);
    uint32_t options = 0;
    if (flags & MATCH_NOT_BOL)
        options |= PCRE2_NOTBOL;
    if (flags & MATCH_NOT_EOL)
        options |= PCRE2_NOTEOL;
    CalloutTarget target;
    // target lives on this call's stack while the context outlives it, so each search has to set
    // the callout anew before it matches.
    pcre2_set_callout(scratch->context, endCallout, &target);
    int rc;
    if (regex.longest) {
        rc = budgetedCall(regex, true, text, length, start, options, *scratch, budget);
        if (rc == PCRE2_ERROR_NOMATCH)
            return 0;
        if (rc < 0)
            return isLimitError(rc) ? -2 : -1;
        // The DFA matcher lists its matches longest first, so the first pair is the one wanted; it
        // knows no groups.
        PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(regex.matchData);
        size_t s = ovector[0], e = ovector[1];
        // The groups: the backtracking matcher, anchored at the start, made to end where the
        // longest match ends.
        target.active = true;
        // For "a|ab" on "ab" the longest match ends at 2. The second run tries "a" first, the
        // callout refuses its end at 1, and "ab" is taken.
        target.end = e;
        rc =
            budgetedCall(regex, false, text, length, s, options | PCRE2_ANCHORED, *scratch, budget);
        target.active = false;
        if (rc >= 0) {
            takeGroups(regex, text, match);
        } else if (rc == PCRE2_ERROR_NOMATCH) {
            // No path reached the wanted end, so the match itself is kept and its groups are left
            // unset.
            match.text = text;
            match.groupCount = regex.groups;
            match.offsets.assign(2 * (regex.groups + 1), RegexMatch::NO_GROUP);
            match.offsets[0] = s;
            match.offsets[1] = e;
        } else {
            return isLimitError(rc) ? -2 : -1;
        }
        return 1;
    }
    rc = budgetedCall(regex, false, text, length, start, options, *scratch, budget);
    if (rc == PCRE2_ERROR_NOMATCH)
        return 0;
    if (rc < 0)
        return isLimitError(rc) ? -2 : -1;
    takeGroups(regex, text, match);
    return 1;
}

enum Conversion { CONVERT_NONE = 0, CONVERT_LOWER = 1, CONVERT_UPPER = 2 };

uint32_t convert(uint32_t c, int conversion) {
    if (conversion == CONVERT_LOWER)
        return utolower(c);
    if (conversion == CONVERT_UPPER)
        return utoupper(c);
    return c;
}

// A group reference after "$" or "\": one or two digits. Returns the digits read (0 when the
// text there is no reference to a group that took part in the match).
size_t groupReference(const uint32_t *r, size_t length, size_t at, const RegexMatch &match,
                      size_t *group) {
    if (at >= length || !isDigit(r[at]))
        return 0;
    size_t number = r[at] - '0';
    size_t digits = 1;
    // Two digits are preferred: "$12" is group 12, and with only three groups it is no reference
    // at all rather than group 1 and a "2". "$01" is group 1.
    if (at + 1 < length && isDigit(r[at + 1])) {
        size_t two = number * 10 + (r[at + 1] - '0');
        if (two != 0) {
            number = two;
            digits = 2;
        }
    }
    // *group is not written in this case, and the callers copy the characters as plain text.
    if (number == 0 || number > match.groupCount || !match.matched(number))
        return 0;
    *group = number;
    return digits;
}

} // namespace

int searchRegex(const CodePointRegex &regex, const uint32_t *text, size_t length, size_t start,
                int flags, RegexMatch &match) {
    WorkBudget budget(length);
    return search(regex, text, length, start, flags, match, budget);
}

// first, when not zero, replaces all for the first code point: all CONVERT_LOWER with first
// CONVERT_UPPER turns "wORD" into "Word".
size_t appendConverted(std::vector<uint32_t> &out, const uint32_t *codePoints, size_t n, int all,
                       int first) {
    try {
        for (size_t k = 0; k < n; ++k)
            out.push_back(convert(codePoints[k], k == 0 && first ? first : all));
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    return n;
}

// Appends to out and returns the number of code points added. match must still point at the text
// that was searched, and that text must not be in out, which may reallocate.
size_t expandReplacement(std::vector<uint32_t> &out, const uint32_t *r, size_t length, int syntax,
                         const RegexMatch &match) {
    const size_t before = out.size();
    auto group = [&](size_t g, int all, int first) {
        size_t s = match.offsets[2 * g], e = match.offsets[2 * g + 1];
        appendConverted(out, match.text + s, e - s, all, first);
    };
    if (syntax != REPLACEMENT_SED) {
        for (size_t k = 0; k < length;) {
            uint32_t c = r[k];
            if (c == '$' && k + 1 < length) {
                uint32_t next = r[k + 1];
                if (next == '$') {
                    appendConverted(out, &c, 1, 0, 0);
                    k += 2;
                    continue;
                }
                if (next == '&') {
                    group(0, 0, 0);
                    k += 2;
                    continue;
                }
                size_t g = 0;
                if (size_t digits = groupReference(r, length, k + 1, match, &g)) {
                    group(g, 0, 0);
                    k += 1 + digits;
                    continue;
                }
            }
            appendConverted(out, &c, 1, 0, 0);
            ++k;
        }
        return out.size() - before;
    }

    int running = CONVERT_NONE;
    int oneShot = CONVERT_NONE;
    auto piece = [&](const uint32_t *text, size_t n) {
        if (n == 0)
            return;
        appendConverted(out, text, n, running, oneShot);
        oneShot = CONVERT_NONE;
    };
    for (size_t k = 0; k < length;) {
        uint32_t c = r[k];
        if (c == '&') {
            size_t s = match.offsets[0];
            piece(match.text + s, match.offsets[1] - s);
            ++k;
            continue;
        }
        if (c == '\\' && k + 1 < length) {
            uint32_t next = r[k + 1];
            if (next == '&' || next == '\\') {
                // An escaped "&" or "\" is copied unconverted but still ends a pending oneShot.
                appendConverted(out, &next, 1, 0, 0);
                oneShot = CONVERT_NONE;
                k += 2;
                continue;
            }
            if (next == 'L' || next == 'U') {
                running = next == 'L' ? CONVERT_LOWER : CONVERT_UPPER;
                k += 2;
                continue;
            }
            if (next == 'E') {
                running = CONVERT_NONE;
                oneShot = CONVERT_NONE;
                k += 2;
                continue;
            }
            if (next == 'l' || next == 'u') {
                oneShot = next == 'l' ? CONVERT_LOWER : CONVERT_UPPER;
                k += 2;
                continue;
            }
            size_t g = 0;
            if (size_t digits = groupReference(r, length, k + 1, match, &g)) {
                size_t s = match.offsets[2 * g];
                piece(match.text + s, match.offsets[2 * g + 1] - s);
                k += 1 + digits;
                continue;
            }
        }
        // A literal run goes on up to the next special sequence.
        size_t end = k + 1;
        // Starting one past k guarantees progress and lets a backslash that began no known
        // sequence through as text: "\q" comes out as "\q".
        while (end < length && r[end] != '&' && r[end] != '\\')
            ++end;
        piece(r + k, end - k);
        k = end;
    }
    return out.size() - before;
}

void PositionRuns::reset(size_t count) {
    runs.clear();
    if (count)
        runs.push_back({0, 0, count});
}

// Moves the runs through one replacement pass. The replacements must be in ascending order, must
// not overlap, and must be in positions of the text before that pass. With one run of 10
// positions, replacing 2 at 4 by 5 leaves 0-3 in place, moves 6-9 to 9-12 and drops 4 and 5.
void PositionRuns::apply(const std::vector<RegexReplacement> &replacements) {
    next.clear();
    size_t j = 0;
    int64_t delta = 0;
    // An insertion at p counts as being before p and pushes it on; a replacement counts once its
    // whole input lies before p.
    auto before = [&](const RegexReplacement &r, size_t p) {
        return r.inputLength ? r.inputStart + r.inputLength <= p : r.inputStart <= p;
    };
    for (const Run &run : runs) {
        const size_t end = run.to + run.count;
        size_t p = run.to;
        while (p < end) {
            while (j < replacements.size() && before(replacements[j], p)) {
                delta += static_cast<int64_t>(replacements[j].outputLength) -
                         static_cast<int64_t>(replacements[j].inputLength);
                ++j;
            }
            if (j < replacements.size() && replacements[j].inputLength &&
                replacements[j].inputStart <= p) {
                // Consumed by this replacement.
                p = std::min(end, replacements[j].inputStart + replacements[j].inputLength);
                continue;
            }
            size_t stop = end;
            if (j < replacements.size())
                stop = std::min(stop, replacements[j].inputStart);
            const size_t to = static_cast<size_t>(static_cast<int64_t>(p) + delta);
            const size_t from = run.from + (p - run.to);
            // Joins pieces that continue each other on both sides, such as those parted by an
            // empty match with an empty replacement.
            if (!next.empty() && next.back().from + next.back().count == from &&
                next.back().to + next.back().count == to)
                next.back().count += stop - p;
            else
                next.push_back({from, to, stop - p});
            p = stop;
        }
    }
    runs.swap(next);
}

// Positions that no run covers stay -1, and positions beyond the map's size are ignored.
void PositionRuns::fill(std::vector<int32_t> &map) const {
    std::fill(map.begin(), map.end(), -1);
    for (const Run &run : runs)
        for (size_t k = 0; k < run.count && run.from + k < map.size(); ++k)
            map[run.from + k] = static_cast<int32_t>(run.to + k);
}

// Finds where a boundary lying a code points into a match of length M falls in its expansion of
// length R, by aligning the two and reading the boundary off a cheapest alignment. The caller
// gives 0 < a < M.
size_t mapPositions(size_t a, const uint32_t *match, size_t M, const uint32_t *expansion,
                    size_t R) {
    if (M == 0)
        return 0;
    // Large pairs skip the table and use the proportion: a 30 with M 100 and R 50 gives 15. The
    // first two tests keep M * R from overflowing.
    if (M > 2048 || R > 2048 || M * R > 2048)
        return a * R / M;
    enum : uint8_t { DIAGONAL = 1, UP = 2, LEFT = 4 };
    const size_t columns = M + 1;
    std::vector<uint32_t> cost;
    std::vector<uint8_t> direction;
    try {
        cost.resize((R + 1) * columns);
        direction.resize((R + 1) * columns);
    } catch (const std::bad_alloc &) {
        // Without a table the boundary goes where the proportion puts it.
        return a * R / M;
    }
    for (size_t c = 0; c <= M; ++c) {
        cost[c] = static_cast<uint32_t>(3 * c);
        direction[c] = c ? LEFT : 0;
    }
    for (size_t r = 1; r <= R; ++r) {
        cost[r * columns] = static_cast<uint32_t>(3 * r);
        direction[r * columns] = UP;
        for (size_t c = 1; c <= M; ++c) {
            uint32_t m = match[c - 1], e = expansion[r - 1];
            // Pairing equal characters costs 1, or 0 for a space, against 3 for an unequal pair,
            // an insertion or a deletion, so spaces are the preferred anchors.
            uint32_t step = m == e ? (m == ' ' ? 0 : 1) : 3;
            uint32_t diagonal = cost[(r - 1) * columns + c - 1] + step;
            uint32_t up = cost[(r - 1) * columns + c] + 3;
            uint32_t left = cost[r * columns + c - 1] + 3;
            uint32_t best = std::min(diagonal, std::min(up, left));
            uint8_t d = 0;
            if (diagonal == best)
                d |= DIAGONAL;
            if (up == best)
                d |= UP;
            if (left == best)
                d |= LEFT;
            cost[r * columns + c] = best;
            direction[r * columns + c] = d;
        }
    }
    // Walks back from the end, taking pairs first, then inserted code points, and stops as soon as
    // c comes down to a. For "ab" expanded to "axb" with a 1, the step over the paired "b" leads
    // to r 2, so the boundary comes after "ax".
    size_t r = R, c = M;
    while (r > 0 || c > 0) {
        uint8_t d = direction[r * columns + c];
        if (d & DIAGONAL) {
            --r;
            --c;
        } else if (d & UP) {
            --r;
        } else {
            --c;
        }
        if (c == a)
            return r;
    }
    return 0;
}

// Gives 1 when something was replaced, 0 for no match, -1 for a missing argument or engine error,
// -2 for a limit and -3 for an output over maxOutput. Up to the first match nothing is written;
// after it a failure can leave out partly filled, while itemEnds and positionMap are untouched.
// text must not lie in out, which is cleared and grown while text is read.
int replaceRegex(const CodePointRegex *regex, const uint32_t *text, size_t length,
                 const uint32_t *replacement, size_t replacementLength, int syntax,
                 std::vector<uint32_t> &out, std::vector<uint32_t> *itemEnds,
                 std::vector<int32_t> *positionMap, int flags,
                 std::vector<RegexReplacement> *replacements, size_t maxOutput) {
    if (!regex || !replacement || !text)
        return -1;
    WorkBudget budget(length);
    RegexMatch match;
    int rc = search(*regex, text, length, 0, flags, match, budget);
    if (rc <= 0)
        return rc;
    std::vector<RegexReplacement> local;
    std::vector<RegexReplacement> &done = replacements ? *replacements : local;
    done.clear();
    std::vector<uint32_t> &result = out;
    result.clear();
    try {
        result.reserve(length + length / 8 + 16);
        size_t copied = 0; // input consumed up to here
        // With "x*" and "-" over "ab" each search finds an empty match, and the result is "-a-b-".
        for (;;) {
            const size_t s = match.start(), e = match.end();
            result.insert(result.end(), text + copied, text + s);
            const size_t at = result.size();
            size_t R = expandReplacement(result, replacement, replacementLength, syntax, match);
            if (result.size() > maxOutput)
                return -3;
            done.push_back({s, e - s, at, R});
            copied = e;
            size_t next = e;
            // After an empty match the code point there is copied and the search goes on after
            // it: searching again from the same place would find the same empty match.
            if (e == s) {
                if (next >= length)
                    break;
                result.push_back(text[next]);
                copied = ++next;
            }
            // The whole text is passed with a start offset rather than its tail, so a word
            // boundary still sees the character before next.
            rc = search(*regex, text, length, next, flags | MATCH_NOT_BOL, match, budget);
            if (rc < 0)
                return rc;
            if (rc == 0)
                break;
        }
        result.insert(result.end(), text + copied, text + length);
        if (result.size() > maxOutput)
            return -3;
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }

    // Item ends and the position map, in one pass each: both are increasing.
    if (itemEnds) {
        // Ends must ascend. With 5 code points put for 2 at position 1, ends 3 and 7 become 6 and
        // 10. An insertion exactly at an end is not counted for it, so it goes to the following
        // item.
        size_t j = 0;
        int64_t delta = 0;
        for (uint32_t &end : *itemEnds) {
            while (j < done.size() && done[j].inputStart < end &&
                   done[j].inputStart + done[j].inputLength <= end) {
                delta += static_cast<int64_t>(done[j].outputLength) -
                         static_cast<int64_t>(done[j].inputLength);
                ++j;
            }
            // The item ends inside a match, so the expansion is divided between two items by
            // mapPositions. The match is not passed yet, as further ends may lie in it too.
            if (j < done.size() && done[j].inputStart < end &&
                end < done[j].inputStart + done[j].inputLength) {
                const RegexReplacement &m = done[j];
                end = static_cast<uint32_t>(
                    m.outputStart + mapPositions(end - m.inputStart, text + m.inputStart,
                                                 m.inputLength, result.data() + m.outputStart,
                                                 m.outputLength));
            } else {
                end = static_cast<uint32_t>(static_cast<int64_t>(end) + delta);
            }
        }
    }
    if (positionMap) {
        // Entries that are not negative must ascend. Unlike with item ends, an insertion at the
        // very position does push it on, and a position inside a replaced stretch becomes -1, the
        // same rules as in PositionRuns::apply.
        size_t j = 0;
        int64_t delta = 0;
        for (int32_t &entry : *positionMap) {
            if (entry < 0)
                continue;
            const size_t position = static_cast<size_t>(entry);
            while (j < done.size() &&
                   (done[j].inputLength ? done[j].inputStart + done[j].inputLength <= position
                                        : done[j].inputStart <= position)) {
                delta += static_cast<int64_t>(done[j].outputLength) -
                         static_cast<int64_t>(done[j].inputLength);
                ++j;
            }
            if (j < done.size() && done[j].inputLength && done[j].inputStart <= position)
                entry = -1;
            else
                entry = static_cast<int32_t>(static_cast<int64_t>(entry) + delta);
        }
    }
    return 1;
}

} // namespace tessivane
