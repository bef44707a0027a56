#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/pt/pt_disambig.h"
#include "modules/pt/pt_disambig_tables.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

TEST(PtDamTables, MasksPassesAndEntries) {
    const int32_t masks[] = {0x1400, 0x6000,  0x4000, 0x1000, 0x4,     0x100, 0x4001,
                             0x800,  0x40000, 0x6001, 0x2000, 0x10000, 0x2400};
    ASSERT_EQ(ptDamTables.kindMasks.size(), std::size(masks) + 1);
    for (size_t i = 0; i < std::size(masks); i++)
        EXPECT_EQ(ptDamTables.kindMasks[i], masks[i]) << i;
    EXPECT_EQ(ptDamTables.kindMasks.back(), 0);
    ASSERT_EQ(ptDamTables.subRuleRefs.size(), 1u);
    EXPECT_EQ(ptDamTables.subRuleRefs[0].first, -1);
    EXPECT_EQ(ptDamTables.subRuleRefs[0].second, -1);
    EXPECT_EQ(ptDamTables.testStrings[0], nullptr);
    EXPECT_TRUE(ptDamTables.questionRules.empty());

    // Each pass: its entry passed over to its end, its run of rules, its end.
    std::vector<int32_t> heads(ptDamTables.passHeads.begin(), ptDamTables.passHeads.end());
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 3, 6}));
    auto exec = ptDamTables.execEntries;
    ASSERT_EQ(exec.size(), 9u);
    int32_t next = 0;
    for (int32_t p = 0; p < 3; p++) {
        const ExecEntry *e = &exec[static_cast<size_t>(3 * p)];
        EXPECT_EQ(e[0].number, 3 * p);
        EXPECT_EQ(e[0].type, EXEC_PASS);
        EXPECT_EQ(e[0].operand, -1);
        EXPECT_EQ(e[0].target, 3 * p + 2);
        EXPECT_EQ(e[1].type, EXEC_ACTIONS);
        EXPECT_EQ(e[1].operand, next);
        next += e[1].target;
        EXPECT_EQ(e[2].number, 3 * p + 2);
        EXPECT_EQ(e[2].type, EXEC_END);
        EXPECT_EQ(e[2].operand, -1);
        EXPECT_EQ(e[2].target, -1);
    }
    EXPECT_EQ(static_cast<size_t>(next), ptDamTables.actions.size());

    test::ModuleHarness h("pt-BR");
    h.param("check", "1");
    h.param("multitrans", "1");
    PtDisambigModule &m = h.start<PtDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:27:38 2017");
    EXPECT_EQ(m.passCount(), 3);
    EXPECT_EQ(m.passInfo().reach, 7);
    EXPECT_EQ(m.passInfo().lag, 4);
    EXPECT_EQ(m.questionCount(), 0);
}

std::unique_ptr<LngstItem> word(const char *text, const char *tag) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    w->comment = "_LC_";
    return w;
}

// The rule on "sede": the word before must carry a feminine determiner's tags and not be "com",
// two tests of the same word.
TEST(PtDisambig, TestsOfOneWordTogether) {
    const char *sede = "NConsf_centro/VOm4s/VOsp1s/VOsp3s/VOsp4s;NConsf_com/VAm2p";
    struct Case {
        const char *before, *beforeTag, *kept;
    } cases[] = {
        {"da", "SCsf", "NConsf_centro"},
        // "com" is no determiner of the rule; with nothing after it, it makes the thirst.
        {"com", "SCsf", "NConsf_com"},
        {"o", "DACsm", sede},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        // A verbose element, for the rule trace.
        h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word(c.before, c.beforeTag));
        h.feed(word("sede", sede));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GE(h.output.size(), 2u) << c.before;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[1]).tag.get(), c.kept) << c.before;
        EXPECT_EQ(h.trace.contains("Disambig Rule (line 1261)"),
                  std::string(c.kept) == "NConsf_centro")
            << c.before;
    }
}

// A noun that is also a verb in the first person ("jogo", "gosto"): a noun after a preposition,
// a verb after "eu", a clitic pronoun or "n\xE3o", and as the first word of a sentence in initial
// capitals.
TEST(PtDisambig, NounOrVerbInTheFirstPerson) {
    const char *both = "NConsm;VOip1s";
    struct Case {
        const char *before, *beforeTag, *word, *comment, *kept;
    } cases[] = {
        {"de", "SP", "jogo", "_LC_", "NConsm"},
        {"o", "DACsm", "jogo", "_LC_", "NConsm"},
        {"do", "SCsm", "jogo", "_LC_", "NConsm"},
        {"meu", "DAOsm", "gosto", "_LC_", "NConsm"},
        {"eu", "PA1sm/PA1sf", "jogo", "_LC_", "VOip1s"},
        {"me", "PC1sm/PC1sf", "jogo", "_LC_", "VOip1s"},
        {"n\xE3o", "RG", "gosto", "_LC_", "VOip1s"},
        {nullptr, nullptr, "Gosto", "_IC_", "VOip1s"},
        {"muito", "RG", "jogo", "_LC_", both},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        if (c.before)
            h.feed(word(c.before, c.beforeTag));
        auto w = word(c.word, both);
        w->comment = c.comment;
        h.feed(std::move(w));
        h.feed(word(".", "F"));
        h.flush();
        const size_t at = c.before ? 1 : 0;
        ASSERT_GT(h.output.size(), at) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[at]).tag.get(), c.kept)
            << (c.before ? c.before : "") << " " << c.word;
    }
}

