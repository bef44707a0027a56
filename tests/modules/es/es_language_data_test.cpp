// The Spanish text chain read as tessivane-g2p reads it, over the Spanish test voice: the
// development list is scored against its hand-written references, and the sentences of ordinary
// text read completely, without an error trace, forty of them as their written readings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/g2p_checks.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read as its reference: it only
// rises.
constexpr int kFloorPermille = 999;

constexpr char VOICE[] = TESSIVANE_BUILD_DIR "/voices-test/es/voice-ES-full.xml";

// What a reading is scored on: its phonemes and stresses. The sounds a neighbour gives are
// folded into their phonemes: the approximants into their stops, the nasal before a labial or a
// velar into N, the voiced s and z into S and Z.
std::string scored(const std::string &reading) {
    static const std::regex approximant("([BDGSZ])\\1\"");
    static const std::regex nasal("NG\"|M(?=[BPFM])");
    return std::regex_replace(std::regex_replace(reading, approximant, "$1"), nasal, "N");
}

using SpanishData = test::G2pSuite<VOICE>;

TEST(SpanishScoring, ContextualSoundsFoldIntoTheirPhonemes) {
    const struct {
        const char *reading, *scored;
    } cases[] = {
        {"KAA\"SA", "KAA\"SA"},        {"SALII\"DD\"A", "SALII\"DA"},
        {"ABB\"RII\"R", "ABRII\"R"},   {"MAA\"NG\"GO", "MAA\"NGO"},
        {"KAA\"MPO", "KAA\"NPO"},      {"IMBEE\"RSA", "INBEE\"RSA"},
        {"MII\"SS\"MO", "MII\"SMO"},   {"IMMEDD\"JAA\"TO", "INMEDJAA\"TO"},
        {"RR\"EE\"DD\"", "RR\"EE\"D"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scored(c.reading), c.scored) << c.reading;
}

TEST_F(SpanishData, TheVoiceLoadsWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

// The same voice under es-MX, whose rewrite block makes Z into S and LL" into Y, written beside
// the configured one.
std::string mexicanVoice() {
    std::ifstream in(VOICE);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char *attribute : {"language=\"es-ES\"", "accent=\"es-ES\""}) {
        const size_t at = text.find(attribute);
        if (at != std::string::npos)
            text.replace(at + std::strlen(attribute) - 3, 2, "MX");
    }
    const std::string path = std::string(TESSIVANE_BUILD_DIR) + "/voices-test/es/voice-MX-full.xml";
    std::ofstream(path) << text;
    return path;
}

TEST_F(SpanishData, WordsReadUnderEitherAccent) {
    ASSERT_TRUE(loaded);
    tools::G2pReader mexican;
    ASSERT_EQ(mexican.loadVoice(mexicanVoice()), 0);
    const struct {
        const char *word, *spain, *mexico;
    } cases[] = {
        {"casa", "KAA\"SA", "KAA\"SA"},
        {"cielo", "ZJEE\"LO", "SJEE\"LO"},
        {"calle", "KAA\"LL\"E", "KAA\"YE"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(c.word, words), c.spain) << c.word;
        words.clear();
        EXPECT_EQ(mexican.read(c.word, words), 0);
        EXPECT_EQ(tools::G2pReader::joinReadings(words), c.mexico) << c.word;
    }
}

// Abbreviations read with a stress for each word they stand for, wherever their last letter
// would put it; words whose infinitive endings alone make over a hundred candidates (and those
// that take prefixes, tra-, tran-, tras- and trans- each leaving a stem) are analysed without the
// morphology stopping early.
TEST_F(SpanishData, AbbreviationsAndLongAnalysesReadWhole) {
    ASSERT_TRUE(loaded);
    const int warningsBefore = trace.counts[TessivaneTrace::TRACE_WARNING];
    const struct {
        const char *text, *reading;
    } cases[] = {
        {"EE.UU.", "ESTAA\"DD\"OSUNII\"DD\"OS"},
        {"Uds.", "USTEE\"DD\"ES"},
        {"Sr.", "SENN\"OO\"R"},
        {"definir", "DEFINII\"R"},
        {"regular", "RR\"EGG\"ULAA\"R"},
        {"redefinir", "RR\"EDD\"EFINII\"R"},
        {"transcribir", "TRANSKRIBB\"II\"R"},
        {"transferir", "TRANSFERII\"R"},
        {"transbordar", "TRANSBB\"ORDD\"AA\"R"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(c.text, words), c.reading) << c.text;
    }
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_WARNING], warningsBefore);
}

TEST_F(SpanishData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/es/dev_words.tsv");
    ASSERT_GE(entries.size(), 1500u);
    const int errorsBefore = errors();
    const auto same = [](const std::string &reading, const std::string &reference) {
        return scored(reading) == scored(reference);
    };
    test::expectListScore(test::scoreList(*reader, entries, same, 60), "Spanish", kFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// Sentences with numbers, ordinals, dates, times, amounts, telephone numbers, abbreviations,
// acronyms and Roman numerals: every word has a reading, and nothing is reported as an error.
TEST_F(SpanishData, TheSentencesReadCompletely) {
    ASSERT_TRUE(loaded);
    std::ifstream in(TESSIVANE_TEST_DATA "/es/sentences.txt");
    std::string sentence;
    size_t count = 0;
    const int errorsBefore = errors();
    while (std::getline(in, sentence)) {
        if (sentence.empty() || sentence[0] == '#')
            continue;
        ++count;
        std::vector<tools::WordReading> words;
        read(sentence, words);
        size_t spoken = 0;
        for (const std::string &word : test::wordsWithoutReading(words, &spoken))
            ADD_FAILURE() << "no reading for '" << word << "' in " << sentence;
        EXPECT_GE(spoken, 3u) << sentence;
        EXPECT_EQ(errors(), errorsBefore) << sentence;
    }
    EXPECT_GE(count, 100u);
}

TEST_F(SpanishData, FortySentencesReadAsWritten) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/es/sentence_readings.tsv");
    ASSERT_GE(entries.size(), 40u);
    for (const test::WordRow &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(e.word, words), e.reference) << e.word;
    }
}

TEST(SpanishWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    const std::set<std::string> known = test::readWordList("/usr/share/dict/spanish");
    if (known.empty())
        GTEST_SKIP() << "wspanish is not installed";
    std::set<std::string> seen;
    for (const test::WordRow &e : test::readWordTable(TESSIVANE_TEST_DATA "/es/dev_words.tsv")) {
        EXPECT_TRUE(known.count(e.word)) << e.word;
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 1500u);
}

} // namespace
