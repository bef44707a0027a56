// The French prosody settings as the voice builder reads and rewrites them for a fitted voice.
#include "support/test_util.h"
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/prosody_fit.h"

#include <gtest/gtest.h>

using namespace tessivane::test;
using namespace tessivane::voicebuild;

namespace {

const std::string kDefaults = std::string(TESSIVANE_TEST_DATA) + "/../../data/fr/prosody";

// The defaults read with their layout, written and read back unchanged, the comments kept.
TEST(ProsodySettings, TheFrenchDefaultsRoundTrip) {
    FrProsodySettings s, back;
    std::string error;
    ASSERT_TRUE(readFrProsody(kDefaults, s, error)) << error;
    EXPECT_EQ(s.durint.size(), 37u);
    EXPECT_EQ(s.vowels.size(), 14u);
    EXPECT_EQ(s.vowels[0].size(), 10u); // five categories, low and high
    EXPECT_EQ(s.consonants[0].size(), 16u);
    EXPECT_EQ(s.donmel[0].size(), 12u);
    ScratchDir dir("prosody");
    ASSERT_TRUE(writeFrProsody(dir.path, s, error)) << error;
    ASSERT_TRUE(readFrProsody(dir.path, back, error)) << error;
    ASSERT_EQ(back.durint.size(), s.durint.size());
    for (size_t k = 0; k < s.durint.size(); ++k)
        EXPECT_EQ(back.durint[k].name + " " + std::to_string(back.durint[k].duration) + " " +
                      std::to_string(back.durint[k].category),
                  s.durint[k].name + " " + std::to_string(s.durint[k].duration) + " " +
                      std::to_string(s.durint[k].category));
    EXPECT_EQ(back.vowels, s.vowels);
    EXPECT_EQ(back.consonants, s.consonants);
    EXPECT_EQ(back.donmel, s.donmel);
    std::string text;
    ASSERT_TRUE(readWholeFile(dir.path + "/durint", text, error));
    EXPECT_EQ(text.rfind(s.durintHead, 0), 0u);
    EXPECT_NE(text.find("Fitted to this voice's speaker"), std::string::npos);
}

// A file of the wrong layout is refused with its name.
TEST(ProsodySettings, FaultsNameTheFile) {
    const struct {
        const char *file, *content, *message;
    } cases[] = {
        {"durint", "A 90\n", "durint: bad line"},
        {"data.voy", "1 2 3 4\n1 2\n", "data.voy: uneven row"},
        {"donmel", "0 0 1 2 3\n", "unexpected settings layout"},
    };
    for (const auto &c : cases) {
        ScratchDir dir("prosody");
        FrProsodySettings s;
        std::string error;
        ASSERT_TRUE(readFrProsody(kDefaults, s, error)) << error;
        ASSERT_TRUE(writeFrProsody(dir.path, s, error)) << error;
        dir.write(c.file, c.content);
        EXPECT_FALSE(readFrProsody(dir.path, s, error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
