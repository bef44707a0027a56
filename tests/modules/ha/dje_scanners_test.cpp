#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_morph_scanner.h"
#include "modules/dje/dje_tag_scanner.h"
#include "modules/dje/dje_tags.h"
#include "modules/dje/dje_trans.h"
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

namespace {

struct Transcription {
    bool written = false;
    std::string text;
    size_t size = 99;
    std::vector<uint16_t> rules;
};

Transcription trans(const std::string &bytes, Reporter *module = nullptr, int trace = 0) {
    std::string input = bytes + std::string(2, '\0');
    const std::string before = input;
    Transcription t;
    t.rules.assign(bytes.size(), 0xFFFF);
    char *text = nullptr;
    dje_runTransScanner(input.data(), bytes.size(), &text, &t.size, t.rules.data(), nullptr,
                        nullptr, trace, module);
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input, before);
    return t;
}

// The rules a word's matches returned, in order.
std::vector<uint16_t> rulesOf(const std::string &word) {
    std::vector<uint16_t> out;
    for (uint16_t r : trans(word).rules)
        if (r != 0 && r != 0xFFFF)
            out.push_back(r);
    return out;
}

} // namespace

TEST(DjeTrans, TablesFollowFirstUse) {
    EXPECT_STREQ(djeTransRuleTexts[0].text, "a");
    EXPECT_STREQ(djeTransRuleTexts[167].text, "");
    EXPECT_EQ(djeTransRuleTextIndex[473], 167);
    EXPECT_EQ(dje_transRuleLength(10), 2);  // a:
    EXPECT_EQ(dje_transRuleLength(473), 2); // ks
    EXPECT_EQ(dje_transRuleLength(474), 0);
    EXPECT_EQ(dje_transRuleLength(475), 0);
}

TEST(DjeTrans, WorkedRowsAndContexts) {
    struct Case {
        const char *word, *text;
        std::vector<uint16_t> rules;
    } cases[] = {
        {"a", "a", {1}},
        {"a\xCC\x81", "a'", {9}},
        {"\xC3\xA1\xC3\xA0", "a:^", {19}},
        {"\xC3\xA0\xC3\xA1", "a:v", {31}},
        {"a\xCC\xB0"
         "a\xCC\xB0",
         "A:",
         {64}},
        {"\xE1\xB8\x9B", "E", {132}},
        {"\xC3\xA9\xCC\xB0"
         "e\xCC\xB0",
         "E:'",
         {157}},
        {"ay", "ej", {70, 456}},
        {"ey", "ej", {159}},
        {"nka", "Gka", {255, 246, 1}},
        {"hansi", "haGsi", {165, 1, 257, 372, 166}},
        {"\xC7\xB9ja", "N`Ja", {272, 244, 1}},
        {"nyny", "N:", {290}},
        {"\xC5\x8Bw", "Gw", {297}},
        {"kk", "k:", {247}},
        {"x", "ks", {473}},
        {"-", "", {474}},
        {"\x02kaa\x03", "ka:", {474, 246, 10, 474}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(trans(c.word).text, c.text) << c.word;
        EXPECT_EQ(rulesOf(c.word), c.rules) << c.word;
    }
}

TEST(DjeTrans, LettersCaseAndMarks) {
    struct Case {
        const char *word, *text;
    } cases[] = {
        {"\xC3\xA1y", "e'j"},
        {"aay", "a:j"},
        {"uw", "uw"},
        {"nja", "NJa"},
        {"\xC7\xB9"
         "da",
         "n`da"},
        {"n\xCC\x81ga", "G'ga"},
        {"nya", "Na"},
        {"nny", "n:j"},
        {"ZARMA", "zarma"},
        {"NGA", "Gga"},
        {"AY", "ej"},
        {"\xC3\x82", ""},
        {"\xC9\x9B", ""},
        {"\xC3\xA3", ""},
        {"\xC3\xB1", ""},
        {"b\xCC\x80", "b"},
        {"a\xCC\x82\xCC\x82", "a^"},
        {"\xC3\xA2\xCC\xB0"
         "a\xCC\xB0",
         "A:^"},
        {"\xC3\xA2\xCC\xB0", "A^"},
        {"\xC5\x8B\xCC\x80", "G`"},
        {"\xC9\xB2\xCC\x80", "N"},
        {"12'", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trans(c.word).text, c.text) << c.word;
}

TEST(DjeTrans, TracesNewlinesAndRefusals) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "dje_lexique"};
    trans("\x02"
          "a\x03",
          &module, 1);
    EXPECT_EQ(trace.texts(), "dje_lexique_transrules (499): rule applied\n"
                             "dje_lexique_transrules (23): rule applied\n"
                             "dje_lexique_transrules (499): rule applied\n");
    trace.clear();
    trans("a", &module, 0);
    EXPECT_EQ(trace.texts(), "");
    // A newline: no phonemes, no entry, no trace; the later entries stand one place early.
    Transcription t = trans("a\nb", &module, 1);
    EXPECT_EQ(t.text, "ab");
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{1, 75, 0xFFFF}));
    EXPECT_EQ(trace.texts(), "dje_lexique_transrules (23): rule applied\n"
                             "dje_lexique_transrules (97): rule applied\n");
    Transcription empty = trans("\x02\x03");
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.size, 0u);
    std::string input("ab\0x", 4);
    char *text = nullptr;
    size_t size = 99;
    dje_runTransScanner(input.data(), 2, &text, &size, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 99u);
}
