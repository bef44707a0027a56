/*
 * Classifies, case-maps and canonically normalises Unicode code points held in a growable buffer.
 * The class functions try an ASCII test first, extended to full-width forms, and then fall back to
 * block tables and fixed ranges. Normalisation runs in stages: decomposeCanonical expands the text
 * and orders its marks, and composeCanonical calls it before joining Hangul and then recorded
 * pairs. Both look code points up in the shared decomposition records, whose sorting the searches
 * depend on. Buffer growth and normalisation report failed allocation as -1, which callers must
 * check.
 */
#include "kernel/text/unicode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tessivane {

CodePointBuffer::~CodePointBuffer() {
    delete[] data;
}

// Grows to exactly n places and keeps the contents. The new array is obtained before the old one
// is released, so a failure leaves the buffer as it was.
int CodePointBuffer::reserve(size_t n) {
    if (n <= capacity)
        return 0;
    uint32_t *grown = new (std::nothrow) uint32_t[n];
    if (!grown)
        return -1;
    // data may still be null while length is 0, and memcpy must not be given a null pointer.
    if (length)
        std::memcpy(grown, data, length * sizeof(uint32_t));
    delete[] data;
    data = grown;
    capacity = n;
    return 0;
}

int CodePointBuffer::push(uint32_t codePoint) {
    // Grows by a fixed 16 places, so long texts should reserve room beforehand, as
    // decomposeCanonical does.
    if (length == capacity && reserve(capacity + 16) != 0)
        return -1;
    data[length++] = codePoint;
    return 0;
}

int CodePointBuffer::append(const uint32_t *codePoints, size_t n) {
    if (n == 0)
        return 0;
    // The first test bounds length + n so that neither the sum nor its size in bytes can wrap
    // around; it has to come before the call to reserve.
    if (n > SIZE_MAX / sizeof(uint32_t) - length || reserve(length + n) != 0)
        return -1;
    std::memcpy(data + length, codePoints, n * sizeof(uint32_t));
    length += n;
    return 0;
}

// Empties the buffer and makes room for n code points without copying the old ones, which is what
// sets it apart from reserve. length stays 0, so a caller that writes to data directly must set it
// afterwards.
int CodePointBuffer::reset(size_t n) {
    length = 0;
    if (n <= capacity)
        return 0;
    uint32_t *grown = new (std::nothrow) uint32_t[n];
    if (!grown)
        return -1;
    delete[] data;
    data = grown;
    capacity = n;
    return 0;
}

int CodePointBuffer::erase(size_t index, size_t count) {
    // Written as a subtraction because index + count could overflow. A range that reaches past the
    // end is refused whole and nothing is removed.
    if (index > length || count > length - index)
        return -1;
    // The two areas can overlap, hence memmove.
    std::memmove(data + index, data + index + count, (length - index - count) * sizeof(uint32_t));
    length -= count;
    return 0;
}

// An index past the end is ignored silently; the buffer is not extended.
void CodePointBuffer::set(size_t index, uint32_t codePoint) {
    if (index < length)
        data[index] = codePoint;
}

int CodePointBuffer::swap(size_t a, size_t b) {
    if (a >= length || b >= length)
        return -1;
    uint32_t t = data[a];
    data[a] = data[b];
    data[b] = t;
    return 0;
}

// Returns 0 for equal contents and 1 otherwise, without telling which is greater.
int CodePointBuffer::compare(const CodePointBuffer &other) const {
    if (length != other.length)
        return 1;
    return length && std::memcmp(data, other.data, length * sizeof(uint32_t)) != 0 ? 1 : 0;
}

// Passes ownership of the array to the caller and leaves an empty buffer that can be used again.
// The length is not returned, so read it first; the pointer is null if nothing was ever allocated.
std::unique_ptr<uint32_t[]> CodePointBuffer::detach() {
    std::unique_ptr<uint32_t[]> array(data);
    data = nullptr;
    capacity = 0;
    length = 0;
    return array;
}

