#pragma once
// The MRPA phone inventory: the phone table with its class flags, the look-up of a label's phone
// index, the feature predicates, and the map from labels (bare or with context marks) to the
// voice's phoneme symbols. Constant data, shared by every engine.
#include <cstdint>

namespace tessivane {

class Reporter;

using PhoneFlags = uint32_t;

enum : PhoneFlags {
    PHONE_FRICATIVE = 0x0002, // affricates included
    PHONE_GLIDE = 0x0004,
    PHONE_VOICELESS = 0x0010,
    PHONE_STOP = 0x0020,
    PHONE_LIQUID = 0x0040,
    PHONE_NASAL = 0x0080,
    PHONE_SYLLABIC = 0x0100,
    PHONE_ASPIRATE = 0x0200,
    PHONE_DIPHTHONG = 0x0400,
    PHONE_MONOPHTHONG = 0x0800, // schwa included
    PHONE_SCHWA = 0x1000,
    PHONE_RHOTIC = 0x2000,
    PHONE_SILENCE = 0x4000,
    PHONE_OTHER = 0x8000, // also the row of unrecognised labels
};

struct MrpaPhone {
    const char *label; // null in the last row
    PhoneFlags flags;
};

struct MrpaVoiceSymbol {
    const char *key;
    const char *symbol;
};

// The index of the row that stands for every unrecognised label.
constexpr int MRPA_PHONE_COUNT = 52;
constexpr int MRPA_VOICE_MAP_SIZE = 151;

// Rows 0 to 51 sorted by label in byte order, then the unknown row.
extern const MrpaPhone mrpaPhoneTable[MRPA_PHONE_COUNT + 1];
// Sorted by key in byte order.
extern const MrpaVoiceSymbol mrpaVoiceMap[MRPA_VOICE_MAP_SIZE];

// The phone index of a label, 0 to 52; an unknown label gives 52 with a warning, a null one 52
// without.
int mrpaPhoneIndex(const Reporter *reporter, const char *label);
// The voice symbol of a map key; null for an unknown key (with a warning) or a null one.
const char *mapMrpaLabel(const Reporter *reporter, const char *key);

// Feature tests of a phone index: nonzero when the phone has the feature. An index outside 0 to
// 52 is taken as the unknown row.
int phoneClassBits(int phone); // any consonant class: fricative, glide, stop, liquid, nasal
int isAspiratePhone(int phone);
int isFricativePhone(int phone);
int isGlidePhone(int phone);
int isLiquidPhone(int phone);
int isMonophthongPhone(int phone);
int isNasalPhone(int phone);
int isSchwaPhone(int phone);
int isRhoticPhone(int phone);
int isStopPhone(int phone);
int isSyllabicPhone(int phone);
int isVoicedPhone(int phone); // 0 or 1: neither silence nor voiceless
int isSilencePhone(int phone);
int isVowelPhone(int phone); // monophthong or diphthong

} // namespace tessivane
