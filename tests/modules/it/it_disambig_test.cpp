/*
 * Checks the Italian disambiguator from its parts up to whole sentences: the scanner that answers
 * numbered yes-or-no questions about a word, the rule tables, and the module that chooses among
 * the readings in a word's tag, which ";" separates. The table tests pin sizes, links and sample
 * rows, because entries refer to each other by index and a shift of one would lead to other rules.
 * The sentence tests feed tagged words, then a phrase mark, and read the tags that are left.
 */
#include <algorithm>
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
    // The array carries both the request and the reply: a 1 marks a question to ask, and the
    // scanner overwrites it with the answer. The entries left at 0 must still be 0 afterwards.
    uint8_t answers[QUESTIONS] = {};
    answers[q] = 1;
    it_runDamScanner(word, std::strlen(word), answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == q ? answers[q] : 0) << word << " question " << i;
    return answers[q];
}

} // namespace

// Matching ignores the case of plain letters, but not of accented ones: "fedelt\xE0" and "FEDELTA"
// answer yes to question 0, "FEDELT\xC0" does not. Some entries are whole words, so "bibbia"
// matches and "bibbiale" does not, while question 4 takes "diplomatico" and refuses its beginning,
// "diploma".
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
    // With all questions marked, "bibbia" must still answer both 0 and 36: the match for the first
    // may not use up the input of the later one.
    it_runDamScanner("bibbia", 6, answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == 0 || i == 36 ? 1 : 0) << i;
}

TEST(ItDamScanner, UnscannableWordsAnswerNoWhereAsked) {
    // A word of exactly SCANNER_MAX_INPUT bytes is already too long. The answers start at 1, so a
    // scanner that returned early without clearing them would fail here.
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
    // The table has one entry more than this list, and the loop leaves that last one uncompared.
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
        // An entry's number is its own index, which lets the checks below use target directly as
        // an index into exec.
        EXPECT_EQ(exec[i].number, static_cast<int32_t>(i));
        // A type 1 entry is a guard only when its operand is not negative; its target is then the
        // -1 entry that closes the pass. The others are not followed here.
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
    // Entry 11 opens a block that ends at entry 13, so a failed condition jumps over entry 12, the
    // run of four actions that starts at 530.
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

std::unique_ptr<LngstItem> taggedWord(const char *text, const char *tag) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    w->comment = "_LC_";
    return w;
}

// Fed after the last word to close the sentence. The tests read the output right after it without
// a flush, so this item has to bring the held words out.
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
        // The last argument turns on the verbose trace, which the search for the rule's line
        // number depends on.
        h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<ItDisambigModule>();
        h.feed(taggedWord("arbitri", "NCnpm_azione;NCnpm_persona"));
        for (const char *w : c.context)
            h.feed(taggedWord(w, "NCnsm"));
        h.feed(phrase());
        ASSERT_GE(h.output.size(), 2u);
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept);
        // A null line marks the case where no rule applies: beside "casa" both readings stay, in
        // their given order, and the trace is not searched.
        if (c.line) {
            EXPECT_TRUE(h.trace.contains(c.line)) << c.line;
        }
    }
}

TEST(ItDamTables, FourPassesOfTheGivenSizesAndTheFixedRows) {
    // Passes 0 to 2 and the last pass's main run, its four blocks and its closing run.
    const struct {
        size_t entry;
        int32_t first, count;
    } runs[] = {{1, 0, 28},   {4, 28, 16},  {7, 44, 11},  {10, 55, 475}, {12, 530, 4},
                {15, 534, 4}, {18, 538, 4}, {21, 542, 7}, {23, 549, 27}};
    auto exec = itDamTables.execEntries;
    ASSERT_EQ(exec.size(), 25u);
    for (const auto &r : runs) {
        EXPECT_EQ(exec[r.entry].type, 2) << r.entry;
        // In a type 2 entry, operand is the first action and target a count, not an entry index as
        // in types 1 and 3. The runs join without gap or overlap: 0 + 28 = 28, 28 + 16 = 44, 44 +
        // 11 = 55, and so on to 549 + 27 = 576, the size of the action table.
        EXPECT_EQ(exec[r.entry].operand, r.first) << r.entry;
        EXPECT_EQ(exec[r.entry].target, r.count) << r.entry;
    }
    auto actions = itDamTables.actions;
    ASSERT_EQ(actions.size(), 576u);
    auto strings = itDamTables.testStrings;
    // The sign of an index is a flag, not part of the position: a negative classIndex marks a rule
    // over a sequence of words, and its string is at the absolute value. A null string reads as
    // empty.
    auto text = [&](int32_t index) -> std::string {
        const char *s = strings[static_cast<size_t>(index < 0 ? -index : index)];
        return s ? s : "";
    };
    const struct {
        int32_t line;
        bool sequence;
        const char *from, *to;
    } given[] = {
        {152, false, "", "Apf"},
        {379, true, "NP... NP... NP...", "NP..."},
        {468, true, "SP A../NCn.m/R/SP R VMip1s", "O/R"},
        {529, true, "NCnpf Apf", "NPnpf/O"},
        {1340, false, "NCnpm_azione;NCnpm_persona", "NCnpm_persona"},
        {1656, false, "NCnsf_azione/VOip3s/VOm2sn;NCnsf_frutto", "NCnsf_frutto"},
        {1665, false, "NCnsf_azione/VOip3s/VOm2sn;NCnsf_frutto", "NCnsf_azione/VOip3s/VOm2sn"},
    };
    for (const auto &g : given) {
        // The search by line finds one action at most, because line numbers rise strictly through
        // the table, as the loop at the end checks.
        auto it = std::find_if(actions.begin(), actions.end(),
                               [&](const DisambigAction &a) { return a.line == g.line; });
        ASSERT_NE(it, actions.end()) << g.line;
        EXPECT_EQ(it->classIndex < 0, g.sequence) << g.line;
        EXPECT_EQ(text(it->classIndex), g.from) << g.line;
        EXPECT_EQ(text(it->resultIndex), g.to) << g.line;
    }
    // Source lines rise through the program.
    for (size_t i = 1; i < actions.size(); i++)
        EXPECT_LT(actions[i - 1].line, actions[i].line) << i;
}

