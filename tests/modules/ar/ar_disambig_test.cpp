#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_disambig.h"
#include "modules/ar/ar_disambig_tables.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::vector<int32_t> values(std::span<const int32_t> s) {
    return {s.begin(), s.end()};
}

std::vector<int32_t> flat(std::span<const ExecEntry> exec) {
    std::vector<int32_t> out;
    for (const ExecEntry &e : exec)
        out.insert(out.end(), {e.number, e.type, e.operand, e.target});
    return out;
}

template <class M> M &startModule(test::ModuleHarness &h) {
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("check", "0");
    h.param("multitrans", "1");
    return h.start<M>();
}

} // namespace

TEST(ArDisambigTables, SlotsProgramsAndMasks) {
    test::ModuleHarness hp("ar");
    ArPredisambigModule &pre = startModule<ArPredisambigModule>(hp);
    EXPECT_STREQ(pre.rulesStamp(), "Mon May 22 16:27:54 2017");
    EXPECT_EQ(pre.passCount(), 1);
    EXPECT_EQ(pre.passInfo().reach, 1);
    EXPECT_EQ(pre.passInfo().lag, 1);
    EXPECT_EQ(pre.questionCount(), 0);
    EXPECT_EQ(values(pre.kindMasks()), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(values(pre.passFirstEntry()), (std::vector<int32_t>{0}));
    const int32_t rules = static_cast<int32_t>(pre.actionTable().size());
    EXPECT_EQ(flat(pre.execEntries()),
              (std::vector<int32_t>{0, 1, -1, 2, 1, 2, 0, rules, 2, -1, -1, -1}));
    ASSERT_EQ(pre.subRuleRefs().size(), 1u);
    EXPECT_EQ(pre.subRuleRefs()[0].first, -1);
    EXPECT_EQ(pre.subRuleRefs()[0].second, -1);
    EXPECT_EQ(pre.testStrings()[0], nullptr);
    // The first rule: the sentence's first word, one kind test at the focus word.
    const DisambigAction &first = pre.actionTable()[0];
    EXPECT_EQ(first.line, 17);
    const ConditionTest &opening = pre.conditionBlocks()[static_cast<size_t>(first.condition)];
    EXPECT_EQ(opening.flags, 0x1181u);
    EXPECT_EQ(opening.operand, 0u);
    EXPECT_EQ(pre.actionTable()[19].line, 55);

    test::ModuleHarness hd("ar");
    ArDisambigModule &dam = startModule<ArDisambigModule>(hd);
    EXPECT_STREQ(dam.rulesStamp(), "Mon May 22 16:21:56 2017");
    EXPECT_EQ(dam.passCount(), 2);
    EXPECT_EQ(dam.passInfo().reach, 3);
    EXPECT_EQ(dam.passInfo().lag, 3);
    EXPECT_EQ(dam.questionCount(), 0);
    EXPECT_EQ(values(dam.kindMasks()),
              (std::vector<int32_t>{4, 256, 2, 32, 2097976, 65536, 36, 4194304, 768, 2097152, 1,
                                    2097980, 0}));
    EXPECT_EQ(values(dam.passFirstEntry()), (std::vector<int32_t>{0, 3}));
    // Pass 0's actions are the joining rules, pass 1's the single-word ones.
    auto exec = dam.execEntries();
    ASSERT_EQ(exec.size(), 6u);
    const int32_t joining = exec[1].target;
    const int32_t single = exec[4].target;
    EXPECT_EQ(flat(exec),
              (std::vector<int32_t>{0, 1, 0,  2, 1, 2, 0,       joining, 2, -1, -1, -1,
                                    3, 1, -1, 5, 4, 2, joining, single,  5, -1, -1, -1}));
    EXPECT_EQ(static_cast<size_t>(joining + single), dam.actionTable().size());
    for (int32_t r = 0; r < joining + single; r++)
        EXPECT_EQ(dam.actionTable()[static_cast<size_t>(r)].classIndex < 0, r < joining) << r;
    // The guard: conditions 0 and 1, a cut piece at the focus word and after it.
    auto guard = dam.conditionBlocks();
    EXPECT_EQ(guard[0].flags, 0x11a1u);
    EXPECT_EQ(guard[1].flags, 0x11c1u);
    EXPECT_EQ(dam.kindMasks()[guard[0].operand], 4194304);
    EXPECT_EQ(dam.kindMasks()[guard[1].operand], 4194304);
    EXPECT_EQ(dam.actionTable()[0].line, 19);
    EXPECT_EQ(dam.actionTable()[4].line, 23);
    EXPECT_EQ(dam.actionTable()[static_cast<size_t>(joining)].line, 207);
}

TEST(ArDisambigTables, CheckAndMultitransAreRequired) {
    for (const char *given : {"check", "multitrans"}) {
        test::ModuleHarness pre("ar");
        pre.param(given, "1");
        EXPECT_EQ(test::thrownCode([&] { pre.start<ArPredisambigModule>(); }), ERR_CONFIG) << given;
        test::ModuleHarness dam("ar");
        dam.param(given, "1");
        EXPECT_EQ(test::thrownCode([&] { dam.start<ArDisambigModule>(); }), ERR_CONFIG) << given;
    }
}

namespace {

struct In {
    const char *text;
    const char *tag;
    const char *kind = "_LC_";
};

struct Out {
    std::vector<std::string> tags;
    std::string trace;
};

template <class M> Out run(const std::vector<In> &sentence) {
    test::ModuleHarness h("ar");
    startModule<M>(h);
    for (const In &w : sentence) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_CP1256;
        item->word = w.text;
        item->tag = w.tag;
        item->tagType = 1;
        item->comment = w.kind;
        h.feed(std::move(item));
    }
    auto end = std::make_unique<SgmItem>();
    end->code = SGM_PHR;
    h.feed(std::move(end));
    Out out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.tags.emplace_back(w.tag.get() ? w.tag.get() : "");
        }
    out.trace = h.trace.texts();
    return out;
}

