/*
 * Runs the generated Dutch letter-to-sound scanner over a word and copies its phoneme text out.
 * The word's tags supply an origin code, which goes to the rules in the scanner context.
 */
#include "modules/nl/nl_trans.h"

#include <cstring>

#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

// Number 11 is left out because NL_NO_ORIGIN uses it; new markers go before the null pair that
// ends the list.
const OriginCode nlOriginMarkers[] = {{"eng", 1}, {"fra", 2},  {"deu", 3},  {"ita", 4},
                                      {"sla", 5}, {"arb", 6},  {"afr", 7},  {"jpn", 8},
                                      {"cvk", 9}, {"lat", 10}, {"nld", 12}, {nullptr, 0}};

// The strict bound also keeps out rule 1572, which has no phoneme text.
uint8_t nl_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = rule < NL_TRANS_RULES ? nl_transRuleOutputs.of(rule) : nullptr;
    return output ? output->length : 0;
}

int nlTransOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, nlOriginMarkers, NL_NO_ORIGIN);
}

void nl_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        int *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    // The two bytes added to length are the closing NULs, checked before any scanning.
    if (!word || !scannerBufferValid(word, length + 2))
        return;
    TextBuffer text;
    text.reset(2 * length + 1);
    // Tag conditions need a tag set: without the lexique's, no tag matches (an empty tree).
    static const TagSet positional;
    TransScannerContext context{tagSet ? tagSet : &positional, module, tags,
                                nlTransOriginCode(tags), trace};
    if (!runTransScanner<nl_lex_trans_traits>(word, length, context, nl_transRuleOutputs, text,
                                              rulePerByte))
        return;
    // An empty result may have no buffer, so an empty string stands in and the length becomes 0.
    const char *result = text.data() ? text.data() : "";
    if (outLength)
        *outLength = std::strlen(result);
    if (outText)
        *outText = result;
}

} // namespace tessivane
