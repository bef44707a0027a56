#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_cutter.h"
#include "modules/fr/fr_language.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_promot.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

std::unique_ptr<LngstItem> promotWord(const char *text, const char *tag, const char *xsc = "PA") {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    w->xsc = xsc;
    return w;
}

std::unique_ptr<LngstItem> punct(const char *text, const char *eos = "yes") {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->punct = text;
    w->inputText = text;
    w->tag = "F";
    if (eos)
        w->eos = eos;
    return w;
}

std::unique_ptr<SgmItem> sgm(int code, int number = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

using Strings = std::vector<std::string>;

class FrPromot : public ::testing::Test {
protected:
    FrPromotModule &start(const char *level = "syntagma") {
        h.param("pause.level", level);
        return h.start<FrPromotModule>(test::zzTagTree);
    }
    Strings output() const {
        Strings out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                out.push_back(w.word ? w.word.get() : w.punct ? w.punct.get() : "?");
            } else if (item->type == ITEM_SGM) {
                const auto &s = static_cast<const SgmItem &>(*item);
                out.push_back((s.code == SGM_STG   ? "STG"
                               : s.code == SGM_MEL ? "MEL"
                                                   : "SGM") +
                              std::to_string(s.number));
            } else if (item->type == ITEM_MARKER) {
                out.push_back("MARK");
            } else if (item->type == ITEM_SIL) {
                out.push_back("SIL" + std::to_string(static_cast<const SilItem &>(*item).duration));
            }
        }
        return out;
    }
    test::ModuleHarness h;
};

PhrasingWord pw(const char *text, const char *tag, int syllables) {
    PhrasingWord w;
    w.text = text;
    w.tag = tag;
    w.syllables = syllables;
    w.breakLevel = std::string(tag) == "F" ? -2 : -1;
    return w;
}

struct Rules {
    TagSet tags{test::zzTagTree};
    PhonemeAlphabet alphabet{33};
    test::ModuleHarness h;
    FrPhrasingContext context() {
        return {&tags, &alphabet, &charsetTable[TESSIVANE_CP1252 - 1], &h.reporter};
    }
};

} // namespace

TEST(FrPromotPauses, TheCodeTableIsExact) {
    const int16_t expected[] = {450, 240, 215, 195, 175, 155, 135, 120,
                                105, 95,  75,  30,  45,  0,   315};
    ASSERT_EQ(sizeof(frPauseDurations) / sizeof(frPauseDurations[0]), 15u);
    for (int code = 0; code < FR_PAUSE_CODES; code++)
        EXPECT_EQ(frPauseDurations[code], expected[code]) << code;
    EXPECT_EQ(frPauseDuration(90), 450);
}

TEST(FrPromotPauses, APauseOnAWordWithoutBreakIsStillConvertedToMilliseconds) {
    std::vector<PhrasingWord> words{pw("a", "NCtesm", 1), pw("b", "NCtesm", 1),
                                    pw("c", "NCtesm", 1)};
    words[0].pause = 5; // no break of its own
    words[2].breakLevel = 44;
    words[2].pause = 12;
    words[1].breakLevel = -2;
    words[1].pause = 3;
    words[1].pauseFixed = 1; // from an incoming SIL: already milliseconds
    convertFrPauses(words, 3);
    EXPECT_EQ(words[0].breakLevel, 44);
    EXPECT_EQ(words[0].pause, 155);
    EXPECT_EQ(words[1].pause, 3);
    EXPECT_EQ(words[2].pause, 45);
}

