#include "modules/polyglot/lexicon_codings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <queue>

namespace tessivane {

void lexLzCompressInto(const uint8_t *s, size_t n, std::vector<uint16_t> &out) {
    out.clear();
    // Positions are 1-based and 16-bit; a string's hash depends on its three bytes only.
    // Only head needs clearing: the chain reads prev only at positions inserted in the window.
    uint16_t head[256] = {};
    uint16_t prev[256];
    unsigned h = 0;
    uint16_t i = 1;
    int previousLength = 2;
    uint16_t previousMatch = 0;
    bool pending = false;
    auto insert = [&](uint16_t position) {
        uint16_t a = head[h];
        head[h] = position;
        prev[position & 255] = a;
        return a;
    };
    for (size_t k = 0; k < n; k++) {
        h = (s[k] ^ (h * 8)) & 255;
        if (k < 2)
            continue;
        uint16_t a = insert(i);
        int best = 2;
        uint16_t bestPosition = previousMatch;
        if (a != 0 && static_cast<uint16_t>(i - a) < 256) {
            uint16_t limit = i < 256 ? 0 : static_cast<uint16_t>(i - 255);
            // The chain only holds older positions of the window; the bound guards a table
            // entry overwritten by a newer position.
            for (int steps = 0; steps < 256; steps++) {
                if (s[a - 1] == s[i - 1]) {
                    size_t length = 0;
                    while (i - 1 + length < n && a - 1 + length < n &&
                           s[i - 1 + length] == s[a - 1 + length])
                        length++;
                    if (length > static_cast<size_t>(best)) {
                        best = static_cast<int>(std::min<size_t>(length, LEX_MAX_MATCH));
                        bestPosition = a;
                    }
                }
                a = prev[a & 255];
                if (a <= limit)
                    break;
            }
        }
        if (previousLength < LEX_MIN_MATCH || previousLength < best) {
            if (pending)
                out.push_back(s[i - 2]);
            else
                pending = true;
        } else {
            out.push_back(static_cast<uint16_t>(previousLength + 254));
            out.push_back(static_cast<uint16_t>(i - previousMatch - 1));
            k += previousLength - 2;
            for (int t = 0; t < previousLength - 2; t++) {
                i++;
                if (i + 1u < n) {
                    h = (s[i + 1] ^ (h * 8)) & 255;
                    insert(i);
                }
            }
            pending = false;
            best = 2;
        }
        i++;
        previousMatch = bestPosition;
        previousLength = best;
    }
    if (pending)
        out.push_back(s[i - 2]);
    for (size_t k = i >= 1 ? i - 1u : 0; k < n; k++)
        out.push_back(s[k]);
}

std::vector<uint16_t> lex_lz_compress(const uint8_t *bytes, size_t n) {
    std::vector<uint16_t> out;
    lexLzCompressInto(bytes, n, out);
    return out;
}

bool lexLzExpandInto(const uint16_t *symbols, size_t n, size_t limit, std::vector<uint8_t> &out) {
    out.clear();
    for (size_t k = 0; k < n; k++) {
        uint16_t s = symbols[k];
        if (s <= LEX_END_SYMBOL || k + 1 == n) {
            if (out.size() >= limit)
                return false;
            out.push_back(static_cast<uint8_t>(s));
            continue;
        }
        size_t length = s - 254u;
        size_t distance = symbols[++k];
        if (distance == 0 || distance > out.size() || out.size() + length > limit)
            return false;
        size_t from = out.size() - distance;
        for (size_t t = 0; t < length; t++)
            out.push_back(out[from + t]);
    }
    return true;
}

std::vector<uint8_t> lex_lz_expand(const uint16_t *symbols, size_t n) {
    std::vector<uint8_t> out;
    if (!lexLzExpandInto(symbols, n, SIZE_MAX, out))
        out.clear();
    return out;
}

namespace {

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t> &out) : out(out) { out.clear(); }
    void put(uint64_t code, uint32_t bits) {
        while (bits > 0) {
            uint32_t take = std::min(bits, 32u);
            bits -= take;
            accumulator = (accumulator << take) | ((code >> bits) & ((1ull << take) - 1));
            count += take;
            while (count >= 8) {
                count -= 8;
                out.push_back(static_cast<uint8_t>(accumulator >> count));
            }
        }
    }
    void finish() {
        if (count > 0)
            out.push_back(static_cast<uint8_t>(accumulator << (8 - count)));
        count = 0;
    }

private:
    std::vector<uint8_t> &out;
    uint64_t accumulator = 0;
    uint32_t count = 0;
};

