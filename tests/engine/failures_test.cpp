// How the engine's results carry the failures of modules and outputs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

#include "engine/engine_impl.h"
#include "fake_modules.h"
#include "support/capture_trace.h"
#include "support/test_util.h"
#include "tests/kernel/net/script_server.h"

using namespace tessivane;

namespace {

// Reports an error on a TXT item "flag" and carries on, as the module contract asks.
class FlaggerModule : public test::QuietModule {
public:
    using QuietModule::QuietModule;
    // Only reports and flags: the item is neither removed nor locked, so the next module still
    // gets it and its text still becomes samples.
    void processItem(Item *item) override {
        if (item->type == ITEM_TXT && test::word(item) == "flag") {
            reportError("cannot handle '%s'", "flag");
            setErrorFlag();
        }
    }
};

// Reports an error on a TXT item "report" and carries on without setting its flag.
class ReporterModule : public test::QuietModule {
public:
    using QuietModule::QuietModule;
    // Without setErrorFlag(), the error-level report is the only sign of the failure, which keeps
    // this case apart from FlaggerModule's.
    void processItem(Item *item) override {
        if (item->type == ITEM_TXT && test::word(item) == "report")
            reportError("cannot handle '%s'", "report");
    }
};

// Knows the two local classes and hands other names to fakeLookup, so a voice can mix them with
// "test_signal". A name neither knows, such as "audio" or "lexicon", gives null here.
ModuleCreateFunction failureModules(const char *name) {
    if (std::strcmp(name, "test_flagger") == 0)
        return test::make<FlaggerModule>;
    if (std::strcmp(name, "test_reporter") == 0)
        return test::make<ReporterModule>;
    return test::fakeLookup(name);
}

// Serves one string as the input text. Nothing rewinds the position, so each utterance needs an
// object of its own.
struct FailureText : InputText {
    explicit FailureText(std::string text, const char *modules = nullptr,
                         TESSIVANE_PARSING parsing = TESSIVANE_PARSING_PLAIN)
        : InputText(parsing, TESSIVANE_UTF8, 0, modules), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        // The subtraction cannot wrap: n is at most what is left, so position stops at
        // text.size(). From then on n is 0 and so is the return value.
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }
    std::string text;
    size_t position = 0;
};

// Counts bytes, not samples: three 16-bit samples add 6. The count is never reset, so a test that
// reuses the output must check it before the next speak().
struct FailureSamples : OutputSignal {
    explicit FailureSamples(int frequency) : OutputSignal(TESSIVANE_PCM, frequency) {}
    int writeSignal(const void *, int bytes) override {
        received += bytes;
        return 0;
    }
    int received = 0;
};

// Takes items instead of samples and accepts each call with 0, so a failing result of speak() does
// not come from this output.
struct FailureItems : OutputBinary {
    explicit FailureItems(int frequency) : OutputBinary(TESSIVANE_PCM, frequency, BINARY_ITEMS) {}
    int writeItems(const void *, int) override {
        ++calls;
        return 0;
    }
    int calls = 0;
};

struct EngineFailures : ::testing::Test {
    // The lookup is in place before the library starts, and a failed start ends the test here.
    void SetUp() override {
        setExtraModuleLookup(failureModules);
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    }
    // Undoes things in reverse: the engine goes while the library still runs, and the lookup is
    // cleared last so that it does not reach into other tests.
    void TearDown() override {
        engine.reset();
        TessivaneLibrary::terminate();
        setExtraModuleLookup(nullptr);
    }

    // An engine with one voice whose chain is the given (id, class) modules.
    TessivaneEngine &withVoice(const std::vector<std::pair<std::string, std::string>> &modules) {
        std::string text = "<?xml version='1.0'?>\n<TESSIVANE_VOICE tessivanename='t' "
                           "default_name='test' language='fr-FR' accent='fr-FR' gender='female' "
                           "version='1' pitch_mode='intrinsic' voice_range='100' "
                           "voice_pitch_min='80' rate_mode='calculated'>\n";
        // Modules are written in the order given, which is their order in the chain.
        for (const auto &[id, kind] : modules)
            text += "<module id='" + id + "' class='" + kind + "'/>\n";
        text += "</TESSIVANE_VOICE>\n";
        std::string path = dir.write("voice.xml", text);
        // Replaces the engine of an earlier call in the same test, so a reference returned by that
        // call must not be used any more.
        engine = std::make_unique<TessivaneEngine>();
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value. A
        // voice that fails to load is recorded and the test goes on.
        EXPECT_EQ(engine->loadVoice(path.c_str()), 0) << trace.texts();
        return *engine;
    }

