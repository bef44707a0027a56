/*
 * Checks the rules that adjust transcriptions after the lexicon, inside words and across word
 * edges. Words are fed with ready-made transcriptions into ItRewriteModule, or into
 * ItLiaisonModule for the sound that a numeral hands on to the next word. After a flush the
 * transcriptions are read back from the output, so each expectation is simply the new text of each
 * word. With multitrans set to 1 a result may keep alternatives, as in "<m+n>".
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/it/it_phonetics.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

// The text "w" is a filler, since the rewrite cases look at transcriptions alone; pronType
// defaults to -1, for which all groups of rules apply here.
std::unique_ptr<LngstItem> word(const char *xsc, int pronType = -1) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = "w";
    w->xsc = xsc;
    w->pronType = pronType;
    return w;
}

// The transcriptions of a phrase of words after it_rewrite.
Texts rewrite(std::initializer_list<const char *> transcriptions, int pronType = -1) {
    test::ModuleHarness h;
    h.param("profile", "");
    h.param("multitrans", "1");
    h.start<ItRewriteModule>();
    for (const char *x : transcriptions)
        h.feed(word(x, pronType));
    // No phrase end is fed, so the output is read only after the flush.
    h.flush();
    Texts out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return out;
}

} // namespace

TEST(ItRewrite, WordRules) {
    // Each case is a phrase of one word, which keeps neighbours out of the result. The dot between
    // syllables goes, and an open E without stress closes ("bEl:a" to "bel:a") while the stressed
    // one stays ("bE'l:a"). S, L and ts\" become long between vowels.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"ka.za", "kaza"},         {"re\xB0ka'za", "reka'za"}, {"bEl:a", "bel:a"},
        {"bE'l:a", "bE'l:a"},      {"kO,za", "kO,za"},         {"tSiao", "tSao"},
        {"tS\":ia'o", "tS\"a'o"},  {"mi'ei", "mi'ej"},         {"piano", "pjano"},
        {"kuore", "kwore"},        {"a'Sa", "a'S:a"},          {"a'La", "a'L:a"},
        {"pe'ts\"o", "pe'ts\":o"}, {"unpo'", "u<m+n>po'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rewrite({c.in}), (Texts{c.out})) << c.in;
}

TEST(ItRewrite, SyntacticDoublingAndLengthAtWordEdges) {
    // A first word with a stressed final vowel makes the next consonant long, as do certain words
    // without one, such as "kwa'lke". In the other direction, a length already written is removed
    // after a pause or a consonant but kept after "ma".
    struct Case {
        std::vector<const char *> in;
        Texts out;
    } cases[] = {
        {{"kaffe'", "kaldo"}, {"kaffe'", "k:aldo"}},
        {{"kwa'lke", "kaza"}, {"kwa'lke", "k:aza"}},
        {{"tre'", "pne'"}, {"tre'", "pne'"}},     // p before n is left alone
        {{"tre'", "sedi"}, {"tre'", "s:edi"}},    // s before a vowel
        {{"tre'", "stelle"}, {"tre'", "stelle"}}, // s before a consonant
        {{"k:aza"}, {"kaza"}},                    // after the pause
        {{"per", "k:aza"}, {"per", "kaza"}},      // after a consonant
        {{"ma", "k:aza"}, {"ma", "k:aza"}},
        {{"kan:", "kaza"}, {"kan", "kaza"}}, // before a consonant
        {{"in", "pa'ne"}, {"i<m+n>", "pa'ne"}},
    };
    for (const Case &c : cases) {
        Texts got;
        {
            test::ModuleHarness h;
            // The same steps as in rewrite(), written out because that helper takes an initializer
            // list, which cannot be made from the vector in c.in.
            h.param("profile", "");
            h.param("multitrans", "1");
            h.start<ItRewriteModule>();
            for (const char *x : c.in)
                h.feed(word(x));
            h.flush();
            for (const auto &item : h.output)
                if (item->type == ITEM_LNGST)
                    got.push_back(static_cast<const LngstItem &>(*item).xsc.get());
        }
        EXPECT_EQ(got, c.out) << c.in[0] << " " << (c.in.size() > 1 ? c.in[1] : "");
    }
}

TEST(ItRewrite, GuessedWordsTakeOnlyTheBoundaryAndEdgeGroups) {
    // With pronType 3 the dot goes but the unstressed E stays open, although the default would
    // close it. With pronType 2 the transcription is not touched at all.
    EXPECT_EQ(rewrite({"bEl:a.lo"}, 3), (Texts{"bEl:alo"}));
    EXPECT_EQ(rewrite({"bEl:a.lo"}, 2), (Texts{"bEl:a.lo"}));
}

namespace {

std::unique_ptr<LngstItem> tagged(const char *text, const char *xsc, const char *tag) {
    auto w = word(xsc);
    w->word = text;
    w->tag = tag;
    return w;
}

} // namespace

TEST(ItLiaison, ANumeralBeforeAnniAfterCentoOrAWordThatIsNoNumeral) {
    // The (d) in the transcription of "tre" is a sound that may pass to the next word. After
    // "cento" or a verb it moves to the front of "anni", giving "da'n:i"; after "venti" it is
    // dropped. In each case "tre" itself ends up without it.
    struct Case {
        const char *before, *beforeTag;
        Texts out;
    } cases[] = {
        {"cento", "DAC..", {"tre=tre'", "anni=da'n:i"}},
        {"ha", "VAip3s", {"tre=tre'", "anni=da'n:i"}},
        {"venti", "DAC..", {"tre=tre'", "anni=a'n:i"}},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.config =
            h.voice->addModule(2, "liaison", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("liaison.level", "1");
        h.param("multitrans", "0");
        h.start<ItLiaisonModule>();
        // The transcription "x" is a filler: this word matters only through its text and tag, and
        // it is removed from the result below.
        h.feed(tagged(c.before, "x", c.beforeTag));
        h.feed(tagged("tre", "tre'(d)", "DAC.."));
        h.feed(tagged("anni", "a'n:i", "NCnpm"));
        h.flush();
        Texts out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                out.push_back(std::string(w.word.get()) + "=" + w.xsc.get());
            }
        out.erase(out.begin());
        EXPECT_EQ(out, c.out) << c.before;
        EXPECT_TRUE(
            h.trace.contains(c.out[1] == "anni=a'n:i" ? "Liaison Rule (line 19)" : "liaison added"))
            << c.before << h.trace.texts();
    }
}
