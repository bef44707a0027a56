/*
 * Checks the three Zarma scanners against their tables: the morphology scanner by the affix finds
 * it reports, the tag scanner by the tags it guesses, and the transcription scanner by its phoneme
 * text and the rules it applied. Small local functions tie the shared runners in test:: to the
 * Zarma scanners and tables, so the cases hold just words and expected results. The order of finds
 * and rules is part of what is compared, and positions and lengths count bytes, not letters.
 */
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
#include "support/scanner_runs.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

using test::MorphFind;

std::vector<MorphFind> morph(const std::string &word) {
    return test::morphFinds(&dje_runMorphScanner, zarmaMorphRecords, word);
}

// Expands one rule's codes into finds at the same place, in the order given, since a single match
// reports a whole list of codes.
std::vector<MorphFind> at(std::vector<int> codes, int position, int length) {
    std::vector<MorphFind> out;
    for (int c : codes)
        out.push_back({c, position, length});
    return out;
}

std::vector<MorphFind> join(std::vector<std::vector<MorphFind>> parts) {
    std::vector<MorphFind> out;
    for (auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The first list is reported for a final a, i or y in the cases below, the second for the y but
// not for a lone a or i. Their order matters, because the finds are compared as sequences.
const std::vector<int> rule1 = {4, 6, 62, 64, 66, 80, 84, 86, 88};
const std::vector<int> rule2 = {32, 34, 58, 60, 78};

const TagSet &zarma() {
    static const TagSet tags(zarmaTagTree);
    return tags;
}

// Without a module, a static reporter is used, so the scanner has a valid one to refer to.
std::string tag(const std::string &word, Reporter *module = nullptr, int trace = 0) {
    static Reporter quiet(nullptr, "dje_lexique");
    return test::guessTags(&dje_runTagScanner, word, zarma(), module ? *module : quiet, trace);
}

} // namespace

TEST(DjeMorph, EdgeRulesReportInLengthAndRuleOrder) {
    EXPECT_EQ(djeMorphScanRules, 33);
    // At position 0 the two-byte finds come before the one-byte ones; then the scan moves on to
    // the y. That makes 8 + 2 + 1 + 9 + 5 = 25 finds.
    EXPECT_EQ(morph("ay"), join({at({28, 30, 56, 69, 71, 73, 75, 77}, 0, 2), at({0, 2}, 0, 1),
                                 at({1}, 0, 1), at(rule1, 1, 1), at(rule2, 1, 1)}));
    EXPECT_EQ(morph("a"), join({at(rule1, 0, 1), at({8, 10, 36, 38, 68}, 0, 1), at({0, 2}, 0, 1),
                                at({1}, 0, 1)}));
    // Codes 0 and 2 remove nothing, so they appear for a and i alike; code 1 takes away an initial
    // a and code 3 an initial i.
    EXPECT_EQ(morph("i"), join({at(rule1, 0, 1), at({16, 18, 44, 46, 72, 83}, 0, 1),
                                at({0, 2}, 0, 1), at({3}, 0, 1)}));
    std::vector<MorphFind> koy = morph("k\xC3\xB4y");
    // Stops here on an empty result, since the first and last element are read next.
    ASSERT_FALSE(koy.empty());
    // ô takes two bytes, so "kôy" is 4 long and its y stands at 3.
    EXPECT_EQ(koy[0], (MorphFind{87, 0, 4}));
    EXPECT_EQ(koy.back(), (MorphFind{78, 3, 1}));
    // "kô" at the end: rule 5 ("k" is no vowel letter), then rule 22, then rule 30 at "ô".
    std::vector<MorphFind> ko = morph("b\xC3\xA1k\xC3\xB4");
    std::vector<MorphFind> want =
        join({at({35}, 3, 3), at({63}, 3, 3), at({15, 19, 23, 27}, 4, 2)});
    EXPECT_TRUE(std::search(ko.begin(), ko.end(), want.begin(), want.end()) != ko.end());
    EXPECT_EQ(morph(""), std::vector<MorphFind>{});
    // Twice the same word, twice the same entries.
    std::string buffer = std::string("ay\n\0\0", 5);
    LexResultList list;
    list.table = zarmaMorphRecords;
    dje_runMorphScanner(buffer.data(), 2, list);
    dje_runMorphScanner(buffer.data(), 2, list);
    // Finds are appended to the list, 25 for each run, so the first run must leave the buffer fit
    // for a second one.
    EXPECT_EQ(list.results.size(), 50u);
}

TEST(DjeMorph, AReportedRecordRemovesTheWholeAffix) {
    std::vector<MorphFind> found = morph("b\xC3\xA0nt\xC3\xA9");
    auto five =
        std::find_if(found.begin(), found.end(), [](const MorphFind &f) { return f.code == 5; });
    ASSERT_NE(five, found.end());
    // The b is one byte, and à, n, t, é make 2 + 1 + 1 + 2 = 6, the same as the record removes.
    EXPECT_EQ(five->position, 1);
    EXPECT_EQ(five->length, 6);
    EXPECT_EQ(zarmaMorphRecords[5].removed, 6);
}

TEST(DjeTag, WholeWordsAndTheDefault) {
    // Whole words are looked up with ASCII letters in either case, but accented capitals are not
    // folded: "àNTè" is found and "ÀNTÈ" gets the default. A longer or shorter word gets the
    // default as well, and the empty word gets no tag, shown as "-".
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
    for (const Case &c : cases)
        EXPECT_EQ(tag(c.word), *c.tags ? c.tags : "-") << c.word;
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "dje_lexique"};
    tag("a", &module, 1);
    tag("", &module, 1);
    tag("a", &module, 0);
    // One line from three calls: the empty word applies no rule and trace level 0 stays silent.
    EXPECT_EQ(trace.texts(), "dje_lexique_tagrules (11): rule applied\n");
    test::expectUnframedBufferLeftAlone(&dje_runTagScanner, "a", zarma(), module);
}

