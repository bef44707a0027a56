#include "modules/services/xsampa.h"

#include <cstring>

#include "kernel/text/charset.h"

namespace tessivane {

namespace {

// X-SAMPA symbols and their IPA characters (J. C. Wells, "Computer-coding the IPA: a proposed
// extension of SAMPA", UCL, 1995): the consonants, vowels, suprasegmentals and the diacritics a
// pronunciation of the engine's languages uses. Letters X-SAMPA keeps as they are (b, d, f, ...)
// need no row. Longer symbols first where one is the start of another.
struct XsampaRow {
    const char *symbol;
    uint32_t ipa;
};

const XsampaRow rows[] = {
    // Two-character symbols with a backslash or a backquote.
    {"J\\", 0x025F},
    {"G\\", 0x0262},
    {"N\\", 0x0274},
    {"B\\", 0x0299},
    {"R\\", 0x0280},
    {"r\\`", 0x027B},
    {"r\\", 0x0279},
    {"p\\", 0x0278},
    {"j\\", 0x029D},
    {"X\\", 0x0127},
    {"?\\", 0x0295},
    {"h\\", 0x0266},
    {"K\\", 0x026E},
    {"v\\", 0x028B},
    {"M\\", 0x0270},
    {"L\\", 0x029F},
    {"l\\", 0x027A},
    {"3\\", 0x025E},
    {"s\\", 0x0255},
    {"z\\", 0x0291},
    {"x\\", 0x0267},
    {"r`", 0x027D},
    {"s`", 0x0282},
    {"z`", 0x0290},
    {"l`", 0x026D},
    {"n`", 0x0273},
    {"t`", 0x0288},
    {"d`", 0x0256},
    {":\\", 0x02D1},
    // Consonants.
    {"?", 0x0294},
    {"F", 0x0271},
    {"J", 0x0272},
    {"N", 0x014B},
    {"4", 0x027E},
    {"B", 0x03B2},
    {"T", 0x03B8},
    {"D", 0x00F0},
    {"S", 0x0283},
    {"Z", 0x0292},
    {"C", 0x00E7},
    {"G", 0x0263},
    {"X", 0x03C7},
    {"R", 0x0281},
    {"K", 0x026C},
    {"P", 0x028B},
    {"L", 0x028E},
    {"H", 0x0265},
    {"W", 0x028D},
    {"5", 0x026B},
    // Vowels.
    {"1", 0x0268},
    {"}", 0x0289},
    {"M", 0x026F},
    {"I", 0x026A},
    {"Y", 0x028F},
    {"U", 0x028A},
    {"2", 0x00F8},
    {"8", 0x0275},
    {"7", 0x0264},
    {"@", 0x0259},
    {"E", 0x025B},
    {"9", 0x0153},
    {"3", 0x025C},
    {"V", 0x028C},
    {"O", 0x0254},
    {"{", 0x00E6},
    {"6", 0x0250},
    {"&", 0x0276},
    {"A", 0x0251},
    {"Q", 0x0252},
    // Suprasegmentals and diacritics.
    {"\"", 0x02C8},
    {"%", 0x02CC},
    {":", 0x02D0},
    {"~", 0x0303},
    {"=", 0x0329},
    {"`", 0x02DE},
};

void appendUtf8(uint32_t c, std::string &out) {
    char buffer[4];
    const int n = utf8Encode(c, buffer, sizeof buffer);
    out.append(buffer, static_cast<size_t>(n));
}

} // namespace

bool xsampaToIpa(const char *text, size_t length, std::string &out) {
    out.clear();
    for (size_t i = 0; i < length;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
            return false;
        const XsampaRow *found = nullptr;
        size_t best = 0;
        for (const XsampaRow &row : rows) {
            const size_t n = std::strlen(row.symbol);
            if (n > best && n <= length - i && std::memcmp(text + i, row.symbol, n) == 0)
                found = &row, best = n;
        }
        if (found) {
            appendUtf8(found->ipa, out);
            i += best;
        } else {
            // Letters, digits X-SAMPA does not map, blanks and the syllable dot stand for
            // themselves.
            out += static_cast<char>(c);
            ++i;
        }
    }
    return true;
}

} // namespace tessivane
