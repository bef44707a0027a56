/*
 * Runs small byte-coded patterns over NUL-terminated text by backtracking, checks such programs
 * before use, and splits a subject along the groups a match sets. A program is one anchoring byte
 * followed by operations up to an accept. The interpreter walks plain operations in a loop and
 * recurses only where a run or repeat leaves several lengths to try, the longest first. All
 * attempts of one match share a step budget, so a costly pattern ends with a warning and no match.
 * Programs from outside the tables are meant to pass through the loader, whose checks uphold what
 * the interpreter assumes.
 */
#include "modules/polyglot/pattern.h"

#include <cstring>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

// How far a repeat without a maximum may go beyond its minimum. Runs do not use it and are not
// capped.
constexpr int REPEAT_UNBOUNDED = 20000;

// Bit c & 7 of byte c >> 3 stands for c: 'A' (65) is bit 1 of byte 8. A 16-byte bitmap therefore
// covers only bytes below 0x80, and callers must test for that first.
bool inSet(const uint8_t *bitmap, uint8_t c) {
    return (bitmap[c >> 3] >> (c & 7)) & 1;
}

// Whether the single-byte operation at op (its opcode family base) accepts c.
bool accepts(uint8_t base, const uint8_t *operand, uint8_t c) {
    // The NUL is refused whatever the operation, even by a negated set. This is what stops the
    // scanning loops at the end of the subject.
    if (c == 0)
        return false;
    switch (base) {
    case PAT_LITERAL:
        return c == operand[0];
    case PAT_ANY:
        return true;
    case PAT_SET:
        return c < 0x80 && inSet(operand, c);
    case PAT_WIDE_SET:
        return inSet(operand, c);
    case PAT_NOT_SET:
        return c >= 0x80 || !inSet(operand, c);
    default:
        return false;
    }
}

size_t operandSize(uint8_t base) {
    switch (base) {
    case PAT_LITERAL:
        return 1;
    case PAT_ANY:
        return 0;
    case PAT_WIDE_SET:
        return 32;
    default:
        return 16;
    }
}

// Counts what may follow the required n: 2 to 5 allows 3 more, and a maximum of 255 means no
// maximum.
int allowance(uint8_t n, uint8_t m) {
    if (m == 255)
        return REPEAT_UNBOUNDED;
    return m > n ? m - n : 0;
}

// Group numbers are read as signed bytes, so 0x80 and above turn negative and fail here. The limit
// of 10 also keeps the opened bits (0 to 9) apart from the closed bits (16 to 25).
bool isGroup(int8_t g) {
    return g >= 0 && g < 10;
}

// One match in progress: its groups, the work left and the recursion depth. The groups opened
// and closed on the current path travel as a mask (bit g opened, bit 16 + g closed after its
// opening), so that a back-reference reads only positions this path has set.
struct Matcher {
    PatternGroups &groups;
    int64_t budget = PATTERN_STEP_BUDGET;
    int depth = 0;
    // Tells giving up from an ordinary mismatch. Once set it stays set, and the backtracking loops
    // stop on it instead of trying further lengths.
    bool exhausted = false;

    bool spend(int64_t steps) {
        budget -= steps;
        if (budget >= 0)
            return true;
        exhausted = true;
        return false;
    }

    const char *exec(const char *position, const uint8_t *ops, uint32_t marks);

    // Tries rest at every position from far down to near, longest first. When rest starts with
    // a literal byte (after any group marks), positions holding another byte are passed over.
    const char *backtrack(const char *near, const char *far, const uint8_t *rest, uint32_t marks) {
        if (depth >= PATTERN_MAX_BRANCHES) {
            exhausted = true;
            return nullptr;
        }
        ++depth;
        const uint8_t *lead = rest;
        // Group marks consume no text, so the first operation after them decides which byte must
        // stand at p. Each mark takes two bytes.
        while (*lead == PAT_OPEN || *lead == PAT_CLOSE)
            lead += 2;
        const int first = *lead == PAT_LITERAL ? lead[1] : -1;
        const char *found = nullptr;
        for (const char *p = far; !exhausted; --p) {
            // Passing over a position costs no step here, because the caller has already paid for
            // the whole stretch between near and far.
            if (first >= 0 && static_cast<uint8_t>(*p) != first) {
                if (p == near)
                    break;
                continue;
            }
            // The test against near comes before the decrement, so near itself is tried and p
            // never moves below it.
            if ((found = exec(p, rest, marks)) || p == near)
                break;
        }
        --depth;
        return exhausted ? nullptr : found;
    }

