#pragma once
// Speaks texts with a unit voice written by writeFrUnitVoice (support/fr_unit_voice.h), through
// the public API as a host does: the library initialised with a trace that counts messages, one
// engine, each text as one plain UTF-8 input into an output that counts the sample bytes.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tessivane/tessivane.h>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "tools/tool_support.h"

namespace tessivane::test {

struct SpokenTexts {
    int init = -1, load = -1; // the library's and the voice's results
    std::vector<int> results; // speak's result for each text
    std::vector<long> bytes;  // the sample bytes each text gave
    int errors = 0, warnings = 0;
};

inline SpokenTexts speakWithVoice(const std::string &voiceXml,
                                  const std::vector<std::string> &texts) {
    struct CountedSignal : OutputSignal {
        int writeSignal(const void *, int n) override {
            received += n;
            return 0;
        }
        long received = 0;
    };
    SpokenTexts out;
    tools::StderrTrace trace;
    trace.verbosity = 0;
    out.init = TessivaneLibrary::init(&trace);
    if (out.init != 0)
        return out;
    {
        TessivaneEngine engine;
        out.load = engine.loadVoice(voiceXml.c_str());
        if (out.load == 0) {
            for (const std::string &text : texts) {
                tools::TextSource input(text, TESSIVANE_PARSING_PLAIN, TESSIVANE_UTF8, nullptr);
                CountedSignal signal;
                out.results.push_back(engine.speak(input, signal));
                out.bytes.push_back(signal.received);
            }
        }
    }
    out.errors = trace.counts[TessivaneTrace::TRACE_ERROR];
    out.warnings = trace.counts[TessivaneTrace::TRACE_WARNING];
    TessivaneLibrary::terminate();
    return out;
}

// The texts that did not become at least minBytes of samples (half a second of 16-bit samples
// at 24 kHz by default), one a line with speak's result; empty when every text did.
inline std::string unspokenTexts(const SpokenTexts &spoken, const std::vector<std::string> &texts,
                                 long minBytes = 24000) {
    std::string out;
    for (size_t k = 0; k < texts.size(); ++k)
        if (k >= spoken.results.size() || spoken.results[k] != 0 || spoken.bytes[k] <= minBytes)
            out += texts[k] + " (" +
                   (k < spoken.results.size() ? std::to_string(spoken.results[k]) : "unspoken") +
                   ")\n";
    return out;
}

// Every text spoken with result 0 into at least half a second of 16-bit samples at 24 kHz, and
// no error trace.
inline void expectEverySpoken(const SpokenTexts &spoken, const std::vector<std::string> &texts) {
    ASSERT_EQ(spoken.init, 0);
    ASSERT_EQ(spoken.load, 0);
    EXPECT_EQ(unspokenTexts(spoken, texts), "");
    EXPECT_EQ(spoken.errors, 0);
}

// A unit voice of the language written into a scratch folder from the front end of frontXml and
// the phoneme list phonemeList, with one unit a diphone, speaking every text (expectEverySpoken).
inline void expectUnitVoiceSpeaks(const char *language, const char *frontXml,
                                  const char *phonemeList, const std::vector<std::string> &texts) {
    ScratchDir dir((std::string(language) + "-voice").c_str());
    ASSERT_FALSE(dir.path.empty());
    FrUnitVoice voice;
    ASSERT_NO_THROW(voice = writeFrUnitVoice(frontXml, phonemeList, dir.path, 1, language));
    expectEverySpoken(speakWithVoice(voice.xml, texts), texts);
}

} // namespace tessivane::test
