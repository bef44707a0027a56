// Arbitrary words through the Wolof tag guess, morphology and letter-to-sound rules: byte 0 sets
// the trace (bit 0) and the tags the letter-to-sound rules read (bits 1-7: a guessed tag text, 5
// to 7 a noun with the marker "fra", "eng" or "wol", others none); the rest is one word (its
// NULs dropped, as a word never holds one). Each buffer must come back as it was, the tags be
// guessed tag texts joined by ";", each morphology result lie inside the word with its record's
// change, and the transcription's rules stand at distinct bytes and make up its text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/wo/wo_lexique_data.h"
#include "modules/wo/wo_morph_scanner.h"
#include "modules/wo/wo_tag_scanner.h"
#include "modules/wo/wo_tags.h"
#include "modules/wo/wo_trans.h"

using namespace tessivane;

namespace {

bool isWoTagText(const std::string &part) {
    for (const TagRuleList &s : wo_tagStrings)
        if (part == std::string(s.text, s.length))
            return true;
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
    const std::string ended = word + std::string("\n\0\0", 3);
    std::string framed = ended;
    static const TagSet tagSet(wolofTagTree);
    std::string out = "unset";
    size_t outSize = 99;
    wo_runTagScanner(framed.data(), word.size(), &out, &outSize, &tagSet, trace, &fuzz::reporter());
    if (framed != ended)
        __builtin_trap();
    if (out != "unset") {
        if (outSize != (out.empty() ? 0 : out.size() + 1))
            __builtin_trap();
        for (size_t at = 0; !out.empty() && at <= out.size();) {
            size_t end = out.find(';', at);
            if (end == std::string::npos)
                end = out.size();
            if (!isWoTagText(out.substr(at, end - at)))
                __builtin_trap();
            at = end + 1;
        }
    } else if (word.size() + 1 <= SCANNER_MAX_INPUT) {
        __builtin_trap();
    }
    fuzz::sink = outSize;

    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = wolofMorphRecords;
    wo_runMorphScanner(framed.data(), word.size(), list);
    if (framed != ended)
        __builtin_trap();
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        if (r.position < last || r.length == 0 || r.position + r.length > word.size() ||
            r.record < wolofMorphRecords || r.record >= wolofMorphRecords + WO_MORPH_RECORDS ||
            static_cast<size_t>(r.position) + r.record->offset + r.record->removed > word.size())
            __builtin_trap();
        last = r.position;
    }

    int choice = data[0] >> 1;
    static const char *const marked[] = {"N_fra", "N_eng", "N_wol"};
    const char *tags = choice < WO_TAG_GROUPS       ? wo_tagStrings[choice].text
                       : choice < WO_TAG_GROUPS + 3 ? marked[choice - WO_TAG_GROUPS]
                                                    : nullptr;
    const std::string marks = "\x02" + word + "\x03";
    std::string input = marks + std::string(2, '\0');
    const size_t length = marks.size();
    std::vector<uint16_t> rules(length, 0xFFFF);
    char *text = nullptr;
    size_t textSize = 99;
    wo_runTransScanner(input.data(), length, &text, &textSize, rules.data(), tags, &tagSet, trace,
                       &fuzz::reporter());
    if (input != marks + std::string(2, '\0'))
        __builtin_trap();
    if (!text) {
        // Refused: only a part too long for the scanner, and nothing written.
        if (length + 2 <= SCANNER_MAX_INPUT || textSize != 99 || rules[0] != 0xFFFF)
            __builtin_trap();
        return 0;
    }
    // Every byte has its entry; the recorded rules' texts make up the transcription, so no
    // returned rule is left out nor recorded twice.
    size_t total = 0;
    for (uint16_t r : rules) {
        if (r >= WO_TRANS_RULES)
            __builtin_trap();
        total += wo_transRuleLength(r);
    }
    if (textSize != std::strlen(text) || total != textSize)
        __builtin_trap();
    delete[] text;
    return 0;
}
