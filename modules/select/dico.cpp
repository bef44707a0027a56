/*
 * Opens the matrix, segmentation and signal files of a unit dictionary and hands out byte ranges
 * from them. Each open calls openFile and then readHeader, which checks the header's text fields
 * and sets headerLength; this must come first, since later offsets count from the header's end or
 * from the list area behind the matrix cells. Those ranges go through takePart, which refuses
 * whatever leaves the file. The parts returned by getUnits, getSegment and getSignal are still
 * held, so giving them back falls to the caller.
 */
#include "modules/select/dico.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace tessivane {

namespace {

// The limits are inclusive: a version of 31 characters passes and one of 32 is refused.
constexpr size_t VERSION_LIMIT = 31;
constexpr size_t IDENTIFIER_LIMIT = 47;
constexpr int32_t FREQUENCY_MIN = 8000;
constexpr int32_t FREQUENCY_MAX = 48000;

// The order must follow DicoComponent, because readHeader compares an index into this table with
// the expected component.
const char *const componentNames[] = {"AXM", "SGM", "ANA"};
// The period values read with a segment record's head at once.
constexpr int64_t SEGMENT_VALUES_GUESS = 96;

// Put together byte by byte, so neither the alignment of p nor the host's byte order matters.
uint32_t readLe32(const uint8_t *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t readLe16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Optional blanks and sign, then the leading digits, in 32 bits; no digits read 0.
int32_t readDecimal(const std::string &text) {
    const char *p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Unsigned arithmetic keeps overflow defined: 4294967301 wraps to 5. The sign is applied last,
    // so "-12" becomes 0 - 12 and casts to -12.
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

const char *baseName(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The header's fields, one after the other, never beyond the header's end; past the fields
// that are there, every field reads empty.
class FieldWalker {
public:
    // Only borrows the bytes, so the part behind them must stay held while fields are read. The
    // strings returned are copies and outlive it.
    FieldWalker(const uint8_t *data, size_t end) : data(data), end(end) {}
    std::string next() {
        if (position >= end)
            return std::string();
        const uint8_t *start = data + position;
        const void *nul = std::memchr(start, 0, end - position);
        size_t length = nul ? static_cast<const uint8_t *>(nul) - start : end - position;
        // Steps over the terminator too. After an unterminated last field this is one past the
        // end, which the test at the top of next() covers.
        position += length + 1;
        return std::string(reinterpret_cast<const char *>(start), length);
    }

private:
    const uint8_t *data;
    size_t end;
    size_t position = 0;
};

} // namespace

void DicoFile::openFile(const char *filePath, bool paged) {
    // Kept for the error messages; a null path reads as empty there.
    path = filePath ? filePath : "";
    file.reset(new (std::nothrow) FileRef(owner, true));
    if (!file)
        throwError(ERR_MEMORY);
    file->open(filePath, paged);
}

FilePart DicoFile::takePart(int64_t offset, int64_t size, const char *what) const {
    int64_t fileSize = getFileSize();
    // Once offset is known not to exceed fileSize, subtracting cannot overflow, as offset + size
    // could. The lower bound keeps callers out of the header, and is only meaningful after
    // readHeader has set headerLength.
    if (offset < headerLength || size < 0 || offset > fileSize || size > fileSize - offset)
        fail(owner, ERR_CONFIG, "%s at offset %lld (%lld bytes) lies outside file %s (%lld bytes)",
             what, static_cast<long long>(offset), static_cast<long long>(size), path.c_str(),
             static_cast<long long>(fileSize));
    return file->getPart(offset, size);
}

void DicoFile::findHeaderEnd(const uint8_t *data, size_t size) {
    if (size == 0)
        fail(owner, ERR_CONFIG, "File %s is empty: it holds no unit dictionary", path.c_str());
    size = std::min<size_t>(size, DICO_HEADER_LIMIT);
    // The header ends at the first two zero bytes in a row. An empty field in the middle would
    // therefore end it early, its terminator directly following the previous one.
    size_t i = 0;
    while (i + 1 < size && !(data[i] == 0 && data[i + 1] == 0))
        ++i;
    // The padding must lie in the bytes looked at too: a shorter file holds no header.
    size_t p = i + 2;
    // Rounds up to a multiple of 4. With the zero pair at 41 and 42, p is 43 and end is 44, so
    // byte 43 is padding and must be zero; with the pair at 42 and 43 there is no padding.
    size_t end = (p + 3) & ~size_t{3};
    if (i + 1 >= size || end > size)
        fail(owner, ERR_CONFIG, "Header not found (too big ?) in file %s", path.c_str());
    for (; p < end; ++p)
        if (data[p] != 0)
            fail(owner, ERR_CONFIG, "Invalid separator at position %d in file %s",
                 static_cast<int>(p), path.c_str());
    headerLength = static_cast<uint32_t>(end);
}

void DicoFile::readHeader(DicoComponent expected, DicoHeader &header) {
    int64_t size = std::min<int64_t>(getFileSize(), DICO_HEADER_LIMIT);
    // Taken directly from the file, because takePart checks against headerLength, which is not
    // known yet.
    FilePart part = file->getPart(0, size);
    const char *p = path.c_str();
    // Every refusal gives the part back before the code is thrown.
    auto refuse = [&](const char *format, auto... args) {
        file->releasePart(part);
        fail(owner, ERR_CONFIG, format, args...);
    };
    try {
        findHeaderEnd(part.data, part.size);
    } catch (...) {
        file->releasePart(part);
        throw;
    }
    FieldWalker fields(part.data, headerLength);

    std::string component = fields.next();
    int found = -1;
    for (int c = 0; c < 3; ++c)
        if (component == componentNames[c])
            found = c;
    // A name outside the table and a valid name of another component get different messages; the
    // latter means that the files were mixed up.
    if (found < 0)
        refuse("Unknown component found in file %s, found %s", p, component.c_str());
    if (found != expected)
        refuse("Bad component found in file %s, found %s", p, component.c_str());

    std::string order = fields.next();
    if (order == "BE")
        refuse("Bad byte order found in file %s, found %s", p, order.c_str());
    if (order != "LE")
        refuse("Unknown byte order found in file %s, found %s", p, order.c_str());

    std::string structure = fields.next();
    if (structure.size() > VERSION_LIMIT)
        refuse("'structure version' field too long in file %s", p);
    if (structure != "DU2") {
        const char *kinds[] = {"matrix", "segmentation", "signal"};
        file->releasePart(part);
        fail(owner, ERR_CONFIG,
             "Invalid %s structure version found in file %s, found %s, wanted %s", kinds[expected],
             p, structure.c_str(), "DU2");
    }

    std::string content = fields.next();
    if (content.size() > VERSION_LIMIT)
        refuse("'content version' field too long in file %s", p);
    header.component = found;
    header.contentVersion = content;

    auto readFrequency = [&]() {
        std::string text = fields.next();
        int32_t frequency = readDecimal(text);
        // Text without digits reads as 0 and is refused here as well.
        if (frequency < FREQUENCY_MIN || frequency > FREQUENCY_MAX)
            refuse("Invalid signal frequency found in file %s, found %s", p, text.c_str());
        header.frequency = frequency;
    };

    if (expected == DICO_AXM) {
        std::string identifier = fields.next();
        if (identifier.size() > IDENTIFIER_LIMIT)
            refuse("'identifier' field too long in file %s", p);
        header.identifier = identifier;
        std::string language = fields.next();
        if (header.language.parse(language.c_str(), language.size()) != 0)
            refuse("Invalid language found in file %s, found %s", p, language.c_str());
        std::string type = fields.next();
        // Doubles as the mark for "no match", so it has to be set before the search. Case is
        // ignored for the type, unlike for the other names compared here.
        header.type = DICO_TYPE_NONE;
        for (int t = DICO_DIPHONE; t <= DICO_SNF; ++t)
            if (strcasecmp(type.c_str(), dicoTypeName(t)) == 0)
                header.type = t;
        if (header.type == DICO_TYPE_NONE)
            refuse("Invalid dico type found in file %s, found %s", p, type.c_str());
        // The cast keeps the count within 0 to 255, which bounds the matrix at 255 * 255 = 65025
        // cells.
        header.phonemeCount = static_cast<uint8_t>(readDecimal(fields.next()));
    } else if (expected == DICO_SGM) {
        readFrequency();
    } else {
        std::string encoding = fields.next();
        if (encoding.size() > VERSION_LIMIT)
            refuse("'signal encoding' field too long in file %s", p);
        const char *exact[] = {"lin", "loia", "loimu", "hnml", "hnmc"};
        const char *prefixes[] = {"g722.1", "g726", "opus"};
        header.coding = -1;
        for (int c = 0; c < 5; ++c)
            if (encoding == exact[c])
                header.coding = c;
        // These encodings match by their beginning only, so a suffix is allowed; the full text is
        // kept in header.encoding. The codes count up from DICO_CODING_G722_1 and must stay in the
        // order of the prefixes.
        for (int c = 0; c < 3 && header.coding < 0; ++c)
            if (encoding.compare(0, std::strlen(prefixes[c]), prefixes[c]) == 0)
                header.coding = DICO_CODING_G722_1 + c;
        if (header.coding < 0)
            refuse("Invalid signal encoding found in file %s, found %s", p, encoding.c_str());
        header.encoding = encoding;
        readFrequency();
    }
    file->releasePart(part);
}

// The cells stay held from open until here. The base class still has its file at this point, since
// base members are destroyed after this body.
DicoMatrix::~DicoMatrix() {
    if (file)
        file->releasePart(cells);
}

void DicoMatrix::open(const char *filePath, bool paged) {
    openFile(filePath, paged);
    readHeader(DICO_AXM, header);
    // Widened to 64 bits so that the size of the n by n cells is computed without overflow.
    int64_t n = header.phonemeCount;
    cells = takePart(headerLength, DICO_CELL_SIZE * n * n, "The matrix cells");
    listArea = headerLength + DICO_CELL_SIZE * n * n;
    // Diphone units consist of the head alone, so this stride is already final for them; other
    // types add their descriptor's record size at the end.
    stride = DICO_UNIT_HEAD_SIZE;
    if (header.type == DICO_DIPHONE) {
        if (header.contentVersion != "DI1")
            fail(owner, ERR_CONFIG, "bad version for %s (%s). %s expected", path.c_str(),
                 header.contentVersion.c_str(), "DI1");
        return;
    }
    std::unique_ptr<UnitDescriptor> descriptor = createUnitDescriptor(header.language, header.type);
    if (!descriptor) {
        const char *tag = header.language.tagText();
        fail(owner, ERR_CONFIG, "%s(%d): language (%s) not supported for type %s",
             baseName(__FILE__), __LINE__, tag ? tag : "", dicoTypeName(header.type));
    }
    // The record layout depends on language and type, and the header must name that same layout,
    // or the records would be read at other offsets.
    if (header.contentVersion != descriptor->getName())
        fail(owner, ERR_CONFIG, "bad version for %s (%s). %s expected", path.c_str(),
             header.contentVersion.c_str(), descriptor->getName());
    stride = DICO_UNIT_HEAD_SIZE + descriptor->getRecordSize();
}

// Looks up row left, column right in the matrix and follows the cell's offset to a list: a 4-byte
// count, then count units of stride bytes. An index outside the matrix gives count 0 and an empty
// part, leaving realLeft and realRight untouched; an empty list does set them.
FilePart DicoMatrix::getUnits(int left, int right, uint32_t &count, int &realLeft,
                              int &realRight) const {
    count = 0;
    int n = header.phonemeCount;
    if (left < 0 || left >= n || right < 0 || right >= n || !cells.data)
        return FilePart();
    const uint8_t *cell = cells.data + DICO_CELL_SIZE * (static_cast<size_t>(left) * n + right);
    int64_t offset = readLe32(cell);
    realLeft = readLe16(cell + 4);
    realRight = readLe16(cell + 6);
    FilePart head = takePart(listArea + offset, 4, "The unit list");
    count = readLe32(head.data);
    file->releasePart(head);
    if (count == 0)
        return FilePart();
    // The product is formed in 64 bits, so a huge count is refused by takePart instead of wrapping
    // to a small size.
    return takePart(listArea + offset + 4, int64_t{count} * stride, "The unit list");
}

DicoSegmentation::~DicoSegmentation() = default;

void DicoSegmentation::open(const char *filePath, bool paged) {
    openFile(filePath, paged);
    readHeader(DICO_SGM, header);
    if (header.contentVersion != "SPEECHCODEC2")
        fail(owner, ERR_CONFIG, "bad version for %s (%s). %s expected", path.c_str(),
             header.contentVersion.c_str(), "SPEECHCODEC2");
}

FilePart DicoSegmentation::getSegment(int64_t offset) const {
    int64_t at = int64_t{headerLength} + offset;
    // Most records hold at most SEGMENT_VALUES_GUESS period values: one part takes the head and
    // the values together, and only a longer record is taken again.
    const int64_t fileSize = getFileSize();
    // Makes certain that the head fits, so that the count at byte 14 can be read from the part
    // even where the file's end cuts the guess short.
    if (offset >= 0 && at <= fileSize - DICO_SEGMENT_HEAD_SIZE) {
        FilePart part = takePart(
            at, std::min<int64_t>(DICO_SEGMENT_HEAD_SIZE + 2 * SEGMENT_VALUES_GUESS, fileSize - at),
            "The segment record");
        const int64_t size = DICO_SEGMENT_HEAD_SIZE + 2 * int64_t{readLe16(part.data + 14)};
        // With 40 values the part is trimmed to the head plus 80 bytes. With 100 the record needs
        // 200 bytes after the head, more than the 192 guessed, and is taken again in full.
        if (size <= static_cast<int64_t>(part.size)) {
            part.size = static_cast<size_t>(size);
            return part;
        }
        file->releasePart(part);
        return takePart(at, size, "The segment record");
    }
    // A negative offset, or a head that would run past the file's end, arrives here and is refused
    // by takePart with its usual message.
    FilePart head = takePart(at, DICO_SEGMENT_HEAD_SIZE, "The segment record");
    int64_t m = readLe16(head.data + 14);
    file->releasePart(head);
    return takePart(at, DICO_SEGMENT_HEAD_SIZE + 2 * m, "The segment record");
}

DicoSignal::~DicoSignal() = default;

void DicoSignal::open(const char *filePath, bool paged) {
    openFile(filePath, paged);
    readHeader(DICO_ANA, header);
    if (header.contentVersion != "CT1")
        fail(owner, ERR_CONFIG, "bad version for %s (%s). %s expected", path.c_str(),
             header.contentVersion.c_str(), "CT1");
}

FilePart DicoSignal::getSignal(int64_t offset, int64_t size) const {
    // A negative offset would point into the header, which takePart refuses.
    return takePart(int64_t{headerLength} + offset, size, "The unit signal");
}

} // namespace tessivane
