/*
 * Runs the pause-merging and the item-sorting modules in a harness and compares the items they let
 * out, written as one short string, with the expected stream. Small factories build the items,
 * feed() hands each one to the module, and the results gather in h.output, which the tests do not
 * clear between checks. Both modules hold items back, so the moment of a check matters as much as
 * the order it finds: before or after a flush, or an SGM item of code 48. Word lists that cannot
 * be satisfied must end in the thrown code 5 and a trace message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/select/break.h"
#include "modules/select/sort.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

std::unique_ptr<Item> sil(int type, int duration = 100) {
    auto s = std::make_unique<SilItem>();
    s->silType = type;
    s->duration = duration;
    return s;
}

std::unique_ptr<Item> pho(const char *label) {
    auto p = std::make_unique<PhoItem>();
    p->label.set(label);
    p->phonemeClass = 1;
    return p;
}

std::unique_ptr<Item> marker(const char *name) {
    auto m = std::make_unique<MarkerItem>();
    m->name.set(name);
    return m;
}

std::unique_ptr<Item> sgm(int code) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    return s;
}

std::unique_ptr<Item> rate() {
    return std::make_unique<RateItem>();
}

// A word whose _items holds the given lists of item types.
std::unique_ptr<Item> word(const char *text, const std::vector<std::vector<int>> &lists) {
    auto w = std::make_unique<LngstItem>();
    w->word.set(text);
    w->itemListCount = static_cast<int32_t>(lists.size());
    // Without lists the count is 0 and _items is not allocated; the sort module then lets the word
    // straight through.
    if (!lists.empty()) {
        w->_items = std::make_unique<std::unique_ptr<uint8_t[]>[]>(lists.size());
        for (size_t k = 0; k < lists.size(); ++k) {
            // Each list is a length byte followed by the item types, so {ITEM_MARKER, ITEM_MARKER}
            // takes three bytes: 2, type, type. The length must fit in 8 bits.
            w->_items[k] = std::make_unique<uint8_t[]>(lists[k].size() + 1);
            w->_items[k][0] = static_cast<uint8_t>(lists[k].size());
            for (size_t j = 0; j < lists[k].size(); ++j)
                w->_items[k][j + 1] = static_cast<uint8_t>(lists[k][j]);
        }
    }
    return w;
}

// The items as "S1", "P:a", "M:x", "G48", "W:le", "R" words.
std::string describe(const std::vector<std::unique_ptr<Item>> &items) {
    std::string out;
    for (const auto &item : items) {
        if (!out.empty())
            out += " ";
        // The type tag decides the cast, so it must agree with the object's real class.
        switch (item->type) {
        case ITEM_SIL:
            out += "S" + std::to_string(static_cast<SilItem *>(item.get())->silType);
            break;
        case ITEM_PHO:
            out += std::string("P:") + static_cast<PhoItem *>(item.get())->label.get();
            break;
        case ITEM_MARKER:
            out += std::string("M:") + static_cast<MarkerItem *>(item.get())->name.get();
            break;
        case ITEM_SGM:
            out += "G" + std::to_string(static_cast<SgmItem *>(item.get())->code);
            break;
        case ITEM_LNGST:
            out += std::string("W:") + static_cast<LngstItem *>(item.get())->word.get();
            break;
        case ITEM_RATE:
            out += "R";
            break;
        default:
            // An unexpected type appears as "?" and its number, so it breaks the comparison
            // instead of vanishing from the text.
            out += "?" + std::to_string(item->type);
        }
    }
    return out;
}

struct BreakCase {
    const char *name;
    // The table holds functions because feed() takes ownership of an item, and a unique_ptr cannot
    // be copied out of a constant table.
    std::vector<std::function<std::unique_ptr<Item>()>> items;
    const char *beforeFlush;
    const char *afterFlush;
};

TEST(BreakModule, MergesPauses) {
    const BreakCase cases[] = {
        {"two pauses of type 0 both stay, released by the next phoneme",
         {[] { return sil(0); }, [] { return sil(0); }, [] { return pho("a"); }},
         "S0 S0 P:a",
         "S0 S0 P:a"},
        {"the type-1 pause wins over a later one; an SGM between them does not matter",
         {[] { return sil(1); }, [] { return sgm(20); }, [] { return sil(2); }},
         "",
         "S1 G20"},
        {"a marker between two pauses prevents the comparison and releases the first",
         {[] { return sil(1); }, [] { return marker("m"); }, [] { return sil(2); }},
         "S1 M:m",
         "S1 M:m S2"},
        {"types 2, 1, 2 leave the type-1 pause",
         {[] { return sil(2); }, [] { return sil(1); }, [] { return sil(2); }},
         "",
         "S1"},
        {"a first pause is held until flush", {[] { return sil(2); }}, "", "S2"},
        {"a later winner deletes the earlier pause",
         {[] { return sil(0); }, [] { return sil(1); }, [] { return pho("a"); }},
         "S1 P:a",
         "S1 P:a"},
    };
    for (const BreakCase &c : cases) {
        ModuleHarness h;
        h.start<BreakModule>();
        for (const auto &make : c.items)
            h.feed(make());
        // What is missing here but present after the flush was being held: for types 2, 1, 2
        // nothing is out yet, and the flush releases the surviving S1.
        EXPECT_EQ(describe(h.output), c.beforeFlush) << c.name;
        h.flush();
        EXPECT_EQ(describe(h.output), c.afterFlush) << c.name;
    }
}

TEST(SortModule, PlacesListedItemsAtThePhonemes) {
    ModuleHarness h;
    h.start<SortModule>();
    // List k belongs to the k-th phoneme after the word, counted from 0: the marker goes before a,
    // nothing before b, and the rate before c, although both items are fed ahead of a.
    h.feed(word("le", {{ITEM_MARKER}, {}, {ITEM_RATE}}));
    h.feed(marker("m"));
    h.feed(rate());
    h.feed(pho("a"));
    h.feed(pho("b"));
    h.feed(pho("c"));
    EXPECT_EQ(describe(h.output), "");
    h.feed(sgm(48));
    EXPECT_EQ(describe(h.output), "W:le M:m P:a P:b R P:c G48");
}

TEST(SortModule, TwoEntriesOfOneTypeTakeTwoItemsInStreamOrder) {
    ModuleHarness h;
    h.start<SortModule>();
    // The two entries are in the second phoneme's list and claim x and y, the first two markers in
    // the stream. z is not claimed and keeps its place before the first phoneme.
    h.feed(word("w", {{}, {ITEM_MARKER, ITEM_MARKER}}));
    h.feed(marker("x"));
    h.feed(marker("y"));
    h.feed(marker("z"));
    h.feed(pho("a"));
    h.feed(pho("b"));
    h.flush();
    EXPECT_EQ(describe(h.output), "W:w M:z P:a M:x M:y P:b");
}

TEST(SortModule, WordsWaitForTheirPhonemes) {
    ModuleHarness h;
    h.start<SortModule>();
    h.feed(word("un", {{ITEM_MARKER}}));
    h.feed(marker("1"));
    h.feed(word("deux", {{ITEM_MARKER}}));
    h.feed(marker("2"));
    EXPECT_EQ(describe(h.output), "");
    h.feed(pho("a"));
    h.feed(pho("b"));
    EXPECT_EQ(describe(h.output), "");
    h.feed(sgm(48));
    // Both words take the first unlocked marker after them: the first word's marker 1 is
    // placed, the second's search then finds marker 2.
    EXPECT_EQ(describe(h.output), "W:un W:deux M:1 M:2 P:a P:b G48");
}

TEST(SortModule, PhraseBreakWithoutPhoneme) {
    ModuleHarness h;
    h.start<SortModule>();
    h.feed(word("w", {{ITEM_MARKER}}));
    h.feed(marker("m"));
    // The error rises while the SGM item is being fed, not at a flush: the word's marker has no
    // phoneme to go to.
    EXPECT_EQ(thrownCode([&] { h.feed(sgm(48)); }), 5);
    EXPECT_TRUE(h.trace.contains("Cannot map a PHO item"));
}

TEST(SortModule, MissingListedItem) {
    ModuleHarness h;
    h.start<SortModule>();
    h.feed(word("w", {{ITEM_RATE}}));
    h.feed(pho("a"));
    EXPECT_EQ(thrownCode([&] { h.flush(); }), 5);
    // The listed rate item was not fed. The number in the message is that of ITEM_RATE, so
    // renumbering the item types changes this text.
    EXPECT_TRUE(h.trace.contains("Cannot map a item of type 13"));
}

TEST(SortModule, NullList) {
    ModuleHarness h;
    h.start<SortModule>();
    auto w = word("w", {{}, {}});
    // The list is dropped before the word is handed over, while itemListCount stays 2. Only one
    // phoneme follows, so the null list has no phoneme of its own, and it must still be reported.
    static_cast<LngstItem *>(w.get())->_items[1].reset();
    h.feed(std::move(w));
    h.feed(pho("a"));
    EXPECT_EQ(thrownCode([&] { h.flush(); }), 5);
    EXPECT_TRUE(h.trace.contains("Get a NULL list in field _items of a LNGST"));
}

TEST(SortModule, WordWithoutListsIsNotQueued) {
    ModuleHarness h;
    h.start<SortModule>();
    h.feed(word("w", {}));
    h.feed(marker("m"));
    EXPECT_EQ(describe(h.output), "W:w M:m");
}

} // namespace
