// The Fula and Swahili unit voices: the FF1 and SW1 records of the voice writer read back
// through each language's descriptor, and each language's text modules over its lexicon followed
// by groupe, select, rgl and tds over a synthetic dictionary of those records, speaking
// sentences into samples without an error trace.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"
#include "support/test_voice.h"
#include "support/unit_voice_speech.h"
#include "tools/voicebuild/dico_writer.h"

using namespace tessivane;

namespace {

// Each value of a pair lands in its own feature; the join bytes keep their uncuttable flags.
TEST(FfVoiceRecords, WrittenFf1AndSw1RecordsReadBack) {
    const voicebuild::UnitRecord r = test::distinctUnitRecord();
    const struct {
        voicebuild::RecordLayout layout;
        const char *language;
    } layouts[] = {{voicebuild::RecordLayout::FF1, "ff-SN"},
                   {voicebuild::RecordLayout::SW1, "sw-KE"}};
    for (const auto &l : layouts) {
        const std::string record = voicebuild::unitRecord(l.layout, r);
        LanguageTag tag;
        ASSERT_EQ(tag.parse(l.language), 0);
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag, DICO_SPC);
        ASSERT_NE(d, nullptr) << l.language;
        ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize()) << l.language;
        EXPECT_STREQ(voicebuild::layoutName(l.layout), d->getName());
        uint8_t entry[8 + 16] = {};
        std::memcpy(entry + 8, record.data(), record.size());
        int16_t duration = 0;
        d->getLeftDuration(&duration, entry);
        EXPECT_EQ(duration, 310);
        d->getRightDuration(&duration, entry);
        EXPECT_EQ(duration, 42);
        const struct {
            int (UnitDescriptor::*get)(int8_t *, const uint8_t *) const;
            int expected;
        } signedCases[] = {
            {&UnitDescriptor::getLeftContextClass, 4},
            {&UnitDescriptor::getRightContextClass, 5},
            {&UnitDescriptor::getLeftPositionClass, 1},
            {&UnitDescriptor::getRightPositionClass, 2},
            {&UnitDescriptor::getLeftBreakValue, 3},
            {&UnitDescriptor::getRightBreakValue, -1},
            {&UnitDescriptor::getLeftMelodyClass, 6},
            {&UnitDescriptor::getRightMelodyClass, 7},
            {&UnitDescriptor::getLeftContextPhoneme, 10},
            {&UnitDescriptor::getRightContextPhoneme, 11},
        };
        for (const auto &c : signedCases) {
            int8_t v = 0;
            EXPECT_EQ(((*d).*c.get)(&v, entry), 0);
            EXPECT_EQ(v, c.expected) << l.language;
        }
        uint8_t flag = 0;
        EXPECT_EQ(d->getRightUncuttable(&flag, entry), 0);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(d->getLeftJoinClass(&flag, entry), 0);
        EXPECT_EQ(flag, 8);
    }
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
