// The text sources of lexicons, n-gram models and lexicon codings, through their compilers. The
// first byte chooses the reader. A codings source that parses is written back and must parse
// again to the same text; a lexicon or n-gram source that compiles must give a file its reader
// opens.
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_file.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/ngram_model.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string output = fuzzInputPath() + ".out";
    std::string error;
    switch (data[0] % 4) {
    case 0: {
        OwnedLexiconCodings codings;
        if (!parseCodingsText(text, "fuzz.codings", codings, &error))
            break;
        const std::string written = codingsText(codings);
        OwnedLexiconCodings again;
        if (!parseCodingsText(written, "again.codings", again, &error) ||
            codingsText(again) != written)
            __builtin_trap(); // the codings read back as they were written
        break;
    }
    case 1: {
        if (!writeFuzzInput(data + 1, size - 1))
            return 0;
        if (!compileLexiconSource(fuzzInputPath(), output, &error))
            break;
        OwnedLexiconCodings codings;
        if (!loadLexiconSourceCodings(fuzzInputPath(), codings, &error))
            __builtin_trap(); // a source that compiled names codings that load
        LexiconStore store(nullptr, &charsetTable[10]);
        if (!store.open(output.c_str(), "r", &codings.codings()))
            __builtin_trap(); // the compiled lexicon opens
        break;
    }
    case 2: {
        if (!writeFuzzInput(data + 1, size - 1))
            return 0;
        if (!compileNgramSource(fuzzInputPath(), output, &error))
            break;
        NgramModel model(nullptr);
        if (!model.open(output.c_str()))
            __builtin_trap(); // the compiled model opens
        break;
    }
    default: {
        if (!writeFuzzInput(data + 1, size - 1))
            return 0;
        OwnedLexiconCodings codings;
        if (trainCodings({fuzzInputPath()}, nullptr, "fuzz stamp", codings, &error))
            fuzzSink = codingsText(codings).size();
        break;
    }
    }
    unlink(output.c_str());
    return 0;
}
