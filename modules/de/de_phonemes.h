#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tessivane {

class Reporter;

// The German phoneme classes over the compiled-in inventory: an index from a name's first two
// bytes to its inventory number, and one membership table per class.
struct PtoolsTables {
    static constexpr int MAXPHON = 80;
    enum Class {
        SYLLABIC,
        VOWEL_GROUP_I,
        VOWEL_GROUP_A,
        GLOTTAL_VOWEL,
        VOICED,
        PLOSIVE,
        DIPHTHONG,
        CLASSES
    };

    int8_t index[128][128];
    uint8_t classes[CLASSES][MAXPHON];

    // The inventory number of a name, -1 outside the inventory.
    int numberOf(const char *name) const {
        const auto first = static_cast<unsigned char>(name[0]);
        const auto second = first ? static_cast<unsigned char>(name[1]) : 0;
        if (first >= 128 || second >= 128)
            return -1;
        return index[first][second];
    }
    int lookUp(Class c, const char *name) const {
        const int number = numberOf(name);
        if (number < 0)
            return c == SYLLABIC ? -1 : 0;
        return classes[c][number];
    }
};

// Builds the tables, reporting a damaged inventory or class list; 4 when memory runs out.
std::unique_ptr<PtoolsTables> ptoolsCreate(const Reporter *owner);

// 1 or 0; isSyllabic gives -1 for a name outside the inventory (the empty name, one-byte names
// such as the glottal stop '%', bytes of 128 or more).
inline int isSyllabic(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::SYLLABIC, name);
}
inline int isVowelGroupI(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::VOWEL_GROUP_I, name);
}
inline int isVowelGroupA(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::VOWEL_GROUP_A, name);
}
inline int isGlottalVowel(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::GLOTTAL_VOWEL, name);
}
inline int isVoiced(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::VOICED, name);
}
inline int isPlosive(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::PLOSIVE, name);
}
inline int isDiphthong(const PtoolsTables &t, const char *name) {
    return t.lookUp(PtoolsTables::DIPHTHONG, name);
}

// For a glottal-onset vowel (compared on its two bytes), its written form: the glottal stop,
// the plain vowel and a double quote ("%i.\""); null for any other name.
const char *glottalLongForm(const char *name);
// The pronunciation with every glottal stop before a plain vowel of the table written as the
// glottal-onset vowel.
std::string normalizeGlottal(const char *pronunciation);

} // namespace tessivane
