/*
 * Makes owner-only temporary files, remembers their paths in a fixed table, and opens local files
 * for download data. createTempFile enters a path, removeTempFile takes it out and unlinks it, and
 * removeTempFilesNow sweeps what is left. The atomic state of each slot is all that coordinates
 * them.
 */
#include "kernel/platform/temp_file.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessivane {

namespace {

// The files to remove should the process be ended by a signal. A slot is taken (0 -> 1) by
// compare-exchange, filled, then published (1 -> 2); the handler only reads published slots.
struct TempSlot {
    std::atomic<int> state{0};
    char path[512];
};
TempSlot tempSlots[256];

void remember(const std::string &path) {
    if (path.size() >= sizeof tempSlots[0].path)
        return;
    for (auto &slot : tempSlots) {
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(2);
            return;
        }
    }
}

void forget(const std::string &path) {
    for (auto &slot : tempSlots) {
        if (slot.state.load() == 2 && path == slot.path) {
            int expected = 2;
            // Passing through state 1 keeps the sweep off the path while it is cleared; if the
            // sweep took the slot first, the exchange fails.
            if (slot.state.compare_exchange_strong(expected, 1)) {
                slot.path[0] = '\0';
                slot.state.store(0);
            }
            return;
        }
    }
}

} // namespace

int createTempFile(const char *prefix, std::string &path) {
    const char *folder = std::getenv("TMPDIR");
    if (!folder || folder[0] != '/')
        folder = "/tmp";
    std::string pattern = std::string(folder) + "/" + (prefix ? prefix : "") + "XXXXXX";
    // mkostemp overwrites the six X characters in place, so it needs a writable, NUL-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp opens with O_CREAT | O_EXCL and mode 0600; the umask only narrows it further.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    path.assign(name.data());
    remember(path);
    return 0;
}

int removeTempFile(const std::string &path) {
    // With the opposite order, the name could be reused by another file while still listed for the
    // sweep.
    forget(path);
    return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

void removeTempFilesNow() {
    for (auto &slot : tempSlots) {
        int expected = 2;
        if (slot.state.compare_exchange_strong(expected, 1))
            ::unlink(slot.path);
    }
}

} // namespace tessivane

namespace tessivane {

int openDownloadFile(const char *path, long long offset, int &fd) {
    fd = -1;
    if (!path || !*path)
        return -1;
    // Resuming uses neither O_CREAT nor O_TRUNC, so the bytes before offset survive. Negative
    // offsets take the other branch, like 0.
    if (offset > 0) {
        fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
            ::close(fd);
            fd = -1;
            return -2;
        }
        return 0;
    }
    fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    return fd < 0 ? -1 : 0;
}

} // namespace tessivane
