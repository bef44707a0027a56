// The word lists of tessivane-g2p: every line of the input (trimmed, blank lines skipped) read
// through the French test voice's chain by the reader the front end uses, one engine for the
// whole run. After a line that reads, the engine reads it again: it stays usable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "g2p_reader.h"

using namespace tessivane;

namespace {

tools::G2pReader *reader() {
    static tools::G2pReader *made = [] {
        TessivaneLibrary::init(nullptr);
        auto *r = new tools::G2pReader;
        if (r->loadVoice(TESSIVANE_G2P_FUZZ_VOICE) != 0)
            abort(); // the fuzz build has the French test voice
        return r;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    int lines = 0;
    while (start <= input.size() && lines < 64) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        ++lines;
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos)
            continue;
        line = line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
        std::vector<tools::WordReading> first, second;
        if (reader()->read(line, first) == 0 && reader()->read(line, second) != 0)
            __builtin_trap(); // the engine stays usable
    }
    return 0;
}