namespace {

// Bits are combined in one table entry and tested with masks, so their values must agree with the
// class tables.
enum : unsigned {
    UPPER = 1,
    LOWER = 2,
    DIGIT = 4,
    SPACE = 8,
    PUNCT = 0x10,
    CNTRL = 0x20,
};

// The blocks that carry class tables.
enum : unsigned {
    B_LATIN = 1,
    B_ARABIC = 2,
    B_LATIN_ADD = 4,
    B_PUNCTUATION = 8,
    B_LATIN_C = 16,
};

// The class bits of c when it lies in one of the blocks, 0 otherwise.
unsigned tableBits(uint32_t c, unsigned blocks) {
    // Each table is indexed by the distance from its block's first code point. A block the caller
    // did not ask for gives 0 even when its table has an entry.
    if (c >= 0x80 && c <= 0x24F)
        return (blocks & B_LATIN) ? latinClasses[c - 0x80] : 0;
    if (c >= 0x600 && c <= 0x6FF)
        return (blocks & B_ARABIC) ? arabicClasses[c - 0x600] : 0;
    if (c >= 0x1E00 && c <= 0x1EFF)
        return (blocks & B_LATIN_ADD) ? latinAdditionalClasses[c - 0x1E00] : 0;
    if (c >= 0x2000 && c <= 0x206F)
        return (blocks & B_PUNCTUATION) ? punctuationClasses[c - 0x2000] : 0;
    if (c >= 0x2C60 && c <= 0x2C7F)
        return (blocks & B_LATIN_C) ? latinCClasses[c - 0x2C60] : 0;
    return 0;
}

constexpr unsigned LETTER_BLOCKS = B_LATIN | B_ARABIC | B_LATIN_ADD | B_LATIN_C;
constexpr unsigned ALL_BLOCKS = LETTER_BLOCKS | B_PUNCTUATION;

bool inRange(uint32_t c, uint32_t first, uint32_t last) {
    return c >= first && c <= last;
}
bool isFullWidth(uint32_t c) {
    // These code points mirror U+0021 to U+007E at a distance of 0xFEE0: U+FF21 less 0xFEE0 is
    // 0x41, the letter A.
    return inRange(c, 0xFF01, 0xFF5E);
}

// The character classes of the C locale.
bool asciiUpper(uint32_t c) {
    return inRange(c, 'A', 'Z');
}
bool asciiLower(uint32_t c) {
    return inRange(c, 'a', 'z');
}
bool asciiDigit(uint32_t c) {
    return inRange(c, '0', '9');
}
bool asciiAlpha(uint32_t c) {
    return asciiUpper(c) || asciiLower(c);
}
bool asciiSpace(uint32_t c) {
    // The range from tab to carriage return takes in line feed, vertical tab and form feed.
    return c == ' ' || inRange(c, '\t', '\r');
}
bool asciiCntrl(uint32_t c) {
    return c < 0x20 || c == 0x7F;
}
bool asciiGraph(uint32_t c) {
    return inRange(c, 0x21, 0x7E);
}
bool asciiPrint(uint32_t c) {
    return inRange(c, 0x20, 0x7E);
}
bool asciiPunct(uint32_t c) {
    return asciiGraph(c) && !asciiAlpha(c) && !asciiDigit(c);
}
bool asciiXdigit(uint32_t c) {
    return asciiDigit(c) || inRange(c, 'a', 'f') || inRange(c, 'A', 'F');
}

// Runs the ASCII test on c itself below U+0080 and on the ASCII form of a full-width form.
template <class Test> int asciiClass(uint32_t c, Test test, bool *handled) {
    *handled = true;
    // When handled is set the answer is final, even if it is 0, and the caller must not go on to
    // the tables.
    if (c < 0x80)
        return test(c);
    if (isFullWidth(c))
        return test(c - 0xFEE0);
    *handled = false;
    return 0;
}

// Ranges without a class table that both uisgraph and uisprint accept, kept in one place so that
// the two agree on them.
bool graphRanges(uint32_t c) {
    return inRange(c, 0x250, 0x2AF) || inRange(c, 0x300, 0x36F) || inRange(c, 0x20A0, 0x20CF) ||
           inRange(c, 0x2100, 0x218F);
}

} // namespace

