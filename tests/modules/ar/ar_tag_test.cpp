#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/ar/ar_tag_scanner.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

class ArTagging : public ::testing::Test {
protected:
    // The tags of a word, "-" for none; checks the size and that the word is left as it was.
    std::string tags(const std::string &word, int trace = 0) {
        std::string buffer = word + std::string("\n\0\0", 3);
        std::string out = "unset";
        size_t size = 99;
        ar_runTagScanner(buffer.data(), word.size(), &out, &size, &tagSet, trace, &module);
        EXPECT_EQ(size, out.empty() ? 0u : out.size() + 1) << word;
        EXPECT_EQ(buffer, word + std::string("\n\0\0", 3));
        return out.empty() ? "-" : out;
    }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "ar_lexique"};
    TagSet tagSet{arabicTagTree};
};

} // namespace

TEST_F(ArTagging, ForeignWordsAndEndings) {
    struct Case {
        std::string word, tags;
    } cases[] = {
        {"hello", "W_eng"},
        {"HeLLo", "W_eng"},
        {"", "W_eng"},
        {"caf\xE9", "W_fra"},
        {"\x9C"
         "uvre",
         "W_fra"},
        {"hello2", "-"},                          // neither Latin group, no Arabic ending
        {"\xE3\xCF\xD1\xD3\xC9\xF1", "Nsines.f"}, // ta marbuta with dammatan
        {"\xE3\xCF\xD1\xD3\xC9", "Noanes.f"},
        {"\xDF\xCA\xC7\xC8\xF5", "Nsanes.m"},     // a final damma
        {"\xDF\xCA\xC8\xF3", "Ndanes.m"},         // fatha
        {"\xDF\xCA\xC8\xF6", "Nianes.m"},         // kasra
        {"\xDF\xCA\xC8", "N.anes.m"},             // a final letter
        {"\xD1\xCF\xF8", "N.anes.m"},             // shadda
        {"\xE3\xD5\xD8\xDD\xF3\xEC", "N.anes.m"}, // fatha then alef maqsura
        {"\xE3\xD5\xD8\xDD\xEC", "-"},            // alef maqsura alone
        {"\xC7\xE1\xE3\xCF\xC2", "-"},            // madda alef
        {"\xDF\xCA\xC8"
         "5",
         "-"}, // a digit
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.word;
}

TEST_F(ArTagging, TraceNamesTheRuleLines) {
    tags("hello", 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_tagrules.r (44): rule applied\n");
    trace.records.clear();
    tags("\xE3\xCF\xD1\xD3\xC9\xF1", 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_tagrules.r (888): rule applied\n");
    trace.records.clear();
    tags("hello");
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(ArTagging, RefusedBufferLeavesTheResultsUntouched) {
    std::string buffer = std::string("hello\n\0x", 8);
    std::string out = "unset";
    size_t size = 99;
    ar_runTagScanner(buffer.data(), 5, &out, &size, &tagSet, 0, &module);
    EXPECT_EQ(out, "unset");
    EXPECT_EQ(size, 99u);
}

TEST_F(ArTagging, AWholeWordEntryJoinsTheEndingsItDoesNotCover) {
    // The join a whole-word hit and a group-17 hit make, through the Arabic tag set.
    auto join = [&](int first, int second) {
        TextBuffer out;
        out.append(ar_tagStrings[first - 1].text, ar_tagStrings[first - 1].length);
        mergeTagAlternatives(&tagSet, ar_tagStrings[second - 1], out);
        return std::string(out.data());
    };
    EXPECT_EQ(join(43, 118), "Vcaes..;Ndanes.m");
    EXPECT_EQ(join(68, 120), "N.anss.m/Vi.ss..;N.anes.m");
    EXPECT_EQ(join(49, 120), "Ndanes../Vcaes..");
    EXPECT_EQ(join(43, 68), "Vcaes..;N.anss.m;Vi.ss..");
}
