/*
 * Turns items into a byte stream and back, and writes each item as a trace line. An item in the
 * stream is an envelope of type and body length, 4 bytes each, followed by the fields its write
 * appends; reading takes the envelope apart first, then lets the item read its body from a reader
 * limited to that body. No field carries a name or tag, so read and write of a class must agree on
 * the order and width of every field. Numbers are copied in the machine's own byte order. Counts
 * are checked against the bytes left before arrays are allocated, and failures leave as thrown
 * error codes, possibly with some fields already overwritten.
 */
#include "kernel/items/serialize.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include <tessivane/io.h>

namespace tessivane {

// Checks that count elements of elementSize stream bytes are still there, without moving the
// position. It divides the remaining bytes instead of multiplying the count, so a huge count
// cannot overflow: with 20 bytes left and elements of 8, 20 / 8 gives 2 and a count of 3 is
// refused. An elementSize of 0 leaves only the sign check.
void BinaryReader::require(int64_t count, size_t elementSize) const {
    if (count < 0)
        throwError(ERR_MISUSE);
    if (elementSize != 0 && static_cast<uint64_t>(count) > remaining() / elementSize)
        throwError(ERR_MISUSE);
}

namespace {

// Reads one number at the position and steps over it. The position can have any alignment, hence
// the memcpy instead of a cast pointer. When too few bytes are left it throws before moving, so
// the position still points at the value that did not fit.
template <class T> T readValue(BinaryReader &reader) {
    if (reader.remaining() < sizeof(T))
        throwError(ERR_MISUSE);
    T value;
    std::memcpy(&value, reader.data + reader.position, sizeof(T));
    reader.position += sizeof(T);
    return value;
}

} // namespace

int8_t BinaryReader::readInt8() {
    return readValue<int8_t>(*this);
}
int16_t BinaryReader::readInt16() {
    return readValue<int16_t>(*this);
}
int32_t BinaryReader::readInt32() {
    return readValue<int32_t>(*this);
}
float BinaryReader::readFloat() {
    return readValue<float>(*this);
}

// Copies n bytes out. The destination is zeroed before the length check, so a caller that catches
// the error finds zeros there and not old contents; the position has not moved in that case. With
// n at 0 the destination is not touched and may be null.
void BinaryReader::readBytes(void *destination, size_t n) {
    if (n == 0)
        return;
    std::memset(destination, 0, n);
    if (remaining() < n)
        throwError(ERR_MISUSE);
    std::memcpy(destination, data + position, n);
    position += n;
}

// Reads a length and that many bytes, the form writeString gives: "ab" is the number 2 followed by
// two bytes, six in all. A negative length stands for a null string and a length of 0 for an empty
// one, so the two stay distinct across a round trip.
OwnedString BinaryReader::readString() {
    const uint64_t start = position;
    int32_t n = readInt32();
    OwnedString text;
    if (n < 0)
        return text;
    if (remaining() < static_cast<size_t>(n)) {
        // Steps back over the length already read, so that a string cut short leaves the reader
        // where the string began.
        position = start;
        throwError(ERR_MISUSE);
    }
    text.set(reinterpret_cast<const char *>(data + position), static_cast<size_t>(n));
    position += static_cast<size_t>(n);
    return text;
}

// Reads a type, a length and that many bytes into buffer, replacing what it held. This is the
// layout of both writeBuffer and writeItem, which lets DataLink::read use it to lift a whole item
// out of the stream. A length of 0 or less gives an empty buffer that still has its type.
void BinaryReader::readBuffer(TypedBuffer &buffer) {
    const uint64_t start = position;
    if (remaining() < 8)
        throwError(ERR_MISUSE);
    int32_t type = readInt32();
    int32_t n = readInt32();
    // Emptied before the size check: when the bytes run short, the buffer is left with length 0
    // and the new type, not with its former bytes.
    buffer.length = 0;
    buffer.type = type;
    if (n <= 0)
        return;
    if (remaining() < static_cast<size_t>(n)) {
        position = start;
        throwError(ERR_MISUSE);
    }
    try {
        buffer.append(data + position, static_cast<size_t>(n));
    } catch (int) {
        // A failed append also puts the reader back in front of the type, so the position moves
        // past the block only once its bytes are in the buffer.
        position = start;
        throw;
    }
    position += static_cast<size_t>(n);
}

// Copies from an absolute offset and leaves the position alone. The offset is tested first so that
// length - at cannot wrap below zero: with length 10 and at 8, two bytes are left and n of 3 is
// refused. Testing at + n instead could overflow for a very large n.
void BinaryReader::copyAt(size_t at, void *destination, size_t n) const {
    if (at > length || n > length - at)
        throwError(ERR_MISUSE);
    if (n > 0)
        std::memcpy(destination, data + at, n);
}

namespace {

// Makes room for n more bytes. The buffer itself grows exactly; doubling keeps a stream of small
// writes linear.
void makeRoom(GrowableBuffer &out, size_t n) {
    // With 60 of 64 bytes used, 8 more want 68 and the doubled 128 wins; 100 more want 160, which
    // is beyond 128 and is taken as it is. A buffer without capacity doubles to 0, so it gets just
    // what is wanted.
    size_t wanted = out.length + n;
    size_t doubled = out.capacity * 2;
    out.reserve(doubled > wanted ? doubled : wanted);
}

// Appends n bytes (n above 0) in place: the fields of an item cost a copy each, no call.
inline void putBytes(GrowableBuffer &out, const void *bytes, size_t n) {
    // Relies on length never exceeding capacity, since the difference is unsigned. Comparing the
    // free room with n also avoids a sum that could overflow.
    if (out.capacity - out.length < n)
        makeRoom(out, n);
    std::memcpy(out.data + out.length, bytes, n);
    out.length += n;
}

// Appends the bytes of a number as they lie in memory, the exact counterpart of readValue. The
// width follows from T, so the type at the call decides the stream layout.
template <class T> inline void put(GrowableBuffer &out, T value) {
    putBytes(out, &value, sizeof value);
}

} // namespace

// Accepts a null pointer as long as n is 0; RawItem::write and writeBuffer can pass one for an
// item or buffer without data.
void writeBytes(GrowableBuffer &out, const void *bytes, size_t n) {
    if (n > 0)
        putBytes(out, bytes, n);
}

void writeInt8(GrowableBuffer &out, int8_t value) {
    put(out, value);
}
void writeInt16(GrowableBuffer &out, int16_t value) {
    put(out, value);
}
void writeInt32(GrowableBuffer &out, int32_t value) {
    put(out, value);
}
void writeFloat(GrowableBuffer &out, float value) {
    put(out, value);
}

// Writes the length without the NUL, then the bytes; null becomes a length of -1 with no bytes,
// which readString turns back into null. A text too long for a signed 32-bit length is refused
// before anything is appended.
void writeString(GrowableBuffer &out, const char *text) {
    if (!text) {
        writeInt32(out, -1);
        return;
    }
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throwError(ERR_MEMORY);
    writeInt32(out, static_cast<int32_t>(n));
    writeBytes(out, text, n);
}

void writeBuffer(GrowableBuffer &out, const TypedBuffer &buffer) {
    if (buffer.length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throwError(ERR_MEMORY);
    writeInt32(out, buffer.type);
    writeInt32(out, static_cast<int32_t>(buffer.length));
    writeBytes(out, buffer.data, buffer.length);
}

// Appends one item with its envelope, or nothing at all for OUTPUT. A GROUPE item, whose body is a
// single byte, takes 9 bytes: its type, the length 1 and the flag.
void writeItem(GrowableBuffer &out, const Item &item) {
    if (item.type == ITEM_OUTPUT)
        return;
    // The body is written in place behind its envelope, whose length is filled in afterwards.
    const size_t start = out.length;
    try {
        writeInt32(out, item.type);
        writeInt32(out, 0);
        item.write(out);
    } catch (int) {
        // Cuts off the half-written item, so that out ends after the last complete one and can
        // still be read. Capacity gained on the way is kept.
        out.length = start;
        throw;
    }
    // The 8 bytes are the type and the length placeholder; the length counts the body only.
    const size_t body = out.length - start - 8;
    if (body > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        out.length = start;
        throwError(ERR_MEMORY);
    }
    const int32_t length = static_cast<int32_t>(body);
    // The place is found from the offset start and the current out.data, because the buffer may
    // have moved to a new block while the body was appended. A pointer taken before item.write
    // could be dangling here. Offset 4 skips the type.
    std::memcpy(out.data + start + 4, &length, 4);
}

// A link without an item adds nothing to the stream, so the reader gets no sign that the link was
// there.
void DataLink::write(GrowableBuffer &out) const {
    if (item)
        writeItem(out, *item);
}

// Takes the whole envelope off the reader before the item is made. The item then reads from a
// reader over its own body and cannot run into the next item, and when createItem refuses the
// body, reader already stands behind it. The link's item is replaced only after createItem has
// succeeded.
void DataLink::read(BinaryReader &reader) {
    TypedBuffer buffer;
    reader.readBuffer(buffer);
    BinaryReader body(buffer);
    attach(createItem(owner, body));
}

// Traces the item carried, or a fixed message when there is none. With printLock the value of
// locked goes out as a message of its own ahead of the item's line.
void DataLink::dump(Reporter &reporter, bool printLock) const {
    if (!item) {
        reporter.traceMessage(true, "DATA, no item");
        return;
    }
    if (printLock)
        reporter.traceMessage(false, "%d ", locked);
    item->dump(reporter);
}

namespace {

// Collects the pieces of one dump line.
class Line {
public:
    // Formats into a stack buffer first and measures the result; only a piece of 256 characters or
    // more is formatted a second time into a string of the right size. The count n excludes the
    // NUL, so 255 characters still fit the first way. A piece that cannot be formatted is left
    // out. The attribute counts the hidden object pointer as argument 1, hence 2 and 3.
    void add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        char piece[256];
        va_list args;
        va_start(args, format);
        int n = vsnprintf(piece, sizeof piece, format, args);
        va_end(args);
        if (n < 0)
            return;
        if (static_cast<size_t>(n) < sizeof piece) {
            text.append(piece, static_cast<size_t>(n));
            return;
        }
        std::string wide(static_cast<size_t>(n) + 1, '\0');
        // The first vsnprintf has used up the argument list, so it must be started again for the
        // second pass.
        va_start(args, format);
        vsnprintf(wide.data(), wide.size(), format, args);
        va_end(args);
        text.append(wide.data(), static_cast<size_t>(n));
    }
    void addRaw(const char *bytes, size_t n) { text.append(bytes, n); }
    // The text goes through "%s" because it can contain percent signs from item texts, which must
    // not be taken as format directives.
    void send(Reporter &reporter) const { reporter.traceMessage(true, "%s", text.c_str()); }

    std::string text;
};

// Gives null strings a printable form, since passing null for %s is undefined.
const char *orNull(const char *text) {
    return text ? text : "(null)";
}

// Appends text character by character, at most limit characters (0: no limit); returns true
// when text remained after the limit.
bool addText(Line &line, const char *text, int encoding, size_t limit, bool separators) {
    if (!text)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(text);
    size_t left = std::strlen(text);
    const bool utf8 = encoding == TESSIVANE_UTF8;
    const bool ownTable = encoding == TESSIVANE_CP1250 || encoding == TESSIVANE_CP1252 ||
                          encoding == TESSIVANE_CP1256;
    // The table is indexed by encoding code minus 1. Encodings without a table of their own here
    // fall back to the CP437 entry; for UTF-8 the entry is picked but not used.
    const Charset &charset = charsetTable[(ownTable ? encoding : TESSIVANE_CP437) - 1];
    size_t count = 0;
    while (left > 0) {
        // Tested only while bytes are left, so a text of exactly limit characters returns false
        // and one character more returns true. The limit counts characters, not bytes.
        if (limit && count == limit)
            return true;
        uint32_t cp = 0;
        size_t n;
        if (utf8) {
            n = static_cast<size_t>(utf8Decode(reinterpret_cast<const char *>(p), left, &cp));
        } else {
            n = 1;
            cp = p[0];
            // Only bytes within first to last are mapped through the table; the others keep their
            // own value as code point.
            if (charset.table && p[0] >= charset.first && p[0] <= charset.last)
                cp = charset.table[p[0] - charset.first];
        }
        bool shown = n > 0 && (separators ? (uisalnum(cp) || uispunct(cp)) : uisgraph(cp) != 0);
        if (shown) {
            // The code point serves only to decide whether the character is shown. What is written
            // are the original bytes, so the trace line keeps the encoding of the item.
            line.add("%.*s", static_cast<int>(n), reinterpret_cast<const char *>(p));
        } else {
            // A character that is not shown appears as the hex of its first byte, 0x0A as (0a),
            // and only that byte is consumed. The remaining bytes of a multi-byte character are
            // then examined on their own. The step of 1 also keeps the loop moving when the
            // decoder accepts no bytes.
            line.add("(%02x)", p[0]);
            n = 1;
        }
        p += n;
        left -= n;
        ++count;
    }
    return false;
}

// Refuses a negative count or one whose elements cannot all be in the remaining bytes, and
// otherwise passes it through. The wireSize is what one element takes in the stream, which can be
// less than the size of its struct in memory.
int checkedCount(BinaryReader &reader, int32_t count, size_t wireSize) {
    reader.require(count, wireSize);
    return count;
}

} // namespace

// TXT

void TxtItem::read(BinaryReader &reader) {
    encoding = reader.readInt32();
    text = reader.readString();
}

void TxtItem::write(GrowableBuffer &out) const {
    writeInt32(out, encoding);
    writeString(out, text);
}

void TxtItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s encoding:%s lg:%d '", "TXT", getTextEncodingName(encoding),
             text ? static_cast<int>(std::strlen(text)) : 0);
    // A text of over 80 characters ends in [...] in place of the closing quote; lg still gives its
    // full length in bytes.
    bool more = addText(line, text, encoding, 80, false);
    line.add(more ? "[...]" : "'");
    line.send(reporter);
}