int uisalnum(uint32_t c) {
    bool done;
    int r = asciiClass(
        c, [](uint32_t a) { return asciiAlpha(a) || asciiDigit(a); }, &done);
    if (done)
        return r;
    // The combining marks count as alphanumeric, so a letter followed by U+0301 is not broken
    // apart. U+2150 to U+218F are accepted here and by uisdigit, but not by uisalpha.
    return (tableBits(c, LETTER_BLOCKS) & (UPPER | LOWER | DIGIT)) || inRange(c, 0x250, 0x2AF) ||
           inRange(c, 0x300, 0x36F) || inRange(c, 0x2150, 0x218F);
}

int uisalpha(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiAlpha, &done);
    if (done)
        return r;
    return (tableBits(c, LETTER_BLOCKS) & (UPPER | LOWER)) || inRange(c, 0x250, 0x2AF) ||
           inRange(c, 0x300, 0x36F);
}

int uisupper(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiUpper, &done);
    if (done)
        return r;
    return (tableBits(c, B_LATIN | B_LATIN_ADD | B_LATIN_C) & UPPER) != 0;
}

int uislower(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiLower, &done);
    if (done)
        return r;
    // The whole range U+0250 to U+02AF counts as lower case without a table lookup; uisupper has
    // no such range.
    return (tableBits(c, LETTER_BLOCKS) & LOWER) || inRange(c, 0x250, 0x2AF);
}

int uisdigit(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiDigit, &done);
    if (done)
        return r;
    return (tableBits(c, B_LATIN | B_ARABIC) & DIGIT) || inRange(c, 0x2150, 0x218F);
}

int uisspace(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiSpace, &done);
    if (done)
        return r;
    return (tableBits(c, B_LATIN | B_PUNCTUATION) & SPACE) != 0;
}

int uispunct(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiPunct, &done);
    if (done)
        return r;
    return (tableBits(c, B_LATIN | B_ARABIC | B_PUNCTUATION) & PUNCT) ||
           inRange(c, 0x20A0, 0x20CF) || inRange(c, 0x2100, 0x214F);
}

int uiscntrl(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiCntrl, &done);
    if (done)
        return r;
    return (tableBits(c, B_LATIN) & CNTRL) != 0;
}

int uisgraph(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiGraph, &done);
    if (done)
        return r;
    // 0x17 is UPPER, LOWER, DIGIT and PUNCT together.
    return (tableBits(c, ALL_BLOCKS) & 0x17) || graphRanges(c);
}

int uisprint(uint32_t c) {
    bool done;
    int r = asciiClass(c, asciiPrint, &done);
    if (done)
        return r;
    // The mask of uisgraph plus bit 0x40, which the enum above does not name.
    return (tableBits(c, ALL_BLOCKS) & 0x57) || graphRanges(c);
}

// Unlike the other class functions this one refuses full-width forms: U+FF21 gives 0.
int uisxdigit(uint32_t c) {
    return c < 0x80 && asciiXdigit(c);
}

int uiscombining(uint32_t c) {
    return inRange(c, 0x300, 0x36F) || c == 0x640 || inRange(c, 0x64B, 0x65F);
}

// Gives the plain letter or digit behind a variant form. In the table blocks a listed base takes
// precedence over the one from the decomposition, and 0 in both means there is none. Arabic-Indic
// digits become ASCII digits: U+0663 gives '0' + 3, that is '3'.
uint32_t ubaseletter(uint32_t c) {
    uint8_t b = 0;
    if (inRange(c, 0xC0, 0x24F))
        b = listedLatinBases[c - 0xC0] ? listedLatinBases[c - 0xC0]
                                       : decomposedLatinBases[c - 0xC0];
    else if (inRange(c, 0x250, 0x2AF))
        b = listedIpaBases[c - 0x250] ? listedIpaBases[c - 0x250] : decomposedIpaBases[c - 0x250];
    else if (inRange(c, 0x1E00, 0x1EFF))
        b = listedLatinAdditionalBases[c - 0x1E00] ? listedLatinAdditionalBases[c - 0x1E00]
                                                   : decomposedLatinAdditionalBases[c - 0x1E00];
    else if (inRange(c, 0x2000, 0x206F))
        b = listedPunctuationBases[c - 0x2000] ? listedPunctuationBases[c - 0x2000]
                                               : decomposedPunctuationBases[c - 0x2000];
    else if (inRange(c, 0x2C60, 0x2C7F))
        b = listedLatinCBases[c - 0x2C60] ? listedLatinCBases[c - 0x2C60]
                                          : decomposedLatinCBases[c - 0x2C60];
    else if (c == 0x625 || c == 0x671)
        return 0x627;
    else if (inRange(c, 0x660, 0x669))
        return '0' + (c - 0x660);
    else if (isFullWidth(c))
        return c - 0xFEE0;
    // Without a base the code point stands for itself, so the result is 0 only when c is 0.
    return b ? b : c;
}

