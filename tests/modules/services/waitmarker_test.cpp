/*
 * Checks a module that holds wait markers back until it knows how many samples follow them, and
 * that opens or closes the signal on start, end and purge markers. Tests feed markers and signal
 * items in order and compare the whole output as one string, so the order of items matters as much
 * as the counts. While a wait marker is unresolved, everything behind it is held too; a matching
 * marker or a flush releases it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/services/waitmarker.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// A null name leaves the field unset, which differs from setting it to an empty string; the last
// test needs both forms.
std::unique_ptr<Item> marker(int kind, const char *name) {
    auto m = std::make_unique<MarkerItem>();
    m->kind = kind;
    if (name)
        m->name.set(name);
    return m;
}

std::unique_ptr<Item> sig(int samples) {
    auto s = std::make_unique<SigItem>();
    std::vector<int16_t> data(static_cast<size_t>(samples), 1);
    s->appendSamples(data.data(), samples, 0);
    return s;
}

// The output as "W a 300", "N a", "S 100" lines.
std::string describeMarks(const std::vector<std::unique_ptr<Item>> &items) {
    std::string out;
    for (const auto &item : items) {
        if (item->type == ITEM_SIG) {
            out += "S " + std::to_string(static_cast<SigItem *>(item.get())->sampleCount);
        } else if (item->type == ITEM_MARKER) {
            auto *m = static_cast<MarkerItem *>(item.get());
            // Indexed by the marker kind, so the letters must keep the order of the enum below and
            // kinds must stay within 0 to 5.
            const char kinds[] = "NWSEPA";
            out += std::string(1, kinds[m->kind]) + " " + (m->name.get() ? m->name.get() : "-");
            // Only wait markers carry a count worth comparing; an unset name shows as "-" and an
            // empty one as nothing.
            if (m->kind == 1)
                out += " " + std::to_string(m->samples);
        }
        out += "; ";
    }
    return out;
}

enum { NORMAL = 0, WAIT = 1, START = 2, END = 3, PURGE = 4 };

} // namespace

TEST(WaitMarker, WaitMarkerGetsTheSamplesUpToTheNextMarkerOfItsName) {
    test::ModuleHarness h;
    h.start<WaitMarkerModule>();
    h.feed(marker(WAIT, "a"));
    for (int i = 0; i < 3; ++i)
        h.feed(sig(100));
    h.feed(marker(NORMAL, "b"));
    // "b" is another name, so it neither ends the count nor gets past the waiting marker.
    EXPECT_TRUE(h.output.empty());
    h.feed(marker(NORMAL, "a"));
    EXPECT_EQ(describeMarks(h.output), "W a 300; S 100; S 100; S 100; N b; N a; ");
}

TEST(WaitMarker, SecondWaitMarkerReleasesTheFirstAndIsHeld) {
    test::ModuleHarness h;
    h.start<WaitMarkerModule>();
    h.feed(marker(WAIT, "a"));
    h.feed(sig(40));
    h.feed(marker(WAIT, "a"));
    h.feed(sig(7));
    // The second marker ends the first one's count at 40 and starts its own, which the flush
    // closes at 7.
    EXPECT_EQ(describeMarks(h.output), "W a 40; S 40; ");
    h.flush();
    EXPECT_EQ(describeMarks(h.output), "W a 40; S 40; W a 7; S 7; ");
}

TEST(WaitMarker, FlushGivesEachHeldWaitMarkerTheSamplesAfterIt) {
    test::ModuleHarness h;
    h.start<WaitMarkerModule>();
    h.feed(marker(WAIT, "a"));
    h.feed(sig(10));
    h.feed(marker(WAIT, "b"));
    h.feed(sig(5));
    h.flush();
    // The first count runs on past the other wait marker, 10 + 5 = 15, while the second covers
    // only the 5 after it.
    EXPECT_EQ(describeMarks(h.output), "W a 15; S 10; W b 5; S 5; ");
}

TEST(WaitMarker, ReleasedWaitMarkerKeepsItsCount) {
    test::ModuleHarness h;
    h.start<WaitMarkerModule>();
    h.feed(marker(WAIT, "b"));
    h.feed(marker(WAIT, "a"));
    h.feed(sig(3));
    h.feed(marker(NORMAL, "a"));
    h.feed(sig(4));
    h.feed(marker(NORMAL, "a"));
    h.feed(marker(NORMAL, "b"));
    // "a" is settled at 3 by its first match, yet must wait behind "b"; the 4 later samples and
    // the second "a" leave it alone, while "b" gets 3 + 4 = 7.
    EXPECT_EQ(describeMarks(h.output), "W b 7; W a 3; S 3; N a; S 4; N a; N b; ");
}

// A start marker drops signal until the normal marker of its name arrives, and an end marker drops
// it from there on. Neither appears in the output. A purge marker is passed on and lets the signal
// through again.
TEST(WaitMarker, StartAndEndMarkersGateTheSignal) {
    struct Case {
        const char *name;
        std::vector<int> kinds; // -1 is a SIG of 10 samples
        std::string expected;
    } cases[] = {
        {"start", {START, -1, NORMAL, -1}, "N x; S 10; "},
        {"end", {END, -1, NORMAL, -1, -1}, "S 10; N x; "},
        {"purge reopens", {START, -1, PURGE, -1, NORMAL, -1}, "P x; S 10; N x; S 10; "},
        {"end purged", {END, NORMAL, -1, PURGE, -1}, "N x; P x; S 10; "},
        {"other name", {START, -1, NORMAL, -1}, ""},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.start<WaitMarkerModule>();
        // This case repeats the kinds of "start" but names the normal marker "y", so the gate
        // stays shut and both signals are lost.
        bool other = std::string(c.name) == "other name";
        for (int kind : c.kinds) {
            if (kind < 0)
                h.feed(sig(10));
            else
                h.feed(marker(kind, kind == NORMAL && other ? "y" : "x"));
        }
        h.flush();
        EXPECT_EQ(describeMarks(h.output), other ? "N y; " : c.expected) << c.name;
    }
}

TEST(WaitMarker, NamelessMarkersMatchOnlyEachOther) {
    test::ModuleHarness h;
    h.start<WaitMarkerModule>();
    h.feed(marker(WAIT, nullptr));
    h.feed(sig(2));
    h.feed(marker(NORMAL, "a"));
    EXPECT_TRUE(h.output.empty());
    // An empty name matches the unset one, so this marker ends the wait that "a" could not.
    h.feed(marker(NORMAL, ""));
    EXPECT_EQ(describeMarks(h.output), "W - 2; S 2; N a; N ; ");
}
