// French word texts through the merge of readings and the topic questions: the first byte picks
// the target; for the merge the rest is the tag, transcription and lemma texts separated by
// "\n", for the questions the word itself.
#include <cstdint>
#include <cstring>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/fr/fr_disambig_tables.h"
#include "modules/fr/fr_merge.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    if (data[0] & 1) {
        uint8_t answers[23];
        std::memset(answers, data[0] | 1, sizeof answers);
        fr_runDamScanner(rest.data(), rest.size(), answers, &fuzz::reporter());
        for (uint8_t a : answers)
            if (a > 1)
                __builtin_trap();
        return 0;
    }
    std::string tag(fuzz::cut(rest, "\n")), xsc(fuzz::cut(rest, "\n")), lemma(rest);
    FrMergeModule merge(&fuzz::reporter());
    LngstItem word;
    word.encoding = TESSIVANE_CP1252;
    word.tag = tag.c_str();
    word.xsc = xsc.c_str();
    word.lemma = lemma.c_str();
    try {
        merge.init();
        merge.processItem(&word);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return 0;
    }
    // Read the results, so that the work is not optimised away.
    fuzz::sink = fuzz::sink + (word.tag ? std::strlen(word.tag) : 0) +
                 (word.xsc ? std::strlen(word.xsc) : 0) +
                 (word.lemma ? std::strlen(word.lemma) : 0);
    return 0;
}
