#pragma once
#include <cstddef>
#include <string>

namespace tessivane {

// Creates a new, empty file in the system's temporary folder with a name that begins with
// prefix, exclusively and readable by its owner only (mode 0600). 0 with path set, -1 on failure.
int createTempFile(const char *prefix, std::string &path);

// Removes a file made by createTempFile and forgets it: 0, or -1 when unlink failed.
int removeTempFile(const std::string &path);

// Removes every file made by createTempFile and not yet removed. Async-signal-safe (a fixed table
// and unlink only), for a signal handler that ends the process; a file whose name did not fit
// the table (more than 256 at once, or a name over 511 bytes) is left.
void removeTempFilesNow();

} // namespace tessivane

namespace tessivane {

// Opens a download's local file for writing without following a symbolic link: at offset 0 it
// is created (mode 0600) or truncated, at a positive offset it must exist and is positioned
// there. 0 with fd set; -1 when it cannot be opened, -2 when it cannot be positioned.
int openDownloadFile(const char *path, long long offset, int &fd);

} // namespace tessivane