// PHO

void PhoItem::read(BinaryReader &reader) {
    // The segment count comes first in the stream, long before the segments themselves. It is held
    // in a local until it has been checked, so a refused body does not change segmentCount.
    int16_t segments16 = reader.readInt16();
    index = reader.readInt16();
    phonemeClass = reader.readInt8();
    subclass = reader.readInt8();
    flags = static_cast<uint8_t>(reader.readInt8());
    startValue = reader.readInt16();
    startAux = reader.readInt16();
    label = reader.readString();
    // A value of -1 is the default of class and subclass, so it is accepted beside their real
    // ranges.
    if (phonemeClass < -1 || phonemeClass > 3 || subclass < -1 || subclass > 16 || segments16 < 0 ||
        segments16 > 3)
        throwError(ERR_MISUSE);
    // A segment takes 8 bytes: four fields of 16 bits.
    reader.require(segments16, 8);
    segmentCount = segments16;
    segments.reset();
    if (segmentCount > 0) {
        segments = allocateArray<PhoSegment>(segmentCount);
        for (int i = 0; i < segmentCount; ++i) {
            segments[i].reference = reader.readInt16();
            // The unsigned length travels through a signed 16-bit field and the cast restores it:
            // 40000 is written as -25536 and comes back as 40000.
            segments[i].length = static_cast<uint16_t>(reader.readInt16());
            segments[i].delta = reader.readInt16();
            segments[i].aux = reader.readInt16();
        }
    }
    samples = reader.readInt32();
    int16_t count = reader.readInt16();
    idxMiddle = reader.readInt16();
    if (count < 0)
        throwError(ERR_MISUSE);
    // A curve has 4 bytes for each pitch value and one voicing byte between neighbours, 4 * count
    // + count - 1 in all: 3 values need 14 bytes. An empty curve skips the check, as the formula
    // would give -1 and be refused.
    if (count > 0)
        reader.require(static_cast<int64_t>(count) * 5 - 1, 1);
    pitchCount = count;
    pitchs.reset();
    voisement.reset();
    if (count > 0) {
        // The growing array takes this block as full, so the first points appended later
        // reallocate it.
        pitchs = allocateArray<int32_t>(count);
        for (int i = 0; i < count; ++i)
            pitchs[i] = reader.readInt32();
        // A single value has no interval to describe, so voisement stays null; write and dump both
        // allow for that.
        if (count > 1) {
            voisement = allocateArray<uint8_t>(count - 1);
            for (int i = 0; i < count - 1; ++i)
                voisement[i] = static_cast<uint8_t>(reader.readInt8());
        }
    }
}

