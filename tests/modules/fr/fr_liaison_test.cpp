/*
 * Feeds French words through the liaison module and compares what comes out, written as
 * "text=transcription", to see which words receive a linking consonant. The words are built by
 * hand or, in one test, come out of a running lexique module, so that its tags and transcriptions
 * are used as well. A runner holds the harness: it must be started with a level before it is given
 * words, and can then take several phrases in turn. The last tests leave the phrases aside and
 * read the rule table itself, whose line numbers are the ones the trace messages carry.
 */
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_liaison.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

// A transcription such as LEI"(Z) holds its linking consonant in parentheses. Without a tag, a
// rule has just the text and the transcription to go by.
std::unique_ptr<LngstItem> liaisonWord(const char *text, const char *xsc,
                                       const char *tag = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->xsc = xsc;
    w->tag = tag;
    w->pronType = -1;
    return w;
}

// The phoneme sequences a French transcription group stands for.
std::set<std::string> sequences(const std::string &text) {
    PhonemeAlphabet alphabet(33);
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    EXPECT_TRUE(parser.parse(text.data(), text.size())) << text;
    // The parser hands over one path per call: the first argument is the array of phoneme ids, the
    // second its length carried in a pointer. Returning 0 lets the enumeration go on to the next
    // path.
    struct Collect : Callback {
        std::set<std::string> out;
        const PhonemeAlphabet *alphabet;
        int call(void *a, void *b, void *) override {
            std::string s;
            auto *ids = static_cast<int32_t *>(a);
            for (intptr_t i = 0; i < reinterpret_cast<intptr_t>(b); i++)
                s += alphabet->symbol(ids[i]);
            out.insert(s);
            return 0;
        }
    } collect;
    collect.alphabet = &alphabet;
    std::vector<int32_t> buffer(text.size() + 2);
    parser.enumerate(0, &collect, buffer.data(), buffer.size(), nullptr);
    return collect.out;
}

// Kept apart from the fixture so that a test can also create fresh runners of its own, one for
// each level it tries.
class LiaisonRunner {
public:
    void start(const char *level = "1", const char *multitrans = "0", bool verbose = false) {
        // The traced configuration has to be in place before the parameters and the start below,
        // or the module would not start under it.
        if (verbose)
            h.config =
                h.voice->addModule(5, "traced", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("liaison.level", level);
        h.param("multitrans", multitrans);
        h.start<FrLiaisonModule>();
    }

    // Each word as "text=transcription".
    Texts say(std::initializer_list<std::pair<const char *, const char *>> words) {
        for (auto [text, xsc] : words)
            h.feed(liaisonWord(text, xsc));
        // A junction depends on the word that follows, so the flush has to come before the output
        // is read.
        h.flush();
        Texts out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                // A word without a transcription shows as "-", which keeps it apart from one whose
                // transcription is empty.
                out.push_back(std::string(w.word.get()) + "=" + (w.xsc ? w.xsc.get() : "-"));
            }
        // Clearing here makes each call return its own words alone, so one started module can
        // serve several phrases.
        h.output.clear();
        return out;
    }

    test::ModuleHarness h;
};

class FrLiaison : public ::testing::Test, public LiaisonRunner {};

TEST_F(FrLiaison, ObligatoryLiaisonsGiveTheLinkingConsonantToTheNextWord) {
    start();
    // The Z leaves LEI"(Z) and opens the next word, AMI(Z) becoming ZAMI. The last word loses its
    // own (Z), having nothing to link to.
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"amis", "AMI(Z)"}}), Texts({"les=LEI\"", "amis=ZAMI"}));
    EXPECT_EQ(say({{"un", "UN\"(N)"}, {"ami", "AMI"}}), Texts({"un=UN\"", "ami=NAMI"}));
    EXPECT_EQ(say({{"ils", "IL(Z)"}, {"ont", "ON\"(T)"}}), Texts({"ils=IL", "ont=ZON\""}));
    // The middle word is on both sides of a junction: it takes the Z of "Les" but gives none to
    // "ont".
    EXPECT_EQ(say({{"Les", "LEI\"(Z)"}, {"amis", "AMI(Z)"}, {"ont", "ON\"(T)"}}),
              Texts({"Les=LEI\"", "amis=ZAMI", "ont=ON\""}));
}

