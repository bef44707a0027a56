/*
 * Runs the generated French letter-to-sound scanner over one word and copies its phoneme text out.
 * The origin code is read from the tags first and travels in the scanner context with the tag set
 * and trace settings. The rule output table turns matched rules into text.
 */
#include "modules/fr/fr_trans.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(fr_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

namespace {

// The one number from 1 to 20 that MARKERS leaves free, so no marker can be mistaken for it.
constexpr int NO_MARKER = 19;

constexpr OriginCode MARKERS[] = {{"deu", 1},  {"ita", 2},  {"arb", 3},  {"swe", 4},  {"afr", 5},
                                  {"spa", 6},  {"nld", 7},  {"hun", 8},  {"eng", 9},  {"sla", 10},
                                  {"pol", 11}, {"jpn", 12}, {"eus", 13}, {"lat", 14}, {"ron", 15},
                                  {"cvk", 16}, {"ell", 17}, {"xxx", 18}, {"fra", 20}, {nullptr, 0}};

} // namespace

uint8_t fr_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = fr_transRuleOutputs.of(rule);
    return output ? output->length : 0;
}

int frTransOriginCode(const char *tags) {
    // Null tags count as length 0, so strlen never sees a null pointer.
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, MARKERS, NO_MARKER);
}

void fr_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    TextBuffer text;
    text.reset(2 * length + 1);
    TransScannerContext context{tagSet, module, tags, frTransOriginCode(tags), trace};
    if (!runTransScanner<fr_lex_trans_traits>(word, length, context, fr_transRuleOutputs, text,
                                              rulePerByte))
        return;
    // Without a buffer the result is the empty text, with length 0.
    const char *result = text.data() ? text.data() : "";
    if (outLength)
        *outLength = std::strlen(result);
    if (outText)
        *outText = result;
}

} // namespace tessivane
