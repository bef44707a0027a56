// The Hausa and Zarma unit voices: the HA1 and DJE1 records of the voice writer read back
// through each language's descriptor, and each language's seven text modules over its lexicon
// followed by groupe, select, rgl and tds over a synthetic dictionary of those records, speaking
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

// Each value lands in its own feature, the syllable and foot values among them; the join bytes
// keep their uncuttable flags.
TEST(HaVoiceRecords, WrittenHa1AndDje1RecordsReadBack) {
    const voicebuild::UnitRecord r = test::distinctUnitRecord();
    const struct {
        voicebuild::RecordLayout layout;
        const char *language;
        bool breaks; // DJE1 holds the break values, HA1 does not
    } layouts[] = {{voicebuild::RecordLayout::HA1, "ha-NG", false},
                   {voicebuild::RecordLayout::DJE1, "dje-NE", true}};
    for (const auto &l : layouts) {
        const std::string record = voicebuild::unitRecord(l.layout, r);
        LanguageTag tag;
        ASSERT_EQ(tag.parse(l.language), 0);
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag, DICO_SPC);
        ASSERT_NE(d, nullptr) << l.language;
        ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize()) << l.language;
        EXPECT_STREQ(voicebuild::layoutName(l.layout), d->getName());
        uint8_t entry[8 + 20] = {};
        std::memcpy(entry + 8, record.data(), record.size());
        int16_t duration = 0;
        d->getLeftDuration(&duration, entry);
        EXPECT_EQ(duration, 310);
        d->getRightDuration(&duration, entry);
        EXPECT_EQ(duration, 42);
        const struct {
            int (UnitDescriptor::*get)(int8_t *, const uint8_t *) const;
            int expected;
            bool present;
        } signedCases[] = {
            {&UnitDescriptor::getLeftContextClass, 4, true},
            {&UnitDescriptor::getRightContextClass, 5, true},
            {&UnitDescriptor::getLeftPositionClass, 1, true},
            {&UnitDescriptor::getRightPositionClass, 2, true},
            {&UnitDescriptor::getLeftSyllableClass, 12, true},
            {&UnitDescriptor::getRightSyllableClass, 13, true},
            {&UnitDescriptor::getLeftBreakValue, 3, l.breaks},
            {&UnitDescriptor::getRightBreakValue, -1, l.breaks},
            {&UnitDescriptor::getLeftFootValue, 14, true},
            {&UnitDescriptor::getRightFootValue, 15, true},
            {&UnitDescriptor::getLeftMelodyClass, 6, true},
            {&UnitDescriptor::getRightMelodyClass, 7, true},
            {&UnitDescriptor::getLeftContextPhoneme, 10, true},
            {&UnitDescriptor::getRightContextPhoneme, 11, true},
        };
        for (const auto &c : signedCases) {
            int8_t v = 0;
            const int got = ((*d).*c.get)(&v, entry);
            if (!c.present) {
                EXPECT_NE(got, 0) << l.language << " " << c.expected;
                continue;
            }
            EXPECT_EQ(got, 0) << l.language << " " << c.expected;
            EXPECT_EQ(v, c.expected) << l.language;
        }
        uint8_t flag = 0;
        EXPECT_EQ(d->getRightUncuttable(&flag, entry), 0);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(d->getLeftJoinClass(&flag, entry), 0);
        EXPECT_EQ(flag, 8);
    }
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
