/*
 * Connects the engine to the generated Arabic letter-to-sound scanner. One entry builds the
 * scanner's context itself and returns allocated text, the other takes a ready context and rule
 * table and fills the caller's buffer, and both run the same scanner.
 */
#include "modules/ar/ar_trans.h"

#include <cstring>

#include "modules/ar/ar_tags.h"
#include "modules/polyglot/tagset.h"

TESSIVANE_SCANNER(ar_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

const OriginCode arOriginCodes[] = {
    {"eng", 1},
    {"fra", 2},
    {"arb", 4},
    {nullptr, 0},
};

int arOriginCode(const char *tags) {
    // strlen is not called for a null tag list, which goes on with length 0. The fallback 3
    // differs from the table's codes 1, 2 and 4.
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, arOriginCodes, AR_ORIGIN_NONE);
}

void ar_runTransScanner(char *text, size_t length, char **outText, size_t *outLength,
                        uint16_t *ruleRecords, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    // The rules' tag tests always have a tag set to compare through.
    static const TagSet arabic(arabicTagTree);
    TransScannerContext context{tagSet ? tagSet : &arabic, module, tags, arOriginCode(tags), trace};
    runTransScannerToText<ar_lex_trans_traits>(text, length, context, ar_transRuleOutputs, outText,
                                               outLength, ruleRecords);
}

bool arTransScan(char *word, size_t length, TransScannerContext &context,
                 const TransRuleOutputs &rules, TextBuffer &out, int *perByte) {
    return runTransScanner<ar_lex_trans_traits>(word, length, context, rules, out, perByte);
}

uint8_t ar_transRuleLength(uint16_t rule) {
    // A rule number without an entry gives null here and so length 0.
    const TransRuleOutput *output = ar_transRuleOutputs.of(rule);
    return output ? output->length : 0;
}

} // namespace tessivane
