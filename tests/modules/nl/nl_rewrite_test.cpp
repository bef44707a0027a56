#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/nl/nl_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Whether text holds piece.
bool traceHas(const std::string &text, const char *piece) {
    return text.find(piece) != std::string::npos;
}

using Texts = std::vector<std::string>;

struct Word {
    const char *xsc;
    int pronType = -1;
    bool breakAfter = false; // a phrase break follows the word
};

struct Said {
    Texts xsc;
    std::string trace;
};

// The words through nl_rewrite for a voice of language; null sends no voice change.
Said say(std::initializer_list<Word> words, const char *language = "nl-NL") {
    test::ModuleHarness h(language ? language : "nl-NL");
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("profile", "");
    h.param("multitrans", "0");
    NlRewriteModule &m = h.start<NlRewriteModule>();
    if (language)
        m.voiceChange(0);
    for (const Word &w : words) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_CP1252;
        item->word = "w";
        item->xsc = w.xsc;
        item->pronType = w.pronType;
        h.feed(std::move(item));
        if (w.breakAfter) {
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = SGM_GRS;
            h.feed(std::move(sgm));
        }
    }
    h.flush();
    Said out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.xsc.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    out.trace = h.trace.texts();
    return out;
}

} // namespace

TEST(NlRewrite, TablesAsStated) {
    int rules = 0;
    while (nlRewriteRules[rules].line != -1)
        ++rules;
    int classes = 0;
    while (nlRewriteClasses[classes])
        ++classes;
    EXPECT_EQ(classes, 47);
    EXPECT_STREQ(nlRewriteClasses[18], "IYEOAiyueEU\"OE\"oa");
    EXPECT_STREQ(nlRewriteClasses[46], "iuyeoaEU\"OE\"");
    int replacements = 0;
    while (nlRewriteReplacements[replacements].text)
        ++replacements;
    EXPECT_EQ(replacements, 47);
    EXPECT_STREQ(nlRewriteReplacements[37].text, "NG\"");
    EXPECT_EQ(nlRewriteReplacements[11].length, 0);
    EXPECT_STREQ(nlRewriteStamp, "Mon May 22 16:22:51 2017");
    int groups = 0, inGroups = 0;
    for (; nlRewriteBlocks[groups].ruleCount; ++groups)
        inGroups += nlRewriteBlocks[groups].ruleCount;
    EXPECT_EQ(groups, 14);
    EXPECT_EQ(inGroups, rules);
    for (int g = 0; g < groups; g++)
        EXPECT_EQ(nlRewriteBlocks[g].flags, g == 8 ? REWRITE_BLOCK_GUESSED : 0) << g;
    EXPECT_STREQ(nlRewriteBlocks[12].languages, "nl-NL");
    EXPECT_STREQ(nlRewriteBlocks[13].languages, "nl-BE");
    // Lines ascend through the groups.
    for (int i = 1; i < rules; i++)
        EXPECT_LT(nlRewriteRules[i - 1].line, nlRewriteRules[i].line) << i;
}

TEST(NlRewrite, VoicingStressGlidesAndGlottalStops) {
    const struct {
        std::initializer_list<Word> words;
        Texts out;
        const char *line;
    } cases[] = {
        // Final devoicing and voicing assimilation inside the word.
        {{{"hE'v"}}, {"hE'f"}, " (83): "},
        {{{"hEbt"}}, {"hE'pt"}, " (55): "},
        {{{"hO'ft.stE,d"}}, {"hO'ft.stE,t"}, " (284): "},
        // t and k voiced before b, as p and the fricatives are (ontbijt, boekbinder).
        {{{"Ont.bE'jt"}}, {"%Ond.bE'jt"}, " (70): "},
        {{{"bu'k.bIn.d@r"}}, {"bu'g.bIn.d@r"}, " (71): "},
        // Across words in a phrase, not across a phrase break.
        {{{"O'f"}, {"bO'm"}}, {"%O'v", "bO'm"}, " (251): "},
        {{{"O'f", -1, true}, {"bO'm"}}, {"%O'f", "bO'm"}, " (281): "},
        {{{"zo'"}, {"A'p"}}, {"zo'", "%A'p"}, " (275): "},
        {{{"hA'nd"}}, {"hA'nt"}, " (284): "},
        // d closing a syllable after a consonant, before w or m (brandweer, landmacht).
        {{{"brA'nd.we:r"}}, {"brA'nt.we:r"}, " (90): "},
        {{{"lA'ndmAxt"}}, {"lA'ntmAxt"}, " (90): "},
        {{{"hE'n.drIk"}}, {"hE'n.drIk"}, nullptr},
        // A glide between two vowels; stress for a one-syllable word that has none.
        {{{"bi.O'.sko:p"}}, {"bi.jO'.sko:p"}, " (189): "},
        {{{"kAt"}}, {"kA't"}, " (427): "},
        {{{"kA't"}}, {"kA't"}, nullptr},
        // pronType 2 is left alone; pronType 3 gets only the rules across words.
        {{{"hE'v", 2}}, {"hE'v"}, nullptr},
        {{{"hE'v", 3}}, {"hE'v"}, nullptr},
        {{{"A'p", 3}}, {"%A'p"}, " (281): "},
    };
    for (const auto &c : cases) {
        Said s = say(c.words);
        EXPECT_EQ(s.xsc, c.out) << c.words.begin()->xsc;
        if (c.line) {
            EXPECT_TRUE(traceHas(s.trace, c.line)) << c.line << "\n" << s.trace;
        } else {
            EXPECT_FALSE(traceHas(s.trace, "rule applied")) << s.trace;
        }
    }
}

TEST(NlRewrite, CountryGroupsFollowTheVoiceLanguage) {
    // 449: a final @n loses its n in the Netherlands; 642: a doubled syllable mark is reduced
    // in Belgium. Before any voice change both groups run.
    const struct {
        const char *language;
        const char *out;
    } cases[] = {
        {"nl-NL", "lo'..p@"},
        {"nl-BE", "lo'.p@n"},
        {"nl", "lo'..p@n"},
        {nullptr, "lo'.p@"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(say({{"lo'..p@n"}}, c.language).xsc, Texts{c.out})
            << (c.language ? c.language : "none");
    // The n of nj stays in both countries (oranje, kastanje): the palatal nasal has no symbol
    // of its own, and the j alone would leave no nasal.
    for (const char *language : {"nl-NL", "nl-BE"})
        EXPECT_EQ(say({{"lE'.rAnj@"}}, language).xsc, Texts{"lE'.rAnj@"}) << language;
}
