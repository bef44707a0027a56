#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_durations.h"
#include "modules/en/en_mrpa.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;
using test::linked;

namespace {

// A model with one group of the intercept alone.
DurationModel flatModel(int group, double milliseconds, double spread) {
    DurationModel model;
    model.model = std::make_unique<ProductModel>();
    PhoneGroupModel g;
    g.groupId = group;
    g.spread = spread;
    g.valueCounts = {1, 1, 1, 1, 1, 1};
    g.values = {0, 0, 0, 0, 0, 0};
    g.coefficients = {std::log(milliseconds)};
    model.model->groups.push_back(g);
    model.weights = std::make_unique<DurationWeights>();
    model.weights->fill(0);
    return model;
}

class EnDurations : public ::testing::Test {
protected:
    EnDurations() : reporter(&trace, 0, nullptr, "en_prosody") {}

    // The words' syllables, each word's last one word-final (as phrasing leaves them).
    void build() {
        s.build(nullptr);
        for (const ANode *word : s.wordNodes()) {
            std::vector<ANode *> own = linked(word, s.syllables.get());
            if (!own.empty())
                cell_fset(cellkey::lengthen, 0, own.back()->cell);
        }
    }
    std::vector<SyllableRecord> records() const {
        std::vector<SyllableRecord> out;
        for (const ANode *syllable : linked(s.syllables->root, s.syllables.get())) {
            out.emplace_back();
            readSyllable(nullptr, syllable, s.phonemes.get(), out.back());
        }
        return out;
    }
    int group(size_t syllable, size_t phone) const {
        std::vector<SyllableRecord> r = records();
        return phoneGroup(nullptr, syllable ? &r[syllable - 1] : nullptr, r[syllable],
                          syllable + 1 < r.size() ? &r[syllable + 1] : nullptr, phone);
    }
    std::vector<int> durations() const {
        std::vector<int> out;
        for (const ANode *p : linked(s.phonemes->root, s.phonemes.get()))
            out.push_back(int(std::lround(cell_fget(cellkey::duration, p->cell))));
        return out;
    }

    test::CaptureTrace trace;
    Reporter reporter;
    test::ProsodyItems s;
};

TEST(EnDurationBand, ThePredictionMovesWithinTheBandAndNotBelowThirty) {
    struct Case {
        double o, spread, adjustment, duration;
    } cases[] = {
        {20, 4, 0, 30},   {20, 4, 9, 30},   {20, 4, 10, 30},   {20, 10, 14, 34}, {40, 10, -15, 40},
        {40, 2, -15, 35}, {50, 4, 100, 60}, {50, 4, -100, 40}, {50, 4, 3, 53},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(boundedDuration(c.o, c.spread, c.adjustment), c.duration)
            << c.o << " " << c.adjustment;
}

TEST_F(EnDurations, StrengthAndLengtheningMovePhonesByTheirWeights) {
    s.word("ah", "UH", "a *");
    build();
    Cell *syllable = linked(s.syllables->root, s.syllables.get())[0]->cell;
    cell_fset(cellkey::strength, 0.5, syllable);
    cell_fset(cellkey::lengthen, 1, syllable);
    DurationModel model = flatModel(28, 50, 4);
    // The nucleus alone, word-final: location 7, position "final".
    (*model.weights)[weightIndex(0, 7, 0)] = 2;
    (*model.weights)[weightIndex(0, 7, 1)] = 0.5;
    (*model.weights)[weightIndex(1, 7, 0)] = 100;
    computeDurations(&reporter, s.syllables.get(), s.phonemes.get(), &model);
    EXPECT_EQ(durations(), (std::vector<int>{56})); // 50 + (2 x 0.5 + 0.5 x 1) x 4

    // No model for the group: 100 ms, with a warning.
    DurationModel other = flatModel(5, 50, 4);
    computeDurations(&reporter, s.syllables.get(), s.phonemes.get(), &other);
    EXPECT_EQ(durations(), (std::vector<int>{100}));
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING), "unknown phone group: 28\n");
    computeDurations(&reporter, s.syllables.get(), s.phonemes.get(), nullptr);
    EXPECT_EQ(durations(), (std::vector<int>{100}));
}

TEST_F(EnDurations, PhoneGroupsByPositionAndNeighbours) {
    s.word("ow", "UH", "a w *");
    s.word("ah", "UH", "a h *");
    s.word("a", "DT", "@");
    s.word("tan", "NN", "t a n *");
    s.word("attack", "NN", "@ . t a k *");
    s.word("tar", "NN", "t a r *");
    build();
    EXPECT_EQ(group(0, 1), 12); // "w" in a coda
    EXPECT_EQ(group(1, 1), 16); // "h" in a coda
    EXPECT_EQ(group(2, 0), 26); // schwa
    // A consonant starting a word is no intervocalic one; inside a word it is.
    EXPECT_EQ(group(3, 0), 15);
    EXPECT_EQ(group(5, 0), 7);
    EXPECT_EQ(group(3, 1), 28);
    EXPECT_EQ(group(6, 1), 27); // before an r
    EXPECT_EQ(group(3, 2), 18); // nasal coda
}

