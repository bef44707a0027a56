// An Arabic unit voice over synthetic signals: the eleven Arabic text modules over the seed
// lexicon and the tag models, then groupe, select (AR5 records: the Arabic cost model), rgl, tds
// and the resampler. Undiacritised sentences, one with a date and a time, go from text to samples
// without an error trace, for a plain Arabic and an Egyptian voice.
#include <gtest/gtest.h>

#include <string>

#include <tessivane/tessivane.h>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

TEST(ArVoice, AnUndiacritisedSentenceBecomesSamples) {
    for (const char *language : {"ar", "arz"}) {
        test::ScratchDir dir("ar-voice");
        ASSERT_FALSE(dir.path.empty());
        test::FrUnitVoice voice;
        ASSERT_NO_THROW(
            voice = test::writeFrUnitVoice(std::string(TESSIVANE_BUILD_DIR) +
                                               "/voices-test/ar/voice-text-" + language + ".xml",
                                           TESSIVANE_TEST_DATA "/../../data/ar/phonemes.txt",
                                           dir.path, 1, "ar-SA"));
        tools::StderrTrace trace;
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
        {
            TessivaneEngine engine;
            ASSERT_EQ(engine.loadVoice(voice.xml.c_str()), 0);
            for (const char *text :
                 {"ذهب الولد إلى المدرسة في الساعة 12:30.", "كتب الطالب الدرس في الدفتر."}) {
                tools::TextSource input(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
                test::CountedSignal out;
                EXPECT_EQ(engine.speak(input, out), 0) << text;
                // At least half a second of 16-bit samples at 24 kHz.
                EXPECT_GT(out.received, 24000L) << language << ": " << text;
            }
        }
        EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], 0) << language;
        TessivaneLibrary::terminate();
    }
}

} // namespace
