// The words of a sentence, cut by the cutter, through the three word drivers: the tag guess, the
// morphology scanner and the letter-to-sound rules, each over the buffer its caller lays out.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/it/it_cutter.h"
#include "modules/it/it_morph_scanner.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/it/it_trans.h"
#include "support/cut_tokens.h"

using namespace tessivane;

namespace {

struct Analysis {
    std::string word, tags, transcription;
    std::vector<int> positions; // of the morphology's results, in their order
};

Analysis analyse(const std::string &word, const TagSet &tagSet) {
    Analysis a{word, "", "", {}};
    std::string buffer = word + std::string("\n\0\0", 3);
    size_t size = 0;
    it_runTagScanner(buffer.data(), word.size(), &a.tags, &size, &tagSet, 0, nullptr);
    static const std::vector<MorphRule> records(IT_MORPH_RECORDS);
    LexResultList list;
    list.table = records.data();
    EXPECT_EQ(it_runMorphScanner(buffer.data(), word.size(), list), 0);
    for (const LexResult &r : list.results)
        a.positions.push_back(r.position);
    std::string framed = "\x02" + word + "\x03" + std::string(2, '\0');
    char *text = nullptr;
    size_t length = 0;
    it_runTransScanner(framed.data(), word.size() + 2, &text, &length, nullptr,
                       a.tags.empty() ? nullptr : a.tags.c_str(), &tagSet, 0, nullptr);
    EXPECT_NE(text, nullptr) << word;
    a.transcription = text ? text : "";
    EXPECT_EQ(length, a.transcription.size());
    delete[] text;
    return a;
}

} // namespace

TEST(ItWords, ASentenceThroughTheThreeDrivers) {
    const TagSet tagSet(italianTagTree);
    std::vector<Analysis> words;
    for (const std::string &token :
         test::cutTokens<ItCutterModule>("Parlavano di musica a casa\n", "it-IT"))
        words.push_back(analyse(token.substr(0, token.find(' ')), tagSet));
    struct Expected {
        const char *word, *tags, *transcription;
    } expected[] = {
        // A capital: group 0's ending rules, then the native names' group.
        {"Parlavano", "VOii3p;NPn.._ita", "pa<+'>rla'van<o+O><+'>"},
        {"di", "Apm/NCnpm", "di<+'>"},
        {"musica", "Asf/NCnsf", "mu'<z+s>ika"},
        {"a", "", "a"},
        {"casa", "Asf/NCnsf", "ka'za"},
    };
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t w = 0; w < words.size(); w++) {
        const Analysis &a = words[w];
        EXPECT_EQ(a.word, expected[w].word);
        EXPECT_EQ(a.tags, expected[w].tags) << a.word;
        EXPECT_EQ(a.transcription, expected[w].transcription) << a.word;
        // Every word's results run from its first byte (the word-start rules) to its last (the
        // final byte's endings), position by position.
        ASSERT_FALSE(a.positions.empty()) << a.word;
        EXPECT_EQ(a.positions.front(), 0) << a.word;
        EXPECT_EQ(a.positions.back(), static_cast<int>(a.word.size()) - 1) << a.word;
        for (size_t i = 1; i < a.positions.size(); i++)
            EXPECT_LE(a.positions[i - 1], a.positions[i]) << a.word;
    }
}