TEST_F(EnDurations, RightContextOfAnOpenSyllableSeesThePause) {
    s.word("go", "VB", "g ou *");
    s.word("saw", "VBD", "s oo *");
    SilItem sil;
    sil.silType = 1;
    s.add(sil);
    build();
    std::vector<SyllableRecord> r = records();
    EXPECT_EQ(rightContext(r[0], 1), 5);
    EXPECT_EQ(rightContext(r[1], 1), 7);
    EXPECT_EQ(leftContext(r[0], 1), 3); // after a voiced stop
    EXPECT_EQ(leftContext(r[1], 0), 1);
    EXPECT_EQ(derivedParameters(nullptr, r[1], 1),
              (DerivedParameters{0, 0, mrpaPhoneIndex(nullptr, "oo"), 1, 6, 7}));
}

TEST(EnDurationCoding, ParametersAreCodedByDeviationFromTheLastValue) {
    PhoneGroupModel g;
    g.valueCounts = {2, 3, 1, 1, 1, 1};
    g.values = {0, 1, 4, 5, 6, 9, 9, 9, 9};
    g.coefficients = {1, 2, 3, 4};
    EXPECT_EQ(deviationCoding(g, {0, 5, 0, 0, 0, 0}), (std::vector<double>{1, -1, 0, 1}));
    EXPECT_EQ(deviationCoding(g, {1, 6, 0, 0, 0, 0}), (std::vector<double>{1, 1, -1, -1}));
    // A value off the list is coded as its first.
    EXPECT_EQ(deviationCoding(g, {7, 8, 0, 0, 0, 0}), (std::vector<double>{1, -1, 1, 0}));
}

} // namespace

namespace {

// The committed model against Klatt's rules, DUR = MIN + (INH - MIN) x PRCNT / 100: exact where
// no rule applies (a stressed onset consonant alone is its inherent duration), within a tenth
// where the model folds his percentages into factors on the whole duration.
TEST(EnDurationData, KlattsFiguresComeOutOfTheModel) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "en_prosody");
    std::unique_ptr<DurationModel> model =
        loadDurationModel(&reporter, TESSIVANE_TEST_DATA "/../../data/en/en_durations.txt");
    ASSERT_TRUE(model && model->model && model->weights);
    EXPECT_EQ(trace.texts(), "");
    auto ms = [&](int group, int stress, int final, const char *phone, int position, int left,
                  int right) {
        double sum = 0, spread = 0;
        DerivedParameters p{stress, final, mrpaPhoneIndex(nullptr, phone), position, left, right};
        EXPECT_EQ(evaluateGroupModel(nullptr, model->model.get(), group, p, sum, spread), 1)
            << group;
        return std::exp(sum);
    };
    struct Case {
        int group, stress, final;
        const char *phone;
        int position, left, right;
        double klatt, tolerance;
    };
    const Case cases[] = {
        {17, 0, 0, "s", 0, 1, 1, 105, 0.5},               // "s" of "sea": inherent
        {13, 0, 0, "b", 0, 1, 1, 85, 0.5},                // "b" of "bee"
        {28, 0, 0, "ii", 1, 6, 7, 55 + 100 * 1.68, 0.1},  // "see." before a pause: 140 % x 120 %
        {28, 0, 0, "a", 1, 6, 6, 80 + 150 * 0.42, 0.1},   // "a" of "cat": 60 % x 70 %
        {29, 0, 0, "ai", 1, 6, 8, 150 + 100 * 0.72, 0.1}, // "ai" of "ride": 60 % x 120 %
        {26, 1, 1, "@", 1, 6, 5, 60 + 60 * 0.7 * 0.85 * 0.6, 0.1}, // an unstressed medial schwa
        {23, 0, 0, "t", 2, 1, 1, 50 + 25 * 0.85, 0.1},             // "t" of "cat": 85 % as a coda
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ms(c.group, c.stress, c.final, c.phone, c.position, c.left, c.right), c.klatt,
                    std::max(c.tolerance, c.klatt * c.tolerance))
            << c.phone << " in group " << c.group;
    // Lengthening moves the final rhyme, not the onset.
    EXPECT_GT(durationWeight(*model->weights, 0, 1, 1), 0);
    EXPECT_EQ(durationWeight(*model->weights, 0, 2, 1), 0);
    EXPECT_EQ(durationWeight(*model->weights, 1, 1, 1), 0);
}

} // namespace