// The code of a symbol as an integer; false when it has none or is longer than 64 bits.
bool codeValue(const HuffmanCode &code, uint64_t *value) {
    if (code.bitCount == 0 || code.bitCount > 64 || !code.bytes)
        return false;
    uint64_t v = 0;
    for (uint32_t b = 0; b < (code.bitCount + 7) / 8; b++)
        v |= static_cast<uint64_t>(code.bytes[b]) << (8 * b);
    if (code.bitCount < 64)
        v &= (1ull << code.bitCount) - 1;
    *value = v;
    return true;
}

} // namespace

bool lexHuffmanEncodeInto(const HuffmanCode *table, const uint16_t *symbols, size_t n,
                          std::vector<uint8_t> &out) {
    BitWriter writer(out);
    for (size_t k = 0; k <= n; k++) {
        uint16_t s = k < n ? symbols[k] : LEX_END_SYMBOL;
        uint64_t value;
        if (s >= LEX_SYMBOL_COUNT || !codeValue(table[s], &value)) {
            out.clear();
            return false;
        }
        writer.put(value, table[s].bitCount);
    }
    writer.finish();
    return true;
}

std::vector<uint8_t> lex_huffman_encode(const HuffmanCode *table, const uint8_t *bytes, size_t n) {
    std::vector<uint16_t> symbols;
    lexLzCompressInto(bytes, n, symbols);
    std::vector<uint8_t> out;
    lexHuffmanEncodeInto(table, symbols.data(), symbols.size(), out);
    return out;
}

bool HuffmanDecoder::build(const HuffmanNode *nodes, int32_t count) {
    tree = nodes;
    nodeCount = count;
    table.clear();
    if (!nodes || count <= 0)
        return false;
    auto isLeaf = [&](int32_t node) { return nodes[node].one == -1 && nodes[node].zero == -1; };
    // Every node must be reached once from the root, and a root leaf would decode symbols
    // without reading bits.
    std::vector<uint8_t> seen(static_cast<size_t>(count), 0);
    std::vector<int32_t> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        int32_t node = stack.back();
        stack.pop_back();
        if (isLeaf(node)) {
            if (node == 0 || nodes[node].symbol < 0 || nodes[node].symbol >= LEX_SYMBOL_COUNT)
                return false;
            continue;
        }
        for (int32_t child : {nodes[node].one, nodes[node].zero}) {
            if (child == -1)
                continue;
            if (child < 0 || child >= count || seen[static_cast<size_t>(child)])
                return false;
            seen[static_cast<size_t>(child)] = 1;
            stack.push_back(child);
        }
    }
    table.resize(1u << kBits);
    for (uint32_t pattern = 0; pattern < (1u << kBits); pattern++) {
        int32_t node = 0;
        Entry entry{-1, 0};
        for (int bit = 0; bit < kBits; bit++) {
            bool one = (pattern >> (kBits - 1 - bit)) & 1;
            node = one ? nodes[node].one : nodes[node].zero;
            if (node == -1)
                break;
            if (isLeaf(node)) {
                entry = {nodes[node].symbol, static_cast<uint8_t>(bit + 1)};
                break;
            }
            if (bit == kBits - 1)
                entry = {node, 0};
        }
        table[pattern] = entry;
    }
    return true;
}

template <class Sink>
bool HuffmanDecoder::decodeSymbols(const uint8_t *bytes, size_t n, Sink &&sink) const {
    if (table.empty())
        return false;
    // The next bits, most significant first; bits past the end of the input read as zero and
    // available counts the real ones.
    uint64_t buffer = 0;
    int available = 0;
    size_t next = 0;
    auto refill = [&] {
        while (available <= 56 && next < n) {
            buffer |= static_cast<uint64_t>(bytes[next++]) << (56 - available);
            available += 8;
        }
    };
    for (;;) {
        refill();
        if (available == 0)
            return false;
        const Entry &entry = table[buffer >> (64 - kBits)];
        int32_t symbol;
        if (entry.length > 0) {
            if (entry.length > available)
                return false;
            buffer <<= entry.length;
            available -= entry.length;
            symbol = entry.value;
        } else {
            if (entry.value < 0 || available < kBits)
                return false;
            buffer <<= kBits;
            available -= kBits;
            int32_t node = entry.value;
            for (;;) {
                if (available == 0) {
                    refill();
                    if (available == 0)
                        return false;
                }
                bool one = buffer >> 63;
                buffer <<= 1;
                available--;
                node = one ? tree[node].one : tree[node].zero;
                if (node == -1)
                    return false;
                if (tree[node].one == -1 && tree[node].zero == -1)
                    break;
            }
            symbol = tree[node].symbol;
        }
        if (symbol == LEX_END_SYMBOL)
            return true;
        if (!sink(static_cast<uint16_t>(symbol)))
            return false;
    }
}

