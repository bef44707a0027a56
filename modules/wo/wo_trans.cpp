/*
 * Runs the generated Wolof scanner over a word in its own buffer and strings together the phoneme
 * texts of the rules that match. wo_runTransScanner first refuses input the scanner cannot take,
 * then puts the origin code read from the tags into the scanner's context, and lexes until rule 0.
 * Each rule number looks up its text in the output table, and the joined text passes to the caller
 * only after the last match.
 */
#include "modules/wo/wo_trans.h"

#include <cstring>
#include <memory>

#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"

TESSIVANE_SCANNER(wo_lex_trans, tessivane::TransScannerContext *)

namespace tessivane {

namespace {

constexpr int NO_MARKER = 3;
constexpr OriginCode MARKERS[] = {{"fra", 1}, {"eng", 2}, {"wol", 4}, {nullptr, 0}};

struct TextDeleter {
    void operator()(TextBuffer *text) const { text->release(nullptr); }
};

} // namespace

uint8_t wo_transRuleLength(uint16_t rule) {
    const TransRuleOutput *output = rule < WO_TRANS_RULES ? wo_transRuleOutputs.of(rule) : nullptr;
    return output ? output->length : 0;
}

int woTransOriginCode(const char *tags) {
    return readOriginMarker(tags, tags ? std::strlen(tags) : 0, MARKERS, NO_MARKER);
}

void wo_runTransScanner(char *word, size_t length, char **outText, size_t *outSize,
                        uint16_t *rulePerByte, const char *tags, const TagSet *tagSet,
                        int traceFlag, Reporter *module) {
    // The scanner's state stack holds one entry per byte of the longest match tried, and a run
    // of a's is one match however long.
    if (!word || !scannerInputFits(module, length, 2))
        return;
    std::unique_ptr<TextBuffer, TextDeleter> text(newTextBuffer());
    if (!text)
        return;
    try {
        text->reset(2 * length);
    } catch (int) {
        return;
    }
    // Tag conditions need a tag set: without the lexique's, no tag matches (an empty tree).
    static const TagSet positional;
    TransScannerContext context{tagSet ? tagSet : &positional, module, tags,
                                woTransOriginCode(tags), traceFlag};
    {
        ScannerRun<wo_lex_trans_traits> run(&context);
        if (!run.created() || !run.scan(word, length + 2))
            return;
        if (rulePerByte)
            std::memset(rulePerByte, 0, length * sizeof(uint16_t));
        while (int rule = run.lex()) {
            const TransRuleOutput *output = wo_transRuleOutputs.of(rule);
            if (!output)
                continue;
            size_t taken = run.length();
            size_t at = static_cast<size_t>(run.text() - word);
            // Only matches lying wholly within the length bytes are recorded, never the two NULs.
            // Rule 17 matching 3 bytes at offset 2 writes 17, 0, 0 to entries 2 to 4.
            if (rulePerByte && taken > 0 && at + taken <= length) {
                rulePerByte[at] = static_cast<uint16_t>(rule);
                std::memset(rulePerByte + at + 1, 0, (taken - 1) * sizeof(uint16_t));
            }
            if (output->length)
                text->append(output->text, output->length);
        }
    }
    // A non-empty buffer counts its closing NUL, so size 6 is reported as 5.
    if (outSize)
        *outSize = text->size() ? text->size() - 1 : 0;
    // The unique_ptr lets go first, or its deleter would release the buffer a second time.
    text.release()->release(outText);
}

} // namespace tessivane
