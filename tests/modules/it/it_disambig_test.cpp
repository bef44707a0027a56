#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/it/it_disambig.h"
#include "modules/it/it_disambig_tables.h"
#include "modules/polyglot/scanner.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

constexpr int QUESTIONS = IT_DAM_QUESTIONS;

// The answer to question q about word, asking only q; the others stay unasked.
int ask(const char *word, int q) {
    uint8_t answers[QUESTIONS] = {};
    answers[q] = 1;
    it_runDamScanner(word, std::strlen(word), answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == q ? answers[q] : 0) << word << " question " << i;
    return answers[q];
}

} // namespace

TEST(ItDamScanner, StemsWholeWordsAndExceptions) {
    const struct {
        const char *word;
        int question;
        int answer;
    } cases[] = {
        {"Bibbia", 0, 1},       {"BIBBIA", 0, 1},      {"bibbia", 0, 1},
        {"Bibbia", 36, 1},      {"bibbiale", 0, 0},    {"bibbiale", 36, 0},
        {"peccatore", 0, 1},    {"diploma", 4, 0},     {"diplomatico", 4, 1},
        {"materiale", 45, 0},   {"materiali", 45, 1},  {"FEDELT\xC0", 0, 0},
        {"fedelt\xE0", 0, 1},   {"fedelta", 0, 1},     {"FEDELTA", 0, 1},
        {"far", 5, 1},          {"fare", 5, 1},        {"farsi", 5, 0},
        {"sant", 36, 1},        {"santo", 36, 1},      {"santuario", 36, 0},
        {"macchiavelli", 4, 1}, {"machiavelli", 4, 0}, {"supernitendo", 46, 1},
        {"e-learning", 45, 1},  {"gr20", 11, 1},       {"arbitri", 3, 0},
        {"calcio", 3, 1},       {"calcio", 21, 1},     {"calcio", 2, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ask(c.word, c.question), c.answer) << c.word << " question " << c.question;
}

TEST(ItDamScanner, OnlyMarkedQuestionsAreAnswered) {
    uint8_t answers[QUESTIONS] = {};
    answers[20] = 1;
    it_runDamScanner("pesco", 5, answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == 20 ? 1 : 0) << i;
    // Every question rescans from the word's first byte.
    std::memset(answers, 1, sizeof answers);
    it_runDamScanner("bibbia", 6, answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == 0 || i == 36 ? 1 : 0) << i;
}

TEST(ItDamScanner, UnscannableWordsAnswerNoWhereAsked) {
    std::string huge(SCANNER_MAX_INPUT, 'b');
    for (const std::string &w : {std::string(), huge}) {
        uint8_t answers[QUESTIONS];
        std::memset(answers, 1, sizeof answers);
        it_runDamScanner(w.data(), w.size(), answers, nullptr);
        for (int i = 0; i < QUESTIONS; i++)
            EXPECT_EQ(answers[i], 0) << w.size() << " question " << i;
    }
}

TEST(ItDamTables, ProgramMasksAndSlots) {
    const int32_t masks[] = {1,    16384, 24576, 272,    3072,   1024,  4096, 20480,
                             8192, 4,     49152, 262144, 122880, 65536, 2,    4194304};
    ASSERT_EQ(itDamTables.kindMasks.size(), std::size(masks) + 1);
    for (size_t i = 0; i < std::size(masks); i++)
        EXPECT_EQ(itDamTables.kindMasks[i], masks[i]) << i;
    const struct {
        size_t index;
        SubRuleRef pair;
    } given[] = {{0, {36, -1}},  {1, {3, 2}},  {2, {22, 25}}, {6, {1, 0}},   {9, {33, -1}},
                 {15, {20, -1}}, {25, {2, 3}}, {34, {0, 1}},  {48, {39, -1}}};
    ASSERT_EQ(itDamTables.subRuleRefs.size(), 49u);
    for (const auto &g : given) {
        EXPECT_EQ(itDamTables.subRuleRefs[g.index].first, g.pair.first) << g.index;
        EXPECT_EQ(itDamTables.subRuleRefs[g.index].second, g.pair.second) << g.index;
    }
    // The guard of pass 1 and the blocks of pass 3 skip to their ends when they fail.
    auto exec = itDamTables.execEntries;
    std::vector<int32_t> heads(itDamTables.passHeads.begin(), itDamTables.passHeads.end());
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 3, 6, 9}));
    for (size_t i = 0; i < exec.size(); i++) {
        EXPECT_EQ(exec[i].number, static_cast<int32_t>(i));
        if (exec[i].type == 1 && exec[i].operand >= 0) {
            EXPECT_EQ(exec[exec[i].target].type, -1) << i;
        }
        if (exec[i].type == 3) {
            EXPECT_EQ(exec[exec[i].target].type, 6) << i;
        }
    }
    EXPECT_EQ(exec[3].type, 1);
    EXPECT_GE(exec[3].operand, 0);
    EXPECT_EQ(exec[11].type, 3);
    EXPECT_EQ(exec[11].target, 13);
    EXPECT_EQ(exec.back().type, -1);

    test::ModuleHarness h;
    h.param("check", "0");
    h.param("multitrans", "1");
    ItDisambigModule &m = h.start<ItDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:21:14 2017");
    EXPECT_EQ(m.passCount(), 4);
    EXPECT_EQ(m.passInfo().reach, 5);
    EXPECT_EQ(m.passInfo().lag, 7);
    EXPECT_EQ(m.questionCount(), QUESTIONS);
}

namespace {

std::unique_ptr<LngstItem> word(const char *text, const char *tag) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    w->comment = "_LC_";
    return w;
}

std::unique_ptr<SgmItem> phrase() {
    auto s = std::make_unique<SgmItem>();
    s->code = SGM_PHR;
    return s;
}

} // namespace

TEST(ItDisambig, WordFieldsOfTheSentenceChooseAReading) {
    struct Case {
        std::vector<const char *> context;
        const char *kept;
        const char *line;
    } cases[] = {
        {{"calcio", "partita"}, "NCnpm_persona", "Disambig Rule (line 1340)"},
        {{"etica", "scelta"}, "NCnpm_azione", "Disambig Rule (line 1349)"},
        {{"casa"}, "NCnpm_azione;NCnpm_persona", nullptr},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h;
        h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<ItDisambigModule>();
        h.feed(word("arbitri", "NCnpm_azione;NCnpm_persona"));
        for (const char *w : c.context)
            h.feed(word(w, "NCnsm"));
        h.feed(phrase());
        ASSERT_GE(h.output.size(), 2u);
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept);
        if (c.line) {
            EXPECT_TRUE(h.trace.contains(c.line)) << c.line;
        }
    }
}