bool HuffmanDecoder::decode(const uint8_t *bytes, size_t n, size_t limit,
                            std::vector<uint16_t> &out) const {
    out.clear();
    return decodeSymbols(bytes, n, [&](uint16_t symbol) {
        if (out.size() >= limit)
            return false;
        out.push_back(symbol);
        return true;
    });
}

size_t HuffmanDecoder::decodeExpand(const uint8_t *bytes, size_t n, uint8_t *out,
                                    size_t limit) const {
    // The LZ expansion as the symbols come: a match waits for its distance, and a match that
    // turns out to be the last symbol is a byte.
    size_t length = 0;
    int match = 0;
    bool ok = decodeSymbols(bytes, n, [&](uint16_t symbol) {
        if (match) {
            size_t copy = static_cast<size_t>(match) - 254;
            match = 0;
            if (symbol == 0 || symbol > length || copy > limit - length)
                return false;
            const uint8_t *from = out + length - symbol;
            for (size_t t = 0; t < copy; t++)
                out[length + t] = from[t];
            length += copy;
            return true;
        }
        if (symbol > LEX_END_SYMBOL) {
            match = symbol;
            return true;
        }
        if (length >= limit)
            return false;
        out[length++] = static_cast<uint8_t>(symbol);
        return true;
    });
    if (!ok)
        return SIZE_MAX;
    if (match) {
        if (length >= limit)
            return SIZE_MAX;
        out[length++] = static_cast<uint8_t>(match);
    }
    return length;
}

bool HuffmanEncoder::build(const HuffmanCode *table) {
    if (!table)
        return false;
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
        uint64_t value = 0;
        bits[s] = 0;
        if (table[s].bitCount > 32 || (table[s].bitCount > 0 && !codeValue(table[s], &value)))
            return false;
        bits[s] = static_cast<uint8_t>(table[s].bitCount);
        codes[s] = static_cast<uint32_t>(value);
    }
    return true;
}

bool HuffmanEncoder::encode(const uint16_t *symbols, size_t n, std::vector<uint8_t> &out) const {
    out.clear();
    uint64_t accumulator = 0;
    int count = 0;
    for (size_t k = 0; k <= n; k++) {
        uint16_t s = k < n ? symbols[k] : LEX_END_SYMBOL;
        if (s >= LEX_SYMBOL_COUNT || bits[s] == 0) {
            out.clear();
            return false;
        }
        accumulator = (accumulator << bits[s]) | codes[s];
        count += bits[s];
        while (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(accumulator >> count));
        }
    }
    if (count > 0)
        out.push_back(static_cast<uint8_t>(accumulator << (8 - count)));
    return true;
}

std::vector<uint8_t> lex_huffman_decode(const HuffmanNode *tree, int32_t nodeCount,
                                        const uint8_t *bytes, size_t n) {
    HuffmanDecoder decoder;
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> out;
    if (!decoder.build(tree, nodeCount) || !decoder.decode(bytes, n, SIZE_MAX, symbols) ||
        !lexLzExpandInto(symbols.data(), symbols.size(), SIZE_MAX, out))
        out.clear();
    return out;
}

bool lexTranslateDecodeInto(const TranslateRecord *table, const uint8_t *bytes, size_t n,
                            size_t limit, std::vector<uint8_t> &out) {
    out.clear();
    auto emit = [&](const TranslateRecord &r) {
        size_t length = static_cast<size_t>(std::min(r.length, LEX_TRANSLATE_MAX_TEXT));
        if (out.size() + length > limit || (length > 0 && !r.text))
            return false;
        out.insert(out.end(), r.text, r.text + length);
        return true;
    };
    for (size_t k = 0; k < n;) {
        if (k + 1 < n) {
            unsigned v = bytes[k] | (bytes[k + 1] << 8);
            if (v >= 256 && v < 512 && table[v].length >= 0) {
                if (!emit(table[v]))
                    return false;
                k += 2;
                continue;
            }
        }
        const TranslateRecord &r = table[bytes[k]];
        if (r.length >= 0) {
            if (!emit(r))
                return false;
        } else {
            if (out.size() >= limit)
                return false;
            out.push_back(bytes[k]);
        }
        k++;
    }
    return true;
}

std::vector<uint8_t> lex_translate_decode(const TranslateRecord *table, const uint8_t *bytes,
                                          size_t n) {
    std::vector<uint8_t> out;
    if (!lexTranslateDecodeInto(table, bytes, n, SIZE_MAX, out))
        out.clear();
    return out;
}

