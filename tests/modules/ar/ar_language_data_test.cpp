// The Arabic text chain read as tessivane-g2p reads it, over the test voices of the whole chain
// (a plain Arabic and an Egyptian one): ordinary undiacritised sentences with numbers, Gregorian
// and Hijri dates and times read completely without an error trace.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "g2p_reader.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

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

TEST_P(ArabicData, SentencesWithNumbersDatesAndTimesReadCompletely) {
    const int errorsBefore = errors();
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    const char *const sentences[] = {
        "ذهب الولد إلى المدرسة في الساعة 12:30.",
        "وصل الوزير إلى المطار يوم 15/3/2016 مساء.",
        "ولد الشاعر في مكة يوم 1/9/1420 هـ.",
        "يبدأ الاجتماع في الساعة 9:15 صباحا.",
        "في المدينة 120 مدرسة و 45 مستشفى.",
        "قرأ الطالب 12 كتابا في سنة 2015.",
        "كتب الولد الدرس، ثم ذهب إلى البيت.",
        "هل تعرف الطريق إلى الجامعة؟",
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
