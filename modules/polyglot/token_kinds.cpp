/*
 * Translates between token kind codes and their names, and tests a word's kinds or name against a
 * mask of accepted kinds. Both translations read one table in which each code and each name occurs
 * once, so they undo each other. Some codes are unions of bits, which is why matching by name
 * needs rules beyond the table.
 */
#include "modules/polyglot/token_kinds.h"

#include <array>
#include <bit>
#include <cstring>

namespace tessivane {

namespace {
struct KindName {
    uint32_t code;
    const char *name;
};

const KindName kindNames[] = {
    {TOKEN_TIME, "_TIME_"},
    {TOKEN_REAL_NUMBER, "_REAL_NUMBER_"},
    {TOKEN_NUMBER_SEQUENCE, "_NUMBER_SEQUENCE_"},
    {TOKEN_ORDINAL, "_ORDINAL_"},
    {TOKEN_ROMAN_ORDINAL, "_ROMAN_ORDINAL_"},
    {TOKEN_ALPHANUM, "_ALPHANUM_"},
    {TOKEN_NUMBER, "_NUMBER_"},
    {TOKEN_DECIMAL, "_DECIMAL_"},
    {TOKEN_ROMAN, "_ROMAN_"},
    {TOKEN_INITIALS, "_INITIALS_"},
    {TOKEN_ROMAN_UC, "_ROMAN_UC_"},
    {TOKEN_UC, "_UC_"},
    {TOKEN_LC, "_LC_"},
    {TOKEN_ROMAN_LC, "_ROMAN_LC_"},
    {TOKEN_IC, "_IC_"},
    {TOKEN_MC, "_MC_"},
    {TOKEN_SYMBOL, "_SYMBOL_"},
    {TOKEN_SYMBOL_URL, "_SYMBOL_URL_"},
    {TOKEN_HYPHEN, "_HYPHEN_"},
    {TOKEN_GARBAGE, "_GARBAGE_"},
    {TOKEN_TOO_COMPLEX, "_TOO_COMPLEX_"},
    {TOKEN_DATE, "_DATE_"},
    {TOKEN_CUT, "_CUT_"},
    {TOKEN_URL, "_URL_"},
};

bool same(const char *a, const char *b) {
    return strcmp(a, b) == 0;
}

// Whether the single bit `bit` of a mask accepts a word named `name`.
bool bitAcceptsName(uint32_t bit, const char *name) {
    const char *own = tokenKindName(bit);
    if (own && same(own, name))
        return true;
    // A bit also accepts the names of wider kinds. 1024 is part of both cased Roman codes, while
    // the URL bit 0x800000 is not in 0x30000 and needs its own case.
    switch (bit) {
    case TOKEN_ROMAN:
        return same(name, "_ROMAN_UC_") || same(name, "_ROMAN_LC_");
    case TOKEN_UC:
        return same(name, "_ROMAN_UC_");
    case TOKEN_LC:
        return same(name, "_ROMAN_LC_");
    case TOKEN_SYMBOL:
        return same(name, "_SYMBOL_URL_");
    case TOKEN_URL:
        return same(name, "_SYMBOL_URL_");
    default:
        return false;
    }
}
} // namespace

const char *tokenKindName(uint32_t code) {
    if (code == 0)
        return nullptr;
    if ((code & (code - 1)) == 0) { // a single bit, as most words' kinds: by its position
        static const std::array<const char *, 32> byBit = [] {
            std::array<const char *, 32> names{};
            // Unions are left out, as their lowest bit belongs to another kind: 5120 would land at
            // position 10 and replace the name of 1024.
            for (const auto &k : kindNames)
                if ((k.code & (k.code - 1)) == 0)
                    names[static_cast<size_t>(std::countr_zero(k.code))] = k.name;
            return names;
        }();
        return byBit[static_cast<size_t>(std::countr_zero(code))];
    }
    // Only an exact union has a name: 0x30000 does, 256 + 512 gives null.
    for (const auto &k : kindNames)
        if (k.code == code)
            return k.name;
    return nullptr;
}

uint32_t tokenKindCode(const char *name) {
    // The leading underscore also guarantees that a second byte can be read, if only the
    // terminator.
    if (!name || name[0] != '_')
        return 0;
    // Names differ mostly in their second byte, compared before the whole name.
    for (const auto &k : kindNames)
        if (k.name[1] == name[1] && same(k.name, name))
            return k.code;
    return 0;
}

uint32_t matchTokenKinds(uint32_t mask, uint32_t kinds, const char *name) {
    if (mask == 0)
        return 0;
    // One shared bit is enough, so a word of kind 4096 fits the mask 5120.
    uint32_t result = kinds & mask;
    // A match by name sets bit 1, which no kind uses: mask 1024, kinds 0 and "_ROMAN_UC_" give 1.
    // The loop ends when the shift pushes the bit out and leaves 0.
    if (name)
        for (uint32_t bit = 1; bit != 0; bit <<= 1)
            if ((mask & bit) && bitAcceptsName(bit, name))
                result |= 1;
    return result;
}

} // namespace tessivane