namespace {

// The size of the interval part of the less likely bit value, out of range: about
// min(z, o) * range / (z + o), by the coder's own shift-and-subtract division.
constexpr int arithmeticSplit(int z, int o, int range) {
    int e = std::min(z, o) * range;
    int n = 0;
    for (int bit = 8; bit >= 3; bit--)
        if (e & (1 << bit)) {
            n = bit - 3;
            break;
        }
    int g = (z + o) << n;
    int q = 0;
    for (;;) {
        if (g <= e) {
            e -= g;
            q++;
        }
        if (n == 0)
            return q;
        e *= 2;
        q *= 2;
        n--;
    }
}

// Every coding step the coders meet, worked out once: for each model byte and range (17 to 32,
// held as range - 17), the two parts of the range the next bit may take. A step is then one load.
struct StepTable {
    static constexpr uint32_t INVALID = 0x80000000u; // a zero count: the step cannot be coded
    // The encoder's steps by the bit coded. Bits 0-3: the next range - 17; 4-6: the doublings;
    // 7-11: the amount added to the low end; INVALID >> 16.
    uint16_t encode[256][16][2];
    // The decoder's steps. Bits 0-4: where the upper part starts; 5: set when the lower part
    // stands for a one bit; 8-14 and 16-22: the next range - 17 and doublings after the lower
    // and after the upper part (as the encoder's bits 0-6); INVALID.
    uint32_t decode[256][16];
    // The encoder's next range - 17 by model byte and bit, for every range at once: 4 bits a
    // range, so that the range's chain through a symbol's steps waits on no load.
    uint64_t nextRanges[256][2];
    static constexpr int next(uint32_t e) { return e & 15; }
    static constexpr int doublings(uint32_t e) { return (e >> 4) & 7; }
    static constexpr int added(uint32_t e) { return (e >> 7) & 31; }
    constexpr StepTable() : encode(), decode(), nextRanges() {
        for (int c = 0; c < 256; c++) {
            const int z = c & 15, o = c >> 4;
            const bool upperIsOne = z >= o;
            for (int state = 0; state < 16; state++) {
                const int range = state + 17;
                const int q = z != 0 && o != 0 ? arithmeticSplit(z, o, range) : 0;
                if (q == 0) {
                    encode[c][state][0] = encode[c][state][1] = INVALID >> 16;
                    decode[c][state] = INVALID;
                    continue;
                }
                uint16_t parts[2];
                for (int upper = 0; upper < 2; upper++) {
                    int left = upper ? q : range - q, shift = 0;
                    while (left <= 16) {
                        left *= 2;
                        shift++;
                    }
                    parts[upper] = static_cast<uint16_t>((left - 17) | (shift << 4) |
                                                         ((upper ? range - q : 0) << 7));
                }
                encode[c][state][1] = parts[upperIsOne ? 1 : 0];
                encode[c][state][0] = parts[upperIsOne ? 0 : 1];
                for (int bit = 0; bit < 2; bit++)
                    nextRanges[c][bit] |= static_cast<uint64_t>(next(encode[c][state][bit]))
                                          << (4 * state);
                decode[c][state] = static_cast<uint32_t>(range - q) | (upperIsOne ? 0u : 32u) |
                                   static_cast<uint32_t>(parts[0] & 127) << 8 |
                                   static_cast<uint32_t>(parts[1] & 127) << 16;
            }
        }
    }
    // A step that does not double adds nothing: the low end's last bits then stay as the last
    // doubling left them, which the encoder's ending relies on.
    constexpr bool stillStepsAddNothing() const {
        for (int c = 0; c < 256; c++)
            for (int state = 0; state < 16; state++)
                for (int bit = 0; bit < 2; bit++) {
                    const uint16_t e = encode[c][state][bit];
                    if (!(e & (INVALID >> 16)) && doublings(e) == 0 && added(e) != 0)
                        return false;
                }
        return true;
    }
};
constexpr StepTable kSteps;
static_assert(kSteps.stillStepsAddNothing());

// The counts of a context. A model of LEX_ARITH_MODEL_SIZE bytes or more holds every context;
// a shorter one reads as zero counts past its end, which fail like a zero count, read without a
// branch.
template <bool Whole>
inline uint8_t countsAt(const uint8_t *model, size_t modelLength, uint32_t context) {
    if constexpr (Whole) {
        (void)modelLength;
        return model[context];
    } else {
        const bool inside = context < modelLength;
        const uint8_t counts = model[inside ? context : 0];
        return inside ? counts : 0;
    }
}

// Adds one to the code written so far, from its last byte up.
void carryInto(std::vector<uint8_t> &out) {
    for (size_t k = out.size(); k-- > 0;)
        if (++out[k] != 0)
            break;
}

template <bool Whole>
bool arithEncode(const uint8_t *model, size_t modelLength, const std::vector<uint16_t> &symbols,
                 std::vector<uint8_t> &out) {
    // The low end of the interval as a binary fraction, its bits written as they leave the
    // window and a carry added into those written. The coder's first bit, always 0 as the
    // interval starts in the lower half, is not written: the window starts 5 bits wide. acc
    // holds the window's held bits and a carry above them.
    uint64_t acc = 0;
    int held = 5, state = 32 - 17; // the range, 32, less 17
    // The range after the last doubling, -1 before any: the ending depends on whether that
    // doubling had the interval across a multiple of 32, where a coder of deferred bits would
    // have deferred one.
    int lastDoubled = -1;
    uint32_t context = 0;
    uint32_t invalid = 0;
    for (uint16_t symbol : symbols) {
        // Whole bytes leave the window, keeping at least 8 bits: a symbol doubles at most 45
        // times, so the window and its carry stay within 64 bits.
        if (held >= 16) {
            if (acc >> held)
                carryInto(out);
            while (held >= 16) {
                held -= 8;
                out.push_back(static_cast<uint8_t>(acc >> held));
            }
            acc &= (uint64_t{1} << held) - 1;
        }
        // The contexts follow from the symbol alone: their counts are all read first, before
        // the coding waits on each.
        uint8_t symbolCounts[9];
        for (int b = 8; b >= 0; b--) {
            symbolCounts[8 - b] = countsAt<Whole>(model, modelLength, context);
            context = ((context * 2) & 0x1FFFF) | ((symbol >> b) & 1u);
        }
        for (int b = 8; b >= 0; b--) {
            const int bit = (symbol >> b) & 1;
            const uint8_t counts = symbolCounts[8 - b];
            const uint16_t e = kSteps.encode[counts][state][bit];
            invalid |= e;
            const int shift = StepTable::doublings(e);
            state = static_cast<int>((kSteps.nextRanges[counts][bit] >> (4 * state)) & 15);
            acc = (acc + static_cast<uint64_t>(StepTable::added(e))) << shift;
            held += shift;
            lastDoubled = shift ? state : lastDoubled;
        }
        // A zero count fails the coding; the steps after it changed nothing that is kept.
        if (invalid & (StepTable::INVALID >> 16)) {
            out.clear();
            return false;
        }
    }
    if (lastDoubled >= 0) {
        const bool straddled = (acc & 63) + static_cast<uint64_t>(lastDoubled + 17) > 64;
        // The ending: the low end's last 6 bits as a coder of deferred bits holds them, then
        // the shortest code that stays in the interval, as that coder writes it.
        const uint64_t low = (acc + (straddled ? 32 : 0)) & 63;
        uint64_t value = acc;
        int bits = held;
        if (low >= 32) {
        } else if (low > 0) {
            value = (acc >> 4) + 1;
            bits = held - 4;
        } else {
            bits = held - (straddled ? 5 : 6);
            value = acc >> (held - bits);
        }
        if (value >> bits)
            carryInto(out);
        while (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(value >> bits));
        }
        if (bits > 0)
            out.push_back(static_cast<uint8_t>(value << (8 - bits)));
    }
    for (int k = 0; k < 2 && !out.empty() && out.back() == 0; k++)
        out.pop_back();
    return true;
}

