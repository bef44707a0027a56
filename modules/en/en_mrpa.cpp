#include "modules/en/en_mrpa.h"

#include <cstring>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

constexpr const char *MRPA_SOURCE = "modules/english/en_prosody/en_prosody_t_phones";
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

// A text of at most 8 bytes as a number whose order is the text's byte order (its bytes from the
// high end, zeros after it); false for a longer text.
bool packText(const char *text, uint64_t &packed) {
    packed = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!c)
            return true;
        packed |= uint64_t(c) << (56 - 8 * i);
    }
    return text[8] == 0;
}

// The keys of a table packed once, so that a short label is found by the same bisection over
// numbers instead of texts; empty when a key does not pack.
template <class Row, class Key>
std::vector<uint64_t> packKeys(const Row *rows, int count, Key key) {
    std::vector<uint64_t> packed(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        if (!packText(key(rows[i]), packed[size_t(i)]))
            return {};
    return packed;
}

// findSorted over packed keys, for a text of at most 8 bytes; -2 when the text or the table
// does not pack.
int findPacked(const std::vector<uint64_t> &keys, const char *text) {
    uint64_t wanted;
    if (keys.empty() || !packText(text, wanted))
        return -2;
    int lower = -1, upper = int(keys.size());
    while (lower + 1 < upper) {
        int middle = (lower + upper) / 2;
        const uint64_t here = keys[size_t(middle)];
        if (wanted == here)
            return middle;
        if (wanted < here)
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
    auto key = [](const MrpaPhone &phone) { return phone.label; };
    static const std::vector<uint64_t> packed = packKeys(mrpaPhoneTable, MRPA_PHONE_COUNT, key);
    int row = findPacked(packed, label);
    if (row == -2)
        row = findSorted(mrpaPhoneTable, MRPA_PHONE_COUNT, key, label);
    if (row >= 0)
        return row;
    if (reporter)
        reporter->reportWarning("%s (line %d): MRPA label \"%s\" not recognised", MRPA_SOURCE,
                                PHONE_WARNING_LINE, label);
    return MRPA_PHONE_COUNT;
}

const char *mapMrpaLabel(const Reporter *reporter, const char *key) {
    if (!key)
        return nullptr;
    auto keyOf = [](const MrpaVoiceSymbol &entry) { return entry.key; };
    static const std::vector<uint64_t> packed = packKeys(mrpaVoiceMap, MRPA_VOICE_MAP_SIZE, keyOf);
    int row = findPacked(packed, key);
    if (row == -2)
        row = findSorted(mrpaVoiceMap, MRPA_VOICE_MAP_SIZE, keyOf, key);
    if (row >= 0)
        return mrpaVoiceMap[row].symbol;
    if (reporter)
        reporter->reportWarning("%s (line %d): MRPA label \"%s\" not recognised", MRPA_SOURCE,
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
