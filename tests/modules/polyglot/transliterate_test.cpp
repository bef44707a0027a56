/*
 * Runs a small transliteration module in the harness and checks what becomes of the words fed
 * through it. ZzTransliterate supplies the change for a word and records the kinds it was called
 * with; the module base decides which words reach it and stores the outcome in the item. The words
 * come back through h.output, which the fixture turns into texts showing the word and the input
 * form kept beside it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/transliterate.h"
#include "support/module_harness.h"
#include "support/zz_language.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// The zz transliteration: "q" becomes "k"; words of kind "name" and words without "q" do not
// change.
class ZzTransliterate : public TransliterateModule {
public:
    // The encoding constants count from 1 and the table from 0, hence the - 1.
    explicit ZzTransliterate(const Reporter *owner)
        : TransliterateModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                              &charsetTable[TESSIVANE_UTF8 - 1]) {}
    void transliterate(const char *kinds, const char *text, size_t length,
                       std::optional<std::string> &result) override {
        seenKinds.push_back(kinds ? kinds : "");
        std::string s(text, length);
        // Returning without setting result marks the word as unchanged, so its input text stays
        // empty. The kinds are recorded before this, so such words appear in seenKinds too.
        if ((kinds && std::string(kinds) == "name") || s.find('q') == std::string::npos)
            return;
        for (char &c : s)
            if (c == 'q')
                c = 'k';
        result = s;
    }
    std::vector<std::string> seenKinds;
};

std::unique_ptr<LanguageItem> language(int code) {
    auto item = std::make_unique<LanguageItem>();
    item->languageCode = code;
    return item;
}

class Transliterate : public ::testing::Test {
protected:
    // Each word as "word<inputText>".
    std::vector<std::string> output() {
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                out.push_back(std::string(w.word ? w.word.get() : "-") + "<" +
                              (w.inputText ? w.inputText.get() : "") + ">");
            }
        h.output.clear();
        return out;
    }
    test::ModuleHarness h;
};

using Texts = std::vector<std::string>;

TEST_F(Transliterate, AWordChangesInPlaceAndKeepsItsEarlierForm) {
    ZzTransliterate &m = h.start<ZzTransliterate>();
    h.feed(test::zzWord("qiq", nullptr));
    auto given = test::zzWord("aqa", nullptr);
    // An input text already present is kept; the earlier form of the word is stored where there
    // was none, as in kik<qiq>.
    given->inputText = "AQA!";
    h.feed(std::move(given));
    auto named = test::zzWord("qo", nullptr);
    named->comment = "name";
    h.feed(std::move(named));
    h.feed(test::zzWord("po", nullptr));
    EXPECT_EQ(output(), Texts({"kik<qiq>", "aka<AQA!>", "qo<>", "po<>"}));
    EXPECT_EQ(m.seenKinds, Texts({"", "", "name", ""}));
}

TEST_F(Transliterate, WordsOfAnotherLanguagePassUntouchedUntilItsOwnOrAFlush) {
    ZzTransliterate &m = h.start<ZzTransliterate>();
    h.feed(language(33));
    h.feed(test::zzWord("qa", nullptr));
    h.feed(language(test::ZZ_LANGUAGE_CODE));
    h.feed(test::zzWord("qa", nullptr));
    h.feed(language(33));
    h.feed(test::zzWord("qa", nullptr));
    // A flush also ends the stretch in another language, setting the sub-language back to 0, so
    // the last qa changes without a new language item.
    h.flush();
    EXPECT_EQ(m.subLanguage(), 0);
    h.feed(test::zzWord("qa", nullptr));
    EXPECT_EQ(output(), Texts({"qa<>", "ka<qa>", "qa<>", "ka<qa>"}));
}

} // namespace
