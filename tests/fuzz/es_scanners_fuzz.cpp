// Arbitrary words and tags through the Spanish drivers; bit 2 of the first byte chooses the tag
// guess, else the letter-to-sound driver.
// Letter-to-sound: the text is the tag text, a newline, then the word, which is framed by its
// marks as the lexique frames it; bit 0 of the first byte asks for the rule of each byte, bit 1
// for the trace.
// Tag guess: the rest is one word (its NULs dropped, as a word never holds one); bit 1 sets the
// trace. The word must come back as it was and the tags be pieces of the tag texts joined by
// "/" and ";".
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/es/es_tag_scanner.h"
#include "modules/es/es_trans.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

// Whether part is one "/" piece of some tag text.
bool isTagPiece(const std::string &part) {
    for (const TagRuleList &t : es_tagTexts) {
        const std::string text = "/" + std::string(t.text, t.length) + "/";
        if (text.find("/" + part + "/") != std::string::npos)
            return true;
    }
    return false;
}

void guessTags(const uint8_t *data, size_t size) {
    std::string word;
    for (size_t i = 1; i < size; i++)
        if (data[i])
            word.push_back(static_cast<char>(data[i]));
    std::string framed = word + std::string("\n\0\0", 3);
    const std::string before = framed;
    static const TagSet tagSet;
    std::string out = "unset";
    size_t outSize = 99;
    es_runTagScanner(framed.data(), word.size(), &out, &outSize, &tagSet, data[0] & 2,
                     &fuzz::reporter());
    if (framed != before || outSize != (out.empty() ? 0 : out.size() + 1))
        __builtin_trap();
    size_t at = 0;
    while (!out.empty() && at <= out.size()) {
        size_t end = out.find_first_of("/;", at);
        if (end == std::string::npos)
            end = out.size();
        if (!isTagPiece(out.substr(at, end - at)))
            __builtin_trap();
        at = end + 1;
    }
    fuzz::sink = fuzz::sink + outSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] & 4) {
        guessTags(data, size);
        return 0;
    }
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
