/*
 * Checks that a memo returns a stored answer only for the key that made it, and calls the maker
 * again after a takeover, a clear or a failure.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "modules/polyglot/slot_memo.h"

using namespace tessivane;

namespace {

// One slot, so that every key meets every other's.
TEST(SlotMemo, KeysTakeTheirSlotOverAndClearForgetsThem) {
    SlotMemo<std::string, 1> memo;
    int made = 0;
    struct Step {
        const char *key; // null: clear()
        bool madeAgain;
    };
    // "a" is a prefix of "ab", so a match on part of the key would show as a missing remake at the
    // third or fourth step.
    const Step steps[] = {{"ab", true},  {"ab", false},    {"a", true}, {"ab", true},
                          {"ab", false}, {nullptr, false}, {"ab", true}};
    for (const Step &step : steps) {
        if (!step.key) {
            memo.clear();
            continue;
        }
        const int before = made;
        const std::string &answer = memo.answer(step.key, [&] {
            ++made;
            return std::string(step.key) + "!";
        });
        EXPECT_EQ(answer, std::string(step.key) + "!") << step.key;
        EXPECT_EQ(made != before, step.madeAgain) << step.key;
    }
}

TEST(SlotMemo, AnAnswerThatFailsLeavesNoAnswer) {
    SlotMemo<int, 1> memo;
    EXPECT_EQ(memo.answer("a", [] { return 1; }), 1);
    // Had the failed call left "b" paired with the old 1, the next call would return 1 instead of
    // 2.
    EXPECT_THROW(memo.answer("b", []() -> int { throw std::runtime_error("no"); }),
                 std::runtime_error);
    // Neither key keeps a stale answer: both are made again.
    EXPECT_EQ(memo.answer("b", [] { return 2; }), 2);
    EXPECT_EQ(memo.answer("a", [] { return 3; }), 3);
}

} // namespace
