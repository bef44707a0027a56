#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "modules/nl/nl_phonotactics.h"
#include "modules/polyglot/phoneme_alphabet.h"

using namespace tessivane;

namespace {

// The ids of Dutch symbols separated by blanks; "-" and "|" are their punctuation ids.
std::vector<int32_t> ids(const PhonemeAlphabet &alphabet, const std::string &text) {
    std::vector<int32_t> out;
    std::istringstream in(text);
    std::string symbol;
    while (in >> symbol) {
        int32_t id = symbol == "-"   ? MARK_CHANGE
                     : symbol == "|" ? MARK_WORD
                                     : alphabet.index(symbol.c_str());
        EXPECT_TRUE(id < 0 || alphabet.compareSymbol(alphabet.symbol(id), symbol.c_str()))
            << symbol;
        out.push_back(id);
    }
    return out;
}

} // namespace

TEST(NlPhonotactics, SequencesPassOrFail) {
    const PhonemeAlphabet alphabet(31);
    struct Case {
        const char *sequence;
        int passes;
    } cases[] = {
        {"", 0},
        {"- |", 0},
        {"' .", 0},
        {"a", 1},
        {"p", 0},
        {"h a", 1},
        {"NG\" a", 1},
        {"a h", 1},
        {"a a", 0},
        {"a e", 1},
        {"a e i", 0},
        {"a e i p a", 1},
        {"a - a", 0},
        {"a | e", 1},
        {"a x k a", 1},
        {"s t r a", 1},
        {"' s t r a", 1},
        {"s t r p a", 0},
        {"a s t r p k l m n a", 0},
        {"a n t s t", 1},
        {"a m p s t", 0},
        {"a n t s t .", 1},
        {"a z", 1},
        {"a x z", 1},
        {"a s z", 0},
        {"a v z", 0},
        {"a l x", 1},
        {"a p s p a", 1},
        {"t m a", 1},
        {"% m a", 1},
        {"p m a", 0},
        {"b m a", 0},
        {"% n a", 1},
        // Initial pair 4 admits a labiodental after "s"; final pair 3 "any but s" before "z".
        {"s f a", 1},
        {"s m a", 1},
        {"s l a", 1},
        {"a k z", 1},
        // Final triples: a stop and a non-labiodental fricative after any consonant.
        {"a r k s", 1},
        {"a n k f", 0},
        {"a j n k", 1},
        {"a n k", 1},
        // Internal clusters: a quadruple as syllable end and start, a quintuple, sextuples.
        {"a r k s t r a", 1},
        {"a m p t a", 1},
        {"a n s t r a", 1},
        {"a r n t s p l a", 1},
        {"a r n t s p h a", 0},
        {"a r f s t k s x a", 1},
        {"a p p p p p p a", 0},
        {"a l f s t p p l a", 1},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> sequence = ids(alphabet, c.sequence);
        EXPECT_EQ(nl_checkPhonotactics(alphabet, sequence.data(), sequence.size()), c.passes)
            << "/" << c.sequence << "/";
    }
    EXPECT_EQ(nl_checkPhonotactics(alphabet, nullptr, 0), 0);
}
