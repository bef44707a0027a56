/*
 * Speaks one SSML document through the whole engine and checks how many samples come out. The
 * voice, the clips and the document are first written to a scratch directory; the engine then
 * loads the voice and reads the document by its URI. The samples are gathered by the output
 * object, while the trace receives the messages, which serve both as failure text and as proof
 * that the clip that cannot be opened was reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "support/capture_trace.h"
#include "support/test_util.h"
#include "tests/modules/signal/audio_fixtures.h"

using namespace tessivane;

namespace {

struct NoText : InputText {
    explicit NoText(const char *uri)
        : InputText(TESSIVANE_PARSING_AUTO, TESSIVANE_UTF8, 0, nullptr, uri) {}
    // Returning 0 supplies no characters, so the text spoken comes from the document behind the
    // URI.
    int readText(char *, int) override { return 0; }
};

struct Samples : OutputSignal {
    int writeSignal(const void *data, int bytes) override {
        const auto *p = static_cast<const int16_t *>(data);
        // The length is in bytes and a sample takes two, hence the halving; blocks are appended in
        // order of arrival.
        samples.insert(samples.end(), p, p + bytes / 2);
        return 0;
    }
    std::vector<int16_t> samples;
};

} // namespace

TEST(AudioEngine, ClipsNamedByTheMarkupPlayAtTheOutputRate) {
    test::CaptureTrace trace;
    ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    {
        // The inner scope destroys the engine before terminate() runs below.
        test::ScratchDir dir;
        std::string voice = dir.write(
            "voice.xml", "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' "
                         "default_name='test' language='fr-FR' accent='fr-FR' gender='female' "
                         "version='1' pitch_mode='intrinsic' voice_range='100' "
                         "voice_pitch_min='80' rate_mode='calculated'>\n"
                         "<module id='audio' class='audio'/>\n</TESSIVANE_VOICE>\n");
        // 0.5 s of 16 kHz stereo, 0.25 s of 8 kHz mono Sun audio, 1 s of raw 8 kHz samples.
        dir.write("stereo.wav",
                  test::makeWave16(test::sineWave(16000, 16000, 440, 9000), 16000, 2));
        dir.write(
            "mono.au",
            test::makeSun(test::pcmBytes(test::sineWave(2000, 8000, 300, 9000), true), 8000, 1, 3));
        std::vector<int16_t> raw = test::sineWave(8000, 8000, 200, 9000);
        dir.write("clip.l8k",
                  std::string(reinterpret_cast<const char *>(raw.data()), raw.size() * 2));
        std::string document = "<?xml version=\"1.0\"?>\n<speak version=\"1.0\" "
                               "xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"fr-FR\">"
                               "<audio src=\"stereo.wav\">texte de secours</audio>"
                               "<audio src=\"mono.au\"/><audio src=\"clip.l8k\"/>"
                               "<audio src=\"mono.au\" speed=\"200%\"/>"
                               "<audio src=\"clip.l8k\" clipBegin=\"250ms\" clipEnd=\"750ms\"/>"
                               "<audio src=\"missing.wav\">repli</audio></speak>";
        std::string uri = "file://" + dir.write("doc.ssml", document);
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadVoice(voice.c_str()), 0) << trace.texts();
        NoText input(uri.c_str());
        Samples out;
        ASSERT_EQ(engine.speak(input, out), 0) << trace.texts();
        // The terms follow the document at 24000 Hz: 0.5 s, 0.25 s, 1 s, then 0.25 s at double
        // speed (3000) and the 500 ms between 250 and 750 ms (12000). The fallback text adds
        // nothing.
        EXPECT_EQ(out.samples.size(), 12000u + 6000u + 24000u + 3000u + 12000u) << trace.texts();
        EXPECT_TRUE(trace.contains("missing.wav")) << trace.texts();
    }
    TessivaneLibrary::terminate();
}
