// A Spanish unit voice over synthetic signals: the Spanish text chain of the test voice over the
// lexicon of data/es, then groupe, select (ES1 records: the Spanish cost model), consigne, rgl,
// tds and the resampler. Three sentences go from text to samples without an error trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "support/unit_voice_speech.h"

using namespace tessivane;

namespace {

TEST(EsVoice, ThreeSentencesBecomeSamples) {
    test::ScratchDir dir("es-voice");
    ASSERT_FALSE(dir.path.empty());
    test::FrUnitVoice voice;
    ASSERT_NO_THROW(voice = test::writeFrUnitVoice(
                        TESSIVANE_BUILD_DIR "/voices-test/es/voice-ES-full.xml",
                        TESSIVANE_TEST_DATA "/../../data/es/phonemes.txt", dir.path, 1, "es-ES"));
    // consigne fits the targets to the requests before the units are fitted to them.
    std::string xml = test::readFile(voice.xml);
    const size_t rgl = xml.find("  <module id=\"rgl\"");
    ASSERT_NE(rgl, std::string::npos);
    xml.insert(rgl, "  <module id=\"consigne\" class=\"consigne\"/>\n");
    test::voice_detail::writeFile(voice.xml, xml);

    const std::vector<std::string> texts = {
        "Buenos d\u00edas. El tren de las 8:15 saldr\u00e1 del and\u00e9n n\u00famero 3.",
        "La reuni\u00f3n es el 12 de octubre de 2024 a las 10:30.",
        "El libro cuesta 25 euros y la entrada un 15 % menos."};
    const test::SpokenTexts spoken = test::speakWithVoice(voice.xml, texts);
    ASSERT_EQ(spoken.init, 0);
    ASSERT_EQ(spoken.load, 0);
    EXPECT_EQ(test::unspokenTexts(spoken, texts), "");
    EXPECT_EQ(spoken.errors, 0);
}

} // namespace
