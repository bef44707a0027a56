// Arbitrary two-level morphology files through the loaders, the builds and a few analyses. The
// input is split at "\n==\n" into the graphemic pair lexicon, the graphemic rules, a phonetic
// pair lexicon, its rules, a morph lexicon, the word grammar and the words to analyse (a line
// each); byte 0 sets the entry class of the morph lexicon (bits 0-1) and the expected category
// (bit 2: "+").
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "modules/de/de_twolevel.h"

using namespace tessivane;

namespace {

std::string part(std::string_view &rest, const char *suffix) {
    std::string_view text = fuzz::cut(rest, "\n==\n");
    std::string path = fuzz::inputPath(suffix);
    fuzz::writeFile(path, text.data(), text.size());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string gtwolLex = part(rest, ".glex"), gtwolGram = part(rest, ".ggram");
    const std::string ptwolLex = part(rest, ".plex"), ptwolGram = part(rest, ".pgram");
    const std::string morphLex = part(rest, ".mlex"), wordGram = part(rest, ".wgram");
    static TwoLevelMorphology *twol = new TwoLevelMorphology(&fuzz::reporter());
    try {
        twol->resetSymbols();
        twol->resetLexicon();
        twol->loadLexicon(gtwolLex.c_str(), TwoLevelMorphology::CLASS_GRAPHEMIC, true);
        twol->loadGrammar(gtwolGram.c_str());
        twol->buildGraphemicRules();
        twol->resetSymbols();
        twol->resetLexicon();
        twol->resetPhoneticSets();
        twol->loadLexicon(ptwolLex.c_str(), TwoLevelMorphology::CLASS_PHONETIC, false);
        twol->loadGrammar(ptwolGram.c_str());
        twol->addPhoneticSet(0);
        twol->loadLexicon(morphLex.c_str(), 1 + (data[0] & 3) % 3, false);
        twol->loadGrammar(wordGram.c_str());
        twol->buildEmptyTransitions();
        twol->buildFinalFlags();
    } catch (int code) {
        // Only the line reader's strict error (a line over its buffer) stops the loading.
        if (code != ERR_MISUSE && code != ERR_MEMORY && code != ERR_CONFIG)
            __builtin_trap();
        return 0;
    }
    char out[TwoLevelMorphology::OUTPUT_SIZE];
    for (int words = 0; !rest.empty() && words < 4; words++) {
        std::string word(fuzz::cut(rest, "\n"));
        twol->analyseWord(word.c_str(), data[0] & 4 ? "+" : "", out);
        fuzz::sink = fuzz::sink + std::string_view(out).size();
    }
    return 0;
}
