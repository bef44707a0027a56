#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_morph_scanner.h"
#include "modules/dje/dje_tag_scanner.h"
#include "modules/dje/dje_tags.h"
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

std::vector<Found> morph(const std::string &word) {
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    LexResultList list;
    list.table = zarmaMorphRecords;
    EXPECT_EQ(dje_runMorphScanner(buffer.data(), word.size(), list), 0);
    EXPECT_EQ(buffer, before);
    std::vector<Found> found;
    for (const LexResult &r : list.results)
        found.push_back({static_cast<int>(r.record - zarmaMorphRecords), r.position,
                         static_cast<int>(r.length)});
    return found;
}

std::vector<Found> at(std::vector<int> codes, int position, int length) {
    std::vector<Found> out;
    for (int c : codes)
        out.push_back({c, position, length});
    return out;
}

std::vector<Found> join(std::vector<std::vector<Found>> parts) {
    std::vector<Found> out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<int> rule1 = {4, 6, 62, 64, 66, 80, 84, 86, 88};
const std::vector<int> rule2 = {32, 34, 58, 60, 78};

struct Guess {
    bool written = false;
    std::string tags;
    size_t size = 99;
};

Guess tag(const std::string &word, Reporter *module = nullptr, int trace = 0) {
    static const TagSet zarma(zarmaTagTree);
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    Guess g;
    g.tags = "unwritten";
    dje_runTagScanner(buffer.data(), word.size(), &g.tags, &g.size, &zarma, trace, module);
    g.written = g.tags != "unwritten";
    EXPECT_EQ(buffer, before) << word;
    return g;
}

} // namespace

TEST(DjeMorph, EdgeRulesReportInLengthAndRuleOrder) {
    EXPECT_EQ(djeMorphScanRules, 33);
    EXPECT_EQ(morph("ay"), join({at({28, 30, 56, 69, 71, 73, 75, 77}, 0, 2), at({0, 2}, 0, 1),
                                 at({1}, 0, 1), at(rule1, 1, 1), at(rule2, 1, 1)}));
    EXPECT_EQ(morph("a"), join({at(rule1, 0, 1), at({8, 10, 36, 38, 68}, 0, 1), at({0, 2}, 0, 1),
                                at({1}, 0, 1)}));
    EXPECT_EQ(morph("i"), join({at(rule1, 0, 1), at({16, 18, 44, 46, 72, 83}, 0, 1),
                                at({0, 2}, 0, 1), at({3}, 0, 1)}));
    std::vector<Found> koy = morph("k\xC3\xB4y");
    ASSERT_FALSE(koy.empty());
    EXPECT_EQ(koy[0], (Found{87, 0, 4}));
    EXPECT_EQ(koy.back(), (Found{78, 3, 1}));
    // "kô" at the end: rule 5 ("k" is no vowel letter), then rule 22, then rule 30 at "ô".
    std::vector<Found> ko = morph("b\xC3\xA1k\xC3\xB4");
    std::vector<Found> want = join({at({35}, 3, 3), at({63}, 3, 3), at({15, 19, 23, 27}, 4, 2)});
    EXPECT_TRUE(std::search(ko.begin(), ko.end(), want.begin(), want.end()) != ko.end());
    EXPECT_EQ(morph(""), std::vector<Found>{});
    // Twice the same word, twice the same entries.
    std::string buffer = std::string("ay\n\0\0", 5);
    LexResultList list;
    list.table = zarmaMorphRecords;
    dje_runMorphScanner(buffer.data(), 2, list);
    dje_runMorphScanner(buffer.data(), 2, list);
    EXPECT_EQ(list.results.size(), 50u);
}

TEST(DjeMorph, AReportedRecordRemovesTheWholeAffix) {
    std::vector<Found> found = morph("b\xC3\xA0nt\xC3\xA9");
    auto five =
        std::find_if(found.begin(), found.end(), [](const Found &f) { return f.code == 5; });
    ASSERT_NE(five, found.end());
    EXPECT_EQ(five->position, 1);
    EXPECT_EQ(five->length, 6);
    EXPECT_EQ(zarmaMorphRecords[5].removed, 6);
}

TEST(DjeTag, WholeWordsAndTheDefault) {
    struct Case {
        const char *word, *tags;
    } cases[] = {
        {"\xC3\xA0nt\xC3\xA8", "DO"},
        {"\xC3\xA0NT\xC3\xA8", "DO"},
        {"\xC3\xA1nd\xC3\xAC", "VT"},
        {"\xC3\xA1ND\xC3\xAC", "VT"},
        {"\xC3\x80NT\xC3\x88", "Nsi"},
        {"\xC3\xA0nt\xC3\xA8y", "Nsi"},
        {"\xC3\xA0n", "Nsi"},
        {"a", "Nsi"},
        {"", ""},
    };
    for (const Case &c : cases) {
        Guess g = tag(c.word);
        EXPECT_TRUE(g.written);
        EXPECT_EQ(g.tags, c.tags) << c.word;
        EXPECT_EQ(g.size, *c.tags ? std::string(c.tags).size() + 1 : 0u) << c.word;
    }
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "dje_lexique"};
    tag("a", &module, 1);
    tag("", &module, 1);
    tag("a", &module, 0);
    EXPECT_EQ(trace.texts(), "dje_lexique_tagrules (11): rule applied\n");
    std::string buffer("a\n\0x", 4);
    std::string tags = "kept";
    size_t size = 7;
    dje_runTagScanner(buffer.data(), 1, &tags, &size, nullptr, 0, nullptr);
    EXPECT_EQ(tags, "kept");
    EXPECT_EQ(size, 7u);
}
