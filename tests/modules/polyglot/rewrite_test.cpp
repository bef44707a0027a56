/*
 * Runs small rule tables through the rewrite module and compares the transcriptions of the words
 * that leave. A test builds patterns into rules and rules into blocks, starts ZzRewrite with them,
 * feeds words and flushes. Blocks are applied in table order, each to the text the one before has
 * left, and within a block the first rule that applies at a position wins. Words wait in a window,
 * because contexts may reach into neighbouring words or ask for the end of the phrase group. The
 * later tests cover block selection by language and profile, tables refused at start, far
 * contexts, large blocks and the length limit.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/polyglot/rewrite.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// Block language tags are checked against this language: "fr-FR" and "fr-CA" are accepted, while
// "en-GB" stops the start.
constexpr LanguageCode REWRITE_FRENCH = 33;

// The zz rewrite: French as its language (so that its blocks can be told apart by French
// varieties), the zz alphabet, and the tables each test gives.
class ZzRewrite : public RewriteModule {
public:
    // The three tables are kept as pointers and not copied, so the arrays of a test must stay
    // alive while the module works on words.
    ZzRewrite(const Reporter *owner, const RewriteBlock *blocks, const RewriteRule *records,
              const RewriteReplacement *replacementTable)
        : RewriteModule(owner, REWRITE_FRENCH, TESSIVANE_UTF8), blocks(blocks), records(records),
          replacementTable(replacementTable) {
        alphabet = test::zzAlphabet();
    }
    const char *rulesStamp() override { return "Mon May 22 16:27:50 2017"; }
    const char *const *symbolClasses() override { return classes; }
    const RewriteReplacement *replacements() override { return replacementTable; }
    // Despite its name this returns the rule records themselves; how many belong together is given
    // by the count in each block.
    const RewriteRule *ruleCount() override { return records; }
    const RewriteBlock *rules() override { return blocks; }

    // Patterns name a class by its index here: 0 for the vowels, 1 for the consonants, among which
    // TS" is one symbol of three characters. The null pointer ends the list, so index 2 names no
    // class.
    static constexpr const char *classes[] = {"aeiou", "ptksTS\"", nullptr};
    const RewriteBlock *blocks;
    const RewriteRule *records;
    const RewriteReplacement *replacementTable;
};

// The length counts bytes, not symbols: TS" has 3 and the section sign 2 in UTF-8. It has to agree
// with the text.
constexpr RewritePattern lit(const char *text, int32_t length) {
    return {REWRITE_LITERAL, text, length, nullptr, nullptr};
}

const RewritePattern A = lit("a", 1);
const RewritePattern E = lit("e", 1);
const RewritePattern P = lit("p", 1);
const RewritePattern T = lit("t", 1);
const RewritePattern END_OF_GROUP = lit("#", 1);
const RewritePattern AFTER_T = lit("t$", 2); // read backwards: the word before ends in "t"
const RewritePattern TS = lit("TS\"", 3);
// In a class pattern the number is an index into classes, not a length as in a literal.
const RewritePattern VOWEL = {REWRITE_CLASS, nullptr, 0, nullptr, nullptr};
const RewritePattern CONSONANT = {REWRITE_CLASS, nullptr, 1, nullptr, nullptr};
const RewritePattern ANY = {REWRITE_ALTERNATIVE, nullptr, 0, &VOWEL, &CONSONANT};
// A negation tests what comes next without taking it. That is why FINAL_T_DELETED turns "tta" into
// "ta": the first "t" goes because another "t" follows, and that second one stays, being before a
// vowel.
const RewritePattern NOT_VOWEL = {REWRITE_NEGATION, nullptr, 0, &VOWEL, nullptr};
const RewritePattern T_THEN_NOT_VOWEL = {REWRITE_SEQUENCE, nullptr, 0, &T, &NOT_VOWEL};

// Each entry is a byte length and a text. The entry with an empty text deletes the focus, while
// the null text ends the table.
const RewriteReplacement REPLACEMENTS[] = {
    {1, "o"}, {1, "k"}, {1, "s"}, {1, "i"}, {1, "e"}, {0, ""}, {0, nullptr},
};
// These are indexes into REPLACEMENTS, so both have to keep the same order; DELETE is 5, and 6
// would be the end entry.
enum { TO_O, TO_K, TO_S, TO_I, TO_E, DELETE };

// The fields are left context, focus, right context, replacement index and the line number that
// messages quote. A null context asks for nothing on that side.
const RewriteRule A_TO_O = {nullptr, &A, nullptr, TO_O, 10};
const RewriteRule T_TO_K = {nullptr, &T, nullptr, TO_K, 11};
const RewriteRule P_TO_S = {nullptr, &P, nullptr, TO_S, 12};
const RewriteRule E_TO_I = {nullptr, &E, nullptr, TO_I, 13};
// A null focus takes no text, so the replacement is inserted at the position and nothing is
// removed.
const RewriteRule E_BEFORE_T = {nullptr, nullptr, &T, TO_E, 14};
const RewriteRule A_AT_GROUP_END = {nullptr, &A, &END_OF_GROUP, TO_O, 15};
const RewriteRule A_AFTER_T_WORD = {&AFTER_T, &A, nullptr, TO_O, 16};
const RewriteRule E_BEFORE_ANY = {nullptr, nullptr, &ANY, TO_E, 17};
const RewriteRule TS_TO_S = {nullptr, &TS, nullptr, TO_S, 18};
const RewriteRule FINAL_T_DELETED = {nullptr, &T_THEN_NOT_VOWEL, nullptr, DELETE, 19};

// A block without rules ends the table. The module finds the end by it, so every table of blocks
// here closes with END.
constexpr RewriteBlock END = {nullptr, nullptr, 0, 0};
// With neither language nor profile the block applies under all settings. It takes the next count
// records, after those of the blocks before it.
constexpr RewriteBlock any(int32_t count) {
    return {nullptr, nullptr, count, 0};
}

class Rewrite : public ::testing::Test {
protected:
    // Profile and multitrans are set before the module is created because it reads them as it
    // starts. The tables default to REPLACEMENTS, which the tests of bad tables exchange for their
    // own.
    ZzRewrite &start(const RewriteBlock *blocks, const RewriteRule *records,
                     const char *profile = "", const char *multitrans = "0",
                     const RewriteReplacement *replacements = REPLACEMENTS) {
        h.param("profile", profile);
        h.param("multitrans", multitrans);
        return h.start<ZzRewrite>(blocks, records, replacements);
    }

    // The transcription of each word that left, in order.
    std::vector<std::string> output() const {
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                // A word without transcription shows as "-", so it keeps its place in the list.
                out.push_back(w.xsc ? w.xsc.get() : "-");
            }
        return out;
    }

    // The flush closes the phrase group, so the words of one call never serve as context for those
    // of the next. Clearing the output lets a test call this again after changing the voice.
    std::vector<std::string> say(std::initializer_list<const char *> transcriptions) {
        for (const char *x : transcriptions)
            h.feed(test::zzWord("w", x));
        h.flush();
        std::vector<std::string> out = output();
        h.output.clear();
        return out;
    }

    test::ModuleHarness h;
};

using Texts = std::vector<std::string>;

// In "tat" an "e" goes in before each "t"; the "t" still follows the inserted "e", and without the
// guard the rule would apply there forever. "ata" gets none at its end although "tat" begins with
// "t", since the word edge lies between.
TEST_F(Rewrite, AnEmptyFocusInsertsOnceAndTheSamePositionIsNotRewrittenAgain) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {E_BEFORE_T};
    start(blocks, records);
    EXPECT_EQ(say({"ata", "tat"}), Texts({"aeta", "etaet"}));
}

TEST_F(Rewrite, AnEmptyLiteralFocusAlsoInsertsOnlyOncePerPosition) {
    static const RewritePattern nothing = lit("", 0);
    const RewriteRule records[] = {{nullptr, &nothing, nullptr, TO_E, 20}};
    const RewriteBlock blocks[] = {any(1), END};
    start(blocks, records);
    // Two phonemes give three positions, before "p", before "a" and at the end, and each takes one
    // "e".
    EXPECT_EQ(say({"pa"}), Texts({"epeae"}));
    EXPECT_FALSE(h.trace.contains("would exceed"));
}

TEST_F(Rewrite, AFocusReachingPastTheLastWordReplacesTheRestOfIt) {
    // The focus takes the word edge along with the "a", yet the two words still leave separately
    // and with nothing else lost.
    static const RewritePattern finalA = lit("a$", 2);
    const RewriteRule records[] = {{nullptr, &finalA, nullptr, TO_O, 21}};
    const RewriteBlock blocks[] = {any(1), END};
    start(blocks, records);
    EXPECT_EQ(say({"pa", "ta"}), Texts({"po", "to"}));
}

TEST_F(Rewrite, RulesReplaceDeleteAndReadTwoLetterSymbolsAndEveryGroup) {
    // Three blocks of one rule run in turn over the whole text. "pat;tap" first loses the "t"
    // before the semicolon, which is no vowel, and then both "a" become "o"; the "t" of "tap"
    // stays because a vowel follows it.
    const RewriteBlock blocks[] = {any(1), any(1), any(1), END};
    const RewriteRule records[] = {TS_TO_S, FINAL_T_DELETED, A_TO_O};
    start(blocks, records);
    EXPECT_EQ(say({"aTS\"a", "pat;tap", "tta"}), Texts({"oso", "po;top", "to"}));
}

TEST_F(Rewrite, AGivenPronunciationPassesUnchanged) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {A_TO_O};
    start(blocks, records);
    // The last argument is the pronunciation type; a word that comes with 2 is not rewritten,
    // although A_TO_O would fit it twice.
    h.feed(test::zzWord("given", "ata", nullptr, 2));
    h.feed(test::zzWord("ruled", "ata"));
    // This word has no transcription but a phonetic text. It leaves with that text as its
    // transcription and with type 2, as if it had been given.
    auto phonetic = test::zzWord("phonetic", nullptr);
    phonetic->phonetic = "papa";
    h.feed(std::move(phonetic));
    h.flush();
    EXPECT_EQ(output(), Texts({"ata", "oto", "papa"}));
    EXPECT_EQ(static_cast<const LngstItem &>(*h.output[2]).pronType, 2);
}

TEST_F(Rewrite, AfterAVoiceChangeOnlyTheBlocksAdmittingTheVoiceLanguageApply) {
    VoiceSettings settings;
    settings.name = settings.tessivanename = "zz-ca";
    settings.language = settings.accent = "fr-CA";
    settings.gender = "female";
    settings.version = "1";
    h.voices.addVoice(4, settings, "/tmp");
    // A tag list is a run of strings closed by an empty one, hence the \0 written before the
    // terminator the compiler adds. The inverse flag makes the third block apply to voices that
    // its list does not admit.
    const RewriteBlock blocks[] = {{"fr-FR\0", nullptr, 1, 0},
                                   {"fr-CA\0", nullptr, 1, 0},
                                   {"fr-FR\0", nullptr, 1, REWRITE_BLOCK_INVERSE},
                                   END};
    const RewriteRule records[] = {A_TO_O, T_TO_K, P_TO_S};
    ZzRewrite &m = start(blocks, records);
    // No voice language yet: every block admits it, so the inverse block does not apply.
    EXPECT_EQ(say({"pat"}), Texts({"pok"}));
    m.voiceChange(1);
    // The fr-CA voice skips the first block, takes T_TO_K from the second, and takes P_TO_S from
    // the inverse one because fr-FR does not match it: "pat" becomes "sak". Voice 0 shows the
    // reverse, with A_TO_O alone and "pot".
    EXPECT_EQ(say({"pat"}), Texts({"sak"}));
    m.voiceChange(0);
    EXPECT_EQ(say({"pat"}), Texts({"pot"}));
    EXPECT_EQ(test::thrownCode([&] { m.voiceChange(7); }), ERR_MISUSE);
    EXPECT_TRUE(h.trace.contains("voice language not found for voice index 7"));
}

// A single word would normally wait for more to arrive. The change of voice has to release it, so
// that it is not held over into the text of the next voice.
TEST_F(Rewrite, AVoiceChangeFlushesTheWordsWaiting) {
    const RewriteBlock blocks[] = {{"fr-FR\0", nullptr, 1, 0}, END};
    const RewriteRule records[] = {A_TO_O};
    ZzRewrite &m = start(blocks, records);
    h.feed(test::zzWord("w", "pa"));
    EXPECT_TRUE(output().empty());
    m.voiceChange(0);
    h.feed(test::zzPause(0)); // lets the released word leave
    EXPECT_EQ(output(), Texts({"po"}));
}

TEST_F(Rewrite, TwoProfilesApplyTheirBlocksAndThoseWithoutProfile) {
    // With the profiles "a,b" the first block applies because "c" is not among them, the second
    // through "a", the third through "b" in its list of two, and the fifth without condition. The
    // fourth needs "c" and is skipped, so "p" is never changed.
    const RewriteBlock blocks[] = {{nullptr, "c\0", 1, REWRITE_BLOCK_INVERSE},
                                   {nullptr, "a\0", 1, 0},
                                   {nullptr, "x\0b\0", 1, 0},
                                   {nullptr, "c\0", 1, 0},
                                   any(1),
                                   END};
    const RewriteRule records[] = {FINAL_T_DELETED, A_TO_O, T_TO_K, P_TO_S, E_TO_I};
    start(blocks, records, "a,b");
    // In "pate" the "t" is kept by the "e" after it, then a, t and e become o, k and i. In "pat"
    // the first block has removed the "t" before T_TO_K could see it.
    EXPECT_EQ(say({"pate", "pat"}), Texts({"poki", "po"}));
}

TEST_F(Rewrite, WithoutProfileOnlyTheBlocksWithoutProfileApply) {
    const RewriteBlock blocks[] = {{nullptr, "a\0", 1, 0}, any(1), END};
    const RewriteRule records[] = {A_TO_O, E_TO_I};
    start(blocks, records, "");
    EXPECT_EQ(say({"pate"}), Texts({"pati"}));
}

TEST_F(Rewrite, BadDeclarationsAndReplacementsStopInit) {
    struct Case {
        RewriteBlock block;
        const RewriteReplacement *replacements;
        const char *message;
    };
    // A_TO_O uses replacement 0, the single real entry of each of these tables. The first has a
    // text that is no pronunciation, the second a length of 9 for a text of one byte.
    static const RewriteReplacement badPronunciation[] = {{2, "a)"}, {0, nullptr}};
    static const RewriteReplacement longerThanText[] = {{9, "a"}, {0, nullptr}};
    // The 10 in the first message is the line of A_TO_O, the rule of the refused block. "en-GB" is
    // a well-formed tag, but of another language than that of the module.
    const Case cases[] = {
        {{"fr-FR\0not a tag\0", nullptr, 1, 0},
         REPLACEMENTS,
         "rewrite.cpp (10): invalid language declaration not a tag"},
        {{"en-GB\0", nullptr, 1, 0},
         REPLACEMENTS,
         "rule language declaration en-GB incompatible with m"},
        {any(1), badPronunciation, "invalid pronunciation a)"},
        {any(1), longerThanText, "invalid pronunciation a"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness local;
        local.param("profile", "");
        local.param("multitrans", "0");
        const RewriteBlock blocks[] = {c.block, END};
        const RewriteRule records[] = {A_TO_O};
        EXPECT_EQ(
            test::thrownCode([&] { local.start<ZzRewrite>(blocks, records, c.replacements); }),
            ERR_MISUSE)
            << c.message;
        EXPECT_TRUE(local.trace.contains(c.message)) << local.trace.texts();
    }
}

TEST_F(Rewrite, ARuleNamingNoReplacementOrClassStopsInit) {
    static const RewritePattern noClass = {REWRITE_CLASS, nullptr, 2, nullptr, nullptr};
    // Index 6 is the closing entry of REPLACEMENTS and class 2 the closing null of classes, so
    // both lie just past the last usable one.
    const RewriteRule badReplacement = {nullptr, &A, nullptr, 6, 30};
    const RewriteRule badClass = {nullptr, &noClass, nullptr, TO_O, 31};
    for (const RewriteRule &rule : {badReplacement, badClass}) {
        test::ModuleHarness local;
        local.param("profile", "");
        local.param("multitrans", "0");
        const RewriteBlock blocks[] = {any(1), END};
        const RewriteRule records[] = {rule};
        EXPECT_EQ(test::thrownCode([&] { local.start<ZzRewrite>(blocks, records, REPLACEMENTS); }),
                  ERR_MISUSE);
        EXPECT_TRUE(local.trace.contains("Failed to initialise rewrite rules"));
    }
}

TEST_F(Rewrite, AHashInARightContextMatchesOnlyAtTheEndOfThePhraseGroup) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {A_AT_GROUP_END};
    start(blocks, records);
    // The three ways to end a group are a pause longer than 0 ms, a strong enough boundary and a
    // flush. Six words are more than the window holds, so the first must leave with "ta" before
    // the end is known, and the last alone becomes "to".
    for (auto end : {0, 1, 2}) {
        for (int i = 0; i < 6; i++)
            h.feed(test::zzWord("w", "ta"));
        if (end == 0)
            h.feed(test::zzPause(100));
        else if (end == 1)
            h.feed(test::zzBreak(SGM_GRS));
        else
            h.flush();
        EXPECT_EQ(output(), Texts({"ta", "ta", "ta", "ta", "ta", "to"})) << end;
        h.output.clear();
    }
    // A pause of 0 ms and a weak boundary do not end the group.
    h.feed(test::zzWord("w", "ta"));
    h.feed(test::zzPause(0));
    h.feed(test::zzBreak(SGM_MOT));
    h.feed(test::zzWord("w", "ta"));
    h.flush();
    EXPECT_EQ(output(), Texts({"ta", "to"}));
}

TEST_F(Rewrite, ASectionSignMatchesAPhraseGroupBoundaryOnEitherSide) {
    // The two bytes are the section sign in UTF-8.
    static const RewritePattern boundary = lit("\xC2\xA7", 2);
    const RewriteRule records[] = {{nullptr, &A, &boundary, TO_O, 22},
                                   {&boundary, &T, nullptr, TO_K, 23}};
    const RewriteBlock blocks[] = {any(2), END};
    start(blocks, records);
    h.feed(test::zzWord("w", "ta"));
    h.feed(test::zzBreak(SGM_STG));
    h.feed(test::zzWord("w", "ta"));
    h.feed(test::zzWord("w", "ta"));
    h.flush();
    // The first word ends at the boundary and changes its "a"; the second begins there and changes
    // its "t". The "t" at the very start and the "a" before the flush stay, so neither of these
    // edges counts as a boundary for the sign.
    EXPECT_EQ(output(), Texts({"to", "ka", "ta"}));
}

TEST_F(Rewrite, ContextsReachIntoTheWordBefore) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {A_AFTER_T_WORD};
    start(blocks, records);
    // The first "a" follows "pat" and changes, while those after "pap" and after another "a" do
    // not.
    EXPECT_EQ(say({"pat", "a", "pap", "a", "a"}), Texts({"pat", "o", "pap", "a", "a"}));
}

// Rules whose match may begin on any phoneme or on none (an optional first part, a negation)
// must still be tried at every position, and in their block's order.
TEST_F(Rewrite, RulesBeginningWithOptionalOrNegatedPartsAreTriedEverywhereInOrder) {
    static const RewritePattern nothing = lit("", 0);
    static const RewritePattern optionalP = {REWRITE_ALTERNATIVE, nullptr, 0, &P, &nothing};
    static const RewritePattern optionalPThenA = {REWRITE_SEQUENCE, nullptr, 0, &optionalP, &A};
    static const RewritePattern tThenOptionalP = {REWRITE_SEQUENCE, nullptr, 0, &T, &optionalP};
    static const RewriteRule optionalFocus = {nullptr, &optionalPThenA, nullptr, TO_O, 30};
    static const RewriteRule optionalLeft = {&tThenOptionalP, &A, nullptr, TO_O, 31};
    static const RewriteRule negatedLeft = {&NOT_VOWEL, &A, nullptr, TO_O, 32};
    struct Case {
        std::vector<RewriteRule> rules;
        const char *word;
        const char *expected;
    };
    // In "aa" the first "a" has no vowel before it and becomes "o"; the second then sees that "o",
    // because left contexts read the text already rewritten. In the last case "e" is inserted
    // before "t", and since the insertion may not repeat there, T_TO_K gets its turn: "ek", then
    // "e" before "a" gives "ekea".
    const Case cases[] = {
        {{optionalFocus}, "pa", "o"},
        {{optionalFocus}, "ta", "to"},
        {{optionalLeft}, "tpa", "tpo"},
        {{optionalLeft}, "ta", "to"},
        {{optionalLeft}, "pa", "pa"},
        {{negatedLeft}, "pa", "po"},
        {{negatedLeft}, "aa", "oa"},
        {{T_TO_K, E_BEFORE_ANY}, "ta", "kea"},
        {{E_BEFORE_ANY, T_TO_K}, "ta", "ekea"},
    };
    for (const Case &c : cases) {
        const RewriteBlock blocks[] = {any(static_cast<int32_t>(c.rules.size())), END};
        test::ModuleHarness local;
        local.param("profile", "");
        local.param("multitrans", "0");
        local.start<ZzRewrite>(blocks, c.rules.data(), REPLACEMENTS);
        local.feed(test::zzWord("w", c.word));
        local.flush();
        ASSERT_EQ(local.output.size(), 1u) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*local.output[0]).xsc.get(), c.expected)
            << c.word << " with rule " << c.rules[0].line;
    }
}

// Rules are looked for through what their contexts take around the position, up to a few
// phonemes on either side: contexts of every shape, some reaching further, and a rule that a
// first part of its context makes fail, apply wherever their whole match holds and only there.
TEST_F(Rewrite, RulesApplyWhereTheirWholeContextsHoldHoweverFarTheyReach) {
    static const RewritePattern nothing = lit("", 0);
    static const RewritePattern farRight = lit("pipip", 5);
    static const RewritePattern farLeft = lit("tatat", 5);
    static const RewritePattern wordEdge = lit("$", 1);
    static const RewritePattern optionalConsonant = {REWRITE_ALTERNATIVE, nullptr, 0, &CONSONANT,
                                                     &nothing};
    static const RewritePattern vowelThenOptionalConsonant = {REWRITE_SEQUENCE, nullptr, 0, &VOWEL,
                                                              &optionalConsonant};
    static const RewritePattern wordStartThenVowel = {REWRITE_SEQUENCE, nullptr, 0, &wordEdge,
                                                      &VOWEL};
    static const RewritePattern wordEndThenP = {REWRITE_SEQUENCE, nullptr, 0, &wordEdge, &P};
    struct Case {
        RewriteRule rule;
        std::vector<const char *> words;
        Texts expected;
    };
    // "apipit" fails at the fifth phoneme of its context and "apipi" ends before it. In "att" the
    // first "t" becomes "k", and the second then stands after a consonant and stays, giving "akt".
    // In the last case the "a" changes in the one word whose neighbour begins with "p".
    const Case cases[] = {
        {{nullptr, &A, &farRight, TO_O, 40},
         {"apipip", "apipit", "apipi"},
         {"opipip", "apipit", "apipi"}},
        {{&farLeft, &A, nullptr, TO_O, 41},
         {"tatata", "patata", "tata"},
         {"tatato", "patata", "tata"}},
        // The optional consonant, once taken, is not given back for the vowel.
        {{&vowelThenOptionalConsonant, &T, nullptr, TO_K, 42},
         {"ata", "apta", "ppta", "pta", "atta"},
         {"aka", "apka", "ppta", "pta", "akka"}},
        {{&wordStartThenVowel, &T, nullptr, TO_K, 43},
         {"pat", "at", "et", "att"},
         {"pat", "ak", "ek", "akt"}},
        {{nullptr, &A, &wordEndThenP, TO_O, 44},
         {"ta", "pa", "ta", "ta"},
         {"to", "pa", "ta", "ta"}},
    };
    for (const Case &c : cases) {
        const RewriteBlock blocks[] = {any(1), END};
        test::ModuleHarness local;
        local.param("profile", "");
        local.param("multitrans", "0");
        local.start<ZzRewrite>(blocks, &c.rule, REPLACEMENTS);
        for (const char *word : c.words)
            local.feed(test::zzWord("w", word));
        local.flush();
        Texts out;
        for (const auto &item : local.output)
            if (item->type == ITEM_LNGST)
                out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
        EXPECT_EQ(out, c.expected) << "rule " << c.rule.line;
    }
}

// The first rule of a block that applies wins, also among more rules than 64.
TEST_F(Rewrite, TheFirstApplyingRuleOfALargeBlockWins) {
    // Most of the 70 records share a rule that needs "kkk" after an "e". They fill the block
    // without touching "tape" or "te", but "ekkk" shows that they are still tried.
    static const RewritePattern never = lit("kkk", 3);
    std::vector<RewriteRule> records(70, RewriteRule{nullptr, &E, &never, TO_O, 50});
    records[10] = T_TO_K;
    records[65] = P_TO_S;
    records[66] = {nullptr, &T, nullptr, TO_S, 52};
    records[69] = A_TO_O;
    const RewriteBlock blocks[] = {any(70), END};
    start(blocks, records.data());
    // "tape" uses records 10, 69 and 65 for t, a and p, two of them past index 64. Both 10 and 66
    // fit a "t", and the earlier one gives "k" and not "s".
    EXPECT_EQ(say({"tape", "ekkk", "te"}), Texts({"kose", "okkk", "ke"}));
}

TEST_F(Rewrite, AWordLeavesWhenTheFifthArrives) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {A_TO_O};
    start(blocks, records);
    // Four words are held back as possible context for those around them; the fifth pushes out the
    // first, already rewritten.
    for (int i = 0; i < 4; i++)
        h.feed(test::zzWord("w", "pa"));
    EXPECT_TRUE(output().empty());
    h.feed(test::zzWord("w", "pa"));
    EXPECT_EQ(output(), Texts({"po"}));
}

// With multitrans at 1 the alternatives in angle brackets stay and the "t" after them is
// rewritten; at 0 just the first one is kept, so "<a+e>t" becomes "at" and then "ak".
TEST_F(Rewrite, AlternativesAreRewrittenEachOrReducedToTheFirst) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {T_TO_K};
    {
        start(blocks, records, "", "1");
        EXPECT_EQ(say({"<a+e>t"}), Texts({"<a+e>k"}));
    }
    test::ModuleHarness local;
    local.param("profile", "");
    local.param("multitrans", "0");
    local.start<ZzRewrite>(blocks, records, REPLACEMENTS);
    local.feed(test::zzWord("w", "<a+e>t"));
    local.feed(test::zzWord("w", "<o+u>"));
    local.flush();
    ASSERT_EQ(local.output.size(), 2u);
    EXPECT_STREQ(static_cast<const LngstItem &>(*local.output[0]).xsc.get(), "ak");
    EXPECT_STREQ(static_cast<const LngstItem &>(*local.output[1]).xsc.get(), "o");
}

TEST_F(Rewrite, RulesThatWouldGrowAPronunciationWithoutBoundStopAtTheLimit) {
    // Each block puts an "e" before every phoneme and so doubles the text: "pata" has 4, then 8,
    // then 16. Twelve blocks would reach 4 * 4096 = 16384.
    std::vector<RewriteBlock> blocks(12, any(1));
    blocks.push_back(END);
    std::vector<RewriteRule> records(12, E_BEFORE_ANY);
    start(blocks.data(), records.data());
    Texts out = say({"pata"});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_LE(out[0].size(), RewriteModule::MAX_GROUP_LENGTH);
    // Seven full doublings give exactly 512, so the text has to grow beyond that before the limit
    // stops it.
    EXPECT_GT(out[0].size(), 512u);
    EXPECT_TRUE(h.trace.contains("would exceed")) << h.trace.texts();
}

TEST_F(Rewrite, TheTraceShowsEachRuleApplied) {
    const RewriteBlock blocks[] = {any(1), END};
    const RewriteRule records[] = {A_TO_O};
    // The last argument turns tracing on for this module entry. It has to be in place before
    // start, which hands the configuration to the module.
    h.config = h.voice->addModule(5, "traced", "test", nullptr, nullptr, nullptr, nullptr, "1");
    start(blocks, records);
    EXPECT_EQ(say({"pa"}), Texts({"po"}));
    // The 10 is the line of A_TO_O, and position 1 is the index of "a" in "pa", counted from 0.
    EXPECT_TRUE(h.trace.contains("rewrite.r (10): \trule applied at position 1 pa -> po..."))
        << h.trace.texts();
}

} // namespace