uint32_t utolower(uint32_t c) {
    if (c < 0x80)
        return asciiUpper(c) ? c + 32 : c;
    // U+00D7 is the multiplication sign and has no lower case, though it lies among the capitals.
    if (inRange(c, 0xC0, 0xDE) && c != 0xD7)
        return c + 32;
    // Must precede the next rule, whose range includes U+0178 and would pair it with its right
    // neighbour instead of U+00FF.
    if (c == 0x178)
        return 0xFF;
    // Capitals here sit directly before their small letters, as U+0100 does before U+0101.
    if (inRange(c, 0x100, 0x17D) && uisupper(c))
        return c + 1;
    if (inRange(c, 0xFF21, 0xFF3A))
        return c + 32;
    // Explicit pairs are tried before the neighbour rule below, so a listed mapping wins over
    // adjacency.
    for (const CasePair &pair : casePairs)
        if (pair.upper == c)
            return pair.lower;
    // Both sides are checked, because in this range a capital is not always followed by its own
    // small letter.
    if (inRange(c, 0x182, 0x24E) && uisupper(c) && uislower(c + 1))
        return c + 1;
    return c;
}

uint32_t utoupper(uint32_t c) {
    if (c < 0x80)
        return asciiLower(c) ? c - 32 : c;
    // U+00F7 is the division sign, the counterpart of the exclusion in utolower.
    if (inRange(c, 0xE0, 0xFE) && c != 0xF7)
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    if (inRange(c, 0x101, 0x17E) && uislower(c))
        return c - 1;
    if (inRange(c, 0xFF41, 0xFF5A))
        return c - 32;
    for (const CasePair &pair : casePairs)
        if (pair.lower == c)
            return pair.upper;
    // U+01AA and U+0221 are excluded because the capitals just before them, U+01A9 and U+0220,
    // belong to other letters.
    if (inRange(c, 0x183, 0x24F) && c != 0x1AA && c != 0x221 && uislower(c) && uisupper(c - 1))
        return c - 1;
    return c;
}

const DecompositionRecord *findDecomposition(uint32_t c) {
    // 0 marks the end of a bucket and so cannot be looked up; values above 0x7FFFFFFF do not fit a
    // positive signed 32-bit number.
    if (c == 0 || c > 0x7FFFFFFF)
        return nullptr;
    // The low seven bits choose the bucket: U+00E9 goes to bucket 0x69. Records within a bucket
    // must ascend and end with code point 0, as the scan stops at the first larger one.
    for (const DecompositionRecord *r = decompositionRecords + decompositionBuckets[c & 0x7F];
         r->codePoint != 0 && static_cast<uint32_t>(r->codePoint) <= c; ++r)
        if (static_cast<uint32_t>(r->codePoint) == c)
            return r;
    return nullptr;
}

