/*
 * Checks which phoneme sequences the Italian rules accept as pronounceable. The cases are written
 * as symbols separated by blanks and turned into ids by ids(), then given to the check of a whole
 * sequence or to the separate checks of an onset and a coda.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "modules/it/it_pronounce.h"
#include "modules/polyglot/phoneme_alphabet.h"

using namespace tessivane;

namespace {

// The ids of the symbols separated by blanks; "|" stands for a separator of the transcription.
std::vector<int32_t> ids(const PhonemeAlphabet &alphabet, const std::string &symbols) {
    std::vector<int32_t> out;
    std::istringstream in(symbols);
    for (std::string s; in >> s;) {
        int32_t id = s == "|" ? MARK_WORD : alphabet.index(s.c_str());
        // Does not stop on an unknown symbol: the failure names it, and its negative id still goes
        // into the sequence.
        EXPECT_TRUE(s == "|" || id >= 0) << s;
        out.push_back(id);
    }
    return out;
}

} // namespace

TEST(ItPronounce, SequencesByTheirRuns) {
    const PhonemeAlphabet alphabet(39);
    // Many cases come in pairs that differ in one point: three vowels in a row pass and four fail,
    // and "p p" passes after a vowel but fails at the start.
    const struct {
        const char *symbols;
        int expected;
    } cases[] = {
        {"t", 1},         {"'", 1},       {"", 0},          {"| |", 0},     {"s t r", 0},
        {"a e i o", 0},   {"a e i", 1},   {"a p p a", 1},   {"p p a", 0},   {"a a", 1},
        {"' ' a", 0},     {"j p p a", 0}, {"a j p p a", 0}, {"s t r a", 1}, {"z b r a", 1},
        {"t l a", 0},     {"p s a", 1},   {"f r a", 1},     {"s m a", 0},   {"z m a", 1},
        {"l v a", 1},     {"r t a", 0},   {"a n t", 1},     {"a s t", 1},   {"a k s", 1},
        {"a k t", 1},     {"a t k", 0},   {"a s t r a", 1}, {"a p t a", 1}, {"a t ' l a", 1},
        {"a t j t a", 1}, {"a | p a", 1},
    };
    for (const auto &c : cases) {
        std::vector<int32_t> sequence = ids(alphabet, c.symbols);
        // The case "" passes a size of 0, and data() of an empty vector may be null, so the check
        // must not read through it.
        EXPECT_EQ(it_checkPhonotactics(alphabet, sequence.data(), sequence.size()), c.expected)
            << c.symbols;
    }
}

TEST(ItPronounce, ClusterEdgesAreStricterThanTheMiddle) {
    const PhonemeAlphabet alphabet(39);
    // The last argument true accepts at least what false accepts in each row: "t s" fails as an
    // onset with false and passes with true.
    const struct {
        const char *symbols;
        bool onset, onsetStrict, coda, codaStrict;
    } cases[] = {
        {"t s", false, true, true, true},    {"k t", true, true, false, true},
        {"s t r", true, true, false, false}, {"f t r", false, true, false, false},
        {"n d z", true, true, true, true},   {"v s k", false, false, false, true},
    };
    for (const auto &c : cases) {
        std::vector<int32_t> cl = ids(alphabet, c.symbols);
        EXPECT_EQ(it_checkOnset(alphabet, cl.data(), cl.size(), false), c.onset) << c.symbols;
        EXPECT_EQ(it_checkOnset(alphabet, cl.data(), cl.size(), true), c.onsetStrict) << c.symbols;
        EXPECT_EQ(it_checkCoda(alphabet, cl.data(), cl.size(), false), c.coda) << c.symbols;
        EXPECT_EQ(it_checkCoda(alphabet, cl.data(), cl.size(), true), c.codaStrict) << c.symbols;
    }
}
