// Arbitrary cp1252 words through the Dutch morphology, tag guess, cut rules and phonotactic test:
// byte 0 sets the trace (bit 0); the rest is one word (its NULs dropped, as a word never holds
// one), also read as phoneme ids for the phonotactic test. The word must come back as it was,
// every analysis code lie inside the table and end the word (or a line inside it), the tags be
// whole tag texts, and the cut pieces follow each other inside the word.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/nl/nl_lexique_tables.h"
#include "modules/nl/nl_morph_scanner.h"
#include "modules/nl/nl_phonotactics.h"
#include "modules/nl/nl_tag_scanner.h"
#include "modules/nl/nl_tags.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"

using namespace tessivane;

namespace {

bool isTagText(const std::string &part) {
    for (const TagRuleList &s : nl_tagTexts) {
        std::string text(s.text, s.length);
        for (size_t at = 0; at <= text.size();) {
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

void expectFramed(const std::string &framed, const std::string &word) {
    if (framed != word + std::string("\n\0\0", 3))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int trace = data[0] & 1;
    std::string word;
    for (size_t i = 1; i < size; i++)
        if (data[i])
            word.push_back(static_cast<char>(data[i]));
    std::string framed = word + std::string("\n\0\0", 3);

    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = nlMorphRules;
    nl_runMorphScanner(framed.data(), word.size(), list);
    expectFramed(framed, word);
    // A match ends the word, or at a newline inside it (the cutter's words hold none).
    const bool newline = word.find('\n') != std::string::npos;
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        const ptrdiff_t code = r.record - nlMorphRules;
        const size_t end = r.position + r.length;
        if (code < 0 || static_cast<size_t>(code) >= NL_MORPH_RECORDS || r.position < last ||
            r.length == 0 || end > word.size() ||
            (end != word.size() && (!newline || word[end] != '\n')))
            __builtin_trap();
        last = r.position;
    }
    if (word.size() > NL_MORPH_WORD_MAX && !list.results.empty())
        __builtin_trap();

    static const TagSet tags(dutchTagTree);
    TagScannerContext context{trace, &fuzz::reporter(), 0};
    TextBuffer out;
    int fired = nl_runTagScanner(framed.data(), word.size(), context, &tags, out);
    expectFramed(framed, word);
    if (fired > 0) {
        std::string text = out.data() ? out.data() : "";
        for (size_t at = 0; at <= text.size();) {
            size_t end = text.find_first_of("/;", at);
            if (end == std::string::npos)
                end = text.size();
            if (!isTagText(text.substr(at, end - at)))
                __builtin_trap();
            at = end + 1;
        }
    }

    for (const CutRule *rule = nl_cutRules; rule->program; ++rule) {
        OwnedList pieces;
        if (splitByPattern(&fuzz::reporter(), word.c_str(), pieces, rule->program)) {
            const char *at = word.c_str();
            for (auto *node = pieces.head; node; node = node->next) {
                if (node->value.end < at || node->value.end > word.c_str() + word.size())
                    __builtin_trap();
                at = node->value.end;
            }
        }
        while (pieces.count > 0) {
            auto *node = pieces.tail;
            pieces.remove(node);
            delete node;
        }
    }

    // The bytes as ids of the Dutch alphabet, a few of them punctuation.
    static const PhonemeAlphabet alphabet(31);
    std::vector<int32_t> ids;
    for (unsigned char c : word)
        ids.push_back(static_cast<int32_t>(c % (alphabet.size() + 10)) - 10);
    int passes = nl_checkPhonotactics(alphabet, ids.data(), ids.size());
    if (passes != 0 && passes != 1)
        __builtin_trap();
    fuzz::sink = fuzz::sink + static_cast<uint64_t>(passes + fired);
    return 0;
}