template <bool Whole>
bool arithDecode(const uint8_t *model, size_t modelLength, const uint8_t *bytes, size_t n,
                 std::vector<uint16_t> &symbols) {
    // Past its end the input reads as zero bits; a sound coding ends within a few of them.
    constexpr uint64_t kMaxBitsPastEnd = 64;
    constexpr size_t kMaxSymbols = 1 << 16;
    const uint64_t total = static_cast<uint64_t>(n) * 8;
    // The code's offset into the interval in the top 5 bits of x, always below the range (each
    // part taken keeps it below the part's size, which the doublings make the next range), then
    // the next input bits loaded and a marker bit below them, which tells how many there are.
    // Whole bytes are loaded while at least 9 bits are free, once a symbol: its nine steps take
    // at most 45 bits.
    uint64_t x = 0;
    int held = -5;
    size_t loaded = 0;
    auto refill = [&] {
        if (held > 50)
            return;
        x &= x - 1; // the marker off
        do {
            x |= static_cast<uint64_t>(loaded < n ? bytes[loaded] : 0) << (51 - held);
            loaded++;
            held += 8;
        } while (held <= 50);
        x |= uint64_t{1} << (58 - held);
    };
    x = 1;
    refill();
    uint32_t state = 32 - 17; // the range less 17
    uint32_t counts = countsAt<Whole>(model, modelLength, 0);
    uint32_t context = 0;
    uint32_t invalid = 0;
    for (;;) {
        refill();
        for (int b = 0; b < 9; b++) {
            // The counts after either bit are read before the bit is known, off the path that
            // waits for it.
            const uint32_t after = (context * 2) & 0x1FFFF;
            const uint32_t afterZero = countsAt<Whole>(model, modelLength, after);
            const uint32_t afterOne = countsAt<Whole>(model, modelLength, after | 1);
            const uint32_t e = kSteps.decode[counts][state];
            invalid |= e;
            // The upper part starts at the threshold, e's low 5 bits, here aligned with x's top.
            const uint64_t threshold = static_cast<uint64_t>(e) << 59;
            uint32_t part = e >> 8, bit = (counts & 15) < (counts >> 4) ? 1 : 0;
            if (x >= threshold) {
                x -= threshold;
                part = e >> 16;
                bit ^= 1;
            }
            state = static_cast<uint32_t>(StepTable::next(part));
            x <<= StepTable::doublings(part);
            context = after | bit;
            counts = bit ? afterOne : afterZero;
        }
        held = 58 - std::countr_zero(x);
        // A zero count fails the decoding; the steps after it are not kept.
        if (invalid & StepTable::INVALID)
            return false;
        // The context's last 9 bits are the symbol's.
        const uint32_t symbol = context & 511;
        if (symbol == LEX_END_SYMBOL)
            return true;
        const uint64_t position = static_cast<uint64_t>(loaded) * 8 - static_cast<uint64_t>(held);
        if (symbols.size() >= kMaxSymbols || position > total + kMaxBitsPastEnd)
            return false;
        symbols.push_back(static_cast<uint16_t>(symbol));
    }
}

} // namespace

