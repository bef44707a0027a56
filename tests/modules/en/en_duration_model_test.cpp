/*
 * Checks how a text file of duration data becomes a DurationModel with two optional parts,
 * product-model groups and a weight table. Each loading test writes its text to a temporary file,
 * passes that file to loadDurationModel, and compares the resulting numbers or the thrown code
 * along with the captured messages. Most inputs are WEIGHTS and MODEL with one substring replaced,
 * so the wording and spacing of those two texts matter to the tests that edit them. The last test
 * calls the name lookup directly and needs no file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "kernel/core/reporter.h"
#include "modules/en/en_duration_model.h"
#include "modules/en/en_mrpa.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The numbers show where they came from: the first block holds 1 to 8 and 11 to 18, the second 21
// to 28 and 31 to 38. A 24 is therefore second block, row 0, fourth column. The tab in the second
// header makes the loader split on tabs as well as blanks, and also means that a search for the
// full blank-separated header finds the first block.
const std::string WEIGHTS = ":start duration_weights\n"
                            "2\n"
                            "final\n"
                            "Cno cNo cnO No nO Cn cN N\n"
                            "0 1 2 3 4 5 6 7 8\n"
                            "1 11 12 13 14 15 16 17 18\n"
                            "non-final\n"
                            "Cno\tcNo cnO No nO Cn cN N\n"
                            "0 21 22 23 24 25 26 27 28\n"
                            "1 31 32 33 34 35 36 37 38\n"
                            ":end\n";

// One group: value counts 2, 2 and four of 1, so three coefficients.
const std::string MODEL = ":start products_model_durations\n"
                          ":number_of_derived_phonetic_parameters 1\n"
                          "12 2, 2 1 1 1 1\n"
                          "final non-final stressed unstressed onset a no_coda t\n"
                          "90.5, -3 4.25,\n"
                          "17.5,\n"
                          ":end\n";

// The reporter is handed to the loader explicitly. It holds a pointer to the trace, so trace must
// stay declared before it: members are built in declaration order and destroyed in reverse.
class EnDurationModel : public ::testing::Test {
protected:
    EnDurationModel() : reporter(&trace, 0, nullptr, "en_prosody") {}
    // A test that wrote no file makes unlink fail, which is ignored.
    ~EnDurationModel() override { unlink(path.c_str()); }

    std::unique_ptr<DurationModel> load(const std::string &text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it. Opening also truncates, so one test can load
        // several texts in turn.
        std::ofstream(path) << text;
        return loadDurationModel(&reporter, path.c_str());
    }
    // The code thrown, 0 when the file loads.
    int failure(const std::string &text) {
        // Without this, errors() would also return messages from earlier loads in the same test.
        // Calling load() directly does not clear them.
        trace.records.clear();
        try {
            load(text);
        } catch (int code) {
            return code;
        }
        return 0;
    }
    std::string errors() const { return trace.texts(TessivaneTrace::TRACE_ERROR); }
    std::string warnings() const { return trace.texts(TessivaneTrace::TRACE_WARNING); }

    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    std::string path = ::testing::TempDir() + "en_duration_" + std::to_string(getpid());
    test::CaptureTrace trace;
    Reporter reporter;
};

TEST_F(EnDurationModel, SectionsLoadInEitherOrderOrNotAtAll) {
    std::unique_ptr<DurationModel> none = load("# nothing but a comment\n\n#! another\n");
    // A file without sections still yields a model object; only its two parts are null.
    EXPECT_FALSE(none->model);
    EXPECT_FALSE(none->weights);

    std::unique_ptr<DurationModel> both = load("# both\n" + WEIGHTS + MODEL);
    ASSERT_TRUE(both->model && both->weights);
    ASSERT_EQ(both->model->groups.size(), 1u);
    const PhoneGroupModel &g = both->model->groups[0];
    EXPECT_EQ(g.groupId, 12);
    EXPECT_DOUBLE_EQ(g.spread, 17.5);
    EXPECT_EQ(g.valueCounts, (std::array<int32_t, 6>{2, 2, 1, 1, 1, 1}));
    // Eight names for counts 2+2+1+1+1+1, stored flat in factor order. The phone codes are looked
    // up, so the test does not depend on their numeric values.
    EXPECT_EQ(g.values, (std::vector<int32_t>{0, 1, 0, 1, 0, mrpaPhoneIndex(nullptr, "a"), 5,
                                              mrpaPhoneIndex(nullptr, "t")}));
    // One base coefficient plus one for each value beyond the first of a factor: 1 + (2-1) + (2-1)
    // = 3. The commas in the text are separators only.
    EXPECT_EQ(g.coefficients, (std::vector<double>{90.5, -3, 4.25}));
    const DurationWeights &w = *both->weights;
    EXPECT_EQ(w[weightIndex(0, 0, 0)], 1);
    EXPECT_EQ(w[weightIndex(0, 7, 1)], 18);
    EXPECT_EQ(w[weightIndex(1, 3, 0)], 24);
    EXPECT_EQ(w[weightIndex(1, 7, 1)], 38);

    // No blank after ":start", and the sections the other way round.
    std::string tight = MODEL;
    tight.replace(0, 7, ":start");
    EXPECT_EQ(failure(tight + WEIGHTS), 0) << errors();
}

TEST_F(EnDurationModel, GroupsTakeCountsUpToFiftyAndOneCoefficientPerExtraValue) {
    // Builds a file with a single group 7 and spread 3. The caller must pass matching totals for a
    // loadable file, since nothing here derives them from the counts.
    auto group = [](const std::string &counts, int values, int coefficients) {
        std::string text = ":start products_model_durations\n"
                           ":number_of_derived_phonetic_parameters 1\n7 " +
                           counts + "\n";
        for (int i = 0; i < values; ++i)
            text += "a ";
        text += "\n";
        for (int i = 0; i < coefficients; ++i)
            text += "1 ";
        return text + "\n3\n:end\n";
    };
    std::unique_ptr<DurationModel> ones = load(group("1 1 1 1 1 1", 6, 1));
    EXPECT_EQ(ones->model->groups[0].coefficients.size(), 1u);
    // 50+1+1+1+1+1 = 55 values, and 1 + 49 = 50 coefficients.
    std::unique_ptr<DurationModel> fifty = load(group("50 1 1 1 1 1", 55, 50));
    EXPECT_EQ(fifty->model->groups[0].coefficients.size(), 50u);
    // Just above the range, then negative and zero below it: a count must lie between 1 and 50.
    for (const char *counts : {"51 1 1 1 1 1", "-1 1 1 1 1 1", "0 1 1 1 1 1"}) {
        EXPECT_EQ(failure(group(counts, 6, 1)), ERR_CONFIG) << counts;
        EXPECT_EQ(errors(), "invalid value read from produces models file\n"
                            "Big problem while reading products models\n")
            << counts;
    }
    // Without the count token there are no groups.
    std::unique_ptr<DurationModel> empty = load(":start products_model_durations\nx\n:end\n");
    EXPECT_TRUE(empty->model->groups.empty());
}

TEST_F(EnDurationModel, WeightColumnsFollowTheirNames) {
    std::string twice = WEIGHTS;
    // 25 is the length of the header being replaced. Column N is now missing from the first block
    // and Cno appears twice, so the unnamed column keeps 0.
    twice.replace(twice.find("Cno cNo cnO No nO Cn cN N"), 25, "Cno cNo cnO No nO Cn cN Cno");
    std::unique_ptr<DurationModel> model = load(twice);
    EXPECT_EQ((*model->weights)[weightIndex(0, 7, 0)], 0);
    EXPECT_EQ((*model->weights)[weightIndex(0, 0, 0)], 8); // the later column wins
    EXPECT_EQ(warnings(), "");

    std::string unknown = WEIGHTS;
    // The first "final\n" is the first block's heading, while rfind reaches the second block's
    // header, so each block gets one unknown name.
    unknown.replace(unknown.find("final\n"), 6, "middle\n");
    unknown.replace(unknown.rfind("cN N"), 4, "cN X");
    model = load(unknown);
    EXPECT_EQ(warnings(), "modules/english/en_prosody/en_prosody_weights (line 135): unknown "
                          "position 'middle'\n"
                          "modules/english/en_prosody/en_prosody_weights (line 121): unknown "
                          "location 'X'\n");
    // An unknown position drops its whole block, an unknown location only its column: the
    // neighbouring cN still reads 27. Neither stops the load.
    EXPECT_EQ((*model->weights)[weightIndex(0, 0, 0)], 0);
    EXPECT_EQ((*model->weights)[weightIndex(1, 7, 0)], 0);
    EXPECT_EQ((*model->weights)[weightIndex(1, 6, 0)], 27);
}

TEST_F(EnDurationModel, BrokenFilesAreReportedAndRefused) {
    const std::string section = "modules/english/en_prosody/en_prosody_duration";
    const std::string weights = "modules/english/en_prosody/en_prosody_weights";
    // Changes the first match only. If the pattern is absent, find returns npos and replace
    // throws, so an outdated pattern fails the test instead of loading an unchanged text.
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"hello\n", section + " (line 82): bad format \"hello\"\n"},
        {":start other\n:end\n", section + " (line 65): bad format \":start other\"\n"},
        {":start duration_weights x\n", section + " (line 65): bad format \":start "
                                                  "duration_weights x\"\n"},
        {replaced(WEIGHTS, ":end\n", ""), section + " (line 71): unexpected end of file\n"},
        {replaced(WEIGHTS, ":end", ":ended"), section + " (line 76): bad format \":ended\"\n"},
        {":start products_model_durations\n", "failed to read produces models file\n"},
        {replaced(MODEL, " 1\n12", " one\n12"),
         "failed to read number of parameters in produces models\n"},
        {replaced(MODEL, "12 2,", "g 2,"), "failed to read phone group in produces models\n"
                                           "Big problem while reading products models\n"},
        {replaced(MODEL, "12 2,", "12 two,"), "failed to read produces models file\n"
                                              "Big problem while reading products models\n"},
        {replaced(MODEL, "-3", "x"), "failed to read produces models file\n"
                                     "Big problem while reading products models\n"},
        {replaced(MODEL, "17.5,\n:end\n", ""), "failed to read produces models file\n"
                                               "Big problem while reading products models\n"},
        {":start duration_weights\n", weights + " (line 20): unexpected end of file\n"},
        {replaced(WEIGHTS, "\n2\n", "\nx\n"), weights + " (line 20): unexpected end of file\n"},
        {replaced(WEIGHTS, "\n2\n", "\n3\n"),
         weights + " (line 24): number of positions mismatch\n"},
        {":start duration_weights\n2\n", weights + " (line 34): unexpected end of file\n"},
        {":start duration_weights\n2\nfinal\n", weights + " (line 40): unexpected end of file\n"},
        {replaced(WEIGHTS, "cN N\n0", "cN\n0"),
         weights + " (line 46): number of locations mismatch\n"},
        {replaced(WEIGHTS, "\n0 1 2", "\nz 1 2"), weights + " (line 53): domain value incorrect\n"},
        {replaced(WEIGHTS, "\n1 11", "\n2 11"), weights + " (line 59): bad format (2 != 1)\n"},
        {replaced(WEIGHTS, " 7 8\n", " 7 w\n"), weights + " (line 66): weight unreadable\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failure(c.text), ERR_CONFIG) << c.text;
        EXPECT_EQ(errors(), c.error) << c.text;
    }
}

TEST_F(EnDurationModel, ValueNamesMapToCodes) {
    EXPECT_EQ(derivedParameterCode(&reporter, "all_voiced_coda"), 8);
    EXPECT_EQ(derivedParameterCode(&reporter, "@@"), mrpaPhoneIndex(nullptr, "@@"));
    EXPECT_EQ(warnings(), "");
    // An unknown name is not fatal here: the result is -1 with a warning, and nothing is thrown.
    EXPECT_EQ(derivedParameterCode(&reporter, "loud"), -1);
    EXPECT_EQ(warnings(), "modules/english/en_prosody/en_prosody_derparam (line 71): derived "
                          "parameter value \"loud\" not recognised\n");
}

} // namespace
