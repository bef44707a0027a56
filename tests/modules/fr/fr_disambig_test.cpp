/*
 * Checks the French disambiguation at three levels: the scanner that answers yes/no questions
 * about a word, the rule tables, and a module run on items. The scanner tests hand over one byte
 * array that works both ways: a 1 asks a question and the scan replaces it with the answer, so the
 * array must be filled again before another scan. The table tests follow rules through
 * frDamTables, where strings, conditions and kind masks are referred to by index. The last test
 * feeds tagged words and a phrase item through the harness, then reads the resulting tags and the
 * trace.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/fr/fr_disambig.h"
#include "modules/fr/fr_disambig_tables.h"
#include "modules/polyglot/scanner.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The scanner gets an answers array without a length, so each array passed to it here has this
// size. QuestionRowsAndFixedSlots checks the number against the tables and the module.
constexpr int QUESTIONS = 23;

// The answer to question q about word, asking only q.
int ask(const char *word, int q) {
    uint8_t answers[QUESTIONS] = {};
    answers[q] = 1;
    fr_runDamScanner(word, std::strlen(word), answers, nullptr);
    // A scan must not write to questions nobody asked; this is checked on each call, so the word
    // lists below test it too.
    for (int i = 0; i < QUESTIONS; i++) {
        if (i != q) {
            EXPECT_EQ(answers[i], 0) << word << " question " << i;
        }
    }
    return answers[q];
}

} // namespace

// Stems match only as whole words with an accepted ending: "action" and "actions" answer yes to
// question 0, while "actionnaire" and "actionss" answer no although they begin the same way. Words
// such as "dieu" and "dieux" differ by one letter and pin which endings a question takes.
TEST(FrDamScanner, StemsWholeWordsAndExceptions) {
    const struct {
        const char *word;
        int question;
        int answer;
    } cases[] = {
        {"films", 0, 1},     {"film", 0, 1},      {"actionnaire", 0, 0}, {"action", 0, 1},
        {"actions", 0, 1},   {"actionss", 0, 0},  {"brochet", 0, 0},     {"vierge", 1, 1},
        {"aeroports", 2, 1}, {"avion", 2, 1},     {"billets", 2, 1},     {"tavernier", 3, 1},
        {"dieu", 4, 1},      {"dieux", 4, 0},     {"coudrier", 9, 0},    {"epingles", 9, 1},
        {"bercail", 10, 0},  {"bercails", 10, 0}, {"perdrix", 14, 0},    {"vendredi", 14, 0},
        {"creusets", 19, 0}, {"peuplier", 20, 0}, {"pays", 20, 1},       {"tromperie", 21, 1},
        {"vacances", 22, 1}, {"film", 1, 0},      {"x", 5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ask(c.word, c.question), c.answer) << c.word << " question " << c.question;
}

TEST(FrDamScanner, CaseDoesNotMatter) {
    for (const char *w : {"films", "FILMS", "Film", "fIlMs"})
        EXPECT_EQ(ask(w, 0), 1) << w;
    // A refused word must stay refused in capitals as well, so folding case applies to the no
    // answers and not just to the stems.
    for (const char *w : {"ACTIONNAIRE", "Actionnaire"})
        EXPECT_EQ(ask(w, 0), 0) << w;
}

TEST(FrDamScanner, EveryAskedQuestionFromTheFirstByte) {
    uint8_t answers[QUESTIONS];
    std::memset(answers, 1, sizeof answers);
    // "cafe" answers yes to 14 alone; every question rescans the word from its start.
    fr_runDamScanner("cafe", 4, answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], i == 14 ? 1 : 0) << i;
    // The first scan turned the requests into answers, leaving 1 at index 14 alone, so the array
    // has to be refilled before asking again.
    std::memset(answers, 1, sizeof answers);
    answers[14] = 0; // not asked: stays 0
    fr_runDamScanner("cafe", 4, answers, nullptr);
    EXPECT_EQ(answers[14], 0);
}

TEST(FrDamScanner, EmptyWordAnswersNo) {
    uint8_t answers[QUESTIONS];
    // Starting from 1 shows that the scanner clears the requests itself: had it returned early on
    // a length of 0 without writing, these ones would read as yes.
    std::memset(answers, 1, sizeof answers);
    fr_runDamScanner("", 0, answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], 0) << i;
}

TEST(FrDamScanner, WordTooLongToScanAnswersNo) {
    // The length equals SCANNER_MAX_INPUT exactly, so the limit itself already counts as too long.
    // The requests must still be turned into no.
    std::string huge(SCANNER_MAX_INPUT, 'f');
    uint8_t answers[QUESTIONS];
    std::memset(answers, 1, sizeof answers);
    fr_runDamScanner(huge.c_str(), huge.size(), answers, nullptr);
    for (int i = 0; i < QUESTIONS; i++)
        EXPECT_EQ(answers[i], 0) << i;
}

TEST(FrDamTables, QuestionRowsAndFixedSlots) {
    // The question rows of the source, yes and no, per question.
    const FrDamQuestionCount expected[QUESTIONS] = {
        {6, 1}, {1, 0}, {6, 0}, {6, 0}, {4, 0}, {5, 0}, {6, 0}, {5, 0},
        {5, 0}, {6, 1}, {6, 1}, {4, 0}, {5, 0}, {4, 0}, {5, 2}, {4, 0},
        {5, 0}, {5, 0}, {4, 0}, {5, 1}, {5, 1}, {3, 0}, {5, 0},
    };
    // An assertion that stops the test, since the loop indexes questionRules up to QUESTIONS.
    ASSERT_EQ(frDamTables.questionRules.size(), size_t{QUESTIONS});
    for (int q = 0; q < QUESTIONS; q++) {
        EXPECT_EQ(frDamTables.questionRules[q].yes, expected[q].yes) << q;
        EXPECT_EQ(frDamTables.questionRules[q].no, expected[q].no) << q;
    }
    // Compared slot by slot, so the order counts as well as the contents. The second number is
    // negative in each pair but {9, 10}.
    const SubRuleRef pairs[] = {{16, -1}, {1, -1},  {3, -2},  {13, -1}, {17, -1},
                                {0, -1},  {20, -1}, {4, -1},  {21, -1}, {6, -2},
                                {2, -1},  {22, -1}, {12, -1}, {9, 10},  {5, -1}};
    ASSERT_EQ(frDamTables.subRuleRefs.size(), std::size(pairs));
    for (size_t i = 0; i < std::size(pairs); i++) {
        EXPECT_EQ(frDamTables.subRuleRefs[i].first, pairs[i].first) << i;
        EXPECT_EQ(frDamTables.subRuleRefs[i].second, pairs[i].second) << i;
    }
    test::ModuleHarness h;
    // Parameters are set before start, which creates the module under test.
    h.param("check", "0");
    h.param("multitrans", "1");
    FrDisambigModule &m = h.start<FrDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:21:27 2017");
    EXPECT_EQ(m.passCount(), 4);
    EXPECT_EQ(m.passInfo().reach, 8);
    EXPECT_EQ(m.passInfo().lag, 7);
    EXPECT_EQ(std::vector<int32_t>(m.passFirstEntry().begin(), m.passFirstEntry().end()),
              (std::vector<int32_t>{0, 3, 6, 9}));
    EXPECT_EQ(m.questionCount(), 23);
    // Slot 0 holds no string. A rule names a string class by a negated index, and 0 has no
    // negative, so a string stored there could not be named that way.
    EXPECT_EQ(m.testStrings()[0], nullptr);
    EXPECT_EQ(m.kindMasks().back(), 0);
    // The three quoted records, then the rest of the French rules.
    EXPECT_GT(m.actionTable().size(), 3u);
}

TEST(FrDamTables, SeedRulesAsStated) {
    auto strings = frDamTables.testStrings;
    // Looks a rule up by the source line it carries, so the checks do not depend on its position
    // in the actions table.
    auto find = [&](int32_t line) -> const DisambigAction & {
        for (const DisambigAction &a : frDamTables.actions)
            if (a.line == line)
                return a;
        // Static because find returns a reference, which must still be valid after the lambda
        // ends.
        static const DisambigAction none{0, 0, -1, -2};
        return none;
    };
    const DisambigAction &r68 = find(68);
    EXPECT_EQ(r68.classIndex, 0);
    EXPECT_STREQ(strings[r68.resultIndex], "NCon..");
    // The condition is an index into the conditions table; a negative one would read outside it on
    // the next line.
    ASSERT_GE(r68.condition, 0);
    const ConditionTest &kinds = frDamTables.conditions[r68.condition];
    // The flags hold the test's type next to other bits such as COND_MORE, so the type is compared
    // under a mask. The type decides what operand indexes: kindMasks for a kinds test, the strings
    // for a word test.
    EXPECT_EQ(kinds.flags & COND_TYPE_MASK, CTEST_KINDS);
    EXPECT_EQ(frDamTables.kindMasks[kinds.operand], 0x10000);
    const DisambigAction &r74 = find(74);
    EXPECT_STREQ(strings[r74.resultIndex], "NP....");
    EXPECT_STREQ(strings[frDamTables.conditions[r74.condition].operand], "NCin../NPp...");
    const DisambigAction &r321 = find(321);
    // A negative class index is the negated position of a string, which the next line undoes;
    // hence the hard stop if the sign is wrong.
    ASSERT_LT(r321.classIndex, 0);
    EXPECT_STREQ(strings[-r321.classIndex], "O CC DAO..");
    EXPECT_STREQ(strings[r321.resultIndex], "DAO../NCon..");
    // The conditions of one rule lie next to each other: COND_MORE on the first says that the one
    // after it belongs to the same rule.
    const ConditionTest &first = frDamTables.conditions[r321.condition];
    const ConditionTest &second = frDamTables.conditions[r321.condition + 1];
    EXPECT_STREQ(strings[first.operand], "DAC..");
    EXPECT_TRUE(first.flags & COND_MORE);
    EXPECT_EQ(second.flags & COND_TYPE_MASK, CTEST_WORDS);
    EXPECT_STREQ(strings[second.operand], "et");
}

namespace {

std::unique_ptr<LngstItem> word(const char *text, const char *tag, const char *kind = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    w->tag = tag;
    w->comment = kind;
    return w;
}

std::unique_ptr<SgmItem> phrase() {
    auto s = std::make_unique<SgmItem>();
    s->code = SGM_PHR;
    return s;
}

// A French-shaped tag tree for the tests: nouns N {C, .} {o, .} {n, .} {s, .} {m, .}, verbs
// V {O, .} {i, .} {p, .} {3, .} {s, .}, punctuation F.
const TagNode testTree[] = {
    /* 0 */ {1, "N", &testTree[1], &testTree[3]},
    /* 1 */ {1, "V", &testTree[2], &testTree[13]},
    /* 2 */ {1, "F", nullptr, nullptr},
    /* 3 */ {1, "C", &testTree[4], &testTree[5]},
    /* 4 */ {1, ".", nullptr, &testTree[5]},
    /* 5 */ {1, "o", &testTree[6], &testTree[7]},
    /* 6 */ {1, ".", nullptr, &testTree[7]},
    /* 7 */ {1, "n", &testTree[8], &testTree[9]},
    /* 8 */ {1, ".", nullptr, &testTree[9]},
    /* 9 */ {1, "s", &testTree[10], &testTree[11]},
    /* 10 */ {1, ".", nullptr, &testTree[11]},
    /* 11 */ {1, "m", &testTree[12], nullptr},
    /* 12 */ {1, ".", nullptr, nullptr},
    /* 13 */ {1, "O", &testTree[14], &testTree[15]},
    /* 14 */ {1, ".", nullptr, &testTree[15]},
    /* 15 */ {1, "i", &testTree[16], &testTree[17]},
    /* 16 */ {1, ".", nullptr, &testTree[17]},
    /* 17 */ {1, "p", &testTree[18], &testTree[19]},
    /* 18 */ {1, ".", nullptr, &testTree[19]},
    /* 19 */ {1, "3", &testTree[20], &testTree[21]},
    /* 20 */ {1, ".", nullptr, &testTree[21]},
    /* 21 */ {1, "s", &testTree[22], nullptr},
    /* 22 */ {1, ".", nullptr, nullptr},
};