void PhoItem::write(GrowableBuffer &out) const {
    // The count written depends on the array being there. An item with a count but no segments is
    // written as having none, which keeps the stream readable.
    const int segs = segments ? segmentCount : 0;
    writeInt16(out, static_cast<int16_t>(segs));
    writeInt16(out, index);
    writeInt8(out, static_cast<int8_t>(phonemeClass));
    writeInt8(out, static_cast<int8_t>(subclass));
    writeInt8(out, static_cast<int8_t>(flags));
    writeInt16(out, startValue);
    writeInt16(out, startAux);
    writeString(out, label);
    for (int i = 0; i < segs; ++i) {
        writeInt16(out, segments[i].reference);
        writeInt16(out, static_cast<int16_t>(segments[i].length));
        writeInt16(out, segments[i].delta);
        writeInt16(out, segments[i].aux);
    }
    writeInt32(out, samples);
    const int count = pitchs ? pitchCount : 0;
    writeInt16(out, static_cast<int16_t>(count));
    writeInt16(out, idxMiddle);
    for (int i = 0; i < count; ++i)
        writeInt32(out, pitchs[i]);
    // Without voicing flags zeros are written in their place, because read expects count - 1 of
    // these bytes whenever there is a curve.
    for (int i = 0; i < count - 1; ++i)
        writeInt8(out, static_cast<int8_t>(voisement ? voisement[i] : 0));
}

void PhoItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s %-2s", "PHO", orNull(label));
    if (segmentCount > 0 && segments) {
        line.add("  [%3d,%d]", startValue, startAux);
        // The segments hold differences, and the line shows the running sum: a start of 100 with
        // deltas 5 and -3 prints 105 and then 102.
        int value = startValue;
        for (int i = 0; i < segmentCount; ++i) {
            value += segments[i].delta;
            line.add(" %3u [%3d,%d]", static_cast<unsigned>(segments[i].length), value,
                     segments[i].aux);
        }
    }
    if (pitchCount > 0 && pitchs) {
        line.add("  %dsamples %dpitchs idxMiddle:%d pitchs,voisement:", samples, pitchCount,
                 idxMiddle);
        // Each pitch value but the last is paired with the voicing byte that follows it; the last
        // one is printed alone below.
        for (int i = 0; i + 1 < pitchCount; ++i)
            line.add(" %u,%u", static_cast<unsigned>(pitchs[i]),
                     static_cast<unsigned>(voisement ? voisement[i] : 0));
        line.add(" %u", static_cast<unsigned>(pitchs[pitchCount - 1]));
    } else if (samples != 0) {
        line.add("  %d%s", samples, label ? "samples" : "ms");
    }
    line.add(" ");
    line.send(reporter);
}

// SIL

void SilItem::read(BinaryReader &reader) {
    duration = reader.readInt32();
    percent = reader.readInt32();
    silType = reader.readInt8();
}

void SilItem::write(GrowableBuffer &out) const {
    writeInt32(out, duration);
    writeInt32(out, percent);
    // Only 8 bits travel, so silType must stay within -128 to 127 to come back unchanged.
    writeInt8(out, static_cast<int8_t>(silType));
}

