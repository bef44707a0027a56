// Arbitrary word parts and tag strings through the Dutch letter-to-sound driver: the input is
// the tag string, a newline, then the part (at most 300 bytes), framed by its marks as the
// lexique frames it; bit 0 of the first byte asks for the rule of each byte, bit 1 for the trace.
// The buffer must come back as it was, the record's matches cover the part and their phoneme
// lengths add up to the transcription, which is valid in the Dutch phoneme alphabet.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/nl/nl_trans.h"
#include "modules/polyglot/phoneme_alphabet.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string tags(fuzz::cut(rest, "\n"));
    if (rest.size() > 300)
        rest = rest.substr(0, 300);
    std::string part = "\x02" + std::string(rest) + "\x03";
    const size_t length = part.size();
    part.append(2, '\0');
    const std::string before = part;
    std::vector<int> rules(data[0] & 1 ? length : 0, -1);
    std::string out;
    size_t outLength = 0;
    nl_runTransScanner(part.data(), length, &out, &outLength,
                       rules.empty() ? nullptr : rules.data(), tags.c_str(), nullptr, data[0] & 2,
                       &fuzz::reporter());
    if (part != before || outLength != out.size())
        __builtin_trap();
    if (!rules.empty()) {
        // Without newlines, whose bytes the scanner drops, every byte belongs to one match.
        const bool newline = rest.find('\n') != std::string_view::npos;
        size_t total = 0;
        for (int r : rules) {
            if (r < 0 ? !newline : r >= NL_TRANS_RULES)
                __builtin_trap();
            if (r > 0)
                total += nl_transRuleLength(static_cast<uint16_t>(r));
        }
        if (rules[0] <= 0 || total != out.size())
            __builtin_trap();
    }
    static const PhonemeAlphabet dutch(31);
    if (!out.empty() && dutch.checkSyntax(out.data(), out.size()) != 1)
        __builtin_trap();
    fuzz::sink = fuzz::sink + out.size();
    return 0;
}