namespace {

// The tags of each word of a sentence after the module, the words given with their tags.
std::vector<std::string> disambiguate(const std::vector<std::pair<const char *, const char *>> &s,
                                      std::string *trace = nullptr) {
    test::ModuleHarness h;
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("check", "0");
    h.param("multitrans", "1");
    h.start<ItDisambigModule>();
    for (const auto &[text, tags] : s)
        h.feed(taggedWord(text, tags));
    h.feed(phrase());
    std::vector<std::string> out;
    // The cast leaves out the phrase mark and other items that are not words, so a position in the
    // result is the word's position in the sentence.
    for (const auto &item : h.output)
        if (auto *w = dynamic_cast<const LngstItem *>(item.get()))
            out.push_back(w->tag.get() ? w->tag.get() : "");
    if (trace)
        *trace = h.trace.texts();
    return out;
}

} // namespace

TEST(ItDisambig, AgreementAndHomographsInTheirSentences) {
    const char *la = "DDDsf;PC3sf";
    // word counts from 0, and kept is the whole tag that must remain. "libro" and "studente" carry
    // the same tag, NCnsm, yet "uno" keeps a different reading before each, so that choice rests
    // on the noun's text. "botte" keeps its singular reading beside "vino" although both readings
    // of "le" are plural.
    const struct {
        std::vector<std::pair<const char *, const char *>> sentence;
        size_t word;
        const char *kept;
    } cases[] = {
        // An article before its noun, a clitic before its verb.
        {{{"la", la}, {"casa", "NCnsf"}}, 0, "DDDsf"},
        {{{"non", "R"}, {"la", la}, {"vedo", "VOip1s"}}, 1, "PC3sf"},
        {{{"le", "DDDpf;PC3pf"}, {"belle", "Apf/NCnpf"}, {"case", "NCnpf"}}, 1, "Apf"},
        {{{"gli", "DDDpm;PC3pm"}, {"ho", "VAip1s"}}, 0, "PC3pm"},
        // A guessed word: a noun after an article, an adjective after a noun.
        {{{"la", "DDDsf"}, {"bionda", "Asf/NCnsf"}}, 1, "NCnsf"},
        {{{"una", "DDIsf"}, {"casa", "NCnsf"}, {"bianca", "Asf/NCnsf"}}, 2, "Asf"},
        // "uno" agrees with a feminine noun.
        {{{"uno", "DAC.._cardinale;DACsf_femminile;DACsm_tronco"}, {"casa", "NCnsf"}},
         0,
         "DACsf_femminile"},
        {{{"uno", "DAC.._cardinale;DACsf_femminile;DACsm_tronco"}, {"libro", "NCnsm"}},
         0,
         "DACsm_tronco"},
        {{{"uno", "DAC.._cardinale;DACsf_femminile;DACsm_tronco"}, {"studente", "NCnsm"}},
         0,
         "DAC.._cardinale"},
        // Homographs by grammar.
        {{{"i", "DDDpm"}, {"venti", "DAC..;NCnpm"}}, 1, "NCnpm"},
        {{{"venti", "DAC..;NCnpm"}, {"euro", "NCnpm"}}, 0, "DAC.."},
        {{{"ha", "VAip3s"}, {"subito", "R;VOpssmn"}}, 1, "VOpssmn"},
        {{{"il", "DDDsm"}, {"capitano", "VOip3p;NCnsm"}}, 1, "NCnsm"},
        {{{"il", "DDDsm"}, {"letto", "VOpssmn;NCnsm"}}, 1, "NCnsm"},
        {{{"che", "CS;PR.."}, {"fosse", "VAsi3s;NCnpf"}}, 1, "VAsi3s"},
        {{{"il", "DDDsm"}, {"libro", "NCnsm"}, {"che", "CS;PR.."}}, 2, "PR.."},
        // Homographs by the sentence's word fields.
        {{{"la", la},
          {"pesca", "NCnsf_azione/VOip3s/VOm2sn;NCnsf_frutto"},
          {"matura", "Asf"},
          {"dolce", "Asf"}},
         1,
         "NCnsf_frutto"},
        {{{"le", "DDDpf;PC3pf"},
          {"botte", "NCnsf_oggetto;NCnpf_azione"},
          {"del", "SCsm"},
          {"vino", "NCnsm"}},
         1,
         "NCnsf_oggetto"},
        {{{"il", "DDDsm"},
          {"foro", "NCnsm_luogo;NCnsm_oggetto"},
          {"del", "SCsm"},
          {"trapano", "NCnsm"}},
         1,
         "NCnsm_oggetto"},
    };
    for (const auto &c : cases) {
        std::string trace;
        auto tags = disambiguate(c.sentence, &trace);
        // Stops before the index below could run past the end. The messages also read the second
        // word, so every sentence needs at least two.
        ASSERT_GT(tags.size(), c.word) << c.sentence[0].first;
        EXPECT_EQ(tags[c.word], c.kept) << c.sentence[0].first << " " << c.sentence[1].first << "\n"
                                        << trace;
    }
}
