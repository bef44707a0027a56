// The English letter-to-sound rules: their readable source through the compiler, and rules files
// through the loader and the engine. The first byte chooses. A source that compiles must give a
// file that loads; any file must load or be refused as corrupt, and a loaded one must transcribe
// words within the output it is given, the same with its load-time index as by walking every tree.
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_file.h"
#include "fuzz_support.h"
#include "modules/en/en_rules_source.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_trans_rules.h"

using namespace tessivane;

namespace {

// The readings of a few words, each checked to stay inside its output.
std::vector<std::string> transcribe(const TransRules &rules) {
    static const char *const words[] = {" a ", " cat ", " the ", " x'y-z ",
                                        " 9 ", " ^$ ",  "  ",    ""};
    std::vector<std::string> readings;
    char out[64];
    for (const char *word : words) {
        out[0] = '\0'; // an empty word writes nothing
        char *end = transcribeByRules(&fuzz::reporter(), rules, word, "NN", out, out + sizeof out);
        if (end < out || end >= out + sizeof out || *end)
            __builtin_trap(); // the result stays inside the output, NUL-terminated
        fuzzSink = fuzzSink + uint64_t(end - out);
        readings.emplace_back(out, end);
    }
    std::string longWord = " " + std::string(125, 'a') + " ";
    char *end = transcribeByRules(&fuzz::reporter(), rules, longWord.c_str(), nullptr, out,
                                  out + sizeof out);
    readings.emplace_back(out, end);
    return readings;
}

// 0 loaded, 5 refused as corrupt; anything else is a fault.
int load(TransRules &rules, const char *path) {
    try {
        return loadTransRules(&fuzz::reporter(), rules, path);
    } catch (int code) {
        return code;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool tables = (acquirePhoneTables(&fuzz::reporter()), true);
    (void)tables;
    if (size == 0)
        return 0;
    std::vector<uint8_t> file;
    if (data[0] % 2 == 0) {
        const std::string source(reinterpret_cast<const char *>(data) + 1, size - 1);
        std::string error;
        if (!buildTransRules(source, file, &error))
            return 0;
        std::vector<uint8_t> again;
        if (!buildTransRules(source, again, &error) || again != file)
            __builtin_trap(); // the same source gives the same bytes
    } else {
        file.assign(data + 1, data + size);
    }
    if (!writeFuzzInput(file.data(), file.size()))
        return 0;
    TransRules rules(&fuzz::reporter());
    int loaded = load(rules, fuzzInputPath().c_str());
    if (data[0] % 2 == 0 && loaded != 0)
        __builtin_trap(); // a compiled file loads
    if (loaded != 0 && loaded != 5)
        __builtin_trap();
    if (loaded == 0) {
        if (!transRulesStamp(rules))
            __builtin_trap();
        std::vector<std::string> indexed = transcribe(rules);
        releaseMappedBlock(rules);
        // Without its index every tree is walked: the readings stay the same.
        if (load(rules, fuzzInputPath().c_str()) != 0)
            __builtin_trap();
        rules.index = RuleIndex();
        if (transcribe(rules) != indexed)
            __builtin_trap();
        releaseMappedBlock(rules);
    }
    return 0;
}
