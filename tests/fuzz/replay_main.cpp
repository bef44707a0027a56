// fuzz_replay --entry NAME FILE...: runs the fuzz target NAME once on each file, as a libFuzzer
// program runs the files named on its command line. Each input is copied into a heap block of its
// exact size, so that the address sanitizer sees a read past its end. libFuzzer's own options
// (-timeout=..., -rss_limit_mb=...) are accepted and ignored: the test's time limit stands for
// the first, and the allocation limit below for the second.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "replay_entries.h"

// libFuzzer reports a single allocation over its memory limit (2,560 MB) as a fault; so does this
// program, through the address sanitizer.
extern "C" const char *__asan_default_options() {
    return "max_allocation_size_mb=2560";
}

int main(int argc, char **argv) {
    using tessivane::fuzz::replayEntries;
    using tessivane::fuzz::replayEntryCount;
    const char *name = nullptr;
    std::vector<const char *> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--entry") == 0 && i + 1 < argc)
            name = argv[++i];
        else if (argv[i][0] != '-')
            files.push_back(argv[i]);
    }
    const tessivane::fuzz::ReplayEntry *entry = nullptr;
    for (size_t i = 0; name && i < replayEntryCount; ++i)
        if (std::strcmp(replayEntries[i].name, name) == 0)
            entry = &replayEntries[i];
    if (!entry) {
        std::fprintf(stderr, "fuzz_replay: no fuzz target named '%s'\n", name ? name : "");
        return 2;
    }
    for (const char *file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", file);
            return 2;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::fprintf(stderr, "Running: %s\n", file);
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::memcpy(data.get(), bytes.data(), bytes.size());
        entry->run(data.get(), bytes.size());
    }
    std::fprintf(stderr, "Executed %zu inputs\n", files.size());
    return 0;
}
