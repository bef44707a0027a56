/*
 * Loads an exceptions database from its binary form into the key lists. After the magic come the
 * encoding, a three-byte summary and the XML base, then records, each a key followed by one or
 * more entries chained by separator bytes. Reads advance the one shared stream, so fields must be
 * read in exactly the order they are stored. The small readers signal truncated or malformed data
 * by throwing, which readFile turns into a message and a result code.
 */
#include <bit>
#include <cstring>

#include "modules/services/exception_lexicon.h"

namespace tessivane {

namespace {

constexpr const char *EXCEPTION_LEXICON_BIN_SOURCE = "modules/services/exception_lexicon_bin.cpp";
constexpr char MAGIC[] = "TESS_EXCEPT_BIN_6"; // followed by a NUL in the file
constexpr size_t MAGIC_LENGTH = sizeof MAGIC; // with its NUL: bytes 0 to 17
constexpr size_t HEADER_START = 19;           // byte 18 is read and never compared

enum Separator : uint8_t { LAST_ENTRY = 0, NEXT_PART = 0x41, NEXT_ALTERNATIVE = 0x42 };

// Combines the bytes by value, so the host's byte order does not matter: 01 02 00 00 gives 513.
// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would overflow a
// signed int.
uint32_t little32(const uint8_t *b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// What ends a reading: the file's end in the middle of a record, or bytes that are not the
// format.
struct ShortRead {};
struct BadSyntax {};

} // namespace

bool ExceptBinFile::readExact(void *out, size_t n) {
    return stream.read(out, 1, n) == n;
}

// The length byte counts the closing NUL: "abc" is stored as 4 and then four bytes. The largest
// length, 255, fits the buffer.
int ExceptBinFile::readString(OwnedString &out) {
    out.reset();
    uint8_t length;
    if (!readExact(&length, 1))
        return 0;
    if (length == 0)
        return 1;
    char bytes[256];
    if (!readExact(bytes, length))
        throw ShortRead{};
    if (bytes[length - 1] != '\0')
        return -1;
    // The text ends at its first NUL, even when the stored length goes on; the check above
    // guarantees that strlen stops inside the buffer.
    out.set(bytes, std::strlen(bytes));
    return 1;
}

int ExceptBinFile::readFile(const char *name) {
    uint8_t header[HEADER_START];
    // A mismatch is not reported, since it only says that the file has another format.
    if (stream.read(header, 1, sizeof header) != sizeof header ||
        std::memcmp(header, MAGIC, MAGIC_LENGTH) != 0)
        return 1;
    try {
        auto exact = [&](void *out, size_t n) {
            if (!readExact(out, n))
                throw ShortRead{};
        };
        auto u32 = [&]() {
            uint8_t b[4];
            exact(b, 4);
            return little32(b);
        };
        auto string = [&](OwnedString &out) {
            int r = readString(out);
            if (r == 0)
                throw ShortRead{};
            if (r < 0)
                throw BadSyntax{};
        };
        // Strings are taken over without conversion, so the file must use the module's own
        // encoding.
        if (static_cast<int32_t>(u32()) != encoding) {
            module->reportError("%s: text encoding error", name);
            return 2;
        }
        uint8_t summary[3];
        exact(summary, 3);
        flags = summary[0];
        maxWords = summary[1];
        maxPieces = summary[2];
        // The end of the file in place of a string gives none.
        if (readString(xmlBase) < 0)
            throw BadSyntax{};

        for (;;) {
            uint8_t keyLength;
            if (!readExact(&keyLength, 1) || keyLength == 0)
                return 0;
            std::string key(keyLength, '\0');
            exact(key.data(), keyLength);
            // Only keys in the layout of the database can ever match: check it.
            const uint8_t sayAsLength = static_cast<uint8_t>(key[0]);
            // The length test must come before the variant byte is read, as a one-byte key has
            // none. A say-as of 3 bytes needs a key of at least 5.
            if (sayAsLength > MAX_SAYAS_DATA || keyLength < 2u + sayAsLength ||
                static_cast<uint8_t>(key[1]) > 3)
                throw BadSyntax{};
            EntryList *list = createList(key);
            if (!list) {
                module->reportError("%s (%d): cannot insert exception into database",
                                    EXCEPTION_LEXICON_BIN_SOURCE, __LINE__);
                return -1;
            }
            ExceptionEntry *previous = nullptr;
            // Starting as an alternative puts the first entry in the list. With A 0x41 B 0x42 C
            // 0x00 the list holds A and C, and B hangs on A as its next part.
            uint8_t separator = NEXT_ALTERNATIVE;
            for (;;) {
                auto entry = makeOwned<ExceptionEntry>();
                string(entry->phonemic);
                string(entry->orthographic);
                string(entry->category);
                string(entry->lemma);
                string(entry->audio.src);
                string(entry->audio.ref);
                entry->audio.gain = std::bit_cast<float>(u32());
                entry->audio.speed = std::bit_cast<float>(u32());
                entry->audio.tempo = std::bit_cast<float>(u32());
                entry->languageCode = static_cast<int32_t>(u32());
                entry->countryCode = static_cast<int32_t>(u32());
                entry->scope = static_cast<int32_t>(u32());
                exact(&entry->prefer, 1);
                uint32_t metaCount = u32();
                // Every key takes four bytes: a count the file cannot hold is not allocated.
                if (metaCount >
                    (stream.getSize() - static_cast<uint64_t>(stream.getPosition())) / 4) {
                    // Moving to the end makes the handler below report an unexpected end of file.
                    // With 10 bytes left, at most 2 keys are accepted.
                    stream.seek(0, 2);
                    throw ShortRead{};
                }
                entry->metaKeys.reserve(metaCount);
                for (uint32_t i = 0; i < metaCount; ++i)
                    entry->metaKeys.push_back(u32());
                if (checkEntryThrough(callback, *entry, name) != 0) {
                    module->reportError("%s : error in content", name);
                    return 2;
                }
                ExceptionEntry *added = entry.get();
                if (separator == NEXT_PART && previous) {
                    previous->next = std::move(entry);
                } else {
                    list->push_back(std::move(entry));
                }
                previous = added;
                exact(&separator, 1);
                if (separator == LAST_ENTRY)
                    break;
                if (separator != NEXT_PART && separator != NEXT_ALTERNATIVE) {
                    module->reportError("%s: incorrect syntax", name);
                    return 2;
                }
            }
        }
    } catch (const ShortRead &) {
        if (static_cast<uint64_t>(stream.getPosition()) >= stream.getSize())
            module->reportError("%s: unexpected end-of-file", name);
        else
            module->reportError("%s: failed to read file", name);
        return -1;
    } catch (const BadSyntax &) {
        module->reportError("%s: incorrect syntax", name);
        return 2;
    }
}

} // namespace tessivane
