/*
 * Runs the disambiguation module on small rule tables and checks the tags, transcriptions and
 * lemmas of the words that leave it, its trace messages and its refusal of bad tables. A test
 * fills a ZzRules with strings, conditions and passes, and ZzDisambig hands those vectors to the
 * module as spans, so the tables have to be filled before the module starts. Words fed through the
 * harness wait in a window and leave when a phrase item ends the sentence or when the window is
 * full. Many tests give a word two readings and see from the tags that come out whether a row
 * applied.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/disambig.h"
#include "support/module_harness.h"
#include "support/zz_items.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// The rule tables of a zz disambiguation, built by each test.
struct ZzRules {
    std::vector<int32_t> masks{0};
    std::vector<SubRuleRef> refs;
    // Slot 0 holds null, so the first string added gets index 1. The index 0 then means no string,
    // and a multi-word class can be written as a negated index without clashing with a plain one.
    // Init refuses tables whose slot 0 is not null.
    std::vector<const char *> strings{nullptr};
    std::vector<ConditionTest> tests;
    std::vector<DisambigAction> actions;
    int32_t passes = 0;
    PassInfo info{8, 7};
    // For each pass, the index in exec of its EXEC_PASS entry.
    std::vector<int32_t> heads;
    std::vector<ExecEntry> exec;
    int32_t questions = 0;
    // Question 0 is answered yes for this word.
    const char *yesWord = "yes";
    // The text of each call to answerQuestions in order, so that a test can see how often a word
    // was asked.
    std::vector<std::string> asked;

    // Stores the pointer and not a copy, so the text has to outlive the module. Literals do; a
    // text built at run time has to stay where it is in memory.
    int32_t string(const char *text) {
        strings.push_back(text);
        return static_cast<int32_t>(strings.size() - 1);
    }
    // Appends the tests of one condition and returns the index of the first. They have to lie next
    // to each other, because COND_MORE in one test means that the next slot continues the
    // condition.
    int32_t condition(std::vector<ConditionTest> chain) {
        int32_t first = static_cast<int32_t>(tests.size());
        tests.insert(tests.end(), chain.begin(), chain.end());
        return first;
    }
    // A pass that runs these rows at every word.
    void pass(std::vector<DisambigAction> rows) {
        // The rows of all passes share one table, so a pass is known by its first row and its row
        // count. The first pass gets exec entries 0 to 2 and head 0, the second gets 3 to 5 and
        // head 3. An empty list gives a pass with a count of 0, which is valid.
        int32_t first = static_cast<int32_t>(actions.size());
        actions.insert(actions.end(), rows.begin(), rows.end());
        int32_t head = static_cast<int32_t>(exec.size());
        heads.push_back(head);
        // The first field of an entry repeats its own position in exec, here and in the two
        // entries after it.
        exec.push_back({head, EXEC_PASS, -1, 0});
        exec.push_back({head + 1, EXEC_ACTIONS, first, static_cast<int32_t>(rows.size())});
        exec.push_back({head + 2, EXEC_END, 0, 0});
        passes++;
    }
};

// Packs one condition element into a flag word. The values are shifted into place without a mask,
// so a count too large for its field would spill into the next one.
uint32_t element(uint32_t type, uint32_t anchor, uint32_t min, uint32_t max, bool more) {
    return type | anchor << COND_ANCHOR_SHIFT | min << COND_MIN_SHIFT | max << COND_MAX_SHIFT |
           (more ? uint32_t{COND_MORE} : 0u);
}

// Serves the tables of a ZzRules to the module. It keeps a pointer and returns views of the
// vectors as they are at the time of the call, so the rules have to outlive it, and adding to a
// vector can leave an earlier view dangling.
class ZzDisambig : public DisambigModule {
public:
    ZzDisambig(const Reporter *owner, ZzRules *rules)
        : DisambigModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]),
          r(rules) {
        tagSet = TagSet(test::zzTagTree);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:21:27 2017"; }
    std::span<const int32_t> kindMasks() const override { return r->masks; }
    std::span<const SubRuleRef> subRuleRefs() const override { return r->refs; }
    std::span<const char *const> testStrings() const override { return r->strings; }
    std::span<const ConditionTest> conditionBlocks() const override { return r->tests; }
    std::span<const DisambigAction> actionTable() const override { return r->actions; }
    int32_t passCount() const override { return r->passes; }
    const PassInfo &passInfo() const override { return r->info; }
    std::span<const int32_t> passFirstEntry() const override { return r->heads; }
    std::span<const ExecEntry> execEntries() const override { return r->exec; }
    int32_t questionCount() const override { return r->questions; }
    // Slot 0 is rewritten only when it is nonzero on entry, so a zero stays zero. The comparison
    // with yesWord goes by content, since one side is a std::string.
    void answerQuestions(const char *text, size_t length, uint8_t *answers) override {
        r->asked.emplace_back(text, length);
        if (answers[0])
            answers[0] = std::string(text, length) == r->yesWord ? 1 : 0;
    }

private:
    ZzRules *r;
};

// Takes the tag before the transcription, the reverse of zzWord, because most words here need a
// tag only. Swapping the two arguments would still compile.
std::unique_ptr<LngstItem> word(const char *text, const char *tag = nullptr,
                                const char *xsc = nullptr, const char *lemma = nullptr) {
    auto w = test::zzWord(text, xsc, tag);
    w->lemma = lemma;
    return w;
}

std::unique_ptr<LngstItem> punct(const char *text) {
    return test::zzPunct(text);
}

std::unique_ptr<LngstItem> bracket(const char *text) {
    return test::zzBracket(text);
}

// The item that ends a sentence: the words held so far leave ahead of it, and it comes out itself,
// so the output has one item more than the words fed.
std::unique_ptr<SgmItem> phrase() {
    auto s = std::make_unique<SgmItem>();
    s->code = SGM_PHR;
    return s;
}

class Disambig : public ::testing::Test {
protected:
    // Sets the parameters and then starts the module on the rules, so the rules have to be
    // complete by now, as init checks their indexes. The tests that count or read "Disambig Rule"
    // lines start it verbose.
    ZzDisambig &start(bool multitrans = true, bool verbose = false) {
        if (verbose)
            h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("check", "0");
        h.param("multitrans", multitrans ? "1" : "0");
        return h.start<ZzDisambig>(&rules);
    }

    // Each item that left, as zzWordTexts gives it.
    std::vector<std::string> output() const { return test::zzWordTexts(h.output); }

    // The cast is unchecked, so item i has to be a word and not the SGM item at the end of a
    // sentence. An index past the output throws, as at() does.
    std::string tagsOf(size_t i) const {
        const auto &w = static_cast<const LngstItem &>(*h.output.at(i));
        return w.tag ? w.tag.get() : "(null)";
    }

    // Counts trace records and not occurrences: a record holding the piece twice counts once.
    size_t traceLines(const std::string &piece) const {
        size_t n = 0;
        for (const auto &r : h.trace.records)
            if (r.text.find(piece) != std::string::npos)
                n++;
        return n;
    }

    // Declared ahead of the harness so that it is destroyed after it: the module holds a pointer
    // to these tables.
    ZzRules rules;
    test::ModuleHarness h;
};

using Strings = std::vector<std::string>;

} // namespace

// The "_x" in the result string shows that the first row ran. "NCtesm" lies within the class
// NC..sm too, yet it leaves unmarked, because a word with one definite reading has nothing left to
// decide. Both rows have condition -1, which means they apply without a test.
TEST_F(Disambig, DefiniteReadingEndsTheActionRun) {
    int32_t nouns = rules.string("NC..sm");
    int32_t marked = rules.string("NCtesm_x");
    int32_t verbs = rules.string("VCnn");
    // The first row would mark a noun, the second narrow a verb reading away.
    rules.pass({{nouns, marked, -1, 10}, {verbs, verbs, -1, 11}});
    start();
    const struct {
        const char *tags;
        const char *after;
    } cases[] = {
        {"NCtesm", "NCtesm"},             // one definite reading: nothing is tried
        {"NC..sm", "NCtesm_x"},           // a "." is no definite reading
        {"NCtesm/VCnn", "NCtesm_x/VCnn"}, // the verb row then changes nothing
    };
    for (const auto &c : cases)
        h.feed(word("w", c.tags));
    h.feed(phrase());
    ASSERT_EQ(h.output.size(), 4u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(tagsOf(i), cases[i].after) << cases[i].tags;
}

// A words test takes a word equal, ignoring case, to one alternative of its own list, though
// other lists of the rules hold the word too.
TEST(DisambigWords, WordTestFindsTheWordsOfItsListOnly) {
    // The third list is the single word a/b, as the backslash keeps the slash from separating
    // alternatives; so "b" is in no list. "ca" begins "casa" and "pe" begins "perro", which
    // catches a test that accepts prefixes. The last list checks that case is ignored for an
    // accented letter too, while "arbol" without the accent stays out.
    const char *const lists[] = {"casa/Perro", "perro/gato", "a\\/b", "ca", "\xC3\xA1rbol/x"};
    const struct {
        const char *word;
        const char *inLists; // one character a list: 1 when the word is in it
    } cases[] = {
        {"CASA", "10000"},  {"perro", "11000"}, {"gato", "01000"},
        {"a/b", "00100"},   {"b", "00000"},     {"ca", "00010"},
        {"Ca", "00010"},    {"casas", "00000"}, {"\xC3\x81rbol", "00001"},
        {"arbol", "00000"}, {"X", "00001"},     {"pe", "00000"},
    };
    // Each round starts a module whose condition names list k alone, but puts all five lists into
    // its string table, so a word found through another list would show up as a wrong result.
    for (size_t k = 0; k < std::size(lists); k++) {
        ZzRules rules;
        std::vector<int32_t> strings;
        for (const char *list : lists)
            strings.push_back(rules.string(list));
        int32_t cls = rules.string("NCte..");
        int32_t res = rules.string("NCtesm");
        int32_t cond = rules.condition(
            {{element(CTEST_WORDS, ANCHOR_HERE, 1, 1, false), static_cast<uint32_t>(strings[k])}});
        rules.pass({{cls, res, cond, 10}});
        test::ModuleHarness h;
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<ZzDisambig>(&rules);
        // Both readings agree with the class NCte.., and the result keeps the first. A word that
        // leaves as NCtesm alone therefore met the condition, and one that keeps both readings did
        // not.
        for (const auto &c : cases)
            h.feed(word(c.word, "NCtesm/NCtesf"));
        h.feed(phrase());
        ASSERT_EQ(h.output.size(), std::size(cases) + 1);
        for (size_t i = 0; i < std::size(cases); i++) {
            const auto &w = static_cast<const LngstItem &>(*h.output[i]);
            EXPECT_EQ(std::string(w.tag.get()),
                      cases[i].inLists[k] == '1' ? "NCtesm" : "NCtesm/NCtesf")
                << cases[i].word << " in " << lists[k];
        }
    }
}

// Checks that an element gives words back when the one after it fails. For "v b x" the first
// element takes v and b, both verbs, and "x" is not "b"; with one verb less the second element
// meets "b" and the condition holds. For "v v v b" the most it may take is two, and the third word
// is not "b", so no count helps.
TEST_F(Disambig, ConditionElementIsTriedGreedyFirstThenWithLess) {
    int32_t cls = rules.string("NCte..");
    int32_t res = rules.string("NCtesm");
    int32_t verbs = rules.string("VCnn");
    int32_t b = rules.string("b");
    // Zero to two verbs after the word, then the word "b".
    int32_t cond = rules.condition(
        {{element(CTEST_TAGS, ANCHOR_AFTER, 0, 2, true), static_cast<uint32_t>(verbs)},
         {element(CTEST_WORDS, ANCHOR_CONTINUE, 1, 1, false), static_cast<uint32_t>(b)}});
    rules.pass({{cls, res, cond, 20}});
    start();
    const struct {
        std::vector<const char *> words; // after the word under test; "v" and "b" are verbs
        bool applies;
    } cases[] = {
        {{"v", "v", "b"}, true},       // all the slack
        {{"b"}, true},                 // "b" counted as a verb, then taken with less
        {{"v", "x"}, false},           // no "b" anywhere
        {{"v", "b", "x"}, true},       // "b" matched as a verb first, then taken with less
        {{"v", "v", "v", "b"}, false}, // three verbs: beyond the maximum
    };
    for (const auto &c : cases) {
        // Cleared so that index 0 is the word under test again; the module itself runs on from one
        // sentence to the next.
        h.output.clear();
        h.feed(word("a", "NCtesm/NCtesf"));
        // "b" gets the verb tag as well, so the greedy element can swallow the word that the
        // second element needs.
        for (const char *w : c.words)
            h.feed(word(w, std::strcmp(w, "x") == 0 ? "F" : "VCnn"));
        h.feed(phrase());
        ASSERT_FALSE(h.output.empty());
        EXPECT_EQ(tagsOf(0), c.applies ? "NCtesm" : "NCtesm/NCtesf") << c.words.size();
    }
}

TEST_F(Disambig, QuestionAgainstConstantZeroHoldsWhenAnsweredYesInTheSentence) {
    rules.questions = 1;
    // A question test names a pair in this table. The pair compares question 0 with -1, which
    // stands for the constant zero.
    rules.refs = {{0, -1}};
    int32_t cls = rules.string("NCte..");
    int32_t res = rules.string("NCtesm");
    int32_t cond = rules.condition({{element(CTEST_QUESTIONS, ANCHOR_HERE, 1, 1, false), 0}});
    rules.pass({{cls, res, cond, 30}});
    start();
    h.feed(word("a", "NCtesm/NCtesf"));
    h.feed(word("b", "F"));
    h.feed(word("yes", "F"));
    h.feed(phrase());
    // The same ambiguous word in a sentence without "yes" keeps both readings, so an answer does
    // not carry over into the next sentence. In the first sentence the deciding word stands two
    // places after the word that is narrowed.
    h.feed(word("a", "NCtesm/NCtesf"));
    h.feed(word("no", "F"));
    h.feed(phrase());
    EXPECT_EQ(output(),
              (Strings{"a/NCtesm", "b/F", "yes/F", "SGM", "a/NCtesm/NCtesf", "no/F", "SGM"}));
    // Each word is asked once per sentence, however often the test runs.
    EXPECT_EQ(rules.asked, (Strings{"a", "b", "yes", "a", "no"}));
}

// A lemma id is a hexadecimal mask over the tag alternatives, with the last alternative as bit 0.
// With three alternatives, 6 is 4 + 2 and covers the first two. When one is dropped, the bits
// above it move down by one, so the ids have to be rewritten together with the tags. Transcription
// "b" stays because its tag group keeps a reading.
TEST_F(Disambig, NarrowingDropsTranscriptionGroupsAndRecodesLemmaIds) {
    int32_t cls = rules.string("VCnn");
    int32_t res = rules.string("NC..sm");
    rules.pass({{cls, res, -1, 40}});
    start();
    // Three alternatives: NC..sm (bit 2), VCnn (bit 1), NC..sf (bit 0).
    h.feed(word("w", "NC..sm/VCnn;NC..sf", "a;b", "one@6;two@1;three@4;four"));
    h.feed(phrase());
    // VCnn is dropped, NC..sf stays (not the class), NC..sm unifies with the result.
    ASSERT_EQ(h.output.size(), 2u);
    const auto &w = static_cast<const LngstItem &>(*h.output[0]);
    EXPECT_STREQ(w.tag.get(), "NC..sm;NC..sf");
    EXPECT_STREQ(w.xsc.get(), "a;b");
    // one@6 keeps NC..sm (now bit 1), two@1 keeps NC..sf (bit 0), three@4 is NC..sm again.
    EXPECT_STREQ(w.lemma.get(), "one@2;two@1;three@2;four");
}

// VCnn is the only reading of the second ";" group, so dropping it empties the group and "b" goes
// with it. Lemma "two" covered nothing else and goes too.
TEST_F(Disambig, VanishedTagGroupTakesItsTranscriptionsAndLemmas) {
    int32_t cls = rules.string("VCnn");
    int32_t res = rules.string("NC..sm");
    rules.pass({{cls, res, -1, 41}});
    start();
    h.feed(word("w", "NC..sm;VCnn", "a;b", "one@2;two@1"));
    h.feed(phrase());
    const auto &w = static_cast<const LngstItem &>(*h.output[0]);
    EXPECT_STREQ(w.tag.get(), "NC..sm");
    EXPECT_STREQ(w.xsc.get(), "a");
    EXPECT_STREQ(w.lemma.get(), "one"); // covers every alternative left: no id
}

// The word has 50 readings of 5 characters, which with 49 slashes make 299. Should each of them
// take the 11 characters of the result, the tags would need 50 * 11 + 49 = 599. The word then has
// to keep its old tags in full, not a part of the new ones.
TEST_F(Disambig, OverflowWarnsAndLeavesTheWordUnchanged) {
    int32_t cls = rules.string("N.e..");
    int32_t res = rules.string("NCtesm_long");
    rules.pass({{cls, res, -1, 50}});
    start();
    std::string tags = "N.e..";
    for (int i = 1; i < 50; i++)
        tags += "/N.e..";
    h.feed(word("big", tags.c_str()));
    h.feed(phrase());
    EXPECT_TRUE(h.trace.contains("insufficient space to apply disambiguation rule to word: big"))
        << h.trace.texts();
    EXPECT_EQ(tagsOf(0), tags);
}

// With a pass count of 0 the words are still held until the sentence ends, and they leave with
// their groups and ids untouched. The texts compared here join tags, transcriptions and lemmas
// with slashes.
TEST_F(Disambig, NoPassesReleaseTheSentenceUnchangedAtItsEnd) {
    start();
    h.feed(word("a", "NCtesm;VCnn", "x;y", "one@2;two@1"));
    h.feed(word("b", "F"));
    EXPECT_TRUE(h.output.empty());
    h.feed(phrase());
    EXPECT_EQ(output(), (Strings{"a/NCtesm;VCnn/x;y/one@2;two@1", "b/F", "SGM"}));
}

// Cutting the second group removes bit 0, so the ids that remain are shifted down: 4 becomes 2, 2
// becomes 1, and "two", whose only bit was the removed one, is dropped.
TEST_F(Disambig, WithoutMultitransWordsAreCutToTheirFirstGroup) {
    start(false);
    h.feed(word("a", "NCtesm/NCtesf;VCnn", "x;y", "one@4;two@1;three@2"));
    h.feed(phrase());
    // Two alternatives stay; one@4 covers the first only, three@2 the second.
    EXPECT_EQ(output(), (Strings{"a/NCtesm/NCtesf/x/one@2;three@1", "SGM"}));
}

// The pass has no rows, so only the order is at stake: brackets and quotes wait with the words and
// may not overtake them.
TEST_F(Disambig, QuotesAndBracketsStayInPlace) {
    rules.pass({});
    start();
    h.feed(bracket("("));
    h.feed(word("a", "F"));
    h.feed(punct("\""));
    h.feed(word("b", "F"));
    h.feed(bracket(")"));
    EXPECT_TRUE(h.output.empty());
    h.feed(phrase());
    EXPECT_EQ(output(), (Strings{"(", "a/F", "\"", "b/F", ")", "SGM"}));
}

TEST_F(Disambig, PipelinedPassesOverALongSentence) {
    rules.info = {8, 7};
    int32_t result = rules.string("F");
    const char *alts[] = {"NCtesm", "NCtesf", "NCtcsm", "NCtcsf"};
    for (int p = 0; p < 4; p++)
        rules.pass({{rules.string(alts[p]), result, -1, 100 + p}});
    start(true, true);
    const char *tags = "NCtesm/NCtesf/NCtcsm/NCtcsf/F";
    for (int i = 0; i < 49; i++)
        h.feed(word("w", tags));
    EXPECT_TRUE(h.output.empty());
    EXPECT_EQ(traceLines("Disambig Rule"), 0u);
    h.feed(word("w", tags));
    // The full window: each pass runs lag words behind the one before it.
    EXPECT_EQ(traceLines("(line 100)"), 30u);
    // Each count is 7 less than the one before: 30, 23, 16, 9. The last pass has done 9 words
    // while one has left, so 8 finished words are still in the window.
    EXPECT_EQ(traceLines("(line 101)"), 23u);
    EXPECT_EQ(traceLines("(line 102)"), 16u);
    EXPECT_EQ(traceLines("(line 103)"), 9u);
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_EQ(tagsOf(0), "F"); // the oldest word went through every pass
    for (int i = 0; i < 5; i++) {
        h.feed(word("w", tags));
        EXPECT_EQ(h.output.size(), 2u + i);
        EXPECT_EQ(tagsOf(1 + i), "F");
    }
    // The end of the sentence makes the passes catch up: 50 + 5 = 55 words, and with the phrase
    // item 56 in the output. The last pass has then run once on each word.
    h.feed(phrase());
    ASSERT_EQ(h.output.size(), 56u);
    for (size_t i = 0; i < 55; i++)
        EXPECT_EQ(tagsOf(i), "F") << i;
    EXPECT_EQ(traceLines("(line 103)"), 55u);
}

// A sentence without any word still has to release what it holds; an item left locked would keep
// the fifo from emptying.
TEST_F(Disambig, SentenceOfAQuoteAloneIsReleasedAtItsEnd) {
    start();
    h.feed(punct("\""));
    EXPECT_TRUE(h.output.empty());
    h.feed(phrase());
    EXPECT_EQ(output(), (Strings{"\"", "SGM"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Disambig, MultiWordRuleJoinsThreeWords) {
    int32_t unit = rules.string("NC..sm VCnn F");
    int32_t res = rules.string("NCtesm_loc");
    // The negated index marks a class of several words separated by blanks, one part for each
    // word. The first word matches its part by the group "NCtesm", so its second group goes, and
    // "xb" with it.
    rules.pass({{-unit, res, -1, 60}});
    start();
    h.feed(word("x", "NCtesm;VCnn", "xa;xb", "ex"));
    h.feed(word("y", "VCnn", "ya"));
    h.feed(word("z", "F", "za"));
    h.feed(word("after", "F"));
    h.feed(phrase());
    // The first item takes the result and its own part; the others "-" and theirs.
    EXPECT_EQ(output(), (Strings{"x/NCtesm_loc/xa", "y/-/ya", "z/-/za", "after/F", "SGM"}));
}

// A word tagged "-" shares the window slot of the word before it, and the texts are joined with a
// blank. That is why the word list holds "a b" as one alternative. The narrowed tag goes to the
// first item, while the second keeps "-" and its own transcription and lemma.
TEST_F(Disambig, HyphenWordsContinueTheWordBefore) {
    int32_t list = rules.string("a b");
    int32_t cls = rules.string("NCte..");
    int32_t res = rules.string("NCtesm");
    int32_t cond = rules.condition(
        {{element(CTEST_WORDS, ANCHOR_HERE, 1, 1, false), static_cast<uint32_t>(list)}});
    rules.pass({{cls, res, cond, 70}});
    ZzDisambig &m = start();
    // A "-" word with nothing before it enters as its own word.
    h.feed(word("lone", "-"));
    EXPECT_EQ(m.windowCount(), 1);
    h.feed(word("a", "NCtesm/NCtesf", "pa", "la"));
    h.feed(word("b", "-", "pb", "lb"));
    // Three items but two slots: "lone" in slot 0, and "a" with "b" in slot 1.
    EXPECT_EQ(m.windowCount(), 2);
    EXPECT_EQ(std::string(m.windowWord(1).text), "a b");
    h.feed(phrase());
    EXPECT_EQ(output(), (Strings{"lone/-", "a/NCtesm/pa/la", "b/-/pb/lb", "SGM"}));
}

// Purging in mid-sentence has to forget the slots, including one that a "-" word had joined, and
// to leave no item in the fifo. The word fed next then starts a sentence of its own.
TEST_F(Disambig, PurgeDropsTheWindowAndTheNextSentencePasses) {
    rules.pass({});
    ZzDisambig &m = start();
    h.feed(word("a", "F"));
    h.feed(word("b", "-"));
    h.feed(word("c", "F"));
    h.purge();
    EXPECT_EQ(m.windowCount(), 0);
    EXPECT_TRUE(h.fifo().isEmpty());
    h.feed(word("d", "F"));
    h.feed(phrase());
    EXPECT_EQ(output(), (Strings{"d/F", "SGM"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Disambig, CheckWarnsAboutUnknownTags) {
    // Starts the module by hand, since start() sets "check" to 0.
    h.param("check", "1");
    h.param("multitrans", "1");
    h.start<ZzDisambig>(&rules);
    h.feed(word("w", "NCtesm/Qx"));
    h.feed(phrase());
    EXPECT_TRUE(h.trace.contains("unrecognised tag Qx for word w")) << h.trace.texts();
    EXPECT_FALSE(h.trace.contains("unrecognised tag NCtesm"));
}

TEST_F(Disambig, BadGeneratedEntriesWarnAndYieldNothing) {
    int32_t cls = rules.string("NCte..");
    int32_t res = rules.string("NCtesm");
    // Test type 6 is no known type, yet init accepts it: an unknown type is reported when the test
    // is run, unlike a bad index, which stops init.
    int32_t cond = rules.condition({{element(6, ANCHOR_HERE, 1, 1, false), 0}});
    rules.pass({{cls, res, cond, 80}});
    // Puts an entry of unknown type 9 ahead of the action rows. The entries behind it move up by
    // one, so their numbers are set to 2 and 3 to match their new positions.
    rules.exec.insert(rules.exec.begin() + 1, {1, 9, 0, 0});
    rules.exec[2].number = 2;
    rules.exec[3].number = 3;
    start();
    h.feed(word("a", "NCtesm/NCtesf"));
    h.feed(phrase());
    EXPECT_TRUE(h.trace.contains("Exec block 1, invalid type '9'")) << h.trace.texts();
    EXPECT_EQ(tagsOf(0), "NCtesm/NCtesf");
    // With the bad entry gone the pass reaches its row, and the unknown test type is reported. The
    // trace is cleared first so that the message can only come from this sentence.
    h.trace.clear();
    rules.exec.erase(rules.exec.begin() + 1);
    h.feed(word("a", "NCtesm/NCtesf"));
    h.feed(phrase());
    EXPECT_TRUE(h.trace.contains("Unknown test type 6")) << h.trace.texts();
}

// Every index in the tables is checked at init; none is followed.
TEST(DisambigTables, IndexOutOfRangeIsRefusedAtInit) {
    using Edit = void (*)(ZzRules &);
    // Each edit breaks one index of tables that are otherwise good. These hold null, the class and
    // the result as strings 0 to 2, one test, one action row, one question and the exec entries
    // PASS, ACTIONS and END at 0 to 2. The target of an ACTIONS entry is its row count, so 5 asks
    // for more rows than the one there is.
    const struct {
        const char *what;
        Edit edit;
    } cases[] = {
        {"class string", [](ZzRules &r) { r.actions[0].classIndex = 99; }},
        {"multi-word class", [](ZzRules &r) { r.actions[0].classIndex = -99; }},
        {"result string", [](ZzRules &r) { r.actions[0].resultIndex = 99; }},
        {"null result", [](ZzRules &r) { r.actions[0].resultIndex = 0; }},
        {"condition", [](ZzRules &r) { r.actions[0].condition = 99; }},
        {"condition past the table", [](ZzRules &r) { r.tests.back().flags |= COND_MORE; }},
        {"kind mask",
         [](ZzRules &r) {
             r.tests[0] = {CTEST_KINDS, 9};
         }},
        {"word list",
         [](ZzRules &r) {
             r.tests[0] = {CTEST_WORDS, 99};
         }},
        {"null tag list",
         [](ZzRules &r) {
             r.tests[0] = {CTEST_TAGS, 0};
         }},
        {"question pair",
         [](ZzRules &r) {
             r.tests[0] = {CTEST_QUESTIONS, 5};
         }},
        {"question", [](ZzRules &r) { r.refs[0].first = 3; }},
        {"action rows", [](ZzRules &r) { r.exec[1].target = 5; }},
        {"negative rows", [](ZzRules &r) { r.exec[1].operand = -1; }},
        {"jump out",
         [](ZzRules &r) {
             r.exec[0] = {0, EXEC_GOTO, 0, 40};
         }},
        {"jump back",
         [](ZzRules &r) {
             // Target 0 lies inside the table but before entry 2. Jumps may only go forward, since
             // one that goes back could repeat for ever.
             r.exec[2] = {2, EXEC_GOTO, 0, 0};
         }},
        {"if condition",
         [](ZzRules &r) {
             r.exec[0] = {0, EXEC_IF, 77, 2};
         }},
        {"pass head", [](ZzRules &r) { r.heads[0] = 12; }},
        {"pass count", [](ZzRules &r) { r.passes = 2; }},
        {"string 0", [](ZzRules &r) { r.strings[0] = "x"; }},
    };
    for (const auto &c : cases) {
        // The untouched tables are started first, so a refusal in the second round can only come
        // from the edit.
        for (bool broken : {false, true}) {
            ZzRules rules;
            rules.questions = 1;
            rules.refs = {{0, -1}};
            int32_t cls = rules.string("NCte..");
            int32_t res = rules.string("NCtesm");
            int32_t cond = rules.condition({{element(CTEST_ANY, ANCHOR_HERE, 1, 1, false), 0}});
            rules.pass({{cls, res, cond, 90}});
            if (broken)
                c.edit(rules);
            test::ModuleHarness h;
            h.param("check", "0");
            h.param("multitrans", "1");
            if (!broken) {
                EXPECT_NO_THROW(h.start<ZzDisambig>(&rules)) << c.what;
                continue;
            }
            // Init reports refused tables by throwing the int 3. Should it return normally,
            // ADD_FAILURE names the case.
            try {
                h.start<ZzDisambig>(&rules);
                ADD_FAILURE() << c.what << " was accepted";
            } catch (int code) {
                EXPECT_EQ(code, 3) << c.what;
            }
        }
    }
}

// A sentence without punctuation flows through the window: once it is full, each word lets
// exactly one out, so the work per word does not grow with the sentence.
TEST_F(Disambig, TenThousandWordSentenceFlowsThroughTheWindow) {
    int32_t cls = rules.string("NCte..");
    int32_t res = rules.string("NCtesm");
    rules.pass({{cls, res, -1, 95}});
    ZzDisambig &m = start();
    for (int i = 1; i <= 10000; i++) {
        h.feed(word("w", "NCtesm/NCtesf"));
        // The 50th word is the first to push one out, hence i - 49, and nothing leaves before
        // that.
        ASSERT_EQ(h.output.size(), static_cast<size_t>(std::max(0, i - 49))) << i;
        ASSERT_LE(m.windowCount(), DisambigModule::WINDOW);
    }
    h.feed(phrase());
    ASSERT_EQ(h.output.size(), 10001u);
    for (size_t i = 0; i < 10000; i += 997)
        EXPECT_EQ(tagsOf(i), "NCtesm") << i;
}

TEST_F(Disambig, DefaultRuleKeepsTheFirstGroupOfAnExceptionWord) {
    int32_t cls = rules.string("NCtesm/VCnn");
    int32_t res = rules.string("VCnn");
    rules.pass({{cls, res, -1, 110}});
    start(true, true);
    auto exception = word("e", "NCtesm;VCnn", "a;b");
    // The two words fed differ only in their text and in this value. Both match the class with
    // both groups, and the result VCnn lies in the second: the plain word moves to that group and
    // its transcription "b", the exception word stays with its first group and "a".
    exception->tagType = 3;
    h.feed(std::move(exception));
    h.feed(word("l", "NCtesm;VCnn", "a;b"));
    h.feed(phrase());
    // The result names no reading of the first group: that group's class readings stand in.
    EXPECT_EQ(output(), (Strings{"e/NCtesm/a", "l/VCnn/b", "SGM"}));
    EXPECT_TRUE(h.trace.contains(
        "Disambig Rule (line 110): \"e\" NCtesm;VCnn (NCtesm/VCnn) --> NCtesm (NCtesm - default)"))
        << h.trace.texts();
    EXPECT_TRUE(h.trace.contains(
        "Disambig Rule (line 110): \"l\" NCtesm;VCnn (NCtesm/VCnn) --> VCnn (VCnn)"));
}

// A class is tried only when some reading of the word could agree with each of its
// alternatives; a rule that marks the word shows that its class covered the word's tags, as the
// plain cover test says, whichever reading or ";" group begins with the class's first letter.
TEST(DisambigClasses, RowsAreSkippedOnlyWhenNoReadingCanMatch) {
    const struct {
        const char *tags;
        std::vector<const char *> classes; // one row each, tried in order
        bool marked;
    } cases[] = {
        {"NCtesm/VCnn", {"VCnn"}, true},
        {"NCtesm/NCtesf", {"VCnn"}, false},
        {"NCtesm;VCnn", {"VCnn"}, true},
        {"NCtesm/NCtesf", {"NC..s./VC.."}, false},
        {"VCnn/NCtesf", {"NC..s./VC.."}, true},
        {"_x/NCtesm", {"NC...."}, true},
        {"F/NCtesm", {"F"}, true},
        {"NCtesm/NCtesf", {"F"}, false},
        {"NCtesm/NCtesf", {"VCnn", "F", "NC..s."}, true},
        {"NCtesm/NCtesf", {"VCnn", "F"}, false},
    };
    for (const auto &c : cases) {
        ZzRules rules;
        std::vector<DisambigAction> rows;
        std::vector<std::string> marks;
        // The rules keep pointers into these strings. Without the reserve, a growing vector would
        // move them, and the text of a short string lies inside the string object, so the pointers
        // already handed out would dangle.
        marks.reserve(c.classes.size());
        for (const char *cls : c.classes) {
            std::string mark;
            // Appends "_x" to each alternative, so the class "NC..s./VC.." gets the result
            // "NC..s._x/VC.._x" and whichever reading matches shows the mark.
            for (const char *p = cls; *p; p++)
                mark += *p == '/' ? std::string("_x/") : std::string(1, *p);
            marks.push_back(mark + "_x");
            rows.push_back({rules.string(cls), rules.string(marks.back().c_str()), -1,
                            static_cast<int32_t>(10 + rows.size())});
        }
        rules.pass(rows);
        test::ModuleHarness h;
        h.param("check", "0");
        h.param("multitrans", "1");
        ZzDisambig &m = h.start<ZzDisambig>(&rules);
        // Compares two ways to the same answer: tagsCover tests the class directly, and the fed
        // word shows whether the row was tried and applied. A shortcut that skipped a row too
        // eagerly would make the two differ.
        bool covers = false;
        for (const char *cls : c.classes)
            covers = covers || m.tagsCover(c.tags, cls) == 1;
        EXPECT_EQ(covers, c.marked) << c.tags;
        h.feed(word("w", c.tags));
        h.feed(phrase());
        ASSERT_EQ(h.output.size(), 2u);
        const auto &w = static_cast<const LngstItem &>(*h.output[0]);
        // One case has "_x" among its input tags, so finding the mark is not enough; the tags also
        // have to differ from those fed.
        EXPECT_EQ(std::string(w.tag.get()).find("_x") != std::string::npos &&
                      std::string(w.tag.get()) != c.tags,
                  c.marked)
            << c.tags << " -> " << w.tag.get();
    }
}
