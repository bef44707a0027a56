// The Wolof unit voice: the WO1 records of the voice writer read back through the Wolof
// descriptor, and the Wolof text modules over the lexicon of data/wo followed by groupe, select
// (WO1 records: the Wolof cost model), rgl and tds over a synthetic dictionary, speaking
// sentences into samples without an error trace.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"
#include "support/fr_unit_voice.h"
#include "support/test_util.h"
#include "support/test_voice.h"
#include "support/unit_voice_speech.h"
#include "tools/voicebuild/dico_writer.h"

using namespace tessivane;

namespace {

// Every value of a pair lands in its own feature, the syllable classes among them; the join
// bytes keep their uncuttable flags and the record is padded to its 20 bytes.
TEST(WoVoiceRecords, WrittenWo1RecordsReadBack) {
    // The shared record, with the syllable classes 5 and 72 that the checks below expect.
    voicebuild::UnitRecord r = test::distinctUnitRecord();
    r.leftSyllableClass = 5;
    r.rightSyllableClass = 72;
    const std::string record = voicebuild::unitRecord(voicebuild::RecordLayout::WO1, r);
    LanguageTag wolof;
    ASSERT_EQ(wolof.parse("wo-SN"), 0);
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(wolof, DICO_SPC);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize());
    EXPECT_STREQ(voicebuild::layoutName(voicebuild::RecordLayout::WO1), d->getName());
    EXPECT_EQ(record.substr(18), std::string(2, '\0'));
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
    } signedCases[] = {
        {&UnitDescriptor::getLeftContextClass, 4},    {&UnitDescriptor::getRightContextClass, 5},
        {&UnitDescriptor::getLeftPositionClass, 1},   {&UnitDescriptor::getRightPositionClass, 2},
        {&UnitDescriptor::getLeftSyllableClass, 5},   {&UnitDescriptor::getRightSyllableClass, 72},
        {&UnitDescriptor::getLeftBreakValue, 3},      {&UnitDescriptor::getRightBreakValue, -1},
        {&UnitDescriptor::getLeftMelodyClass, 6},     {&UnitDescriptor::getRightMelodyClass, 7},
        {&UnitDescriptor::getLeftContextPhoneme, 10}, {&UnitDescriptor::getRightContextPhoneme, 11},
    };
    for (const auto &c : signedCases) {
        int8_t v = 0;
        EXPECT_EQ(((*d).*c.get)(&v, entry), 0);
        EXPECT_EQ(v, c.expected);
    }
    const struct {
        int (UnitDescriptor::*get)(uint8_t *, const uint8_t *) const;
        int expected;
    } byteCases[] = {
        {&UnitDescriptor::getLeftJoinClass, 8},
        {&UnitDescriptor::getLeftUncuttable, 0},
        {&UnitDescriptor::getRightJoinClass, 9},
        {&UnitDescriptor::getRightUncuttable, 1},
    };
    for (const auto &c : byteCases) {
        uint8_t v = 0;
        EXPECT_EQ(((*d).*c.get)(&v, entry), 0);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(WoVoice, SentencesWithATimeAndInitialsBecomeSamples) {
    test::ScratchDir dir("wo-voice");
    ASSERT_FALSE(dir.path.empty());
    test::FrUnitVoice voice;
    ASSERT_NO_THROW(voice = test::writeFrUnitVoice(
                        TESSIVANE_BUILD_DIR "/voices-test/wo/voice-WO-text.xml",
                        TESSIVANE_TEST_DATA "/../../data/wo/phonemes.txt", dir.path, 1, "wo-SN"));
    const std::vector<std::string> texts = {
        "Ci 12:30 la. A. Ndakaaru dem na.",
        "Jig\u00e9en ji j\u00ebnd na \u00f1aar mburu ci 500 FCFA ci 14/07/2023."};
    const test::SpokenTexts spoken = test::speakWithVoice(voice.xml, texts);
    ASSERT_EQ(spoken.init, 0);
    ASSERT_EQ(spoken.load, 0);
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(spoken.results[k], 0) << texts[k];
        // At least half a second of 16-bit samples at 24 kHz.
        EXPECT_GT(spoken.bytes[k], 24000L) << texts[k];
    }
    EXPECT_EQ(spoken.errors, 0);
}

} // namespace
