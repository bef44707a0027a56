// Arbitrary words through the Italian tag guess, morphology and letter-to-sound rules: byte 0 sets
// the trace (bit 0) and the tags the letter-to-sound rules read (bits 1-7: a result text of the tag
// guess, with the origin marker of its number when one follows, or none); the rest is one word
// (its NULs dropped, as a word never holds one). The word must come back as it was, the tags be
// whole tag texts joined by "/" and ";", the morphology's results lie inside the word in order of
// position, and the transcription's length and rule records agree with the rules that made it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/it/it_morph_scanner.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/it/it_trans.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

bool isItTagText(const std::string &part) {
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
    static const TagSet tagSet(italianTagTree);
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
        if (!isItTagText(out.substr(at, end - at)))
            __builtin_trap();
        at = end + 1;
    }
    fuzz::sink = outSize;

    // The morphology over the same buffer, which the tag guess gave back unchanged.
    static const std::vector<MorphRule> morphTable(IT_MORPH_RECORDS);
    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = morphTable.data();
    it_runMorphScanner(framed.data(), word.size(), list);
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        if (r.position < last || r.length == 0 || r.position + r.length > word.size())
            __builtin_trap();
        last = r.position;
    }
    if (word.size() > IT_MORPH_WORD_MAX && !list.results.empty())
        __builtin_trap();

    // The letter-to-sound rules over the framed word, under the chosen tags.
    int choice = data[0] >> 1;
    constexpr int MARKERS = 19;
    std::string tags;
    if (choice < IT_TAG_STRINGS)
        tags = it_tagStrings[choice].text;
    else if (choice < IT_TAG_STRINGS + MARKERS)
        tags = std::string("NPn.._") + itOriginCodes[choice - IT_TAG_STRINGS].marker;
    std::string input = "\x02" + word + "\x03";
    const size_t length = input.size();
    input.append(2, '\0');
    std::vector<uint16_t> rules(length, 0xFFFF);
    char *text = nullptr;
    size_t textLength = 99;
    it_runTransScanner(input.data(), length, &text, &textLength, rules.data(),
                       choice < IT_TAG_STRINGS + MARKERS ? tags.c_str() : nullptr, &tagSet, trace,
                       &fuzz::reporter());
    if (input.compare(0, length, "\x02" + word + "\x03") != 0 || input[length] || input[length + 1])
        __builtin_trap();
    if (!text) {
        // Refused: only a word too long for the scanner, and nothing written.
        if (length + 2 <= SCANNER_MAX_INPUT || textLength != 99 || rules[0] != 0xFFFF)
            __builtin_trap();
        return 0;
    }
    // The records: a rule at the first byte of each match, its phoneme texts making the text.
    size_t total = 0, records = 0;
    for (uint16_t r : rules) {
        if (r == 0xFFFF)
            break;
        if (r >= IT_TRANS_RULES || (records == 0 && r == 0))
            __builtin_trap();
        total += it_transRuleLength(r);
        records++;
    }
    if (textLength != std::strlen(text) || total != textLength)
        __builtin_trap();
    delete[] text;
    return 0;
}
