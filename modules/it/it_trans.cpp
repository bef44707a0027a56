/*
 * Drives the generated Italian letter-to-sound scanner for one word part. The tags first select an
 * origin code, which goes into the scanner context with the tag set; the rule output table then
 * supplies the phoneme text for the rules that match.
 */
#include "modules/it/it_trans.h"

#include <cstring>

#include "modules/it/it_tags.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

const OriginCode itOriginCodes[] = {
    {"spa", 1},  {"fra", 2},  {"swe", 3},  {"jpn", 4},  {"ron", 5},  {"lat", 6},   {"afr", 7},
    {"hun", 8},  {"eng", 9},  {"sla", 10}, {"pol", 11}, {"deu", 12}, {"eus", 13},  {"nld", 14},
    {"cvk", 15}, {"arb", 16}, {"ell", 17}, {"xxx", 18}, {"ita", 20}, {nullptr, 0},
};

// Null tags count as length 0, which keeps strlen off a null pointer. The fallback 19 is absent
// from the table, so an unmarked word stays distinct from one marked "ita", 20.
int itOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, itOriginCodes, IT_ORIGIN_NONE);
}

void it_runTransScanner(char *text, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleRecords, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    // The rules' tag tests always have a tag set to compare through.
    static const TagSet italian(italianTagTree);
    // The context borrows tags and tagSet, so both must outlive the scan.
    TransScannerContext context{tagSet ? tagSet : &italian, module, tags, itOriginCode(tags),
                                trace};
    runTransScannerToText<it_lex_trans_traits>(text, length, context, it_transRuleOutputs, outText,
                                               outLength, ruleRecords);
}

uint8_t it_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = it_transRuleOutputs.of(rule);
    return output ? output->length : 0;
}

} // namespace tessivane