void SilItem::dump(Reporter &reporter) const {
    if (percent <= 0)
        reporter.traceMessage(true, "%-12s %dms (silType=%d)", "SIL", duration, silType);
    else
        reporter.traceMessage(true, "%-12s %dms %d%% (silType=%d)", "SIL", duration, percent,
                              silType);
}

// SIG

void SigItem::read(BinaryReader &reader) {
    // Reads the header into locals and checks it as a whole before touching the item, so a header
    // that is refused leaves the samples held as they were.
    int32_t count = reader.readInt32();
    int32_t bytes = reader.readInt32();
    int16_t code = reader.readInt16();
    // The frequency travels in 16 bits; read unsigned so that 44100 and 48000 Hz survive.
    uint16_t rate = static_cast<uint16_t>(reader.readInt16());
    int width = bytesPerSampleOf(code);
    if (width == 0 || count < 0)
        throwError(ERR_MISUSE);
    // The byte count is redundant and must agree with the samples: 1000 samples of 2 bytes need
    // exactly 2000. The product is formed in 64 bits, so a large count cannot wrap round to a
    // matching value.
    if (static_cast<int64_t>(count) * width != bytes)
        throwError(ERR_MISUSE);
    reader.require(count, static_cast<size_t>(width));
    data.reset();
    capacity = 0;
    if (count > 0) {
        data = allocateArray<uint8_t>(static_cast<size_t>(bytes));
        reader.readBytes(data.get(), static_cast<size_t>(bytes));
        // Capacity is counted in samples, like sampleCount, not in bytes.
        capacity = count;
    }
    coding = code;
    bytesPerSample = static_cast<int8_t>(width);
    sampleCount = count;
    byteCount = bytes;
    frequency = rate;
}

void SigItem::write(GrowableBuffer &out) const {
    const int32_t count = data ? sampleCount : 0;
    writeInt32(out, count);
    // Worked out from the samples instead of taken from byteCount, so that it meets the equality
    // read insists on.
    writeInt32(out, count * bytesPerSample);
    writeInt16(out, static_cast<int16_t>(coding));
    // The low 16 bits are kept: 48000 goes out as -17536 and read turns it back into 48000.
    // Frequencies up to 65535 Hz survive this way.
    writeInt16(out, static_cast<int16_t>(frequency));
    if (count > 0)
        writeBytes(out, data.get(), static_cast<size_t>(count) * bytesPerSample);
}

void SigItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %s %dHz %dsamples %dbytes", "SIG",
                          getSignalCodingName(coding), frequency, sampleCount, byteCount);
}

// UAC_FAC

namespace {

// Reads one of the two target lists of a UAC_FAC item. A target takes 6 bytes, three fields of 16
// bits, and a negative count is refused by the check. The old array is dropped before the new one
// is allocated.
void readTargets(BinaryReader &reader, int16_t &count, std::unique_ptr<UacTarget[]> &targets) {
    int16_t n = reader.readInt16();
    checkedCount(reader, n, 6);
    targets.reset();
    count = n;
    if (n > 0) {
        targets = allocateArray<UacTarget>(n);
        for (int i = 0; i < n; ++i) {
            targets[i].iTA = reader.readInt16();
            targets[i].pitch = reader.readInt16();
            targets[i].eneD = reader.readInt16();
        }
    }
}

// Writes the list in the form readTargets expects; a missing array counts as an empty list,
// whatever count says.
void writeTargets(GrowableBuffer &out, int16_t count, const UacTarget *targets) {
    const int n = targets ? count : 0;
    writeInt16(out, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        writeInt16(out, targets[i].iTA);
        writeInt16(out, targets[i].pitch);
        writeInt16(out, targets[i].eneD);
    }
}

void dumpTargets(Line &line, int16_t count, const UacTarget *targets) {
    // Dividing by 4096, which is 2 to the 12th, undoes the fixed point: a stored 6144 prints as
    // 1.500000.
    for (int i = 0; targets && i < count; ++i)
        line.add("  %d/%f/%f", targets[i].iTA, targets[i].pitch / 4096.0, targets[i].eneD / 4096.0);
}

} // namespace

void UacFacItem::read(BinaryReader &reader) {
    offSig = reader.readInt32();
    lg = reader.readInt32();
    nextUac = reader.readInt32();
    // This nbTA is a plain value carried along. The number of marks is nbTAg, read further down.
    nbTA = reader.readInt16();
    offsigUt = reader.readInt32();
    int16_t n = reader.readInt16();
    // A mark takes 9 bytes in the stream, 4 + 4 + 1, whereas the struct in memory is padded;
    // sizeof would refuse bodies that are complete.
    checkedCount(reader, n, 9);
    marks.reset();
    nbTAg = n;
    if (n > 0) {
        marks = allocateArray<UacMark>(n);
        for (int i = 0; i < n; ++i) {
            marks[i].pos = reader.readInt32();
            marks[i].lg = reader.readInt32();
            marks[i].voisement = static_cast<uint8_t>(reader.readInt8());
        }
    }
    readTargets(reader, nbTSg, targetsSg);
    readTargets(reader, nbTSd, targetsSd);
}

void UacFacItem::write(GrowableBuffer &out) const {
    writeInt32(out, offSig);
    writeInt32(out, lg);
    writeInt32(out, nextUac);
    writeInt16(out, nbTA);
    writeInt32(out, offsigUt);
    const int n = marks ? nbTAg : 0;
    writeInt16(out, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i) {
        writeInt32(out, marks[i].pos);
        writeInt32(out, marks[i].lg);
        writeInt8(out, static_cast<int8_t>(marks[i].voisement));
    }
    writeTargets(out, nbTSg, targetsSg.get());
    writeTargets(out, nbTSd, targetsSd.get());
}

void UacFacItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s offSig:%d lg:%d nextUac:%d nbTAg:%d offsigUt:%d nbTA:%d (pos/lg/voisement):",
             "UAC_FAC", offSig, lg, nextUac, nbTAg, offsigUt, nbTA);
    for (int i = 0; marks && i < nbTAg; ++i)
        line.add(" %d/%d/%d", marks[i].pos, marks[i].lg, marks[i].voisement);
    line.add(", nbTSg:%d (iTA/Pitch/EneD):", nbTSg);
    dumpTargets(line, nbTSg, targetsSg.get());
    line.add(", nbTSd:%d (iTA/Pitch/EneD):", nbTSd);
    dumpTargets(line, nbTSd, targetsSd.get());
    line.add(" ");
    line.send(reporter);
}

// UAC_ID_POL

