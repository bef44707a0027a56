// Charsets: the first byte names the charset (and the source charset of a conversion); the rest
// is text put through every conversion, with the invariants the converters promise.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include <tessivane/io.h>

using namespace tessivane;

// Runs the rest of the input through each conversion as raw text. Only broken promises trap; the
// other results are summed without being judged, so a conversion may refuse or alter the text
// freely.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // The byte works as two base-11 digits, so values 0 to 120 reach each pair of charsets: 25
    // gives charset 3 (25 % 11) and source 2 (25 / 11).
    const Charset &charset = charsetTable[data[0] % 11];
    const Charset &source = charsetTable[(data[0] / 11) % 11];
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    uint64_t sum = 0;

    // Byte look-ups and the sequence decoder.
    for (size_t i = 0; i < length; ++i) {
        uint32_t cp = charset.charToUnicode(data[1 + i]);
        sum += charset.unicodeToChar(cp);
        uint32_t decoded = 0;
        // Decoding starts at every byte, not only after the previous sequence, so the decoder also
        // meets stray continuation bytes and sequences cut off by the end.
        int n = utf8Decode(text + i, length - i, &decoded);
        if (n < 0 || n > 4 || static_cast<size_t>(n) > length - i)
            __builtin_trap();
        char encoded[4];
        // 0x1FFFFF is the largest value the 21 payload bits of a four-byte sequence can hold.
        if (n > 0 && utf8Encode(decoded, encoded, sizeof encoded) <= 0 && decoded <= 0x1FFFFF)
            __builtin_trap(); // what decodes encodes
    }

    std::string converted(text, length);
    size_t stop = 0;
    sum += charset.convert(&converted, source, &stop);
    if (stop > converted.size())
        __builtin_trap();

    // The conversion works in place, hence a writable copy; the extra NUL lies beyond the length
    // passed in.
    std::vector<char> buffer(text, text + length);
    buffer.push_back(0);
    size_t bufferLength = length;
    charset.fromUtf8(buffer.data(), &bufferLength, &stop);
    if (bufferLength > length)
        __builtin_trap(); // conversion from UTF-8 never grows the text in place

    std::vector<char> accents(text, text + length);
    accents.push_back(0);
    size_t accentsLength = length;
    charset.removeDiacritics(accents.data(), &accentsLength);
    if (accentsLength > length)
        __builtin_trap();
    sum += charset.equalsIgnoringDiacritics(text, length, accents.data(), accentsLength);
    sum += charset.equalsIgnoringDiacritics(accents.data(), accentsLength, text, length);

    std::optional<std::string> normal;
    sum += charset.normalizeUtf8(text, length, &normal);
    CodePointBuffer codePoints;
    // Only a text that decoded is encoded back, and the round trip is not compared with the input.
    if (charset.utf8ToCodePoints(text, length, codePoints) >= 0) {
        std::string back;
        size_t backLength = 0;
        sum += charset.codePointsToUtf8(codePoints, &back, &backLength);
    }
    std::string escaped;
    sum += escapeInvalidUtf8(&charset, text, length, &escaped);

    // The input has no terminating NUL, so strnlen keeps the search for one inside it.
    std::string name(text, strnlen(text, length));
    int encoding = 0;
    const Charset *found = nullptr;
    if (findCharsetByName(name.c_str(), &encoding, &found) == 0 &&
        (encoding < 1 || encoding > 11 || found != getCharsetByEncoding(encoding)))
        __builtin_trap();
    fuzz::sink = sum;
    return 0;
}
