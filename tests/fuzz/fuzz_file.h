#pragma once
// The fuzz input as a file on disk, rewritten for every run of one process.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

struct FuzzInputFile {
    std::string path = "/tmp/tessivane-fuzz-" + std::to_string(getpid());
    ~FuzzInputFile() { unlink(path.c_str()); }
};

inline const std::string &fuzzInputPath() {
    static const FuzzInputFile file;
    return file.path;
}

// Keeps a checksum of what was read alive so that the reads are not optimised away.
inline volatile uint64_t fuzzSink = 0;

inline bool writeFuzzInput(const uint8_t *data, size_t size) {
    FILE *f = fopen(fuzzInputPath().c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
