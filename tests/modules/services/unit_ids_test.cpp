// Unit-ID lists in pronunciations.
#include <gtest/gtest.h>

#include "modules/services/unit_ids.h"
#include "support/capture_trace.h"

using namespace tessivane;
using namespace tessivane::test;

// A pronunciation needs a list before the first phoneme and after each one, so two phonemes take
// three lists. Result 0 means accepted, which includes text without any list: that yields neither
// plain form nor lists. Result 1 comes with a warning, while 2, for a list without a phoneme, is
// silent.
TEST(UnitIds, Pronunciations) {
    const struct {
        const char *pronunciation;
        bool english;
        int result;
        const char *plain;
        const char *lists; // per list: its action and ids, "-" for an empty list
        const char *warning;
    } cases[] = {
        {"[12]a[34]b[56]", false, 0, "ab", "0:12 0:34 0:56", nullptr},
        {"[1]ch[2]", false, 0, "ch\"", "0:1 0:2", nullptr},
        {"[1]AA[2]B[3]", true, 0, "AA B", "0:1 0:2 0:3", nullptr},
        {"[1,2]a[+3]b[]", false, 0, "ab", "0:1,2 1:3 -", nullptr},
        {"[1,]a[2]", false, 0, "a", "0:1 0:2", nullptr},
        {"abc", false, 0, "", "", nullptr},
        {"", false, 0, "", "", nullptr},
        {"[0]a[1]", false, 1, "", "", "Bad number in unit ID given in pronunciation"},
        {"a[1]", false, 1, "", "", "Missing unit ID list before first phoneme in pronunciation"},
        {"[1]a", false, 1, "", "", "Missing unit ID list after phoneme 'a' in pronunciation"},
        {"[1x]a[2]", false, 1, "", "", "Bad number in unit ID given in pronunciation"},
        {"[99999999999]a[2]", false, 1, "", "", "Bad number in unit ID given in pronunciation"},
        {"[1]", false, 2, "", "", nullptr},
    };
    for (const auto &c : cases) {
        CaptureTrace trace;
        Reporter reporter(&trace, 1, nullptr, "module");
        UnitIdLists lists(&reporter);
        std::string plain;
        EXPECT_EQ(lists.parse(c.pronunciation, c.english, plain), c.result) << c.pronunciation;
        EXPECT_EQ(plain, c.plain) << c.pronunciation;
        std::string shown;
        for (const auto &ids : lists.items) {
            if (!shown.empty())
                shown += ' ';
            // "[]" keeps its place as a null entry, so later lists still line up with their
            // phonemes.
            if (!ids) {
                shown += '-';
                continue;
            }
            // The action is 1 for a list that starts with "+", as "[+3]" shows, and 0 otherwise.
            shown += std::to_string(ids->action) + ":";
            for (int i = 0; i < ids->idCount; ++i)
                shown += (i ? "," : "") + std::to_string(ids->tabID[i]);
        }
        EXPECT_EQ(shown, c.lists) << c.pronunciation;
        if (c.warning) {
            EXPECT_TRUE(trace.contains(c.warning)) << c.pronunciation << trace.texts();
        }
    }
}

TEST(UnitIds, AListHoldsAtMostWhatAnIdsItemCounts) {
    CaptureTrace trace;
    Reporter reporter(&trace, 1, nullptr, "module");
    UnitIdLists lists(&reporter);
    std::string many = "[";
    for (int i = 0; i < 40000; ++i)
        many += "1,";
    // The comma before the bracket is no error, as "[1,]" shows above, so the refusal comes from
    // the number of ids alone.
    many += "]a[1]";
    std::string plain;
    EXPECT_EQ(lists.parse(many.c_str(), false, plain), 1);
    EXPECT_TRUE(trace.contains("Too many unit IDs given in pronunciation"));
}

TEST(UnitIds, AttachMarksTheListsOfAWord) {
    Reporter reporter(nullptr, "module");
    UnitIdLists lists(&reporter);
    std::string plain;
    ASSERT_EQ(lists.parse("[1,2]a[+3]b[]", false, plain), 0);
    LngstItem word;
    lists.attach(word);
    // The empty list is counted too, which keeps the index equal to the position in the word.
    ASSERT_EQ(word.itemListCount, 3);
    // Counts the attached item, not its ids: the list "[1,2]" also gives 1, and the empty one
    // gives 0.
    EXPECT_EQ(word._items[0][0], 1);
    EXPECT_EQ(word._items[0][1], ITEM_IDS);
    EXPECT_EQ(word._items[1][0], 1);
    EXPECT_EQ(word._items[2][0], 0);
}
