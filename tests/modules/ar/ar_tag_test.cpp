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

TEST_F(ArTagging, AWholeWordGroupThenTheEnding) {
    struct Case {
        std::string word, tags;
    } cases[] = {
        // Group 2 ends the word although its ending would fire group 17.
        {"\xC7\xE1\xDF\xCA\xC7\xC8\xF5", "Nslncs.m"},
        {"\xDF\xC7\xCA\xF3\xC8\xF3", "Vcaes..;Ndanes.m"},
        {"\xDF\xF5\xCA\xF6\xC8\xF3", "Vcpes..;Ndanes.m"},
        // The ending's entry is covered by the noun alternative of the first.
        {"\xDE\xC7\xE1\xF3", "Ndanes../Vcaes.."},
        {"\xED\xF3\xE4\xC7\xE3\xF5", "Vnacs..;Nsanes.m"},
        {"\xED\xF5\xDE\xC7\xE1\xF5", "Vnpcs..;Nsanes.m"},
        {"\xC3\xF3\xDF\xCA\xF5\xC8\xF3", "Vsacs..;Ndanes.m"},
        {"\xED\xF5\xDE\xC7\xE1", "Vppcs../Vspcs..;N.anes.m"},
        {"\xDE\xC7\xCA\xF6\xE1", "N.anss.m/Vi.ss..;N.anes.m"},
        {"\xDF\xF3\xC3\xF3\xD3\xF3\xCF\xF2", "Niincp.m;Niines.m"},
        // Group 17 alone: the longest ending wins over the final kasra.
        {"\xDF\xF6\xCA\xC7\xC8\xC7\xE4\xF6", "Nianes.m/Nsanesdm"},
        {"\xE3\xF3\xCF\xD1\xF3\xD3\xF3\xC9\xF1", "Nsines.f"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags(c.word), c.tags) << c.tags;
}

TEST_F(ArTagging, TraceNamesTheRuleLines) {
    tags("hello", 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_tagrules.r (44): rule applied\n");
    trace.records.clear();
    tags("\xE3\xCF\xD1\xD3\xC9\xF1", 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_tagrules.r (888): rule applied\n");
    trace.records.clear();
    tags("\xDF\xC7\xCA\xF3\xC8\xF3", 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_tagrules.r (174): rule applied\n"
                             "ar_lexique_tagrules.r (903): rule applied\n");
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
