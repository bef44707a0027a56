// The voice writer's Arabic records read back through the Arabic descriptor: every value of a
// pair, the syllable classes among them, lands in its own feature, and the join bytes keep their
// uncuttable flags.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"
#include "tools/voicebuild/dico_writer.h"

using namespace tessivane;

// Each class field gets a value of its own, so two fields swapped or read at a wrong offset would
// show.
TEST(ArUnitRecords, WrittenAr5RecordsReadBack) {
    voicebuild::UnitRecord r;
    // 300 needs more than one byte: a duration cut to 8 bits would come back as 44.
    r.leftDuration = 300;
    r.rightDuration = 45;
    int8_t *const pairs[][2] = {{&r.leftContextClass, &r.rightContextClass},
                                {&r.leftPositionClass, &r.rightPositionClass},
                                {&r.leftSyllableClass, &r.rightSyllableClass},
                                {&r.leftBreakValue, &r.rightBreakValue},
                                {&r.leftMelodyClass, &r.rightMelodyClass},
                                {&r.leftContextPhoneme, &r.rightContextPhoneme}};
    int8_t value = 1;
    for (auto &pair : pairs) {
        *pair[0] = value++;
        *pair[1] = value++;
    }
    // Replaces the 8 the loop put there; a negative value shows that the sign survives the record.
    r.rightBreakValue = -1;
    r.leftJoinClass = 20;
    // Only the left side sets the flag, so the join classes are checked both with and without it:
    // 20 with 1, 21 with 0.
    r.leftUncuttable = true;
    r.rightJoinClass = 21;
    const std::string record = voicebuild::unitRecord(voicebuild::RecordLayout::AR5, r);
    LanguageTag language;
    ASSERT_EQ(language.parse("ar"), 0);
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(language, DICO_SPC);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize());
    EXPECT_STREQ(voicebuild::layoutName(voicebuild::RecordLayout::AR5), d->getName());
    // The getters are given the start of the entry and not of the record, which sits behind 8
    // bytes that stay zero here.
    uint8_t entry[8 + 28] = {};
    std::memcpy(entry + 8, record.data(), record.size());
    int16_t duration = 0;
    d->getLeftDuration(&duration, entry);
    EXPECT_EQ(duration, 300);
    d->getRightDuration(&duration, entry);
    EXPECT_EQ(duration, 45);
    const struct {
        int (UnitDescriptor::*get)(int8_t *, const uint8_t *) const;
        int expected;
    } cases[] = {
        {&UnitDescriptor::getLeftContextClass, 1},    {&UnitDescriptor::getRightContextClass, 2},
        {&UnitDescriptor::getLeftPositionClass, 3},   {&UnitDescriptor::getRightPositionClass, 4},
        {&UnitDescriptor::getLeftSyllableClass, 5},   {&UnitDescriptor::getRightSyllableClass, 6},
        {&UnitDescriptor::getLeftBreakValue, 7},      {&UnitDescriptor::getRightBreakValue, -1},
        {&UnitDescriptor::getLeftMelodyClass, 9},     {&UnitDescriptor::getRightMelodyClass, 10},
        {&UnitDescriptor::getLeftContextPhoneme, 11}, {&UnitDescriptor::getRightContextPhoneme, 12},
    };
    for (const auto &c : cases) {
        // No expected value is 0, so a getter that returns 0 but writes nothing still fails.
        int8_t v = 0;
        // unique_ptr has no ->* operator, so the descriptor is dereferenced before the member
        // pointer is applied.
        EXPECT_EQ(((*d).*c.get)(&v, entry), 0);
        EXPECT_EQ(v, c.expected);
    }
    uint8_t byte = 0;
    d->getLeftJoinClass(&byte, entry);
    EXPECT_EQ(byte, 20);
    d->getLeftUncuttable(&byte, entry);
    EXPECT_EQ(byte, 1);
    d->getRightJoinClass(&byte, entry);
    EXPECT_EQ(byte, 21);
    d->getRightUncuttable(&byte, entry);
    EXPECT_EQ(byte, 0);
}