namespace {

// ids is a plain or a growing array.
template <class Array> void readIds(BinaryReader &reader, int16_t &count, Array &ids) {
    // Serves both the plain array of UAC_ID_POL and the growing one of IDS, using only reset,
    // assignment from an owned array and indexing, which both offer. Each id takes 4 bytes.
    int16_t n = reader.readInt16();
    checkedCount(reader, n, 4);
    ids.reset();
    count = n;
    if (n > 0) {
        ids = allocateArray<int32_t>(n);
        for (int i = 0; i < n; ++i)
            ids[i] = reader.readInt32();
    }
}

void writeIds(GrowableBuffer &out, int16_t count, const int32_t *ids) {
    const int n = ids ? count : 0;
    writeInt16(out, static_cast<int16_t>(n));
    for (int i = 0; i < n; ++i)
        writeInt32(out, ids[i]);
}

} // namespace

void UacIdPolItem::read(BinaryReader &reader) {
    ID = reader.readInt32();
    offSgm = reader.readInt32();
    next = reader.readInt32();
    phoGReel = reader.readInt16();
    phoDReel = reader.readInt16();
    targetCost = reader.readInt32();
    concatCost = reader.readInt32();
    action = reader.readInt16();
    readIds(reader, idCount, tabID);
}

void UacIdPolItem::write(GrowableBuffer &out) const {
    writeInt32(out, ID);
    writeInt32(out, offSgm);
    writeInt32(out, next);
    writeInt16(out, phoGReel);
    writeInt16(out, phoDReel);
    writeInt32(out, targetCost);
    writeInt32(out, concatCost);
    writeInt16(out, static_cast<int16_t>(action));
    writeIds(out, idCount, tabID.get());
}

void UacIdPolItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s ID:%d offSgm:%d next:%d phoGReel:%d phoDReel:%d targetCost:%d concatCost:%d",
             "UAC_ID_POL", ID, offSgm, next, phoGReel, phoDReel, targetCost, concatCost);
    // The action is traced only together with a list of ids; without one the line does not mention
    // it.
    if (idCount > 0 && tabID) {
        line.add(" action:%d tabID:[", action);
        // Ids are shown unsigned, so a stored -1 appears as 4294967295.
        for (int i = 0; i < idCount; ++i)
            line.add("%lu ", static_cast<unsigned long>(static_cast<uint32_t>(tabID[i])));
        line.add("] ");
    } else {
        line.add(" ");
    }
    line.send(reporter);
}

// GROUPE, SGM

void GroupeItem::read(BinaryReader &reader) {
    flagGroupe = reader.readInt8();
}
void GroupeItem::write(GrowableBuffer &out) const {
    writeInt8(out, flagGroupe);
}
void GroupeItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %d", "GROUPE", flagGroupe);
}

void SgmItem::read(BinaryReader &reader) {
    code = reader.readInt16();
    number = reader.readInt16();
}

void SgmItem::write(GrowableBuffer &out) const {
    writeInt16(out, code);
    writeInt16(out, number);
}

void SgmItem::dump(Reporter &reporter) const {
    // A code without a name is traced as its number, so unknown breaks still show up.
    if (const char *name = getSgmKindName(code))
        reporter.traceMessage(true, "%-12s %s %d", "SGM", name, number);
    else
        reporter.traceMessage(true, "%-12s %d %d", "SGM", code, number);
}

// LNGST

void LngstItem::read(BinaryReader &reader) {
    encoding = reader.readInt32();
    // The order of this array is the order in the stream and must match the one in write. The
    // order in dump differs and concerns only the trace line.
    OwnedString *texts[] = {&word, &lemma,    &punct,   &eos,     &tag,
                            &xsc,  &phonetic, &bracket, &comment, &inputText};
    for (OwnedString *text : texts)
        *text = reader.readString();
    pronType = reader.readInt8();
    tagType = reader.readInt8();
    lemmaType = reader.readInt8();
    meta = static_cast<uint32_t>(reader.readInt32());
    int32_t lists = reader.readInt32();
    // Every list takes at least its count byte, so more lists than bytes left cannot be right.
    // This bounds the array of pointers allocated next.
    checkedCount(reader, lists, 1);
    _items.reset();
    itemListCount = 0;
    if (lists > 0) {
        // The lists are gathered in a local and handed over only when all have been read. If one
        // does not fit, the local frees those already built and the item is left with no lists.
        auto built = allocateArray<std::unique_ptr<uint8_t[]>>(static_cast<size_t>(lists));
        for (int32_t i = 0; i < lists; ++i) {
            // The count byte is a count: read it unsigned.
            uint8_t n = static_cast<uint8_t>(reader.readInt8());
            reader.require(n, 1);
            // One byte more than the entries, as the count sits in front of them: a list of the
            // types 0 and 1 is stored as 2, 0, 1.
            built[i] = allocateArray<uint8_t>(static_cast<size_t>(n) + 1);
            built[i][0] = n;
            reader.readBytes(built[i].get() + 1, n);
        }
        _items = std::move(built);
        itemListCount = lists;
    }
}

void LngstItem::write(GrowableBuffer &out) const {
    writeInt32(out, encoding);
    const OwnedString *texts[] = {&word, &lemma,    &punct,   &eos,     &tag,
                                  &xsc,  &phonetic, &bracket, &comment, &inputText};
    for (const OwnedString *text : texts)
        writeString(out, *text);
    writeInt8(out, static_cast<int8_t>(pronType));
    writeInt8(out, static_cast<int8_t>(tagType));
    writeInt8(out, static_cast<int8_t>(lemmaType));
    writeInt32(out, static_cast<int32_t>(meta));
    const int32_t lists = _items ? itemListCount : 0;
    writeInt32(out, lists);
    for (int32_t i = 0; i < lists; ++i) {
        const uint8_t *list = _items[i].get();
        // A list that was never allocated is written as a count of 0 and reads back as an
        // allocated list without entries.
        const uint8_t n = list ? list[0] : 0;
        writeInt8(out, static_cast<int8_t>(n));
        if (n > 0)
            writeBytes(out, list + 1, n);
    }
}

void LngstItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "LNGST");
    const struct {
        const char *format;
        const char *value;
    } texts[] = {{" word:%s", word},      {" lemma:%s", lemma},       {" inputText:%s", inputText},
                 {" punct:%s", punct},    {" eos:%s", eos},           {" tag:%s", tag},
                 {" xsc:%s", xsc},        {" phonetic:%s", phonetic}, {" bracket:%s", bracket},
                 {" comment:%s", comment}};
    // Only null texts are skipped; an empty one is printed as a label with nothing behind it,
    // which tells the two apart.
    for (const auto &text : texts)
        if (text.value)
            line.add(text.format, text.value);
    if (pronType != -1)
        line.add(" pronType:%d", pronType);
    if (tagType != -1)
        line.add(" tagType:%d", tagType);
    if (lemmaType != -1)
        line.add(" lemmaType:%d", lemmaType);
    if (meta != 0)
        line.add(" meta:%08x", meta);
    // These tests ask whether a string is non-null, not whether it has characters. The encoding is
    // left out when none of the four texts is there.
    if (word || lemma || inputText || punct)
        line.add(" encoding:%s", getTextEncodingName(encoding));
    if (itemListCount > 0 && _items) {
        line.add(" items:");
        for (int32_t i = 0; i < itemListCount; ++i) {
            line.add("[");
            const uint8_t *list = _items[i].get();
            // The comma goes in front of each entry but the first. The entries start one place
            // behind the count.
            for (int k = 0; list && k < list[0]; ++k)
                line.add(k ? ",%d" : "%d", list[k + 1]);
            line.add("]");
        }
    }
    line.send(reporter);
}

// OPTIONS

void OptionsItem::read(BinaryReader &reader) {
    accentuation = reader.readInt16();
    pauses = reader.readInt16();
}

void OptionsItem::write(GrowableBuffer &out) const {
    writeInt16(out, static_cast<int16_t>(accentuation));
    writeInt16(out, static_cast<int16_t>(pauses));
}

void OptionsItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "OPTIONS");
    // The unset value -1 prints nothing, while a value that was set to something other than 1 or 2
    // prints DEFAULT.
    if (accentuation != -1)
        line.add(" accentuation:%s", accentuation == 1   ? "NONE"
                                     : accentuation == 2 ? "GIVEN"
                                                         : "DEFAULT");
    if (pauses != -1)
        line.add(" pauses:%s", pauses == 1 ? "SYNTAGMA" : pauses == 2 ? "PUNCTUATION" : "DEFAULT");
    line.send(reporter);
}

// PTM_WORD, PTM_SEPR

namespace {

// Shared by the two PTM items. The limit of 0 shows the whole text, unlike TXT, so the closing
// quote is always written.
void dumpPtm(Reporter &reporter, const char *name, const char *text, int encoding,
             bool separators) {
    Line line;
    line.add("%-12s '", name);
    addText(line, text, encoding, 0, separators);
    line.add("' encoding:%s", getTextEncodingName(encoding));
    line.send(reporter);
}

} // namespace

void PtmWordItem::read(BinaryReader &reader) {
    encoding = reader.readInt32();
    text = reader.readString();
}

void PtmWordItem::write(GrowableBuffer &out) const {
    writeInt32(out, encoding);
    writeString(out, text);
}

void PtmWordItem::dump(Reporter &reporter) const {
    dumpPtm(reporter, "PTM_WORD", text, encoding, false);
}

void PtmSeprItem::read(BinaryReader &reader) {
    encoding = reader.readInt32();
    text = reader.readString();
}

void PtmSeprItem::write(GrowableBuffer &out) const {
    writeInt32(out, encoding);
    writeString(out, text);
}

void PtmSeprItem::dump(Reporter &reporter) const {
    // With true, addText shows only letters, digits and punctuation and gives other characters in
    // hex, so that a separator made of invisible characters can be read in the trace.
    dumpPtm(reporter, "PTM_SEPR", text, encoding, true);
}

// MARKER

void MarkerItem::read(BinaryReader &reader) {
    name = reader.readString();
    kind = reader.readInt16();
    samples = static_cast<uint32_t>(reader.readInt32());
}

void MarkerItem::write(GrowableBuffer &out) const {
    writeString(out, name);
    writeInt16(out, static_cast<int16_t>(kind));
    writeInt32(out, static_cast<int32_t>(samples));
}

void MarkerItem::dump(Reporter &reporter) const {
    static const char *const kinds[] = {"NormalMarker", "WaitMarker", "StartMarker", "EndMarker",
                                        "PurgeMarker"};
    Line line;
    // Any kind outside 0 to 4, negative ones included, is shown as AutoMarker, so the index stays
    // within the five names.
    line.add("%-12s %s", "MARKER", kind >= 0 && kind <= 4 ? kinds[kind] : "AutoMarker");
    line.add(" name:%s", orNull(name));
    // The sample count is traced only for kind 1, though write stores it for all kinds.
    if (kind == 1)
        line.add(" (%lu samples)", static_cast<unsigned long>(samples));
    line.send(reporter);
}

// RATE, PITCH

void RateItem::read(BinaryReader &reader) {
    mode = reader.readInt32();
    value1 = reader.readFloat();
    value2 = reader.readFloat();
}

void RateItem::write(GrowableBuffer &out) const {
    writeInt32(out, mode);
    writeFloat(out, value1);
    writeFloat(out, value2);
}

void RateItem::dump(Reporter &reporter) const {
    // Only mode 1 counts as ON. The two values are printed in either case.
    reporter.traceMessage(true, "%-12s %s %f %f", "RATE", mode == 1 ? "ON" : "OFF", value1, value2);
}

void PitchItem::read(BinaryReader &reader) {
    mode = reader.readInt32();
    value1 = reader.readFloat();
    value2 = reader.readFloat();
}

void PitchItem::write(GrowableBuffer &out) const {
    writeInt32(out, mode);
    writeFloat(out, value1);
    writeFloat(out, value2);
}

void PitchItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %s %f %f", "PITCH", mode == 1 ? "ON" : "OFF", value1,
                          value2);
}

// PROSODY

void ProsodyItem::read(BinaryReader &reader) {
    duration = reader.readInt32();
    int32_t n = reader.readInt32();
    // A point takes 8 bytes in the stream, 4 + 2 + 2, and its fields come as pitch, format,
    // position, unlike their order in the struct.
    checkedCount(reader, n, 8);
    points.reset();
    // The count stays 0 until the points are in place, so a failure on the way leaves an item
    // without points and not a count without an array.
    pointCount = 0;
    if (n > 0) {
        auto built = allocateArray<ProsodyPoint>(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            built[i].pitch = reader.readFloat();
            built[i].format = reader.readInt16();
            built[i].position = reader.readInt16();
        }
        points = std::move(built);
    }
    pointCount = n;
}

void ProsodyItem::write(GrowableBuffer &out) const {
    writeInt32(out, duration);
    const int32_t n = points ? pointCount : 0;
    writeInt32(out, n);
    for (int32_t i = 0; i < n; ++i) {
        writeFloat(out, points[i].pitch);
        writeInt16(out, static_cast<int16_t>(points[i].format));
        writeInt16(out, points[i].position);
    }
}

