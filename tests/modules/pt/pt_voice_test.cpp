// The Portuguese unit voices: the Portuguese text modules of the pt-BR and pt-PT test voices over
// the lexicon of data/pt, then groupe, select (PT1 records: the Portuguese cost model), consigne,
// rgl, tds and the resampler over a synthetic dictionary, speaking sentences into samples without
// an error trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "support/unit_voice_speech.h"

using namespace tessivane;

namespace {

TEST(PtVoice, ThreeSentencesBecomeSamplesThroughEachVoice) {
    const std::vector<std::string> texts = {
        "Em 2017 havia 16 alunos na escola.", "O Sr. Silva chegou \u00e0s 14:30 e pagou R$ 25,50.",
        "A minha casa fica na Rua 25 de Mar\u00e7o, n\u00famero 3."};
    for (const char *variety : {"BR", "PT"}) {
        test::ScratchDir dir((std::string("pt-voice-") + variety).c_str());
        ASSERT_FALSE(dir.path.empty());
        test::FrUnitVoice voice;
        ASSERT_NO_THROW(
            voice = test::writeFrUnitVoice(
                std::string(TESSIVANE_BUILD_DIR "/voices-test/pt/voice-") + variety + ".xml",
                TESSIVANE_TEST_DATA "/../../data/pt/phonemes.txt", dir.path, 1,
                std::string("pt-") + variety));
        ASSERT_NO_THROW(test::insertConsigne(voice));
        const test::SpokenTexts spoken = test::speakWithVoice(voice.xml, texts);
        ASSERT_EQ(spoken.init, 0);
        ASSERT_EQ(spoken.load, 0) << variety;
        for (size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(spoken.results[k], 0) << variety << ": " << texts[k];
            // At least half a second of 16-bit samples at 24 kHz.
            EXPECT_GT(spoken.bytes[k], 24000L) << variety << ": " << texts[k];
        }
        EXPECT_EQ(spoken.errors, 0) << variety;
    }
}

} // namespace
