// The Fula and Swahili unit voices: the FF1 and SW1 records of the voice writer read back
// through each language's descriptor, and each language's text modules over its lexicon followed
// by groupe, select, rgl and tds over a synthetic dictionary of those records, speaking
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

// Each value of a pair lands in its own feature; the join bytes keep their uncuttable flags.
TEST(FfVoiceRecords, WrittenFf1AndSw1RecordsReadBack) {
    const voicebuild::UnitRecord r = test::distinctUnitRecord();
    using D = UnitDescriptor;
    const std::vector<test::SignedFeature> features = {
        {&D::getLeftContextClass, 4},    {&D::getRightContextClass, 5},
        {&D::getLeftPositionClass, 1},   {&D::getRightPositionClass, 2},
        {&D::getLeftBreakValue, 3},      {&D::getRightBreakValue, -1},
        {&D::getLeftMelodyClass, 6},     {&D::getRightMelodyClass, 7},
        {&D::getLeftContextPhoneme, 10}, {&D::getRightContextPhoneme, 11},
    };
    test::expectRecordReadsBack(voicebuild::RecordLayout::FF1, "ff-SN", r, features);
    test::expectRecordReadsBack(voicebuild::RecordLayout::SW1, "sw-KE", r, features);
}

TEST(FfVoice, FulaSentencesBecomeSamples) {
    test::expectUnitVoiceSpeaks(
        "ff-SN", TESSIVANE_BUILD_DIR "/voices-test/ff/voice-FF-text.xml",
        TESSIVANE_TEST_DATA "/../../data/ff/phonemes.txt",
        {"Mi yi\u0257i \u0253e. \u0181e ngari!", "O arii ko 12/05/2017 ka 7:30."});
}

TEST(FfVoice, SwahiliSentencesBecomeSamples) {
    test::expectUnitVoiceSpeaks("sw-KE", TESSIVANE_BUILD_DIR "/voices-test/sw/voice-SW-text.xml",
                                TESSIVANE_TEST_DATA "/../../data/sw/phonemes.txt",
                                {"Watu 2wa walikuja saa 9:30.", "Nina shilingi 1000."});
}

} // namespace
