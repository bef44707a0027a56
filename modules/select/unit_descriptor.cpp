/*
 * Reads and writes unit record features through one table-driven class that serves every layout.
 * Setters fill the raw buffer and the target getters read it back in host order, while the plain
 * getters read a matrix entry in place, past its 8-byte head. Decoding is a separate path: it
 * takes the raw buffer as big-endian bytes and rebuilds the decoded copy from it. A language tag
 * and a dictionary type lead through the choice table to a layout name, and that name to the table
 * entry the new descriptor refers to.
 */
#include "modules/select/unit_descriptor.h"

#include <cstring>
#include <new>

#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

// Both buffers have this size whatever the layout, so a layout with a larger record needs it
// raised first.
constexpr int MAX_RECORD_SIZE = 28;
constexpr int COUNTRY_GREAT_BRITAIN = 826;
constexpr int COUNTRY_UNITED_STATES = 840;
using language_code::ENGLISH;

enum FieldKind { FIELD_16, FIELD_32, FIELD_BYTE, FIELD_JOIN, FIELD_FLAG };

// The bounds rely on the feature numbering: 1 gives FIELD_16, 3 gives FIELD_32, 19 is caught as a
// flag and 22 as a join class, and what is left, such as 21, is a plain byte.
constexpr FieldKind kindOf(int feature) {
    if (feature <= FEATURE_RIGHT_DURATION)
        return FIELD_16;
    if (feature <= FEATURE_RIGHT_META_VALUE)
        return FIELD_32;
    if (feature == FEATURE_LEFT_UNCUTTABLE || feature == FEATURE_RIGHT_UNCUTTABLE)
        return FIELD_FLAG;
    if (feature == FEATURE_LEFT_JOIN_CLASS || feature == FEATURE_RIGHT_JOIN_CLASS)
        return FIELD_JOIN;
    return FIELD_BYTE;
}

uint16_t descriptorLe16(const uint8_t *p) {
    // Assembling from single bytes works at any alignment and in any host order: 34 12 reads as
    // 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t descriptorLe32(const uint8_t *p) {
    // Each byte is widened first, because a top byte of 0x80 or more shifted as an int would reach
    // the sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// One class serves every layout: the layout's table entry says where each feature lies.
class TableUnitDescriptor final : public UnitDescriptor {
public:
    // Only a reference is kept, so the layout must outlive the descriptor.
    explicit TableUnitDescriptor(const UnitLayout &layout) : layout(layout) {}

    void decode() override {
        // Durations, then the meta values of the SNF layouts, are byte-swapped; the bytes up to
        // the last field are copied; trailing bytes without a field keep their value.
        for (int at : {0, 2}) {
            // Raw bytes 01 02 become 02 01, the little-endian form of 0x0102.
            decoded[at] = raw[at + 1];
            decoded[at + 1] = raw[at];
        }
        int bytesFrom = 4;
        if (layout.snf) {
            for (int at : {4, 8})
                for (int k = 0; k < 4; ++k)
                    decoded[at + k] = raw[at + 3 - k];
            // The two meta values fill bytes 4 to 11, so plain copying resumes at 12.
            bytesFrom = 12;
        }
        for (int at = bytesFrom; at < layout.fieldEnd; ++at)
            decoded[at] = raw[at];
    }
    int getRecordSize() const override { return layout.recordSize; }
    const char *getName() const override { return layout.name; }
    uint8_t *getRawBuffer() override { return raw; }
    const uint8_t *decodeRecord() override {
        // The result points into this object, so a later decode overwrites what an earlier caller
        // still holds.
        decode();
        return decoded;
    }

// Generates three methods per feature. A null entry is passed on as null, not as address 8; a
// feature the layout lacks, or a null out, is then answered before the record is touched.
#define TESSIVANE_DEFINE_FEATURE(Name, Type, number)                                               \
    int set##Name(Type value) override {                                                           \
        return store<Type>(number, value);                                                         \
    }                                                                                              \
    int get##Name(Type *out, const uint8_t *unitEntry) const override {                            \
        return load<Type>(number, out, unitEntry ? unitEntry + 8 : nullptr, true);                 \
    }                                                                                              \
    int getTarget##Name(Type *out, const uint8_t *) const override {                               \
        return load<Type>(number, out, raw, false);                                                \
    }
    TESSIVANE_UNIT_FEATURES(TESSIVANE_DEFINE_FEATURE)
#undef TESSIVANE_DEFINE_FEATURE