TEST_F(FrLiaison, ForbiddenLiaisonsLeaveTheNextWordAsItIs) {
    // Level 9 is above the highest rule level, 4, so a missing liaison here comes from the rules
    // and not from the level.
    start("9");
    // "et" never links; "un" still links to its noun.
    EXPECT_EQ(say({{"et", "EI\""}, {"un", "UN\"(N)"}, {"ami", "AMI"}}),
              Texts({"et=EI\"", "un=UN\"", "ami=NAMI"}));
    // An aspirated h, and "onze", forbid the liaison of a determiner.
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"h\xE9ros", "EIRO"}}),
              Texts({"les=LEI\"", "h\xE9ros=EIRO"}));
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"onze", "ON\"ZE"}}), Texts({"les=LEI\"", "onze=ON\"ZE"}));
    // A junction that no rule takes gets none.
    EXPECT_EQ(say({{"chat", "CH\"A(T)"}, {"ami", "AMI"}}), Texts({"chat=CH\"A", "ami=AMI"}));
}

TEST_F(FrLiaison, FixedPhrasesLinkWhereTheirWordsAloneWouldNot) {
    start();
    // "tout" alone links only in a careful reading; "comment" only before "allez".
    EXPECT_EQ(say({{"tout", "TU(T)"}, {"\xE0", "A"}, {"fait", "FAI\""}}),
              Texts({"tout=TU", "\xE0=TA", "fait=FAI\""}));
    EXPECT_EQ(say({{"tout", "TU(T)"}, {"entier", "AN\"TYEI\""}}),
              Texts({"tout=TU", "entier=AN\"TYEI\""}));
    EXPECT_EQ(say({{"comment", "KOMAN\"(T)"}, {"allez", "ALEI\"(Z)"}}),
              Texts({"comment=KOMAN\"", "allez=TALEI\""}));
    EXPECT_EQ(say({{"comment", "KOMAN\"(T)"}, {"il", "IL"}}), Texts({"comment=KOMAN\"", "il=IL"}));
    // At this same level "est" does not link to "un", which takes level 2, but it does link to an
    // inverted "-il".
    EXPECT_EQ(say({{"est", "AI\"(T)"}, {"-il", "IL"}}), Texts({"est=AI\"", "-il=TIL"}));
}

TEST_F(FrLiaison, OnlyTheFirstMatchingRuleDecidesAndItsLineIsTraced) {
    start("9", "0", true);
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"h\xE9ros", "EIRO"}}),
              Texts({"les=LEI\"", "h\xE9ros=EIRO"}));
    EXPECT_TRUE(h.trace.contains("\tLiaison Rule (line 41) liaison removed")) << h.trace.texts();
    EXPECT_FALSE(h.trace.contains("(line 60)"));
    // Without this, the next check could be met by messages left from the phrase before.
    h.trace.clear();
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"amis", "AMI"}}), Texts({"les=LEI\"", "amis=ZAMI"}));
    EXPECT_TRUE(h.trace.contains("\tLiaison Rule (line 60) liaison added")) << h.trace.texts();
    h.trace.clear();
    EXPECT_EQ(say({{"chat", "CH\"A(T)"}, {"ami", "AMI"}}), Texts({"chat=CH\"A", "ami=AMI"}));
    EXPECT_TRUE(h.trace.contains("\tLiaison Rule (line 314) liaison removed")) << h.trace.texts();
}