std::vector<uint8_t> lex_arith_encode(const uint8_t *model, size_t modelLength,
                                      const uint8_t *bytes, size_t n) {
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> out;
    if (!lexArithEncodeInto(model, modelLength, bytes, n, symbols, out))
        out.clear();
    return out;
}

bool lexArithEncodeInto(const uint8_t *model, size_t modelLength, const uint8_t *bytes, size_t n,
                        std::vector<uint16_t> &symbols, std::vector<uint8_t> &out) {
    lexLzCompressInto(bytes, n, symbols);
    symbols.push_back(LEX_END_SYMBOL);
    out.clear();
    // An empty model fails on the first step, as every context is outside it.
    if (!model || modelLength == 0)
        return false;
    return modelLength >= LEX_ARITH_MODEL_SIZE
               ? arithEncode<true>(model, modelLength, symbols, out)
               : arithEncode<false>(model, modelLength, symbols, out);
}

std::vector<uint8_t> lex_arith_decode(const uint8_t *model, size_t modelLength,
                                      const uint8_t *bytes, size_t n) {
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> out;
    if (!lexArithDecodeInto(model, modelLength, bytes, n, symbols, out))
        out.clear();
    return out;
}

bool lexArithDecodeInto(const uint8_t *model, size_t modelLength, const uint8_t *bytes, size_t n,
                        std::vector<uint16_t> &symbols, std::vector<uint8_t> &out) {
    symbols.clear();
    out.clear();
    if (!model || modelLength == 0)
        return false;
    const bool decoded = modelLength >= LEX_ARITH_MODEL_SIZE
                             ? arithDecode<true>(model, modelLength, bytes, n, symbols)
                             : arithDecode<false>(model, modelLength, bytes, n, symbols);
    if (!decoded || !lexLzExpandInto(symbols.data(), symbols.size(), SIZE_MAX, out)) {
        out.clear();
        return false;
    }
    return true;
}