// Homographs whose reading the words around them choose: the thirst after "com" or "tenho" but
// before "em" (a company's seat), "matar a sede"; "corte" and "cortes" by their determiner's
// gender; "colher" the spoon after a feminine determiner, a number or before "de" and what it
// measures; "pelo" the noun after a determiner.
TEST(PtDisambig, HomographsByTheWordsAroundThem) {
    const char *sede = "NConsf_centro/VOm4s/VOsp1s/VOsp3s/VOsp4s;NConsf_com/VAm2p";
    using Words = std::vector<std::pair<const char *, const char *>>;
    struct Case {
        Words before;
        const char *word, *tags;
        Words after;
        const char *kept;
    } cases[] = {
        {{{"estou", "VOip1s"}, {"com", "SP"}}, "sede", sede, {}, "NConsf_com"},
        {{{"tenho", "VOip1s"}}, "sede", sede, {}, "NConsf_com"},
        {{{"empresa", "NConsf"}, {"com", "SP"}}, "sede", sede, {{"em", "SP"}}, sede},
        {{{"matar", "VOn"}, {"a", "DACsf"}}, "sede", sede, {}, "NConsf_com"},
        {{{"a", "DACsf"}}, "sede", sede, {{"da", "SCsf"}}, "NConsf_centro"},
        {{{"a", "DACsf"}}, "corte", "NConsm;NConsf", {}, "NConsf"},
        {{{"o", "DACsm"}}, "corte", "NConsm;NConsf", {}, "NConsm;NConsf"},
        {{{"as", "DACpf"}}, "cortes", "NConpm;NConpf", {}, "NConpf"},
        {{{"uma", "DAIsf"}}, "colher", "VOn;NConsf", {}, "NConsf"},
        {{{"1", "DAMsf"}}, "colher", "VOn;NConsf", {}, "NConsf"},
        {{}, "colher", "VOn;NConsf", {{"de", "SP"}, {"sopa", "NConsf"}}, "NConsf"},
        {{{"vai", "VOip3s"}}, "colher", "VOn;NConsf", {{"frutas", "NConpf"}}, "VOn;NConsf"},
        {{{"o", "DACsm"}}, "pelo", "SCsm;NConsm", {}, "NConsm"},
        {{{"passou", "VOis3s"}}, "pelo", "SCsm;NConsm", {{"parque", "NConsm"}}, "SCsm;NConsm"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        for (const auto &[text, tag] : c.before)
            h.feed(word(text, tag));
        h.feed(word(c.word, c.tags));
        for (const auto &[text, tag] : c.after)
            h.feed(word(text, tag));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GT(h.output.size(), c.before.size()) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[c.before.size()]).tag.get(), c.kept)
            << (c.before.empty() ? "" : c.before.back().first) << " " << c.word;
    }
}

// "D." is "dona" before the name of a queen or princess, else "dom".
TEST(PtDisambig, DomOrDonaByTheName) {
    const char *both = "NConsm;NConsf";
    const struct {
        const char *name, *kept;
    } cases[] = {{"Maria", "NConsf"}, {"Leonor", "NConsf"}, {"Pedro", both}};
    for (const auto &c : cases) {
        test::ModuleHarness h("pt-PT");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word("D.", both));
        h.feed(word(c.name, "NP.n.."));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept) << c.name;
    }
}

// A hundred from two hundred is feminine before a feminine noun, the rest of its number between
// them; before a masculine noun, a noun of open gender or none it keeps both readings, the
// masculine first.
TEST(PtDisambig, HundredsAgreeWithTheNounAfterTheirNumber) {
    const char *both = "DAMpm;DAMpf";
    struct Case {
        std::vector<std::pair<const char *, const char *>> after;
        const char *kept;
    } cases[] = {
        {{{"p\xE1ginas", "NConpf"}}, "DAMpf"},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"p\xE1ginas", "NConpf"}}, "DAMpf"},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"e", "CC"}, {"2", both}, {"casas", "NConpf"}},
         "DAMpf"},
        {{{"homens", "NConpm"}}, both},
        // A guessed plural in -es leaves its gender open: no agreement.
        {{{"trabalhadores", "N..p./V.ip2p/V.m2s/V.sp2s"}}, both},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"livros", "NConpm"}}, both},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word("trezentos", both));
        for (const auto &[text, tag] : c.after)
            h.feed(word(text, tag));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept)
            << c.after.back().first;
    }
}

} // namespace
