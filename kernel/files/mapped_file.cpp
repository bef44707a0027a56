/*
 * Gives out byte ranges of a file, or of a member inside a tar archive, from entries shared across
 * the process. A FileRef splits its specification into path and name, and the table returns the
 * entry under that key or has a new one opened, which settles offset, size and access mode.
 * getPart() then serves a range from one mapping, a view of its own or a copy, depending on that
 * mode. MappedStream holds a single part while open and reads it by position. Parts have to be
 * released before the reference they came from is closed.
 */
#include "kernel/files/mapped_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <utility>

#include "kernel/core/shared_table.h"

namespace tessivane {

namespace {

using FileKey = std::pair<std::string, std::string>; // name, path

// Never destroyed, so that references released during the process's exit still find it.
SharedTable<FileKey, MappedFile> &openFiles() {
    static auto *table = new SharedTable<FileKey, MappedFile>("open-file table");
    return *table;
}

constexpr size_t kTarBlock = 512;
// Hops through link headers before a chain is taken for a loop.
constexpr int kMaxTarLinks = 32;
// Gives a part of size 0 a non-null pointer; MappedStream takes null data to mean that it is not
// open.
const uint8_t kEmptyData[1] = {0};

void vreportFailure(const Reporter *owner, bool strict, const char *format, va_list args) {
    if (owner)
        owner->vreport(strict ? TessivaneTrace::TRACE_ERROR : TessivaneTrace::TRACE_WARNING, format,
                       args);
}

// Takes the reporter and strictness from the caller because an entry is shared between FileRefs
// that may differ in both. A lenient caller gets ERR_WARNING thrown in place of the code, but
// ERR_MEMORY is thrown unchanged to either.
[[noreturn]] __attribute__((format(printf, 4, 5))) void
failPart(const Reporter *owner, bool strict, int code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportFailure(owner, strict, format, args);
    va_end(args);
    throwError(strict || code == ERR_MEMORY ? static_cast<ErrorCode>(code) : ERR_WARNING);
}

// A NUL-terminated field of at most n bytes.
std::string headerText(const uint8_t *field, size_t n) {
    size_t length = 0;
    while (length < n && field[length])
        length++;
    return std::string(reinterpret_cast<const char *>(field), length);
}

// Octal digits, other characters skipped; false when the value does not fit 33 bits.
bool headerNumber(const uint8_t *field, size_t n, uint64_t &value) {
    value = 0;
    for (size_t i = 0; i < n; i++) {
        if (field[i] >= '0' && field[i] <= '9') {
            // The limit is tested after each digit, so value has at most 33 bits before a
            // multiplication and cannot wrap in 64. The text "0000644" gives 6 * 64 + 4 * 8 + 4 =
            // 420.
            value = value * 8 + (field[i] - '0');
            if (value > 0x1FFFFFFFFull)
                return false;
        }
    }
    return true;
}

// Drops one leading "/" or "./". findTarMember() passes both names through here, so a request for
// "a/b" matches a member stored as "./a/b". The result points into name.
const char *withoutRoot(const std::string &name) {
    const char *p = name.c_str();
    if (p[0] == '/')
        return p + 1;
    if (p[0] == '.' && p[1] == '/')
        return p + 2;
    return p;
}

} // namespace

MappedFile::MappedFile(const Reporter *owner, bool strict, FileAccessMode mode, std::string name,
                       std::string path)
    : owner(owner), strict(strict), mode(mode), name(std::move(name)), path(std::move(path)) {}

MappedFile::~MappedFile() {
    unmapView(whole);
    closeFile(mapping);
    closeFile(file);
}

const MappedFile *MappedFile::find(const std::string &name, const std::string &path) {
    return openFiles().peek(FileKey(name, path));
}

int MappedFile::getReferenceCount() const {
    return openFiles().references(this);
}

// For failures while opening, when owner is still set; open() clears it at its end, and parts go
// through failPart() instead.
void MappedFile::fail(int code, const char *format, ...) const {
    va_list args;
    va_start(args, format);
    vreportFailure(owner, strict, format, args);
    va_end(args);
    throwError(strict || code == ERR_MEMORY ? static_cast<ErrorCode>(code) : ERR_WARNING);
}

void MappedFile::openPlain() {
    offset = 0;
    int fd = openFileForReading(path.c_str());
    if (fd < 0)
        fail(ERR_CONFIG, "cannot open file %s", name.c_str());
    int64_t length = openFileSize(fd);
    closeFile(fd);
    if (length < 0)
        fail(ERR_CONFIG, "cannot tell file pointer position on %s", name.c_str());
    // Offsets and sizes are 32-bit.
    if (length > INT32_MAX)
        fail(ERR_CONFIG, "file %s is too large", name.c_str());
    size = static_cast<int32_t>(length);
}

void MappedFile::openMember() {
    offset = 0;
    size = 0;
    int archive = openFileForReading(path.c_str());
    if (archive < 0)
        fail(ERR_CONFIG, "cannot open archive %s", path.c_str());
    // fail() leaves by exception, so a destructor has to close the descriptor.
    struct Closer {
        int fd;
        ~Closer() { closeFile(fd); }
    } closer{archive};
    int64_t archiveSize = openFileSize(archive);
    if (archiveSize < 0)
        fail(ERR_CONFIG, "cannot move file pointer on %s", path.c_str());
    int linksFollowed = 0;
    // Each pass reads one header at offset. Another name moves offset forward and link hops are
    // limited, so the search ends with a match or an exception.
    while (findTarMember(archive, static_cast<uint64_t>(archiveSize), linksFollowed) != 0) {
    }
}

int MappedFile::findTarMember(int archive, uint64_t archiveSize, int &linksFollowed) {
    uint8_t header[kTarBlock];
    ssize_t got = readAt(archive, header, kTarBlock, offset);
    if (got < 0)
        fail(ERR_CONFIG, "cannot move file pointer on %s", path.c_str());
    // A short read means the archive has run out, and a zero first byte is the empty block that
    // closes a tar archive; either way the member is not there.
    if (static_cast<size_t>(got) < kTarBlock || header[0] == 0)
        fail(ERR_CONFIG, "cannot find file %s in archive %s", name.c_str(), path.c_str());
    if (memcmp(header + 257, "ustar", 5) != 0)
        fail(ERR_CONFIG, "archive format not supported");

    // Writers sum the header bytes unsigned; some old ones summed them signed. Either matches.
    uint64_t stored;
    headerNumber(header + 148, 8, stored);
    // The checksum is defined with its own eight bytes counted as spaces, so both sums begin at 8
    // * 32 = 256 and the loop passes over bytes 148 to 155.
    int64_t signedSum = 8 * ' ';
    uint64_t unsignedSum = 8 * ' ';
    for (size_t i = 0; i < kTarBlock; i++) {
        if (i >= 148 && i < 156)
            continue;
        signedSum += static_cast<int8_t>(header[i]);
        unsignedSum += header[i];
    }
    if (static_cast<int64_t>(stored) != signedSum && stored != unsignedSum)
        fail(ERR_CONFIG, "checksum error in archive %s", path.c_str());

    uint64_t memberSize;
    if (!headerNumber(header + 124, 12, memberSize) || memberSize > INT32_MAX)
        fail(ERR_CONFIG, "file size out of range in archive %s", path.c_str());
    uint64_t dataStart = uint64_t{offset} + kTarBlock;

    std::string headerName = headerText(header, 100);
    if (strcmp(withoutRoot(name), withoutRoot(headerName)) != 0) {
        // Data is padded to whole blocks. A member of 1000 bytes takes (1000 + 511) / 512 = 2
        // blocks, so after a header at 0 the next one is at 512 + 1024 = 1536.
        uint64_t blocks = (memberSize + kTarBlock - 1) / kTarBlock;
        uint64_t following = dataStart + blocks * kTarBlock;
        if (following >= archiveSize || following > UINT32_MAX)
            fail(ERR_CONFIG, "cannot find file %s in archive %s", name.c_str(), path.c_str());
        offset = static_cast<uint32_t>(following);
        return 1;
    }

    char type = static_cast<char>(header[156]);
    if (type == 0 || type == '0') {
        if (dataStart + memberSize > archiveSize || dataStart > UINT32_MAX)
            fail(ERR_CONFIG, "file %s in archive %s is truncated", name.c_str(), path.c_str());
        offset = static_cast<uint32_t>(dataStart);
        size = static_cast<int32_t>(memberSize);
        return 0;
    }
    // A hard or symbolic link carries no data here. Its target becomes the name sought, and the
    // search restarts at the first header because the target may lie before the link.
    if (type == '1' || type == '2') {
        if (++linksFollowed > kMaxTarLinks)
            fail(ERR_CONFIG, "too many links followed for file %s in archive %s", name.c_str(),
                 path.c_str());
        try {
            name = headerText(header + 157, 100);
        } catch (const std::bad_alloc &) {
            fail(ERR_MEMORY, "cannot allocate memory for file name");
        }
        offset = 0;
        size = 0;
        return 1;
    }
    fail(ERR_CONFIG, "file %s in archive %s is not a regular file", name.c_str(), path.c_str());
}

void MappedFile::open() {
    if (name == path)
        openPlain();
    else
        openMember();
    // An empty file has nothing to map, and readCopy() serves size 0 without reading.
    if (size == 0)
        mode = FILE_ACCESS_READ_COPIES;

    if (mode == FILE_ACCESS_WHOLE_MAPPING) {
        int fd = openFileForReading(path.c_str());
        if (fd < 0)
            fail(ERR_CONFIG, "cannot open file for mapping: %s", path.c_str());
        int mapped = mapView(fd, offset, static_cast<size_t>(size), whole);
        closeFile(fd);
        if (mapped != 0) {
            if (owner)
                owner->reportWarning("cannot map file %s, offset %d, size %d (fallback to read "
                                     "file method)",
                                     path.c_str(), static_cast<int>(offset), size);
            // Not fatal: the new mode makes the later block open the file for reading, which is
            // why that block is not an else branch.
            mode = FILE_ACCESS_READ_COPIES;
        }
    } else if (mode == FILE_ACCESS_VIEWS) {
        mapping = openFileForReading(path.c_str());
        if (mapping < 0)
            fail(ERR_CONFIG, "cannot open file for mapping: %s", path.c_str());
    }
    if (mode == FILE_ACCESS_READ_COPIES) {
        file = openFileForReading(path.c_str());
        if (file < 0)
            fail(ERR_CONFIG, "cannot open file %s", path.c_str());
    }
    // The opening owner may go away before the entry does.
    owner = nullptr;
}

FilePart MappedFile::getPart(int64_t partOffset, int64_t partSize, const Reporter *reporter,
                             bool strictPart) const {
    // The order of the tests matters: partOffset is known to lie in 0 to size before it is
    // subtracted, and no sum is formed that could overflow. With size 100, 20 bytes at offset 90
    // are refused as 20 > 10, while 0 bytes at offset 100 are allowed.
    if (partOffset < 0 || partSize < 0 || partOffset > size || partSize > size - partOffset)
        failPart(reporter, strictPart, ERR_MISUSE, "mappedfile %s accessed out of range",
                 name.c_str());
    FilePart part;
    part.size = static_cast<size_t>(partSize);
    uint64_t absolute = uint64_t{offset} + static_cast<uint64_t>(partOffset);
    switch (mode) {
    case FILE_ACCESS_WHOLE_MAPPING:
        // The mapping already starts at offset, so partOffset is added here and not absolute.
        part.data = whole.data + partOffset;
        return part;
    case FILE_ACCESS_VIEWS:
        if (partSize == 0) {
            part.data = kEmptyData;
            return part;
        }
        // A small part (a unit's segment record or signal) is read into a copy: a view of its
        // own would cost a mapping, a page fault and an unmapping for a few bytes.
        if (part.size <= VIEW_COPY_LIMIT) {
            readCopy(mapping, absolute, part, reporter, strictPart);
            return part;
        }
        if (mapView(mapping, absolute, part.size, part.view) != 0)
            failPart(reporter, strictPart, ERR_MISUSE, "cannot map file %s, offset %d, size %d",
                     path.c_str(), static_cast<int>(absolute), static_cast<int>(partSize));
        part.data = part.view.data;
        return part;
    case FILE_ACCESS_READ_COPIES:
        readCopy(file, absolute, part, reporter, strictPart);
        return part;
    }
    return part;
}

void MappedFile::readCopy(int fd, uint64_t absolute, FilePart &part, const Reporter *reporter,
                          bool strictPart) const {
    // With nothrow, a lack of memory can be reported before ERR_MEMORY is thrown. At least one
    // byte is allocated so that an empty part has non-null data too.
    part.copy.reset(new (std::nothrow) uint8_t[part.size ? part.size : 1]);
    if (!part.copy)
        failPart(reporter, strictPart, ERR_MEMORY, "Cannot allocate memory for part (size %d)",
                 static_cast<int>(part.size));
    ssize_t got = part.size ? readAt(fd, part.copy.get(), part.size, absolute) : 0;
    if (got < 0)
        failPart(reporter, strictPart, ERR_MISUSE, "Cannot seek at offset %d in file %s",
                 static_cast<int>(absolute), name.c_str());
    // A short read is a failure and not a shorter part, so callers can count on part.size bytes.
    if (static_cast<size_t>(got) != part.size)
        failPart(reporter, strictPart, ERR_MISUSE, "Cannot read %u bytes at offset %d in file %s",
                 static_cast<unsigned>(part.size), static_cast<int>(absolute), name.c_str());
    part.data = part.copy.get();
}

// Needs no look at the mode: a part of the whole mapping has neither view nor copy of its own, and
// that mapping stays until the entry is destroyed.
void MappedFile::releasePart(FilePart &part) const {
    unmapView(part.view);
    part.copy.reset();
    part.data = nullptr;
    part.size = 0;
}

// Lets go of the old entry first, so a failure leaves the reference empty. In "*a.tar@dir/x" the
// star selects read copies, the path is "a.tar" and the name "dir/x"; without '@' name and path
// are equal. The mode is not in the key, so a later user shares an entry in the mode its first
// opener chose.
void FileRef::open(const char *specification, bool prefix) {
    close();
    if (!specification)
        failPart(owner, strict, ERR_CONFIG, "cannot open file %s", "(null)");
    std::string path, name;
    FileAccessMode mode = prefix ? FILE_ACCESS_VIEWS : FILE_ACCESS_WHOLE_MAPPING;
    try {
        if (specification[0] == '*') {
            mode = FILE_ACCESS_READ_COPIES;
            specification++;
        }
        path = specification;
        size_t at = path.find('@');
        if (at != std::string::npos) {
            name = path.substr(at + 1);
            path.resize(at);
        } else {
            name = path;
        }
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }

    // A link in a member's header renames the entry, so the table keys it by what was asked.
    try {
        // Copied before the lambda moves name and path away.
        FileKey key(name, path);
        file = openFiles().acquire(owner, key, [&] {
            auto entry =
                std::make_unique<MappedFile>(owner, strict, mode, std::move(name), std::move(path));
            entry->open();
            return entry;
        });
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void FileRef::close() {
    if (!file)
        return;
    openFiles().release(owner, file);
    file = nullptr;
}

FilePart FileRef::getPart(int64_t offset, int64_t size) const {
    if (!file)
        failPart(owner, strict, ERR_MISUSE, "mappedfile %s accessed out of range", "(none)");
    return file->getPart(offset, size, owner, strict);
}

// Without an entry nothing is released, so parts have to go back before close().
void FileRef::releasePart(FilePart &part) const {
    if (file)
        file->releasePart(part);
}

// The part taken here backs the later reads, which only move position within it. A prefix size
// selects views mode, so that a short prefix of a large file does not map the whole of it.
void MappedStream::open(const char *specification, uint64_t prefixSize) {
    if (opened)
        throwError(ERR_MISUSE);
    opened = true;
    try {
        ref.open(specification, prefixSize != 0);
        uint64_t length = static_cast<uint64_t>(ref.getSize());
        if (prefixSize != 0)
            length = std::min(length, prefixSize);
        part = ref.getPart(0, static_cast<int64_t>(length));
    } catch (...) {
        // Also resets opened, so the stream can be opened again after a failure.
        close();
        throw;
    }
    data = part.data ? part.data : kEmptyData;
    size = part.size;
    position = 0;
}

size_t MappedStream::read(void *destination, size_t elementSize, size_t count) {
    if (!data || !destination || elementSize == 0 || count == 0)
        return 0;
    uint64_t remaining = size - static_cast<uint64_t>(position);
    // Comparing with remaining / elementSize avoids a product that could overflow. With 10 bytes
    // left, elements of 4 and a count of 3, 3 > 2 holds, so all 10 bytes are copied and 10 / 4 = 2
    // is returned.
    uint64_t n = count > remaining / elementSize ? remaining : uint64_t{elementSize} * count;
    memcpy(destination, data + position, static_cast<size_t>(n));
    position += static_cast<int64_t>(n);
    return static_cast<size_t>(n / elementSize);
}

// The early return leaves buffer as it was; past it, buffer gets its NUL. A long token is split
// over calls: with capacity 4, "value" comes back as "val" and then "ue".
size_t MappedStream::readToken(char *buffer, size_t capacity, const char *delimiters) {
    if (!data || !buffer || !delimiters || capacity == 0 || static_cast<uint64_t>(position) >= size)
        return 0;
    auto isDelimiter = [delimiters](uint8_t c) {
        // strchr() also matches the terminating NUL, so without the first test a zero byte in the
        // data would count as a delimiter.
        return c != 0 && strchr(delimiters, c) != nullptr;
    };
    while (static_cast<uint64_t>(position) < size && isDelimiter(data[position]))
        position++;
    size_t length = 0;
    while (length + 1 < capacity && static_cast<uint64_t>(position) < size &&
           !isDelimiter(data[position]))
        buffer[length++] = static_cast<char>(data[position++]);
    buffer[length] = 0;
    return length;
}

// Computes in 64 bits, so position plus offset cannot overflow. A target equal to the size is
// allowed and makes the next read return 0; a refused seek leaves position alone.
int MappedStream::seek(int32_t offset, int whence) {
    int64_t target;
    int64_t end = static_cast<int64_t>(size);
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
        target = position + offset;
        break;
    case 2:
        if (offset > 0)
            return -1;
        target = end + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > end)
        return -1;
    position = target;
    return 0;
}

void MappedStream::close() {
    sectionName.reset();
    // Must come before the reference is closed, as FileRef::releasePart() needs the entry.
    ref.releasePart(part);
    ref.close();
    data = nullptr;
    size = 0;
    position = 0;
    opened = false;
}

} // namespace tessivane
