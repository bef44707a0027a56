#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/it/it_accent.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::unique_ptr<LngstItem> word(const char *xsc, const char *tag) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = "w";
    if (xsc)
        w->xsc = xsc;
    if (tag)
        w->tag = tag;
    return w;
}

struct Stressed {
    std::string xsc;
    std::vector<std::string> traces; // the ENR items after the word
};

Stressed stress(const char *xsc, const char *tag = nullptr, const char *multitrans = "1",
                bool verbose = false) {
    test::ModuleHarness h;
    if (verbose)
        h.config = h.voice->addModule(2, "acc", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("multitrans", multitrans);
    h.start<ItAccentModule>();
    h.feed(word(xsc, tag));
    Stressed out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.xsc = w.xsc ? w.xsc.get() : "(none)";
        } else if (item->type == ITEM_ENR) {
            out.traces.push_back(static_cast<const EnrItem &>(*item).value.get());
        }
    }
    return out;
}

} // namespace

TEST(ItAccent, StressByVowelCountWeightAndTags) {
    struct Case {
        const char *xsc, *tag, *expected;
    } cases[] = {
        {"kaza", nullptr, "ka'za"},
        {"per", nullptr, "pe'r"},
        {"la", nullptr, "la"},
        {"di", "SP", "di"},
        {"il", nullptr, "i'l"},
        // Three vowels, light penult: the verb tags decide.
        {"parlano", "VOip3p", "pa'rlano"},
        {"parlano", "VOsp3p", "pa'rlano"},
        {"kamina", "VOip3s", "kami'na"},
        // No verb tag: a first vowel, a heavy antepenult or a heavy final, else the penult.
        {"amido", "NCnsm", "a'mido"},
        {"tavolo", "NCnsm", "tavo'lo"},
        {"partina", "NCnsf", "pa'rtina"},
        {"tavolon", "NCnsm", "tavolo'n"},
        // Four vowels and a light penult: the antepenult whatever the tags.
        {"telefono", "VOip1s", "tele'fono"},
        // A heavy penult takes the stress from three vowels on.
        {"kapanto", "VOip3p", "kapa'nto"},
        {"bambin:o", "NCnsm", "bambi'n:o"},
        {"makjato", "NCnsm", "makja'to"},
        // A secondary mark after the chosen vowel becomes the primary one.
        {"ka,za", nullptr, "ka'za"},
        {"ka,zetta", nullptr, "ka,ze'tta"},
        // An existing mark stays; of several only the rightmost; a leading one goes.
        {"ka'za", nullptr, "ka'za"},
        {"k'az'a", nullptr, "kaz'a"},
        {"'kaza", nullptr, "ka'za"},
        // The stress domain: after the last prefix, before the first enclitic.
        {"da.m:e.lo", nullptr, "da'.m:e.lo"},
        {"re\xB0kaza", nullptr, "re\xB0ka'za"},
        {"kaza.", nullptr, "ka'za."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stress(c.xsc, c.tag).xsc, c.expected) << c.xsc << " " << (c.tag ? c.tag : "-");
}

TEST(ItAccent, AlternativesAndTheirTags) {
    struct Case {
        const char *xsc, *tag, *multitrans, *expected;
    } cases[] = {
        {"la;kaza", nullptr, "1", "la;ka'za"},
        {"kaza;;per", nullptr, "1", "ka'za;;pe'r"},
        {"kaza;", nullptr, "1", "ka'za"},
        {"la;", nullptr, "1", "la;"},
        // The second alternative pairs with the second tag alternative; past the tags' end
        // there are none.
        {"tavolo;tavolo;tavolo", "NCnsm;VOip3p", "1", "tavo'lo;ta'volo;tavo'lo"},
        {"ka<z+s>a", nullptr, "0", "ka'za"},
        {"ka'<z+s>a", nullptr, "0", "ka'<z+s>a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stress(c.xsc, c.tag, c.multitrans).xsc, c.expected)
            << c.xsc << " multitrans " << c.multitrans;
    // Every sequence is stressed with multitrans, and the alternative rebuilt from them all.
    std::string both = stress("ka<z+s>a", nullptr, "1").xsc;
    EXPECT_NE(both.find("ka'"), std::string::npos) << both;
    EXPECT_NE(both.find('s'), std::string::npos) << both;
    EXPECT_EQ(stress(nullptr, nullptr).xsc, "(none)");
    EXPECT_EQ(stress("", nullptr).xsc, "");
}

TEST(ItAccent, VerboseTraceShowsTheDecision) {
    Stressed s = stress("parlano", "VOip3p", "1", true);
    EXPECT_EQ(s.xsc, "pa'rlano");
    ASSERT_EQ(s.traces.size(), 1u);
    EXPECT_EQ(s.traces[0], "acc: pa'rlano 3 H'LL");
    // One item per sequence, each inserted right after the word: the later one first.
    s = stress("kaza;per", nullptr, "1", true);
    ASSERT_EQ(s.traces.size(), 2u);
    EXPECT_EQ(s.traces[0], "acc: pe'r 1 H'");
    EXPECT_EQ(s.traces[1], "acc: ka'za 2 L'L");
}

TEST(ItAccent, MultitransIsRequired) {
    test::ModuleHarness h;
    EXPECT_EQ(test::thrownCode([&] { h.start<ItAccentModule>(); }), ERR_CONFIG);
}
