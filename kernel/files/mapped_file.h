#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/platform/file_mapping.h"

namespace tessivane {

enum FileAccessMode {
    FILE_ACCESS_WHOLE_MAPPING = 0,
    FILE_ACCESS_VIEWS = 1,
    FILE_ACCESS_READ_COPIES = 2,
};

// A byte range of an open file: a pointer into the whole mapping, a view of its own, or an owned
// copy. Every part taken must be released once.
struct FilePart {
    const uint8_t *data = nullptr;
    size_t size = 0;
    MappedView view;                 // views
    std::unique_ptr<uint8_t[]> copy; // read copies
};

// One entry of the process-wide open-file table, shared by every FileRef on the same name and
// path. The table opens each entry once, outside its lock, and counts the references.
class MappedFile {
public:
    MappedFile(const Reporter *owner, bool strict, FileAccessMode mode, std::string name,
               std::string path);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Opens the file or finds the tar member, reporting through the opening owner. Throws the
    // failure code.
    void open();

    // Parts of a views-mode file up to this size are read copies rather than views.
    static constexpr size_t VIEW_COPY_LIMIT = 64 * 1024;

    // size bytes from offset bytes into the data. Failures are reported through owner (when not
    // null) and thrown: 5 (4 for memory) when strict, 0 otherwise.
    FilePart getPart(int64_t offset, int64_t size, const Reporter *owner, bool strict) const;
    void releasePart(FilePart &part) const;

    const std::string &getName() const { return name; }
    const std::string &getPath() const { return path; }
    FileAccessMode getMode() const { return mode; }
    // The FileRefs that share this entry (taken under the table's lock).
    int getReferenceCount() const;
    uint32_t getOffset() const { return offset; }
    int32_t getSize() const { return size; }

    // The open entry with this name and path, or null: for checks, it takes no reference.
    static const MappedFile *find(const std::string &name, const std::string &path);

private:
    // 0 found, 1 searching further (the offset or name changed). Throws on failure.
    int findTarMember(int archive, uint64_t archiveSize, int &linksFollowed);
    void openPlain();
    void openMember();
    // Reads the part's bytes from fd into an owned copy. Throws like getPart.
    void readCopy(int fd, uint64_t absolute, FilePart &part, const Reporter *reporter,
                  bool strictPart) const;
    [[noreturn]] void fail(int code, const char *format, ...) const
        __attribute__((format(printf, 3, 4)));

    const Reporter *owner; // only used while opening: parts report through their FileRef
    bool strict;
    FileAccessMode mode;
    std::string name;
    std::string path;
    uint32_t offset = 0;
    int32_t size = 0;
    int mapping = -1; // the descriptor views are mapped from (views mode)
    MappedView whole; // whole-mapping mode
    int file = -1;    // read-copies mode; read without a shared position
};

// A user's handle on an entry of the open-file table.
class FileRef {
public:
    FileRef(const Reporter *owner, bool strict) : owner(owner), strict(strict) {}
    ~FileRef() { close(); }
    FileRef(const FileRef &) = delete;
    FileRef &operator=(const FileRef &) = delete;

    // Opens or shares the entry for "path", "*path" (read copies) or "archive.tar@member". The
    // prefix flag asks for separately mapped views. Failures are reported and thrown (3, or 0 when
    // not strict; 4 for memory); the reference then holds nothing.
    void open(const char *specification, bool prefix);
    void close();

    const char *getName() const { return file ? file->getName().c_str() : nullptr; }
    MappedFile *getFile() const { return file; }
    int32_t getSize() const { return file ? file->getSize() : 0; }
    FilePart getPart(int64_t offset, int64_t size) const;
    void releasePart(FilePart &part) const;

private:
    const Reporter *owner;
    bool strict;
    MappedFile *file = nullptr;
};

// A sequential reader over a file or a tar member.
class MappedStream {
public:
    MappedStream(const Reporter *owner, bool strict)
        : owner(owner), strict(strict), ref(owner, strict) {}
    virtual ~MappedStream() { close(); }
    MappedStream(const MappedStream &) = delete;
    MappedStream &operator=(const MappedStream &) = delete;

    // Opens the file and takes its data (at most prefixSize bytes when it is not 0) as one part.
    // A stream that is already open is misuse (5).
    void open(const char *specification, uint64_t prefixSize = 0);
    // Copies whole elements like fread; the bytes of a last partial element are consumed too.
    size_t read(void *destination, size_t elementSize, size_t count);
    // Skips delimiters, then copies up to the next delimiter, the end or capacity - 1 bytes.
    size_t readToken(char *buffer, size_t capacity, const char *delimiters);
    // whence 0 from the start, 1 from the position, 2 from the end; 0, or -1 when refused.
    int seek(int32_t offset, int whence);
    void close();

    bool isOpen() const { return opened; }
    const uint8_t *getData() const { return data; }
    uint64_t getSize() const { return size; }
    int64_t getPosition() const { return position; }
    const char *getName() const { return ref.getName(); }
    const Reporter *getOwner() const { return owner; }
    bool isStrict() const { return strict; }

protected:
    const Reporter *owner;
    bool strict;
    FileRef ref;
    FilePart part;
    const uint8_t *data = nullptr;
    int64_t position = 0;
    uint64_t size = 0;
    std::unique_ptr<char[]> sectionName; // the current section of a ConfigFile
    bool opened = false;
};

} // namespace tessivane
