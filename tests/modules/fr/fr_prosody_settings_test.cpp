/*
 * Checks the readers of the French prosody settings: pause and vowel classes per MEL code, pitch
 * contours, intrinsic phoneme durations and the percentage tables. Each test writes small texts to
 * scratch files, loads them and compares the stored values and the recorded messages. Two kinds of
 * failure are kept apart: ERR_MISUSE for text that does not parse, incomplete schemes and bad
 * indices, and ERR_CONFIG for numbers that parse but are out of range. Gaps that have a default
 * only produce a message. The trace gathers messages over a whole test, so it is cleared wherever
 * an old message could satisfy a later check.
 */
#include <gtest/gtest.h>
#include <string>

#include "kernel/core/errors.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/fr/fr_prosody_settings.h"
#include "support/capture_trace.h"
#include "support/fr_voice_data.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

class FrProsodySettings : public ::testing::Test {
protected:
    // A new file for every text: the file layer keeps a file's mapping by its name.
    std::string file(const std::string &text) {
        return dir.write("settings" + std::to_string(files++), text);
    }

    // The number of recorded texts that contain the piece.
    int count(const std::string &piece) const {
        int n = 0;
        // Searches the joined texts and moves on by one character after each hit.
        std::string all = trace.texts();
        for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + 1))
            ++n;
        return n;
    }

    // Declared before the reporter, which keeps its address, and so destroyed after it.
    test::CaptureTrace trace;
    Reporter reporter{&trace, 1, nullptr, "module"};
    test::ScratchDir dir;
    int files = 0;
};

TEST_F(FrProsodySettings, DonmarkLaterLineWinsWithAWarning) {
    Donmark marks(&reporter);
    marks.load(file("3 1 0 4 0\n3 2 0 5 0\n").c_str());
    EXPECT_TRUE(trace.contains("pauLen of MEL 3 already set, will be overwritten."));
    // In a line the first number is the MEL code, the second the pauLen and the fourth the final
    // vowel class; the second line of the file has replaced all of the first.
    EXPECT_EQ(marks.getPauLen(3), 2);
    EXPECT_EQ(marks.getFinalVowelClass(3), 5);
}

TEST_F(FrProsodySettings, DonmarkGivesDefaultsToMissingCodes) {
    Donmark marks(&reporter);
    std::string path = file("0 0 0 4 0\n1 1 0 5 0\n5 2 0 6 0\n");
    marks.load(path.c_str());
    // The highest code in the file is 5, so the gaps between 0 and 5 are reported and nothing
    // above.
    for (int mel : {2, 3, 4})
        EXPECT_TRUE(trace.contains("No settings for MEL " + std::to_string(mel) + " in " + path +
                                   ". Assuming defaults."));
    EXPECT_EQ(count("No settings for MEL"), 3);
    EXPECT_EQ(marks.getFinalVowelClass(2), 3);
    // A code beyond the table, or a negative one as below, is answered with the defaults, pauLen 0
    // and class 3, and does not throw.
    EXPECT_EQ(marks.getPauLen(9), 0);
    EXPECT_TRUE(trace.contains("Bad MEL value: 9"));
    EXPECT_EQ(marks.getFinalVowelClass(-1), 3);

    Donmark empty(&reporter);
    empty.load(file("// nothing\n\n").c_str());
    // Even a file without settings leaves a table with code 0, which is then reported as missing.
    EXPECT_EQ(empty.maxMel, 0);
    EXPECT_TRUE(trace.contains("No settings for MEL 0 in"));
}

TEST_F(FrProsodySettings, DonmelNeedsEverySchemeAndRowsZeroToFour) {
    std::string full;
    for (int row = 0; row < 5; ++row)
        full += "0 " + std::to_string(row) + " 1 2 3 4 5 6 7 8 9 10 extra\n";
    Donmel contours(&reporter);
    contours.load(file("// schemes\n" + full).c_str());
    // After the code and the row come five pairs of start and end pitch, so column c starts at
    // number 2c + 1: column 3 gives 7, and column 4 ends with 10. The word after the ten numbers
    // is ignored.
    EXPECT_EQ(contours.getStartPitch(0, 2, 3), 7);
    EXPECT_EQ(contours.getEndPitch(0, 4, 4), 10);
    // An unknown code falls back to MEL 0, whose row 0 starts with 1, whereas a bad row or column
    // throws.
    EXPECT_EQ(contours.getStartPitch(7, 0, 0), 1);
    EXPECT_TRUE(trace.contains("Bad MEL value: 7"));
    EXPECT_EQ(test::thrownCode([&] { contours.getStartPitch(0, 5, 0); }), ERR_MISUSE);
    EXPECT_EQ(test::thrownCode([&] { contours.getEndPitch(0, 0, -1); }), ERR_MISUSE);
    EXPECT_TRUE(trace.contains("Invalid prosodic contour indices"));

    // The first text gives MEL 1 only its row 0. The third replaces row 4 by one that ends in -1,
    // which counts as missing. In the fourth, the comment and the blank lines are skipped in
    // counting, so the faulty row comes sixth after the five good ones.
    const struct {
        std::string text, message;
    } failures[] = {
        {full + "1 0 1 2 3 4 5 6 7 8 9 10\n", "Missing scheme in "},
        {"", "Missing scheme in "},
        {full.substr(0, full.rfind("0 4")) + "0 4 1 2 3 4 5 6 7 8 9 -1\n", "Missing scheme in "},
        {"// c\n\n" + full + "\n0 5 1 2 3 4 5 6 7 8 9 10\n",
         "Format error line 6 (without comments)"},
        {full + "0 1 1 2 3 x 5 6 7 8 9 10\n", "Donmel cannot parse contents of"},
        {full + "0 1 1 2 3\n", "Donmel cannot parse contents of"},
    };
    for (const auto &f : failures) {
        trace.clear();
        Donmel bad(&reporter);
        EXPECT_EQ(test::thrownCode([&] { bad.load(file(f.text).c_str()); }), ERR_MISUSE) << f.text;
        EXPECT_TRUE(trace.contains(f.message)) << trace.texts();
    }
    Donmel twice(&reporter);
    twice.load(file(full + "0 2 9 9 9 9 9 9 9 9 9 9\n").c_str());
    EXPECT_TRUE(trace.contains("Redundant scheme for MEL 0, 2 (1)"));
    // The later line has replaced the 5 that the first scheme held here.
    EXPECT_EQ(twice.getStartPitch(0, 2, 0), 9);
}