TEST_F(FrPromot, TheLastWordBeforeAFullStopGetsBreakZeroAndFourHundredFiftyMilliseconds) {
    start();
    const struct {
        const char *text, *tag, *xsc;
    } sentence[] = {{"Il", "PP3msn", "IL"},           {"est", "VAip3s", "E"},
                    {"douze", "DAC.p", "DUZ"},        {"heures", "NCtfp", "EUR"},
                    {"trente", "DAC.p", "TRAT"},      {"et", "CC", "E"},
                    {"monsieur", "NCtesm", "MESIEU"}, {"Dupont", "NPtesm", "DUPO"},
                    {"arrive", "VAip3s", "ARIV"}};
    for (const auto &w : sentence)
        h.feed(promotWord(w.text, w.tag, w.xsc));
    h.feed(punct("."));
    h.feed(sgm(SGM_PHR));
    Strings out = output();
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ((Strings(out.end() - 5, out.end())),
              (Strings{"arrive", "MEL0", "SIL450", ".", "SGM" + std::to_string(-1)}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(FrPromot, SyntaxMarkersWithoutWordsOrValueAreReportedAndIgnored) {
    start();
    h.feed(sgm(SGM_STG, 20));
    EXPECT_TRUE(h.trace.contains("syntax break encountered with no waiting words"));
    h.feed(promotWord("a", "NCtesm"));
    h.feed(sgm(SGM_STG, 0));
    EXPECT_TRUE(h.trace.contains("ignored syntagme marker 0 (<= 0)")) << h.trace.texts();
    h.flush();
}

TEST_F(FrPromot, BadPauseLevelIsRefused) {
    h.param("pause.level", "foo");
    try {
        h.start<FrPromotModule>();
        ADD_FAILURE() << "accepted";
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    EXPECT_TRUE(h.trace.contains("  Allowed values are: 'syntagma', 'punctuation'"));
}

TEST(FrPromotRules, SentenceEndFlags) {
    Rules r;
    const struct {
        const char *first;
        const char *last;
        int syllables;
        int flags;
    } cases[] = {{"la", ".", 1, 0x8000}, {"la", ",", 1, 0x1},    {"La", "?", 20, 0x1400},
                 {"la", "?", 20, 0x1},   {"la", "?", 3, 0x1400}, {"la", "\x85", 1, 0x20},
                 {"la", "(", 1, 0x2},    {"la", "\xBB", 1, 0x4}};
    for (const auto &c : cases) {
        std::vector<PhrasingWord> words{pw(c.first, "NCtesm", c.syllables), pw("b", "NCtesm", 1),
                                        pw("c", "NCtesm", 1), pw(c.last, "F", 0)};
        EXPECT_EQ(frClassifySentenceEnd(r.context(), words, 4), c.flags) << c.first << c.last;
    }
    std::vector<PhrasingWord> one{pw("oui", "NCtesm", 1), pw("!!!", "F", 0)};
    EXPECT_EQ(frClassifySentenceEnd(r.context(), one, 2), 0x100);
    one[1].text = "!";
    EXPECT_EQ(frClassifySentenceEnd(r.context(), one, 2), 0x80);
}

TEST(FrPromotRules, ExclamationsOfOneWordGetTheirBreaks) {
    for (auto [mark, level, pause] : {std::tuple{"!!!", 56, 240}, std::tuple{"!", 53, 240}}) {
        Rules r;
        std::vector<PhrasingWord> words{pw("oui", "NCtesm", 1), pw(mark, "F", 0)};
        std::vector<SyntaxGroup> groups{{0, 1, -1, 0, FR_GROUP_STRONG_END}, {}};
        applyFrPhrasingRules(r.context(), words, groups, 1);
        EXPECT_EQ(words[0].breakLevel, level) << mark;
        EXPECT_EQ(words[0].pause, pause) << mark;
    }
}

TEST(FrPromotRules, AnUnknownGroupIdIsReportedAndGetsTheHeadDefault) {
    Rules r;
    std::vector<PhrasingWord> words{pw("a", "NCtesm", 1), pw("b", "NCtesm", 1),
                                    pw("c", "NCtesm", 1), pw(".", "F", 0)};
    std::vector<SyntaxGroup> groups{{200, 0, -1, 0, 0}, {0, 3, -1, 0, FR_GROUP_STRONG_END}, {}};
    applyFrPhrasingRules(r.context(), words, groups, 2);
    EXPECT_TRUE(r.h.trace.contains("unrecognised group ID 200")) << r.h.trace.texts();
    EXPECT_EQ(groups[0].melCode, 44);
}

TEST(FrPromotRules, ThreeRunsOfIdThirtyTwo) {
    Rules r;
    std::vector<PhrasingWord> words;
    for (int i = 0; i < 4; i++)
        words.push_back(pw("mot", "NCtesm", 6));
    words.push_back(pw(".", "F", 0));
    std::vector<SyntaxGroup> groups{{32, 0, -1, 0, 0},
                                    {32, 1, -1, 0, 0},
                                    {32, 2, -1, 0, 0},
                                    {0, 4, -1, 0, FR_GROUP_STRONG_END},
                                    {}};
    applyFrPhrasingRules(r.context(), words, groups, 4);
    EXPECT_EQ(groups[0].melCode, 73);
    EXPECT_EQ(groups[0].pauseCode, 5);
    EXPECT_EQ(groups[1].melCode, 72);
}

TEST(FrPromotRules, AucunFirstGets66) {
    Rules r;
    std::vector<PhrasingWord> words{pw("aucun", "NCtesm", 2), pw("mot", "NCtesm", 1),
                                    pw("ici", "NCtesm", 2), pw(".", "F", 0)};
    std::vector<SyntaxGroup> groups{{0, 3, -1, 0, FR_GROUP_STRONG_END}, {}};
    applyFrPhrasingRules(r.context(), words, groups, 1);
    EXPECT_EQ(words[0].breakLevel, 66);
    EXPECT_EQ(words[2].breakLevel, 0);
    EXPECT_EQ(words[2].pause, 450);
}

// The module keeps the rules' lists compiled from stretch to stretch: every stretch, after the
// others in either order, gets the breaks and pauses that lists made for it alone give.
TEST(FrPromotRules, ListsKeptFromStretchToStretchGiveTheBreaksOfFreshLists) {
    using Words = std::vector<std::pair<const char *, const char *>>;
    const std::vector<Words> stretches = {
        {{"Les", "DDDp."},
         {"enfants", "NConpm"},
         {"ont", "VAaip3p"},
         {"\xE9t\xE9", "VAepssm"},
         {"accueillis", "VOip1s/VOpspm"},
         {"hier", "RGt"},
         {"dans", "SP"},
         {"la", "DDDsf"},
         {"nouvelle", "AQnsf"},
         {"\xE9"
          "cole",
          "NCofsf"},
         {",", "F"},
         {"apr\xE8s", "SP"},
         {"deux", "DACp."},
         {"ans", "NConpm"},
         {".", "F"}},
        {{"Le", "DDDsm"},
         {"maire", "AQns./NCons."},
         {",", "F"},
         {"qui", "PR.."},
         {"\xE9tait", "VAeii3s"},
         {"pr\xE9sent", "AQnsm"},
         {"avec", "SP"},
         {"les", "DDDp."},
         {"parents", "NConpm"},
         {",", "F"},
         {"a", "VAaip3s"},
         {"salu\xE9", "VOpssm"},
         {"un", "DDIsm"},
         {"projet", "NConsm"},
         {"tr\xE8s", "RGq"},
         {"utile", "AQnsm/AQnsf"},
         {".", "F"}},
        {{"Aucun", "DAIsm"},
         {"train", "NConsm"},
         {"ne", "RGn"},
         {"part", "VOip3s"},
         {"et", "CC"},
         {"ses", "DAS3sp."},
         {"portes", "NCofpf"},
         {"restent", "VOip3p"},
         {"ferm\xE9"
          "es",
          "AQnpf"},
         {"?", "F"}},
    };
    Rules r;
    TagSet french(frenchTagTree);
    auto run = [&](const Words &text, FrPhrasingLists *lists) {
        std::vector<PhrasingWord> words;
        for (const auto &[t, tag] : text)
            words.push_back(pw(t, tag, std::string(tag) == "F" ? 0 : 2));
        std::vector<SyntaxGroup> groups{
            {0, static_cast<int32_t>(words.size()) - 1, -1, 0, FR_GROUP_STRONG_END}, {}};
        FrPhrasingContext context = r.context();
        context.tags = &french;
        context.lists = lists;
        applyFrPhrasingRules(context, words, groups, 1);
        std::vector<std::pair<int, int>> out;
        for (const PhrasingWord &w : words)
            out.emplace_back(w.breakLevel, w.pause);
        return out;
    };
    for (bool reversed : {false, true}) {
        FrPhrasingLists kept;
        for (size_t k = 0; k < stretches.size(); k++) {
            const Words &text = stretches[reversed ? stretches.size() - 1 - k : k];
            EXPECT_EQ(run(text, &kept), run(text, nullptr)) << text[0].first << reversed;
        }
        EXPECT_FALSE(kept.tags.empty());
        EXPECT_FALSE(kept.words.empty());
    }
}

TEST_F(FrPromot, CutterLexiqueAndPhrasingEndTheSentenceWithFourHundredFiftyMilliseconds) {
    test::ScratchDir dir;
    std::string src =
        dir.write("fr.lex.txt", "[header]\ntransrules = Mon Apr  3 17:22:26 2017\n"
                                "tagrules = Mon Apr  3 17:19:04 2017\npronounce = 25930 $\n"
                                "[entries]\nil\tIL\tPp3msn\til\nest\tE\tVaip3s\t\xEAtre\n"
                                "douze\tDUZE\tMc\tdouze\nheure\tOE\"RE\tNcfs\theure\n"
                                "trente\tTRAN\"TE\tMc\ttrente\net\tE\tCc\tet\n"
                                "Dupont\tDUPON\"\tNp\tDupont\narrive\tARIVE\tVmip3s\tarriver\n");
    std::string out = dir.path + "/fr.lex";
    std::string error;
    ASSERT_TRUE(compileLexiconSource(src, out, &error)) << error;
    h.param("deaccentuate", "0");
    h.file("lexiconFile", out.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "1");
    h.param("pause.level", "syntagma");
    h.start<FrCutterModule>();
    h.start<FrLexiqueModule>();
    h.start<FrPromotModule>(test::zzTagTree);
    auto t = std::make_unique<TxtItem>();
    t->text = "Il est 12h30 et M. Dupont arrive.";
    t->encoding = TESSIVANE_CP1252;
    h.feed(std::move(t));
    h.flush();
    Strings all = output();
    std::vector<std::string> tail;
    for (const auto &s : all)
        if (s.rfind("SGM", 0) != 0)
            tail.push_back(s);
    ASSERT_GE(tail.size(), 4u);
    std::string joined;
    for (const auto &s : all)
        joined += s + " ";
    EXPECT_EQ((Strings(tail.end() - 4, tail.end())), (Strings{"arrive", "MEL0", "SIL450", "."}))
        << joined;
}

TEST_F(FrPromot, ACommaClosesTheStretchWhenTheNextWordArrivesAndThatWordWaits) {
    start();
    h.feed(promotWord("a", "NCtesm"));
    h.feed(punct(",", nullptr));
    h.feed(promotWord("b", "NCtesm"));
    // Short comma-ended stretch: 44 and pause code 4.
    EXPECT_EQ(output(), (Strings{"a", "MEL44", "SIL175", ","}));
    h.flush();
    Strings out = output();
    EXPECT_EQ(out[4], "b");
}

TEST_F(FrPromot, AnIncomingMelFixesTheWordsBackToThePreviousOne) {
    start();
    h.feed(promotWord("a", "NCtesm"));
    h.feed(promotWord("b", "NCtesm"));
    h.feed(promotWord("c", "NCtesm"));
    h.feed(sgm(SGM_MEL, 5));
    h.feed(punct("."));
    h.feed(sgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "b", "c", "MEL5", ".", "SGM-1"}));
}

TEST_F(FrPromot, AJoinedWordTakesTheMarksAfterItsLastPart) {
    start();
    h.feed(promotWord("a", "NCtesm"));
    h.feed(promotWord("b", "-"));
    h.feed(punct("."));
    h.feed(sgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "b", "MEL0", "SIL450", ".", "SGM-1"}));
}

