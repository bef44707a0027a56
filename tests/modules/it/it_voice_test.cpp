// The Italian unit voice: the Italian text modules of the test voice over the lexicon of data/it,
// then groupe, select (IT1 records: the Italian cost model), consigne, rgl, tds and the resampler
// over a synthetic dictionary, speaking three sentences into samples without an error trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "support/unit_voice_speech.h"

using namespace tessivane;

namespace {

TEST(ItVoice, ThreeSentencesBecomeSamples) {
    const std::vector<std::string> texts = {
        "Buongiorno. Il treno delle 8:15 partir\u00e0 dal binario numero 3.",
        "Il sig. Rossi ha pagato 12,50 \u20ac il 25/12/2023.",
        "La casa di mio fratello \u00e8 molto bella."};
    test::ScratchDir dir("it-voice");
    ASSERT_FALSE(dir.path.empty());
    test::FrUnitVoice voice;
    ASSERT_NO_THROW(voice = test::writeFrUnitVoice(
                        TESSIVANE_BUILD_DIR "/voices-test/it/voice-full.xml",
                        TESSIVANE_TEST_DATA "/../../data/it/phonemes.txt", dir.path, 1, "it-IT"));
    // consigne fits the targets to the requests before the units are fitted to them.
    std::string xml = test::readFile(voice.xml);
    const size_t rgl = xml.find("  <module id=\"rgl\"");
    ASSERT_NE(rgl, std::string::npos);
    xml.insert(rgl, "  <module id=\"consigne\" class=\"consigne\"/>\n");
    test::voice_detail::writeFile(voice.xml, xml);

    test::expectEverySpoken(test::speakWithVoice(voice.xml, texts), texts);
}

} // namespace
