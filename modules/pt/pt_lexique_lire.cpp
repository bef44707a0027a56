#include "modules/pt/pt_lexique_lire.h"

#include <cstring>

#include "kernel/items/items.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane {

namespace {

constexpr int TELEPHONE = 3;
constexpr unsigned char FEMININE_INDICATOR = 0xAA;

// Cardinal words below twenty; 1 and 2 stay digits, their gender being the disambiguation's.
const char *const UNITS[20] = {"zero",   "1",         "2",         "tr\352s", "quatro",
                               "cinco",  "seis",      "sete",      "oito",    "nove",
                               "dez",    "onze",      "doze",      "treze",   "catorze",
                               "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const UNITS_PT[20] = {nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, nullptr,     nullptr,     nullptr, nullptr,
                                  nullptr, "dezasseis", "dezassete", nullptr, "dezanove"};
const char *const UNIT_STEMS[11] = {nullptr, "primeir",  "segund", "terceir", "quart",   "quint",
                                    "sext",  "s\351tim", "oitav",  "non",     "d\351cim"};
const char *const TENS[10] = {nullptr,     nullptr,    "vinte",   "trinta",  "quarenta",
                              "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const TEN_STEMS[10] = {
    nullptr,           nullptr,        "vig\351sim",     "trig\351sim",  "quadrag\351sim",
    "quinquag\351sim", "sexag\351sim", "septuag\351sim", "octog\351sim", "nonag\351sim"};
const char *const HUNDREDS[10] = {nullptr,        "cento",      "duzentos",   "trezentos",
                                  "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                  "oitocentos",   "novecentos"};
const char *const HUNDRED_STEMS[10] = {
    nullptr,           "cent\351sim",    "ducent\351sim",    "trecent\351sim",  "quadrigent\351sim",
    "quingent\351sim", "sexcent\351sim", "septicent\351sim", "octigent\351sim", "nongent\351sim"};

// A scale above the thousands: the digits below it and its words.
struct Scale {
    size_t below;
    int variants; // 1: Brazilian forms only, 2: European only, 3: both
    const char *singular;
    const char *plural;
    const char *masculine;
    const char *feminine;
};
const Scale SCALES[] = {
    {12, 2, "bili\343o", "bili\365es", "bilion\351simo", "bilion\351sima"},
    {12, 1, "trilh\343o", "trilh\365es", "trilion\351simo", "trilion\351sima"},
    {9, 1, "bilh\343o", "bilh\365es", "bilion\351simo", "bilion\351sima"},
    {6, 3, "milh\343o", "milh\365es", "milion\351simo", "milion\351sima"},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void append(ReadingList &list, const char *word, const char *input, size_t length) {
    appendReading(list, word, word ? std::strlen(word) : 0, input, length);
}

// A word of its own standing for no input.
void structural(ReadingList &list, const char *word) {
    append(list, word, nullptr, 0);
    newReadingPiece(list);
}

// The zeros at p, at most limit of them.
size_t zerosAt(const char *p, size_t limit) {
    size_t r = 0;
    while (r < limit && p[r] == '0')
        r++;
    return r;
}

// An ordinal stem with its ending, standing for length digits at input.
void ordinalWord(ReadingList &list, const char *stem, bool feminine, const char *input,
                 size_t length) {
    append(list, stem, input, length);
    append(list, feminine ? "a" : "o", nullptr, 0);
}

} // namespace

int ptReadCardinal(ReadingList &list, const char *d, size_t n, int flags, int variant) {
    if (n == 0)
        return 0;
    const bool ordinal = flags & PT_ORDINAL;
    const bool feminine = flags & PT_FEMININE;
    const size_t z = zerosAt(d, n - 1);
    // Zero has no ordinal: nothing is read, so that the cardinal can be.
    if (ordinal && z == n - 1 && d[z] == '0')
        return 0;
    if (z > 0) {
        append(list, nullptr, d, z);
        d += z;
        n -= z;
    }
    if (n > 15)
        return ptReadDigitGroups(list, d, n, 1, variant);

    const bool european = variant == PT_EUROPEAN;
    const bool wide = n > 3;
    const char *p = d;
    size_t g = n;
    int count = 0;
    bool fromScale = false;
    for (const Scale &s : SCALES) {
        if (!(s.variants & (european ? 2 : 1)) || g <= s.below)
            continue;
        structural(list, "(");
        const size_t m = g - s.below;
        const bool one = m == 1 && p[0] == '1';
        if (one && !ordinal) {
            append(list, "um", p, 1);
            count++;
            newReadingPiece(list);
        } else if (one) {
            append(list, nullptr, p, 1); // the scale word joins the digit
        } else {
            count += ptReadCardinal(list, p, m, 0, variant);
            newReadingPiece(list);
        }
        p += m;
        const size_t r = zerosAt(p, s.below);
        const char *word =
            ordinal ? (feminine ? s.feminine : s.masculine) : (one ? s.singular : s.plural);
        append(list, word, r ? p : nullptr, r);
        count++;
        newReadingPiece(list);
        structural(list, ")");
        p += r;
        g = s.below - r;
        if (g == 0)
            return count;
        fromScale = true;
    }
    if (g > 3) {
        structural(list, "(");
        const size_t m = g - 3;
        if (m == 1 && p[0] == '1') {
            append(list, nullptr, p, 1); // one thousand is "mil" alone
        } else {
            count += ptReadCardinal(list, p, m, 0, variant);
            newReadingPiece(list);
        }
        p += m;
        const size_t r = zerosAt(p, 3);
        append(list, ordinal ? (feminine ? "mil\351sima" : "mil\351simo") : "mil", r ? p : nullptr,
               r);
        count++;
        newReadingPiece(list);
        p += r;
        g = 3 - r;
        if (g == 0) {
            structural(list, ")");
            return count;
        }
        if (!ordinal && (g < 3 || (p[1] == '0' && p[2] == '0'))) {
            structural(list, "e");
            count++;
        } else {
            structural(list, ")");
            structural(list, "(");
        }
    } else if (fromScale && wide) {
        structural(list, "(");
    }
    auto close = [&]() {
        if (wide)
            structural(list, ")");
        return count;
    };
    if (g == 3) {
        const int h = p[0] - '0';
        const size_t r = zerosAt(p + 1, 2);
        if (ordinal)
            ordinalWord(list, HUNDRED_STEMS[h], feminine, p, 1 + r);
        else
            append(list, h == 1 && r == 2 ? "cem" : HUNDREDS[h], p, 1 + r);
        count++;
        newReadingPiece(list);
        p += 1 + r;
        g = 2 - r;
        if (g == 0)
            return close();
        if (!ordinal) {
            structural(list, "e");
            count++;
        }
    }
    int v = g == 2 ? (p[0] - '0') * 10 + (p[1] - '0') : p[0] - '0';
    if (v >= 20) {
        const int t = v / 10, u = v % 10;
        if (ordinal)
            ordinalWord(list, TEN_STEMS[t], feminine, p, u ? 1 : 2);
        else
            append(list, TENS[t], p, u ? 1 : 2);
        count++;
        newReadingPiece(list);
        if (u == 0)
            return close();
        if (!ordinal) {
            structural(list, "e");
            count++;
        }
        v = u;
        p++;
        g = 1;
    }
    if (ordinal) {
        if (v > 10) {
            ordinalWord(list, UNIT_STEMS[10], feminine, p, 1);
            count++;
            newReadingPiece(list);
            v -= 10;
            p++;
        }
        ordinalWord(list, UNIT_STEMS[v], feminine, p, v == 10 ? 2 : 1);
    } else {
        const char *word = european && UNITS_PT[v] ? UNITS_PT[v] : UNITS[v];
        append(list, word, p, v < 10 ? 1 : 2);
    }
    count++;
    newReadingPiece(list);
    return close();
}

int ptReadDigitGroups(ReadingList &list, const char *d, size_t n, size_t size, int variant) {
    if (size == 0)
        return 0;
    int count = 0;
    for (size_t i = 0; i < n; i += size) {
        if (i > 0)
            structural(list, ",");
        const char *q = d + i;
        const size_t length = n - i < size ? n - i : size;
        size_t j = 0;
        for (; j < length && q[j] == '0'; j++) {
            append(list, "zero", q + j, 1);
            newReadingPiece(list);
            count++;
        }
        size_t k = j;
        while (k < length && isDigit(q[k]))
            k++;
        count += ptReadCardinal(list, q + j, k - j, 0, variant);
    }
    return count;
}

int ptReadInteger(ReadingList &list, const char *text, size_t length, int variant,
                  const SayAsItem *sayAs) {
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    const size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
    if (length <= sign)
        return 0;
    for (size_t i = sign; i < length; i++)
        if (!isDigit(text[i]))
            return 0;
    int count = 0;
    if (sign) {
        append(list, telephone ? "-" : "menos", text, 1);
        newReadingPiece(list);
        count++;
    }
    const char *d = text + sign;
    const size_t n = length - sign;
    if (d[0] != '0' && !telephone)
        return count + ptReadCardinal(list, d, n, 0, variant);
    const size_t size = n == 4 && d[0] == '0' ? 4 : n % 2 ? 3 : 2;
    return count + ptReadDigitGroups(list, d, n, size, variant);
}

int ptReadOrdinal(ReadingList &list, const char *text, size_t length, int variant) {
    size_t k = 0;
    while (k < length && isDigit(text[k]))
        k++;
    if (k == 0)
        return 0;
    const bool feminine =
        k < length && static_cast<unsigned char>(text[length - 1]) == FEMININE_INDICATOR;
    int count = ptReadCardinal(list, text, k, PT_ORDINAL | (feminine ? PT_FEMININE : 0), variant);
    if (count == 0)
        return 0;
    if (k < length) {
        append(list, nullptr, text + k, length - k);
        newReadingPiece(list);
    }
    return count;
}

int ptReadDigits(ReadingList &list, const char *text, size_t length, int variant,
                 const SayAsItem *sayAs) {
    const bool telephone = sayAs && sayAs->interpretAs == TELEPHONE;
    size_t runs = 0;
    for (size_t i = 0; i < length; runs++) {
        const bool digit = isDigit(text[i]);
        while (i < length && isDigit(text[i]) == digit)
            i++;
    }
    const bool enclose = runs >= 3;
    int count = 0;
    for (size_t i = 0; i < length;) {
        const bool digit = isDigit(text[i]);
        size_t k = i;
        while (k < length && isDigit(text[k]) == digit)
            k++;
        if (i > 0)
            structural(list, ",");
        if (enclose)
            structural(list, "(");
        const size_t n = k - i;
        if (digit) {
            const size_t size = n == 4 && !(telephone && text[i] != '0') ? 4 : n % 2 ? 3 : 2;
            count += ptReadDigitGroups(list, text + i, n, size, variant);
        } else {
            appendReading(list, text + i, n, text + i, n);
            newReadingPiece(list);
            count++;
        }
        if (enclose)
            structural(list, ")");
        i = k;
    }
    return count;
}

} // namespace tessivane
