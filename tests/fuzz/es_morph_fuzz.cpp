// Arbitrary words, NULs and newlines included, through the Spanish morphology driver: the word
// is framed as the lexique frames it. The buffer must come back as it was, every result name
// a record of the table, lie inside the word and come in the scanner's order (ascending
// position).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/es/es_morph_scanner.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string word(reinterpret_cast<const char *>(data), size);
    std::string framed = word + std::string("\n\0\0", 3);
    const std::string before = framed;
    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = esMorphRules;
    list.reset(10);
    if (es_runMorphScanner(framed.data(), word.size(), &list) != 0 || framed != before)
        __builtin_trap();
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        size_t code = static_cast<size_t>(r.record - esMorphRules);
        if (code >= esMorphRuleCount || r.record->line == 0 || r.position < last ||
            r.position + r.length > word.size())
            __builtin_trap();
        last = r.position;
    }
    fuzz::sink = fuzz::sink + list.results.size();
    return 0;
}
