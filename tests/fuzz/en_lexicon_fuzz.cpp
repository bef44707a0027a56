// The English lexicon: its text source through the compiler, and lexicon files (header and coded
// records) through the reader. The first byte chooses. A source that compiles must give a file
// that holds every word it read; any file must open or be refused (at open, or by the look-up
// that finds a damaged chain), never read out of bounds.
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_file.h"
#include "fuzz_support.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_lexicon_source.h"

using namespace tessivane;

namespace {

void lookUp(EnLexicon &lexicon, const std::vector<std::string> &words) {
    auto entry = EnLexiconEntry::allocate();
    for (const std::string &word : words) {
        if (lookupEnLexicon(lexicon, word.c_str(), entry.get()) == 1) {
            if (const char *tags = entry->tagList())
                (void)entry->textForTag(tags);
        }
        (void)enLexiconContains(lexicon, word.c_str());
    }
    for (int field = EN_LEX_HUFFMAN_STAMP; field <= EN_LEX_RULES_STAMP; field++)
        (void)checkEnLexiconHeader(lexicon, field, "Mon May 22 16:21:27 2017");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    if (!writeFuzzInput(data + 1, size - 1))
        return 0;
    const std::string output = fuzzInputPath() + ".lex";
    std::string error;
    if (data[0] % 2 == 0) {
        const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
        std::vector<EnLexiconSourceRecord> records;
        if (!readEnLexiconSource(text, "fuzz.txt", records, &error))
            return 0;
        if (!compileEnLexiconSource(fuzzInputPath().c_str(), output.c_str(), nullptr, &error))
            return 0;
        EnLexicon lexicon(&fuzz::reporter());
        if (openEnLexicon(lexicon, output.c_str(), "r") != 1)
            __builtin_trap(); // a compiled lexicon opens
        std::vector<std::string> words;
        for (const EnLexiconSourceRecord &r : records)
            words.push_back(r.word);
        for (const std::string &word : words)
            if (enLexiconContains(lexicon, word.c_str()) != 1)
                __builtin_trap(); // every compiled word is found
        lookUp(lexicon, words);
        closeEnLexicon(lexicon);
        unlink(output.c_str());
        return 0;
    }
    EnLexicon lexicon(&fuzz::reporter());
    if (openEnLexicon(lexicon, fuzzInputPath().c_str(), "r") == 1) {
        // A chain found damaged by a look-up is reported and fails it with the voice data's code.
        try {
            lookUp(lexicon, {"the", "cat", "a", "", "NN", "zzzz"});
        } catch (int code) {
            if (code != ERR_CONFIG)
                __builtin_trap();
        }
        closeEnLexicon(lexicon);
    }
    return 0;
}
