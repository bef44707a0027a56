#pragma once
// The serialised items that OutputBinary::writeItems receives and InputBinary::readItems gives:
// their type numbers, a reader of the envelopes and of the fields of a body, and the engine's
// one-line description of an item. docs/engine.md gives the body of every type.
#include <tessivane/export.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tessivane {

// The type number that opens every serialised item.
enum TESSIVANE_ITEM_TYPE : int32_t {
    TESSIVANE_ITEM_TXT = 0,
    TESSIVANE_ITEM_PHO = 1,
    TESSIVANE_ITEM_SIL = 2,
    TESSIVANE_ITEM_SIG = 3,
    TESSIVANE_ITEM_UAC_FAC = 4,
    TESSIVANE_ITEM_UAC_ID_POL = 5,
    TESSIVANE_ITEM_GROUPE = 6,
    TESSIVANE_ITEM_SGM = 7,
    TESSIVANE_ITEM_LNGST = 8,
    TESSIVANE_ITEM_OPTIONS = 9,
    TESSIVANE_ITEM_PTM_WORD = 10,
    TESSIVANE_ITEM_PTM_SEPR = 11,
    TESSIVANE_ITEM_MARKER = 12,
    TESSIVANE_ITEM_RATE = 13,
    TESSIVANE_ITEM_PITCH = 14,
    TESSIVANE_ITEM_PROSODY = 15,
    TESSIVANE_ITEM_VOLUME = 16,
    TESSIVANE_ITEM_AUDIO = 17,
    TESSIVANE_ITEM_OUTPUT = 18, // never serialised
    TESSIVANE_ITEM_RAW = 19,
    TESSIVANE_ITEM_IDS = 20,
    TESSIVANE_ITEM_TIMBRE = 21,
    TESSIVANE_ITEM_ENR = 22,
    TESSIVANE_ITEM_SAY_AS = 23,
    TESSIVANE_ITEM_LEXICON = 24,
    TESSIVANE_ITEM_LOOKUP = 25,
    TESSIVANE_ITEM_CHECKSUM = 26,
    TESSIVANE_ITEM_LANGUAGE = 27,
    TESSIVANE_ITEM_VISEME = 28,
};

inline constexpr int TESSIVANE_ITEM_TYPE_COUNT = 29;

// "TXT", "PHO" ... for the serialised types, null for 18 and numbers outside 0 to 28.
inline const char *getSerializedItemName(int32_t type) {
    static const char *const names[TESSIVANE_ITEM_TYPE_COUNT] = {
        "TXT",     "PHO",     "SIL",      "SIG",      "UAC_FAC", "UAC_ID_POL", "GROUPE", "SGM",
        "LNGST",   "OPTIONS", "PTM_WORD", "PTM_SEPR", "MARKER",  "RATE",       "PITCH",  "PROSODY",
        "VOLUME",  "AUDIO",   nullptr,    "RAW",      "IDS",     "TIMBRE",     "ENR",    "SAY_AS",
        "LEXICON", "LOOKUP",  "CHECKSUM", "LANGUAGE", "VISEME"};
    return type >= 0 && type < TESSIVANE_ITEM_TYPE_COUNT ? names[type] : nullptr;
}

// Reads the fields of one item body in stream order. Numbers are in the machine's byte order;
// a read that would pass the end returns false and leaves the position where it was.
class ItemBodyReader {
public:
    ItemBodyReader(const void *body, size_t length)
        : data(static_cast<const unsigned char *>(body)), length(body ? length : 0) {}

    bool readInt8(int8_t &value) { return readValue(value); }
    bool readInt16(int16_t &value) { return readValue(value); }
    bool readInt32(int32_t &value) { return readValue(value); }
    bool readFloat(float &value) { return readValue(value); }
    // A 32-bit length and that many bytes; length -1 is a null text (isNull set, text empty).
    bool readString(std::string &text, bool *isNull = nullptr) {
        size_t start = position;
        int32_t n = 0;
        if (!readInt32(n))
            return false;
        if (n >= 0 && static_cast<size_t>(n) > remaining()) {
            position = start;
            return false;
        }
        if (isNull)
            *isNull = n < 0;
        text.assign(reinterpret_cast<const char *>(data + position), n < 0 ? 0 : n);
        position += n < 0 ? 0 : static_cast<size_t>(n);
        return true;
    }
    // Copies n bytes (the samples of a SIG item, the data of a RAW item).
    bool readBytes(void *destination, size_t n) {
        if (n > remaining())
            return false;
        if (n)
            std::memcpy(destination, data + position, n);
        position += n;
        return true;
    }
    bool skip(size_t n) {
        if (n > remaining())
            return false;
        position += n;
        return true;
    }
    size_t remaining() const { return length - position; }
    const unsigned char *current() const { return data + position; }

private:
    template <class T> bool readValue(T &value) {
        if (remaining() < sizeof(T))
            return false;
        std::memcpy(&value, data + position, sizeof(T));
        position += sizeof(T);
        return true;
    }

    const unsigned char *data;
    size_t length;
    size_t position = 0;
};

// Walks the envelopes of a run of serialised items: a 32-bit type, a 32-bit body length and the
// body. next() is false at the end, and also when the bytes end inside an envelope or give a
// negative length, which failed() then tells.
class ItemReader {
public:
    ItemReader(const void *bytes, size_t length)
        : data(static_cast<const unsigned char *>(bytes)), length(bytes ? length : 0) {}

    bool next() {
        if (position == length || broken)
            return false;
        int32_t header[2];
        if (length - position < sizeof header) {
            broken = true;
            return false;
        }
        std::memcpy(header, data + position, sizeof header);
        if (header[1] < 0 || static_cast<size_t>(header[1]) > length - position - sizeof header) {
            broken = true;
            return false;
        }
        itemType = header[0];
        bodyStart = position + sizeof header;
        bodySize = static_cast<size_t>(header[1]);
        position = bodyStart + bodySize;
        return true;
    }

    int32_t type() const { return itemType; }
    const void *body() const { return data + bodyStart; }
    size_t bodyLength() const { return bodySize; }
    ItemBodyReader fields() const { return ItemBodyReader(data + bodyStart, bodySize); }
    bool failed() const { return broken; }

private:
    const unsigned char *data;
    size_t length;
    size_t position = 0;
    size_t bodyStart = 0;
    size_t bodySize = 0;
    int32_t itemType = -1;
    bool broken = false;
};

// The line the engine's trace writes for this item ("TXT          encoding:UTF8 lg:5 'Hello'"),
// in UTF-8: texts held in a single-byte encoding (cp1252 for French words) are converted. 0 with
// the line stored, 5 when the type has no serialised form or the body does not hold its
// fields, 4 when memory runs out.
TESSIVANE_API int describeItem(int32_t type, const void *body, size_t length, std::string &line);

} // namespace tessivane
