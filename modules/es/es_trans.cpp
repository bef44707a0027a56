/*
 * Folds a Spanish word to small letters and runs the transcription scanner over it. One entry
 * point folds the caller's buffer itself, the other works on a copy and hands the result back as a
 * string. Both pass through the same folding, since the scanner is given small letters.
 */
#include "modules/es/es_trans.h"

#include <cstring>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(es_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

const OriginCode esOriginMarkers[] = {
    {"fra", 1},  {"swe", 2},  {"jpn", 3},  {"ron", 4},  {"lat", 5},  {"ita", 6},  {"afr", 7},
    {"hun", 8},  {"eng", 9},  {"sla", 10}, {"pol", 11}, {"deu", 12}, {"eus", 13}, {"nld", 14},
    {"cvk", 15}, {"arb", 16}, {"ell", 17}, {"xxx", 18}, {"spa", 20}, {nullptr, 0}};

namespace {

// The small letter of a cp1252 capital, any other byte as it is.
char smallLetter(char c) {
    // Plain char may be signed, which would make the comparisons with 0xC0 and above fail.
    const auto b = static_cast<uint8_t>(c);
    // 0xC9 becomes 0xE9; 0xD7 is the multiplication sign, not a letter, and stays.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 0x20);
    if (b == 0x8A || b == 0x8C || b == 0x8E)
        return static_cast<char>(b + 0x10);
    // The small form of 0x9F lies at 0xFF, outside both offsets above.
    if (b == 0x9F)
        return static_cast<char>(0xFF);
    return c;
}

} // namespace

// Gives 0 for a rule number outside the table as well as for a rule without output.
uint8_t es_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = rule < ES_TRANS_RULES ? es_transRuleOutputs.of(rule) : nullptr;
    return output ? output->length : 0;
}

int esTransOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, esOriginMarkers, ES_NO_ORIGIN);
}

bool esTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte) {
    // The caller's word stays folded after the scan.
    for (size_t i = 0; i < length; i++)
        word[i] = smallLetter(word[i]);
    return runTransScanner<es_lex_trans_traits>(word, length, context, rules, out, perByte);
}

void es_runTransScanner(const char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    // The buffer must be readable up to length + 1; on a refusal the outputs stay as they were.
    if (!word || word[length] != 0 || word[length + 1] != 0 || !scannerInputFits(module, length, 2))
        return;
    // Copying length + 2 bytes takes both terminating NULs along for the scanner.
    std::string folded(word, length + 2);
    for (size_t i = 0; i < length; i++)
        folded[i] = smallLetter(folded[i]);
    TextBuffer text;
    text.reset(2 * length + 1);
    TransScannerContext context{tagSet, module, tags, esTransOriginCode(tags), trace};
    if (!runTransScanner<es_lex_trans_traits>(folded.data(), length, context, es_transRuleOutputs,
                                              text, rulePerByte))
        return;
    const char *result = text.data() ? text.data() : "";
    if (outLength)
        *outLength = std::strlen(result);
    if (outText)
        *outText = result;
}

} // namespace tessivane