TEST_F(FrLiaison, LevelZeroMakesEveryLiaisonOptional) {
    start("0", "1");
    Texts out = say({{"les", "LEI\"(Z)"}, {"amis", "AMI"}});
    // Stops the test here if a word is missing, since out[1] is read below.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "les=LEI\"");
    // Skips the five characters of "amis=". Comparing the sets of sequences leaves the module free
    // in how it writes the alternatives.
    EXPECT_EQ(sequences(out[1].substr(5)), std::set<std::string>({"AMI", "ZAMI"}));
    // A rule of level 0 still removes the liaison.
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"h\xE9ros", "EIRO"}}),
              Texts({"les=LEI\"", "h\xE9ros=EIRO"}));
}

TEST_F(FrLiaison, LevelZeroWithoutMultitransKeepsOnlyThePlainForm) {
    start("0", "0");
    // The same phrase as above with multitrans off: of AMI and ZAMI, the form without the
    // consonant stays.
    EXPECT_EQ(say({{"les", "LEI\"(Z)"}, {"amis", "AMI"}}), Texts({"les=LEI\"", "amis=AMI"}));
}

TEST_F(FrLiaison, ALevelIsMadeOnceTheConfiguredLevelReachesIt) {
    // "est" links at level 2, "avait" at level 3, a plural adjective before its noun at level 4.
    struct Case {
        const char *level;
        Texts est, avait;
    } cases[] = {
        {"1", {"est=AI\"", "un=UN\""}, {"avait=AVAI\"", "un=UN\""}},
        {"2", {"est=AI\"", "un=TUN\""}, {"avait=AVAI\"", "un=UN\""}},
        {"4", {"est=AI\"", "un=TUN\""}, {"avait=AVAI\"", "un=TUN\""}},
    };
    for (const Case &c : cases) {
        // The level is given at start, so each case needs its own module. With level 2, "est" (2)
        // passes T to "un" while "avait" (3) does not yet.
        LiaisonRunner local;
        local.start(c.level);
        EXPECT_EQ(local.say({{"est", "AI\"(T)"}, {"un", "UN\""}}), c.est) << c.level;
        EXPECT_EQ(local.say({{"avait", "AVAI\"(T)"}, {"un", "UN\""}}), c.avait) << c.level;
    }
}

// Words read by the lexique, with its tags and transcriptions, then linked.
TEST_F(FrLiaison, WordsFromTheLexiqueLink) {
    test::ScratchDir dir;
    // The three stamps must match those of the lexique module, which otherwise refuses the lexicon
    // at start.
    std::string source = "[header]\ntransrules = Mon Apr  3 17:22:26 2017\n"
                         "tagrules = Mon Apr  3 17:19:04 2017\npronounce = 25930 $\n[entries]\n"
                         "les\tLEI\"(Z)\tDa-mp-d/Da-fp-d\tle\n"
                         "un\tUN\"(N);UN\"(N)\tDa-ms-i;Pi-ms\tun;un\n"
                         "ami\tAMI\tNConsm\tami\namis\tAMI(Z)\tNConpm\tami\n"
                         "ils\tIL(Z)\tPp3mpn\til\nont\tON\"(T)\tVmip3p\tavoir\n"
                         "et\tEI\"\tCc\tet\n";
    std::string out = dir.path + "/fr.lex", error;
    ASSERT_TRUE(compileLexiconSource(dir.write("fr.lex.txt", source), out, &error)) << error;
    test::ModuleHarness lexique;
    lexique.file("lexiconFile", out.c_str());
    lexique.param("recursive.morphology", "0");
    lexique.param("accentuation", "1");
    lexique.start<FrLexiqueModule>();
    for (const char *text : {"les", "amis", "ont", "un", "ami", "et", "un", "ami", "ils", "ont"}) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->comment = "_LC_";
        lexique.feed(std::move(w));
    }
    lexique.flush();
    start();
    // Items without a transcription, such as brackets, are left behind. The others are moved, so
    // their places in the lexique's output are null afterwards.
    for (auto &item : lexique.output)
        if (item->type == ITEM_LNGST && static_cast<const LngstItem &>(*item).xsc)
            h.feed(std::move(item));
    // Nothing is left to feed: the empty call just flushes and collects. "un" has two readings in
    // the lexicon, so both transcriptions lose their (N).
    EXPECT_EQ(say({}), Texts({"les=LEI\"", "amis=ZAMI", "ont=ON\"", "un=UN\";UN\"", "ami=NAMI",
                              "et=EI\"", "un=UN\";UN\"", "ami=NAMI", "ils=IL", "ont=ZON\""}));
}

