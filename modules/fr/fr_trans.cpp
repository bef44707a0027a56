#include "modules/fr/fr_trans.h"

#include <cstring>
#include <memory>

#include "fr_lex_trans.h"
#include "kernel/core/reporter.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/text_buffer.h"

namespace tessivane {

namespace {

constexpr int NO_MARKER = 19;

struct Marker {
    const char *name;
    int code;
};
constexpr Marker MARKERS[] = {{"deu", 1},  {"ita", 2},  {"arb", 3},  {"swe", 4},  {"afr", 5},
                              {"spa", 6},  {"nld", 7},  {"hun", 8},  {"eng", 9},  {"sla", 10},
                              {"pol", 11}, {"jpn", 12}, {"eus", 13}, {"lat", 14}, {"ron", 15},
                              {"cvk", 16}, {"ell", 17}, {"xxx", 18}, {"fra", 20}};

struct ScannerDeleter {
    void operator()(void *scanner) const { fr_lex_trans_lex_destroy(scanner); }
};

} // namespace

uint8_t fr_transRuleLength(uint16_t rule) {
    if (rule < 1 || rule > FR_TRANS_RULES)
        return 0;
    return fr_transRuleOutputs.entries[fr_transRuleOutputs.index[rule - 1]].length;
}

int frTransOriginCode(const char *tags) {
    if (!tags)
        return NO_MARKER;
    const char *groupEnd = std::strchr(tags, ';');
    if (!groupEnd)
        groupEnd = tags + std::strlen(tags);
    for (const char *p = tags; p < groupEnd; p++) {
        if (*p != '_' || groupEnd - (p + 1) != 3)
            continue;
        for (const Marker &m : MARKERS)
            if (std::memcmp(p + 1, m.name, 3) == 0)
                return m.code;
    }
    return NO_MARKER;
}

void fr_runTransScanner(char *word, size_t length, std::string *outText, size_t *outLength,
                        uint16_t *rulePerByte, const char *tags, const TagSet *tagSet, int trace,
                        Reporter *module) {
    // REJECT keeps one state per byte of a match in a fixed stack: longer words never reach it.
    if (!word || !scannerInputFits(module, length, 2))
        return;
    TextBuffer text;
    text.reset(2 * length + 1);
    void *raw = nullptr;
    if (fr_lex_trans_lex_init(&raw) != 0)
        return;
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    TransScannerContext context{tagSet, module, tags, frTransOriginCode(tags), trace};
    fr_lex_trans_set_extra(&context, raw);
    if (!scannerBufferValid(word, length + 2))
        return;
    YY_BUFFER_STATE buffer = fr_lex_trans__scan_buffer(word, length + 2, raw);
    if (!buffer)
        return;
    size_t position = 0;
    while (int rule = fr_lex_trans_lex(raw)) {
        if (rule < 1 || rule >= FR_TRANS_RULES)
            continue;
        size_t matched = static_cast<size_t>(fr_lex_trans_get_leng(raw));
        if (rulePerByte && matched > 0 && position + matched <= length) {
            rulePerByte[position] = static_cast<uint16_t>(rule);
            for (size_t k = 1; k < matched; k++)
                rulePerByte[position + k] = 0;
        }
        position += matched;
        const FrTransEntry &entry =
            fr_transRuleOutputs.entries[fr_transRuleOutputs.index[rule - 1]];
        if (entry.length)
            text.append(entry.text, entry.length);
    }
    fr_lex_trans__delete_buffer(buffer, raw);
    scanner.reset();
    const char *result = text.data() ? text.data() : "";
    if (outLength)
        *outLength = std::strlen(result);
    if (outText)
        *outText = result;
}

} // namespace tessivane
