// The development set of everyday French (tests/data/fr/sentences.tsv) read through the full
// chain of the French test voice, as tessivane-g2p --text reads it, and scored against its
// hand-checked readings category by category: the sentences read exactly, those read exactly
// once the mute e and the mid-vowel pairs are let go, and the phoneme errors (the edit distance
// of the let-go phonemes over the reference's count). The reached figures are held as floors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/fr_phonemes.h"
#include "support/g2p_checks.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// Sentences read exactly with the mute e and the mid vowels let go, in tenths of a percent of
// the set: it only rises.
constexpr int kLenientFloorPermille = 1000;
// Phoneme errors in tenths of a percent of the reference phonemes: it only falls.
constexpr int kPhonemeErrorCeilingPermille = 0;

constexpr char kSentencesVoice[] = TESSIVANE_BUILD_DIR "/voices-test/fr/voice-full.xml";

const char *const kCategories[] = {"news",   "notices", "addresses", "schedules",
                                   "prices", "science", "sport"};

struct SentenceRow {
    std::string category, sentence, reference;
};

// Rows "category<TAB>sentence<TAB>reading"; comments (#) and empty lines skipped.
std::vector<SentenceRow> readSentenceSet(const std::string &path) {
    std::vector<SentenceRow> rows;
    for (const std::string &line : test::readDataLines(path)) {
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            ADD_FAILURE() << "not three fields: " << line;
            continue;
        }
        rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return rows;
}

// The phonemes once the mute e (which frPhonemes drops) and the mid-vowel pairs are let go: the
// close and the open e, eu and o each count as one phoneme.
std::vector<std::string> lenientPhonemes(const std::string &reading) {
    std::vector<std::string> out = test::frPhonemes(reading);
    for (std::string &p : out)
        p = p == "AI" ? "EI" : p == "OE" ? "EU" : p == "O" ? "AU" : p;
    return out;
}

// The phonemes to insert, delete or replace to turn one sequence into the other.
size_t editDistance(const std::vector<std::string> &a, const std::vector<std::string> &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct Score {
    size_t sentences = 0, exact = 0, lenient = 0, phonemes = 0, errors = 0;
    void add(const Score &o) {
        sentences += o.sentences;
        exact += o.exact;
        lenient += o.lenient;
        phonemes += o.phonemes;
        errors += o.errors;
    }
};

double percent(size_t part, size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

void printScore(const char *name, const Score &s) {
    printf("  %-10s %4zu  %5.1f %%  %5.1f %%  %5.1f %%\n", name, s.sentences,
           percent(s.exact, s.sentences), percent(s.lenient, s.sentences),
           percent(s.errors, s.phonemes));
}

TEST(FrSentenceScoring, TheMuteEAndTheMidVowelPairsAreLetGo) {
    const struct {
        const char *a, *b;
        size_t distance;
    } cases[] = {
        {"LEI\" ZAMI", "LAI\" ZAMI", 0},    // close and open e
        {"OE\"RE", "EU\"R", 0},             // open and close eu, the mute e
        {"PAU\"M", "POM", 0},               // close and open o
        {"AN\"SAN\"BLE", "AN\"SAN\"BL", 0}, // a final mute e
        {"TRWA", "TRWA ZAN\"", 2},          // a liaison and a word too few
        {"DEU\"", "DOU\"", 1},              // a vowel that is no pair
        {"SIS", "SI", 1},                   // a final consonant
        {"L'AMI", "LAMI", 0},               // marks of the notation only
        {"", "UN\"", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(editDistance(lenientPhonemes(c.a), lenientPhonemes(c.b)), c.distance)
            << c.a << " / " << c.b;
    EXPECT_NE(lenientPhonemes("BAN\""), lenientPhonemes("BON\"")); // nasal vowels stay apart
}

using FrSentences = test::G2pSuite<kSentencesVoice>;

TEST_F(FrSentences, TheDevelopmentSetReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<SentenceRow> rows = readSentenceSet(TESSIVANE_TEST_DATA "/fr/sentences.tsv");
    ASSERT_GE(rows.size(), 300u);
    std::map<std::string, Score> scores;
    std::string failures;
    const int errorsBefore = errors();
    for (const SentenceRow &row : rows) {
        ASSERT_NE(std::find(std::begin(kCategories), std::end(kCategories), row.category),
                  std::end(kCategories))
            << "unknown category " << row.category;
        std::vector<tools::WordReading> words;
        const std::string reading = read(row.sentence, words);
        for (const std::string &word : test::wordsWithoutReading(words))
            ADD_FAILURE() << "no reading for '" << word << "' in " << row.sentence;
        EXPECT_EQ(errors(), errorsBefore) << "error trace for " << row.sentence;
        const std::vector<std::string> got = lenientPhonemes(reading),
                                       want = lenientPhonemes(row.reference);
        Score &s = scores[row.category];
        s.sentences++;
        s.exact += reading == row.reference;
        s.lenient += got == want;
        s.phonemes += want.size();
        s.errors += editDistance(got, want);
        if (got != want)
            failures += "  " + row.sentence + "\n    read " + reading + "\n    want " +
                        row.reference + "\n";
    }
    Score all;
    printf("French development set: category, sentences, exact, exact with the mute e and the "
           "mid vowels let go, phoneme errors\n");
    for (const char *category : kCategories) {
        EXPECT_GE(scores[category].sentences, 30u) << category;
        printScore(category, scores[category]);
        all.add(scores[category]);
    }
    printScore("all", all);
    printf("sentences not read as their reference:\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(all.lenient * 1000 / all.sentences), kLenientFloorPermille);
    EXPECT_LE(static_cast<int>(all.errors * 1000 / all.phonemes), kPhonemeErrorCeilingPermille);
}

} // namespace
