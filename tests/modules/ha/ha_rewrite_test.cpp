/*
 * Checks the rules that rewrite transcriptions in the context of their neighbours, for Hausa and
 * for Zarma. Each case sends a run of words through a started module and compares the
 * transcriptions that come out. The words of one case are neighbours, so their order matters: some
 * rules look at the word before or after.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/dje/dje_rewrite.h"
#include "modules/ha/ha_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

// The pronunciation type applies to all the words of a case. With the default -1 all the rules are
// open, with 3 the glides are left but the glottal onset is still added, and with 2 nothing is
// changed.
struct RewriteCase {
    const char *name;
    Texts in;
    Texts out;
    int pronType = -1;
};

// A new harness for each call keeps the words of one case from becoming the context of the next.
template <class M> Texts rewrite(const Texts &transcriptions, int pronType) {
    test::ModuleHarness h;
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<M>();
    for (const std::string &x : transcriptions) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_UTF8;
        w->word = "w";
        w->xsc = x.c_str();
        w->pronType = pronType;
        h.feed(std::move(w));
    }
    // The flush has to come before the output is read, since a rule may need the following word:
    // "ka^" becomes "ka:'" only because "ba`" comes next.
    h.flush();
    Texts out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return out;
}

TEST(HaRewrite, HausaRules) {
    const RewriteCase cases[] = {
        {"u and i after a vowel are glides", {"kau", "ka:'i"}, {"kaw", "ka:'j"}},
        {"n before a labial", {"manba", "manfa", "manta"}, {"mamba", "mamfa", "manta"}},
        {"glottal onset before a first vowel", {"aka"}, {"%aka"}},
        {"e and o long between consonants before an open syllable", {"kaketa"}, {"kake:ta"}},
        {"no length before a final consonant", {"ka:n", "ka:'n"}, {"kan", "ka'n"}},
        {"glottal stop dropped before a consonant", {"ka%ta", "ka%a"}, {"kata", "ka%a"}},
        {"guessed words keep their glides but get the onset", {"aku"}, {"%aku"}, 3},
        {"given words are not rewritten", {"kau", "aka"}, {"kau", "aka"}, 2},
    };
    for (const RewriteCase &c : cases)
        EXPECT_EQ(rewrite<HaRewriteModule>(c.in, c.pronType), c.out) << c.name;
}

TEST(DjeRewrite, ZarmaRules) {
    // In "ga:vv" two rules meet: the doubled v is first one rising tone, and at the end of the run
    // that becomes the low "`".
    const RewriteCase cases[] = {
        {"a repeated tone mark is said once",
         {"ka''", "ba``", "da^^", "ga:vv"},
         {"ka'", "ba`", "da^", "ga:`"}},
        {"length before a final contour", {"ba^"}, {"ba:^"}},
        {"no length before a final consonant", {"ba:'n"}, {"ba'n"}},
        {"A E I O U are long", {"bA", "bA:"}, {"bA:", "bA:"}},
        {"a nasal loses its contour", {"kan^"}, {"kan"}},
        {"falling before a low tone is high", {"ka^", "ba`"}, {"ka:'", "ba`"}},
        {"rising at a strong break is low", {"ka'", "bav"}, {"ka'", "ba:`"}},
        {"the high tone of ga falls before a high one", {"ga'", "ba'"}, {"ga`", "ba'"}},
        {"the literal Vowel never matches", {"ka^", "Vowel`"}, {"ka:^", "Vowel`"}},
    };
    for (const RewriteCase &c : cases)
        EXPECT_EQ(rewrite<DjeRewriteModule>(c.in, c.pronType), c.out) << c.name;
}

} // namespace