// Swaps in the small tag tree above, so the tags in the test depend only on it. "VOip3s", for
// example, goes down through V, O, i, p, 3 and s.
class TestDisambig : public FrDisambigModule {
public:
    explicit TestDisambig(const Reporter *owner) : FrDisambigModule(owner) {
        tagSet = TagSet(testTree);
    }
};

} // namespace

// Rule 68 gives "NCon.." under a token-kind condition. "%" carries the kind "_SYMBOL_", so
// "NConsm/VOip3s" is cut down to the reading that fits the pattern, "NConsm".
TEST(FrDisambig, SymbolWordKeepsItsNounReading) {
    test::ModuleHarness h;
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("check", "0");
    h.param("multitrans", "1");
    h.start<TestDisambig>();
    h.feed(word("%", "NConsm/VOip3s", "_SYMBOL_"));
    h.feed(word("vol", "NConsm/VOip3s"));
    h.feed(phrase());
    ASSERT_EQ(h.output.size(), 3u);
    EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), "NConsm");
    // Not a symbol: the token-kind condition fails and the word keeps both readings.
    EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[1]).tag.get(), "NConsm/VOip3s");
    // rfind with position 0 matches only at the start of a record. One match is expected because
    // the rule applies to "%" and not to "vol".
    size_t traced = 0;
    for (const auto &r : h.trace.records)
        if (r.text.rfind("Disambig Rule (line 68)", 0) == 0)
            traced++;
    EXPECT_EQ(traced, 1u);
}
