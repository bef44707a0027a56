#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/nl/nl_phonsyl.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Whether text holds piece.
bool has(const std::string &text, const char *piece) {
    return text.find(piece) != std::string::npos;
}

const std::string PHONEMES = std::string(TESSIVANE_TEST_DATA) + "/../../data/nl/phonemes.txt";

std::unique_ptr<LngstItem> word(const char *text, const char *xsc) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->xsc = xsc;
    return w;
}

class NlPhonsyl : public ::testing::Test {
protected:
    NlPhonsylModule &start() {
        list.load(&h.reporter, PHONEMES.c_str());
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
        return h.start<NlPhonsylModule>();
    }
    // "w:" words, phoneme labels, "|n" syllable ends; an MEL item closes each group.
    std::string run(std::initializer_list<std::pair<const char *, const char *>> words) {
        for (const auto &[text, xsc] : words)
            h.feed(word(text, xsc));
        h.flush();
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += ' ';
            if (item->type == ITEM_LNGST)
                out += std::string("w:") + static_cast<const LngstItem &>(*item).word.get();
            else if (item->type == ITEM_PHO)
                out += static_cast<const PhoItem &>(*item).label.get();
            else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB)
                out += "|" + std::to_string(static_cast<const SgmItem &>(*item).number);
            else
                out += getItemTypeName(item->type);
        }
        h.output.clear();
        return out;
    }

    PhonemeList list;
    test::ModuleHarness h{"nl-NL"};
};

} // namespace

TEST_F(NlPhonsyl, SyllablesStressAndLength) {
    start();
    EXPECT_EQ(run({{"maken", "ma:'.k@n"}}), "w:maken |-1 m a |19 k @ n |0");
    // Only the first word after init opens with -1; later alternatives are not spoken.
    const struct {
        const char *xsc;
        const char *out;
    } cases[] = {
        {"ma:'.k@n;ma'k@n", "m a |19 k @ n |0"},
        // Secondary stress on a long vowel, a primary and secondary together.
        {"bo:,.t@", "b o |18 t @ |0"},
        {"ba',", "b a |3"},
        // Marks right after the nucleus send every consonant on; a mark after one consonant
        // keeps it in the syllable before.
        {"ma'.str@", "m a |3 s t r @ |0"},
        {"mAs'.tr@", "m A s |3 t r @ |0"},
        // Without marks: one consonant opens, two split one and one unless the second closes
        // an onset, three split by the first, four keep 2, five keep 3, seven keep 4.
        {"mak@", "m a |0 k @ |0"},
        {"makt@", "m a k |0 t @ |0"},
        {"mapr@", "m a |0 p r @ |0"},
        {"makst@", "m a k |0 s t @ |0"},
        {"malst@", "m a l s |0 t @ |0"},
        {"makstr@", "m a k s |0 t r @ |0"},
        {"makstpr@", "m a k s t |0 p r @ |0"},
        {"makstpkfr@", "m a k s t p |0 k f r @ |0"},
        // Two-character symbols; no nucleus at all is one syllable.
        {"NG\"OE\"", "NG OE |0"},
        {"pst", "p s t |0"},
        // A long consonant doubles; a length mark before any phoneme is dropped.
        {"ma:n:", "m a n n |16"},
        {":ba", "b a |0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run({{"w", c.xsc}}), std::string("w:w ") + c.out) << c.xsc;
    // Syllables run across word edges within a group: the consonant that ends a word opens the
    // next word's syllable, while its item stays with its word.
    EXPECT_EQ(run({{"op", "O'p"}, {"een", "e:'n"}}), "w:op O |3 p w:een e n |19");
}

TEST_F(NlPhonsyl, SymbolsByTheGivenLengthAndUnknownOnes) {
    NlPhonsylModule &m = start();
    PhonsylEntry e[4];
    // The quote of a two-character symbol must lie inside the length.
    ASSERT_EQ(m.lookupPhonemes("NG\"", 3, e), 1u);
    EXPECT_EQ(e[0].phoneme->name, "NG");
    ASSERT_EQ(m.lookupPhonemes("ng\"", 2, e), 2u);
    EXPECT_EQ(e[0].phoneme->name, "n");
    EXPECT_EQ(e[1].phoneme->name, "g");
    EXPECT_EQ(e[1].syllable, 0);
    // An unknown symbol is dropped with a warning; the others keep their order.
    EXPECT_EQ(run({{"w", "QbaQ"}}), "w:w |-1 b a |0");
    EXPECT_TRUE(h.trace.contains("Phoneme 'Q' not found in phonemes list"));
}

namespace {

// The code and trace of a group that fails.
std::pair<int, std::string> failing(const char *text, const char *xsc) {
    PhonemeList list;
    test::ModuleHarness h("nl-NL");
    list.load(&h.reporter, PHONEMES.c_str());
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    h.start<NlPhonsylModule>();
    h.feed(word(text, xsc));
    int code = test::thrownCode([&] { h.flush(); });
    return {code, h.trace.texts()};
}

} // namespace

TEST(NlPhonsylFailures, SilencesAndWordsWithoutPhonemes) {
    const struct {
        const char *xsc;
        const char *message;
    } cases[] = {
        {"QQ", "found word without phonemes : 'QQ'"},
        {"#a#", "last phoneme of the word 'ab' is a silence"},
        {"#a", "first phoneme of the word 'ab' is a silence"},
        {"a#a", "found silence phoneme in current word"},
    };
    for (const auto &c : cases) {
        auto [code, trace] = failing("ab", c.xsc);
        EXPECT_EQ(code, ERR_MISUSE) << c.xsc;
        EXPECT_TRUE(has(trace, c.message)) << c.xsc << "\n" << trace;
        // Both edges silent: only the last is reported.
        EXPECT_EQ(has(trace, "first phoneme"), std::string(c.xsc) == "#a") << c.xsc;
    }
}

TEST(NlPhonsylPrepare, MarksAreMandatory) {
    PhonemeList list;
    test::ModuleHarness h("nl-NL");
    list.add("a", 2, 0, 0);
    for (const char *m : {":", "'", ","})
        list.add(m, 3, 0, 0);
    h.phonemeList = &list;
    h.voiceAttribute("phonemes_alphabet");
    EXPECT_EQ(test::thrownCode([&] { h.start<NlPhonsylModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("Could not find mandatory symbol(s) in the phonemes alphabet"));
}
