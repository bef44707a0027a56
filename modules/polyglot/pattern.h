#pragma once
#include <cstdint>

#include "kernel/core/containers.h"

namespace tessivane {

class Reporter;

// Opcodes of the compiled pattern programs of the rule tables.
enum PatternOp : uint8_t {
    PAT_OPEN = 2,
    PAT_LITERAL = 4,
    PAT_LITERAL_RUN = 5,
    PAT_LITERAL_REPEAT = 7,
    PAT_ANY = 8,
    PAT_REST = 9,
    PAT_ANY_REPEAT = 11,
    PAT_SET = 12,
    PAT_SET_RUN = 13,
    PAT_SET_REPEAT = 15,
    PAT_WIDE_SET = 16,
    PAT_WIDE_SET_RUN = 17,
    PAT_WIDE_SET_REPEAT = 19,
    PAT_END = 20,
    PAT_ACCEPT = 22,
    PAT_CLOSE = 24,
    PAT_BACKREF = 36,
    PAT_BACKREF_RUN = 37,
    PAT_NOT_SET = 40,
    PAT_NOT_SET_RUN = 41,
    PAT_NOT_SET_REPEAT = 43,
};

// Header byte of a program tried only at the first byte of its subject.
constexpr uint8_t PATTERN_ANCHORED = 0x60;

// Group positions of one match, owned by the caller.
struct PatternGroups {
    const char *starts[10];
    const char *ends[10];
    int32_t count; // one more than the highest group closed so far
};

// 1 when program matches the NUL-terminated subject; on failure end is null, and so is start
// for an unanchored program.
int matchPattern(PatternGroups &groups, const char *subject, const uint8_t *program,
                 const char **start, const char **end);
// Runs the operations (the program less its header) at position; the match end or null.
const char *execPattern(PatternGroups &groups, const char *position, const uint8_t *operations);

// One piece of a word cut at the groups of a match.
struct SplitPiece {
    const char *end;
    int32_t group; // 1 for the text of a group, 0 for text outside the groups
};

using OwnedList = List<SplitPiece>;

// Appends the pieces of subject to pieces when program (possibly null) matches it.
int splitByPattern(const Reporter *module, const char *subject, OwnedList &pieces,
                   const uint8_t *program);

} // namespace tessivane
