// Arbitrary cp1252 text through the Spanish text chain of the test voice, from the cutter to
// es_phonsyl, over the seed lexicon and the Spanish phoneme list. A failure the chain reports
// through its codes is the contract; anything else (a crash, a sanitizer finding) is a fault.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/es_chain.h"

using namespace tessivane;

namespace {

const std::string &seedLexicon() {
    static const std::string path = [] {
        std::string out = fuzz::inputPath(".es.lex");
        std::string error;
        if (!compileLexiconSource(std::string(TESSIVANE_SOURCE_DIR) + "/data/es/es_lexicon.txt",
                                  out, &error))
            __builtin_trap();
        return out;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    test::EsTextChain chain(seedLexicon(),
                            std::string(TESSIVANE_SOURCE_DIR) + "/data/es/phonemes.txt");
    try {
        chain.start();
        fuzz::sink = fuzz::sink + chain.run(std::string(fuzz::asText(data, size))).size();
    } catch (int) {
    }
    return 0;
}
