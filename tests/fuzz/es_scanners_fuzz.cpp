// Arbitrary words and tags through the Spanish letter-to-sound driver: the text is the tag
// text, a newline, then the word, which is framed by its marks as the lexique frames it; bit 0
// of the first byte asks for the rule of each byte, bit 1 for the trace.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/es/es_trans.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string tags(fuzz::cut(rest, "\n"));
    std::string word = "\x02" + std::string(rest) + "\x03";
    const size_t length = word.size();
    word.append(2, '\0');
    const std::string before = word;
    std::vector<int> rules(data[0] & 1 ? length : 0);
    std::string out;
    size_t outLength = 0;
    es_runTransScanner(word.data(), length, &out, &outLength,
                       rules.empty() ? nullptr : rules.data(), tags.c_str(), nullptr, data[0] & 2,
                       &fuzz::reporter());
    if (word != before || outLength != out.size())
        __builtin_trap();
    // Each rule recorded produces its text's length of the transcription.
    size_t total = 0;
    for (int r : rules)
        if (r)
            total += es_transRuleLength(static_cast<uint16_t>(r));
    if (!rules.empty() && !out.empty() && total != out.size())
        __builtin_trap();
    fuzz::sink = fuzz::sink + out.size();
    return 0;
}