    // The library holds a pointer to this trace from init() on, so it has to live until
    // terminate() in TearDown().
    test::CaptureTrace trace;
    test::ScratchDir dir{"engine-failures"};
    std::unique_ptr<TessivaneEngine> engine;
};

} // namespace

TEST_F(EngineFailures, AModuleErrorFlagFailsAnOtherwiseCompleteUtterance) {
    // The flagger must stand before "sig": test_signal replaces each TXT item with a SIG item, and
    // the flagger reacts to text only.
    TessivaneEngine &e = withVoice({{"flagger", "test_flagger"}, {"sig", "test_signal"}});
    // The blank lines set "flag" apart as a paragraph, and word() strips its line ends before the
    // comparison. The text has 16 bytes, line ends included, so test_signal makes 16 samples, or
    // 32 bytes.
    FailureText flagged("one\n\nflag\n\nthree");
    FailureSamples out(24000);
    EXPECT_EQ(e.speak(flagged, out), ERR_MISUSE);
    EXPECT_TRUE(trace.contains("Utterance completed, but module 'flagger' reported an error"))
        << trace.texts();
    // The utterance ran to its end: every piece of text became samples.
    EXPECT_EQ(out.received, 2 * static_cast<int>(std::strlen("one\n\nflag\n\nthree")));

    // The flag belongs to the utterance that set it.
    trace.clear();
    FailureText clean("two");
    // The same engine and output are used again, so a flag left over from the utterance before
    // would show here as ERR_MISUSE.
    EXPECT_EQ(e.speak(clean, out), TESSIVANE_SPEAK_DONE) << trace.texts();
    // A module left out by the voice modules string does not fail the utterance.
    FailureText skipped("flag", "sig");
    // The string names the one module id to use, "sig", so the flagger never sees the word it
    // would flag.
    EXPECT_EQ(e.speak(skipped, out), TESSIVANE_SPEAK_DONE) << trace.texts();
}

// Any error-level report fails an otherwise complete utterance, whoever makes it; a warning
// does not, and neither does the next utterance.
TEST_F(EngineFailures, AnErrorReportFailsAnOtherwiseCompleteUtterance) {
    TessivaneEngine &e = withVoice({{"reporter", "test_reporter"}, {"sig", "test_signal"}});
    FailureText reported("one\n\nreport\n\nthree");
    FailureSamples out(24000);
    EXPECT_EQ(e.speak(reported, out), ERR_MISUSE);
    // No module is named in this message, unlike the one for a set error flag.
    EXPECT_TRUE(trace.contains("Utterance completed, but an error was reported")) << trace.texts();
    // The text has 18 bytes, so 36 bytes of samples show that the utterance went on past the
    // report.
    EXPECT_EQ(out.received, 2 * static_cast<int>(std::strlen("one\n\nreport\n\nthree")));
    trace.clear();
    FailureText clean("two");
    EXPECT_EQ(e.speak(clean, out), TESSIVANE_SPEAK_DONE) << trace.texts();
}

// A lexicon the document names whose download fails is an error of the utterance; an audio clip
// whose download fails falls back on its element's text, a warning only.
TEST_F(EngineFailures, FailedDownloadsFailUnlessTheMarkupFallsBack) {
    const std::string ssml = "<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis' "
                             "xml:lang='fr-FR'>";
    {
        // Content-Length: 0 tells the client that the answer is complete, so it does not wait for
        // a body.
        test::HttpScriptServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        TessivaneEngine &e = withVoice({{"lexicon", "except"}});
        // The word after the lexicon element gives the utterance something to complete on once the
        // download has failed.
        FailureText lexicon(ssml + "<lexicon uri='http://127.0.0.1:" + std::to_string(server.port) +
                                "/user.pls' xml:id='lx'/>Docteur</speak>",
                            nullptr, TESSIVANE_PARSING_SSML);
        // This voice has no module that makes samples, so items are asked for instead of a signal.
        FailureItems out(24000);
        EXPECT_EQ(e.speak(lexicon, out), ERR_MISUSE) << trace.texts();
        EXPECT_TRUE(trace.contains("HTTP error 404")) << trace.texts();
        EXPECT_TRUE(trace.contains("Utterance completed, but an error was reported"));
    }
    // The first half left error records, which the loop below would reject.
    trace.clear();
    {
        test::HttpScriptServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        // Destroys the lexicon engine; the reference to it ended with the block above.
        TessivaneEngine &e = withVoice({{"audio", "audio"}});
        FailureText clip(ssml + "<audio src='http://127.0.0.1:" + std::to_string(server.port) +
                             "/clip.wav'>repli</audio></speak>",
                         nullptr, TESSIVANE_PARSING_SSML);
        FailureSamples out(24000);
        // The clip's text "repli" takes its place, so the utterance counts as done.
        EXPECT_EQ(e.speak(clip, out), TESSIVANE_SPEAK_DONE) << trace.texts();
        bool warned = false;
        for (const auto &r : trace.records) {
            EXPECT_NE(r.level, TessivaneTrace::TRACE_ERROR) << r.text;
            // Text and level are tested on the same record, so a 404 reported at another level
            // does not count.
            warned |= r.text.find("HTTP error 404") != std::string::npos &&
                      r.level == TessivaneTrace::TRACE_WARNING;
        }
        EXPECT_TRUE(warned) << trace.texts();
    }
}

