#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessivane {

// Symbols of the LZ pass: 0 to 255 literal bytes, the end marker, and matches of 3 to 23 bytes
// (symbol - 254), each followed by a distance symbol 1 to 255.
constexpr uint16_t LEX_END_SYMBOL = 256;
constexpr uint16_t LEX_FIRST_MATCH_SYMBOL = 257;
constexpr int LEX_SYMBOL_COUNT = 278;
constexpr int LEX_MIN_MATCH = 3;
constexpr int LEX_MAX_MATCH = 23;
constexpr int LEX_TRANSLATE_SIZE = 512;
constexpr int LEX_TRANSLATE_MAX_TEXT = 64;
// Stamps are texts of at most this many bytes (a date such as "Fri Jan 15 18:23:26 2016").
constexpr size_t LEX_STAMP_SIZE = 24;

// One TRANSLATE substitution: codes 0 to 255 stand for single bytes, 256 to 511 for the
// little-endian byte pair (code, 1).
struct TranslateRecord {
    int32_t length; // -1: the code has no substitution
    const char *text;
};

// The HUFFMAN code of a symbol: the little-endian integer of bytes, bitCount bits long.
struct HuffmanCode {
    uint32_t bitCount; // 0: the symbol has no code
    const uint8_t *bytes;
};

// A node of the HUFFMAN decoding tree; node 0 is the root, a node with both children -1 a leaf.
struct HuffmanNode {
    int16_t symbol;
    int32_t one;
    int32_t zero;
};

// A language's coding tables for its lexicon; read-only, supplied by the language.
struct LexiconCodings {
    const char *translateStamp;
    const void *translateSpare;       // a second table of the language's, not read by the store
    const TranslateRecord *translate; // LEX_TRANSLATE_SIZE records
    const char *huffmanStamp;
    const HuffmanCode *huffmanCodes; // LEX_SYMBOL_COUNT records
    const HuffmanNode *huffmanTree;
    int32_t huffmanNodeCount;
};

// The codings. Each returns its result, empty on failure.
std::vector<uint16_t> lex_lz_compress(const uint8_t *bytes, size_t n);
std::vector<uint8_t> lex_lz_expand(const uint16_t *symbols, size_t n);
std::vector<uint8_t> lex_huffman_encode(const HuffmanCode *table, const uint8_t *bytes, size_t n);
std::vector<uint8_t> lex_huffman_decode(const HuffmanNode *tree, int32_t nodeCount,
                                        const uint8_t *bytes, size_t n);
std::vector<uint8_t> lex_translate_decode(const TranslateRecord *table, const uint8_t *bytes,
                                          size_t n);

// The ARITHMETIC coding of another lexicon format: a binary arithmetic coder over the 9-bit LZ
// symbols, whose model gives, for each context of the last 17 bits coded, two 4-bit counts (the
// zero count in the low nibble, the one count in the high nibble).
constexpr size_t LEX_ARITH_MODEL_SIZE = size_t{1} << 17;
std::vector<uint8_t> lex_arith_encode(const uint8_t *model, size_t modelLength,
                                      const uint8_t *bytes, size_t n);
std::vector<uint8_t> lex_arith_decode(const uint8_t *model, size_t modelLength,
                                      const uint8_t *bytes, size_t n);
// The same into reused buffers (symbols is scratch): false, out empty, on failure.
bool lexArithEncodeInto(const uint8_t *model, size_t modelLength, const uint8_t *bytes, size_t n,
                        std::vector<uint16_t> &symbols, std::vector<uint8_t> &out);
bool lexArithDecodeInto(const uint8_t *model, size_t modelLength, const uint8_t *bytes, size_t n,
                        std::vector<uint16_t> &symbols, std::vector<uint8_t> &out);

// The same into reused buffers: false on failure. Decoded outputs longer than limit fail, so
// that a corrupt file cannot make a value expand without bound.
void lexLzCompressInto(const uint8_t *bytes, size_t n, std::vector<uint16_t> &out);
bool lexLzExpandInto(const uint16_t *symbols, size_t n, size_t limit, std::vector<uint8_t> &out);
bool lexHuffmanEncodeInto(const HuffmanCode *table, const uint16_t *symbols, size_t n,
                          std::vector<uint8_t> &out);
bool lexTranslateDecodeInto(const TranslateRecord *table, const uint8_t *bytes, size_t n,
                            size_t limit, std::vector<uint8_t> &out);

