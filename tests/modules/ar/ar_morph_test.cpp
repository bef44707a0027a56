#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/ar/ar_lexique_data.h"
#include "modules/ar/ar_morph_scanner.h"

using namespace tessivane;

namespace {

struct Found {
    int position, length, record;
    bool operator==(const Found &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Found &f) {
    return out << f.position << "/" << f.length << "/" << f.record;
}

// The results of a word, as (position, length, record); the buffer must come back as it was.
std::vector<Found> scan(const std::string &word) {
    std::string buffer = word + std::string("\n\0\0", 3);
    LexResultList list;
    list.table = arMorphRules;
    EXPECT_EQ(ar_runMorphScanner(buffer.data(), word.size(), list), 0);
    EXPECT_EQ(buffer, word + std::string("\n\0\0", 3));
    std::vector<Found> found;
    for (const LexResult &r : list.results)
        found.push_back(
            {r.position, static_cast<int>(r.length), static_cast<int>(r.record - arMorphRules)});
    return found;
}

// count records from first, two apart, at one position and length.
std::vector<Found> series(int position, int first, int count) {
    std::vector<Found> out;
    for (int i = 0; i < count; ++i)
        out.push_back({position, 1, first + 2 * i});
    return out;
}

std::vector<Found> join(std::initializer_list<std::vector<Found>> parts) {
    std::vector<Found> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<Found> endings(int position) {
    return series(position, 41, 33);
}
std::vector<Found> proclitics() {
    return series(0, 1, 18);
}

} // namespace

TEST(ArMorphScanner, ProcliticsAtTheStartEndingsAtTheEnd) {
    const std::string b = "\xC8", waw = "\xE6", fatha = "\xF3";
    EXPECT_TRUE(scan("").empty());
    // The one-letter word waw: the endings after it, the proclitics before it, then rule 16.
    EXPECT_EQ(scan(waw), join({endings(0), proclitics(), {{0, 1, 6}}}));
    // wa-bi: the longest proclitic first, then wa, then the first byte's records and waw.
    std::string wabi = "\xE6\xF3\xC8\xF6";
    EXPECT_EQ(scan(wabi + b + b),
              join({{{0, 4, 20}, {0, 2, 4}}, proclitics(), {{0, 1, 6}}, endings(5)}));
    // fa inside a word is no proclitic.
    EXPECT_EQ(scan(b + "\xDD\xF3" + b), join({proclitics(), {{0, 1, 10}}, endings(3)}));
    // -kum with sukun: record 58 over its four bytes; the sukun alone is nothing.
    std::string kum = "\xDF\xF5\xE3\xFA";
    EXPECT_EQ(scan("\xD3" + b + kum), join({proclitics(), {{2, 4, 58}}, endings(5)}));
    // A final fatha: records 37, 39 and 92 after the last byte's endings.
    EXPECT_EQ(scan("\xD3" + b + fatha),
              join({proclitics(), endings(2), {{2, 1, 37}, {2, 1, 39}, {2, 1, 92}}}));
    // A final yeh: record 38; after a kasra also record 36 over both bytes.
    EXPECT_EQ(scan("\xD3" + b + "\xED"), join({proclitics(), endings(2), {{2, 1, 38}}}));
    EXPECT_EQ(scan("\xD3" + b + "\xF6\xED"),
              join({proclitics(), {{2, 2, 36}}, endings(3), {{3, 1, 38}}}));
    // An ending not at the end of the word is nothing.
    EXPECT_EQ(scan("\xD3" + kum + b), join({proclitics(), endings(5)}));
}

TEST(ArMorphScanner, EachRecordTakesOffWhatItsRuleMatched) {
    // Every clitic and ending text the rules know, on a stem of two letters.
    const char *clitics[] = {"\xC3", "\xC3\xF3", "\xC8\xF6", "\xDD\xF3\xC8\xF6",
                             "\xE6\xF3\xE1\xF6"};
    const char *ends[] = {"\xC7\xF0",
                          "\xDF\xF5\xE3\xF3\xC7",
                          "\xDF\xF5\xE4\xF8\xF3",
                          "\xE5\xF6\xE4\xF8\xF3",
                          "\xE4\xF6\xED",
                          "\xF0\xC7",
                          "\xF2"};
    auto check = [](const std::string &word) {
        auto found = scan(word);
        bool seen = false;
        for (const Found &f : found) {
            const MorphRule &rule = arMorphRules[f.record];
            if (rule.direction == 0) {
                EXPECT_EQ(rule.removed, f.length) << word.size() << " " << f;
                seen = true;
            } else {
                EXPECT_EQ(f.length, 1) << f; // a clitic is put on at one byte
            }
            EXPECT_LE(f.position + f.length, static_cast<int>(word.size()));
        }
        EXPECT_TRUE(seen) << word.size();
    };
    for (const char *c : clitics)
        check(std::string(c) + "\xD3\xE1");
    for (const char *e : ends)
        check(std::string("\xD3\xE1") + e);
}

TEST(ArMorphScanner, RefusesABufferWithoutItsEndAndAnOverlongWord) {
    LexResultList list;
    list.table = arMorphRules;
    std::string unended("\xE6\n\0x", 4);
    EXPECT_EQ(ar_runMorphScanner(unended.data(), 1, list), 0);
    EXPECT_TRUE(list.results.empty());
    std::string longWord(AR_MORPH_WORD_MAX + 1, '\xC8');
    longWord += std::string("\n\0\0", 3);
    EXPECT_EQ(ar_runMorphScanner(longWord.data(), AR_MORPH_WORD_MAX + 1, list), 0);
    EXPECT_TRUE(list.results.empty());
    // The longest word scanned still gets its first and last bytes' records.
    std::string longest(AR_MORPH_WORD_MAX, '\xC8');
    EXPECT_EQ(scan(longest).size(), 18u + 1u + 33u);
}