bool lexTranslateEncode(const TranslateRecord *table, const uint8_t *bytes, size_t n,
                        std::vector<uint8_t> &out) {
    out.clear();
    // A unit is a literal byte, a one-byte code or a two-byte code. After a one-byte unit x
    // whose pair (x, 1) has a substitution, the next unit must not start with byte 1, or the
    // decoder would read the pair. Shortest output by dynamic programming from the end.
    struct Unit {
        int code; // -1: literal
        size_t length;
    };
    auto textLength = [&](int code) {
        const TranslateRecord &r = table[code];
        return r.length > 0 && r.text
                   ? static_cast<size_t>(std::min(r.length, LEX_TRANSLATE_MAX_TEXT))
                   : size_t{0};
    };
    auto firstByte = [](const Unit &u, uint8_t literal) {
        return u.code < 0 ? literal : static_cast<uint8_t>(u.code & 255);
    };
    auto danger = [&](const Unit &u, uint8_t literal) {
        if (u.code >= 256)
            return false;
        uint8_t x = u.code < 0 ? literal : static_cast<uint8_t>(u.code);
        return table[256 + x].length >= 0;
    };
    std::vector<int> byFirstByte[256];
    for (int code = 0; code < LEX_TRANSLATE_SIZE; code++)
        if (textLength(code) > 0)
            byFirstByte[static_cast<uint8_t>(table[code].text[0])].push_back(code);
    const size_t kNone = SIZE_MAX;
    std::vector<size_t> cost[2] = {std::vector<size_t>(n + 1, kNone),
                                   std::vector<size_t>(n + 1, kNone)};
    std::vector<Unit> choice[2] = {std::vector<Unit>(n + 1), std::vector<Unit>(n + 1)};
    cost[0][n] = cost[1][n] = 0;
    for (size_t p = n; p-- > 0;) {
        std::vector<Unit> candidates;
        if (table[bytes[p]].length < 0)
            candidates.push_back({-1, 1});
        for (int code : byFirstByte[bytes[p]]) {
            size_t length = textLength(code);
            if (p + length <= n && memcmp(table[code].text, bytes + p, length) == 0)
                candidates.push_back({code, length});
        }
        for (int state = 0; state < 2; state++) {
            for (const Unit &u : candidates) {
                if (state == 1 && firstByte(u, bytes[p]) == 1)
                    continue;
                size_t next = cost[danger(u, bytes[p]) ? 1 : 0][p + u.length];
                if (next == kNone)
                    continue;
                size_t total = next + (u.code >= 256 ? 2 : 1);
                if (total < cost[state][p]) {
                    cost[state][p] = total;
                    choice[state][p] = u;
                }
            }
        }
    }
    if (cost[0][0] == kNone)
        return false;
    int state = 0;
    for (size_t p = 0; p < n;) {
        const Unit &u = choice[state][p];
        if (u.code < 0) {
            out.push_back(bytes[p]);
        } else if (u.code < 256) {
            out.push_back(static_cast<uint8_t>(u.code));
        } else {
            out.push_back(static_cast<uint8_t>(u.code & 255));
            out.push_back(1);
        }
        state = danger(u, bytes[p]) ? 1 : 0;
        p += u.length;
    }
    std::vector<uint8_t> check;
    if (!lexTranslateDecodeInto(table, out.data(), out.size(), SIZE_MAX, check) ||
        check.size() != n || (n > 0 && memcmp(check.data(), bytes, n) != 0)) {
        out.clear();
        return false;
    }
    return true;
}

bool OwnedLexiconCodings::setCodeLengths(const uint8_t lengths[LEX_SYMBOL_COUNT]) {
    std::vector<int> order;
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
        if (lengths[s] > 32)
            return false;
        if (lengths[s] > 0)
            order.push_back(s);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    std::vector<std::string> bits(LEX_SYMBOL_COUNT);
    uint64_t code = 0;
    int previous = 0;
    for (int s : order) {
        code <<= (lengths[s] - previous);
        previous = lengths[s];
        if (code >= (1ull << lengths[s]))
            return false;
        for (int b = lengths[s] - 1; b >= 0; b--)
            bits[s] += ((code >> b) & 1) ? '1' : '0';
        code++;
    }
    return setCodes(bits);
}

bool OwnedLexiconCodings::setCodes(const std::vector<std::string> &bits) {
    if (bits.size() != LEX_SYMBOL_COUNT)
        return false;
    std::vector<HuffmanNode> nodes{{-1, -1, -1}};
    std::vector<std::vector<uint8_t>> newBytes(LEX_SYMBOL_COUNT);
    std::vector<HuffmanCode> newCodes(LEX_SYMBOL_COUNT, HuffmanCode{0, nullptr});
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
        const std::string &code = bits[s];
        if (code.empty())
            continue;
        if (code.size() > 32)
            return false;
        int32_t node = 0;
        uint64_t value = 0;
        for (size_t b = 0; b < code.size(); b++) {
            if (code[b] != '0' && code[b] != '1')
                return false;
            bool one = code[b] == '1';
            value = (value << 1) | (one ? 1 : 0);
            // A code must not run through a leaf of another.
            if (node != 0 && nodes[node].symbol >= 0)
                return false;
            int32_t child = one ? nodes[node].one : nodes[node].zero;
            if (child == -1) {
                child = static_cast<int32_t>(nodes.size());
                nodes.push_back({-1, -1, -1});
                (one ? nodes[node].one : nodes[node].zero) = child;
            }
            node = child;
        }
        if (nodes[node].one != -1 || nodes[node].zero != -1 || nodes[node].symbol >= 0)
            return false; // a prefix of another code, or a repeated code
        nodes[node].symbol = static_cast<int16_t>(s);
        for (size_t b = 0; b < (code.size() + 7) / 8; b++)
            newBytes[s].push_back(static_cast<uint8_t>(value >> (8 * b)));
        newCodes[s].bitCount = static_cast<uint32_t>(code.size());
    }
    for (HuffmanNode &n : nodes)
        if (n.one != -1 || n.zero != -1)
            n.symbol = -1;
    tree = std::move(nodes);
    codeBytes = std::move(newBytes);
    codes = std::move(newCodes);
    refresh();
    return true;
}

