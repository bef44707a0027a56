// Opens members of an arbitrary archive in every access mode and reads them whole.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/files/mapped_file.h"

using namespace tessivane;

// Writes the input to disk as the archive, then tries the twelve combinations of member, "*"
// prefix and prefix size, with specs such as "*ARCHIVE@voice/a.bin". A new stream serves each one,
// and an int thrown by one combination leaves the others to run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string archive = fuzz::inputPath();
    for (const char *member : {"a", "voice/a.bin", "b"}) {
        for (const char *prefix : {"", "*"}) {
            for (uint64_t prefixSize : {uint64_t{0}, uint64_t{7}}) {
                std::string spec = prefix + archive + "@" + member;
                MappedStream stream(nullptr, true);
                try {
                    stream.open(spec.c_str(), prefixSize);
                    uint8_t sum = 0;
                    // Touches each byte up to getSize(), so a size larger than the mapped data
                    // shows up as a bad read.
                    for (uint64_t i = 0; i < stream.getSize(); i++)
                        sum += stream.getData()[i];
                    fuzz::sink = sum;
                    char token[16];
                    while (stream.readToken(token, sizeof token, " \n") > 0) {
                    }
                } catch (int) {
                }
            }
        }
    }
    return 0;
}
