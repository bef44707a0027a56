#pragma once
// What the fuzz targets share: the input as a file on disk, a trace sink that formats every
// message (so that a bad format argument shows up) and drops it, and the byte split that hands
// a target two or more inputs from one.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "kernel/core/reporter.h"
#include <tessivane/trace.h>

namespace tessivane::fuzz {

// The fuzz input file, one per process, rewritten for every run.
struct InputFile {
    std::string path = "/tmp/tessivane-fuzz-" + std::to_string(getpid());
    ~InputFile() { unlink(path.c_str()); }
};

// The input file's path, or that of a companion file when a suffix is given.
inline std::string inputPath(const char *suffix = "") {
    static const InputFile file;
    return file.path + suffix;
}

inline bool writeFile(const std::string &path, const void *data, size_t size) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

inline bool writeInput(const uint8_t *data, size_t size) {
    return writeFile(inputPath(), data, size);
}

// Keeps a checksum of what was read alive so that the reads are not optimised away.
inline volatile uint64_t sink = 0;

// Formats every message; TESSIVANE_FUZZ_TRACE=1 prints them to standard error.
class Trace : public TessivaneTrace {
public:
    void output(TraceLevel level, int, const char *name, const void *, const char *format,
                va_list args) override {
        char buffer[2048];
        int n = vsnprintf(buffer, sizeof buffer, format, args);
        sink = sink + static_cast<uint64_t>(n);
        if (verbose)
            fprintf(stderr, "[%d %s] %s\n", level, name ? name : "", buffer);
    }
    bool verbose = getenv("TESSIVANE_FUZZ_TRACE") != nullptr;
};

inline Trace &trace() {
    static Trace instance;
    return instance;
}

inline Reporter &reporter() {
    static Reporter instance(&trace(), 0, nullptr, "fuzz");
    return instance;
}

// Cuts the input at the first occurrence of separator: what comes before it (the whole input
// when there is none) and what follows.
inline std::string_view cut(std::string_view &input, std::string_view separator) {
    size_t at = input.find(separator);
    std::string_view head = input.substr(0, at);
    input = at == std::string_view::npos ? std::string_view() : input.substr(at + separator.size());
    return head;
}

inline std::string_view asText(const uint8_t *data, size_t size) {
    return std::string_view(reinterpret_cast<const char *>(data), size);
}

} // namespace tessivane::fuzz
