#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace tessivane {

// The page granularity that mapped views are aligned to.
size_t mappingGranularity();

// A read-only view of a byte range of a file. `base` and `length` describe what was mapped (page
// aligned); `data` is the first requested byte.
struct MappedView {
    void *base = nullptr;
    size_t length = 0;
    const uint8_t *data = nullptr;
};

// Opens an existing regular file for reading (close-on-exec); -1 on failure, also for a directory.
int openFileForReading(const char *path);
// Why openFileForReading refuses a path ("No such file or directory", "Is a directory", ...);
// null when it would open it.
const char *fileOpenProblem(const char *path);
// The size of an open file; -1 on failure.
int64_t openFileSize(int fd);
void closeFile(int fd);

// Maps size bytes from start (any alignment) privately and read-only; 0, or -1 on failure (also
// for size 0, which cannot be mapped).
int mapView(int fd, uint64_t start, size_t size, MappedView &view);
void unmapView(MappedView &view);

// Reads exactly size bytes at offset without using the file position, so that several threads
// can read one descriptor; the count read (short only at the end of the file), or -1.
ssize_t readAt(int fd, void *buffer, size_t size, uint64_t offset);
// Writes the whole buffer; 0, or -1.
int writeAll(int fd, const void *buffer, size_t size);

// One open directory listing; the entry names are those of readdir, "." and ".." included.
class DirectoryListing {
public:
    DirectoryListing() = default;
    DirectoryListing(const DirectoryListing &) = delete;
    DirectoryListing &operator=(const DirectoryListing &) = delete;
    ~DirectoryListing() { close(); }

    // 0, or -1 when the directory cannot be listed.
    int open(const char *path);
    // The next entry's name, null after the last.
    const char *next();
    void close();

private:
    void *handle = nullptr;
};

} // namespace tessivane
