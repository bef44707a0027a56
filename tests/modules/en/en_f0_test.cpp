#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_f0.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;
using test::linked;

namespace {

double real(const char *key, const Cell *cell) {
    return cell_get_value_type(key, cell) ? cell_fget(key, cell) : -1;
}

// A phone of a label and duration, outside any structure.
CellPtr phone(const char *label, double duration) {
    CellPtr cell = cell_new();
    cell_pset(cellkey::label, label, cell.get());
    cell_fset(cellkey::duration, duration, cell.get());
    return cell;
}

class EnF0 : public ::testing::Test {
protected:
    EnF0() : reporter(&trace, 0, nullptr, "en_prosody") {}

    // Every phone 100 ms.
    void build() {
        s.build(nullptr);
        for (const ANode *p : linked(s.phonemes->root, s.phonemes.get()))
            if (!cell_get_value_type(cellkey::duration, p->cell))
                cell_fset(cellkey::duration, 100, p->cell);
    }
    std::vector<Cell *> phones() const {
        std::vector<Cell *> out;
        for (const ANode *p : linked(s.phonemes->root, s.phonemes.get()))
            out.push_back(p->cell);
        return out;
    }

    test::CaptureTrace trace;
    Reporter reporter;
    test::ProsodyItems s;
};

TEST(EnF0Targets, LowerVoicesHalveTheTargets) {
    EXPECT_EQ(lowerVoiceTarget(200), 105);
    EXPECT_EQ(lowerVoiceTarget(201), 105);
    EXPECT_EQ(lowerVoiceTarget(95), 52);
}

TEST_F(EnF0, SyllablesAreTimedAndTheLastEndsAPhrase) {
    s.word("so", "RB", "s ou *");
    SilItem sil;
    sil.silType = 1;
    sil.duration = 80;
    s.add(sil);
    s.word("go", "VB", "g ou *");
    s.word("tsk", "UH", "t s k *"); // no voiced phone: no record
    build();
    Cell *go = linked(s.syllables->root, s.syllables.get())[1]->cell;
    cell_iset(cellkey::accent, 1, go);
    std::vector<SyllableTiming> records;
    EXPECT_EQ(collectSyllableTimes(&reporter, s.syllables.get(), s.phonemes.get(), records), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[1].start, 280);
    EXPECT_DOUBLE_EQ(records[1].pauseBefore, 80);
    EXPECT_DOUBLE_EQ(records[1].nucleusStart, 380);
    EXPECT_DOUBLE_EQ(records[1].end, 480);
    EXPECT_EQ(records[1].accent, 1);
    EXPECT_EQ(records[1].boundary, 3); // none given: H-L%

    const F0FeatureVector first = encodeF0Features(&reporter, records, 0);
    const F0FeatureVector last = encodeF0Features(&reporter, records, 1);
    EXPECT_EQ(first[0], 1); // a pause of more than 50 ms follows
    EXPECT_EQ(std::vector<int32_t>(last.begin() + 5, last.begin() + 9),
              (std::vector<int32_t>{0, 1, 0, 1}));
    // The current record (offset 0): H* and H-L%; the one before it no accent, no boundary.
    EXPECT_EQ(std::vector<int32_t>(last.begin() + 36, last.begin() + 45),
              (std::vector<int32_t>{0, 1, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(std::vector<int32_t>(last.begin() + 27, last.begin() + 36),
              (std::vector<int32_t>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
    // Outside the sentence: no accent, no boundary.
    EXPECT_EQ(std::vector<int32_t>(last.begin() + 90, last.begin() + 99),
              (std::vector<int32_t>{0, 0, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(EnF0, PhonesFollowTheSegmentsAndBridgeTheGaps) {
    const std::vector<TargetSegment> segments = {
        {100, 200, 100, 200}, {200, 120, 200, 300}, {150, 150, 400, 500}};
    struct Case {
        const char *label;
        double start, duration, f0;
        std::vector<double> points; // value, relative position, ...
    } cases[] = {
        // Before the first segment: its start value, then 0 at the end unless voiced.
        {"s", 0, 50, 100, {0, 1}},
        {"a", 0, 50, 100, {100, 1}},
        {"a", 150, 100, 150, {200, 0.5, 160, 1}},
        // A pause between segments takes the bridge.
        {"#", 320, 60, 126, {144, 1}},
        // Across more boundaries than three points can tell.
        {"a", 50, 400, 100, {100, 0.125, 200, 0.375, 120, 0.625}},
    };
    for (const Case &c : cases) {
        CellPtr cell = phone(c.label, c.duration);
        size_t cursor = 0;
        const int count = phoneF0Points(&reporter, cell.get(), c.start, segments, cursor);
        ASSERT_EQ(size_t(count) * 2, c.points.size()) << c.label << c.start;
        EXPECT_DOUBLE_EQ(real(cellkey::f0, cell.get()), c.f0) << c.label << c.start;
        const char *values[] = {cellkey::f1, cellkey::f2, cellkey::f3};
        const char *times[] = {cellkey::pdur1, cellkey::pdur2, cellkey::pdur3};
        for (int i = 0; i < count; ++i) {
            EXPECT_DOUBLE_EQ(real(values[i], cell.get()), c.points[size_t(2 * i)]) << c.start;
            EXPECT_DOUBLE_EQ(real(times[i], cell.get()), c.points[size_t(2 * i + 1)]) << c.start;
        }
    }
}

TEST_F(EnF0, ASentenceGetsItsPitchAndKeepsGivenValues) {
    s.word("so", "RB", "s ou *");
    s.word("go", "VB", "g ou *");
    build();
    std::vector<Cell *> all = phones();
    cell_fset(cellkey::f0, 77, all[2]);
    computeF0(&reporter, s.syllables.get(), s.phonemes.get(), true);
    EXPECT_DOUBLE_EQ(real(cellkey::f0, all[2]), 77);
    EXPECT_EQ(cell_get_value_type(cellkey::f1, all[2]), 0);
    for (size_t i : {1u, 3u}) {
        EXPECT_GT(real(cellkey::f0, all[i]), 90) << i;
        EXPECT_GT(real(cellkey::f1, all[i]), 90) << i;
    }
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING), "");

    // Nothing voiced, nothing set.
    test::ProsodyItems quiet;
    quiet.word("tsk", "UH", "t s k *");
    quiet.build(nullptr);
    computeF0(&reporter, quiet.syllables.get(), quiet.phonemes.get(), true);
    for (const ANode *p : linked(quiet.phonemes->root, quiet.phonemes.get()))
        EXPECT_EQ(cell_get_value_type(cellkey::f0, p->cell), 0);
}

// The committed tree against the ToBI contours it was written after: a nuclear H* falls to the
// bottom at L-L%, rises to the top at H-H% and falls then rises again at L-H%; H* peaks above
// the unaccented syllable before it and L* below it.
TEST(EnF0Targets, TheTreeGivesTheContoursOfItsSource) {
    auto targets = [](int32_t firstAccent, int32_t lastAccent, int32_t boundary, size_t which) {
        std::vector<SyllableTiming> records(2);
        records[0].accent = firstAccent;
        records[1].accent = lastAccent;
        records[1].boundary = boundary;
        return evaluateF0Tree(encodeF0Features(nullptr, records, which));
    };
    const F0Targets fall = targets(0, 1, 4, 1), rise = targets(0, 1, 5, 1),
                    continuation = targets(0, 1, 6, 1);
    EXPECT_GT(fall[1], fall[4]);
    EXPECT_LT(fall[4], 120);
    EXPECT_GT(rise[4], rise[1]);
    EXPECT_GT(rise[4], 240);
    EXPECT_LT(continuation[2], continuation[0]);
    EXPECT_GT(continuation[4], continuation[2]);
    const F0Targets plain = targets(0, 1, 4, 0), high = targets(1, 1, 4, 0),
                    low = targets(2, 1, 4, 0);
    EXPECT_GT(high[2], plain[2]);
    EXPECT_LT(low[2], plain[2]);
}

} // namespace
