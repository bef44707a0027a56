// The Arabic text chain read as tessivane-g2p reads it, over the test voices of the whole chain
// (a plain Arabic and an Egyptian one): the development list of vowelled words read by the
// letter-to-sound rules is scored against its hand-written references, and ordinary
// undiacritised sentences with numbers, Gregorian and Hijri dates and times read completely
// without an error trace.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/cp1256_text.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read as its reference: it only
// rises.
constexpr int kFloorPermille = 983;

// What a reading is scored on: its phonemes, without the sukun, the syllable edges and the
// other marks.
std::string scored(const std::string &reading) {
    std::string out;
    for (char c : reading)
        if (c != '\xFA' && c != '.' && c != '*' && c != '~' && c != '7' && c != '@')
            out += c;
    return out;
}

std::string voicePath(const char *language) {
    return std::string(TESSIVANE_BUILD_DIR) + "/voices-test/ar/voice-text-" + language + ".xml";
}

class ArabicData : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    }
    static void TearDownTestSuite() { TessivaneLibrary::terminate(); }
    static int errors() { return trace.counts[TessivaneTrace::TRACE_ERROR]; }
    static tools::StderrTrace trace;
};

tools::StderrTrace ArabicData::trace;

TEST(ArabicDevelopmentList, WordsAreOutsideTheLexicon) {
    // The lexicon's keys, in cp1256, and each listed word without its marks.
    std::set<std::string> keys;
    std::ifstream lexicon(TESSIVANE_TEST_DATA "/../../data/ar/ar_lexicon.txt");
    std::string line;
    while (std::getline(lexicon, line))
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            keys.insert(line.substr(0, line.find('\t')));
    ASSERT_FALSE(keys.empty());
    std::set<std::string> seen;
    for (const test::WordRow &e : test::readWordTable(TESSIVANE_TEST_DATA "/ar/dev_words.tsv")) {
        std::string bare;
        for (char c : test::cp1256(e.word)) {
            const auto b = static_cast<unsigned char>(c);
            if (!((b >= 0xF0 && b <= 0xF3) || b == 0xF5 || b == 0xF6 || b == 0xF8 || b == 0xFA))
                bare += c;
        }
        EXPECT_FALSE(keys.count(bare)) << e.word << " is in the lexicon";
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 240u);
}

TEST_P(ArabicData, TheDevelopmentListReadsAsItsReferences) {
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the references are of the standard language, not of a dialect";
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/ar/dev_words.tsv");
    ASSERT_FALSE(entries.empty());
    const int errorsBefore = errors();
    const auto same = [](const std::string &reading, const std::string &reference) {
        return scored(reading) == reference;
    };
    test::expectListScore(test::scoreList(reader, entries, same, 40), "Arabic", kFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

TEST_P(ArabicData, SentencesWithNumbersDatesAndTimesReadCompletely) {
    const int errorsBefore = errors();
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    const char *const sentences[] = {
        "ذهب الولد إلى المدرسة في الساعة 12:30.", "وصل الوزير إلى المطار يوم 15/3/2016 مساء.",
        "ولد الشاعر في مكة يوم 1/9/1420 هـ.",     "يبدأ الاجتماع في الساعة 9:15 صباحا.",
        "في المدينة 120 مدرسة و 45 مستشفى.",      "قرأ الطالب 12 كتابا في سنة 2015.",
        "كتب الولد الدرس، ثم ذهب إلى البيت.",     "هل تعرف الطريق إلى الجامعة؟",
    };
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
        size_t read = 0;
        for (const auto &w : words) {
            bool letter = false;
            for (unsigned char c : w.word)
                letter = letter || c >= 0x80 || std::isalnum(c);
            if (!letter)
                continue;
            ++read;
            EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
        }
        EXPECT_GE(read, 4u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

INSTANTIATE_TEST_SUITE_P(Voices, ArabicData, ::testing::Values("ar", "arz"));

} // namespace
