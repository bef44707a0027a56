/*
 * Checks the table that holds one Fula phoneme string for each of the 256 byte values. One test
 * joins the entries of short byte strings and compares the whole spelling; the other splits each
 * entry into symbols and looks them up in the phoneme alphabet.
 */
#include <gtest/gtest.h>
#include <string>

#include "modules/ff/ff_lexique_data.h"
#include "modules/polyglot/phoneme_alphabet.h"

using namespace tessivane;

namespace {

std::string spell(const char *word) {
    std::string out;
    // The cast keeps bytes from 0x80 up positive; where char is signed, \xD1 would otherwise index
    // before the table.
    for (const char *p = word; *p; ++p)
        out += fulaCodeStrings[static_cast<unsigned char>(*p)];
    return out;
}

TEST(FfCodeStrings, LettersSignsAndControlBytes) {
    struct Case {
        const char *word, *spelled;
    } cases[] = {
        {"$", "dola:r"},
        {"%", "dowte:medere"},
        {"&", "e"},
        {"+", "Bejdi"},
        {"-", "usti"},
        {"=", "foti"},
        {"@", "a:kowa:Do"},
        {"\xA5", "jen"},
        {"\xB0", "ma:ndedegere"},
        {"Ab", "a:ba:"},
        {"jY", "Ja:ja:"},
        {"QqVvXxZz", ""},
        {"19", "go:Je:naj"},
        {"\t", "ko:dJe:naj"},
        {"\x0E\x0F\x17", ""},
        {"\xD1\xF1", "NY\"a:NY\"a:"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(spell(c.word), c.spelled) << c.word;
}

// 140 bytes have a form, and each form is a run of the Fula alphabet's symbols.
TEST(FfCodeStrings, EveryFormIsSpokenWithTheAlphabetsSymbols) {
    const PhonemeAlphabet alphabet(222);
    int named = 0;
    for (int b = 0; b < 256; ++b) {
        const char *text = fulaCodeStrings[b];
        ASSERT_NE(text, nullptr) << b;
        named += *text != 0;
        for (size_t i = 0; text[i];) {
            // A symbol whose third character is a double quote is three wide: NY"a: splits into
            // NY", a and :. Testing text[i + 1] first keeps text[i + 2] from reading past the
            // terminator.
            const size_t width = text[i + 1] && text[i + 2] == '"' ? 3 : 1;
            EXPECT_GE(alphabet.find(text + i, width), 0) << b << " " << text << " at " << i;
            i += width;
        }
    }
    EXPECT_EQ(named, 140);
}

} // namespace