    void report(const Reporter *reporter) const {
        if (exhausted && reporter)
            reporter->reportWarning("pattern match given up after %lld steps",
                                    static_cast<long long>(PATTERN_STEP_BUDGET));
    }
};

// The marks are passed by value, so bits set on a failed path vanish when that call returns. The
// positions written to groups are not undone, which is why a back-reference trusts the marks and
// not the stored pointers alone.
const char *Matcher::exec(const char *position, const uint8_t *ops, uint32_t marks) {
    const uint8_t *s = reinterpret_cast<const uint8_t *>(position);
    for (;;) {
        if (!spend(1))
            return nullptr;
        uint8_t op = *ops;
        switch (op) {
        case PAT_ACCEPT:
            return reinterpret_cast<const char *>(s);
        case PAT_END:
            if (*s != 0)
                return nullptr;
            ++ops;
            break;
        case PAT_OPEN:
        case PAT_CLOSE: {
            int8_t g = static_cast<int8_t>(ops[1]);
            if (!isGroup(g))
                return nullptr;
            if (op == PAT_OPEN) {
                groups.starts[g] = reinterpret_cast<const char *>(s);
                // Opening a group again clears its closed bit, so a back-reference cannot use the
                // old end with the new start. For group 1 this sets bit 1 and clears bit 17.
                marks = (marks | 1u << g) & ~(1u << (16 + g));
            } else {
                groups.ends[g] = reinterpret_cast<const char *>(s);
                // The count is the highest closed group plus one, so closing only group 2 gives 3.
                // It never goes down here.
                if (groups.count < g + 1)
                    groups.count = g + 1;
                if (marks & 1u << g)
                    marks |= 1u << (16 + g);
            }
            ops += 2;
            break;
        }
        case PAT_LITERAL:
        case PAT_ANY:
        case PAT_SET:
        case PAT_WIDE_SET:
        case PAT_NOT_SET:
            if (!accepts(op, ops + 1, *s))
                return nullptr;
            ++s;
            ops += 1 + operandSize(op);
            break;
        case PAT_REST: {
            // This run takes any bytes, so its farthest position is the end of the subject and
            // needs no per-byte test. The rest is tried from there back to s.
            size_t length = strlen(reinterpret_cast<const char *>(s));
            if (!spend(static_cast<int64_t>(length)))
                return nullptr;
            return backtrack(reinterpret_cast<const char *>(s),
                             reinterpret_cast<const char *>(s + length), ops + 1, marks);
        }
        case PAT_LITERAL_RUN:
        case PAT_SET_RUN:
        case PAT_WIDE_SET_RUN:
        case PAT_NOT_SET_RUN:
        case PAT_LITERAL_REPEAT:
        case PAT_ANY_REPEAT:
        case PAT_SET_REPEAT:
        case PAT_WIDE_SET_REPEAT:
        case PAT_NOT_SET_REPEAT: {
            // The low two bits give the form: 0 for a single byte, 1 for a run, 3 for a repeat.
            // Subtracting them yields the base operation that accepts understands.
            bool repeat = (op & 3) == 3;
            uint8_t base = repeat ? op - 3 : op - 1;
            const uint8_t *operand = ops + 1;
            size_t size = operandSize(base);
            // A run needs nothing and has no upper limit, which extra = -1 expresses. A repeat
            // takes both numbers from the two bytes after its operand.
            int required = 0, extra = -1;
            const uint8_t *rest = operand + size;
            if (repeat) {
                required = operand[size];
                extra = allowance(operand[size], operand[size + 1]);
                rest += 2;
            }
            for (int i = 0; i < required; ++i, ++s)
                if (!accepts(base, operand, *s))
                    return nullptr;
            // For a repeat of 2 to 5 on "aaaaaaa", s stands after 2 bytes and far stops after 5,
            // so the rest is tried after 5, 4, 3 and then 2.
            const uint8_t *far = s;
            while ((extra < 0 || far - s < extra) && accepts(base, operand, *far))
                ++far;
            if (!spend(required + (far - s)))
                return nullptr;
            return backtrack(reinterpret_cast<const char *>(s), reinterpret_cast<const char *>(far),
                             rest, marks);
        }
        case PAT_BACKREF:
        case PAT_BACKREF_RUN: {
            int8_t g = static_cast<int8_t>(ops[1]);
            // A group not both opened and closed on this path makes the operation fail; it does
            // not count as empty text.
            if (!isGroup(g) || !(marks & 1u << (16 + g)) || groups.ends[g] < groups.starts[g])
                return nullptr;
            size_t length = groups.ends[g] - groups.starts[g];
            const char *text = groups.starts[g];
            const char *p = reinterpret_cast<const char *>(s);
            if (!spend(static_cast<int64_t>(length)))
                return nullptr;
            if (op == PAT_BACKREF) {
                // The comparison stops at the subject's NUL, so a subject shorter than the group's
                // text is a mismatch and is not read past its end.
                if (strncmp(text, p, length) != 0)
                    return nullptr;
                s += length;
                ops += 2;
                break;
            }
            // Empty text would match forever without moving far, so the rest is tried just once,
            // from p.
            if (length == 0)
                return exec(p, ops + 2, marks);
            const char *far = p;
            while (strncmp(text, far, length) == 0) {
                far += length;
                if (!spend(static_cast<int64_t>(length)))
                    return nullptr;
            }
            if (depth >= PATTERN_MAX_BRANCHES) {
                exhausted = true;
                return nullptr;
            }
            ++depth;
            const char *found = nullptr;
            // Whole copies are given back, which is why backtrack, moving by single bytes, does
            // not serve here. With "ab" captured and "ababx" ahead, the rest is tried at offsets
            // 4, 2 and 0.
            for (; !exhausted; far -= length) {
                if ((found = exec(far, ops + 2, marks)) || far == p)
                    break;
            }
            --depth;
            return exhausted ? nullptr : found;
        }
        default:
            // An unknown opcode is stepped over as one byte. Programs accepted by checkPattern
            // contain none.
            ++ops;
            break;
        }
    }
}

