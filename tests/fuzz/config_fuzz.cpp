// Line-oriented configuration files: the first byte chooses the line options, strictness and the
// line buffer; the rest is the file, read raw, by section and as an engine settings file.
#include <cstdint>
#include <cstring>

#include "engine/settings.h"
#include "fuzz_support.h"
#include "kernel/files/config_file.h"

using namespace tessivane;

namespace {

void checkLine(const char *buffer, size_t length, size_t capacity) {
    if (length >= capacity || std::strlen(buffer) > length)
        __builtin_trap(); // a line fits its buffer, NUL included
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || !fuzz::writeInput(data + 1, size - 1))
        return 0;
    const int flags = data[0] & 7;
    const bool strict = data[0] & 8;
    const size_t capacity = data[0] & 0x10 ? 8 : 300;
    const std::string path = fuzz::inputPath();
    char buffer[300];
    try {
        ConfigFile file(&fuzz::reporter(), strict);
        file.open(path.c_str());
        // A raw read past the end gives the line end again: callers stop at the end.
        int lines = 0;
        while (static_cast<uint64_t>(file.getPosition()) < file.getSize()) {
            int64_t before = file.getPosition();
            size_t n = file.readRawLine(buffer, capacity, flags);
            checkLine(buffer, n, capacity);
            if (file.getPosition() <= before || ++lines > 100000)
                __builtin_trap(); // every read moves on
        }
    } catch (int) {
    }
    try {
        ConfigFile file(&fuzz::reporter(), strict);
        file.open(path.c_str());
        for (const char *section : {"voice", "a", "", "voice"}) {
            size_t n;
            int lines = 0;
            while ((n = file.readLine(section, buffer, capacity, flags)) > 0) {
                checkLine(buffer, n, capacity);
                if (++lines > 100000)
                    __builtin_trap();
            }
            if (file.findSection(section, buffer, capacity) && !file.getSection())
                __builtin_trap(); // a section found is the current one
        }
    } catch (int) {
    }
    try {
        EngineSettings settings;
        readEngineSettings(fuzz::reporter(), path.c_str(), settings);
    } catch (int) {
    }
    return 0;
}
