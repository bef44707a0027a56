/*
 * Checks how Arabic words written in Latin chat letters, or in Arabic script with untidy marks,
 * are rewritten in cp1256. The table tests call the word function directly through one helper, so
 * both sides of a comparison are cp1256 bytes while the tables stay in UTF-8. The kind string
 * passed along decides whether Latin letters are converted; the script rules work without it. The
 * last test sends items through the started module and reads the word and the kept input text from
 * what comes out.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ar/ar_transliterate.h"
#include "support/cp1256_text.h"
#include "support/module_harness.h"

using namespace tessivane;
using test::cp1256;

namespace {

// The new text of the cp1256 form of word, back as it was written (UTF-8 in, cp1256 out), or
// "-" when the word is left as it is.
std::string transliterated(const char *word, const char *kinds = "_MC_") {
    const std::string text = cp1256(word);
    // Stays empty when no rule applied, which differs from a rewrite that ends in the same bytes:
    // "كتب" gives "-" but "وَالبَيت" gives itself.
    std::optional<std::string> result;
    ar_transliterateWord(kinds, text.data(), text.size(), result, nullptr);
    return result ? *result : "-";
}

struct Case {
    const char *word;     // UTF-8
    const char *expected; // UTF-8, or "-" for a word left alone
};

// The "-" marker goes through cp1256 as well and comes out unchanged, so it still matches the
// helper's answer for an untouched word.
void expectTransliterations(const std::vector<Case> &cases, const char *kinds = "_MC_") {
    for (const Case &c : cases)
        EXPECT_EQ(transliterated(c.word, kinds), cp1256(c.expected)) << c.word;
}

} // namespace

TEST(ArTransliterate, ChatWordsBecomeArabicScript) {
    expectTransliterations({
        {"mar7aba", "مَرحَبَ"},
        {"7abibi", "حَبِبِ"},
        {"kitaab", "كِتاب"},
        {"fy", "فِي"},
        {"x", "كس"},
        {"qamar", "قَمَر"},
        {"8amar", "قَمَر"},
        {"3'arb", "غَرب"},
        {"6'alam", "ظَلَم"},
        {"9'ayf", "ضَيف"},
        {"al-kitab", "الكِتَب"},
        {"alshams", "الشَمس"},
        {"ash-shams", "أَش-شَمس"},
        {"madrasat-aN", "مَدرَسَةً"},
        {"kitaabaN", "كِتاباً"},
        {"baytuN", "بَيتٌ"},
        {"su2al", "سُؤَل"},
        {"ra2s", "رَأس"},
        {"bi2r", "بِئر"},
        {"mu2min", "مُؤمِن"},
    });
}

// "xx" is one x, which writes two letters, plus a doubling mark on the second, and not those two
// letters twice.
TEST(ArTransliterate, LongestChatFormWins) {
    expectTransliterations({
        {"kK", "كك"},
        {"tT", "تّ"},
        {"22", "أّ"},
        {"aaa", "َى"},
        {"aab", "آب"},
        {"xx", "كسّ"},
    });
}

TEST(ArTransliterate, ScriptIsNormalisedWhateverTheKind) {
    const std::vector<Case> cases = {
        {"كتـــاب", "كتاب"},
        {"عَلىَ", "عَلَى"},
        {"كتابًا", "كتاباً"},
        {"أِسلام", "إِسلام"},
        {"إَحمد", "أَحمد"},
        {"لاَ", "لا"},
        {"لاَّ", "لّا"},
        {"لاّ", "لّا"},
        {"قَالَ", "قالَ"},
        {"بَاب", "باب"},
        {"اَلْكِتَاب", "الكِتاب"},
        {"وَاَلْكِتَاب", "وَالكِتاب"},
        {"الشَّمْس", "الشَمْس"},
        {"الْشّمس", "الشمس"},
        {"وَالْب", "وَالْب"},
        {"وَاَلْب", "وَالْب"},
        // A rule wrote the article back unchanged: the word still counts as changed.
        {"وَالبَيت", "وَالبَيت"},
        {"كتب", "-"},
    };
    expectTransliterations(cases, "_MC_");
    expectTransliterations(cases, nullptr);
}

TEST(ArTransliterate, OnlyChatWordsLeaveTheLatinAlphabet) {
    for (const char *kinds : {static_cast<const char *>(nullptr), "_NUMBER_", "_ROMAN_"}) {
        EXPECT_EQ(transliterated("mar7aba", kinds), "-");
        EXPECT_EQ(transliterated("a_b", kinds), "-");
    }
    // The same word as in the loop, so the "-" there comes from the kind and not from the
    // underscore, which the conversion drops.
    EXPECT_EQ(transliterated("a_b"), cp1256("أَب"));
}

TEST(ArTransliterate, ModuleKeepsTheOldTextAsInputText) {
    test::ModuleHarness h("ar-SA");
    h.start<ArTransliterateModule>();
    const char *words[][2] = {{"mar7aba", "_MC_"}, {"كتب", nullptr}, {"وَالبَيت", nullptr}};
    for (const auto &w : words) {
        auto item = std::make_unique<LngstItem>();
        const std::string text = cp1256(w[0]);
        item->word.set(text.data(), text.size());
        if (w[1])
            item->comment = w[1];
        item->encoding = TESSIVANE_CP1256;
        h.feed(std::move(item));
    }
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        // A null input text prints as "-", so "كتب|-" shows that the untouched word got none.
        out.push_back(std::string(w.word.get()) + "|" + (w.inputText ? w.inputText.get() : "-"));
    }
    EXPECT_EQ(out, (std::vector<std::string>{cp1256("مَرحَبَ|mar7aba"), cp1256("كتب|-"),
                                             cp1256("وَالبَيت|وَالبَيت")}));
}
