/*
 * Runs hand-assembled byte programs against short strings to pin down how the pattern matcher
 * behaves. A program is a leading byte, then operations with their operands, then an accept
 * operation. Most tests go through run(), which calls the matcher and turns its pointers into
 * offsets; others split a word into pieces by its groups. The last two tests cover loading, which
 * checks a program before use and refuses forms that the matcher itself tolerates when handed them
 * directly.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/pattern.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

using Program = std::vector<uint8_t>;

// Builds an operation followed by its bitmap, where byte c >> 3, bit c & 7 stands for character c:
// 'e' (0x65) sets bit 5 of byte 12. Sixteen bytes cover codes 0 to 127 and 32 cover all 256. A
// member must fit the map: 0xE9 needs byte 29 and would write past a 16-byte one.
Program bitmapOp(uint8_t op, const char *members, size_t bytes, bool withNul = false) {
    Program p{op};
    std::vector<uint8_t> map(bytes, 0);
    for (const char *c = members; *c; ++c)
        map[static_cast<uint8_t>(*c) >> 3] |= 1 << (static_cast<uint8_t>(*c) & 7);
    // The loop above stops at the terminator, so NUL cannot be named in members and needs its own
    // flag.
    if (withNul)
        map[0] |= 1;
    p.insert(p.end(), map.begin(), map.end());
    return p;
}

Program cat(std::initializer_list<Program> parts) {
    Program p;
    for (const auto &part : parts)
        p.insert(p.end(), part.begin(), part.end());
    return p;
}

// Holds offsets instead of pointers because the subject is often a temporary that is gone by the
// time the result is checked.
struct Match {
    bool matched;
    long start; // offsets from the subject, -1 for null
    long end;
};

Match run(const Program &program, const std::string &subject, const Reporter *reporter = nullptr) {
    // Groups and pointers start out cleared, so a position the matcher leaves alone shows up as -1
    // and not as a stray value.
    PatternGroups groups{};
    const char *start = nullptr;
    const char *end = nullptr;
    int r = matchPattern(groups, subject.c_str(), program.data(), &start, &end, reporter);
    return {r == 1, start ? start - subject.c_str() : -1, end ? end - subject.c_str() : -1};
}

} // namespace

TEST(Pattern, AnchorsAndAccept) {
    // With 0x60 as first byte the match is tried at the start of the subject alone; with 0x00
    // later starts are tried as well.
    EXPECT_EQ(run({0x60, PAT_ACCEPT}, "").end, 0);
    Match m = run({0x60, PAT_ACCEPT}, "word");
    EXPECT_TRUE(m.matched);
    EXPECT_EQ(m.start, 0);
    EXPECT_EQ(m.end, 0);
    m = run({0x00, PAT_END, PAT_ACCEPT}, "abc");
    EXPECT_TRUE(m.matched);
    // The end test fails at offsets 0 to 2, so the search goes on to the terminator and matches an
    // empty stretch there.
    EXPECT_EQ(m.start, 3);
    EXPECT_EQ(m.end, 3);
    m = run({0x00, PAT_LITERAL, 'z', PAT_ACCEPT}, "abc");
    EXPECT_FALSE(m.matched);
    // A failed search leaves both positions null, while the failed anchored match below still
    // reports its start as 0.
    EXPECT_EQ(m.start, -1);
    EXPECT_EQ(m.end, -1);
    m = run({0x60, PAT_LITERAL, 'b', PAT_ACCEPT}, "abc");
    EXPECT_FALSE(m.matched);
    EXPECT_EQ(m.start, 0);
    m = run({0x00, PAT_LITERAL, 'b', PAT_ANY, PAT_ACCEPT}, "abc");
    EXPECT_EQ(m.start, 1);
    EXPECT_EQ(m.end, 3);
    // PAT_ANY needs a real byte, and after 'c' there is just the terminator.
    EXPECT_FALSE(run({0x00, PAT_LITERAL, 'c', PAT_ANY, PAT_ACCEPT}, "abc").matched);
}

TEST(Pattern, RepeatsTakeTheLongestThenBacktrack) {
    std::string many(20001, 'a');
    // A maximum of 255 is not taken as a count: the run covers 20001 bytes. One byte more is
    // beyond its reach, so in the next check PAT_END finds an 'a' left over.
    EXPECT_EQ(run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 255, PAT_END, PAT_ACCEPT}, many).end, 20001);
    EXPECT_FALSE(
        run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 255, PAT_END, PAT_ACCEPT}, many + "a").matched);
    EXPECT_FALSE(run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 255, PAT_ACCEPT}, "b").matched);
    // With m = 3 the fourth a must be taken by what follows.
    EXPECT_EQ(run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 3, PAT_ACCEPT}, "aaaaa").end, 3);
    EXPECT_FALSE(run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 3, PAT_END, PAT_ACCEPT}, "aaaa").matched);
    EXPECT_TRUE(
        run({0x60, PAT_LITERAL_REPEAT, 'a', 1, 3, PAT_LITERAL, 'a', PAT_END, PAT_ACCEPT}, "aaaa")
            .matched);
    // A run gives back bytes to the operations after it.
    EXPECT_EQ(run({0x60, PAT_REST, PAT_LITERAL, 's', PAT_ACCEPT}, "chats").end, 5);
    // Backtracking starts from the longest run, so the last 'a' is found and the end is 6. A
    // shortest-first search would stop at the 'a' in the middle, with end 4.
    EXPECT_EQ(run({0x60, PAT_ANY_REPEAT, 2, 255, PAT_LITERAL, 'a', PAT_ACCEPT}, "banana").end, 6);
    EXPECT_FALSE(run({0x60, PAT_ANY_REPEAT, 2, 255, PAT_ACCEPT}, "b").matched);
}

TEST(Pattern, SetsNeverMatchTheTerminator) {
    // 0xE9 lies beyond a 16-byte map. Such a byte counts as not listed: it fails the plain set and
    // passes the negated one.
    Program set = cat({{0x60}, bitmapOp(PAT_SET, "e", 16), {PAT_ACCEPT}});
    // The map of a negated set lists the bytes to refuse, so NUL must be in it. Without that bit
    // the set would accept the terminator and the match could run past the end of the subject.
    Program negated = cat({{0x60}, bitmapOp(PAT_NOT_SET, "e", 16, true), {PAT_ACCEPT}});
    Program wide = cat({{0x60}, bitmapOp(PAT_WIDE_SET, "\xE9", 32), {PAT_ACCEPT}});
    EXPECT_TRUE(run(set, "e").matched);
    EXPECT_FALSE(run(set, "\xE9").matched);
    EXPECT_TRUE(run(negated, "\xE9").matched);
    EXPECT_FALSE(run(negated, "e").matched);
    EXPECT_FALSE(run(negated, "").matched);
    EXPECT_TRUE(run(wide, "\xE9").matched);
    Program negatedRun = cat({{0x60}, bitmapOp(PAT_NOT_SET_RUN, "e", 16, true), {PAT_ACCEPT}});
    // The literal is split because "\xE9e" would be read as one longer hexadecimal escape.
    EXPECT_EQ(run(negatedRun, "xy\xE9"
                              "e")
                  .end,
              3);
    EXPECT_EQ(run(negatedRun, "xyz").end, 3);
}

TEST(Pattern, BackReferences) {
    // (a+)-\0 and (a*)\0* over words whose group can be empty.
    Program same = {0x60, PAT_OPEN,    0,   PAT_LITERAL_REPEAT, 'a', 1,       255,       PAT_CLOSE,
                    0,    PAT_LITERAL, '-', PAT_BACKREF,        0,   PAT_END, PAT_ACCEPT};
    EXPECT_TRUE(run(same, "aa-aa").matched);
    EXPECT_FALSE(run(same, "aa-a").matched);
    // The group matches nothing here, so its copies are empty as well. Repeating an empty copy
    // makes no progress, and the run must stop instead of looping; 'b' then matches at offset 0.
    Program emptyRun = {0x60, PAT_OPEN,        0, PAT_LITERAL_RUN, 'a', PAT_CLOSE,
                        0,    PAT_BACKREF_RUN, 0, PAT_LITERAL,     'b', PAT_ACCEPT};
    EXPECT_EQ(run(emptyRun, "b").end, 1);
    EXPECT_FALSE(run(emptyRun, "c").matched);
    // The group takes the first x and the run takes the three others as copies of it.
    Program copies = {0x60, PAT_OPEN,        0, PAT_LITERAL, 'x',       PAT_CLOSE,
                      0,    PAT_BACKREF_RUN, 0, PAT_END,     PAT_ACCEPT};
    EXPECT_TRUE(run(copies, "xxxx").matched);
    // A reference to a group not closed yet fails instead of reading stray positions.
    EXPECT_FALSE(run({0x60, PAT_BACKREF, 3, PAT_ACCEPT}, "x").matched);
}

TEST(Pattern, UnknownOpcodesAreSkipped) {
    // The matcher steps over 99, and over the stray 1 after the literal, one byte at a time.
    // loadPattern refuses such a program.
    EXPECT_EQ(run({0x60, 99, PAT_LITERAL, 'a', 1, PAT_ACCEPT}, "ab").end, 1);
}

TEST(Pattern, SplitIntoGroupPieces) {
    Program whole = {0x60, PAT_OPEN, 0, PAT_ANY_REPEAT, 2, 255, PAT_CLOSE, 0, PAT_END, PAT_ACCEPT};
    std::string word = "ab";
    OwnedList pieces;
    // The pieces point into the subject, so the word must be a named string that outlives the
    // list.
    ASSERT_EQ(splitByPattern(nullptr, word.c_str(), pieces, whole.data()), 1);
    ASSERT_EQ(pieces.count, 1);
    EXPECT_EQ(pieces.head->value.end, word.c_str() + 2);
    // This is a flag, 1 for a piece that comes from a group and 0 for text around it. The group in
    // this program has number 0.
    EXPECT_EQ(pieces.head->value.group, 1);

    OwnedList none;
    // "a" is shorter than the minimum of two, and the next call has no program at all. Both return
    // 0 and leave the list empty.
    EXPECT_EQ(splitByPattern(nullptr, "a", none, whole.data()), 0);
    EXPECT_EQ(splitByPattern(nullptr, "abc", none, nullptr), 0);
    EXPECT_EQ(none.count, 0);

    Program emptyFirst = {0x60,           PAT_OPEN, 0,   PAT_CLOSE, 0, PAT_OPEN, 1,
                          PAT_ANY_REPEAT, 2,        255, PAT_CLOSE, 1, PAT_END,  PAT_ACCEPT};
    std::string abc = "abc";
    OwnedList two;
    ASSERT_EQ(splitByPattern(nullptr, abc.c_str(), two, emptyFirst.data()), 1);
    ASSERT_EQ(two.count, 2);
    // A group that matched nothing still yields a piece, which ends where the word starts.
    EXPECT_EQ(two.head->value.end, abc.c_str());
    EXPECT_EQ(two.head->value.group, 1);
    EXPECT_EQ(two.tail->value.end, abc.c_str() + 3);
    EXPECT_EQ(two.tail->value.group, 1);

    // Text around a group: "sous" + (marin) + "s" found inside "sousmarins".
    Program inner = {0x00, PAT_LITERAL, 'm', PAT_OPEN,    0,   PAT_LITERAL,
                     'a',  PAT_CLOSE,   0,   PAT_LITERAL, 'r', PAT_ACCEPT};
    std::string sm = "sousmarins";
    OwnedList three;
    ASSERT_EQ(splitByPattern(nullptr, sm.c_str(), three, inner.data()), 1);
    std::vector<std::pair<long, int>> got;
    for (auto *n = three.head; n; n = n->next)
        got.push_back({n->value.end - sm.c_str(), n->value.group});
    // The ends of "sous", "m", the group "a" and "r". The search first succeeds at the 'm', the
    // text before it becomes a piece of its own, and the "ins" after the match gets none.
    std::vector<std::pair<long, int>> want = {{4, 0}, {5, 0}, {6, 1}, {7, 0}};
    EXPECT_EQ(got, want);
    // A group the program never sets (numbering with a gap) is no piece.
    Program gap = {0x60, PAT_OPEN, 1, PAT_ANY, PAT_CLOSE, 1, PAT_ACCEPT};
    std::string ab = "ab";
    OwnedList one;
    ASSERT_EQ(splitByPattern(nullptr, ab.c_str(), one, gap.data()), 1);
    ASSERT_EQ(one.count, 1);
    EXPECT_EQ(one.head->value.end, ab.c_str() + 1);
    EXPECT_EQ(one.head->value.group, 1);
}

// run() hands its bytes to the matcher without loading them, so these checks depend on the
// matcher's own record of which groups are complete.
TEST(Pattern, ReferencesReadOnlyGroupsThisPathOpenedAndClosed) {
    // A group closed but never opened, or opened after its close: no start to compare from.
    EXPECT_FALSE(run({0x60, PAT_CLOSE, 0, PAT_BACKREF, 0, PAT_ACCEPT}, "x").matched);
    EXPECT_FALSE(run({0x60, PAT_CLOSE, 0, PAT_BACKREF_RUN, 0, PAT_ACCEPT}, "x").matched);
    EXPECT_FALSE(
        run({0x60, PAT_CLOSE, 0, PAT_OPEN, 0, PAT_ANY, PAT_BACKREF, 0, PAT_ACCEPT}, "xx").matched);
    // Group 2 closed raises the count past group 0, which stays unset.
    EXPECT_FALSE(run({0x60, PAT_OPEN, 2, PAT_CLOSE, 2, PAT_BACKREF, 0, PAT_ACCEPT}, "x").matched);
}

TEST(Pattern, ABudgetEndsRunawayBacktrackingWithOneReport) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "pattern");
    std::string as(40, 'a');
    // The subject has no 'x', so each way of sharing forty bytes among the twelve runs fails in
    // the end. Trying them all would take far too long, and the budget is what stops it.
    Program nestedRests = {0x00};
    for (int i = 0; i < 12; ++i)
        nestedRests.push_back(PAT_REST);
    nestedRests.insert(nestedRests.end(), {PAT_LITERAL, 'x', PAT_ACCEPT});
    Program nestedRepeats = {0x60};
    for (int i = 0; i < 12; ++i)
        nestedRepeats.insert(nestedRepeats.end(), {PAT_ANY_REPEAT, 0, 255});
    nestedRepeats.insert(nestedRepeats.end(), {PAT_LITERAL, 'x', PAT_ACCEPT});
    Program deep = {0x60}; // deeper than any sound program may be
    for (int i = 0; i < PATTERN_MAX_BRANCHES + 50; ++i)
        deep.push_back(PAT_REST);
    deep.insert(deep.end(), {PAT_LITERAL, 'x', PAT_ACCEPT});
    for (const Program *p : {&nestedRests, &nestedRepeats, &deep}) {
        trace.clear();
        EXPECT_FALSE(run(*p, as, &reporter).matched);
        // nestedRests may start at any offset, yet giving up is reported once and not again for
        // each start.
        ASSERT_EQ(trace.records.size(), 1u) << trace.texts();
        EXPECT_NE(trace.records[0].text.find("pattern match given up"), std::string::npos);
    }
    // The same nesting finds a match that lies within the budget, without a report.
    trace.clear();
    // Here the runs have to give back just the final 'x', so the match comes early: 40 bytes and
    // the 'x' give 41.
    EXPECT_EQ(run(nestedRests, as + "x", &reporter).end, 41);
    EXPECT_TRUE(trace.records.empty()) << trace.texts();
}

TEST(PatternLoad, SoundProgramsLoadAsTheyAre) {
    Program programs[] = {
        {0x60, PAT_ACCEPT},
        {0x60, PAT_OPEN, 0, PAT_LITERAL_REPEAT, 'a', 1, 255, PAT_CLOSE, 0, PAT_LITERAL, '-',
         PAT_BACKREF, 0, PAT_END, PAT_ACCEPT},
        cat({{0x00}, bitmapOp(PAT_NOT_SET_REPEAT, "e", 16, true), {2, 3, PAT_ACCEPT}}),
        cat({{0x60}, bitmapOp(PAT_WIDE_SET_RUN, "\xE9", 32), {PAT_REST, PAT_ACCEPT}}),
    };
    // Loading checks a program without rewriting it, so the result equals the input byte for byte.
    // In the third program the 2 and 3 behind the bitmap are the minimum and maximum of the
    // repeat.
    for (const Program &p : programs)
        EXPECT_EQ(loadPattern(nullptr, p.data(), p.size()), p);
}

TEST(PatternLoad, UnsoundProgramsAreRefusedWithCode3) {
    // The loop runs once more than PATTERN_MAX_BRANCHES, which makes this the smallest program of
    // runs over the limit.
    Program manyRuns = {0x60};
    for (int i = 0; i <= PATTERN_MAX_BRANCHES; ++i)
        manyRuns.push_back(PAT_REST);
    manyRuns.push_back(PAT_ACCEPT);
    // Where a message names a byte, it is the offset of the refused operation, with the leading
    // byte as 0. In the program that opens group 0 twice, the second open stands at byte 3.
    struct Case {
        Program program;
        const char *message;
    } cases[] = {
        {{0x60}, "byte 0: no operations"},
        {{0x60, PAT_CLOSE, 0, PAT_BACKREF, 0, PAT_ACCEPT}, "byte 1: group closed before it is"},
        {{0x60, PAT_OPEN, 0, PAT_OPEN, 0, PAT_ACCEPT}, "byte 3: group opened twice"},
        {{0x60, PAT_OPEN, 0, PAT_CLOSE, 0, PAT_CLOSE, 0, PAT_ACCEPT}, "group closed twice"},
        {{0x60, PAT_OPEN, 0, PAT_BACKREF, 0, PAT_CLOSE, 0, PAT_ACCEPT}, "group not closed"},
        {{0x60, PAT_OPEN, 1, PAT_CLOSE, 1, PAT_ACCEPT}, "byte 1: groups not numbered from 0"},
        {{0x60, PAT_OPEN, 0, PAT_OPEN, 2, PAT_ACCEPT}, "byte 3: groups not numbered from 0"},
        {{0x60, PAT_OPEN, 10, PAT_ACCEPT}, "group number out of 0 to 9"},
        {{0x60, PAT_OPEN, 0xFF, PAT_ACCEPT}, "group number out of 0 to 9"},
        {{0x60, PAT_LITERAL}, "byte 1: operation cut short"},
        {cat({{0x60}, bitmapOp(PAT_SET, "", 10)}), "operation cut short"},
        {{0x60, 99, PAT_ACCEPT}, "byte 1: unknown operation"},
        {{0x60, PAT_ACCEPT, PAT_ACCEPT}, "bytes after the accept operation"},
        {{0x60, PAT_LITERAL, 'a'}, "byte 3: no accept operation"},
        {{0x60, PAT_LITERAL, 0, PAT_ACCEPT}, "literal NUL"},
        {cat({{0x60}, bitmapOp(PAT_SET_RUN, "a", 16, true), {PAT_ACCEPT}}), "set holding the NUL"},
        {cat({{0x60}, bitmapOp(PAT_NOT_SET, "a", 16), {PAT_ACCEPT}}), "negated set admitting"},
        {{0x60, PAT_LITERAL_REPEAT, 'a', 5, 3, PAT_ACCEPT}, "maximum is below its minimum"},
        {manyRuns, "too many runs and repeats"},
    };
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "pattern");
    for (const Case &c : cases) {
        trace.clear();
        // loadPattern throws a plain int, so the code is caught by hand. The failure after the
        // call is reached if nothing was thrown.
        try {
            loadPattern(&reporter, c.program.data(), c.program.size());
            ADD_FAILURE() << c.message;
        } catch (int code) {
            EXPECT_EQ(code, ERR_CONFIG);
        }
        // One report per program: loading stops at the first fault and does not list later ones.
        ASSERT_EQ(trace.records.size(), 1u) << c.message;
        EXPECT_NE(trace.records[0].text.find(c.message), std::string::npos)
            << trace.records[0].text;
    }
}
