#include "modules/polyglot/pattern.h"

#include <cstring>

namespace tessivane {

namespace {

constexpr int REPEAT_UNBOUNDED = 20000;

bool inSet(const uint8_t *bitmap, uint8_t c) {
    return (bitmap[c >> 3] >> (c & 7)) & 1;
}

// Whether the single-byte operation at op (its opcode family base) accepts c.
bool accepts(uint8_t base, const uint8_t *operand, uint8_t c) {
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

int allowance(uint8_t n, uint8_t m) {
    if (m == 255)
        return REPEAT_UNBOUNDED;
    return m > n ? m - n : 0;
}

// Tries rest at every position from far down to near, longest first.
const char *backtrack(PatternGroups &groups, const char *near, const char *far,
                      const uint8_t *rest) {
    for (const char *p = far;; --p) {
        if (const char *e = execPattern(groups, p, rest))
            return e;
        if (p == near)
            return nullptr;
    }
}

bool validGroup(const PatternGroups &groups, int8_t g, bool closed) {
    return g >= 0 && g < 10 && (!closed || g < groups.count);
}

} // namespace

const char *execPattern(PatternGroups &groups, const char *position, const uint8_t *ops) {
    const uint8_t *s = reinterpret_cast<const uint8_t *>(position);
    for (;;) {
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
            if (!validGroup(groups, g, false))
                return nullptr;
            if (op == PAT_OPEN) {
                groups.starts[g] = reinterpret_cast<const char *>(s);
            } else {
                groups.ends[g] = reinterpret_cast<const char *>(s);
                if (groups.count < g + 1)
                    groups.count = g + 1;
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
            const uint8_t *far = s + strlen(reinterpret_cast<const char *>(s));
            return backtrack(groups, reinterpret_cast<const char *>(s),
                             reinterpret_cast<const char *>(far), ops + 1);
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
            bool repeat = (op & 3) == 3;
            uint8_t base = repeat ? op - 3 : op - 1;
            const uint8_t *operand = ops + 1;
            size_t size = operandSize(base);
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
            const uint8_t *far = s;
            while ((extra < 0 || far - s < extra) && accepts(base, operand, *far))
                ++far;
            return backtrack(groups, reinterpret_cast<const char *>(s),
                             reinterpret_cast<const char *>(far), rest);
        }
        case PAT_BACKREF:
        case PAT_BACKREF_RUN: {
            int8_t g = static_cast<int8_t>(ops[1]);
            if (!validGroup(groups, g, true) || groups.ends[g] < groups.starts[g])
                return nullptr;
            size_t length = groups.ends[g] - groups.starts[g];
            const char *text = groups.starts[g];
            const char *p = reinterpret_cast<const char *>(s);
            if (op == PAT_BACKREF) {
                if (strncmp(text, p, length) != 0)
                    return nullptr;
                s += length;
                ops += 2;
                break;
            }
            if (length == 0)
                return execPattern(groups, p, ops + 2);
            const char *far = p;
            while (strncmp(text, far, length) == 0)
                far += length;
            for (;; far -= length) {
                if (const char *e = execPattern(groups, far, ops + 2))
                    return e;
                if (far == p)
                    return nullptr;
            }
        }
        default:
            ++ops;
            break;
        }
    }
}

int matchPattern(PatternGroups &groups, const char *subject, const uint8_t *program,
                 const char **start, const char **end) {
    groups.count = 0;
    *end = nullptr;
    const uint8_t *ops = program + 1;
    if (program[0] == PATTERN_ANCHORED) {
        *start = subject;
        *end = execPattern(groups, subject, ops);
        return *end != nullptr;
    }
    *start = nullptr;
    const char *p = subject;
    for (;; ++p) {
        if (ops[0] != PAT_LITERAL || static_cast<uint8_t>(*p) == ops[1]) {
            if (const char *e = execPattern(groups, p, ops)) {
                *start = p;
                *end = e;
                return 1;
            }
        }
        if (*p == 0)
            return 0;
    }
}

int splitByPattern(const Reporter *, const char *subject, OwnedList &pieces,
                   const uint8_t *program) {
    if (!program)
        return 0;
    PatternGroups groups{};
    const char *start;
    const char *end;
    if (!matchPattern(groups, subject, program, &start, &end))
        return 0;
    const char *cursor = start;
    const char *lastEnd = nullptr; // no group taken yet
    auto append = [&](const char *at, int32_t group) {
        pieces.insert(pieces.tail, SplitPiece{at, group}, false);
    };
    if (start > subject)
        append(start, 0);
    for (int32_t g = 0; g < groups.count; ++g) {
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