namespace {

test::Transcription trans(const std::string &bytes, Reporter *module = nullptr, int trace = 0) {
    return test::transcribe(&dje_runTransScanner, bytes, module, trace);
}

// The rules a word's matches returned, in order.
std::vector<uint16_t> rulesOf(const std::string &word) {
    std::vector<uint16_t> out;
    // 0 and 0xFFFF are not rule numbers; the latter is left in a place that no match filled.
    for (uint16_t r : trans(word).rules)
        if (r != 0 && r != 0xFFFF)
            out.push_back(r);
    return out;
}

} // namespace

TEST(DjeTrans, TablesFollowFirstUse) {
    EXPECT_STREQ(djeTransRuleTexts[0].text, "a");
    EXPECT_STREQ(djeTransRuleTexts[167].text, "");
    // The index table counts from 0 and rules from 1, so entry 473 belongs to rule 474, whose text
    // is empty.
    EXPECT_EQ(djeTransRuleTextIndex[473], 167);
    EXPECT_EQ(dje_transRuleLength(10), 2);  // a:
    EXPECT_EQ(dje_transRuleLength(473), 2); // ks
    EXPECT_EQ(dje_transRuleLength(474), 0);
    EXPECT_EQ(dje_transRuleLength(475), 0);
}

TEST(DjeTrans, WorkedRowsAndContexts) {
    // One rule may take several letters or give several phonemes: "aa" is the single match 10, and
    // "x" gives "ks". The context decides too: a before y turns into e, and n before k or s into
    // G. The bytes 2 and 3 around a word match rule 474, which writes nothing.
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
    // ASCII capitals read like small letters, but the capital Â gives nothing, as do digits and
    // letters outside the tables. A tone mark after b is dropped, and a second circumflex on the
    // same vowel adds nothing.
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
    // The number in the trace is not the rule number: rule 1 is traced as 23 and rule 474 as 499.
    EXPECT_EQ(trace.texts(), "dje_lexique_transrules (499): rule applied\n"
                             "dje_lexique_transrules (23): rule applied\n"
                             "dje_lexique_transrules (499): rule applied\n");
    trace.clear();
    trans("a", &module, 0);
    EXPECT_EQ(trace.texts(), "");
    // A newline: no phonemes, no entry, no trace; the later entries stand one place early.
    test::Transcription t = trans("a\nb", &module, 1);
    EXPECT_EQ(t.text, "ab");
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{1, 75, 0xFFFF}));
    EXPECT_EQ(trace.texts(), "dje_lexique_transrules (23): rule applied\n"
                             "dje_lexique_transrules (97): rule applied\n");
    test::Transcription empty = trans("\x02\x03");
    // A word without phonemes still gets its output written, with size 0, which sets it apart from
    // the refusal below.
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.size, 0u);
    std::string input("ab\0x", 4);
    char *text = nullptr;
    // 99 is a marker: after a refused buffer, both the null text and this size must be unchanged.
    // Here a single NUL and then an x follow the two letters.
    size_t size = 99;
    dje_runTransScanner(input.data(), 2, &text, &size, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 99u);
}