private:
    template <class T> int store(int feature, T value) {
        int at = layout.offsets[feature];
        if (at < 0)
            return 1;
        uint8_t *p = raw + at;
        switch (kindOf(feature)) {
        case FIELD_16:
        case FIELD_32:
            // Value type and feature number come from the same list row, so the size copied is the
            // field's width; memcpy accepts an unaligned offset.
            std::memcpy(p, &value, sizeof value);
            break;
        case FIELD_BYTE:
            *p = static_cast<uint8_t>(value);
            break;
        // The flag in bit 7 survives: storing 5 over 0x83 gives 0x85.
        case FIELD_JOIN:
            *p = static_cast<uint8_t>((*p & 0x80) | (static_cast<uint8_t>(value) & 0x7F));
            break;
        // Only bit 0 of the value counts: 1 over 0x05 gives 0x85, while 2 clears the flag.
        case FIELD_FLAG:
            *p = static_cast<uint8_t>((*p & 0x7F) | ((static_cast<uint8_t>(value) & 1) << 7));
            break;
        }
        return 0;
    }

    // Unit records are little-endian; the target record is in the order the setters wrote.
    template <class T>
    int load(int feature, T *out, const uint8_t *record, bool littleEndian) const {
        int at = layout.offsets[feature];
        // Tested before out, so a call with a null out still learns that the layout lacks the
        // feature.
        if (at < 0) {
            if (out)
                *out = 0;
            return 1;
        }
        if (!out)
            return 0;
        const uint8_t *p = record + at;
        switch (kindOf(feature)) {
        case FIELD_16:
            // The cast restores the sign for int16_t: FF FF reads as -1.
            if (littleEndian)
                *out = static_cast<T>(descriptorLe16(p));
            else
                std::memcpy(out, p, sizeof(T));
            break;
        case FIELD_32:
            if (littleEndian)
                *out = static_cast<T>(descriptorLe32(p));
            else
                std::memcpy(out, p, sizeof(T));
            break;
        case FIELD_BYTE:
            *out = static_cast<T>(*p);
            break;
        // A byte of 0x85 reads as join class 5 here and as flag 1 below.
        case FIELD_JOIN:
            *out = static_cast<T>(*p & 0x7F);
            break;
        case FIELD_FLAG:
            *out = static_cast<T>(*p >> 7);
            break;
        }
        return 0;
    }

    const UnitLayout &layout;
    uint8_t decoded[MAX_RECORD_SIZE] = {};
    uint8_t raw[MAX_RECORD_SIZE] = {};
};

} // namespace

const char *dicoTypeName(int type) {
    switch (type) {
    case DICO_DIPHONE:
        return "DIPHONE";
    case DICO_SPC:
        return "SPC";
    case DICO_SNF:
        return "SNF";
    default:
        return nullptr;
    }
}

// The match is exact and case-sensitive. A null name finds nothing, so a choice without a name for
// the wanted type yields no descriptor.
const UnitLayout *findUnitLayout(const char *name) {
    if (!name)
        return nullptr;
    for (int i = 0; i < unitLayoutCount; ++i)
        if (std::strcmp(unitLayouts[i].name, name) == 0)
            return &unitLayouts[i];
    return nullptr;
}

std::unique_ptr<UnitDescriptor> createUnitDescriptor(const UnitLayout &layout) {
    // The nothrow form turns a failed allocation into a null pointer instead of an exception.
    return std::unique_ptr<UnitDescriptor>(new (std::nothrow) TableUnitDescriptor(layout));
}

std::unique_ptr<UnitDescriptor> createUnitDescriptor(const LanguageTag &languageTag, int dicoType) {
    if (dicoType != DICO_SPC && dicoType != DICO_SNF)
        return nullptr;
    LanguageCode language = getMacroLanguageCode(languageTag);
    int32_t country = 0;
    // Only English looks at the country. Other languages keep 0, so their rows in the choice table
    // must carry country 0 to match.
    if (language == ENGLISH) {
        country = languageTag.countryCode();
        if (country != COUNTRY_GREAT_BRITAIN && country != COUNTRY_UNITED_STATES)
            return nullptr;
    }
    for (int i = 0; i < unitLayoutChoiceCount; ++i) {
        const UnitLayoutChoice &choice = unitLayoutChoices[i];
        if (choice.language != language || choice.country != country)
            continue;
        // The first matching row decides: if its layout name is not found, the result is null and
        // no later row is tried.
        const UnitLayout *layout = findUnitLayout(dicoType == DICO_SPC ? choice.spc : choice.snf);
        return layout ? createUnitDescriptor(*layout) : nullptr;
    }
    return nullptr;
}

} // namespace tessivane
