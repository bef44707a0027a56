/*
 * Builds the phoneme inventory index and class tables from blank-separated text, and converts
 * between the two spellings of glottal-onset vowels. The inventory must be numbered before the
 * class lists are read, because their members are looked up in it. The long spellings are built
 * once and shared by glottalLongForm and normalizeGlottal.
 */
#include "modules/de/de_phonemes.h"

#include <cstring>
#include <new>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/de/de_prosody_tables.h"

namespace tessivane {

namespace {

// The next token of a blank-separated text: bytes of 32 or less are skipped, then the bytes
// above 32 are taken. False at the end.
bool nextToken(const char *&text, const char *&start, size_t &length) {
    // Read as unsigned, bytes of 128 and above belong to a token instead of counting as blanks.
    // The terminator ends both loops.
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p && *p <= 32)
        p++;
    const auto *begin = p;
    while (*p > 32)
        p++;
    text = reinterpret_cast<const char *>(p);
    start = reinterpret_cast<const char *>(begin);
    length = static_cast<size_t>(p - begin);
    return length > 0;
}

// The forms "%i.\"" of the glottal-onset vowels, in table order.
struct LongForms {
    char text[DE_GLOTTAL_PAIRS][5];
    LongForms() {
        for (int i = 0; i < DE_GLOTTAL_PAIRS; i++) {
            text[i][0] = '%';
            std::memcpy(text[i] + 1, deGlottalPairs[i].plain, 2);
            text[i][3] = '"';
            text[i][4] = '\0';
        }
    }
};
// glottalLongForm returns pointers into this object, so they stay valid while the program runs.
const LongForms longForms;

// A phoneme's number is its place in the inventory text, and only its first two bytes form the
// key. A one-byte name uses 0 as its second byte.
void buildInventory(const Reporter *owner, PtoolsTables &t) {
    // Filling with bytes of -1 makes each int8_t entry -1, the value for a name outside the
    // inventory.
    std::memset(t.index, -1, sizeof t.index);
    const char *text = dePhonemeInventory;
    const char *token;
    size_t length;
    int n = 0;
    while (nextToken(text, token, length)) {
        // The limit of 80 keeps numbers within the class tables and within int8_t.
        if (n >= PtoolsTables::MAXPHON) {
            owner->reportWarning("***** too many phonemes (%d) in inventory; augment MAXPHON",
                                 n + 1);
            break;
        }
        const auto first = static_cast<unsigned char>(token[0]);
        const auto second = length > 1 ? static_cast<unsigned char>(token[1]) : 0;
        // A name with a byte of 128 or more still uses up a number but cannot be found by name.
        if (first < 128 && second < 128)
            t.index[first][second] = static_cast<int8_t>(n);
        n++;
    }
    for (int c = 0; c < PtoolsTables::CLASSES; c++) {
        std::memset(t.classes[c], 0, sizeof t.classes[c]);
        const char *list = dePhonemeClassLists[c];
        while (nextToken(list, token, length)) {
            std::string name(token, length);
            int number = t.numberOf(name.c_str());
            if (number < 0) {
                owner->reportWarning("***** initialization error: phoneme '%s' does not exist",
                                     name.c_str());
                number = 0;
            }
            t.classes[c][number] = 1;
        }
    }
}

} // namespace

std::unique_ptr<PtoolsTables> ptoolsCreate(const Reporter *owner) {
    std::unique_ptr<PtoolsTables> t(new (std::nothrow) PtoolsTables);
    if (!t)
        fail(owner, ERR_MEMORY, "*** global data for module 'ptools' could not be allocated");
    buildInventory(owner, *t);
    return t;
}

const char *glottalLongForm(const char *name) {
    // Most names begin with a byte no glottal-onset vowel begins with.
    static const bool *const firstBytes = [] {
        static bool table[256] = {};
        for (const DeGlottalPair &pair : deGlottalPairs)
            table[static_cast<unsigned char>(pair.onset[0])] = true;
        return table;
    }();
    // The test of the second byte rejects empty and one-byte names before the pairs are compared.
    if (!firstBytes[static_cast<unsigned char>(name[0])] || !name[1])
        return nullptr;
    for (int i = 0; i < DE_GLOTTAL_PAIRS; i++)
        if (name[0] == deGlottalPairs[i].onset[0] && name[1] == deGlottalPairs[i].onset[1])
            return longForms.text[i];
    return nullptr;
}

// In "t%i.\"n" the form is found at offset 1. Its four bytes become the two-byte onset and a
// quote, and the search resumes at offset 4, on the "n".
std::string normalizeGlottal(const char *pronunciation) {
    std::string text(pronunciation);
    // Each long form starts with a glottal stop, so text without one cannot change.
    if (text.find('%') == std::string::npos)
        return text;
    for (int i = 0; i < DE_GLOTTAL_PAIRS; i++) {
        const char *form = longForms.text[i];
        for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 3))
            text.replace(at, 4, std::string(deGlottalPairs[i].onset) + '"');
    }
    return text;
}

} // namespace tessivane