// The bytes an operation takes, operands included; 0 for an opcode the interpreter does not know.
size_t operationSize(uint8_t op) {
    // Sizes must agree with how far exec advances, since checkPattern uses them to find the next
    // operation. A set repeat takes 1 + 16 + 2 = 19 bytes, a wide one 1 + 32 + 2 = 35.
    switch (op) {
    case PAT_ANY:
    case PAT_REST:
    case PAT_END:
    case PAT_ACCEPT:
        return 1;
    case PAT_OPEN:
    case PAT_CLOSE:
    case PAT_LITERAL:
    case PAT_LITERAL_RUN:
    case PAT_BACKREF:
    case PAT_BACKREF_RUN:
        return 2;
    case PAT_ANY_REPEAT:
        return 3;
    case PAT_LITERAL_REPEAT:
        return 4;
    case PAT_SET:
    case PAT_SET_RUN:
    case PAT_NOT_SET:
    case PAT_NOT_SET_RUN:
        return 17;
    case PAT_SET_REPEAT:
    case PAT_NOT_SET_REPEAT:
        return 19;
    case PAT_WIDE_SET:
    case PAT_WIDE_SET_RUN:
        return 33;
    case PAT_WIDE_SET_REPEAT:
        return 35;
    default:
        return 0;
    }
}

} // namespace

// Matches at position only. ops points at the first operation, past the anchoring byte, and
// groups.count is not reset, so a caller reusing groups must clear it.
const char *execPattern(PatternGroups &groups, const char *position, const uint8_t *ops,
                        const Reporter *reporter) {
    Matcher matcher{groups};
    const char *end = matcher.exec(position, ops, 0);
    matcher.report(reporter);
    return end;
}

