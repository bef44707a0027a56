/*
 * Checks how one phoneme cell is turned into output items. The fixture fills a cell with a label,
 * duration, pitch and optional turning points, hands it to putPhoneme, and writes the items that
 * reach the sink as a short text for the tests to compare. Warnings travel through a reporter into
 * a captured trace, which is read back as text. A last test checks that emitSgm delivers a single
 * mark with its code and value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_phoneme_output.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

constexpr const char *SOURCE = "modules/english/en_prosody/en_prosody_put_strm";

// The time is a fraction of the phone's duration, the value a pitch in Hz: {0.5, 130} in a 120 ms
// phone asks for 130 Hz after 60 ms.
struct Point {
    double at, value;
};

class EnPhonemeOutput : public ::testing::Test {
protected:
    EnPhonemeOutput() : reporter(&trace, 0, nullptr, "en_prosody") {}

    // The items one phoneme cell gives: "PHO label pitch (length change)..." or "SIL d p t".
    std::string put(const char *label, double duration, double f0, std::vector<Point> points = {},
                    int silType = -1, PauseLevel level = PAUSE_LEVEL_SYNTAGMA) {
        CellPtr cell = cell_new();
        if (label)
            cell_pset(cellkey::label, label, cell.get());
        cell_fset(cellkey::duration, duration, cell.get());
        cell_fset(cellkey::f0, f0, cell.get());
        // There are three time keys and three pitch keys, so points may hold at most three
        // entries; a fourth would index past these arrays.
        const char *times[] = {cellkey::pdur1, cellkey::pdur2, cellkey::pdur3};
        const char *values[] = {cellkey::f1, cellkey::f2, cellkey::f3};
        for (size_t i = 0; i < points.size(); ++i) {
            cell_fset(times[i], points[i].at, cell.get());
            cell_fset(values[i], points[i].value, cell.get());
        }
        // With the default of -1 the silence keys stay absent from the cell. The percentage is
        // fixed at 40, so a 40 or a 0 in the result shows whether it was carried over.
        if (silType >= 0) {
            cell_iset(cellkey::silType, silType, cell.get());
            cell_iset(cellkey::silPercentDuration, 40, cell.get());
        }
        std::string out;
        // The sink may be called zero times, which leaves the text empty; that is how the tests
        // recognise a dropped phone or pause.
        putPhoneme(&reporter, nullptr, cell.get(), level, [&out](std::unique_ptr<Item> item) {
            if (item->type == ITEM_PHO) {
                const auto &pho = static_cast<const PhoItem &>(*item);
                out += "PHO " + std::string(pho.label.get()) + " " + std::to_string(pho.startValue);
                for (int i = 0; i < pho.segmentCount; ++i)
                    out += " (" + std::to_string(pho.segments[i].length) + " " +
                           std::to_string(pho.segments[i].delta) + ")";
            } else if (item->type == ITEM_SIL) {
                const auto &sil = static_cast<const SilItem &>(*item);
                out += "SIL " + std::to_string(sil.duration) + " " + std::to_string(sil.percent) +
                       " " + std::to_string(sil.silType);
            }
        });
        return out;
    }
    std::string warnings() {
        std::string text = trace.texts(TessivaneTrace::TRACE_WARNING);
        // Emptied after reading, so the next call returns just what has been reported since this
        // one.
        trace.records.clear();
        return text;
    }

    test::CaptureTrace trace;
    Reporter reporter;
};

TEST_F(EnPhonemeOutput, PhonesAreCutIntoAtMostThreeSegments) {
    EXPECT_EQ(put("a", 120, 100, {{0.5, 130}}), "PHO a 100 (60 30) (60 0)");
    EXPECT_EQ(put("a", 600, 100), "PHO a 100 (200 0) (200 0) (200 0)");
    // Changes count from the previous point, not from the start: 120 - 100 = 20, 90 - 120 = -30,
    // 100 - 90 = 10. The lengths are the gaps between the times: 30, 30 and 60 ms.
    EXPECT_EQ(put("a", 120, 100, {{0.25, 120}, {0.5, 90}, {1, 100}}),
              "PHO a 100 (30 20) (30 -30) (60 10)");
    // Unvoiced: no pitch at all.
    EXPECT_EQ(put("s", 120, 100, {{0.5, 130}}), "PHO s 0 (60 0) (60 0)");
    // Changes stay within a byte, and a point at 0 Hz holds the pitch.
    EXPECT_EQ(put("a", 120, 100, {{0.5, 400}}), "PHO a 100 (60 127) (60 0)");
    EXPECT_EQ(put("a", 120, 100, {{0.5, 0}}), "PHO a 100 (60 0) (60 0)");
    EXPECT_EQ(warnings(), "");
    // Too long for three segments: they take what is left, at most 255 ms each.
    EXPECT_EQ(put("a", 900, 100), "PHO a 100 (255 0) (255 0) (255 0)");
    // Three segments of 255 ms make 765, so 135 of the 900 ms are lost and the warning is the sign
    // of it.
    EXPECT_EQ(warnings(),
              std::string(SOURCE) + " (line 104): duration overflow - MAX_SEGMENT too low?\n");
}

TEST_F(EnPhonemeOutput, PausesBecomeSilencesByThePauseLevel) {
    EXPECT_EQ(put("#", 600, 0, {}, 0), "SIL 600 40 1");
    // A 5 ms pause is lengthened to 10 ms.
    EXPECT_EQ(put("^", 5, 0, {}, 3), "SIL 10 0 0");
    // Type 2 gives nothing at the punctuation level but a silence at the syntagma level, while
    // type 3 gives one at both.
    EXPECT_EQ(put("#", 300, 0, {}, 2, PAUSE_LEVEL_PUNCTUATION), "");
    EXPECT_EQ(put("#", 300, 0, {}, 2, PAUSE_LEVEL_SYNTAGMA), "SIL 300 0 0");
    EXPECT_EQ(put("#", 300, 0, {}, 3, PAUSE_LEVEL_PUNCTUATION), "SIL 300 0 0");
}

TEST_F(EnPhonemeOutput, IllDefinedPhonesAreDropped) {
    EXPECT_EQ(put(nullptr, 100, 100), "");
    EXPECT_EQ(put("a", -1, 100), "");
    EXPECT_EQ(put("a", 100, 40000), "");
    // Half a millisecond passes the check that stops the three cases above, but leaves zero whole
    // milliseconds, hence a different warning.
    EXPECT_EQ(put("a", 0.5, 100), "");
    EXPECT_EQ(warnings(),
              std::string(SOURCE) +
                  " (line 71): phoneme (MRPA label (null) duration 100.000000 f0 100.000000) not "
                  "well defined\n" +
                  SOURCE +
                  " (line 71): phoneme (MRPA label a duration -1.000000 f0 100.000000) not well "
                  "defined\n" +
                  SOURCE +
                  " (line 71): phoneme (MRPA label a duration 100.000000 f0 40000.000000) not "
                  "well defined\n" +
                  SOURCE + " (line 187): phoneme duration zero\n");
}

TEST(EnSgmOutput, MarksCarryTheirCodeAndValue) {
    std::vector<std::unique_ptr<Item>> out;
    emitSgm(SGM_EMD, 3, [&out](std::unique_ptr<Item> item) { out.push_back(std::move(item)); });
    ASSERT_EQ(out.size(), 1u);
    const auto &sgm = static_cast<const SgmItem &>(*out[0]);
    EXPECT_EQ(sgm.code, SGM_EMD);
    EXPECT_EQ(sgm.number, 3);
}

} // namespace