void ProsodyItem::dump(Reporter &reporter) const {
    static const char *const formats[] = {"ABS_HZ", "REL_HZ", "REL_ST"};
    Line line;
    line.add("%-12s %dms (time/pitch/format):", "PROSODY", duration);
    for (int32_t i = 0; points && i < pointCount; ++i) {
        const ProsodyPoint &point = points[i];
        // The position is shown as an unsigned number, so a stored -1 would print as 65535%.
        line.add(" %d%%/%.3f/%s", static_cast<int>(static_cast<uint16_t>(point.position)),
                 point.pitch,
                 point.format >= 0 && point.format <= 2 ? formats[point.format] : "REL_PERCENT");
    }
    line.add(" ");
    line.send(reporter);
}

// VOLUME, TIMBRE

void VolumeItem::read(BinaryReader &reader) {
    value = reader.readFloat();
}
void VolumeItem::write(GrowableBuffer &out) const {
    writeFloat(out, value);
}
void VolumeItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %f", "VOLUME", value);
}

void TimbreItem::read(BinaryReader &reader) {
    value = reader.readFloat();
}
void TimbreItem::write(GrowableBuffer &out) const {
    writeFloat(out, value);
}
void TimbreItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %f", "TIMBRE", value);
}

// AUDIO

void AudioItem::read(BinaryReader &reader) {
    // The handle is a pointer that means nothing in a stream: write leaves it out and read clears
    // it. It is not freed here, because it belongs to the module playing the audio.
    fetchHandle = nullptr;
    kind = reader.readInt16();
    id = reader.readInt32();
    src = reader.readString();
    gain = reader.readFloat();
    fadeLevel = reader.readFloat();
    fadeIn = reader.readInt32();
    fadeOut = reader.readInt32();
    fadeInAttack = reader.readInt32();
    fadeInRelease = reader.readInt32();
    fadeOutAttack = reader.readInt32();
    fadeOutRelease = reader.readInt32();
    fetchTimeout = reader.readInt32();
    fetchHint = reader.readInt16();
    maxage = reader.readInt32();
    maxstale = reader.readInt32();
    clipBegin = reader.readInt32();
    clipEnd = reader.readInt32();
    repeatCount = reader.readFloat();
    repeatDur = reader.readInt32();
    speed = reader.readFloat();
    tempo = reader.readFloat();
}

// The fields kind and fetchHint are narrowed to 16 bits, the other numbers take 32. There is no
// inner count or version, so a change of order or width here must be made in read as well.
void AudioItem::write(GrowableBuffer &out) const {
    writeInt16(out, static_cast<int16_t>(kind));
    writeInt32(out, id);
    writeString(out, src);
    writeFloat(out, gain);
    writeFloat(out, fadeLevel);
    writeInt32(out, fadeIn);
    writeInt32(out, fadeOut);
    writeInt32(out, fadeInAttack);
    writeInt32(out, fadeInRelease);
    writeInt32(out, fadeOutAttack);
    writeInt32(out, fadeOutRelease);
    writeInt32(out, fetchTimeout);
    writeInt16(out, static_cast<int16_t>(fetchHint));
    writeInt32(out, maxage);
    writeInt32(out, maxstale);
    writeInt32(out, clipBegin);
    writeInt32(out, clipEnd);
    writeFloat(out, repeatCount);
    writeInt32(out, repeatDur);
    writeFloat(out, speed);
    writeFloat(out, tempo);
}

void AudioItem::dump(Reporter &reporter) const {
    static const char *const kinds[] = {"StartAudio", "EndAudio",  "StartMix",
                                        "EndMix",     "StartMask", "EndMask"};
    Line line;
    // The name table covers kinds 0 to 5; other values print (null) instead of reading beyond it.
    line.add("%-12s %s id:%d", "AUDIO", kind >= 0 && kind <= 5 ? kinds[kind] : "(null)", id);
    line.add(" src:'%s'", orNull(src));
    // From here on, options at their default value are mostly left out. The tests follow the
    // defaults of the class: 0 for gain and the simple fades, -1 for attack, release and the
    // limits, 1 for repeatCount, 100 for speed and tempo. Comparing floats exactly works because
    // an untouched field holds precisely its default.
    if (gain != 0)
        line.add(" gain:%+0.1fdB", gain);
    if (fadeLevel != 0)
        line.add(" fadeLevel:%+0.1fdB", fadeLevel);
    if (fadeIn != 0)
        line.add(" fadeIn:%dms", fadeIn);
    if (fadeOut != 0)
        line.add(" fadeOut:%dms", fadeOut);
    if (fadeInAttack != -1)
        line.add(" fadeInAttack:%dms", fadeInAttack);
    if (fadeInRelease != -1)
        line.add(" fadeInRelease:%dms", fadeInRelease);
    if (fadeOutAttack != -1)
        line.add(" fadeOutAttack:%dms", fadeOutAttack);
    if (fadeOutRelease != -1)
        line.add(" fadeOutRelease:%dms", fadeOutRelease);
    if (fetchTimeout >= 0)
        line.add(" fetchTimeout:%dms", fetchTimeout);
    line.add(" fetchHint:%s", fetchHint == 0 ? "prefetch" : "safe");
    if (maxage >= 0)
        line.add(" maxage:%d", maxage);
    if (maxstale >= 0)
        line.add(" maxstale:%d", maxstale);
    if (clipBegin > 0)
        line.add(" clipBegin:%dms", clipBegin);
    if (clipEnd >= 0)
        line.add(" clipEnd:%dms", clipEnd);
    if (repeatCount != 1)
        line.add(" repeatCount:%0.2f", repeatCount);
    if (repeatDur > 0)
        line.add(" repeatDur:%dms", repeatDur);
    if (speed != 100)
        line.add(" speed:%0.1f%%", speed);
    if (tempo != 100)
        line.add(" tempo:%0.1f%%", tempo);
    if (fetchHandle)
        line.add(" *fetchhandle*");
    line.send(reporter);
}

// OUTPUT: never serialised; it has no dump line.

void OutputItem::read(BinaryReader &) {
    // OUTPUT has no stream form, so a body claiming to be one is refused. Its empty write below is
    // not reached through writeItem, which returns early for this type.
    throwError(ERR_MISUSE);
}
void OutputItem::write(GrowableBuffer &) const {}
void OutputItem::dump(Reporter &) const {}

// RAW

