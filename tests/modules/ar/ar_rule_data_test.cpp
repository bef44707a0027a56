#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/ar/ar_code_strings.h"
#include "modules/ar/ar_lexique_data.h"

using namespace tessivane;

TEST(ArCodeStrings, EveryByteHasItsName) {
    struct Case {
        unsigned char byte;
        const char *name;
    } cases[] = {
        {0xC8, "bAg"}, {'5', "xamsaR2\"u"},  {'b', "bij"},  {' ', "farAG"},
        {0x00, "nIl"}, {0x01, "bidAjaR2\""}, {'0', "vifr"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(arCodeStrings[c.byte], c.name) << int(c.byte);
    // Every byte is spelt by a non-empty name of the phoneme alphabet; # is no symbol of it.
    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(arCodeStrings[b], nullptr) << b;
        EXPECT_GT(std::strlen(arCodeStrings[b]), 0u) << b;
        EXPECT_EQ(std::strchr(arCodeStrings[b], '#'), nullptr) << b;
    }
}

TEST(ArDiacrRules, OnlyTheEndRecord) {
    const DiacrRule &end = arDiacrRules[0];
    EXPECT_EQ(end.position, 0);
    EXPECT_EQ(end.length, 0);
    EXPECT_EQ(end.program, nullptr);
    EXPECT_EQ(end.replacement, nullptr);
    EXPECT_EQ(end.line, -1);
}
