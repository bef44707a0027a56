// A Dutch unit voice over synthetic signals: the six Dutch text modules over the seed lexicon,
// then groupe, select (NL1 records: the Dutch cost model), rgl, tds and the resampler. A
// sentence with a date, a time and a number goes from text to samples without an error trace.
#include <gtest/gtest.h>

#include <string>

#include <tessivane/tessivane.h>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "tool_support.h"

using namespace tessivane;

namespace {

struct CountedSignal : OutputSignal {
    int writeSignal(const void *, int bytes) override {
        received += bytes;
        return 0;
    }
    long received = 0;
};

TEST(NlVoice, ASentenceWithADateAndATimeBecomesSamples) {
    test::ScratchDir dir("nl-voice");
    ASSERT_FALSE(dir.path.empty());
    test::FrUnitVoice voice;
    ASSERT_NO_THROW(voice = test::writeFrUnitVoice(
                        TESSIVANE_BUILD_DIR "/voices-test/nl/voice-NL-text.xml",
                        TESSIVANE_TEST_DATA "/../../data/nl/phonemes.txt", dir.path, 1, "nl-NL"));
    tools::StderrTrace trace;
    trace.verbosity = 0;
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    {
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadVoice(voice.xml.c_str()), 0);
        for (const char *text : {"Op 25 december 2016 om 14:30 uur kwam de trein aan.",
                                 "Het kaartje kost 12,50 euro."}) {
            tools::TextSource input(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
            CountedSignal out;
            EXPECT_EQ(engine.speak(input, out), 0) << text;
            // At least half a second of 16-bit samples at 24 kHz.
            EXPECT_GT(out.received, 24000L) << text;
        }
    }
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_ERROR], 0);
    TessivaneLibrary::terminate();
}

} // namespace