TEST_F(FrPromot, TheMelStandsBeforeAMarkerAndTheSilAfterIt) {
    start();
    h.feed(promotWord("a", "NCtesm"));
    h.feed(std::make_unique<MarkerItem>());
    h.feed(punct("."));
    h.feed(sgm(SGM_PHR));
    EXPECT_EQ(output(), (Strings{"a", "MEL0", "MARK", "SIL450", ".", "SGM-1"}));
}

// A run of words without punctuation (the cutter's pieces of one long word) leaves in stretches
// while it flows, each closed with a break, instead of waiting whole for its end.
TEST_F(FrPromot, ALongRunWithoutPunctuationLeavesInBoundedStretches) {
    start();
    const int n = 3000;
    std::vector<std::string> texts;
    for (int i = 0; i < n; i++)
        texts.push_back("w" + std::to_string(i));
    for (int i = 0; i < n; i++) {
        h.feed(promotWord(texts[static_cast<size_t>(i)].c_str(), "NCtesm", "PAPA"));
        if (i % 3 == 2)
            h.feed(sgm(SGM_STG, 5));
    }
    auto words = [&] {
        Strings out;
        for (const std::string &s : output())
            if (s[0] == 'w')
                out.push_back(s);
        return out;
    };
    EXPECT_GE(words().size(), static_cast<size_t>(n - FrPromotModule::MAX_STRETCH_WORDS - 1));
    h.flush();
    EXPECT_EQ(words(), texts);
    int breaks = 0;
    for (const std::string &s : output())
        breaks += s.compare(0, 3, "MEL") == 0 ? 1 : 0;
    EXPECT_GE(breaks, n / (FrPromotModule::MAX_STRETCH_WORDS + 1));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST(FrPromotRules, AFrontedQuestionWordEndsWithTheQuestionBreak) {
    Rules r;
    std::vector<PhrasingWord> words{pw("Quand", "NCtesm", 1), pw("part", "NCtesm", 1),
                                    pw("il", "NCtesm", 1), pw("?", "F", 0)};
    std::vector<SyntaxGroup> groups{{0, 3, -1, 0, FR_GROUP_STRONG_END}, {}};
    applyFrPhrasingRules(r.context(), words, groups, 1);
    EXPECT_EQ(words[0].breakLevel, 10);
    // 0x2000: the word before the mark gets 46 and pause code 1.
    EXPECT_EQ(words[2].breakLevel, 46);
    EXPECT_EQ(words[2].pause, 240);
}

TEST(FrPromotRules, SevenWordsAndAnExclamationMarkEndWithBreak23) {
    Rules r;
    std::vector<PhrasingWord> words;
    for (int i = 0; i < 7; i++)
        words.push_back(pw("mot", "NCtesm", 1));
    words.push_back(pw("!", "F", 0));
    std::vector<SyntaxGroup> groups{{0, 7, -1, 0, FR_GROUP_STRONG_END}, {}};
    applyFrPhrasingRules(r.context(), words, groups, 1);
    EXPECT_EQ(words[6].breakLevel, 23);
    EXPECT_EQ(words[6].pause, 450);
}

TEST(FrPromotRules, AJoinedInnerGroup151BeforeAShortSpanIsCutWithBreak27) {
    Rules r;
    std::vector<PhrasingWord> words{pw("a", "NCtesm", 1), pw("b", "NCtesm", 2),
                                    pw("c", "NCtesm", 1), pw(".", "F", 0)};
    std::vector<SyntaxGroup> groups{{151, 0, -1, 0, FR_GROUP_JOINED},
                                    {20, 2, -1, 0, 0},
                                    {0, 3, -1, 0, FR_GROUP_STRONG_END},
                                    {}};
    applyFrPhrasingRules(r.context(), words, groups, 3);
    EXPECT_EQ(groups[0].flags & FR_GROUP_JOINED, 0);
    EXPECT_EQ(groups[0].melCode, 27);
    EXPECT_EQ(words[0].breakLevel, 27);
}

TEST(FrPromotRules, GroupsOfHighIdsJoinTheNextLowOneWithinOneBreath) {
    for (int syllables : {1, 10}) {
        std::vector<PhrasingWord> words{pw("a", "NCtesm", syllables), pw("b", "NCtesm", syllables),
                                        pw("c", "NCtesm", syllables), pw(".", "F", 0)};
        std::vector<SyntaxGroup> groups{
            {100, 0, -1, 0, 0}, {120, 1, -1, 0, 0}, {20, 2, -1, 0, 0}, {0, 3, -1, 0, 0}, {}};
        frSplitBreathGroups(words, groups, 4);
        // 3 syllables: one breath; 30: the weakest boundaries stay open.
        const int joined = syllables == 1 ? FR_GROUP_JOINED : 0;
        EXPECT_EQ(groups[0].flags, joined) << syllables;
        EXPECT_EQ(groups[1].flags, joined) << syllables;
        EXPECT_EQ(groups[2].flags, 0) << syllables;
        EXPECT_EQ(groups[3].flags, 0) << syllables;
    }
}

TEST_F(FrPromot, WordsInsideBracketsGetNoBreakAndTheLastOneFollowsTheBracket) {
    start();
    auto bracket = [](const char *which) {
        auto b = std::make_unique<LngstItem>();
        b->encoding = TESSIVANE_CP1252;
        b->bracket = which;
        return b;
    };
    h.feed(bracket("("));
    h.feed(promotWord("x", "NCtesm"));
    h.feed(promotWord("y", "NCtesm"));
    h.feed(bracket(")"));
    h.feed(promotWord("z", "NCtesm"));
    h.feed(punct("."));
    h.feed(sgm(SGM_PHR));
    EXPECT_EQ(output(),
              (Strings{"?", "x", "y", "?", "MEL36", "z", "MEL0", "SIL450", ".", "SGM-1"}));
}

TEST(FrPromotModes, PunctuationModeSpeaksAPauseOnlyBeforeInputPunctuation) {
    for (bool fromInput : {true, false}) {
        test::ModuleHarness h;
        h.param("pause.level", "punctuation");
        h.start<FrPromotModule>(test::zzTagTree);
        h.feed(promotWord("a", "NCtesm"));
        auto comma = punct(",", nullptr);
        if (!fromInput)
            comma->inputText = nullptr;
        h.feed(std::move(comma));
        h.feed(promotWord("b", "NCtesm"));
        int sils = 0, mels = 0;
        for (const auto &item : h.output) {
            sils += item->type == ITEM_SIL;
            mels += item->type == ITEM_SGM;
        }
        EXPECT_EQ(mels, 1) << fromInput;
        EXPECT_EQ(sils, fromInput ? 1 : 0) << fromInput;
    }
}
