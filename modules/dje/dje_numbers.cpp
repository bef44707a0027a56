#include "modules/dje/dje_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/text/charset.h"
#include "modules/dje/dje_number_words.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/reading_list.h"

namespace tessivane {

namespace {

size_t zerosAt(const char *p, size_t most) {
    size_t z = 0;
    while (z < most && p[z] == '0')
        z++;
    return z;
}

// A word without its first character, as it stands in compound position.
const char *withoutFirstLetter(const char *word) {
    uint32_t c;
    const int n = utf8Decode(word, std::strlen(word), &c);
    return word + (n > 0 ? n : 1);
}

// One reading: each word starts a piece, but the first after skipped zeros joins theirs.
struct Speller {
    ReadingList &list;
    int words = 0;
    bool join = false;

    void word(const char *text, const char *span = nullptr, size_t length = 0) {
        if (!join)
            newReadingPiece(list);
        join = false;
        appendReading(list, text, std::strlen(text), span, length);
        words++;
    }
    // Lengthens the last piece's span over the zeros after it.
    void extend(const char *span, size_t length) {
        if (length > 0)
            appendReading(list, nullptr, 0, span, length);
    }
    void cardinal(const char *p, size_t n, int flags);
    void groups(const char *p, size_t n, size_t group);
};

void Speller::cardinal(const char *p, size_t n, int flags) {
    if (n == 0)
        return;
    const size_t leading = zerosAt(p, n - 1);
    if (leading > 0) {
        newReadingPiece(list);
        appendReading(list, nullptr, 0, p, leading);
        join = true;
        p += leading;
        n -= leading;
    }
    if (n > DJE_CARDINAL_DIGITS) {
        groups(p, n, 1);
        return;
    }
    const int form = flags & DJE_A_FORM ? 1 : 0;
    static constexpr struct {
        size_t k;
        const char *const *word;
        const char *const *ordinal;
    } powers[] = {{9, &djeMilliard, djeOrdinalMilliard},
                  {6, &djeMillion, djeOrdinalMillion},
                  {3, &djeThousand, djeOrdinalThousand}};
    for (const auto &power : powers) {
        if (n <= power.k)
            continue;
        const char *low = p + n - power.k;
        const size_t z = zerosAt(low, power.k);
        if (n == power.k + 1 && p[0] == '1' && z == power.k && (flags & DJE_ORDINAL)) {
            word(power.ordinal[form], p, n);
            return;
        }
        word(*power.word);
        cardinal(p, n - power.k, DJE_COMPOUND | (z == power.k ? flags : 0));
        extend(low, z);
        if (z == power.k)
            return;
        word(djeAnd);
        flags &= ~DJE_COMPOUND;
        p = low + z;
        n = power.k - z;
    }
    if (n == 3) {
        const size_t z = zerosAt(p + 1, 2);
        if (p[0] == '1') {
            if (z == 2 && (flags & DJE_ORDINAL)) {
                word(djeOrdinalHundred[form], p, 3);
                return;
            }
            word(djeHundred, p, 1 + z);
        } else {
            word(djeHundred);
            cardinal(p, 1, DJE_COMPOUND | (z == 2 ? flags : 0));
            extend(p + 1, z);
        }
        if (z == 2)
            return;
        word(djeAnd);
        flags &= ~DJE_COMPOUND;
        p += 1 + z;
        n = 2 - z;
    }
    const bool compound = flags & DJE_COMPOUND;
    if (n == 2) {
        const int t = p[0] - '0', u = p[1] - '0';
        if (u == 0) {
            const char *w = flags & DJE_ORDINAL ? djeOrdinalTens[form][t] : djeTensWords[t];
            word(compound && t == 1 ? withoutFirstLetter(w) : w, p, 2);
            return;
        }
        const char *w = djeTensWords[t];
        word(compound && t == 1 ? withoutFirstLetter(w) : w, p, 1);
        word(djeTenJoin);
        p++;
        flags |= DJE_COMPOUND;
    }
    const int d = p[0] - '0';
    const char *w = flags & DJE_ORDINAL && d != 0 ? djeOrdinalUnits[form][d] : djeUnitWords[d];
    word(flags & DJE_COMPOUND && d >= 1 && d <= 5 ? withoutFirstLetter(w) : w, p, 1);
}

void Speller::groups(const char *p, size_t n, size_t group) {
    for (size_t at = 0; at < n; at += group) {
        const size_t size = std::min(group, n - at);
        if (at > 0) {
            newReadingPiece(list);
            appendReading(list, ",", 1, nullptr, 0);
        }
        size_t z = 0;
        for (; z < size && p[at + z] == '0'; z++)
            word(djeUnitWords[0], p + at + z, 1);
        cardinal(p + at + z, size - z, 0);
    }
}

} // namespace

int dje_readCardinal(const Reporter *, ReadingList &list, const char *digits, size_t count,
                     int flags) {
    if (count == 0 || !numread::allDigits(digits, count))
        return 0;
    Speller s{list};
    s.cardinal(digits, count, flags);
    return s.words;
}

int dje_readDigitGroups(const Reporter *, ReadingList &list, const char *digits, size_t count,
                        size_t group) {
    if (count == 0 || group == 0 || !numread::allDigits(digits, count))
        return 0;
    Speller s{list};
    s.groups(digits, count, group);
    return s.words;
}

} // namespace tessivane
