#include "modules/en/en_mrpa.h"

#include <cstring>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

constexpr const char *SOURCE = "modules/english/en_prosody/en_prosody_t_phones";
constexpr int PHONE_WARNING_LINE = 253;
constexpr int MAP_WARNING_LINE = 229;

// Bisection over keys sorted in byte order: the row of the key, -1 when it is absent.
template <class Row, class Key>
int findSorted(const Row *rows, int count, Key key, const char *text) {
    int lower = -1, upper = count;
    while (lower + 1 < upper) {
        int middle = (lower + upper) / 2;
        int order = std::strcmp(text, key(rows[middle]));
        if (order == 0)
            return middle;
        if (order < 0)
            upper = middle;
        else
            lower = middle;
    }
    return -1;
}

PhoneFlags flagsOf(int phone) {
    if (phone < 0 || phone > MRPA_PHONE_COUNT)
        phone = MRPA_PHONE_COUNT;
    return mrpaPhoneTable[phone].flags;
}

} // namespace

int mrpaPhoneIndex(const Reporter *reporter, const char *label) {
    if (!label)
        return MRPA_PHONE_COUNT;
    int row = findSorted(
        mrpaPhoneTable, MRPA_PHONE_COUNT, [](const MrpaPhone &phone) { return phone.label; },
        label);
    if (row >= 0)
        return row;
    if (reporter)
        reporter->reportWarning("%s (line %d): MRPA label \"%s\" not recognised", SOURCE,
                                PHONE_WARNING_LINE, label);
    return MRPA_PHONE_COUNT;
}

const char *mapMrpaLabel(const Reporter *reporter, const char *key) {
    if (!key)
        return nullptr;
    int row = findSorted(
        mrpaVoiceMap, MRPA_VOICE_MAP_SIZE, [](const MrpaVoiceSymbol &entry) { return entry.key; },
        key);
    if (row >= 0)
        return mrpaVoiceMap[row].symbol;
    if (reporter)
        reporter->reportWarning("%s (line %d): MRPA label \"%s\" not recognised", SOURCE,
                                MAP_WARNING_LINE, key);
    return nullptr;
}

int phoneClassBits(int phone) {
    return flagsOf(phone) &
           (PHONE_FRICATIVE | PHONE_GLIDE | PHONE_STOP | PHONE_LIQUID | PHONE_NASAL);
}
int isAspiratePhone(int phone) {
    return flagsOf(phone) & PHONE_ASPIRATE;
}
int isFricativePhone(int phone) {
    return flagsOf(phone) & PHONE_FRICATIVE;
}
int isGlidePhone(int phone) {
    return flagsOf(phone) & PHONE_GLIDE;
}
int isLiquidPhone(int phone) {
    return flagsOf(phone) & PHONE_LIQUID;
}
int isMonophthongPhone(int phone) {
    return flagsOf(phone) & PHONE_MONOPHTHONG;
}
int isNasalPhone(int phone) {
    return flagsOf(phone) & PHONE_NASAL;
}
int isSchwaPhone(int phone) {
    return flagsOf(phone) & PHONE_SCHWA;
}
int isRhoticPhone(int phone) {
    return flagsOf(phone) & PHONE_RHOTIC;
}
int isStopPhone(int phone) {
    return flagsOf(phone) & PHONE_STOP;
}
int isSyllabicPhone(int phone) {
    return flagsOf(phone) & PHONE_SYLLABIC;
}
int isVoicedPhone(int phone) {
    return (flagsOf(phone) & (PHONE_SILENCE | PHONE_VOICELESS)) == 0;
}
int isSilencePhone(int phone) {
    return flagsOf(phone) & PHONE_SILENCE;
}
int isVowelPhone(int phone) {
    return flagsOf(phone) & (PHONE_MONOPHTHONG | PHONE_DIPHTHONG);
}

} // namespace tessivane
