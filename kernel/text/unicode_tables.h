#pragma once
#include <cstdint>

namespace tessivane {

// One code point with a canonical decomposition or a non-zero combining class.
struct DecompositionRecord {
    int32_t codePoint;
    int32_t combiningClass;
    int32_t excluded; // set for the code points never recomposed
    int32_t first;    // canonical decomposition; second is 0 for a singleton, both 0 for none
    int32_t second;
};

struct CasePair {
    uint32_t lower;
    uint32_t upper;
};

// Class bits, one 16-bit value per code point of each block.
extern const uint16_t latinClasses[0x250 - 0x80];
extern const uint16_t arabicClasses[0x100];
extern const uint16_t latinAdditionalClasses[0x100];
extern const uint16_t punctuationClasses[0x70];
extern const uint16_t latinCClasses[0x20];

// Base letters taken from the first character of the canonical decomposition (0 for none).
extern const uint8_t decomposedLatinBases[0x250 - 0xC0];
extern const uint8_t decomposedIpaBases[0x60];
extern const uint8_t decomposedLatinAdditionalBases[0x100];
extern const uint8_t decomposedPunctuationBases[0x70];
extern const uint8_t decomposedLatinCBases[0x20];

// Base letters of characters without such a decomposition (0 for none).
extern const uint8_t listedLatinBases[0x250 - 0xC0];
extern const uint8_t listedIpaBases[0x60];
extern const uint8_t listedLatinAdditionalBases[0x100];
extern const uint8_t listedPunctuationBases[0x70];
extern const uint8_t listedLatinCBases[0x20];

extern const CasePair casePairs[38];

// 128 buckets by code point AND 0x7F, each sorted and closed by a record of code point 0;
// decompositionBuckets gives the index of each bucket's first record.
constexpr int decompositionRecordCount = 2870;
extern const DecompositionRecord decompositionRecords[decompositionRecordCount + 128];
extern const uint16_t decompositionBuckets[128];
// Indexes of the records with a two-code-point decomposition, ordered by that pair.
constexpr int compositionPairCount = 1025;
extern const uint16_t compositionIndex[compositionPairCount];

// NFC quick check, in two stages of 128 code points: nfcQuickValues[nfcQuickBlocks[c >> 7] * 128
// + (c & 0x7F)] is the combining class of a code point composed text may hold unchanged, and
// nfcNotYes for one that composition may change (decomposed, excluded or a pair's second).
constexpr uint8_t nfcNotYes = 0xFF;
constexpr int nfcQuickBlockCount = 93;
extern const uint8_t nfcQuickBlocks[0x110000 >> 7];
extern const uint8_t nfcQuickValues[nfcQuickBlockCount * 128];

} // namespace tessivane
