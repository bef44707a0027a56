#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/it/it_morph_scanner.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Found {
    int position, length, code;
};

// The results of a word, as (position, length, code); the word must come back as it was.
std::vector<Found> scan(const std::string &word, Reporter *module = nullptr) {
    static const std::vector<MorphRule> records(IT_MORPH_RECORDS);
    std::string buffer = word + std::string("\n\0\0", 3);
    LexResultList list;
    list.module = module;
    list.table = records.data();
    EXPECT_EQ(it_runMorphScanner(buffer.data(), word.size(), list), 0);
    EXPECT_EQ(buffer, word + std::string("\n\0\0", 3));
    std::vector<Found> found;
    for (const LexResult &r : list.results)
        found.push_back(
            {r.position, static_cast<int>(r.length), static_cast<int>(r.record - records.data())});
    return found;
}

// One rule's report: count codes in increasing order from first, at one position and length.
struct Report {
    int position, length, first, count;
};

// Whether the results are the reports in order, and nothing else.
std::string compare(const std::vector<Found> &found, const std::vector<Report> &reports) {
    size_t at = 0;
    for (const Report &r : reports) {
        for (int i = 0; i < r.count; i++, at++) {
            if (at >= found.size())
                return "results end at " + std::to_string(at);
            const Found &f = found[at];
            bool rising = i == 0 ? f.code == r.first : f.code > found[at - 1].code;
            if (f.position != r.position || f.length != r.length || !rising)
                return "result " + std::to_string(at) + ": " + std::to_string(f.position) + "/" +
                       std::to_string(f.length) + "/" + std::to_string(f.code);
        }
    }
    return at == found.size() ? "" : "results beyond " + std::to_string(at);
}

// The reports of the rules found in many words: the final byte's twelve endings (rule 1), the
// free prefixes added (rule 30) and the vowel-stem prefixes added (rule 31).
Report lastByte(int position) {
    return {position, 1, 68, 12};
}
constexpr Report FREE_PREFIXES{0, 1, 2547, 82};
// The endings a, sa and e, each at its position.
Report A(int position) {
    return {position, 1, 9, 36};
}
Report SA(int position) {
    return {position, 2, 375, 8};
}
Report E(int position) {
    return {position, 1, 10, 25};
}
Report vowelStems(int length) {
    return {0, length, 2573, 5};
}

} // namespace

TEST(ItMorph, WordsAndTheOrderOfTheirResults) {
    struct Case {
        const char *word;
        std::vector<Report> reports;
    } cases[] = {
        {"", {}},
        {"casa",
         {vowelStems(4), vowelStems(2), FREE_PREFIXES, {0, 1, 2659, 1}, SA(2), lastByte(3), A(3)}},
        {"Casa", {vowelStems(4), vowelStems(2), FREE_PREFIXES, SA(2), lastByte(3), A(3)}},
        {"a", {lastByte(0), A(0), FREE_PREFIXES, vowelStems(1), {0, 1, 2548, 1}}},
        {"fxxxxxf", {FREE_PREFIXES, {0, 1, 2661, 1}, {0, 1, 2, 1}, lastByte(6), {6, 1, 2, 1}}},
        {"ridice",
         {vowelStems(6),
          {0, 6, 2646, 1},
          vowelStems(4),
          {0, 4, 2646, 1},
          vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2615, 3},
          {1, 5, 1683, 1},
          {4, 2, 59, 2},
          lastByte(5),
          E(5)}},
        {"attore",
         {vowelStems(6),
          vowelStems(4),
          {0, 2, 2556, 1},
          FREE_PREFIXES,
          vowelStems(1),
          {0, 1, 2548, 1},
          {2, 4, 22, 2},
          {2, 4, 2526, 1},
          {4, 2, 86, 1},
          {4, 2, 370, 119},
          lastByte(5),
          E(5)}},
        {"anti",
         {{0, 4, 2125, 1},
          vowelStems(4),
          {0, 4, 2566, 1},
          FREE_PREFIXES,
          vowelStems(1),
          {0, 1, 2548, 1},
          {1, 3, 919, 3},
          {2, 2, 913, 8},
          lastByte(3),
          {3, 1, 19, 14}}},
        {"sor",
         {{0, 3, 2666, 2},
          vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2650, 1},
          lastByte(2),
          {2, 1, 87, 2}}},
        {"caff\xE8",
         {vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2659, 1},
          {2, 1, 2, 1},
          {3, 1, 2, 1},
          lastByte(4),
          {4, 1, 2007, 2},
          {4, 1, 0, 1}}},
        // A newline inside the word ends the word-end rules and starts the word-start ones.
        {"cas\na",
         {vowelStems(2),
          FREE_PREFIXES,
          {0, 1, 2659, 1},
          lastByte(2),
          {2, 1, 69, 1},
          lastByte(4),
          A(4),
          {4, 1, 2547, 82},
          {4, 1, 2573, 5},
          {4, 1, 2548, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compare(scan(c.word), c.reports), "") << c.word;
    // A NUL inside the word is one of the other bytes.
    std::vector<Found> nul = scan(std::string("a\0b", 3)), one = scan("a\x01"
                                                                      "b");
    ASSERT_EQ(nul.size(), one.size());
    for (size_t i = 0; i < nul.size(); i++)
        EXPECT_EQ(nul[i].code, one[i].code);
}

TEST(ItMorph, TheLongestWordIsScannedToItsEnd) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "it_lexique"};
    std::vector<Found> found = scan(std::string(IT_MORPH_WORD_MAX, 'a'), &module);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().length, static_cast<int>(IT_MORPH_WORD_MAX)); // rule 31, the whole word
    EXPECT_EQ(found.back().position, static_cast<int>(IT_MORPH_WORD_MAX) - 1);
    EXPECT_FALSE(trace.contains("too long"));
    EXPECT_TRUE(scan(std::string(IT_MORPH_WORD_MAX + 1, 'a'), &module).empty());
    EXPECT_TRUE(trace.contains("too long"));
    // A buffer without its terminators is left alone.
    char unterminated[] = "casa\nxx";
    LexResultList list;
    EXPECT_EQ(it_runMorphScanner(unterminated, 4, list), 0);
    EXPECT_TRUE(list.results.empty());
    EXPECT_EQ(itMorphScanRules, 921);
}
