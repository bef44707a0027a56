/*
 * Feeds words of a small test language into a liaison module and compares what comes out with
 * expected transcriptions. A test starts the module with its settings, feeds words as text,
 * transcription and tag, flushes the words still held, and reads the results as
 * "text=transcription" strings. The rule table decides between words, so an expected string
 * follows from the first rule that holds for a pair. The last test skips the item stream and calls
 * the sequence editing steps directly on phoneme ids.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/polyglot/liaison.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_language.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// The zz liaison rules: no liaison before "hop"; level 2 after "si"; level 1 when the next word
// is "a" or "apu" or a verb; none otherwise.
const LiaisonCondition beforeHop[] = {{1 | (LIAISON_WORD_IN_LIST << 4), "hop"}};
// The low four bits of a condition give the word it looks at, counted from the word that carries
// the liaison part: 0 is that word itself, 1 the next one. The kind of test starts at bit 4. The
// string is the list to compare with, its entries parted by slashes.
const LiaisonCondition afterSi[] = {{0 | (LIAISON_WORD_IN_LIST << 4), "si"}};
const LiaisonCondition beforeWords[] = {{1 | (LIAISON_WORD_IN_LIST << 4), "a/apu"}};
// LIAISON_MORE ties a condition to the one after it, so both must hold: the next word is tagged
// V.nn and the previous word is not "no". The offset 0xF is -1 in four bits.
const LiaisonCondition beforeVerbNotAfterNo[] = {
    {1 | (LIAISON_TAG_IN_LIST << 4) | LIAISON_MORE, "V.nn"},
    {0xF | (LIAISON_WORD_IN_LIST << 4) | LIAISON_NEGATE, "no"}};
// Order matters, because the first rule that holds decides. "si" before "apu" meets rules 21 and
// 22, and gets level 2 from rule 21. The last entry has no conditions and so catches what is left,
// with level 0, no liaison. The third field is the line number that the trace prints.
const LiaisonRule zzRules[] = {
    {0, beforeHop, 20}, {2, afterSi, 21}, {1, beforeWords, 22}, {1, beforeVerbNotAfterNo, 23},
    {0, nullptr, 24},
};

// Gives the inherited liaison code the alphabet, tag tree and rules of the test language. The
// alphabet and tags are set in the constructor, so they are in place before the harness feeds
// anything.
class ZzLiaison : public LiaisonModule {
public:
    explicit ZzLiaison(const Reporter *owner) : LiaisonModule(owner, 33, TESSIVANE_UTF8) {
        alphabet = test::zzAlphabet();
        tagSet = TagSet(test::zzTagTree);
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const LiaisonRule *liaisonRules() override { return zzRules; }
};

class Liaison : public ::testing::Test {
protected:
    // The parameters must be set before h.start, because the module checks its level while
    // starting. The text of verbose is not read: a non-null pointer puts an added module in
    // h.config, which the tests that look for rule messages in the trace rely on.
    ZzLiaison &start(const char *level = "1", const char *multitrans = "0",
                     const char *verbose = nullptr) {
        if (verbose)
            h.config =
                h.voice->addModule(5, "traced", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("liaison.level", level);
        h.param("multitrans", multitrans);
        return h.start<ZzLiaison>();
    }

    // Each word as "text=transcription".
    std::vector<std::string> say(std::initializer_list<std::pair<const char *, const char *>> words,
                                 const char *tag = "NC..sm") {
        // The words share one tag here, so a test that needs a verb among nouns feeds its words by
        // hand.
        for (auto [text, xsc] : words)
            h.feed(test::zzWord(text, xsc, tag));
        // The module holds words back until it has seen enough context; without the flush a short
        // sentence would give no output.
        h.flush();
        return output();
    }

    // Pauses and breaks are left out of the result, and a word without a transcription shows as
    // "-".
    std::vector<std::string> output() {
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                out.push_back(std::string(w.word.get()) + "=" + (w.xsc ? w.xsc.get() : "-"));
            }
        // Clearing makes the next call return just the words that came out since this one, so one
        // test can check several sentences.
        h.output.clear();
        return out;
    }

    test::ModuleHarness h;
};

using Texts = std::vector<std::string>;

// The phoneme sequences a transcription group stands for.
std::set<std::string> sequences(const std::string &text) {
    PhonemeAlphabet alphabet = test::zzAlphabet();
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    EXPECT_TRUE(parser.parse(text.data(), text.size()));
    // The enumeration hands over an array of phoneme ids in a and its length, carried as a pointer
    // value, in b. Collecting into a set makes the comparison independent of order and of
    // duplicates.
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
    // A phoneme takes at least one byte of text, so a single sequence cannot be longer than the
    // text itself.
    std::vector<int32_t> buffer(text.size() + 2);
    parser.enumerate(0, &collect, buffer.data(), buffer.size(), nullptr);
    return collect.out;
}

TEST_F(Liaison, ALevelOutsideZeroToNineIsRefused) {
    // The two values lie just outside the range on either side. A harness is made per value
    // because start throws and leaves no running module to reuse.
    for (const char *level : {"10", "-1"}) {
        test::ModuleHarness local;
        local.param("liaison.level", level);
        local.param("multitrans", "0");
        EXPECT_EQ(test::thrownCode([&] { local.start<ZzLiaison>(); }), ERR_CONFIG);
        EXPECT_TRUE(local.trace.contains(std::string("Incorrect liaison level (") + level +
                                         "). It must be in [0~9]"));
    }
}

// Rule 22 would turn "mes a" into "pa ta". The pause and the strong break both cut that context,
// so the part is dropped and "a" stays as it was; the flush does the same for the final "mes".
TEST_F(Liaison, TheLastWordBeforeAPauseOrAStrongBoundaryLosesItsPart) {
    start();
    h.feed(test::zzWord("mes", "pa(t)"));
    h.feed(test::zzPause(100));
    h.feed(test::zzWord("a", "a"));
    h.feed(test::zzWord("mes", "pa(t)"));
    h.feed(test::zzBreak(SGM_STG));
    h.feed(test::zzWord("a", "a"));
    h.feed(test::zzWord("mes", "pa(t)"));
    h.flush();
    EXPECT_EQ(output(), Texts({"mes=pa", "a=a", "mes=pa", "a=a", "mes=pa"}));
}

// The t is put before both groups of "apu". "hop" also starts with a vowel here, so it is rule 20
// and not its sound that prevents the liaison.
TEST_F(Liaison, AMadeLiaisonMovesTheConsonantToEveryGroupOfTheNextWord) {
    start();
    EXPECT_EQ(say({{"mes", "pa(t)"}, {"apu", "apu;opu"}, {"mes", "pa(t)"}, {"hop", "opu"}}),
              Texts({"mes=pa", "apu=tapu;topu", "mes=pa", "hop=opu"}));
}

TEST_F(Liaison, AMovedConsonantStartsEachEnumeratedAlternative) {
    start("1", "1");
    Texts out = say({{"mes", "pa(t)"}, {"apu", "<a+o>pu;<e+i>"}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "mes=pa");
    // Skips "apu=" and then splits at the semicolon. The groups are compared by the sequences they
    // stand for, so the test does not depend on how the module writes the alternatives.
    std::string next = out[1].substr(4);
    size_t semicolon = next.find(';');
    EXPECT_EQ(sequences(next.substr(0, semicolon)), std::set<std::string>({"tapu", "topu"}));
    EXPECT_EQ(sequences(next.substr(semicolon + 1)), std::set<std::string>({"te", "ti"}));
}

TEST_F(Liaison, AnOptionalLiaisonKeepsBothVersionsOnlyWithMultitrans) {
    // Rule 21 gives "si" level 2, above the configured 1, which makes the liaison optional. Both
    // words then carry the made and the unmade form: "po" with "tapu", "pa" with "apu".
    start("1", "1");
    Texts out = say({{"si", "pa(-ot)"}, {"apu", "apu"}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(sequences(out[0].substr(3)), std::set<std::string>({"pa", "po"}));
    EXPECT_EQ(sequences(out[1].substr(4)), std::set<std::string>({"apu", "tapu"}));

    // With multitrans off there is room for one form, and the unmade one is kept. The fixture's
    // harness already runs with multitrans on, hence the second one.
    test::ModuleHarness local;
    local.param("liaison.level", "1");
    local.param("multitrans", "0");
    local.start<ZzLiaison>();
    local.feed(test::zzWord("si", "pa(-ot)"));
    local.feed(test::zzWord("apu", "apu"));
    local.flush();
    ASSERT_EQ(local.output.size(), 2u);
    EXPECT_STREQ(static_cast<const LngstItem &>(*local.output[0]).xsc.get(), "pa");
    EXPECT_STREQ(static_cast<const LngstItem &>(*local.output[1]).xsc.get(), "apu");
}

TEST_F(Liaison, ALevelWithinTheConfiguredOneIsMadeWithItsVowelChange) {
    // The change mark removes the vowel before the part: "pa(-ot)" loses its a, gains o and passes
    // t on. "pa(-)" loses the vowel and has nothing to add or pass on, so "a" is unchanged.
    start("2");
    EXPECT_EQ(say({{"si", "pa(-ot)"}, {"apu", "apu"}, {"si", "pa(-)"}, {"a", "a"}}),
              Texts({"si=po", "apu=tapu", "si=p", "a=a"}));
}

TEST_F(Liaison, APartBeforeAConsonantTakesItsSecondAlternativeOrDisappearsUntested) {
    start("1", "0", "verbose");
    // Rule 22 looks at the spelling "a", while the choice of alternative looks at the
    // transcription "ku". The consonant k selects the s after the slash, and the rule then allows
    // it.
    EXPECT_EQ(say({{"mes", "pa(/s)"}, {"a", "ku"}}), Texts({"mes=pa", "a=sku"}));
    EXPECT_TRUE(h.trace.contains("\tLiaison Rule (line 22) liaison added")) << h.trace.texts();
    h.trace.clear();
    // "pa(t)" has no second alternative and "pa(t/)" an empty one, so before a consonant nothing
    // remains for the rules to decide and no rule is traced.
    EXPECT_EQ(say({{"mes", "pa(t)"}, {"a", "ku"}, {"mes", "pa(t/)"}, {"a", "ku"}}),
              Texts({"mes=pa", "a=ku", "mes=pa", "a=ku"}));
    EXPECT_FALSE(h.trace.contains("Liaison Rule")) << h.trace.texts();
    // Before a vowel the first alternative serves; an empty one means no liaison.
    EXPECT_EQ(say({{"mes", "pa(t/s)"}, {"a", "a"}, {"mes", "pa(/s)"}, {"a", "a"}}),
              Texts({"mes=pa", "a=ta", "mes=pa", "a=a"}));
}

TEST_F(Liaison, ConditionsReadTagsNegationAndOffsets) {
    start("1", "0", "verbose");
    // No word stands before "le", and the negated condition still holds, so rule 23 makes the
    // liaison.
    h.feed(test::zzWord("le", "pa(t)", "NC..sm"));
    h.feed(test::zzWord("va", "e", "V.nn"));
    h.feed(test::zzWord("no", "pa(t)", "NC..sm"));
    h.feed(test::zzWord("ok", "ku(s)", "NC..sm"));
    h.feed(test::zzWord("va", "e", "V.nn"));
    h.flush();
    // "ok" follows "no", so the rule of line 23 does not hold for it.
    EXPECT_EQ(output(), Texts({"le=pa", "va=te", "no=pa", "ok=ku", "va=e"}));
    EXPECT_TRUE(h.trace.contains("\tLiaison Rule (line 24) liaison removed"));
}

TEST_F(Liaison, AJoinedWordIsDecidedWithItsHeadAndGivenItsOwnPart) {
    start();
    h.feed(test::zzWord("mes", "pa(t)"));
    // The tag "-" joins "apu" to "mes". The t stays at the end of the head instead of moving, and
    // the head comes out with two groups, as many as the joined word has. The t of "apu" itself
    // goes on to "a".
    h.feed(test::zzWord("apu", "apu(t);epu(t)", "-"));
    h.feed(test::zzWord("a", "a"));
    h.flush();
    EXPECT_EQ(output(), Texts({"mes=pat;pat", "apu=apu;epu", "a=ta"}));
}

TEST_F(Liaison, AGivenPronunciationKeepsItsTranscription) {
    start();
    // The last argument marks the pronunciation as given. Its text must come out untouched, part
    // included, yet its t still reaches the next word.
    auto given = test::zzWord("mes", "pa(t)", "NC..sm", 2);
    h.feed(std::move(given));
    h.feed(test::zzWord("a", "a"));
    h.flush();
    EXPECT_EQ(output(), Texts({"mes=pa(t)", "a=ta"}));
}

TEST_F(Liaison, AWordWaitsForThreeWordsOfContextAndLeavesAtTheOldestPlace) {
    start();
    // Six words fill the window without output, and the seventh pushes out the first. A word just
    // fed is therefore not yet visible in output().
    for (int i = 0; i < 6; i++)
        h.feed(test::zzWord("mes", "pa(t)"));
    EXPECT_TRUE(output().empty());
    h.feed(test::zzWord("a", "a"));
    EXPECT_EQ(output(), Texts({"mes=pa"}));
}

TEST_F(Liaison, SequenceOperationsEditTheParts) {
    ZzLiaison &m = start();
    PhonemeAlphabet alphabet = test::zzAlphabet();
    // Looks up one byte at a time, so sequences written here can use one-character phonemes and
    // the four marks.
    auto ids = [&](const char *text) {
        std::vector<int32_t> out;
        for (const char *p = text; *p; p++)
            out.push_back(*p == '('   ? MARK_OPEN
                          : *p == ')' ? MARK_CLOSE
                          : *p == '/' ? MARK_ALTERNATIVE
                          : *p == '-' ? MARK_CHANGE
                                      : alphabet.find(p, 1));
        return out;
    };
    // The field after is the expected return value: the position just past the closing mark once
    // the sequence is edited, or 0 when the part is gone. "pa(t/s)" shrinks to the five ids of
    // "pa(t)", giving 5. A third alternative, as in "pa(t/s/k)", is dropped.
    struct Case {
        const char *sequence;
        bool consonant;
        size_t after;
        const char *result;
    };
    const Case cases[] = {
        {"pa(t)", false, 5, "pa(t)"},    {"pa(t)", true, 0, "pa"},
        {"pa(t/s)", false, 5, "pa(t)"},  {"pa(t/s)", true, 5, "pa(s)"},
        {"pa(/s)", false, 0, "pa"},      {"pa(t/)", true, 0, "pa"},
        {"pa(t/s/k)", true, 5, "pa(s)"}, {"pa(-ot/s)", false, 7, "pa(-ot)"},
    };
    auto text = [&](const std::vector<int32_t> &s) {
        std::string out;
        for (int32_t id : s)
            out += alphabet.symbol(id);
        return out;
    };
    for (const Case &c : cases) {
        std::vector<int32_t> s = ids(c.sequence);
        EXPECT_EQ(m.chooseAlternative(s, s.size() - 1, c.consonant), c.after) << c.sequence;
        EXPECT_EQ(text(s), c.result) << c.sequence;
    }
    std::vector<int32_t> s = ids("pa(-ot)"), next = ids("a");
    // The position passed is that of the closing mark. With a next word the consonant moves there;
    // without one, as in "pa(t)pa" below, it stays in place and just the marks go.
    m.makeLiaison(s, s.size() - 1, &next);
    EXPECT_EQ(text(s) + " " + text(next), "po ta");
    s = ids("pa(t)pa");
    m.makeLiaison(s, 4, &next);
    EXPECT_EQ(text(s), "patpa");
    s = ids("pa(k)u");
    m.removeLiaison(s, 4);
    EXPECT_EQ(text(s), "pau");
    EXPECT_TRUE(LiaisonModule::wordInList("apu", "a/apu"));
    // "ap" is the beginning of an entry, and a word must equal a whole entry.
    EXPECT_FALSE(LiaisonModule::wordInList("ap", "a/apu"));
}

} // namespace
