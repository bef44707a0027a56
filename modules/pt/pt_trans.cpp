/*
 * Transcribes one word part to phoneme text with the generated scanner. The word's tags are first
 * reduced to an origin code, which travels in the scanner context beside the tag set the rules
 * compare through. The same rule output table then supplies the phoneme text and the length of a
 * single rule's text.
 */
#include "modules/pt/pt_trans.h"

#include <cstring>

#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_tags.h"

namespace tessivane {

// Code 20 is absent because it is PT_ORIGIN_NONE, the result for a word without a known marker;
// the null entry ends the table.
const OriginCode ptOriginCodes[] = {
    {"spa", 1},  {"ita", 2},  {"fra", 3},  {"swe", 4},  {"jpn", 5},  {"ron", 6},  {"lat", 7},
    {"afr", 8},  {"hun", 9},  {"eng", 10}, {"sla", 11}, {"pol", 12}, {"deu", 13}, {"eus", 14},
    {"nld", 15}, {"cvk", 16}, {"arb", 17}, {"ell", 18}, {"xxx", 19}, {"por", 21}, {nullptr, 0},
};

int ptOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, ptOriginCodes, PT_ORIGIN_NONE);
}

void ptRunTransScanner(char *input, size_t length, char **outText, size_t *outLength,
                       uint16_t *ruleIndexes, const char *tags, const TagSet *tagSet, int trace,
                       Reporter *module) {
    // The rules' tag tests always have a tag set to compare through.
    static const TagSet portuguese(portugueseTagTree);
    TransScannerContext context{tagSet ? tagSet : &portuguese, module, tags, ptOriginCode(tags),
                                trace};
    runTransScannerToText<pt_lex_trans_traits>(input, length, context, pt_transRuleOutputs, outText,
                                               outLength, ruleIndexes);
}

uint8_t ptTransRuleLength(uint16_t rule) {
    const TransRuleOutput *output = pt_transRuleOutputs.of(rule);
    return output ? output->length : 0;
}

} // namespace tessivane
