#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/wo/wo_lexique_data.h"
#include "modules/wo/wo_morph_scanner.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Found {
    int code, position, length;
    bool operator==(const Found &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Found &f) {
    return out << "{" << f.code << " @" << f.position << " +" << f.length << "}";
}

// The reports of a word; the word must come back as it was.
std::vector<Found> scan(const std::string &word, Reporter *module = nullptr) {
    std::string buffer = word + std::string("\n\0\0", 3);
    LexResultList list;
    list.module = module;
    list.table = wolofMorphRecords;
    EXPECT_EQ(wo_runMorphScanner(buffer.data(), word.size(), list), 0);
    EXPECT_EQ(buffer, word + std::string("\n\0\0", 3));
    std::vector<Found> found;
    for (const LexResult &r : list.results)
        found.push_back({static_cast<int>(r.record - wolofMorphRecords), r.position,
                         static_cast<int>(r.length)});
    return found;
}

// Rule 1's 54 codes at the word's last byte.
std::vector<Found> lastByte(int position) {
    static const int codes[] = {
        0,   2,   4,   6,   10,  12,  14,  16,  18,  20,  22,  24,  44,  46,  236, 238, 240, 618,
        620, 622, 624, 626, 628, 630, 632, 634, 638, 640, 642, 644, 646, 648, 650, 652, 654, 656,
        658, 660, 662, 664, 666, 668, 670, 672, 674, 676, 678, 680, 682, 684, 686, 688, 690, 692};
    std::vector<Found> out;
    for (int c : codes)
        out.push_back({c, position, 1});
    return out;
}

std::vector<Found> join(std::vector<std::vector<Found>> parts) {
    std::vector<Found> out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(WoMorph, ReportsInPositionLengthAndRuleOrder) {
    EXPECT_EQ(scan("xam"), join({{{9, 0, 1}, {112, 1, 2}, {322, 1, 2}, {510, 1, 2}}, lastByte(2)}));
    EXPECT_EQ(
        scan("xammi"),
        join({{{9, 0, 1}, {113, 1, 4}}, lastByte(4), {{226, 4, 1}, {636, 4, 1}, {47, 4, 1}}}));
    // End-anchored matches are longer by their newline, so they come before the prefix rule.
    EXPECT_EQ(scan("a"), join({lastByte(0), {{226, 0, 1}, {636, 0, 1}, {9, 0, 1}}}));
    EXPECT_EQ(scan("XAM"), join({{{9, 0, 1}}, lastByte(2)}));
    EXPECT_TRUE(scan("").empty());
}

TEST(WoMorph, PrefixVowelPairsAndBytePositions) {
    std::vector<Found> found = scan("ma-xam");
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], (Found{8, 0, 3}));
    EXPECT_EQ(found[1], (Found{9, 0, 1}));
    auto has = [](const std::vector<Found> &all, Found f) {
        return std::find(all.begin(), all.end(), f) != all.end();
    };
    EXPECT_TRUE(has(scan("ñaareel"), (Found{3, 5, 3})));
    EXPECT_TRUE(has(scan("bàax"), (Found{695, 1, 3})));
    std::vector<Found> pairs;
    for (const Found &f : scan("óóó"))
        if (f.code >= 694)
            pairs.push_back(f);
    EXPECT_EQ(pairs, (std::vector<Found>{{700, 0, 4}, {700, 2, 4}}));
    // Every report of a word stays within it, and each code but the vowel pairs comes once.
    for (const char *word : {"jàngeelu", "ëppanti", "tókkali", "àbbi", "óóóóx", "ma-"}) {
        std::vector<Found> all = scan(word);
        std::vector<int> seen(WO_MORPH_RECORDS);
        for (const Found &f : all) {
            const MorphRule &r = wolofMorphRecords[f.code];
            EXPECT_LE(f.position + r.offset + r.removed, std::string(word).size()) << word;
            if (f.code < 694) {
                EXPECT_EQ(++seen[f.code], 1) << word << " " << f.code;
            }
        }
    }
}

TEST(WoMorph, RefusedInputsReportNothing) {
    std::string buffer = std::string("xam\n\0x", 6);
    LexResultList list;
    list.table = wolofMorphRecords;
    EXPECT_EQ(wo_runMorphScanner(buffer.data(), 3, list), 0);
    EXPECT_TRUE(list.results.empty());
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "wo_lexique"};
    EXPECT_TRUE(scan(std::string(16384, 'a'), &module).empty());
    EXPECT_TRUE(trace.contains("too long"));
}

// A list sorted over and over, as the lexique sorts one word's candidates after another's (words
// of like endings bring like results, the "ma-" rewrite at the start of each), orders each word's
// results as a list sorted once does.
TEST(WoMorph, ReusedListSortsAsAFreshOne) {
    // More words than the list keeps orders for, so that orders are met again and displaced.
    std::vector<std::string> words;
    for (const char *stem : {"xam", "dem", "lekk", "jàng", "tàkk", "ma-xam", "a", "dëkk"})
        for (const char *ending :
             {"", "eelu", "al", "ali", "anti", "u", "i", "oo", "woon", "é", "aat", "ul", "ekat"})
            words.push_back(std::string(stem) + ending);
    const size_t count = words.size();
    for (size_t i = 0; i < count; i++)
        words.push_back(words[(i * 7) % count]);
    auto sorted = [](const std::string &word, LexResultList &list) {
        std::string buffer = word + std::string("\n\0\0", 3);
        list.table = wolofMorphRecords;
        list.reset(10);
        EXPECT_EQ(wo_runMorphScanner(buffer.data(), word.size(), list), 0);
        list.sort();
        std::vector<Found> out;
        for (const LexResult &r : list.results)
            out.push_back({static_cast<int>(r.record - wolofMorphRecords), r.position,
                           static_cast<int>(r.length)});
        return out;
    };
    LexResultList reused;
    for (const std::string &word : words) {
        LexResultList fresh;
        const std::vector<Found> once = sorted(word, fresh);
        EXPECT_GT(once.size(), 1u) << word;
        EXPECT_EQ(sorted(word, reused), once) << word;
    }
}
