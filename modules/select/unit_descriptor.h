#pragma once
// The unit record layouts of SPC and SNF acoustic dictionaries. Every unit entry of the matrix
// (AXM) is an 8-byte head (offSgm, unit id) followed by a record whose layout the dictionary's
// language and type select; a UnitDescriptor knows one layout: its name, its record size and,
// for each of the 25 record features, whether the layout holds it and at which byte.
#include <cstdint>
#include <memory>

namespace tessivane {

class LanguageTag;

// The kind of an acoustic dictionary, from the type field of its matrix header.
enum DicoType : int32_t {
    DICO_DIPHONE = 0, // entries carry no record
    DICO_SPC = 1,     // the legacy per-language layouts ("FR4", ...)
    DICO_SNF = 2,     // the "SNF_" layouts, with the two meta values
    DICO_TYPE_NONE = 3,
};

// "DIPHONE", "SPC", "SNF", or null for any other value.
const char *dicoTypeName(int type);

// The record features, numbered as the layouts' tables number them.
enum UnitRecordFeature {
    FEATURE_LEFT_DURATION = 0,
    FEATURE_RIGHT_DURATION = 1,
    FEATURE_LEFT_META_VALUE = 2,
    FEATURE_RIGHT_META_VALUE = 3,
    FEATURE_LEFT_SPARE = 4,
    FEATURE_RIGHT_SPARE = 5,
    FEATURE_LEFT_CONTEXT_CLASS = 6,
    FEATURE_RIGHT_CONTEXT_CLASS = 7,
    FEATURE_LEFT_POSITION_CLASS = 8,
    FEATURE_RIGHT_POSITION_CLASS = 9,
    FEATURE_LEFT_SYLLABLE_CLASS = 10,
    FEATURE_RIGHT_SYLLABLE_CLASS = 11,
    FEATURE_LEFT_BREAK_VALUE = 12,
    FEATURE_RIGHT_BREAK_VALUE = 13,
    FEATURE_LEFT_MELODY_CLASS = 14,
    FEATURE_RIGHT_MELODY_CLASS = 15,
    FEATURE_LEFT_FOOT_VALUE = 16,
    FEATURE_RIGHT_FOOT_VALUE = 17,
    FEATURE_LEFT_UNCUTTABLE = 18,  // bit 7 of the left join byte
    FEATURE_RIGHT_UNCUTTABLE = 19, // bit 7 of the right join byte
    FEATURE_LEFT_JOIN_CLASS = 20,  // bits 0 to 6 of the left join byte
    FEATURE_EXTRA_BYTE = 21,
    FEATURE_RIGHT_JOIN_CLASS = 22, // bits 0 to 6 of the right join byte
    FEATURE_LEFT_CONTEXT_PHONEME = 23,
    FEATURE_RIGHT_CONTEXT_PHONEME = 24,
    UNIT_FEATURE_COUNT = 25,
};

// One layout, as the generated table (unit_layouts.cpp) gives it.
struct UnitLayout {
    const char *name;
    int8_t recordSize;                  // 16, 20, 24 or 28
    int8_t snf;                         // 1 for the SNF layouts
    int8_t fieldEnd;                    // one past the last byte that holds a field
    int8_t offsets[UNIT_FEATURE_COUNT]; // byte offset in the record, -1 when the layout lacks it
};
extern const UnitLayout unitLayouts[];
extern const int unitLayoutCount;

// The layouts a language selects; country 0 stands for any country.
struct UnitLayoutChoice {
    int32_t language;
    int32_t country;
    const char *spc;
    const char *snf;
};
extern const UnitLayoutChoice unitLayoutChoices[];
extern const int unitLayoutChoiceCount;

// The layout of that name, or null.
const UnitLayout *findUnitLayout(const char *name);

// X(Name, type of the value, feature number) for every record feature in number order.
#define TESSIVANE_UNIT_FEATURES(X)                                                                 \
    X(LeftDuration, int16_t, 0)                                                                    \
    X(RightDuration, int16_t, 1)                                                                   \
    X(LeftMetaValue, uint32_t, 2)                                                                  \
    X(RightMetaValue, uint32_t, 3)                                                                 \
    X(LeftSpare, uint8_t, 4)                                                                       \
    X(RightSpare, uint8_t, 5)                                                                      \
    X(LeftContextClass, int8_t, 6)                                                                 \
    X(RightContextClass, int8_t, 7)                                                                \
    X(LeftPositionClass, int8_t, 8)                                                                \
    X(RightPositionClass, int8_t, 9)                                                               \
    X(LeftSyllableClass, int8_t, 10)                                                               \
    X(RightSyllableClass, int8_t, 11)                                                              \
    X(LeftBreakValue, int8_t, 12)                                                                  \
    X(RightBreakValue, int8_t, 13)                                                                 \
    X(LeftMelodyClass, int8_t, 14)                                                                 \
    X(RightMelodyClass, int8_t, 15)                                                                \
    X(LeftFootValue, int8_t, 16)                                                                   \
    X(RightFootValue, int8_t, 17)                                                                  \
    X(LeftUncuttable, uint8_t, 18)                                                                 \
    X(RightUncuttable, uint8_t, 19)                                                                \
    X(LeftJoinClass, uint8_t, 20)                                                                  \
    X(ExtraByte, uint8_t, 21)                                                                      \
    X(RightJoinClass, uint8_t, 22)                                                                 \
    X(LeftContextPhoneme, int8_t, 23)                                                              \
    X(RightContextPhoneme, int8_t, 24)

// The descriptor of one record layout. For every feature F:
//   int setF(value)                   stores value into the descriptor's own target record (the
//                                     raw buffer), in host order; 1 (nothing stored) when the
//                                     layout lacks F, else 0
//   int getF(out, unitEntry)          reads F of a unit in place: unitEntry points to the unit's
//                                     entry in the matrix (8-byte head, then the record), 16- and
//                                     32-bit values little-endian
//   int getTargetF(out, unitEntry)    reads F from the target record; unitEntry is ignored
// Getters answer 1 and give 0 when the layout lacks F, else 0; out may be null. A join class
// reads bits 0 to 6 of its byte and an uncuttable flag bit 7 (0 or 1); the setters of the two
// keep the other bits. Getters check nothing but out: the caller sees to it that unitEntry holds
// 8 + getRecordSize() bytes.
class UnitDescriptor {
public:
    virtual ~UnitDescriptor() = default;