void RawItem::read(BinaryReader &reader) {
    rawType = reader.readInt32();
    int32_t n = reader.readInt32();
    checkedCount(reader, n, 1);
    data.reset();
    // The size is set to its final value only after the bytes have arrived; until then the item
    // counts as empty.
    size = 0;
    if (n > 0) {
        auto bytes = allocateArray<uint8_t>(static_cast<size_t>(n));
        reader.readBytes(bytes.get(), static_cast<size_t>(n));
        data = std::move(bytes);
    }
    size = n;
}

void RawItem::write(GrowableBuffer &out) const {
    const int32_t n = data ? size : 0;
    writeInt32(out, rawType);
    writeInt32(out, n);
    writeBytes(out, data.get(), static_cast<size_t>(n));
}

void RawItem::dump(Reporter &reporter) const {
    std::string hex;
    static const char digits[] = "0123456789ABCDEF";
    // Each byte becomes two hex digits and a space, high half first: 0x4F gives "4F ". Without an
    // array the list stays empty, though the size is still printed.
    for (int32_t i = 0; data && i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
        hex += ' ';
    }
    reporter.traceMessage(true, "%-12s type:%d size:%d datas:%s", "RAW", rawType, size,
                          hex.c_str());
}

// IDS

void IdsItem::read(BinaryReader &reader) {
    // The action travels in 16 bits and is widened with its sign; the list of ids has the same
    // form as in UAC_ID_POL.
    action = reader.readInt16();
    readIds(reader, idCount, tabID);
}

void IdsItem::write(GrowableBuffer &out) const {
    writeInt16(out, static_cast<int16_t>(action));
    writeIds(out, idCount, tabID.get());
}

void IdsItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s action:%d nbID:%d tabID:[", "IDS", action, idCount);
    for (int i = 0; tabID && i < idCount; ++i)
        line.add(i ? ",%lu" : "%lu", static_cast<unsigned long>(static_cast<uint32_t>(tabID[i])));
    line.add("] ");
    line.send(reporter);
}

// ENR, SAY_AS

void EnrItem::read(BinaryReader &reader) {
    value = reader.readString();
}
void EnrItem::write(GrowableBuffer &out) const {
    writeString(out, value);
}
void EnrItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %-2s", "ENR", orNull(value));
}

void SayAsItem::read(BinaryReader &reader) {
    interpretAs = reader.readInt8();
    sayAs = reader.readString();
    format = reader.readString();
    detail = reader.readString();
}

void SayAsItem::write(GrowableBuffer &out) const {
    writeInt8(out, static_cast<int8_t>(interpretAs));
    writeString(out, sayAs);
    writeString(out, format);
    writeString(out, detail);
}

void SayAsItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "SAY_AS");
    if (interpretAs != 0)
        line.add(" interpretAs:%d", interpretAs);
    // The three texts are printed even when null, as (null), while interpretAs appears only when
    // it is not 0.
    line.add(" sayAs:%s", orNull(sayAs));
    line.add(" format:%s", orNull(format));
    line.add(" detail:%s", orNull(detail));
    line.send(reporter);
}

// LEXICON, LOOKUP

void LexiconItem::read(BinaryReader &reader) {
    uri = reader.readString();
    id = reader.readInt32();
    fetchTimeout = reader.readInt32();
    maxage = reader.readInt32();
    maxstale = reader.readInt32();
    used = static_cast<uint8_t>(reader.readInt8());
}

void LexiconItem::write(GrowableBuffer &out) const {
    writeString(out, uri);
    writeInt32(out, id);
    writeInt32(out, fetchTimeout);
    writeInt32(out, maxage);
    writeInt32(out, maxstale);
    writeInt8(out, static_cast<int8_t>(used));
}

void LexiconItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "LEXICON");
    line.add(" uri:%s", orNull(uri));
    // The defaults, -1 for the id and negative limits, are left out, so the line shows what was
    // set. A limit of 0 is a real value and is printed.
    if (id != -1)
        line.add(" id:%d", id);
    if (used)
        line.add(" used");
    if (fetchTimeout >= 0)
        line.add(" fetchTimeout:%dms", fetchTimeout);
    if (maxage >= 0)
        line.add(" maxage:%d", maxage);
    if (maxstale >= 0)
        line.add(" maxstale:%d", maxstale);
    line.send(reporter);
}

void LookupItem::read(BinaryReader &reader) {
    id = reader.readInt32();
    used = static_cast<uint8_t>(reader.readInt8());
}

void LookupItem::write(GrowableBuffer &out) const {
    writeInt32(out, id);
    writeInt8(out, static_cast<int8_t>(used));
}

void LookupItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "LOOKUP");
    if (id != -1)
        line.add(" id:%d", id);
    if (used)
        line.add(" used");
    line.send(reporter);
}

// CHECKSUM, LANGUAGE, VISEME

void ChecksumItem::read(BinaryReader &reader) {
    // The checksum passes through a signed number with its bits unchanged, so values above
    // 2147483647 come back as they were; dump prints it unsigned.
    crc = static_cast<uint32_t>(reader.readInt32());
    kept = reader.readInt32();
}

void ChecksumItem::write(GrowableBuffer &out) const {
    writeInt32(out, static_cast<int32_t>(crc));
    writeInt32(out, kept);
}

void ChecksumItem::dump(Reporter &reporter) const {
    reporter.traceMessage(true, "%-12s %lu %d", "CHECKSUM", static_cast<unsigned long>(crc), kept);
}

void LanguageItem::read(BinaryReader &reader) {
    // Both codes are widened with their sign from 16 bits, so they must lie within -32768 to 32767
    // to survive a round trip.
    languageCode = reader.readInt16();
    countryCode = reader.readInt16();
}

void LanguageItem::write(GrowableBuffer &out) const {
    writeInt16(out, static_cast<int16_t>(languageCode));
    writeInt16(out, static_cast<int16_t>(countryCode));
}

void LanguageItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s", "LANGUAGE");
    // A code of 0, the default, counts as not given and is left out of the line.
    if (languageCode != 0)
        line.add(" languageCode:%d", languageCode);
    if (countryCode != 0)
        line.add(" countryCode:%d", countryCode);
    line.send(reporter);
}

void VisemeItem::read(BinaryReader &reader) {
    visemeType = reader.readInt16();
    samples = reader.readInt32();
}

void VisemeItem::write(GrowableBuffer &out) const {
    writeInt16(out, visemeType);
    writeInt32(out, samples);
}

void VisemeItem::dump(Reporter &reporter) const {
    Line line;
    line.add("%-12s type:%d", "VISEME", visemeType);
    // The sample count is mentioned only when it is not 0; the type is printed in any case.
    if (samples != 0)
        line.add("  %d samples", samples);
    line.send(reporter);
}

} // namespace tessivane
