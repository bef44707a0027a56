/*
 * Checks how Italian words typed with a separate accent mark are rewritten to a single accented
 * byte. The table tests call the word function directly through a helper that returns text; the
 * last test goes through the module and looks at the item it changes.
 */
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "kernel/items/items.h"
#include "modules/it/it_transliterate.h"

using namespace tessivane;

namespace {

// The new text, or "-" when the word is left as it is.
std::string transliterated(const std::string &word) {
    std::optional<std::string> result;
    it_transliterateWord(nullptr, word.data(), word.size(), result, nullptr);
    // An empty result and a new text equal to the old one differ here: "ciao" gives "-", while
    // "PO'" gives "PO'".
    return result ? *result : "-";
}

} // namespace

TEST(ItTransliterate, PassesChainAndLeaveOtherWordsAlone) {
    const struct {
        const char *word;
        const char *expected;
    } cases[] = {
        {"PERCHE\x92", "PERCH\xC8"},
        {"CITTA'", "CITT\xC0"},
        {"E'", "\xC8"},
        {"U'", "\xD9"},
        {"DAVA'", "DAV\xC0"},
        {"ADA'", "AD\xC0"},
        {"citta'", "-"},
        {"perche'", "-"},
        {"citta`", "citt\xE0"},
        {"perche\xB4", "perch\xE9"},
        {"A\x88", "\xC2"},
        {"c\xB8"
         "a",
         "\xE7"
         "a"},
        {"po\x92", "po'"},
        {"l\x92"
         "acqua",
         "l'acqua"},
        {"ciao", "-"},
        {"A'B", "-"},
        {"", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transliterated(c.word), c.expected) << c.word;
}

TEST(ItTransliterate, CapitalMonosyllablesComeBackAsANewIdenticalText) {
    for (const char *word : {"DA'", "FA'", "MO'", "PA'", "PO'", "TO'", "VA'", "VE'"})
        EXPECT_EQ(transliterated(word), word);
    // Only the whole word is kept; the typographic apostrophe is made plain first.
    EXPECT_EQ(transliterated("DA\x92"), "DA'");
}

// DA' is rewritten to an identical text, so the input text must be set even though the word looks
// unchanged. The pointer is asserted before it is read as a string.
TEST(ItTransliterate, ModuleKeepsTheOldTextAsInput) {
    ItTransliterateModule module(nullptr);
    LngstItem word;
    word.encoding = 4;
    word.word = "DA'";
    module.transliterateWord(&word);
    ASSERT_TRUE(word.inputText.get());
    EXPECT_STREQ(word.inputText.get(), "DA'");
    EXPECT_STREQ(word.word.get(), "DA'");
}
