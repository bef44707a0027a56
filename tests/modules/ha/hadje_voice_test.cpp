// The Hausa and Zarma unit voices: the HA1 and DJE1 records of the voice writer read back
// through each language's descriptor, and each language's seven text modules over its lexicon
// followed by groupe, select, rgl and tds over a synthetic dictionary of those records, speaking
// sentences into samples without an error trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_voice.h"
#include "support/unit_record_check.h"
#include "support/unit_voice_speech.h"
#include "tools/voicebuild/dico_writer.h"

using namespace tessivane;

namespace {

// Each value lands in its own feature, the syllable and foot values among them; the join bytes
// keep their uncuttable flags.
TEST(HaVoiceRecords, WrittenHa1AndDje1RecordsReadBack) {
    const voicebuild::UnitRecord r = test::distinctUnitRecord();
    using D = UnitDescriptor;
    for (const bool zarma : {false, true})
        test::expectRecordReadsBack(zarma ? voicebuild::RecordLayout::DJE1
                                          : voicebuild::RecordLayout::HA1,
                                    zarma ? "dje-NE" : "ha-NG", r,
                                    {{&D::getLeftContextClass, 4},
                                     {&D::getRightContextClass, 5},
                                     {&D::getLeftPositionClass, 1},
                                     {&D::getRightPositionClass, 2},
                                     {&D::getLeftSyllableClass, 12},
                                     {&D::getRightSyllableClass, 13},
                                     // DJE1 holds the break values, HA1 does not
                                     {&D::getLeftBreakValue, 3, zarma},
                                     {&D::getRightBreakValue, -1, zarma},
                                     {&D::getLeftFootValue, 14},
                                     {&D::getRightFootValue, 15},
                                     {&D::getLeftMelodyClass, 6},
                                     {&D::getRightMelodyClass, 7},
                                     {&D::getLeftContextPhoneme, 10},
                                     {&D::getRightContextPhoneme, 11}});
}

TEST(HaVoice, HausaSentencesBecomeSamples) {
    test::expectUnitVoiceSpeaks(
        "ha-NG", TESSIVANE_BUILD_DIR "/voices-test/ha/voice-HA-text.xml",
        TESSIVANE_TEST_DATA "/../../data/ha/phonemes.txt",
        {"Sannu. Ina kwana? Ya yi kyau.", "Yara 12 sun zo ranar 3/5/2021 da \u0199arfe 7:30."});
}

TEST(HaVoice, ZarmaSentencesBecomeSamples) {
    test::expectUnitVoiceSpeaks(
        "dje-NE", TESSIVANE_BUILD_DIR "/voices-test/dje/voice-DJE-text.xml",
        TESSIVANE_TEST_DATA "/../../data/dje/phonemes.txt",
        {"Ay kaa 31/12/2016 h\u00e3\u00e3r\u00ec se.", "Boro 25 no koy Niamey."});
}

} // namespace
