#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessivane {

// File names are UTF-8 byte strings. A drive letter followed by a colon is recognised as a pure
// string rule, so paths written for other platforms keep their meaning.

// 1 for "/x", "\x" and "C:/x" or "C:\x"; 0 otherwise and for null.
int isAbsolutePath(const char *path);

// Joins a relative path to an absolute base and normalises the result. An absolute relative path
// is returned unchanged; a relative path with a drive prefix needs the same drive in the base.
std::optional<std::string> joinPath(const char *base, const char *relative);

// Turns backslashes into slashes and removes "." and ".." segments. 1, or 0 when a ".." climbs
// above the start of the path, a drive letter or the server of a "//server" path.
int normalisePath(std::string &path);
int normalisePath(char *path);

// An absolute form of the path (relative ones are joined to the current directory), with slashes;
// without keepName only its directory, ending in a slash.
std::optional<std::string> absolutePath(const char *path, bool keepName);
inline std::optional<std::string> absoluteFilePath(const char *path) {
    return absolutePath(path, true);
}
inline std::optional<std::string> absoluteDirectory(const char *path) {
    return absolutePath(path, false);
}

// The current directory, cut to size - 1 bytes; null when size is not 2 to 260 or on failure.
char *getCurrentDirectory(char *buffer, size_t size);

// Calls callback(path, argument) with "directory/name" for every entry, "." and ".." included.
// A non-zero callback result stops the listing and is returned; 0 after the last entry; -1 when
// the directory is too long, cannot be normalised or cannot be listed.
int listDirectory(const char *directory,
                  const std::function<int(const char *path, void *argument)> &callback,
                  void *argument);

// A copy in which a path that begins with two slashes has all its slashes as backslashes.
std::optional<std::string> networkPathCopy(const char *path);

// Opens a file named by a UTF-8 path; null on failure.
FILE *fopenUtf8(const char *path, const char *mode);
// Opens an existing regular file for reading; a descriptor, or -1.
int createFileUtf8(const char *path);

// A new copy, null for null or when memory runs out.
std::unique_ptr<char[]> duplicateString(const char *text);
// Frees the text in the slot and stores a copy of the new one (null stores null).
void replaceString(std::unique_ptr<char[]> &slot, const char *text);
// Change the case of ASCII letters in place; other bytes are left alone.
void lowerAscii(char *text);
void upperAscii(char *text);

} // namespace tessivane
