// Arbitrary words and tag lists through the Portuguese letter-to-sound driver: the input is the
// tag list, a NUL, then the word (no NUL: the tag list is absent); byte 0 asks for the trace.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <tessivane/trace.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/pt/pt_trans.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const bool trace = data[0] & 1;
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t nul = rest.find('\0');
    std::string tags = nul == std::string::npos ? std::string() : rest.substr(0, nul);
    std::string word = nul == std::string::npos ? rest : rest.substr(nul + 1);
    std::string input = "\x02" + word + "\x03";
    const size_t length = input.size();
    input.append(2, '\0');
    std::vector<uint16_t> rules(length, 0);
    Reporter module(nullptr, "pt_lexique");
    char *text = nullptr;
    size_t textLength = 0;
    try {
        ptRunTransScanner(input.data(), length, &text, &textLength, rules.data(),
                          nul == std::string::npos ? nullptr : tags.c_str(), nullptr, trace,
                          &module);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    // The text is whole, and every rule named is a rule of the table.
    if (text && std::strlen(text) != textLength)
        __builtin_trap();
    size_t sum = 0;
    for (uint16_t r : rules)
        if (r != 0) {
            if (r > pt_transRuleOutputs.ruleCount)
                __builtin_trap();
            sum += ptTransRuleLength(r);
        }
    if (text && sum != textLength)
        __builtin_trap();
    delete[] text;
    fuzz::sink = fuzz::sink + textLength;
    return 0;
}
