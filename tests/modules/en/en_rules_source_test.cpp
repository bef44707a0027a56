/*
 * Compiles rules written as text into the binary form the engine loads, then reads words with it,
 * and feeds faulty sources to check the messages. A good source passes through buildTransRules to
 * bytes, to a temporary file, and on through loadTransRules to transcribeByRules. Faulty ones stop
 * at the compile step, where the empty result and the error text are compared.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "modules/en/en_rules_source.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_trans_rules.h"

using namespace tessivane;

namespace {

// Indentation builds the tree: two spaces hang a node under its pattern, four under the node
// before it. The "ei 0 #" node weighs 0 because it only leads to its child, which carries the
// weight 2.
const char *const RULES_SOURCE = R"(# a few letters
stamp test-rules_1
symbol a a a
symbol ei a ei
symbol b b b
symbol c c k
symbol s c\+e s
symbol e e e
pattern _
  # 1
pattern a
  a 1
  ei 0 #
    ei 2
pattern b
  b 1
pattern c
  c 1
  s 3
pattern e
  e 1
)";

// A failed build gives an empty string, which a test can compare directly; the reason is left in
// error.
std::string compiled(const std::string &source, std::string *error) {
    std::vector<uint8_t> file;
    if (!buildTransRules(source, file, error))
        return {};
    return std::string(file.begin(), file.end());
}

} // namespace

TEST(EnRulesSource, CompilesToTheSameFileTheEngineReads) {
    std::string error;
    std::string file = compiled(RULES_SOURCE, &error);
    ASSERT_FALSE(file.empty()) << error;
    EXPECT_EQ(compiled(RULES_SOURCE, &error), file);
    // Lines of tabs or other white space are blank lines.
    EXPECT_EQ(compiled(std::string("\v\n\t \t\n") + RULES_SOURCE, &error), file) << error;

    std::string path = ::testing::TempDir() + "en_rules_source_" + std::to_string(getpid());
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed
    // before the load below opens the path.
    std::ofstream(path, std::ios::binary) << file;
    acquirePhoneTables(nullptr);
    {
        TransRules rules(nullptr);
        ASSERT_EQ(loadTransRules(nullptr, rules, path.c_str()), 0);
        // The underscore in the source's stamp comes back as a blank.
        EXPECT_STREQ(transRulesStamp(rules), "test-rules 1");
        EXPECT_STREQ(rules.text(rules.symbol(1).phoneme), " | ");
        char out[64];
        auto read = [&](const char *word) {
            return std::string(
                out, transcribeByRules(nullptr, rules, word, nullptr, out, out + sizeof out));
        };
        EXPECT_EQ(read(" a "), "* ei | ");   // after the boundary "ei" of weight 2 beats "a"
        EXPECT_EQ(read(" ba "), "b * a | "); // elsewhere only "a"
        EXPECT_EQ(read(" ce "), "s * e | "); // "c" before "e" reads "s"
        EXPECT_EQ(read(" cab "), "k * a b | ");
    }
    releasePhoneTables();
    unlink(path.c_str());
}

// A fault in a single node names that node's line; one in the shape of a whole tree names the line
// of its pattern.
TEST(EnRulesSource, FaultsNameTheirLine) {
    const struct {
        const char *source;
        const char *error;
    } cases[] = {
        {"symbol a a a\nsymbol a a e\n", "2: symbol 'a' given twice or one too many"},
        {"pattern a\n  x 1\n", "2: unknown symbol"},
        {"symbol a a a\npattern a\n  a 1 x\n", "3: unknown symbol"},
        {"symbol a a a\npattern a\n  a 0\n", "2: pattern 'a': a node of weight 0 needs children, "
                                             "a leaf none"},
        {"symbol a a a\npattern a\n  a 1\n    a 1\n",
         "2: pattern 'a': a node of weight 0 needs children, a leaf none"},
        {"symbol a a a\npattern a\n    a 1\n", "3: a node indented deeper than under its parent"},
        {"symbol a a a\npattern a\n  a 70000\n", "3: weight '70000' is not 0 to 65535"},
        {"symbol a a a\npattern a\n", "2: pattern 'a' has no tree"},
        {"symbol a a a\nstamp late\n", "2: not a stamp, symbol, pattern or node line"},
        {"  a 1\n", "1: not a stamp, symbol, pattern or node line"},
        {"symbol a a a\npattern a\n   a 1\n", "3: not a stamp, symbol, pattern or node line"},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(compiled(c.source, &error), "") << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
    std::string error;
    // The length is given because a plain C string would end at the NUL: 13 characters for each
    // line make 26.
    EXPECT_EQ(compiled(std::string("symbol a a a\nsymbol q \0 q\n", 26), &error), "");
    EXPECT_EQ(error, "2: a NUL byte in the line");
}
