/*
 * Handles file paths as plain strings, with directory listing and small text helpers beside them.
 * Paths with backslashes or drive letters are brought to one form with forward slashes, and
 * normalisePath() does the central work of resolving "." and ".." segments. Joining builds on it,
 * and absolutePath() in turn joins relative paths to the current directory. Failure shows in the
 * return value: an empty optional, a null pointer, 0 or -1.
 */
#include "kernel/files/paths.h"

#include <cstring>
#include <new>
#include <unistd.h>

#include "kernel/platform/file_mapping.h"

namespace tessivane {

namespace {

bool isSlash(char c) {
    return c == '/' || c == '\\';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool hasDrive(const char *p) {
    return isAsciiLetter(p[0]) && p[1] == ':';
}

constexpr size_t kMaxPath = 259;

} // namespace

// A drive needs a slash after its colon: "C:x" is relative to the drive's directory and gives 0.
// The tests run left to right and stop at the NUL, so a short string is not read past its end.
int isAbsolutePath(const char *path) {
    if (!path)
        return 0;
    if (isSlash(path[0]))
        return 1;
    return path[0] && path[1] == ':' && isSlash(path[2]) ? 1 : 0;
}

std::optional<std::string> joinPath(const char *base, const char *relative) {
    if (!isAbsolutePath(base) || !relative)
        return std::nullopt;
    if (isAbsolutePath(relative))
        return std::string(relative);
    std::string out(base);
    for (char &c : out)
        if (c == '\\')
            c = '/';
    if (out.back() != '/')
        out += '/';
    // A drive-relative path loses its two-character prefix before joining: "C:/a" with "C:../b"
    // becomes "C:/a/../b" and then "C:/b". The letters are compared as bytes, so "c:" does not
    // match "C:".
    if (hasDrive(relative)) {
        if (base[0] != relative[0])
            return std::nullopt;
        relative += 2;
    }
    out += relative;
    if (!normalisePath(out))
        return std::nullopt;
    return out;
}

// Copies the path into out segment by segment and takes segments off its end for "..". On failure
// path keeps its segments, but its backslashes have already been turned.
int normalisePath(std::string &path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
    const std::string &s = path;
    size_t n = s.size();
    // The part that ".." may never remove: a drive, or "//server".
    size_t prefix = 0;
    if (n >= 2 && s[0] == '/' && s[1] == '/') {
        prefix = 2;
        while (prefix < n && s[prefix] != '/')
            prefix++;
    } else if (n >= 2 && hasDrive(s.c_str())) {
        prefix = 2;
    }
    bool rooted = prefix < n && s[prefix] == '/';
    std::string out = s.substr(0, prefix);
    size_t i = prefix;
    while (i < n) {
        if (s[i] == '/' && i + 1 < n && s[i + 1] == '.') {
            // Only the slash and dot are skipped, so the slash that follows starts the next
            // segment. A name such as ".x" or "..." matches neither test and is copied as it is.
            if (i + 2 == n || s[i + 2] == '/') {
                i += 2;
                continue;
            }
            if (s[i + 2] == '.' && (i + 3 == n || s[i + 3] == '/')) {
                size_t slash = out.rfind('/');
                // The last slash may belong to the prefix: for "//server/.." it is at 1 while
                // prefix is 8, so nothing can be removed and the path is refused.
                if (slash != std::string::npos && slash >= prefix) {
                    out.resize(slash);
                    i += 3;
                } else if (out.size() > prefix) {
                    // A first segment without a slash before it: "a/../b" gives "b".
                    out.resize(prefix);
                    i += 3;
                    if (i < n && s[i] == '/')
                        i++;
                } else {
                    return 0;
                }
                continue;
            }
        }
        out += s[i++];
    }
    // Removing the last segment takes its slash along; "/a/.." leaves nothing and becomes "/"
    // again, and "C:/a/.." becomes "C:/".
    if (rooted && out.size() == prefix)
        out += '/';
    path = std::move(out);
    return 1;
}

int normalisePath(char *path) {
    if (!path)
        return 0;
    // Works on a copy, so the caller's text stays untouched on failure.
    std::string copy(path);
    if (!normalisePath(copy))
        return 0;
    // Normalising never lengthens a path except for restoring a lone root slash.
    if (copy.size() > strlen(path))
        return 0;
    memcpy(path, copy.c_str(), copy.size() + 1);
    return 1;
}

// Only a relative path is normalised, through joinPath(); an absolute one has its backslashes
// turned but keeps any ".." segments.
std::optional<std::string> absolutePath(const char *path, bool keepName) {
    if (!path)
        return std::nullopt;
    std::optional<std::string> out;
    if (isAbsolutePath(path)) {
        out = std::string(path);
    } else {
        char cwd[kMaxPath + 1];
        if (!getCurrentDirectory(cwd, sizeof cwd))
            return std::nullopt;
        out = joinPath(cwd, path);
        if (!out)
            return std::nullopt;
    }
    for (char &c : *out)
        if (c == '\\')
            c = '/';
    if (!keepName) {
        size_t slash = out->rfind('/');
        if (slash == std::string::npos)
            return std::nullopt;
        out->resize(slash + 1);
    }
    return out;
}

char *getCurrentDirectory(char *buffer, size_t size) {
    if (!buffer || size < 2 || size > 260)
        return nullptr;
    // getcwd() fails when its buffer is too small instead of cutting the path, so a larger buffer
    // is filled first and the result cut afterwards.
    std::string cwd(4096, '\0');
    if (!getcwd(cwd.data(), cwd.size()))
        return nullptr;
    size_t length = strnlen(cwd.c_str(), cwd.size());
    if (length > size - 1)
        length = size - 1;
    memcpy(buffer, cwd.c_str(), length);
    buffer[length] = 0;
    return buffer;
}

int listDirectory(const char *directory,
                  const std::function<int(const char *path, void *argument)> &callback,
                  void *argument) {
    if (!directory)
        return -1;
    size_t length = strlen(directory);
    if (length < 1 || length > kMaxPath)
        return -1;
    std::string dir(directory);
    if (!normalisePath(dir))
        return -1;
    // For the root this leaves an empty string, so entries become "/name" and not "//name"; the
    // listing itself is then opened as "/".
    if (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    DirectoryListing listing;
    if (listing.open(dir.empty() ? "/" : dir.c_str()) != 0)
        return -1;
    std::string entryPath;
    while (const char *name = listing.next()) {
        entryPath = dir;
        entryPath += '/';
        entryPath += name;
        // A cut path would name another file: such entries are passed over.
        if (entryPath.size() > kMaxPath)
            continue;
        int result = callback(entryPath.c_str(), argument);
        if (result != 0)
            return result;
    }
    return 0;
}

std::optional<std::string> networkPathCopy(const char *path) {
    if (!path)
        return std::nullopt;
    std::string out(path);
    if (out.size() >= 2 && out[0] == '/' && out[1] == '/')
        for (char &c : out)
            if (c == '/')
                c = '\\';
    return out;
}

FILE *fopenUtf8(const char *path, const char *mode) {
    if (!path || !mode)
        return nullptr;
    return fopen(path, mode);
}

int createFileUtf8(const char *path) {
    return openFileForReading(path);
}

std::unique_ptr<char[]> duplicateString(const char *text) {
    if (!text)
        return nullptr;
    size_t n = strlen(text);
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n + 1]);
    if (copy)
        memcpy(copy.get(), text, n + 1);
    return copy;
}

void replaceString(std::unique_ptr<char[]> &slot, const char *text) {
    // The copy is made before the old text is freed, so text may point into the slot. When memory
    // runs out the slot ends up null.
    slot = duplicateString(text);
}

void lowerAscii(char *text) {
    // The bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z', so such characters stay
    // intact.
    for (; text && *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text + ('a' - 'A'));
}

void upperAscii(char *text) {
    for (; text && *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - ('a' - 'A'));
}

} // namespace tessivane
