#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/es/es_morph_scanner.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_items.h"
#include "support/zz_lexique.h"

using namespace tessivane;

namespace {

// The zz lexique analysing words by the Spanish morphology records and scanner.
class EsMorphLexique : public test::ZzLexique {
public:
    using ZzLexique::ZzLexique;
    const MorphRule *morphTable() override { return esMorphRules; }
    // The word comes with its newline; the scanner works in place on a copy.
    int runMorphScanner(const char *word, size_t length, LexResultList &results) override {
        std::vector<char> buffer(word, word + length);
        buffer.push_back('\0');
        buffer.push_back('\0');
        return es_runMorphScanner(buffer.data(), length - 1, &results);
    }
};

// An unknown word at depth 3: the records that take a prefix off send their candidates back to
// the scanner, those that add one are tried on the word alone, so the walk ends before the
// base's cap on the candidates of a word.
TEST(EsMorphDepth, AnUnknownLongWordEndsBeforeTheCandidateCap) {
    test::ScratchDir dir;
    std::string src = dir.write("es.lex.txt", test::zzLexiconHeader() + "chat\tSa\tNCms\tchat\n");
    std::string out = dir.path + "/es.lex";
    std::string error;
    ASSERT_TRUE(compileLexiconSource(src, out, &error)) << error;
    test::ModuleHarness h;
    h.file("lexiconFile", out.c_str());
    h.param("recursive.morphology", "3");
    h.param("accentuation", "0");
    h.start<EsMorphLexique>();
    h.feed(test::zzWord("antirrobadoras", nullptr));
    h.flush();
    EXPECT_FALSE(h.trace.contains("stopped after 200 candidates")) << h.trace.texts();
    std::vector<std::string> words = test::zzWordTexts(h.output);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].rfind("antirrobadoras", 0), 0u) << words[0];
}

} // namespace
