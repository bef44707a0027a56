/*
 * Wraps POSIX descriptors, memory mappings and directory streams so that callers handle plain
 * integers, pointers and names. A descriptor from openFileForReading goes to openFileSize, readAt
 * or mapView and ends at closeFile. The caller owns what it gets: a filled MappedView must go back
 * to unmapView unchanged, because the unmapping needs its base and length.
 */
#include "kernel/platform/file_mapping.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessivane {

size_t mappingGranularity() {
    // Asked of the system once, since function statics are initialized a single time even with
    // several threads; 4096 stands in when sysconf fails.
    static const size_t granularity = [] {
        long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    return granularity;
}

int openFileForReading(const char *path) {
    if (!path)
        return -1;
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    // Checks the open descriptor rather than the path, so the file judged is the one that will be
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const char *fileOpenProblem(const char *path) {
    if (!path)
        return "no file name";
    int fd = openFileForReading(path);
    if (fd >= 0) {
        ::close(fd);
        return nullptr;
    }
    struct stat st;
    // A directory can be opened with O_RDONLY, so errno from open would not explain that refusal;
    // the file type is looked at first.
    if (stat(path, &st) != 0)
        return strerror(errno);
    if (S_ISDIR(st.st_mode))
        return strerror(EISDIR);
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    // The file is regular, so a second open is made just to get its errno, for example for missing
    // permission.
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    ::close(fd);
    return "cannot be opened";
}

int64_t openFileSize(int fd) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

void closeFile(int fd) {
    if (fd >= 0)
        ::close(fd);
}

int mapView(int fd, uint64_t start, size_t size, MappedView &view) {
    view = MappedView{};
    if (fd < 0 || size == 0)
        return -1;
    size_t g = mappingGranularity();
    // mmap accepts only page-aligned offsets. With 4096-byte pages, start 5000 and size 100 give
    // aligned 4096, distance 904 and length 1004, and data points 904 bytes past base.
    uint64_t aligned = start - start % g;
    size_t distance = static_cast<size_t>(start - aligned);
    // Keeps the sum below from wrapping to a small length.
    if (size > SIZE_MAX - distance)
        return -1;
    size_t length = size + distance;
    void *base = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(aligned));
    if (base == MAP_FAILED)
        return -1;
    view.base = base;
    view.length = length;
    view.data = static_cast<const uint8_t *>(base) + distance;
    return 0;
}

void unmapView(MappedView &view) {
    if (view.base)
        munmap(view.base, view.length);
    // Clearing the view makes a second unmapView do nothing.
    view = MappedView{};
}

ssize_t readAt(int fd, void *buffer, size_t size, uint64_t offset) {
    size_t done = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    // pread may return fewer bytes than asked, so the loop goes on until size is reached or a read
    // of 0 marks the end of the file.
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int writeAll(int fd, const void *buffer, size_t size) {
    const auto *in = static_cast<const uint8_t *>(buffer);
    while (size > 0) {
        ssize_t n = ::write(fd, in, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        in += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int DirectoryListing::open(const char *path) {
    close();
    if (!path)
        return -1;
    handle = opendir(path);
    return handle ? 0 : -1;
}

const char *DirectoryListing::next() {
    if (!handle)
        return nullptr;
    // The name lives in the directory stream: copy it if it is needed after the following next()
    // or close().
    struct dirent *entry = readdir(static_cast<DIR *>(handle));
    return entry ? entry->d_name : nullptr;
}

void DirectoryListing::close() {
    if (handle)
        closedir(static_cast<DIR *>(handle));
    handle = nullptr;
}

} // namespace tessivane