const DecompositionRecord *findComposition(uint32_t first, uint32_t second) {
    // The second code point of every pair is at least this one (the combining marks start
    // there), so text of letters and digits alone is never searched.
    static const uint32_t lowestSecond = [] {
        uint32_t lowest = UINT32_MAX;
        for (int i = 0; i < compositionPairCount; i++)
            lowest = std::min(
                lowest, static_cast<uint32_t>(decompositionRecords[compositionIndex[i]].second));
        return lowest;
    }();
    if (first == 0 || second == 0 || second < lowestSecond)
        return nullptr;
    // Binary search over the pairs in place of a scan of the whole table; the pairs are unique.
    size_t low = 0, high = compositionPairCount;
    // compositionIndex must list the records ordered by first and then by second code point;
    // otherwise the search misses existing pairs.
    while (low < high) {
        size_t mid = (low + high) / 2;
        const DecompositionRecord &r = decompositionRecords[compositionIndex[mid]];
        uint32_t a = static_cast<uint32_t>(r.first), b = static_cast<uint32_t>(r.second);
        // An excluded pair is found but reported as absent, so it decomposes and is never joined
        // again.
        if (a == first && b == second)
            return r.excluded ? nullptr : &r;
        if (a < first || (a == first && b < second))
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

namespace {
constexpr uint32_t HANGUL_FIRST = 0xAC00, HANGUL_LAST = 0xD7A3;
// JAMO_T lies one before the first trailing consonant, so that trailing index 0 can mean none.
constexpr uint32_t JAMO_L = 0x1100, JAMO_V = 0x1161, JAMO_T = 0x11A7;
} // namespace

int decomposeCodePoint(uint32_t c, CodePointBuffer &out) {
    // Singletons are followed in the loop; pairs recurse on their first code point only.
    for (;;) {
        // Hangul syllables are computed, not looked up. There are 28 trailing choices per vowel
        // and 21 * 28 = 588 syllables per leading consonant. U+D55C is at offset 10588, giving
        // indices 18, 0 and 4, hence U+1112, U+1161 and U+11AB.
        if (inRange(c, HANGUL_FIRST, HANGUL_LAST)) {
            uint32_t s = c - HANGUL_FIRST;
            if (out.push(JAMO_L + s / 588) || out.push(JAMO_V + (s % 588) / 28))
                return -1;
            if (s % 28 && out.push(JAMO_T + s % 28))
                return -1;
            return 0;
        }
        const DecompositionRecord *r = findDecomposition(c);
        // A record whose first is 0 has no decomposition, so the code point is copied as it is.
        if (!r || r->first == 0)
            return out.push(c);
        if (r->second == 0) {
            c = static_cast<uint32_t>(r->first);
            continue;
        }
        // The first part is expanded before the second is appended, which keeps the marks in
        // order: U+1EAD becomes U+1EA1 and U+0302, and so a, U+0323, U+0302.
        if (decomposeCodePoint(static_cast<uint32_t>(r->first), out))
            return -1;
        return out.push(static_cast<uint32_t>(r->second));
    }
}

// Fills output with the decomposed text and classes with one combining class for each code point.
// source must not be the same buffer as output, because reset empties output before source is
// read.
int decomposeCanonical(const CodePointBuffer &source, CodePointBuffer &output,
                       CodePointBuffer &classes) {
    // Code points below the lowest one with a record neither decompose nor combine.
    static const uint32_t lowestRecorded = [] {
        uint32_t lowest = UINT32_MAX;
        for (int i = 0; i < decompositionRecordCount; i++)
            if (decompositionRecords[i].codePoint != 0) // 0 ends a bucket
                lowest = std::min(lowest, static_cast<uint32_t>(decompositionRecords[i].codePoint));
        // The Hangul syllables are decomposed by arithmetic, so the limit may not rise above the
        // first of them, whatever the records hold.
        return std::min(lowest, HANGUL_FIRST);
    }();
    if (output.reset(source.length + 16))
        return -1;
    for (size_t i = 0; i < source.length; ++i) {
        // Room for the longest decomposition, grown by doubling: growing by 16 places at a time
        // would copy long texts over and over.
        if (output.capacity - output.length < 4 && output.reserve(2 * output.capacity))
            return -1;
        // The direct write skips the capacity check of push; the room ensured just above makes
        // that possible.
        if (source.data[i] < lowestRecorded)
            output.data[output.length++] = source.data[i];
        else if (decomposeCodePoint(source.data[i], output))
            return -1;
    }
    if (classes.reset(output.length))
        return -1;
    for (size_t i = 0; i < output.length; ++i) {
        if (output.data[i] < lowestRecorded) {
            classes.data[i] = 0;
            continue;
        }
        const DecompositionRecord *r = findDecomposition(output.data[i]);
        classes.data[i] = r ? static_cast<uint32_t>(r->combiningClass) : 0;
    }
    // The classes were written straight into data, so the length has to be set by hand.
    classes.length = output.length;
    // Canonical order: each run of combining marks sorted by class, stably. A sort per run, not
    // swaps of neighbours, so that a long run of marks costs n log n, not n squared.
    std::vector<std::pair<uint32_t, uint32_t>> run;
    for (size_t i = 0; i < output.length;) {
        // Class 0 code points never move, and they separate the runs that are sorted.
        if (classes.data[i] == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < output.length && classes.data[end] != 0)
            ++end;
        if (end - i > 1) {
            try {
                run.assign(end - i, {});
            } catch (const std::bad_alloc &) {
                return -1;
            }
            for (size_t k = i; k < end; ++k)
                run[k - i] = {classes.data[k], output.data[k]};
            // Marks of equal class must keep their order, as it carries meaning. With classes 230
            // and 220, U+0302 U+0323 becomes U+0323 U+0302.
            std::stable_sort(run.begin(), run.end(),
                             [](const auto &x, const auto &y) { return x.first < y.first; });
            for (size_t k = i; k < end; ++k) {
                classes.data[k] = run[k - i].first;
                output.data[k] = run[k - i].second;
            }
        }
        i = end;
    }
    return 0;
}

// Decomposing first gives the passes below a uniform, ordered text, so precomposed input and loose
// marks come out the same. output is compacted in place, with classes kept in step.
int composeCanonical(const CodePointBuffer &source, CodePointBuffer &output) {
    CodePointBuffer classes;
    if (decomposeCanonical(source, output, classes))
        return -1;
    size_t start = 0;
    // Marks before the first code point of class 0 have nothing to join and stay where they are.
    // If there is no such code point, the ordered marks are already the result.
    while (start < output.length && classes.data[start] != 0)
        ++start;
    if (start == output.length)
        return 0;

    // Both passes compact the buffers in place: w is the write position, r the read position.
    size_t w = start;
    for (size_t r = start; r < output.length; ++w) {
        uint32_t l = output.data[r];
        // Joins a leading consonant and a vowel, plus a trailing consonant if one follows. U+1100
        // U+1161 U+11A8 has indices 0, 0 and 1 and gives U+AC01.
        if (r + 1 < output.length && inRange(l, 0x1100, 0x1112) &&
            inRange(output.data[r + 1], 0x1161, 0x1175)) {
            uint32_t v = output.data[r + 1], t = 0;
            r += 2;
            if (r < output.length && inRange(output.data[r], 0x11A8, 0x11C2))
                t = output.data[r++] - JAMO_T;
            output.data[w] = HANGUL_FIRST + (l - JAMO_L) * 588 + (v - JAMO_V) * 28 + t;
            classes.data[w] = 0;
        } else {
            output.data[w] = l;
            classes.data[w] = classes.data[r++];
        }
    }
    output.length = classes.length = w;

    w = start + 1;
    for (size_t k = start + 1; k < output.length; ++k) {
        uint32_t c = output.data[k], cls = classes.data[k];
        size_t j = w - 1;
        // Steps back over kept marks of lower class. Ending on a class 0 code point means c may
        // join it; ending on a mark of equal or higher class means c is blocked. If c itself has
        // class 0, no step is taken, so it can join just an immediate neighbour.
        while (j > start && classes.data[j] != 0 && classes.data[j] < cls)
            --j;
        const DecompositionRecord *r =
            classes.data[j] == 0 ? findComposition(output.data[j], c) : nullptr;
        if (r) {
            // The composite takes the place of its first part and can absorb further marks: a,
            // U+0323, U+0302 becomes U+1EA1 and then U+1EAD. c is dropped because w does not
            // advance.
            output.data[j] = static_cast<uint32_t>(r->codePoint);
        } else {
            output.data[w] = c;
            classes.data[w] = cls;
            ++w;
        }
    }
    output.length = classes.length = w;
    return 0;
}

// A cheap test that spares a full composition when it returns true, as it does for empty text.
// False does not prove that the text would change; it means composeCanonical has to decide.
bool isQuickComposed(const uint32_t *codePoints, size_t n) {
    uint8_t last = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t cls = nfcQuickValue(codePoints[i]);
        // Besides code points marked nfcNotYes, a mark whose class is lower than the one before it
        // is out of canonical order. Class 0 resets the comparison.
        if (cls == nfcNotYes || (cls != 0 && cls < last))
            return false;
        last = cls;
    }
    return true;
}

} // namespace tessivane