int matchPattern(PatternGroups &groups, const char *subject, const uint8_t *program,
                 const char **start, const char **end, const Reporter *reporter) {
    // Only the count is reset; group positions from an earlier match stay until they are
    // overwritten.
    groups.count = 0;
    *end = nullptr;
    Matcher matcher{groups};
    const uint8_t *ops = program + 1;
    // Anchoring fixes the start alone. The match may end before the subject does unless the
    // program has an end operation.
    if (program[0] == PATTERN_ANCHORED) {
        *start = subject;
        *end = matcher.exec(subject, ops, 0);
        matcher.report(reporter);
        return *end != nullptr;
    }
    *start = nullptr;
    // One matcher serves every start, so the budget covers the whole search. The terminating NUL
    // is tried as a start too, which lets a pattern match empty text at the end.
    for (const char *p = subject; matcher.spend(1); ++p) {
        if (ops[0] != PAT_LITERAL || static_cast<uint8_t>(*p) == ops[1]) {
            if (const char *e = matcher.exec(p, ops, 0)) {
                *start = p;
                *end = e;
                return 1;
            }
            // Without this test, giving up at the last start would return below as a plain
            // mismatch, with no warning.
            if (matcher.exhausted)
                break;
        }
        if (*p == 0)
            return 0;
    }
    matcher.report(reporter);
    return 0;
}

// Returns null for a program exec can run, otherwise the reason, with at set to the offending
// operation's offset. It walks the operations once, without a subject.
const char *checkPattern(const uint8_t *program, size_t size, size_t *at) {
    *at = 0;
    if (size < 2)
        return "no operations";
    uint32_t opened = 0, closed = 0;
    int branches = 0;
    for (size_t i = 1; i < size;) {
        *at = i;
        uint8_t op = program[i];
        size_t length = operationSize(op);
        if (length == 0)
            return "unknown operation";
        // Having the whole operation inside the program lets the operand reads below go ahead
        // without bounds tests of their own.
        if (length > size - i)
            return "operation cut short";
        const uint8_t *operand = program + i + 1;
        switch (op) {
        // The accept must be the last byte, so it is the only good way out of this walk and exec
        // cannot run beyond the program.
        case PAT_ACCEPT:
            return i + 1 == size ? nullptr : "bytes after the accept operation";
        case PAT_OPEN:
        case PAT_CLOSE:
        case PAT_BACKREF:
        case PAT_BACKREF_RUN: {
            int8_t g = static_cast<int8_t>(operand[0]);
            if (!isGroup(g))
                return "group number out of 0 to 9";
            uint32_t bit = 1u << g;
            if (op == PAT_OPEN) {
                if (opened & bit)
                    return "group opened twice";
                // Opening group 2 (bit value 4) requires opened to be 3, meaning that groups 0 and
                // 1 are already open or done.
                if (opened != bit - 1)
                    return "groups not numbered from 0 in the order they open";
                opened |= bit;
            } else if (op == PAT_CLOSE) {
                if (!(opened & bit))
                    return "group closed before it is opened";
                if (closed & bit)
                    return "group closed twice";
                closed |= bit;
            } else if (!(closed & bit)) {
                return "back-reference to a group not closed before it";
            }
            break;
        }
        case PAT_LITERAL:
        case PAT_LITERAL_RUN:
        case PAT_LITERAL_REPEAT:
            // No subject byte can satisfy a literal NUL, because accepts refuses it.
            if (operand[0] == 0)
                return "literal NUL";
            break;
        case PAT_SET:
        case PAT_SET_RUN:
        case PAT_SET_REPEAT:
        case PAT_WIDE_SET:
        case PAT_WIDE_SET_RUN:
        case PAT_WIDE_SET_REPEAT:
            // Bit 0 of the first bitmap byte stands for the NUL. Plain sets must leave it clear
            // and negated sets must have it set, so the bitmap agrees with accepts.
            if (operand[0] & 1)
                return "set holding the NUL";
            break;
        case PAT_NOT_SET:
        case PAT_NOT_SET_RUN:
        case PAT_NOT_SET_REPEAT:
            if (!(operand[0] & 1))
                return "negated set admitting the NUL";
            break;
        default:
            break;
        }
        if ((op & 3) == 3) {
            // A repeat keeps its minimum and maximum in its last two bytes; 255 is exempt as it
            // means no maximum.
            uint8_t n = program[i + length - 2], m = program[i + length - 1];
            if (m != 255 && m < n)
                return "repeat whose maximum is below its minimum";
        }
        // Every run (REST and the back-reference run included) and repeat backtracks.
        if ((op & 3) == 1 || (op & 3) == 3) {
            // Operations only move forward, so each run or repeat adds at most one level of
            // backtracking to a path. Staying within this count keeps a checked program inside the
            // depth limit of the matcher.
            if (++branches > PATTERN_MAX_BRANCHES)
                return "too many runs and repeats";
        }
        i += length;
    }
    *at = size;
    return "no accept operation";
}

