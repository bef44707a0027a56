// Arbitrary cp1256 words through the Arabic tag guess, morphology, letter-to-sound rules and cut
// rules: byte 0 sets the trace (bit 0) and the tags the letter-to-sound rules read (bits 1-7: a
// result text of the tag guess, 120 to 122 a word marked eng, fra or arb, others none); the rest
// is one word (its NULs dropped, as a word never holds one). The word must come back as it was,
// the tags be whole tag texts joined by "/" and ";", every morphology record lie inside the word
// and take off what its rule matched, the transcription's length and rule records agree with the
// rules that made it, and a cut rule that matches cut the whole word into its groups.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/ar/ar_lexique_data.h"
#include "modules/ar/ar_morph_scanner.h"
#include "modules/ar/ar_tag_scanner.h"
#include "modules/ar/ar_tags.h"
#include "modules/ar/ar_trans.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

bool isArTagText(const std::string &part) {
    for (const TagRuleList &s : ar_tagStrings) {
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
    const std::string framedWord = word + std::string("\n\0\0", 3);
    std::string framed = framedWord;
    static const TagSet tagSet(arabicTagTree);
    std::string out = "unset";
    size_t outSize = 99;
    ar_runTagScanner(framed.data(), word.size(), &out, &outSize, &tagSet, trace, &fuzz::reporter());
    if (framed != framedWord || outSize != (out.empty() ? 0 : out.size() + 1))
        __builtin_trap();
    size_t at = 0;
    while (!out.empty() && at <= out.size()) {
        size_t end = out.find_first_of("/;", at);
        if (end == std::string::npos)
            end = out.size();
        if (!isArTagText(out.substr(at, end - at)))
            __builtin_trap();
        at = end + 1;
    }
    fuzz::sink = outSize;

    // The morphology over the same buffer, which the tag guess gave back unchanged.
    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = arMorphRules;
    ar_runMorphScanner(framed.data(), word.size(), list);
    if (framed != framedWord)
        __builtin_trap();
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        if (r.position < last || r.length == 0 || r.position + r.length > word.size())
            __builtin_trap();
        if (r.record < arMorphRules || r.record >= arMorphRules + AR_MORPH_RECORDS)
            __builtin_trap();
        if (r.record->direction == 0 ? r.record->removed != r.length : r.length != 1)
            __builtin_trap();
        last = r.position;
    }
    if (word.size() > AR_MORPH_WORD_MAX && !list.results.empty())
        __builtin_trap();

    // The cut rules: a match's groups follow each other and make the whole word.
    for (const CutRule *rule = arCutRules; rule->program; ++rule) {
        PatternGroups groups{};
        const char *start = nullptr;
        const char *end = nullptr;
        if (!matchPattern(groups, word.c_str(), rule->program, &start, &end, &fuzz::reporter()))
            continue;
        const char *cursor = word.c_str();
        for (int g = 0; g < groups.count; ++g) {
            if (groups.starts[g] != cursor || groups.ends[g] < cursor)
                __builtin_trap();
            cursor = groups.ends[g];
        }
        if (cursor != word.c_str() + word.size() || groups.count != rule->filter->groupCount)
            __builtin_trap();
    }

    // The letter-to-sound rules over the framed word, under the chosen tags.
    int choice = data[0] >> 1;
    std::string tags;
    const char *const markers[] = {"W_eng", "W_fra", "N.anes.m_arb"};
    if (choice < AR_TAG_STRINGS)
        tags = ar_tagStrings[choice].text;
    else if (choice < AR_TAG_STRINGS + 3)
        tags = markers[choice - AR_TAG_STRINGS];
    const bool tagged = choice < AR_TAG_STRINGS + 3;
    const std::string framedPart = "\x02" + word + "\x03";
    std::string input = framedPart;
    const size_t length = input.size();
    input.append(2, '\0');
    std::vector<uint16_t> rules(length, 0xFFFF);
    char *text = nullptr;
    size_t textLength = 99;
    ar_runTransScanner(input.data(), length, &text, &textLength, rules.data(),
                       tagged ? tags.c_str() : nullptr, &tagSet, trace, &fuzz::reporter());
    if (input.compare(0, length, framedPart) != 0 || input[length] || input[length + 1])
        __builtin_trap();
    if (!text) {
        // Refused: only a word too long for the scanner, and nothing written.
        if (length + 2 <= SCANNER_MAX_INPUT || textLength != 99 || rules[0] != 0xFFFF)
            __builtin_trap();
        return 0;
    }
    size_t total = 0, records = 0;
    for (uint16_t r : rules) {
        if (r == 0xFFFF)
            break;
        if (r >= AR_TRANS_RULES || (records == 0 && r == 0))
            __builtin_trap();
        total += ar_transRuleLength(r);
        records++;
    }
    if (textLength != std::strlen(text) || total != textLength)
        __builtin_trap();
    delete[] text;
    return 0;
}
