/*
 * Checks the parsers that turn attribute text into numbers: times in milliseconds, plain decimals,
 * prosody changes, break strengths and say-as codes. The parsers return whether the text was
 * accepted and put the result in an argument, which is looked at only after success.
 * sayAsInterpretCode instead returns its code directly, with 0 for a word it does not know.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/markup/markup_values.h"

using namespace tessivane;

TEST(MarkupValues, Times) {
    // bare says whether a number without a unit may stand for milliseconds: "300" is refused
    // without it and gives 300 with it. "0.4ms" is valid and comes out as 0, while "9999999999s"
    // would be about 10^13 ms, more than an int holds, and is refused.
    struct Case {
        const char *text;
        bool bare;
        bool ok;
        int millis;
    } cases[] = {
        {"300ms", false, true, 300}, {"1.5s", false, true, 1500},      {"+2s", false, true, 2000},
        {".5s", false, true, 500},   {"0.4ms", false, true, 0},        {"300", false, false, 0},
        {"300", true, true, 300},    {"-1s", false, false, 0},         {"ms", false, false, 0},
        {"3 00ms", false, false, 0}, {"9999999999s", false, false, 0}, {"1e3ms", false, false, 0}};
    for (const Case &c : cases) {
        int millis = -1;
        EXPECT_EQ(parseMarkupTime(c.text, c.bare, millis), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(millis, c.millis) << c.text;
        }
    }
}

// Numbers are read bit for bit as the C library reads them, and only in the plain decimal form.
TEST(MarkupValues, Numbers) {
    // This is 2 + 61 + 1 = 64 characters, the longest text accepted here; tooLong below has 65 and
    // must be refused.
    const std::string longest = "0." + std::string(61, '3') + "7";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it tests the rounding; "-0"
    // tests that the sign is kept.
    const char *accepted[] = {"0",
                              "-0",
                              "+1.25",
                              "5.",
                              ".5",
                              "-.5",
                              " 12 ",
                              "0.1",
                              "1.0000000000000002",
                              "9007199254740993",
                              "123456789.987654321",
                              longest.c_str()};
    for (const char *text : accepted) {
        double value = 0;
        ASSERT_TRUE(parseMarkupNumber(text, value)) << text;
        double expected = std::strtod(text, nullptr);
        // Comparing bytes is stricter than ==, which would take -0 for 0.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
    const std::string tooLong = "1" + std::string(64, '0');
    // strtod itself would read "1e3", "0x10", "inf" and "nan", so the parser has to refuse these
    // forms on its own.
    for (const char *text : {"", ".", "+", "-", "1e3", "0x10", "inf", "nan", "1.2.3", "+-1", "1 2",
                             "--1", tooLong.c_str()}) {
        double value = 0;
        EXPECT_FALSE(parseMarkupNumber(text, value)) << text;
    }
}

TEST(MarkupValues, ProsodyForms) {
    ProsodyValue v;
    ASSERT_TRUE(parseProsodyRate("80%", v));
    // A percentage without a sign is the factor itself, 80 / 100; a signed one is a change from 1,
    // so "+10%" gives 1 + 0.1.
    EXPECT_DOUBLE_EQ(v.value, 0.8);
    ASSERT_TRUE(parseProsodyRate("+10%", v));
    EXPECT_DOUBLE_EQ(v.value, 1.1);
    ASSERT_TRUE(parseProsodyRate("x-slow", v));
    EXPECT_DOUBLE_EQ(v.value, 0.5);
    // The change would leave a factor of 1 - 1 = 0, which is no usable rate.
    EXPECT_FALSE(parseProsodyRate("-100%", v));
    EXPECT_FALSE(parseProsodyRate("fastest", v));
    EXPECT_FALSE(parseProsodyRate("+2st", v));

    ASSERT_TRUE(parseProsodyPitch("+2st", v));
    EXPECT_EQ(v.kind, PROSODY_SEMITONES);
    // n semitones are a factor of 2^(n/12), so two give about 1.1225.
    EXPECT_NEAR(prosodyFactor(v), std::pow(2.0, 2.0 / 12.0), 1e-12);
    ASSERT_TRUE(parseProsodyPitch("-20Hz", v));
    EXPECT_EQ(v.kind, PROSODY_HERTZ);
    // The sign decides: "-20Hz" is a change of the pitch, "120Hz" an absolute frequency.
    EXPECT_TRUE(v.relative);
    EXPECT_DOUBLE_EQ(v.value, -20);
    ASSERT_TRUE(parseProsodyPitch("120Hz", v));
    EXPECT_FALSE(v.relative);
    ASSERT_TRUE(parseProsodyPitch("high", v));
    EXPECT_DOUBLE_EQ(v.value, 1.15);
    EXPECT_FALSE(parseProsodyPitch("2st", v)); // semitones are always a change
    EXPECT_FALSE(parseProsodyPitch("0Hz", v));

    ASSERT_TRUE(parseProsodyVolume("+6dB", v));
    // Decibels become an amplitude factor, 10^(6/20) = 1.9953.
    EXPECT_NEAR(prosodyFactor(v), 1.9953, 1e-4);
    ASSERT_TRUE(parseProsodyVolume("50", v));
    // A bare volume runs up to 100 and is stored as a fraction, hence 50 gives 0.5 and 150 is
    // refused. Decibels need a sign.
    EXPECT_DOUBLE_EQ(v.value, 0.5);
    ASSERT_TRUE(parseProsodyVolume("silent", v));
    EXPECT_DOUBLE_EQ(v.value, 0.0);
    EXPECT_FALSE(parseProsodyVolume("150", v));
    EXPECT_FALSE(parseProsodyVolume("6dB", v));
}

TEST(MarkupValues, BreakStrengthAndSayAs) {
    int millis = -1;
    EXPECT_TRUE(parseBreakStrength("none", millis));
    EXPECT_EQ(millis, 0);
    EXPECT_TRUE(parseBreakStrength("x-strong", millis));
    EXPECT_EQ(millis, 1000);
    EXPECT_FALSE(parseBreakStrength("huge", millis));
    EXPECT_EQ(sayAsInterpretCode("date"), 1);
    EXPECT_EQ(sayAsInterpretCode("ordinal"), 6);
    EXPECT_EQ(sayAsInterpretCode("spell-out"), 4);
    EXPECT_EQ(sayAsInterpretCode("currency"), 0);
}