TEST_F(FrLiaison, TheModuleNamesItsRulesStamp) {
    start();
    // A module built directly, without being started, already answers both questions.
    FrLiaisonModule module(&h.reporter);
    EXPECT_STREQ(module.rulesStamp(), "Mon May 22 16:21:02 2017");
    EXPECT_EQ(module.liaisonRules(), frLiaisonRules);
}

// The rows of the rule list that are fixed: five rules and the closing one.
TEST(FrLiaisonRules, TheFixedRowsAreInTheListAsGiven) {
    struct Element {
        int offset;
        int type;
        const char *text;
    };
    struct Row {
        int line;
        int level;
        std::vector<Element> elements;
    } rows[] = {
        {32, 1, {{0, 1, "mot"}, {1, 2, "SP"}, {2, 1, "mot"}}},
        {33, 1, {{0, 1, "temps"}, {1, 1, "en/\xE0/a"}, {2, 1, "temps/autre/autres"}}},
        {34, 1, {{0, 1, "fond"}, {1, 1, "en"}, {2, 1, "comble"}}},
        {304, 4, {{0, 1, "cent/vingt/100/20"}, {1, 2, "AQ..."}}},
        {310, 4, {{0, 2, "DACp."}, {1, 1, "ou"}, {2, 2, "DACp."}}},
    };
    int found = 0;
    for (const Row &row : rows) {
        const LiaisonRule *rule = frLiaisonRules;
        // The closing rule has no conditions and ends the walk, so a line that is not in the table
        // stops at the assertion below before any condition is read.
        while (rule->conditions && rule->line != row.line)
            ++rule;
        ASSERT_TRUE(rule->conditions) << row.line;
        EXPECT_EQ(rule->level, row.level) << row.line;
        for (size_t i = 0; i < row.elements.size(); ++i) {
            const LiaisonCondition &c = rule->conditions[i];
            EXPECT_EQ(c.flags & LIAISON_OFFSET_MASK, row.elements[i].offset) << row.line;
            EXPECT_EQ((c.flags & LIAISON_TYPE_MASK) >> LIAISON_TYPE_SHIFT, row.elements[i].type);
            EXPECT_STREQ(c.text, row.elements[i].text) << row.line;
            EXPECT_EQ((c.flags & LIAISON_NEGATE) != 0, false);
            // This flag chains the conditions of a rule: with three of them it is set on the first
            // two and clear on the last.
            EXPECT_EQ((c.flags & LIAISON_MORE) != 0, i + 1 < row.elements.size()) << row.line;
        }
        ++found;
    }
    EXPECT_EQ(found, 5);
    // Rules run from line 32 to 310 in order; the closing rule carries line 314.
    const LiaisonRule *rule = frLiaisonRules;
    int count = 0, last = 0;
    for (; rule->conditions; ++rule, ++count) {
        // Strictly rising lines also mean that no two rules share one, so a traced line names a
        // single rule.
        EXPECT_GT(rule->line, last);
        EXPECT_GE(rule->line, 32);
        EXPECT_LE(rule->line, 310);
        EXPECT_TRUE(rule->level >= 0 && rule->level <= 4) << rule->line;
        last = rule->line;
    }
    // The closing rule is not part of the count.
    EXPECT_EQ(count, frLiaisonRuleCount);
    EXPECT_EQ(rule->line, 314);
    EXPECT_EQ(rule->level, 0);
}

} // namespace
