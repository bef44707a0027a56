#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Work one match may do (operations run, positions tried, bytes scanned by runs) before it gives
// up: nested runs backtrack exponentially, and a match that would take longer fails.
constexpr int64_t PATTERN_STEP_BUDGET = int64_t{1} << 22;
// Runs, repeats and back-reference runs a loaded program may hold, and the recursion depth the
// interpreter allows: each of them recurses once.
constexpr int PATTERN_MAX_BRANCHES = 100;

// Group positions of one match, owned by the caller.
struct PatternGroups {
    const char *starts[10];
    const char *ends[10];
    int32_t count; // one more than the highest group closed so far
};

// 1 when program matches the NUL-terminated subject; on failure end is null, and so is start
// for an unanchored program. A match that exceeds PATTERN_STEP_BUDGET fails, with one warning
// through reporter when there is one.
int matchPattern(PatternGroups &groups, const char *subject, const uint8_t *program,
                 const char **start, const char **end, const Reporter *reporter = nullptr);
// Runs the operations (the program less its header) at position; the match end or null.
const char *execPattern(PatternGroups &groups, const char *position, const uint8_t *operations,
                        const Reporter *reporter = nullptr);

// Checks a program of size bytes before it is trusted: every operation whole and known, the
// program ending at its first accept, groups numbered from 0 in the order they open, each
// opened once and closed once after it, a back-reference only to a group closed before it, the
// NUL never a member, n <= m in repeats (m = 255 unbounded) and at most PATTERN_MAX_BRANCHES
// runs. Null when the program is sound,
// else what is wrong, with *at the offset of the operation at fault.
const char *checkPattern(const uint8_t *program, size_t size, size_t *at);
// A copy of a program read from outside data, checked by checkPattern; a program that fails is
// reported through reporter and throws ERR_CONFIG.
std::vector<uint8_t> loadPattern(const Reporter *reporter, const uint8_t *program, size_t size);

// The literal bytes an anchored program that begins with any text (PAT_REST) needs next, group
// marks passed over: a subject without them somewhere cannot match. Empty for other programs.
std::string requiredLiteralRun(const uint8_t *program);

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
