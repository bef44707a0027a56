// A German unit voice over synthetic signals: the German text chain over the real language data,
// then groupe, select (DE2 records: the German cost model), consigne, rgl, tds and the
// resampler. Three sentences go from text to samples without an error trace.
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

// The text voice's front end with its data paths made absolute, written into dir.
std::string writeFront(const std::string &dir) {
    const std::string source = std::string(TESSIVANE_TEST_DATA) + "/../../data/de/";
    std::string xml =
        test::readFile(std::string(TESSIVANE_TEST_DATA) + "/voices/de/voice-DE-text.xml");
    const std::string relative = "../../../../data/de/";
    for (size_t at = xml.find(relative); at != std::string::npos;
         at = xml.find(relative, at + source.size()))
        xml.replace(at, relative.size(), source);
    test::voice_detail::writeFile(dir + "/front.xml", xml);
    return dir + "/front.xml";
}

TEST(DeVoice, ThreeSentencesBecomeSamples) {
    test::ScratchDir dir("de-voice");
    ASSERT_FALSE(dir.path.empty());
    test::FrUnitVoice voice;
    ASSERT_NO_THROW(voice = test::writeFrUnitVoice(
                        writeFront(dir.path), TESSIVANE_TEST_DATA "/../../data/de/phonemes.txt",
                        dir.path, 1, "de-DE"));
    // consigne fits the targets to the requests before the units are fitted to them.
    std::string xml = test::readFile(voice.xml);
    const size_t rgl = xml.find("  <module id=\"rgl\"");
    ASSERT_NE(rgl, std::string::npos);
    xml.insert(rgl, "  <module id=\"consigne\" class=\"consigne\"/>\n");
    test::voice_detail::writeFile(voice.xml, xml);

    tools::StderrTrace trace;
    trace.verbosity = 0;
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    {
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadVoice(voice.xml.c_str()), 0);
        for (const char *text :
             {"Der Zug nach Berlin fährt heute um 8:15 Uhr ab.", "Wir haben am 3. Mai keine Zeit.",
              "Möchtest du Tee oder Kaffee?"}) {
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
