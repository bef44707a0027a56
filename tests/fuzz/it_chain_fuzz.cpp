// Arbitrary cp1252 text through the chain of the Italian test voice, from the cutter to the
// phonemes and syllables, over the seed lexicon (compiled once) and the phoneme list of data/it.
// Byte 0 chooses whether the text comes in one item (bit 0 clear) or one item per line. A
// failure reported with its code ends the input; anything else is a finding.
#include <cstdint>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "support/it_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> itChainTxt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

const std::string &lexicon() {
    static test::ScratchDir dir("tessivane-it-chain");
    static const std::string path = [] {
        std::string out = dir.path + "/it.lex", error;
        if (!test::compileItSeedLexicon(TESSIVANE_SOURCE_DIR, out, &error))
            __builtin_trap();
        return out;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    test::ModuleHarness h("it-IT");
    PhonemeList phonemes;
    try {
        test::startItChain(h, TESSIVANE_SOURCE_DIR, lexicon(), phonemes);
        if (data[0] & 1) {
            while (!rest.empty())
                h.feed(itChainTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(itChainTxt(rest));
        }
        h.flush();
    } catch (int) {
        return 0;
    }
    fuzz::sink = fuzz::sink + h.output.size();
    return 0;
}
