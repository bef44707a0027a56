// Marks files of the voice builder: the text is parsed; what parses must be strictly increasing
// with 0/1 voicing, and written out and read back unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/voicebuild/pitchmarks.h"

using namespace tessivane::voicebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<int64_t> marks;
    std::vector<uint8_t> voiced;
    std::string error;
    if (!parseMarks(text, marks, voiced, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (marks.size() != voiced.size())
        __builtin_trap();
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] < 0 || voiced[i] > 1 || (i > 0 && marks[i] <= marks[i - 1]))
            __builtin_trap();
    const std::string path = tessivane::fuzz::inputPath(".pm");
    std::vector<int64_t> again;
    std::vector<uint8_t> againVoiced;
    if (!writeMarks(path, marks, voiced, error) || !readMarks(path, again, againVoiced, error) ||
        again != marks || againVoiced != voiced)
        __builtin_trap();
    return 0;
}