bool has(const std::string &text, const std::string &piece) {
    return text.find(piece) != std::string::npos;
}

// Words in cp1256: min, an, lam, fii, kataba (as a noun or verb), baytu.
const char *const MIN = "\xE3\xE4";
const char *const AN = "\xC3\xE4";
const char *const LAM = "\xE1\xE3";
const char *const FII = "\xDD\xED";
const char *const KTB = "\xDF\xCA\xC8";
const char *const BYT = "\xC8\xED\xCA";
const char *const HUWA = "\xE5\xE6";
const char *const MIN_TAGS = "Prcs_WaBi/Rics_Wa/Rics_Wa_n/Rtcs_WaBi";
const char *const NOUN_OR_VERB = "Ndanes.m/Vcaes..";

} // namespace

TEST(ArPredisambig, NarrowsSingleWordsByTheirNeighbours) {
    struct Case {
        std::vector<In> sentence;
        size_t index;
        const char *tags;
        int line; // 0: no rule applies
    } cases[] = {
        // A noun opening its sentence keeps its plain readings; elsewhere it stays whole.
        {{{BYT, "Nd.n..../Ni.n..../Ns.n...."}}, 0, "Ns.n....", 17},
        // Only a word with all three readings is narrowed.
        {{{BYT, "Ndanes.m/Ns.nes.m"}}, 0, "Ndanes.m/Ns.nes.m", 0},
        {{{FII, "Prcs"}, {BYT, "Nd.n..../Ni.n..../Ns.n...."}}, 1, "Nd.n..../Ni.n..../Ns.n....", 0},
        // lam takes a verb, fii a noun; a word after another word keeps both.
        {{{LAM, "Rn.."}, {KTB, NOUN_OR_VERB}}, 1, "Vcaes..", 19},
        {{{FII, "Prcs"}, {KTB, NOUN_OR_VERB}}, 1, "Ndanes.m", 43},
        {{{HUWA, "Rics"}, {KTB, NOUN_OR_VERB}}, 1, NOUN_OR_VERB, 0},
        // min before a verb is the preposition; before a nominative noun or "an" it stays.
        {{{HUWA, "Rics"}, {MIN, MIN_TAGS}, {KTB, "Vcaes.."}}, 1, "Prcs_WaBi/Rtcs_WaBi", 55},
        {{{HUWA, "Rics"}, {MIN, MIN_TAGS}, {KTB, "Ns.nes.m/Vcaes.."}}, 1, MIN_TAGS, 0},
        {{{HUWA, "Rics"}, {MIN, MIN_TAGS}, {AN, "Vcaes.."}}, 1, MIN_TAGS, 0},
    };
    for (const Case &c : cases) {
        Out out = run<ArPredisambigModule>(c.sentence);
        ASSERT_EQ(out.tags.size(), c.sentence.size()) << c.tags;
        EXPECT_EQ(out.tags[c.index], c.tags) << out.trace;
        if (c.line) {
            EXPECT_TRUE(has(out.trace, "(line " + std::to_string(c.line) + ")")) << out.trace;
        } else {
            EXPECT_FALSE(has(out.trace, "Disambig Rule")) << out.trace;
        }
    }
}

