#include "kernel/platform/temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessivane {

int createTempFile(const char *prefix, std::string &path) {
    const char *folder = std::getenv("TMPDIR");
    if (!folder || folder[0] != '/')
        folder = "/tmp";
    std::string pattern = std::string(folder) + "/" + (prefix ? prefix : "") + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp opens with O_CREAT | O_EXCL and mode 0600; the umask only narrows it further.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    path.assign(name.data());
    return 0;
}

} // namespace tessivane

namespace tessivane {

int openDownloadFile(const char *path, long long offset, int &fd) {
    fd = -1;
    if (!path || !*path)
        return -1;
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