void OwnedLexiconCodings::setTranslate(int code, const std::string &text) {
    if (code < 0 || code >= LEX_TRANSLATE_SIZE)
        return;
    translateTexts[code] = text.substr(0, LEX_TRANSLATE_MAX_TEXT);
    translateRecords[code].length = static_cast<int32_t>(translateTexts[code].size());
    refresh();
}

void OwnedLexiconCodings::clearTranslate() {
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++) {
        translateTexts[c].clear();
        translateRecords[c].length = -1;
    }
    refresh();
}

void OwnedLexiconCodings::setStamps(const std::string &huffman, const std::string &translate) {
    huffmanStamp = huffman.substr(0, LEX_STAMP_SIZE);
    translateStamp = translate.substr(0, LEX_STAMP_SIZE);
    refresh();
}

std::string OwnedLexiconCodings::codeBits(int symbol) const {
    std::string out;
    uint64_t value;
    if (symbol < 0 || symbol >= LEX_SYMBOL_COUNT || !codeValue(codes[symbol], &value))
        return out;
    for (int b = static_cast<int>(codes[symbol].bitCount) - 1; b >= 0; b--)
        out += ((value >> b) & 1) ? '1' : '0';
    return out;
}

void OwnedLexiconCodings::refresh() {
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++)
        translateRecords[c].text = translateTexts[c].c_str();
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++)
        codes[s].bytes = codeBytes[s].empty() ? nullptr : codeBytes[s].data();
    view.translateStamp = translateStamp.c_str();
    view.translateSpare = nullptr;
    view.translate = translateRecords.data();
    view.huffmanStamp = huffmanStamp.c_str();
    view.huffmanCodes = codes.data();
    view.huffmanTree = tree.empty() ? nullptr : tree.data();
    view.huffmanNodeCount = static_cast<int32_t>(tree.size());
}

void huffmanCodeLengths(const uint64_t counts[LEX_SYMBOL_COUNT], int maxLength,
                        uint8_t lengths[LEX_SYMBOL_COUNT]) {
    std::vector<uint64_t> weights(LEX_SYMBOL_COUNT);
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++)
        weights[s] = counts[s] + 1;
    for (;;) {
        // Nodes 0..277 are the symbols; merged nodes follow. parent gives the depth.
        using Entry = std::pair<uint64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        std::vector<int> parent(2 * LEX_SYMBOL_COUNT, -1);
        for (int s = 0; s < LEX_SYMBOL_COUNT; s++)
            queue.push({weights[s], s});
        int next = LEX_SYMBOL_COUNT;
        while (queue.size() > 1) {
            Entry a = queue.top();
            queue.pop();
            Entry b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
            int depth = 0;
            for (int n = s; parent[n] != -1; n = parent[n])
                depth++;
            lengths[s] = static_cast<uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= maxLength)
            return;
        // Flatten the distribution until the code fits.
        for (uint64_t &w : weights)
            w = (w >> 1) + 1;
    }
}

void OwnedLexiconCodings::setBuiltin() {
    // 234 symbols of 8 bits and 44 of 9: NUL and the bytes 0x7F to 0xA9 are the long ones.
    uint8_t lengths[LEX_SYMBOL_COUNT];
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++)
        lengths[s] = (s == 0 || (s >= 0x7F && s <= 0xA9)) ? 9 : 8;
    setCodeLengths(lengths);
    clearTranslate();
    setStamps("tessivane builtin 8/9", "tessivane identity");
}

const OwnedLexiconCodings &builtinLexiconCodings() {
    static OwnedLexiconCodings codings;
    static const bool ready = (codings.setBuiltin(), true);
    (void)ready;
    return codings;
}

} // namespace tessivane
