/*
 * Checks the descriptors that read and write the features of a unit record through a table of
 * layouts. The first tests go from language tag and dictionary type to a layout; the others place
 * bytes in an entry or in the descriptor's raw buffer and read them back. Getters and setters
 * return 0 when the layout has the feature and 1 when it lacks it, in which case a getter also
 * writes 0. Unit getters read an entry passed to them, while target getters read what the setters
 * stored in the descriptor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"
#include "tools/voicebuild/dico_writer.h"

using namespace tessivane;

namespace {

// A failed parse is recorded but the tag is still returned, because the ASSERT macros can only be
// used in functions that return void.
LanguageTag tag(const char *text) {
    LanguageTag t;
    EXPECT_EQ(t.parse(text), 0) << text;
    return t;
}

// The descriptor is destroyed on return, so the name it hands out must be stored outside it. A
// null result makes EXPECT_STREQ fail against a layout name rather than crash.
const char *layoutOf(const char *language, int type) {
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag(language), type);
    return d ? d->getName() : nullptr;
}

TEST(UnitDescriptor, FactoryByLanguageAndType) {
    // English needs a region: en-GB and en-US have their own layouts, en-AU and plain en have
    // none, while fr and fr-FR share theirs. Where a language is listed with both types, the Snf
    // record is 8 bytes longer than the Spc one, room for two 32-bit meta values.
    const struct {
        const char *language;
        int type;
        const char *layout; // null: none
        int size;
    } cases[] = {
        {"fr-FR", DICO_SPC, "FR4", 16},      {"fr", DICO_SNF, "SNF_FR2", 24},
        {"fr-FR", DICO_DIPHONE, nullptr, 0}, {"fr-FR", DICO_TYPE_NONE, nullptr, 0},
        {"en-GB", DICO_SPC, "GB4", 20},      {"en-GB", DICO_SNF, "SNF_GB1", 28},
        {"en-US", DICO_SPC, "US4", 20},      {"en-US", DICO_SNF, "SNF_US1", 28},
        {"en-AU", DICO_SPC, nullptr, 0},     {"en", DICO_SNF, nullptr, 0},
        {"de-DE", DICO_SPC, "DE2", 16},      {"es", DICO_SNF, "SNF_ES1", 24},
        {"pt-BR", DICO_SPC, "PT1", 16},      {"nl", DICO_SPC, "NL1", 16},
        {"it", DICO_SPC, "IT1", 20},         {"ja", DICO_SNF, "SNF_JA1", 24},
        {"ar", DICO_SPC, "AR5", 20},         {"wo", DICO_SNF, "SNF_WO1", 28},
        {"ff", DICO_SPC, "FF1", 16},         {"bm", DICO_SPC, "BM1", 20},
        {"ha", DICO_SNF, "SNF_HA1", 28},     {"sw", DICO_SPC, "SW1", 16},
        {"dje", DICO_SPC, "DJE1", 20},       {"dje", DICO_SNF, "SNF_DJE1", 28},
        {"ru", DICO_SPC, nullptr, 0},
    };
    for (const auto &c : cases) {
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag(c.language), c.type);
        // With no layout expected there is no descriptor to ask for a name or size, so the case
        // ends here.
        if (!c.layout) {
            EXPECT_EQ(d, nullptr) << c.language << " " << c.type;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.language;
        EXPECT_STREQ(d->getName(), c.layout);
        EXPECT_EQ(d->getRecordSize(), c.size);
    }
}

TEST(UnitDescriptor, LanguageVarietiesFoldIntoTheirLanguage) {
    // Varieties that getMacroLanguageCode folds: Egyptian Arabic, a Fula, a Swahili.
    for (const char *variety : {"arz", "fuc", "swh"}) {
        LanguageTag t = tag(variety);
        // Makes sure that the tag still carries the variety's own code. If parsing had already
        // folded it, the factory's folding would not be exercised.
        ASSERT_NE(t.languageCode(), getMacroLanguageCode(t)) << variety;
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(t, DICO_SPC);
        ASSERT_NE(d, nullptr) << variety;
    }
    EXPECT_STREQ(layoutOf("arz", DICO_SPC), "AR5");
    EXPECT_STREQ(layoutOf("fuc", DICO_SPC), "FF1");
    EXPECT_STREQ(layoutOf("swh", DICO_SNF), "SNF_SW1");
}

TEST(UnitDescriptor, JoinByteKeepsClassAndFlagApart) {
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag("fr"), DICO_SPC);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->setLeftUncuttable(1), 0);
    EXPECT_EQ(d->setLeftJoinClass(200), 0);
    // The flag is bit 7 and the class the low seven bits. 200 is 0xC8, of which 0x48 = 72 is kept
    // as the class; with the flag's 0x80 the byte is 0xC8 again.
    EXPECT_EQ(d->getRawBuffer()[10], 0xC8);
    uint8_t value = 0;
    EXPECT_EQ(d->getTargetLeftJoinClass(&value), 0);
    EXPECT_EQ(value, 72);
    EXPECT_EQ(d->getTargetLeftUncuttable(&value), 0);
    EXPECT_EQ(value, 1);
}

TEST(UnitDescriptor, ExtraByteOnlyInFr4) {
    for (int i = 0; i < unitLayoutCount; ++i) {
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(unitLayouts[i]);
        // The setter's return value alone tells whether the layout has the field: 0 for FR4, 1 for
        // the rest.
        EXPECT_EQ(d->setExtraByte(1), std::strcmp(unitLayouts[i].name, "FR4") == 0 ? 0 : 1)
            << unitLayouts[i].name;
    }
}

TEST(UnitDescriptor, TargetGettersOnANewDescriptor) {
    for (int i = 0; i < unitLayoutCount; ++i) {
        std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(unitLayouts[i]);
        // A null output pointer is accepted, and the return value still reports that the feature
        // exists. Both durations are present in every layout of the table.
        EXPECT_EQ(d->getTargetLeftDuration(nullptr), 0);
        EXPECT_EQ(d->getTargetRightDuration(nullptr), 0);
        // Starts at a value other than 0 to show that the getter clears it even where the layout
        // has no meta values.
        uint32_t meta = 77;
        EXPECT_EQ(d->getTargetLeftMetaValue(&meta), unitLayouts[i].snf ? 0 : 1);
        EXPECT_EQ(meta, 0u);
        // No layout has a right spare, so the result is 1 throughout and the 9 must be replaced by
        // 0.
        uint8_t spare = 9;
        EXPECT_EQ(d->getTargetRightSpare(&spare), 1);
        EXPECT_EQ(spare, 0);
    }
}

TEST(UnitDescriptor, DecodeSwapsTheBigEndianFields) {
    std::unique_ptr<UnitDescriptor> fr = createUnitDescriptor(tag("fr"), DICO_SPC);
    uint8_t *raw = fr->getRawBuffer();
    // The raw buffer is taken as big-endian here: 01 2C is 0x012C = 300, and the decoded record
    // holds it in the host's order. Single bytes such as the join byte pass unchanged.
    raw[0] = 0x01;
    raw[1] = 0x2C;
    raw[10] = 0x85;
    raw[15] = 0x99; // no field: not copied
    const uint8_t *decoded = fr->decodeRecord();
    int16_t duration;
    std::memcpy(&duration, decoded, 2);
    EXPECT_EQ(duration, 300);
    EXPECT_EQ(decoded[10], 0x85);
    EXPECT_EQ(decoded[15], 0);

    std::unique_ptr<UnitDescriptor> snf = createUnitDescriptor(tag("fr"), DICO_SNF);
    raw = snf->getRawBuffer();
    // The four meta bytes are swapped as one 32-bit value, not as two halves. Byte 21 is a field
    // of this layout and is copied; byte 22 is none, so it stays 0 in the result.
    const uint8_t meta[4] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(raw + 8, meta, 4);
    raw[21] = 0x07;
    raw[22] = 0x33;
    decoded = snf->decodeRecord();
    uint32_t value;
    std::memcpy(&value, decoded + 8, 4);
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(decoded[21], 0x07);
    EXPECT_EQ(decoded[22], 0);
}

// A unit entry: 8 head bytes, then the record.
struct DescriptorEntry {
    // 28 is the largest record size in the factory test, so a longer layout would need more room
    // here. Bytes that a test does not set are 0.
    uint8_t bytes[8 + 28] = {};
    // Tests write through record() but pass bytes to the getters, which skip the 8 head bytes
    // themselves.
    uint8_t *record() { return bytes + 8; }
};

TEST(UnitRecordLayouts, Fr4JoinBytes) {
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag("fr"), DICO_SPC);
    DescriptorEntry e;
    e.record()[10] = 0x85;
    // Byte 11 is FR4's extra byte, between the two join bytes. Taking it for the right join byte
    // would give class 127 and flag 1 instead of 3 and 0.
    e.record()[11] = 0xFF;
    e.record()[12] = 0x03;
    uint8_t v = 0;
    d->getLeftJoinClass(&v, e.bytes);
    EXPECT_EQ(v, 5);
    d->getLeftUncuttable(&v, e.bytes);
    EXPECT_EQ(v, 1);
    d->getRightJoinClass(&v, e.bytes);
    EXPECT_EQ(v, 3);
    d->getRightUncuttable(&v, e.bytes);
    EXPECT_EQ(v, 0);

    std::unique_ptr<UnitDescriptor> snf = createUnitDescriptor(tag("fr"), DICO_SNF);
    DescriptorEntry s;
    // Without an extra byte the two join bytes are adjacent, at 18 and 19.
    s.record()[18] = 0x85;
    s.record()[19] = 0x03;
    s.record()[22] = 0xFF;
    s.record()[23] = 0xFF;
    snf->getLeftJoinClass(&v, s.bytes);
    EXPECT_EQ(v, 5);
    snf->getRightJoinClass(&v, s.bytes);
    EXPECT_EQ(v, 3);
    int8_t context = 0;
    snf->getRightContextPhoneme(&context, s.bytes);
    EXPECT_EQ(context, 0); // byte 21, not 22 or 23
}

TEST(UnitRecordLayouts, SignedBytesAndDurations) {
    std::unique_ptr<UnitDescriptor> gb = createUnitDescriptor(tag("en-GB"), DICO_SPC);
    std::unique_ptr<UnitDescriptor> us = createUnitDescriptor(tag("en-US"), DICO_SPC);
    DescriptorEntry e;
    e.record()[0] = 0xFF;
    e.record()[1] = 0xFF;
    // As a signed byte 255 is -1 while 127 stays positive, so the pair tells sign extension from
    // plain widening. Both layouts keep their break values at bytes 8 and 9.
    e.record()[8] = 255;
    e.record()[9] = 127;
    for (UnitDescriptor *d : {gb.get(), us.get()}) {
        int16_t duration = 0;
        d->getLeftDuration(&duration, e.bytes);
        EXPECT_EQ(duration, -1);
        int8_t value = 0;
        d->getLeftBreakValue(&value, e.bytes);
        // Widened because int8_t is a character type to the stream, and a failure would print a
        // character instead of a number.
        EXPECT_EQ(int16_t{value}, -1);
        d->getRightBreakValue(&value, e.bytes);
        EXPECT_EQ(int16_t{value}, 127);
    }
    std::unique_ptr<UnitDescriptor> de = createUnitDescriptor(tag("de"), DICO_SPC);
    // DE2 has no left context class, so the 5 must be overwritten with 0 although the call returns
    // 1.
    int8_t value = 5;
    EXPECT_EQ(de->getLeftContextClass(&value, e.bytes), 1);
    EXPECT_EQ(value, 0);
}

// The voice writer's Dutch records read back through the Dutch descriptor: every value of a
// pair lands in its own feature, the join bytes keep their uncuttable flags.
TEST(UnitRecordLayouts, WrittenNl1RecordsReadBack) {
    // The one-byte values all differ, so two swapped fields cannot go unnoticed. rightUncuttable
    // is left at its default, which must read back as 0.
    voicebuild::UnitRecord r;
    r.leftDuration = 300;
    r.rightDuration = 45;
    r.leftContextClass = 1;
    r.rightContextClass = 2;
    r.leftPositionClass = 3;
    r.rightPositionClass = 4;
    r.leftBreakValue = 5;
    r.rightBreakValue = -1;
    r.leftMelodyClass = 6;
    r.rightMelodyClass = 7;
    r.leftJoinClass = 8;
    r.leftUncuttable = true;
    r.rightJoinClass = 9;
    r.leftContextPhoneme = 10;
    r.rightContextPhoneme = 11;
    const std::string record = voicebuild::unitRecord(voicebuild::RecordLayout::NL1, r);
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag("nl-NL"), DICO_SPC);
    ASSERT_NE(d, nullptr);
    // Writer and descriptor must agree on the size before the copy below. The writer returns the
    // record alone, which is why it is copied behind the head bytes.
    ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize());
    EXPECT_STREQ(voicebuild::layoutName(voicebuild::RecordLayout::NL1), d->getName());
    DescriptorEntry e;
    std::memcpy(e.record(), record.data(), record.size());
    int16_t duration = 0;
    d->getLeftDuration(&duration, e.bytes);
    EXPECT_EQ(duration, 300);
    d->getRightDuration(&duration, e.bytes);
    EXPECT_EQ(duration, 45);
    const struct {
        int (UnitDescriptor::*get)(int8_t *, const uint8_t *) const;
        int expected;
    } signedCases[] = {
        {&UnitDescriptor::getLeftContextClass, 1},    {&UnitDescriptor::getRightContextClass, 2},
        {&UnitDescriptor::getLeftPositionClass, 3},   {&UnitDescriptor::getRightPositionClass, 4},
        {&UnitDescriptor::getLeftBreakValue, 5},      {&UnitDescriptor::getRightBreakValue, -1},
        {&UnitDescriptor::getLeftMelodyClass, 6},     {&UnitDescriptor::getRightMelodyClass, 7},
        {&UnitDescriptor::getLeftContextPhoneme, 10}, {&UnitDescriptor::getRightContextPhoneme, 11},
    };
    for (const auto &c : signedCases) {
        int8_t v = 0;
        // unique_ptr has no ->* operator, so the descriptor is dereferenced first and the member
        // pointer applied with .*.
        EXPECT_EQ(((*d).*c.get)(&v, e.bytes), 0);
        EXPECT_EQ(v, c.expected);
    }
    uint8_t v = 0;
    d->getLeftJoinClass(&v, e.bytes);
    EXPECT_EQ(v, 8);
    d->getLeftUncuttable(&v, e.bytes);
    EXPECT_EQ(v, 1);
    d->getRightJoinClass(&v, e.bytes);
    EXPECT_EQ(v, 9);
    d->getRightUncuttable(&v, e.bytes);
    EXPECT_EQ(v, 0);
}

TEST(UnitRecordLayouts, SnfMetaValuesAreReadWhole) {
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag("it"), DICO_SNF);
    DescriptorEntry e;
    // Values in a unit entry are little-endian, unlike the raw buffer given to decodeRecord: 78 56
    // 34 12 reads as 0x12345678.
    const uint8_t meta[4] = {0x78, 0x56, 0x34, 0x12};
    std::memcpy(e.record() + 8, meta, 4);
    uint32_t value = 0;
    EXPECT_EQ(d->getRightMetaValue(&value, e.bytes), 0);
    EXPECT_EQ(value, 0x12345678u);
}

// Hand-copied positions of a few layouts, so that the generated table is checked by another
// reading of the layouts: feature -> offset.
TEST(UnitRecordLayouts, SpotChecksOfTheGeneratedTable) {
    const struct {
        const char *layout;
        int feature;
        int offset;
    } cases[] = {
        {"PT1", FEATURE_LEFT_BREAK_VALUE, 8},
        {"SNF_NL1", FEATURE_RIGHT_MELODY_CLASS, 19},
        {"DE2", FEATURE_LEFT_MELODY_CLASS, 8},
        {"DE2", FEATURE_LEFT_BREAK_VALUE, 10},
        {"SNF_ES1", FEATURE_LEFT_SYLLABLE_CLASS, 14},
        {"FR4", FEATURE_EXTRA_BYTE, 11},
        {"FR4", FEATURE_RIGHT_CONTEXT_PHONEME, 14},
        {"SNF_FR2", FEATURE_EXTRA_BYTE, -1},
        {"SNF_FR2", FEATURE_RIGHT_JOIN_CLASS, 19},
        {"JA1", FEATURE_LEFT_CONTEXT_PHONEME, 12},
        {"GB4", FEATURE_RIGHT_FOOT_VALUE, 13},
        {"SNF_US1", FEATURE_LEFT_JOIN_CLASS, 22},
        {"AR5", FEATURE_LEFT_SYLLABLE_CLASS, 8},
        {"HA1", FEATURE_LEFT_FOOT_VALUE, 10},
        {"HA1", FEATURE_LEFT_BREAK_VALUE, -1},
        {"SNF_BM1", FEATURE_RIGHT_MELODY_CLASS, 21},
        {"DJE1", FEATURE_LEFT_MELODY_CLASS, 14},
        {"DJE1", FEATURE_RIGHT_UNCUTTABLE, 17},
        {"SNF_DJE1", FEATURE_RIGHT_CONTEXT_PHONEME, 27},
        {"SNF_WO1", FEATURE_LEFT_META_VALUE, 4},
        {"SW1", FEATURE_LEFT_META_VALUE, -1},
    };
    for (const auto &c : cases) {
        // An offset of -1 in the table marks a feature that the layout lacks. The lookup is
        // asserted because the next line goes through the pointer.
        const UnitLayout *layout = findUnitLayout(c.layout);
        ASSERT_NE(layout, nullptr) << c.layout;
        EXPECT_EQ(layout->offsets[c.feature], c.offset) << c.layout << " " << c.feature;
    }
    EXPECT_EQ(unitLayoutCount, 32);
    // A repeated name would leave the set smaller than the table. Adding a layout means changing
    // both figures of 32.
    std::set<std::string> names;
    for (int i = 0; i < unitLayoutCount; ++i)
        names.insert(unitLayouts[i].name);
    EXPECT_EQ(names.size(), 32u);
}

// Every feature of every layout: the setter writes its bytes at the table's offset and nothing
// else, the unit getter reads that place of an entry, and the target getter what the setter
// wrote.
TEST(UnitRecordLayouts, EveryFeatureOfEveryLayout) {
    for (int i = 0; i < unitLayoutCount; ++i) {
        const UnitLayout &layout = unitLayouts[i];
        SCOPED_TRACE(layout.name);
        // Generic because the value type and the member signatures change with the feature; width
        // is the size of that type in bytes. A return or a failed ASSERT inside leaves only this
        // check, and the next feature still runs.
        auto check = [&](int feature, auto setter, auto getter, auto target, auto value,
                         int width) {
            using T = decltype(value);
            // A new descriptor for each feature starts with a zeroed buffer, so a stray write
            // shows up in the comparison with expected.
            std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(layout);
            const int at = layout.offsets[feature];
            EXPECT_EQ(((*d).*setter)(value), at < 0 ? 1 : 0) << feature;
            uint8_t expected[28] = {};
            DescriptorEntry e;
            // Each byte gets its own value, 0xA0 at 0 up to 0xBB at 27, so that a value read from
            // a wrong offset differs. Flags are the exception, as bit 7 is set in all of them.
            for (int b = 0; b < layout.recordSize; ++b)
                e.record()[b] = static_cast<uint8_t>(0xA0 + b);
            if (at >= 0) {
                ASSERT_LE(at + width, layout.recordSize);
                // Join bytes are shared by two features, so the setter may touch only its own
                // bits: bit 7 for the flag, the low seven for the class. Other values are stored
                // whole in the host's byte order.
                if (feature == FEATURE_LEFT_UNCUTTABLE || feature == FEATURE_RIGHT_UNCUTTABLE)
                    expected[at] = static_cast<uint8_t>((value & 1) << 7);
                else if (feature == FEATURE_LEFT_JOIN_CLASS || feature == FEATURE_RIGHT_JOIN_CLASS)
                    expected[at] = static_cast<uint8_t>(value & 0x7F);
                else
                    std::memcpy(expected + at, &value, sizeof value);
            }
            EXPECT_EQ(std::memcmp(d->getRawBuffer(), expected, layout.recordSize), 0) << feature;
            T got{};
            // Default arguments do not apply through a member pointer, so the second argument,
            // left out in the tests above, is passed here.
            EXPECT_EQ(((*d).*target)(&got, nullptr), at < 0 ? 1 : 0);
            if (at < 0) {
                EXPECT_EQ(got, T{0});
                EXPECT_EQ(((*d).*getter)(&got, e.bytes), 1);
                return;
            }
            if (feature == FEATURE_LEFT_UNCUTTABLE || feature == FEATURE_RIGHT_UNCUTTABLE)
                EXPECT_EQ(got, static_cast<T>(value & 1));
            else if (feature == FEATURE_LEFT_JOIN_CLASS || feature == FEATURE_RIGHT_JOIN_CLASS)
                EXPECT_EQ(got, static_cast<T>(value & 0x7F));
            else
                EXPECT_EQ(got, value);
            EXPECT_EQ(((*d).*getter)(&got, e.bytes), 0);
            // Going from the highest byte down leaves the byte at the offset lowest: a 16-bit
            // field at 0 holds A0 A1 and gives 0xA1A0. The cast in the comparison then makes it
            // negative for a signed type.
            uint64_t little = 0;
            for (int b = width - 1; b >= 0; --b)
                little = (little << 8) | e.record()[at + b];
            if (feature == FEATURE_LEFT_UNCUTTABLE || feature == FEATURE_RIGHT_UNCUTTABLE)
                little >>= 7;
            else if (feature == FEATURE_LEFT_JOIN_CLASS || feature == FEATURE_RIGHT_JOIN_CLASS)
                little &= 0x7F;
            EXPECT_EQ(got, static_cast<T>(little)) << feature;
        };
// Pastes the feature's name into its setter, getter and target getter. The shift by number % 8
// varies the test value between features, and the cast cuts it to the field's width: for one byte,
// number 0 gives 0x97 and number 1 gives 0xCB.
#define CHECK_FEATURE(Name, Type, number)                                                          \
    check(number, &UnitDescriptor::set##Name, &UnitDescriptor::get##Name,                          \
          &UnitDescriptor::getTarget##Name, static_cast<Type>(0x5A3C1F97u >> (number % 8)),        \
          static_cast<int>(sizeof(Type)));
        TESSIVANE_UNIT_FEATURES(CHECK_FEATURE)
#undef CHECK_FEATURE
    }
}

} // namespace
