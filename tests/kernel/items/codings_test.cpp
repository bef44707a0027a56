#include <gtest/gtest.h>

#include <random>

#include "kernel/items/codings.h"

using namespace tessivane;

TEST(Codings, ULawEncoderExtremes) {
    EXPECT_EQ(pcm2ulaw(int16_t{32767}), 0x80);
    EXPECT_EQ(pcm2ulaw(int16_t{-32768}), 0x00);
    EXPECT_EQ(pcm2ulaw(int16_t{0}), 0xFF);
}

TEST(Codings, ALawEncoder) {
    EXPECT_EQ(pcm2alaw(int16_t{0}), 0xD5);
    EXPECT_EQ(pcm2alaw(int16_t{-1}), 0x55);
    EXPECT_EQ(pcm2alaw(int16_t{32767}), 0xAA);
    EXPECT_EQ(pcm2alaw(int16_t{-32768}), 0x2A);
}

TEST(Codings, ExpansionTables) {
    EXPECT_EQ(alawExpansionTable[0x00], -5504);
    EXPECT_EQ(alawExpansionTable[0x55], -8);
    EXPECT_EQ(alawExpansionTable[0x80], 5504);
    EXPECT_EQ(alawExpansionTable[0xD5], 8);
    EXPECT_EQ(ulawExpansionTable[0x80], 32256);
    EXPECT_EQ(ulawExpansionTable[0x00], -32256);
    EXPECT_EQ(ulawExpansionTable[0x7F], 0);
    EXPECT_EQ(ulawExpansionTable[0xFF], 0);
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
    std::mt19937 rng(12345);
    std::vector<int16_t> samples(4096);
    for (auto &s : samples)
        s = static_cast<int16_t>(rng());
    auto scrambled = scramblePcm16(samples.data(), samples.size());
    EXPECT_NE(scrambled, samples);
    EXPECT_EQ(descramblePcm16(scrambled.data(), scrambled.size()), samples);

    auto copy = samples;
    scramblePcm16InPlace(copy.data(), copy.size());
    EXPECT_EQ(copy, scrambled);
    descramblePcm16InPlace(copy.data(), copy.size());
    EXPECT_EQ(copy, samples);

    swapPcm16(copy.data(), copy.size());
    EXPECT_EQ(static_cast<uint16_t>(copy[0]),
              static_cast<uint16_t>((static_cast<uint16_t>(samples[0]) >> 8) |
                                    (static_cast<uint16_t>(samples[0]) << 8)));
    swapPcm16(copy.data(), copy.size());
    EXPECT_EQ(copy, samples);

    auto alaw = pcm2alaw(samples.data(), samples.size());
    auto back = alaw2pcm(alaw.data(), alaw.size());
    ASSERT_EQ(back.size(), samples.size());
    EXPECT_EQ(back[7], alawExpansionTable[pcm2alaw(samples[7])]);
    auto ulaw = pcm2ulaw(samples.data(), samples.size());
    auto uback = ulaw2pcm(ulaw.data(), ulaw.size());
    EXPECT_EQ(uback[9], ulawExpansionTable[pcm2ulaw(samples[9])]);
    EXPECT_TRUE(pcm2alaw(samples.data(), 0).empty());
}