TEST(ArDisambig, JoinsTheCutPiecesOfAWord) {
    using Tags = std::vector<std::string>;
    // wa + bayt + hu become one word with the rule's tags, the pieces after the first "-": a
    // singular noun of either gender is masculine (line 23), one that is only feminine is
    // feminine (line 19).
    const char *wa = "\xE6", *hu = "\xE5";
    const char *const EITHER = "Nsanss.f/Nsanss.m";
    Out either = run<ArDisambigModule>(
        {{wa, "Cp._0", "_CUT_"}, {BYT, EITHER, "_CUT_"}, {hu, "Ce._0", "_CUT_"}});
    EXPECT_EQ(either.tags, (Tags{"Ns..s..m", "-", "-"})) << either.trace;
    EXPECT_TRUE(has(either.trace, "(line 23)")) << either.trace;
    Out feminine = run<ArDisambigModule>(
        {{wa, "Cp._0", "_CUT_"}, {BYT, "Nsanss.f", "_CUT_"}, {hu, "Ce._0", "_CUT_"}});
    EXPECT_EQ(feminine.tags, (Tags{"Ns..s..f", "-", "-"})) << feminine.trace;
    EXPECT_TRUE(has(feminine.trace, "(line 19)")) << feminine.trace;
    // Words of another kind, or a cut piece followed by a plain word, are never joined.
    for (const char *kind : {"_LC_", "_NUMBER_"}) {
        Out apart =
            run<ArDisambigModule>({{wa, "Cp._0", kind}, {BYT, EITHER, kind}, {hu, "Ce._0", kind}});
        EXPECT_EQ(apart.tags, (Tags{"Cp._0", EITHER, "Ce._0"})) << kind;
        EXPECT_FALSE(has(apart.trace, "Disambig Rule")) << apart.trace;
    }
    Out tail = run<ArDisambigModule>(
        {{wa, "Cp._0", "_CUT_"}, {BYT, EITHER, "_LC_"}, {hu, "Ce._0", "_CUT_"}});
    EXPECT_EQ(tail.tags, (Tags{"Cp._0", EITHER, "Ce._0"})) << tail.trace;
}

TEST(ArDisambig, NarrowsSingleWordsAfterJoining) {
    using Tags = std::vector<std::string>;
    const char *comma = "\xA1", *wa = "\xE6";
    const char *const PARTICLE = "Cen/Cpc/Nsaecss./Rccs";
    // After a punctuation mark that does not follow a construct noun, a particle is a
    // coordinating one (line 207); after such a noun it stays.
    Out after = run<ArDisambigModule>({{BYT, "Ns.nes.m"}, {comma, "F"}, {wa, PARTICLE}});
    EXPECT_EQ(after.tags[2], "Rccs") << after.trace;
    EXPECT_TRUE(has(after.trace, "(line 207)")) << after.trace;
    Out construct = run<ArDisambigModule>({{BYT, "Nsaecss."}, {comma, "F"}, {KTB, PARTICLE}});
    EXPECT_EQ(construct.tags, (Tags{"Nsaecss.", "F", PARTICLE})) << construct.trace;
    // A word read from a number is a noun.
    Out number = run<ArDisambigModule>({{KTB, NOUN_OR_VERB, "_NUMBER_"}});
    EXPECT_EQ(number.tags[0], "Ndanes.m") << number.trace;
}
