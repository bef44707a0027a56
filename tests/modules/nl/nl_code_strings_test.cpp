#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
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
        {'?', "vra'xte,k@n"},
        {'#', "hE'kj@"},
        {0xA0, "spa'tsi"},
        {0xDC, "y'u,mlOwt"},
        {0x80, "EU\"'ro"},
        // Control functions without a Dutch word are spelled, the last letter stressed.
        {1, "E,so,ha'"},
        {17, "de,se,e'n"},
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

// Every byte but the undefined ones has a name, made of the voice's phonemes and the marks: a
// symbol of two letters is closed by a double quote, and a mark follows a vowel.
TEST(NlCodeStrings, EveryNameIsSpokenWithTheVoicesPhonemes) {
    std::ifstream in(std::string(TESSIVANE_TEST_DATA) + "/../../data/nl/phonemes.txt");
    ASSERT_TRUE(in);
    std::set<std::string> symbols;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, cls;
        if (line.rfind("//", 0) != 0 && fields >> name >> cls && cls != "3" && name != "case")
            symbols.insert(name);
    }
    ASSERT_GT(symbols.size(), 30u);
    for (int b = 1; b < 256; ++b) {
        const std::string text = nl_codeStrings[b];
        const bool undefined = b == 129 || b == 141 || b == 143 || b == 144 || b == 157;
        EXPECT_EQ(text.empty(), undefined) << b;
        bool afterVowel = false;
        for (size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\'' || c == ',' || c == ':' || c == '.') {
                EXPECT_TRUE(afterVowel || c == '.') << b << " " << text;
                ++i;
                continue;
            }
            std::string symbol(1, c);
            if (i + 2 < text.size() && text[i + 2] == '"')
                symbol = text.substr(i, 2);
            EXPECT_TRUE(symbols.count(symbol)) << b << " " << text << " '" << symbol << "'";
            i += symbol.size() + (symbol.size() == 2);
            afterVowel = symbol.find_first_of("aeiouyAEIOUY@") != std::string::npos;
        }
    }
}