std::vector<uint8_t> loadPattern(const Reporter *reporter, const uint8_t *program, size_t size) {
    size_t at = 0;
    // A null program is refused at byte 0. The copy below depends on fail not returning.
    if (const char *why = program ? checkPattern(program, size, &at) : "no program")
        fail(reporter, ERR_CONFIG, "pattern program refused at byte %zu: %s", at, why);
    return std::vector<uint8_t>(program, program + size);
}

// Returns bytes that any matching subject must contain in a row, or an empty string when nothing
// can be said. Rest, open 0, 'a', 'b', close 0 gives "ab"; a mark between literals ends the run
// early, and the shorter text is still required.
std::string requiredLiteralRun(const uint8_t *program) {
    std::string run;
    if (!program || program[0] != PATTERN_ANCHORED || program[1] != PAT_REST)
        return run;
    const uint8_t *op = program + 2;
    while (*op == PAT_OPEN || *op == PAT_CLOSE)
        op += 2;
    for (; *op == PAT_LITERAL; op += 2)
        run.push_back(static_cast<char>(op[1]));
    return run;
}

int splitByPattern(const Reporter *module, const char *subject, OwnedList &pieces,
                   const uint8_t *program) {
    if (!program)
        return 0;
    // Zeroed so that a group the match never sets can be recognised by its null pointers.
    PatternGroups groups{};
    const char *start;
    const char *end;
    if (!matchPattern(groups, subject, program, &start, &end, module))
        return 0;
    const char *cursor = start;
    const char *lastEnd = nullptr; // no group taken yet
    auto append = [&](const char *at, int32_t group) {
        // A piece stores only where it ends and whether it is a group (1) or text between groups
        // (0). It begins where the previous piece ended, so the order in the list matters.
        pieces.insert(pieces.tail, SplitPiece{at, group}, false);
    };
    // Text before the match becomes a piece of its own. In "--ab12cd", a match of "ab12" with "12"
    // as its group gives ends 2, 4 and 6 with flags 0, 0 and 1; the "cd" after the match gets no
    // piece.
    if (start > subject)
        append(start, 0);
    for (int32_t g = 0; g < groups.count; ++g) {
        // A group the match never set (a table program numbering its groups with gaps) is no
        // piece.
        if (!groups.starts[g] || !groups.ends[g] || groups.ends[g] < groups.starts[g])
            continue;
        // A group nested in one already taken is skipped: after a group spanning 2 to 6, one from
        // 3 to 5 adds nothing, while an empty group at 6 still gets its piece.
        if (lastEnd && groups.starts[g] < lastEnd && groups.ends[g] <= lastEnd)
            continue;
        lastEnd = groups.ends[g];
        if (groups.starts[g] > cursor)
            append(groups.starts[g], 0);
        append(groups.ends[g], 1);
        cursor = groups.ends[g];
    }
    if (end > cursor)
        append(end, 0);
    return 1;
}

} // namespace tessivane