    // Converts the raw buffer, read as a big-endian record, into the decoded copy.
    virtual void decode() = 0;
    virtual int getRecordSize() const = 0;
    // The layout's name ("FR4"), which the matrix header's content version must equal.
    virtual const char *getName() const = 0;
    // The raw buffer (record size bytes, writable).
    virtual uint8_t *getRawBuffer() = 0;
    // decode, then the decoded copy.
    virtual const uint8_t *decodeRecord() = 0;

#define TESSIVANE_DECLARE_FEATURE(Name, Type, number)                                              \
    virtual int set##Name(Type value) = 0;                                                         \
    virtual int get##Name(Type *out, const uint8_t *unitEntry) const = 0;                          \
    virtual int getTarget##Name(Type *out, const uint8_t *unitEntry = nullptr) const = 0;
    TESSIVANE_UNIT_FEATURES(TESSIVANE_DECLARE_FEATURE)
#undef TESSIVANE_DECLARE_FEATURE
};

// A new descriptor of the layout that the language (its macro language; English split by
// country, 826 or 840) selects for SPC or SNF dictionaries, its buffers zero-filled. Null for
// other languages, other types and when memory runs out; nothing is reported.
std::unique_ptr<UnitDescriptor> createUnitDescriptor(const LanguageTag &languageTag, int dicoType);

// The descriptor of a layout given by its table entry (for the tests of every layout).
std::unique_ptr<UnitDescriptor> createUnitDescriptor(const UnitLayout &layout);

} // namespace tessivane
