/*
 * Turns a sentence's tags into a bracketed token list and then reshapes that list by rules.
 * initialBracketing parses the input into a tree of Element nodes, using a stack of open groups,
 * and Writer walks the tree to emit the tokens. rebracket edits such an array in place: for a
 * matching pair of neighbouring tags it finds one bracket pair and its new ends with
 * matching_bracket and siblingEnd, then shifts both brackets with moveToken. The two searches stop
 * at a null entry or at the array's end.
 */
#include "modules/en/en_bracketing.h"

#include <cstring>
#include <memory>

#include "kernel/core/reporter.h"

namespace tessivane {

const char BRACKET_OPEN[] = "(";
const char BRACKET_CLOSE[] = ")";

namespace {

constexpr const char *BRACKETING_SOURCE = "modules/en/en_bracketing";

bool isTag(const char *entry) {
    return entry && !isOpenBracket(entry) && !isCloseBracket(entry);
}
// Compares addresses, not text: an input "(" reads the same but fails here, which keeps it in
// place.
bool madeHere(const char *entry) {
    return entry == BRACKET_OPEN || entry == BRACKET_CLOSE;
}

// A tag, or an input group with its own brackets (the close null when the input left it open).
struct Element {
    // Set for a tag and null for a group; Writer tells the two apart by this field.
    const char *token = nullptr;
    const char *open = nullptr;
    const char *close = nullptr;
    std::vector<std::unique_ptr<Element>> children;
};

class Writer {
public:
    Writer(ParseArray &out, const Element *finalF) : out(out), finalF(finalF) {}

    // A group without children writes nothing, so empty brackets of the input vanish.
    void element(const Element &e) {
        if (e.token) {
            out.push_back(e.token);
            return;
        }
        // A group of one child loses its brackets.
        if (e.children.size() < 2) {
            for (const auto &child : e.children)
                element(*child);
            return;
        }
        group(e.children, e.open, e.close);
    }

    // The children of a group inside one pair of brackets: right-branching, and a final F
    // standing beside a bracket of everything before it.
    void group(const std::vector<std::unique_ptr<Element>> &children, const char *open,
               const char *close) {
        out.push_back(open ? open : BRACKET_OPEN);
        size_t n = children.size();
        if (children.back().get() == finalF) {
            if (n == 2)
                element(*children[0]);
            else
                chain(children, 0, n - 1, true);
            element(*children[n - 1]);
        } else {
            chain(children, 0, n, false);
        }
        out.push_back(close ? close : BRACKET_CLOSE);
    }

private:
    // Children [from, to): the first, then a bracket of the rest (bracketed itself when asked).
    void chain(const std::vector<std::unique_ptr<Element>> &children, size_t from, size_t to,
               bool bracketed) {
        if (bracketed)
            out.push_back(BRACKET_OPEN);
        element(*children[from]);
        // The last two share the bracket already open around them; three or more open a further
        // one for the rest.
        if (to - from == 2)
            element(*children[from + 1]);
        else if (to - from > 2)
            chain(children, from + 1, to, true);
        if (bracketed)
            out.push_back(BRACKET_CLOSE);
    }

