#pragma once
#include <cstdint>

namespace tessivane {

// Kinds of tokens marked by the cut scanners; several are unions of single bits.
enum TokenKind : uint32_t {
    TOKEN_TIME = 4,
    TOKEN_REAL_NUMBER = 8,
    TOKEN_NUMBER_SEQUENCE = 16,
    TOKEN_ORDINAL = 32,
    TOKEN_ROMAN_ORDINAL = 64,
    TOKEN_ALPHANUM = 128,
    TOKEN_NUMBER = 256,
    TOKEN_DECIMAL = 512,
    TOKEN_ROMAN = 1024,
    TOKEN_INITIALS = 2048,
    TOKEN_UC = 4096,
    TOKEN_ROMAN_UC = 1024 + 4096,
    TOKEN_LC = 8192,
    TOKEN_ROMAN_LC = 1024 + 8192,
    TOKEN_IC = 0x4000,
    TOKEN_MC = 0x8000,
    TOKEN_SYMBOL = 0x10000,
    TOKEN_SYMBOL_URL = 0x30000,
    TOKEN_HYPHEN = 0x40000,
    TOKEN_GARBAGE = 0x80000,
    TOKEN_TOO_COMPLEX = 0x100000,
    TOKEN_DATE = 0x200000,
    TOKEN_CUT = 0x400000,
    TOKEN_URL = 0x800000,
};

// The name of a kind code, or null for a value without name.
const char *tokenKindName(uint32_t code);
// The code of a kind name; 0 for null or an unknown name.
uint32_t tokenKindCode(const char *name);
// Nonzero when a word of the given kinds, or named by name, fits the mask.
uint32_t matchTokenKinds(uint32_t mask, uint32_t kinds, const char *name);

} // namespace tessivane