TEST_F(FrProsodySettings, MelCodesOutsideTheRangeAreRefusedWithTheFileName) {
    // The second value still fits 32 bits, so it parses and is refused for its range, not for its
    // form.
    const char *lines[] = {"-1 0 0 3 0", "2147483647 0 0 3 0", "256 0 0 3 0"};
    for (const char *line : lines) {
        trace.clear();
        std::string path = file(std::string(line) + "\n");
        Donmark marks(&reporter);
        EXPECT_EQ(test::thrownCode([&] { marks.load(path.c_str()); }), ERR_CONFIG) << line;
        EXPECT_TRUE(trace.contains(path)) << trace.texts();
        Donmel contours(&reporter);
        // Takes the code up to the first blank and puts a complete contour row behind it, so that
        // only the code can be at fault.
        std::string scheme =
            std::string(line).substr(0, std::string(line).find(' ')) + " 0 1 2 3 4 5 6 7 8 9 10\n";
        EXPECT_EQ(test::thrownCode([&] { contours.load(file(scheme).c_str()); }), ERR_CONFIG)
            << scheme;
    }
    // A number too large for 32 bits does not parse.
    Donmark marks(&reporter);
    EXPECT_EQ(test::thrownCode([&] { marks.load(file("99999999999 0 0 3 0\n").c_str()); }),
              ERR_MISUSE);
    // The pitch 40000 parses as a number, so the error is one of range.
    Donmel contours(&reporter);
    EXPECT_EQ(
        test::thrownCode([&] { contours.load(file("0 0 1 2 3 4 5 6 7 8 9 40000\n").c_str()); }),
        ERR_CONFIG);
}

TEST_F(FrProsodySettings, DurIntReadsTheVoicesPhonemes) {
    PhonemeList list;
    list.add("A", 2, 5, 1);
    list.add("I", 2, 1, 1);
    list.add("P", 1, 5, 0);
    list.add("N", 4, 0, 1); // a nucleus of the second kind gets no default
    DurInt intrinsic(&reporter);
    // XY is not in the list and is passed over without a message. The line for P shows that a
    // leading tab and a trailing comment are accepted.
    std::string path = file("A 90 2\nXY 50 1\nA 110 1\n\tP 60 0 // stop\n");
    intrinsic.load(path.c_str(), list);
    EXPECT_TRUE(trace.contains("durint of 'A' already set, will be overwritten."));
    EXPECT_TRUE(trace.contains("'I' not found in '" + path + "'. Setting to 86."));
    // Names are quoted in the messages; the file's temporary path may hold any letters.
    EXPECT_FALSE(trace.contains("'XY'"));
    EXPECT_FALSE(trace.contains("'N'"));
    EXPECT_EQ(intrinsic.getPhonemeDuration(0), 110);
    EXPECT_EQ(intrinsic.getPhonemeValue(0), 1);
    EXPECT_EQ(intrinsic.getPhonemeDuration(1), 86);
    EXPECT_EQ(intrinsic.getPhonemeValue(1), 0);
    // N has neither a line nor a default, and -1 tells that its duration is unset.
    EXPECT_EQ(intrinsic.getPhonemeDuration(3), -1);
    // One past the last phoneme: the answer is the default of 86 with a message, not an exception.
    EXPECT_EQ(intrinsic.getPhonemeDuration(4), 86);
    EXPECT_TRUE(trace.contains("Invalid phoneme index: 4"));

    // A line that cannot be split into a name and two numbers gives ERR_MISUSE. The others parse
    // but hold a value out of range: 5 for A, 8 or -1 for P, or a duration of -5 or 4000000.
    const struct {
        const char *text;
        int code;
    } failures[] = {
        {"ABC 90 2\n", ERR_MISUSE}, {"A 90\n", ERR_MISUSE},        {"A x 1\n", ERR_MISUSE},
        {"A 90 5\n", ERR_CONFIG},   {"P 60 8\n", ERR_CONFIG},      {"P 60 -1\n", ERR_CONFIG},
        {"P -5 1\n", ERR_CONFIG},   {"P 4000000 1\n", ERR_CONFIG},
    };
    for (const auto &f : failures) {
        trace.clear();
        DurInt bad(&reporter);
        std::string badPath = file(f.text);
        EXPECT_EQ(test::thrownCode([&] { bad.load(badPath.c_str(), list); }), f.code) << f.text;
        EXPECT_TRUE(trace.contains(
            f.code == ERR_MISUSE ? "DurInt cannot parse contents of '" + badPath + "'" : badPath))
            << trace.texts();
    }
}