    ParseArray &out;
    const Element *finalF;
};

} // namespace

int initialBracketing(Reporter &module, const ParseArray &input, ParseArray &output) {
    output.clear();
    Element top;
    // The top element is never popped, so open.back() is valid throughout the loop.
    std::vector<Element *> open{&top};
    const Element *finalF = nullptr;
    for (const char *entry : input) {
        if (!entry)
            break;
        if (isOpenBracket(entry)) {
            auto group = std::make_unique<Element>();
            group->open = entry;
            Element *g = group.get();
            // The pointer kept on the stack survives growth of children, since the vector moves
            // the unique_ptr and not the Element.
            open.back()->children.push_back(std::move(group));
            open.push_back(g);
        } else if (isCloseBracket(entry)) {
            if (open.size() == 1) {
                module.reportWarning("%s (%d): too many close brackets in pre-parse",
                                     BRACKETING_SOURCE, __LINE__);
                continue;
            }
            open.back()->close = entry;
            open.pop_back();
        } else {
            auto tag = std::make_unique<Element>();
            tag->token = entry;
            // Every later tag resets this, so it can only point to the last tag read.
            finalF = strcmp(entry, "F") == 0 ? tag.get() : nullptr;
            open.back()->children.push_back(std::move(tag));
        }
    }
    if (open.size() > 1)
        module.reportWarning("%s (%d): too many open brackets in pre-parse", BRACKETING_SOURCE,
                             __LINE__);
    // A final F counts only as the very last token.
    if (!input.empty() && input.back() && isCloseBracket(input.back()))
        finalF = nullptr;
    Writer writer(output, finalF);
    if (top.children.size() >= 2) {
        writer.group(top.children, nullptr, nullptr);
    } else if (!top.children.empty()) {
        // A single group with two or more children writes its own brackets, so a size of one means
        // a lone tag.
        writer.element(*top.children[0]);
        // A sentence of one word is still bracketed.
        if (output.size() == 1) {
            output.insert(output.begin(), BRACKET_OPEN);
            output.push_back(BRACKET_CLOSE);
        }
    }
    return int(output.size());
}

// The entry at position itself is not examined, so a caller may also start from a tag to find the
// bracket that encloses it. depth counts the nested pairs still to be passed.
int matching_bracket(Reporter &module, char bracket, const ParseArray &array, int position) {
    int depth = 0;
    int step = bracket == '(' ? 1 : -1;
    for (int i = position + step; i >= 0 && i < int(array.size()) && array[size_t(i)]; i += step) {
        const char *e = array[size_t(i)];
        bool inward = step > 0 ? isOpenBracket(e) : isCloseBracket(e);
        bool outward = step > 0 ? isCloseBracket(e) : isOpenBracket(e);
        if (inward) {
            ++depth;
        } else if (outward) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    module.reportWarning("[matching_bracket] Something is seriously wrong");
    return -1;
}

// Moving 0 to 3 turns A B C D into B C D A: entries between the two places shift towards the
// source, so callers must adjust any index they hold in that range. Equal or out-of-range
// positions change nothing.
void moveToken(ParseArray &array, int target, int source) {
    if (target == source || target < 0 || source < 0 || size_t(target) >= array.size() ||
        size_t(source) >= array.size())
        return;
    const char *moved = array[size_t(source)];
    if (source < target)
        for (int i = source; i < target; ++i)
            array[size_t(i)] = array[size_t(i) + 1];
    else
        for (int i = source; i > target; --i)
            array[size_t(i)] = array[size_t(i) - 1];
    array[size_t(target)] = moved;
}

int siblingEnd(Reporter &module, const ParseArray &array, int position, int direction) {
    int i = position + direction;
    if (i < 0 || size_t(i) >= array.size() || !array[size_t(i)])
        return -1;
    const char *e = array[size_t(i)];
    if (direction < 0) {
        if (isOpenBracket(e))
            return -1;
        return isCloseBracket(e) ? matching_bracket(module, ')', array, i) : i;
    }
    if (isCloseBracket(e))
        return -1;
    return isOpenBracket(e) ? matching_bracket(module, '(', array, i) : i;
}

namespace {

// "+": a bracket put between the tags at left and right. False when nothing may move.
bool addBracket(Reporter &module, ParseArray &a, char bracket, int left, int right) {
    // The boundary is the gap between the tags after any closing and before any opening brackets,
    // so both searches below start from the level the two tags share.
    int boundary = -1;
    for (int i = left + 1; i < right && boundary < 0; ++i)
        if (isOpenBracket(a[size_t(i)]))
            boundary = i;
    if (boundary < 0)
        for (int i = right - 1; i > left && boundary < 0; --i)
            if (isCloseBracket(a[size_t(i)]))
                boundary = i + 1;
    if (boundary < 0)
        boundary = right;
    // Widens the enclosing pair to the left and ends it at the boundary: with the gap between B
    // and C, ( A ( B C ) ) becomes ( ( A B ) C ). The outermost pair has no sibling outside it, so
    // start is -1 and nothing moves.
    if (bracket == ')') {
        int open = matching_bracket(module, ')', a, boundary);
        if (open < 0)
            return false;
        int close = matching_bracket(module, '(', a, open);
        int start = siblingEnd(module, a, open, -1);
        if (close < 0 || start < 0 || !madeHere(a[size_t(open)]) || !madeHere(a[size_t(close)]))
            return false;
        moveToken(a, start, open);
        moveToken(a, boundary, close);
        return true;
    }
    int close = matching_bracket(module, '(', a, boundary - 1);
    if (close < 0)
        return false;
    int open = matching_bracket(module, ')', a, close);
    int end = siblingEnd(module, a, close, +1);
    if (open < 0 || end < 0 || !madeHere(a[size_t(open)]) || !madeHere(a[size_t(close)]))
        return false;
    // The mirror case turns ( ( A B ) C ) into ( A ( B C ) ) for the gap between A and B. Taking
    // the opening bracket out from the left lowers the boundary by one, hence boundary - 1.
    moveToken(a, end, close);
    moveToken(a, boundary - 1, open);
    return true;
}

// "-": the last ")" (or first "(") between the tags moved past its neighbour outside.
bool removeBracket(Reporter &module, ParseArray &a, char bracket, int left, int right) {
    if (bracket == ')') {
        int close = -1;
        for (int i = right - 1; i > left && close < 0; --i)
            if (isCloseBracket(a[size_t(i)]))
                close = i;
        if (close < 0)
            return false;
        int open = matching_bracket(module, ')', a, close);
        if (open < 0)
            return false;
        // The pair gives up all but its last element and takes in the next sibling: ( ( A B ) C )
        // becomes ( A ( B C ) ). Here last is where that last element starts, and it drops by one
        // once the opening bracket leaves its left.
        int end = siblingEnd(module, a, close, +1);
        int last = siblingEnd(module, a, close, -1);
        if (end < 0 || last <= open || !madeHere(a[size_t(open)]) || !madeHere(a[size_t(close)]))
            return false;
        moveToken(a, end, close);
        moveToken(a, last - 1, open);
        return true;
    }
    int open = -1;
    for (int i = left + 1; i < right && open < 0; ++i)
        if (isOpenBracket(a[size_t(i)]))
            open = i;
    if (open < 0)
        return false;
    int close = matching_bracket(module, '(', a, open);
    if (close < 0)
        return false;
    int start = siblingEnd(module, a, open, -1);
    int first = siblingEnd(module, a, open, +1);
    if (start < 0 || first < 0 || first >= close || !madeHere(a[size_t(open)]) ||
        !madeHere(a[size_t(close)]))
        return false;
    // The closing bracket goes first, because its move leaves start and open valid. For ( A ( B C
    // ) ), first is 3 and the bracket goes from 5 to 4; the opening one then goes from 2 to 1,
    // giving ( ( A B ) C ).
    moveToken(a, first + 1, close);
    moveToken(a, start, open);
    return true;
}

std::vector<int> tagPositions(const ParseArray &a) {
    std::vector<int> out;
    for (size_t i = 0; i < a.size() && a[i]; ++i)
        if (isTag(a[i]))
            out.push_back(int(i));
    return out;
}

} // namespace

// Rules run in order, each over the array as the earlier ones left it. An empty left or right text
// matches any tag, and an operation other than "+" is taken as removal.
void rebracket(Reporter &module, ParseArray &array, bool verbose, const RebracketRule *rules) {
    for (int r = 0; rules && rules[r].operation && *rules[r].operation; ++r) {
        const RebracketRule &rule = rules[r];
        std::vector<int> tags = tagPositions(array);
        for (size_t k = 0; k + 1 < tags.size(); ++k) {
            int left = tags[k], right = tags[k + 1];
            if ((*rule.left && strcmp(rule.left, array[size_t(left)]) != 0) ||
                (*rule.right && strcmp(rule.right, array[size_t(right)]) != 0))
                continue;
            bool applied = *rule.operation == '+'
                               ? addBracket(module, array, rule.bracket[0], left, right)
                               : removeBracket(module, array, rule.bracket[0], left, right);
            if (!applied)
                continue;
            if (verbose)
                module.traceMessage(true,
                                    "[rebracket] Rule: %d matches the pattern, between %d and %d",
                                    r, left, right);
            // Moves shift the tags' positions but not their order or number, so k still names the
            // same pair and the scan can go on from the next.
            tags = tagPositions(array);
        }
    }
}

} // namespace tessivane
