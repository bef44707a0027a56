#include <gtest/gtest.h>
#include <string>

#include "modules/nl/nl_code_strings.h"

using namespace tessivane;

TEST(NlCodeStrings, BytesReadAsTheirDutchNames) {
    struct Case {
        unsigned char byte;
        const char *spoken;
    } cases[] = {
        {'X', "I'ks"},
        {'x', "I'ks"},
        {'A', "a'"},
        {'z', "zE't"},
        {'0', "nY'l"},
        {'9', "ne'X@n"},
        {'%', "prosE'nt"},
        {' ', "spa'tsi"},
        {',', "kO'mA"},
        {'&', "E'n"},
        {0xBE, "dri,kwA'rt"},
        {0xE9, "e'AksA:tegy,"},
        {0xEB, "e'u,mlOwt"},
        {0xE7, "se'sedi,j"},
        {0, "nY'l"},
        {129, ""},
        {141, ""},
        {143, ""},
        {144, ""},
        {157, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::string(nl_codeStrings[c.byte]), c.spoken) << int(c.byte);
    // Every letter reads as its capital, and every byte has a text to concatenate.
    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(nl_codeStrings[b], nullptr) << b;
        if (b >= 'a' && b <= 'z') {
            EXPECT_STREQ(nl_codeStrings[b], nl_codeStrings[b - 'a' + 'A']) << b;
            EXPECT_NE(std::string(nl_codeStrings[b]), "") << b;
        }
    }
}