TEST_F(EngineFailures, SamplesAtAnotherRateThanTheOutputsAreRefused) {
    TessivaneEngine &e = withVoice({{"sig", "test_signal"}}); // makes 24 kHz samples
    // One row per output: its kind, its rate and the result speak() must give. The voice's samples
    // stay at 24000 Hz throughout.
    struct Case {
        const char *name;
        int frequency;
        int sigFilter; // OutputBinary only; -1 for OutputSignal
        int result;
    } cases[] = {
        {"signal at the rate", 24000, -1, TESSIVANE_SPEAK_DONE},
        {"signal at another rate", 16000, -1, ERR_MISUSE},
        {"binary at the rate", 24000, 0, TESSIVANE_SPEAK_DONE},
        {"binary at another rate", 22050, 0, ERR_MISUSE},
        {"binary without SIG items", 22050, 1, TESSIVANE_SPEAK_DONE},
    };
    // One engine serves all rows, so a refusal must not spoil the row after it: 16000 Hz fails,
    // then 24000 Hz works again.
    for (const Case &c : cases) {
        trace.clear();
        FailureText input("abc");
        int result;
        if (c.sigFilter < 0) {
            FailureSamples out(c.frequency);
            result = e.speak(input, out);
            // "abc" makes three 16-bit samples, hence 6 bytes. A refused output must get nothing
            // at all, not a part of them.
            EXPECT_EQ(out.received, result == 0 ? 6 : 0) << c.name;
        } else {
            FailureItems out(c.frequency);
            // With filter 1 the SIG items are left out, so a rate of 22050 Hz against 24000 Hz no
            // longer matters. With 0 the same rate is refused.
            out.setSIGfilter(c.sigFilter);
            result = e.speak(input, out);
        }
        EXPECT_EQ(result, c.result) << c.name << "\n" << trace.texts();
        if (c.result != 0) {
            // The message must give both rates. For the 16000 Hz row it ends in "asks for 16000
            // Hz".
            EXPECT_TRUE(trace.contains("SIG item of 3 samples at 24000 Hz where the output asks "
                                       "for " +
                                       std::to_string(c.frequency) + " Hz"))
                << c.name << "\n"
                << trace.texts();
        }
    }
}

TEST_F(EngineFailures, AVoiceThatFailsToLoadNamesItsCode) {
    // Built by hand because withVoice() expects the load to succeed.
    engine = std::make_unique<TessivaneEngine>();
    struct Case {
        std::string file;
        std::string cause;
        int code;
    } cases[] = {
        {"", "is empty", 3},
        {"<?xml version='1.0'?>\n<other/>\n", "Bad root element <other>", 3},
    };
    // The engine is kept between rows, so the second load also shows that a failed one does not
    // stop it from reporting the next.
    for (const Case &c : cases) {
        trace.clear();
        std::string path = dir.write("bad.xml", c.file);
        EXPECT_EQ(engine->loadVoice(path.c_str()), -1);
        EXPECT_TRUE(trace.contains(c.cause)) << trace.texts();
        // One message per failure.
        int errors = 0;
        // Each comparison adds 0 or 1; records of other levels are not counted.
        for (const auto &r : trace.records)
            errors += r.level == TessivaneTrace::TRACE_ERROR;
        EXPECT_EQ(errors, 1) << trace.texts();
    }
}
