/*
 * Speaks SSML documents whose audio elements name remote or local clips, and checks whether the
 * engine goes and gets them. Helpers build a voice of one module, the document around an element,
 * and a raw clip; a test then loads the voice, speaks and judges by the trace, the samples counted
 * or the result of speak(). No module here turns the fallback word "repli" into sound, so a sample
 * count above zero means the clip itself was played. Engines are local to the test bodies and thus
 * gone before the fixture ends the library.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "engine/fake_modules.h"
#include "kernel/net/script_server.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Gives one SSML document from memory. The optional uri is the document's own address, which
// matters when it names local files.
struct FetchText : InputText {
    explicit FetchText(std::string text, const char *uri = nullptr)
        : InputText(TESSIVANE_PARSING_SSML, TESSIVANE_UTF8, 0, nullptr, uri),
          text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        // At the end of the text n is 0; position never passes text.size(), so the subtraction
        // cannot wrap.
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }
    std::string text;
    size_t position = 0;
};

// Keeps the default rate of the output while the clips are at 8 kHz, so the tests compare the
// count with zero and not with the clip's length.
struct FetchSamples : OutputSignal {
    int writeSignal(const void *, int bytes) override {
        count += bytes / 2;
        return 0;
    }
    size_t count = 0;
};

// The class of the single module is the one thing that varies, so a difference between two voices
// comes from that module.
std::string voiceText(const std::string &moduleClass) {
    return "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' default_name='test' "
           "language='fr-FR' accent='fr-FR' gender='female' version='1' pitch_mode='intrinsic' "
           "voice_range='100' voice_pitch_min='80' rate_mode='calculated'>\n<module id='m' "
           "class='" +
           moduleClass + "'/>\n</TESSIVANE_VOICE>\n";
}

// The body goes in unescaped and must be well-formed XML by itself.
std::string ssml(const std::string &body) {
    return "<?xml version=\"1.0\"?>\n<speak version=\"1.0\" "
           "xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"fr-FR\">" +
           body + "</speak>";
}

// Half a second of 8 kHz raw samples.
std::string clip() {
    // 4000 samples at 8000 per second, or 8000 bytes without a header.
    std::vector<int16_t> samples(4000);
    // A ramp from -8000 to 7600 that repeats after 40 samples. The sum is unsigned and wraps for
    // small i, and the cast to 16 bits brings it back: i = 0 gives -8000.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
    return std::string(reinterpret_cast<const char *>(samples.data()), samples.size() * 2);
}

struct Fetching : ::testing::Test {
    void SetUp() override {
        setExtraModuleLookup(test::fakeLookup);
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    }
    void TearDown() override {
        TessivaneLibrary::terminate();
        setExtraModuleLookup(nullptr);
    }
    test::CaptureTrace trace;
};

} // namespace

TEST_F(Fetching, AudioIsDownloadedOnlyByAChainThatPlaysIt) {
    test::ScratchDir dir;
    // The refusal takes the place of a real download: it leaves a message in the trace when one is
    // asked for.
    std::string settings = dir.write("engine.cfg", "fetch.refuse = blocked.example\n");
    std::string document = ssml("<audio src=\"http://blocked.example/x.wav\">repli</audio>");
    for (const char *moduleClass : {"test_pass", "audio"}) {
        trace.clear();
        // A new engine for each voice, so nothing carries over from the pass before.
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadSettings(settings.c_str()), 0) << trace.texts();
        ASSERT_EQ(engine.loadVoice(dir.write("voice.xml", voiceText(moduleClass)).c_str()), 0)
            << trace.texts();
        FetchText input(document);
        FetchSamples out;
        // The result is not checked: what counts here is whether the trace shows a request.
        engine.speak(input, out);
        // The refusal shows that a download was asked for.
        EXPECT_EQ(trace.contains("Trying to fetch from unauthorized host : blocked.example"),
                  std::string(moduleClass) == "audio")
            << moduleClass << "\n"
            << trace.texts();
    }
}

TEST_F(Fetching, DocumentsNameLocalFilesOnlyInsideTheAllowedFolders) {
    // Three separate folders, so that each rule can be tried alone: beside the voice, beside the
    // document, and in neither.
    test::ScratchDir voiceDir("voice"), documentDir("document"), elsewhere("elsewhere");
    std::string voice = voiceDir.write("voice.xml", voiceText("audio"));
    std::string beside = voiceDir.write("beside.l8k", clip());
    std::string near = documentDir.write("near.l8k", clip());
    std::string far = elsewhere.write("far.l8k", clip());
    // Speaks one document that names src and returns the number of samples, zero if the clip was
    // not played. It clears the trace first, so the messages checked after a call belong to that
    // call.
    auto speak = [&](TessivaneEngine &engine, const std::string &src, const char *uri) {
        trace.clear();
        FetchText input(ssml("<audio src=\"file://" + src + "\">repli</audio>"), uri);
        // With a uri, the same text is also written to the documents folder, so the address names
        // a file that exists.
        if (uri)
            documentDir.write("doc.ssml", input.text);
        FetchSamples out;
        // A refused file is no failure of the utterance, so 0 is expected in both cases.
        EXPECT_EQ(engine.speak(input, out), 0) << trace.texts();
        return out.count;
    };
    {
        TessivaneEngine engine;
        ASSERT_EQ(engine.loadVoice(voice.c_str()), 0) << trace.texts();
        // The folder of the loaded voice is readable without any setting.
        EXPECT_GT(speak(engine, beside, nullptr), 0u) << trace.texts();
        EXPECT_EQ(speak(engine, far, nullptr), 0u);
        EXPECT_TRUE(
            trace.contains("Local file '" + far + "' is outside the folders documents may read"))
            << trace.texts();
        // A document read from a local file may name the files beside it.
        std::string doc = "file://" + documentDir.path + "/doc.ssml";
        EXPECT_GT(speak(engine, near, doc.c_str()), 0u) << trace.texts();
        // The host may allow more.
        EXPECT_EQ(engine.allowLocalRoot(elsewhere.path.c_str()), 0);
        EXPECT_GT(speak(engine, far, nullptr), 0u) << trace.texts();
        // A folder that does not exist is refused with code 3.
        EXPECT_EQ(engine.allowLocalRoot((elsewhere.path + "/none").c_str()), 3);
    }
    {
        // A second engine, because the first has already been allowed this folder and would hide a
        // setting that does nothing.
        TessivaneEngine engine;
        // Writes the root relative to the settings file's folder: for a scratch folder /tmp/x,
        // dropping five characters and adding "../" gives "../x".
        std::string settings = documentDir.write("engine.cfg", "fetch.local_root = ../" +
                                                                   elsewhere.path.substr(5) + "\n");
        ASSERT_EQ(engine.loadSettings(settings.c_str()), 0) << trace.texts();
        ASSERT_EQ(engine.loadVoice(voice.c_str()), 0) << trace.texts();
        EXPECT_GT(speak(engine, far, nullptr), 0u) << trace.texts();
    }
}

TEST_F(Fetching, StopEndsAStalledDownloadAtOnce) {
    // Promises 100000 bytes of body and sends two, so the download is left waiting for the rest.
    test::HttpScriptServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nab", 4000);
    test::ScratchDir dir;
    TessivaneEngine engine;
    ASSERT_EQ(engine.loadVoice(dir.write("voice.xml", voiceText("audio")).c_str()), 0);
    FetchText input(ssml("<audio src=\"http://127.0.0.1:" + std::to_string(stalled.port) +
                         "/x.wav\">repli</audio>"));
    FetchSamples out;
    // speak() blocks this thread, so the stop has to come from another one.
    std::thread stopper([&] {
        // Gives speak() time to get into the download before it is stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.stop();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine.speak(input, out), TESSIVANE_SPEAK_STOPPED) << trace.texts();
    // The two seconds include the 300 ms before the stop.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The checks above are EXPECTs, so a failure still gets here. Leaving with the thread unjoined
    // would end the program, and the thread uses the engine by reference.
    stopper.join();
}
