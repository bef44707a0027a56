#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/polyglot/pattern.h"

using namespace tessivane;

namespace {

using Program = std::vector<uint8_t>;

Program bitmapOp(uint8_t op, const char *members, size_t bytes, bool withNul = false) {
    Program p{op};
    std::vector<uint8_t> map(bytes, 0);
    for (const char *c = members; *c; ++c)
        map[static_cast<uint8_t>(*c) >> 3] |= 1 << (static_cast<uint8_t>(*c) & 7);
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

struct Match {
    bool matched;
    long start; // offsets from the subject, -1 for null
    long end;
};

Match run(const Program &program, const std::string &subject) {
    PatternGroups groups;
    const char *start = nullptr;
    const char *end = nullptr;
    int r = matchPattern(groups, subject.c_str(), program.data(), &start, &end);
    return {r == 1, start ? start - subject.c_str() : -1, end ? end - subject.c_str() : -1};
}

} // namespace

TEST(Pattern, AnchorsAndAccept) {
    EXPECT_EQ(run({0x60, PAT_ACCEPT}, "").end, 0);
    Match m = run({0x60, PAT_ACCEPT}, "word");
    EXPECT_TRUE(m.matched);
    EXPECT_EQ(m.start, 0);
    EXPECT_EQ(m.end, 0);
    m = run({0x00, PAT_END, PAT_ACCEPT}, "abc");
    EXPECT_TRUE(m.matched);
    EXPECT_EQ(m.start, 3);
    EXPECT_EQ(m.end, 3);
    m = run({0x00, PAT_LITERAL, 'z', PAT_ACCEPT}, "abc");
    EXPECT_FALSE(m.matched);
    EXPECT_EQ(m.start, -1);
    EXPECT_EQ(m.end, -1);
    m = run({0x60, PAT_LITERAL, 'b', PAT_ACCEPT}, "abc");
    EXPECT_FALSE(m.matched);
    EXPECT_EQ(m.start, 0);
    m = run({0x00, PAT_LITERAL, 'b', PAT_ANY, PAT_ACCEPT}, "abc");
    EXPECT_EQ(m.start, 1);
    EXPECT_EQ(m.end, 3);
    EXPECT_FALSE(run({0x00, PAT_LITERAL, 'c', PAT_ANY, PAT_ACCEPT}, "abc").matched);
}

TEST(Pattern, RepeatsTakeTheLongestThenBacktrack) {
    std::string many(20001, 'a');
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
    EXPECT_EQ(run({0x60, PAT_ANY_REPEAT, 2, 255, PAT_LITERAL, 'a', PAT_ACCEPT}, "banana").end, 6);
    EXPECT_FALSE(run({0x60, PAT_ANY_REPEAT, 2, 255, PAT_ACCEPT}, "b").matched);
}

TEST(Pattern, SetsNeverMatchTheTerminator) {
    Program set = cat({{0x60}, bitmapOp(PAT_SET, "e", 16), {PAT_ACCEPT}});
    Program negated = cat({{0x60}, bitmapOp(PAT_NOT_SET, "e", 16, true), {PAT_ACCEPT}});
    Program wide = cat({{0x60}, bitmapOp(PAT_WIDE_SET, "\xE9", 32), {PAT_ACCEPT}});
    EXPECT_TRUE(run(set, "e").matched);
    EXPECT_FALSE(run(set, "\xE9").matched);
    EXPECT_TRUE(run(negated, "\xE9").matched);
    EXPECT_FALSE(run(negated, "e").matched);
    EXPECT_FALSE(run(negated, "").matched);
    EXPECT_TRUE(run(wide, "\xE9").matched);
    Program negatedRun = cat({{0x60}, bitmapOp(PAT_NOT_SET_RUN, "e", 16, true), {PAT_ACCEPT}});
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
    Program emptyRun = {0x60, PAT_OPEN,        0, PAT_LITERAL_RUN, 'a', PAT_CLOSE,
                        0,    PAT_BACKREF_RUN, 0, PAT_LITERAL,     'b', PAT_ACCEPT};
    EXPECT_EQ(run(emptyRun, "b").end, 1);
    EXPECT_FALSE(run(emptyRun, "c").matched);
    Program copies = {0x60, PAT_OPEN,        0, PAT_LITERAL, 'x',       PAT_CLOSE,
                      0,    PAT_BACKREF_RUN, 0, PAT_END,     PAT_ACCEPT};
    EXPECT_TRUE(run(copies, "xxxx").matched);
    // A reference to a group not closed yet fails instead of reading stray positions.
    EXPECT_FALSE(run({0x60, PAT_BACKREF, 3, PAT_ACCEPT}, "x").matched);
}

TEST(Pattern, UnknownOpcodesAreSkipped) {
    EXPECT_EQ(run({0x60, 99, PAT_LITERAL, 'a', 1, PAT_ACCEPT}, "ab").end, 1);
}

TEST(Pattern, SplitIntoGroupPieces) {
    Program whole = {0x60, PAT_OPEN, 0, PAT_ANY_REPEAT, 2, 255, PAT_CLOSE, 0, PAT_END, PAT_ACCEPT};
    std::string word = "ab";
    OwnedList pieces;
    ASSERT_EQ(splitByPattern(nullptr, word.c_str(), pieces, whole.data()), 1);
    ASSERT_EQ(pieces.count, 1);
    EXPECT_EQ(pieces.head->value.end, word.c_str() + 2);
    EXPECT_EQ(pieces.head->value.group, 1);

    OwnedList none;
    EXPECT_EQ(splitByPattern(nullptr, "a", none, whole.data()), 0);
    EXPECT_EQ(splitByPattern(nullptr, "abc", none, nullptr), 0);
    EXPECT_EQ(none.count, 0);

    Program emptyFirst = {0x60,           PAT_OPEN, 0,   PAT_CLOSE, 0, PAT_OPEN, 1,
                          PAT_ANY_REPEAT, 2,        255, PAT_CLOSE, 1, PAT_END,  PAT_ACCEPT};
    std::string abc = "abc";
    OwnedList two;
    ASSERT_EQ(splitByPattern(nullptr, abc.c_str(), two, emptyFirst.data()), 1);
    ASSERT_EQ(two.count, 2);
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
    std::vector<std::pair<long, int>> want = {{4, 0}, {5, 0}, {6, 1}, {7, 0}};
    EXPECT_EQ(got, want);
}
