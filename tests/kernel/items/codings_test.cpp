/*
 * Pins the G.711 A-law and mu-law encoders to known codes and the expansion tables to known
 * values, then checks that encoding followed by expansion stays near the input. The buffer
 * functions are tested last, against the single-sample encoders, the tables and their own
 * inverses, so their results mean little if the earlier tests fail.
 */
#include <gtest/gtest.h>

#include <random>

#include "kernel/items/codings.h"

using namespace tessivane;

// Mu-law codes are stored inverted, so silence is 0xFF and the largest magnitudes have their low
// seven bits clear. The top bit is set for non-negative samples.
TEST(Codings, ULawEncoderExtremes) {
    EXPECT_EQ(pcm2ulaw(int16_t{32767}), 0x80);
    EXPECT_EQ(pcm2ulaw(int16_t{-32768}), 0x00);
    EXPECT_EQ(pcm2ulaw(int16_t{0}), 0xFF);
}

TEST(Codings, ALawEncoder) {
    EXPECT_EQ(pcm2alaw(int16_t{0}), 0xD5);
    // The codes of 0 and -1 differ only in the top bit, the sign.
    EXPECT_EQ(pcm2alaw(int16_t{-1}), 0x55);
    EXPECT_EQ(pcm2alaw(int16_t{32767}), 0xAA);
    EXPECT_EQ(pcm2alaw(int16_t{-32768}), 0x2A);
}

// Codes on both sides of every segment edge of the two laws.
TEST(Codings, EncodersAtSegmentEdges) {
    // For example, mu-law goes from 0xF0 at 123 to 0xEF at 124; with the inversion undone that is
    // 0x0F to 0x10, the step into the next segment.
    struct Case {
        int sample;
        uint8_t alaw;
        uint8_t ulaw;
    } cases[] = {
        {0, 0xD5, 0xFF},      {7, 0xD5, 0xFE},      {8, 0xD5, 0xFE},     {123, 0xD2, 0xF0},
        {124, 0xD2, 0xEF},    {255, 0xDA, 0xE7},    {256, 0xC5, 0xE7},   {379, 0xC2, 0xE0},
        {380, 0xC2, 0xDF},    {511, 0xCA, 0xDB},    {512, 0xF5, 0xDB},   {891, 0xFE, 0xD0},
        {892, 0xFE, 0xCF},    {1023, 0xFA, 0xCD},   {1024, 0xE5, 0xCD},  {4095, 0x9A, 0xAF},
        {4096, 0x85, 0xAF},   {16383, 0xBA, 0x8F},  {16384, 0xA5, 0x8F}, {32635, 0xAA, 0x80},
        {32767, 0xAA, 0x80},  {-1, 0x55, 0x7F},     {-9, 0x55, 0x7E},    {-124, 0x52, 0x6F},
        {-125, 0x52, 0x6F},   {-256, 0x5A, 0x67},   {-257, 0x45, 0x67},  {-4097, 0x05, 0x2F},
        {-32636, 0x2A, 0x00}, {-32768, 0x2A, 0x00},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pcm2alaw(static_cast<int16_t>(c.sample)), c.alaw) << c.sample;
        EXPECT_EQ(pcm2ulaw(static_cast<int16_t>(c.sample)), c.ulaw) << c.sample;
    }
}

TEST(Codings, ExpansionTables) {
    EXPECT_EQ(alawExpansionTable[0x00], -5504);
    // A-law has no code for zero: its smallest values are -8 and 8, while mu-law has two zeros,
    // 0x7F and 0xFF.
    EXPECT_EQ(alawExpansionTable[0x55], -8);
    EXPECT_EQ(alawExpansionTable[0x80], 5504);
    EXPECT_EQ(alawExpansionTable[0xD5], 8);
    EXPECT_EQ(ulawExpansionTable[0x80], 32256);
    EXPECT_EQ(ulawExpansionTable[0x00], -32256);
    EXPECT_EQ(ulawExpansionTable[0x7F], 0);
    EXPECT_EQ(ulawExpansionTable[0xFF], 0);
    // Setting the top bit of a code only changes the sign, so the upper half of each table mirrors
    // the lower.
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(alawExpansionTable[i + 128], -alawExpansionTable[i]);
        EXPECT_EQ(ulawExpansionTable[i + 128], -ulawExpansionTable[i]);
    }
}

TEST(Codings, EncodeDecodeStaysClose) {
    // G.711 keeps a relative error of a few percent away from zero.
    for (int x = -32768; x <= 32767; x += 97) {
        auto s = static_cast<int16_t>(x);
        int a = alawExpansionTable[pcm2alaw(s)];
        int u = ulawExpansionTable[pcm2ulaw(s)];
        EXPECT_LE(std::abs(a - x), std::max(40, std::abs(x) / 15)) << x;
        EXPECT_LE(std::abs(u - x), std::max(40, std::abs(x) / 15)) << x;
    }
}

TEST(Codings, BufferConversionsAndRoundTrips) {
    // The fixed seed makes every run use the same samples.
    std::mt19937 rng(12345);
    std::vector<int16_t> samples(4096);
    for (auto &s : samples)
        s = static_cast<int16_t>(rng());
    auto scrambled = scramblePcm16(samples.data(), samples.size());
    // Without this check, functions that change nothing would pass the round trip.
    EXPECT_NE(scrambled, samples);
    EXPECT_EQ(descramblePcm16(scrambled.data(), scrambled.size()), samples);

    auto copy = samples;
    scramblePcm16InPlace(copy.data(), copy.size());
    EXPECT_EQ(copy, scrambled);
    descramblePcm16InPlace(copy.data(), copy.size());
    EXPECT_EQ(copy, samples);

    swapPcm16(copy.data(), copy.size());
    // The unsigned casts keep the right shift from bringing in copies of the sign bit.
    EXPECT_EQ(static_cast<uint16_t>(copy[0]),
              static_cast<uint16_t>((static_cast<uint16_t>(samples[0]) >> 8) |
                                    (static_cast<uint16_t>(samples[0]) << 8)));
    swapPcm16(copy.data(), copy.size());
    EXPECT_EQ(copy, samples);

    auto alaw = pcm2alaw(samples.data(), samples.size());
    auto back = alaw2pcm(alaw.data(), alaw.size());
    ASSERT_EQ(back.size(), samples.size());
    // The laws lose precision, so the result is compared with the single-sample path and not with
    // the original sample.
    EXPECT_EQ(back[7], alawExpansionTable[pcm2alaw(samples[7])]);
    auto ulaw = pcm2ulaw(samples.data(), samples.size());
    auto uback = ulaw2pcm(ulaw.data(), ulaw.size());
    EXPECT_EQ(uback[9], ulawExpansionTable[pcm2ulaw(samples[9])]);
    EXPECT_TRUE(pcm2alaw(samples.data(), 0).empty());
}
