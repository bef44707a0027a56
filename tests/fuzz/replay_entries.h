#pragma once
// The fuzz targets of a sanitizer build, linked into one replay program (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

namespace tessivane::fuzz {

struct ReplayEntry {
    const char *name;
    int (*run)(const uint8_t *data, size_t size);
};

extern const ReplayEntry replayEntries[];
extern const size_t replayEntryCount;

} // namespace tessivane::fuzz