TEST_F(FrProsodySettings, DurMinMaxRowsOfPairs) {
    std::string sixteen = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    DurMinMax consonants(&reporter);
    // Type 1 reads eight pairs per line, and the seventeenth number is ignored.
    consonants.load(file(sixteen + " 17\n" + sixteen + "\n").c_str(), 1);
    EXPECT_EQ(consonants.getRowCount(), 2u);
    // Pair c holds numbers 2c + 1 and 2c + 2, so the minimum of pair 7 is 15 and the maximum of
    // pair 2 is 6.
    EXPECT_EQ(consonants.getMin(1, 7), 15);
    EXPECT_EQ(consonants.getMax(0, 2), 6);
    // Column -1 is answered with 0, while a row outside the table or a column past the last pair
    // throws.
    EXPECT_EQ(consonants.getMin(0, -1), 0);
    EXPECT_EQ(test::thrownCode([&] { consonants.getMin(2, 0); }), ERR_MISUSE);
    EXPECT_EQ(test::thrownCode([&] { consonants.getMin(-1, 0); }), ERR_MISUSE);
    EXPECT_EQ(test::thrownCode([&] { consonants.getMax(0, 8); }), ERR_MISUSE);

    DurMinMax short15(&reporter);
    // Fifteen numbers leave the eighth pair without its maximum.
    std::string path = file("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n");
    EXPECT_EQ(test::thrownCode([&] { short15.load(path.c_str(), 1); }), ERR_MISUSE);
    EXPECT_TRUE(trace.contains("DurMinMax cannot parse contents of '" + path + "'"));
    DurMinMax unknown(&reporter);
    EXPECT_EQ(test::thrownCode([&] { unknown.load(path.c_str(), 2); }), ERR_MISUSE);
    EXPECT_TRUE(trace.contains("unknown DurMinMax type encountered"));

    trace.clear();
    DurMinMax vowels(&reporter);
    // An empty file loads without a message; the failure comes only when a row is asked for.
    vowels.load(file("").c_str(), 0);
    EXPECT_EQ(trace.texts(), "");
    EXPECT_EQ(test::thrownCode([&] { vowels.getMin(0, 0); }), ERR_MISUSE);
}

TEST_F(FrProsodySettings, ALineTooLongForTheBufferFails) {
    Donmark marks(&reporter);
    // 10 characters and 95 zeros make a line of 105.
    std::string path = file("0 0 0 3 0 " + std::string(95, '0') + "\n");
    EXPECT_EQ(test::thrownCode([&] { marks.load(path.c_str()); }), ERR_MISUSE);
    EXPECT_TRUE(trace.contains(" Line buffer too short when reading configuration file " + path));
    // 99 characters still fit.
    trace.clear();
    Donmark fits(&reporter);
    // 8 characters and 91 zeros make 99, and the long run of zeros still reads as the number 0.
    std::string fitting = dir.write("fits", "0 0 0 3 " + std::string(91, '0') + "\n");
    EXPECT_EQ(test::thrownCode([&] { fits.load(fitting.c_str()); }), -1);
    EXPECT_EQ(trace.texts(), "");
}

TEST_F(FrProsodySettings, TheFrenchSettingsLoadCleanly) {
    PhonemeList list;
    test::loadFrPhonemes(&reporter, list);
    DurMinMax vowels(&reporter), consonants(&reporter);
    vowels.load(test::frDataPath("prosody/data.voy").c_str(), 0);
    consonants.load(test::frDataPath("prosody/data.con").c_str(), 1);
    DurInt intrinsic(&reporter);
    intrinsic.load(test::frDataPath("prosody/durint").c_str(), list);
    Donmark marks(&reporter);
    marks.load(test::frDataPath("prosody/donmark").c_str());
    Donmel contours(&reporter);
    contours.load(test::frDataPath("prosody/donmel").c_str());
    EXPECT_EQ(trace.texts(), "");
    EXPECT_GE(vowels.getRowCount(), 14u);
    EXPECT_GE(consonants.getRowCount(), 14u);
    EXPECT_EQ(marks.maxMel, 80);
    EXPECT_EQ(contours.maxMel, 80);
    // No phoneme may be left at -1, the mark of an unset duration.
    for (int i = 0; i < list.getCount(); ++i)
        EXPECT_GT(intrinsic.getPhonemeDuration(i), 0) << i;
}

} // namespace