// The shortest byte string that lex_translate_decode turns back into bytes; false when the
// table cannot express them.
bool lexTranslateEncode(const TranslateRecord *table, const uint8_t *bytes, size_t n,
                        std::vector<uint8_t> &out);

// A table-driven decoder for a HUFFMAN tree: whole codes of up to kBits bits are read at once,
// longer ones continue through the tree.
class HuffmanDecoder {
public:
    // False when the tree is malformed (a child out of range, a cycle, a leaf symbol above the
    // last match symbol).
    bool build(const HuffmanNode *tree, int32_t nodeCount);
    // Decodes up to the end marker; false when the input ends first or a path leaves the tree.
    bool decode(const uint8_t *bytes, size_t n, size_t limit, std::vector<uint16_t> &out) const;
    // Decodes and expands the LZ symbols into out at once; the number of bytes, or SIZE_MAX
    // when the input does not decode or expands beyond limit.
    size_t decodeExpand(const uint8_t *bytes, size_t n, uint8_t *out, size_t limit) const;

private:
    template <class Sink> bool decodeSymbols(const uint8_t *bytes, size_t n, Sink &&sink) const;

    static constexpr int kBits = 10;
    struct Entry {
        int32_t value;  // symbol, or node reached after kBits bits; -1: no path
        uint8_t length; // bits of the code, 0 when value is a node
    };
    const HuffmanNode *tree = nullptr;
    int32_t nodeCount = 0;
    std::vector<Entry> table;
};

// The HUFFMAN code table of codes up to 32 bits, for coding many strings.
class HuffmanEncoder {
public:
    // False when a code is longer than 32 bits.
    bool build(const HuffmanCode *table);
    // The code of the symbols and the end marker; false when a symbol has no code.
    bool encode(const uint16_t *symbols, size_t n, std::vector<uint8_t> &out) const;

private:
    uint32_t codes[LEX_SYMBOL_COUNT] = {};
    uint8_t bits[LEX_SYMBOL_COUNT] = {};
};

// Coding tables held in memory, for the compiler and for languages that read theirs from a
// codings file. codings() points into the object.
class OwnedLexiconCodings {
public:
    OwnedLexiconCodings() = default;
    OwnedLexiconCodings(const OwnedLexiconCodings &) = delete;
    OwnedLexiconCodings &operator=(const OwnedLexiconCodings &) = delete;

    // Builds the canonical prefix code of the given lengths (0: no code) and its tree. False
    // when the lengths overfill the code space or exceed 32 bits.
    bool setCodeLengths(const uint8_t lengths[LEX_SYMBOL_COUNT]);
    // Sets the codes themselves, as bit strings most significant first; false when they are not
    // prefix-free or longer than 32 bits.
    bool setCodes(const std::vector<std::string> &bits);
    void setTranslate(int code, const std::string &text);
    // Leaves every code without substitution.
    void clearTranslate();
    void setStamps(const std::string &huffman, const std::string &translate);
    // Makes these the engine's generic codings (see builtinLexiconCodings).
    void setBuiltin();

    const LexiconCodings &codings() const { return view; }
    // The code of a symbol as a bit string, empty when it has none.
    std::string codeBits(int symbol) const;
    const std::string &translateText(int code) const { return translateTexts[code]; }
    bool hasTranslate(int code) const { return translateRecords[code].length >= 0; }

private:
    void refresh();

    std::string huffmanStamp, translateStamp;
    std::vector<std::string> translateTexts = std::vector<std::string>(LEX_TRANSLATE_SIZE);
    std::vector<TranslateRecord> translateRecords =
        std::vector<TranslateRecord>(LEX_TRANSLATE_SIZE, TranslateRecord{-1, nullptr});
    std::vector<std::vector<uint8_t>> codeBytes =
        std::vector<std::vector<uint8_t>>(LEX_SYMBOL_COUNT);
    std::vector<HuffmanCode> codes =
        std::vector<HuffmanCode>(LEX_SYMBOL_COUNT, HuffmanCode{0, nullptr});
    std::vector<HuffmanNode> tree;
    LexiconCodings view{};
};

// Code lengths of a HUFFMAN code for the given symbol counts; every symbol gets a code, none
// longer than maxLength bits.
void huffmanCodeLengths(const uint64_t counts[LEX_SYMBOL_COUNT], int maxLength,
                        uint8_t lengths[LEX_SYMBOL_COUNT]);

// The engine's generic codings, for languages without tables of their own: no TRANSLATE
// substitution and a fixed code of 8 and 9 bits.
const OwnedLexiconCodings &builtinLexiconCodings();

} // namespace tessivane
