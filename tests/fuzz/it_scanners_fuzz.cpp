// Arbitrary words through the Italian tag guess: byte 0 sets the trace (bit 0); the rest is one
// word (its NULs dropped, as a word never holds one). The word must come back as it was and the
// tags be whole tag texts joined by "/" and ";".
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

bool isTagText(const std::string &part) {
    for (const TagRuleList &s : it_tagStrings) {
        std::string text(s.text, s.length);
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find('/', at);
            if (end == std::string::npos)
                end = text.size();
            if (text.compare(at, end - at, part) == 0)
                return true;
            at = end + 1;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    int trace = data[0] & 1;
    std::string word;
    for (size_t i = 1; i < size; i++)
        if (data[i])
            word.push_back(static_cast<char>(data[i]));
    std::string framed = word + std::string("\n\0\0", 3);
    static const TagSet tagSet; // Italian has no tag tree yet
    std::string out = "unset";
    size_t outSize = 99;
    it_runTagScanner(framed.data(), word.size(), &out, &outSize, &tagSet, trace, &fuzz::reporter());
    if (framed.compare(0, word.size(), word) != 0 || framed[word.size()] != '\n' ||
        framed[word.size() + 1] || framed[word.size() + 2])
        __builtin_trap();
    if (outSize != (out.empty() ? 0 : out.size() + 1))
        __builtin_trap();
    size_t at = 0;
    while (!out.empty() && at <= out.size()) {
        size_t end = out.find_first_of("/;", at);
        if (end == std::string::npos)
            end = out.size();
        if (!isTagText(out.substr(at, end - at)))
            __builtin_trap();
        at = end + 1;
    }
    fuzz::sink = outSize;
    return 0;
}
