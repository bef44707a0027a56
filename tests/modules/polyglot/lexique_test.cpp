#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_items.h"
#include "support/zz_language.h"
#include "support/zz_lexique.h"

using namespace tessivane;

namespace {

using test::TAG_STAMP;
using test::TRANS_STAMP;
using test::zzLexiconHeader;
using test::ZzLexique;

std::unique_ptr<LngstItem> lexiqueWord(const char *text, const char *tag = nullptr,
                                       const char *xsc = nullptr) {
    return test::zzWord(text, xsc, tag);
}

std::unique_ptr<LngstItem> lexiquePunct(const char *text) {
    return test::zzPunct(text);
}

std::string manyTags(int n) {
    std::string tags;
    for (int i = 0; i < n; i++)
        tags += i ? "/F" : "F";
    return tags;
}

// Diacritic rules: "ete" alone is an exception; a word starting "ett" becomes "ét..."; "ab"
// matches a rule wanting three bytes, so the "a" rule after it is never tried.
const uint8_t exceptionProgram[] = {PATTERN_ANCHORED, PAT_LITERAL, 'e',     PAT_LITERAL, 't',
                                    PAT_LITERAL,      'e',         PAT_END, PAT_ACCEPT};
const uint8_t accentProgram[] = {PATTERN_ANCHORED, PAT_LITERAL, 'e',      PAT_LITERAL, 't',
                                 PAT_LITERAL,      't',         PAT_REST, PAT_ACCEPT};
const uint8_t shortProgram[] = {PATTERN_ANCHORED, PAT_LITERAL, 'a', PAT_LITERAL, 'b', PAT_ACCEPT};
const uint8_t anyAProgram[] = {PATTERN_ANCHORED, PAT_LITERAL, 'a', PAT_REST, PAT_ACCEPT};
const uint8_t ete[] = {3, 'e', 't', 'e'};
const uint8_t eAcute[] = {2, 0xC3, 0xA9};
const uint8_t abc[] = {3, 'A', 'B', 'C'};
const uint8_t capitalA[] = {1, 'A'};
const DiacrRule zzDiacrRules[] = {
    {0, 0, exceptionProgram, ete, 1}, {0, 2, accentProgram, eAcute, 2},
    {0, 3, shortProgram, abc, 3},     {0, 1, anyAProgram, capitalA, 4},
    {0, 0, nullptr, nullptr, -1},
};

// Cut rules: two words joined by "z" (the "z" need not be a word), the first a noun.
const uint8_t joinedProgram[] = {PATTERN_ANCHORED,
                                 PAT_OPEN,
                                 0,
                                 PAT_ANY_REPEAT,
                                 2,
                                 255,
                                 PAT_CLOSE,
                                 0,
                                 PAT_LITERAL,
                                 'z',
                                 PAT_OPEN,
                                 1,
                                 PAT_ANY_REPEAT,
                                 2,
                                 255,
                                 PAT_CLOSE,
                                 1,
                                 PAT_END,
                                 PAT_ACCEPT};
const uint8_t wholeProgram[] = {PATTERN_ANCHORED, PAT_OPEN, 0,       PAT_ANY_REPEAT, 1, 255,
                                PAT_CLOSE,        0,        PAT_END, PAT_ACCEPT};
const CutRule zzIdentifyRules[] = {{wholeProgram, nullptr, 5}, {nullptr, nullptr, -1}};
// A noun followed by an empty group that the empty key's "F" must fill.
const uint8_t emptyLastProgram[] = {
    PATTERN_ANCHORED, PAT_OPEN, 0,       PAT_ANY_REPEAT, 2, 255, PAT_CLOSE, 0, PAT_OPEN, 1,
    PAT_CLOSE,        1,        PAT_END, PAT_ACCEPT};
const char *const nounThenNothing[] = {"NC..sm", "F"};
const CutTagFilter nounThenNothingFilter = {1, 2, nounThenNothing};
const CutRule zzEmptyGroupRules[] = {{emptyLastProgram, &nounThenNothingFilter, 7},
                                     {nullptr, nullptr, -1}};
const char *const verbFirst[] = {"V.nn", "N...."};
const char *const nounFirst[] = {"NC..sm", "N...."};
const CutTagFilter verbFilter = {1, 2, verbFirst};
const CutTagFilter nounFilter = {1, 2, nounFirst};
const CutRule zzCutRules[] = {
    {joinedProgram, &verbFilter, 1}, // shares the split with the rule after it
    {joinedProgram, &nounFilter, 2},
    {nullptr, nullptr, -1},
};

// Morphology: a plural "NC..pm" from a singular "NC..sm" by a final "s"; 65 tags from a final
// "w"; "q" rewritten into itself, a loop only the work limit ends; a final "x" dropped, tags
// kept.
const MorphTagCondition pluralCondition = {"NC..pm", "NC..sm", nullptr, 0, 1};
const std::string &sixtyFiveTags() {
    static const std::string tags = [] {
        std::string out = "X1";
        for (int n = 2; n <= 65; n++)
            out += "/X" + std::to_string(n);
        return out;
    }();
    return tags;
}
const MorphTagCondition manyCondition = {sixtyFiveTags().c_str(), "NC..sm", nullptr, 0, 1};
const uint8_t noBytes[] = {0};
const uint8_t qByte[] = {1, 'q'};
const uint8_t erBytes[] = {2, 'e', 'r'};
const MorphTagCondition verbCondition = {"V.nn", "V.nn", nullptr, 0, 1};
// A final "y" is a plural "NC..pm" of the word without it (action 4) or a verb "V.nn" of the
// word ending "er" instead (action 5).
const MorphRule zzMorphRules[] = {
    {0, 1, 0, 1, noBytes, &pluralCondition, 10},
    {0, 1, 0, 0, noBytes, &manyCondition, 20},
    {0, 1, 0, 1, qByte, nullptr, 30},
    {0, 1, 0, 1, noBytes, nullptr, 40},
    {0, 1, 0, 0, noBytes, &pluralCondition, 50},
    {0, 1, 0, 0, erBytes, &verbCondition, 60},
};

class Lexique : public ::testing::Test {
protected:
    template <class M = ZzLexique>
    M &start(const std::string &entries, const char *transrules = TRANS_STAMP,
             bool emptyKey = false) {
        // The empty key is a line opening with a tab.
        std::string src = dir.write("zz.lex.txt", zzLexiconHeader(transrules) + entries +
                                                      (emptyKey ? "\t\tF\n" : ""));
        std::string out = dir.path + "/zz.lex";
        std::string error;
        EXPECT_TRUE(compileLexiconSource(src, out, &error)) << error;
        h.file("lexiconFile", out.c_str());
        h.param("recursive.morphology", "1");
        h.param("accentuation", "0");
        return h.start<M>();
    }

    // Each item that left, as zzWordTexts gives it.
    std::vector<std::string> output() const { return test::zzWordTexts(h.output); }

    test::ScratchDir dir;
    test::ModuleHarness h;
};

using Texts = std::vector<std::string>;

constexpr const char *ENTRIES = "chat\tSa\tNCms\tchat\n"
                                "pomme de terre\tpom|d@|tER\tNCfs\tpomme de terre\n"
                                "porte\tpORt\tNCfs\tporte\n";

TEST_F(Lexique, NothingLeavesUntilTheThirdWordAndACommaForcesTheRestOut) {
    start(ENTRIES);
    h.feed(lexiqueWord("le"));
    h.feed(lexiqueWord("chat"));
    EXPECT_TRUE(h.output.empty());
    h.feed(lexiqueWord("dort"));
    EXPECT_EQ(output(), Texts({"le/NC..sm/le"}));
    h.feed(lexiquePunct(","));
    EXPECT_EQ(output(), Texts({"le/NC..sm/le", "chat/NCms/Sa/chat", "dort/NC..sm/dort", ",/F"}));
}

TEST_F(Lexique, AWordWithTagsAndTranscriptionsIsEmittedUnchanged) {
    ZzLexique &m = start(ENTRIES);
    h.feed(lexiqueWord("chat", "V.nn", "Ka"));
    h.flush();
    EXPECT_EQ(output(), Texts({"chat/V.nn/Ka"}));
    EXPECT_TRUE(m.transTags.empty());
}

TEST_F(Lexique, ADashTagTakesTheTagOfTheWordBefore) {
    ZzLexique &m = start(ENTRIES);
    h.feed(lexiqueWord("va", "V.nn"));
    h.feed(lexiqueWord("te", "-"));
    h.flush();
    // The second word is transcribed with the tag it took; its item keeps the "-".
    EXPECT_EQ(m.transTags, Texts({"V.nn", "V.nn"}));
    EXPECT_EQ(output(), Texts({"va/V.nn/va", "te/-/te"}));
}

TEST_F(Lexique, OnlyAChangeOfAccentuationFlushesTheWindow) {
    start(ENTRIES);
    h.feed(lexiqueWord("le"));
    h.feed(lexiqueWord("chat"));
    auto same = std::make_unique<OptionsItem>();
    same->accentuation = 1; // NONE: accentuation 0, as the parameter gave
    h.feed(std::move(same));
    EXPECT_TRUE(h.output.empty()); // it waits behind the words, which stay
    auto given = std::make_unique<OptionsItem>();
    given->accentuation = 2;
    h.feed(std::move(given));
    EXPECT_EQ(output(), Texts({"le/NC..sm/le", "chat/NCms/Sa/chat", "OPTIONS", "OPTIONS"}));
}

TEST_F(Lexique, WordsOfAnotherLanguageAreGuessedWithItsMarker) {
    start(ENTRIES);
    auto english = std::make_unique<LanguageItem>();
    english->languageCode = 44;
    h.feed(std::move(english));
    h.feed(lexiqueWord("chat"));
    h.flush();
    EXPECT_EQ(output(), Texts({"LANGUAGE", "chat/NC..sm_eng/chat"}));
}

TEST_F(Lexique, ANumberReadAsThreeWordsIsBracketed) {
    start(ENTRIES);
    h.feed(lexiqueWord("123"));
    h.flush();
    EXPECT_EQ(output(),
              Texts({"(", "one/NC..sm/one", "two/NC..sm/two", "three/NC..sm/three", ")"}));
}

TEST_F(Lexique, ALongReadingLeavesInSentencesOfBoundedLength) {
    start(ENTRIES);
    const int limit = LexiqueModule::READING_PIECE_WORDS;
    const int digits = 3 * limit + 5;
    h.feed(lexiqueWord(std::string(static_cast<size_t>(digits), '7').c_str()));
    h.flush();
    // ( seven x limit ) SGM ( seven x limit ) SGM ( seven x limit ) SGM ( seven x 5 )
    Texts expected;
    for (int piece = 0; piece < 4; ++piece) {
        if (piece > 0)
            expected.push_back("SGM");
        expected.push_back("(");
        for (int i = 0; i < (piece < 3 ? limit : 5); ++i)
            expected.push_back("seven/NC..sm/seven");
        expected.push_back(")");
    }
    EXPECT_EQ(output(), expected);
    for (const auto &item : h.output) {
        if (item->type == ITEM_SGM) {
            EXPECT_EQ(static_cast<const SgmItem &>(*item).code, SGM_PHR);
        }
    }
    // A reading of up to the limit stays in one piece.
    h.output.clear();
    h.feed(lexiqueWord(std::string(static_cast<size_t>(limit), '7').c_str()));
    h.flush();
    EXPECT_EQ(output().size(), static_cast<size_t>(limit + 2));
}

TEST_F(Lexique, ThreeWordsFormingAKeyShareTheEntry) {
    start(ENTRIES);
    for (const char *w : {"Pomme", "de", "terre"})
        h.feed(lexiqueWord(w));
    EXPECT_EQ(output(), Texts({"pomme/NCfs/pom/pomme de terre", "de/-/d@", "terre/-/tER"}));
}

TEST_F(Lexique, AHyphenatedWordWhoseFirstSegmentIsKnownIsSplit) {
    start(ENTRIES);
    h.feed(lexiqueWord("porte-clef"));
    h.flush();
    EXPECT_EQ(output(), Texts({"(", "porte/NCfs/pORt/porte", "clef/NC..sm/clef", ")"}));
}

TEST_F(Lexique, AWordOfConsonantsIsReadLetterByLetter) {
    start(ENTRIES);
    h.feed(lexiqueWord("brr"));
    h.flush();
    EXPECT_EQ(output(), Texts({"brr/NC..sm/bErErE"}));
}

TEST_F(Lexique, SixtyFourTagAlternativesAreMoreThanTheLemmaMasksTellApart) {
    start("x\tx\t" + manyTags(64) + "\tx@1\n" + "y\ty\t" + manyTags(63) + "\ty@1\n");
    h.feed(lexiqueWord("y"));
    h.flush();
    EXPECT_FALSE(h.trace.contains("tag filter size"));
    h.feed(lexiqueWord("x"));
    h.flush();
    EXPECT_TRUE(h.trace.contains("tag filter size 64 is insufficient"));
}

TEST_F(Lexique, ALexiconForOtherLetterToSoundRulesStopsInit) {
    int code = test::thrownCode([&] { start(ENTRIES, "Sat Jan 16 10:00:00 2016"); });
    EXPECT_EQ(code, ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("lexicon requires a different set of transcription rules"));
}

// A voice without the accentuation parameter is refused at init; the module is then destroyed,
// as a chain that did not load is, and must not throw on the way out.
TEST_F(Lexique, AVoiceWithoutAccentuationIsRefusedAndTornDown) {
    std::string src = dir.write("zz.lex.txt", zzLexiconHeader(TRANS_STAMP) + ENTRIES);
    std::string out = dir.path + "/zz.lex";
    std::string error;
    ASSERT_TRUE(compileLexiconSource(src, out, &error)) << error;
    {
        test::ModuleHarness other;
        other.file("lexiconFile", out.c_str());
        other.param("recursive.morphology", "1");
        EXPECT_EQ(test::thrownCode([&] { other.start<ZzLexique>(); }), ERR_CONFIG);
        EXPECT_TRUE(other.trace.contains("accentuation")) << other.trace.texts();
    }
}

TEST_F(Lexique, AnEmptyLexiconFileIsNamedAsSuch) {
    h.file("lexiconFile", dir.write("empty.lex", "").c_str());
    h.param("recursive.morphology", "1");
    h.param("accentuation", "0");
    EXPECT_EQ(test::thrownCode([&] { h.start<ZzLexique>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("empty.lex\" has no header: the file is empty or not a lexicon"))
        << h.trace.texts();
}

TEST_F(Lexique, DiacriticRules) {
    ZzLexique &m = start(ENTRIES);
    m.diacr = zzDiacrRules;
    struct Case {
        std::string word, after;
        int applied;
    } cases[] = {
        {"ete", "ete", 0},         // the exception keeps the "et" rule from applying
        {"ettx", "\xC3\xA9tx", 1}, // "ett" becomes "ét"
        {"ab", "ab", 0},           // matches too short: nothing, and the "a" rule is not tried
        {"axy", "Axy", 1},         {"o", "o", 0},
    };
    for (Case &c : cases) {
        std::string text = c.word;
        EXPECT_EQ(applyDiacrRules(m, text.data(), text.size()), c.applied) << c.word;
        EXPECT_EQ(text, c.after) << c.word;
        if (c.applied && c.after[0] != 'A') { // a second pass changes nothing more
            EXPECT_EQ(applyDiacrRules(m, text.data(), text.size()), 0) << c.word;
            EXPECT_EQ(text, c.after);
        }
    }
}

TEST_F(Lexique, TheAccentedFormIsLookedUp) {
    ZzLexique &m = start(std::string(ENTRIES) + "\xC3\xA9te\tete\tNCms\t\xC3\xA9te\n");
    m.diacr = zzDiacrRules;
    h.feed(lexiqueWord("ette"));
    h.flush();
    EXPECT_EQ(output(), Texts({"ette/NCms/ete/\xC3\xA9te"}));
}

TEST_F(Lexique, CutRules) {
    ZzLexique &m = start("chat\tSa\tNC..sm\tchat\nporte\tpORt\tNC..sf\tporte\n");
    m.cut = zzCutRules;
    // The verb rule's filter rejects "chat"; the noun rule filters the same pieces.
    h.feed(lexiqueWord("chatzporte"));
    h.flush();
    ASSERT_EQ(output(),
              Texts({"(", "chat/NC..sm/Sa/chat", "z/NC..sm/zE", "porte/NC..sf/pORt/porte", ")"}));
    const auto &first = static_cast<const LngstItem &>(*h.output[1]);
    EXPECT_STREQ(first.comment, "_CUT_");
    h.output.clear();
    // A group piece missing from the lexicon: no cut.
    h.feed(lexiqueWord("chatzbof"));
    h.flush();
    EXPECT_EQ(output(), Texts({"chatzbof/NC..sm/chatzbof"}));
    // A word with given tags is never cut.
    LexiqueWord w;
    m.newWord("chatzporte", nullptr, 2, "NCms", nullptr, nullptr, 0, nullptr, w);
    EXPECT_EQ(m.applyCutRules(w), 0);
    EXPECT_EQ(w.nextPart, nullptr);
    // A word that is one group piece is identified, not cut.
    m.cut = zzIdentifyRules;
    LexiqueWord whole;
    m.newWord("chat", nullptr, 2, nullptr, nullptr, nullptr, static_cast<int>(TOKEN_LC), nullptr,
              whole);
    EXPECT_EQ(m.applyCutRules(whole), 1);
    EXPECT_EQ(whole.nextPart, nullptr);
    EXPECT_EQ(whole.tags, "NC..sm");
    EXPECT_EQ(static_cast<uint32_t>(whole.tokenKinds), TOKEN_LC);
}

TEST_F(Lexique, Lemmatisation) {
    ZzLexique &m = start(ENTRIES);
    m.morph = zzMorphRules;
    const char *word = "chats";
    EXPECT_EQ(m.runMorphology(word, 5, "NC..sm"), word); // its own lemma: the form itself
    EXPECT_STREQ(m.runMorphology(word, 5, "V.nn/NC..pm"), "chat@1;chats@2");
    EXPECT_EQ(m.runMorphology(word, 5, nullptr), nullptr);
}

TEST_F(Lexique, MorphologicalAnalysis) {
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    ZzLexique &m = start("chat\tSa\tNC..sm\tchat\nlit\t\tNC..sm\tlit\n");
    m.morph = zzMorphRules;
    h.feed(lexiqueWord("chatsx")); // two rewrites deep
    h.feed(lexiqueWord("lits"));   // the candidate has no transcription
    h.flush();
    EXPECT_EQ(output(), Texts({"chatsx/NC..pm/chatsx/chat", "lits/NC..pm/lits/lit"}));
    EXPECT_TRUE(h.trace.contains("morphrules.r (40): rule applied with 'chats'"));
    // "chat" is read "Sa", which does not begin as its letters do: no transcription aligns.
    EXPECT_TRUE(h.trace.contains("morphrules.r (10): rule applied with 'chat' (lemma only)"));
    EXPECT_TRUE(h.trace.contains("morphrules.r (10): rule applied with 'lit'"));
    EXPECT_FALSE(h.trace.contains("morphrules.r (10): rule applied with 'lit' (lemma only)"));

    LexiqueWord w;
    m.newWord("chatsx", nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, w);
    EXPECT_EQ(m.analyseMorphology(w, 0, 0, 0), 0); // depth 0: "chats" is not analysed further
    EXPECT_EQ(m.analyseMorphology(w, 1, 0, 0), 1);
    LexiqueWord s;
    m.newWord("ts", nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, s);
    EXPECT_EQ(m.analyseMorphology(s, 1, 0, 0), 0); // "t" is no longer than head + tail + 1
}

TEST_F(Lexique, MorphologyLimits) {
    ZzLexique &m = start("chat\tSa\tNC..sm\tchat\n");
    m.morph = zzMorphRules;
    LexiqueWord w;
    m.newWord("chatw", nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, w);
    EXPECT_EQ(test::thrownCode([&] { m.checkMorphology(w, 1); }), ERR_MISUSE);
    EXPECT_TRUE(h.trace.contains("too many (>64) tags in NC..sm"));
    // A rule set that loops ends with a warning.
    LexiqueWord q;
    m.newWord("qaq", nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, q);
    EXPECT_EQ(m.checkMorphology(q, 1000000), 0);
    EXPECT_TRUE(h.trace.contains("morphological analysis of 'qaq' stopped"));
    // A word longer than the scanner's buffer passes unanalysed.
    LexiqueWord longWord;
    std::string text(300, 'a');
    m.newWord((text + "s").c_str(), nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, longWord);
    EXPECT_EQ(m.checkMorphology(longWord, 1), 0);
    EXPECT_TRUE(h.trace.contains("too long for morphological analysis"));
}

TEST(LexiqueWords, CaseClassAndFolding) {
    test::ModuleHarness h;
    ZzLexique m(&h.reporter);
    struct Case {
        const char *text;
        int caseClass;
    } cases[] = {{"ABC", 4}, {"Abc", 3}, {"aBc", 1}, {"abc", 1}, {"Élan", 3}, {"É", 4}};
    for (const Case &c : cases)
        EXPECT_EQ(m.caseClass(c.text, 2), c.caseClass) << c.text;
    EXPECT_EQ(m.caseClass("abc", 4), 4); // only classes 2 and 3 are recomputed
    EXPECT_EQ(m.fold("ÉLAN", std::strlen("ÉLAN")), "élan");
}

TEST(LexiqueWords, OriginMarkers) {
    test::ModuleHarness h;
    ZzLexique m(&h.reporter);
    EXPECT_EQ(m.markOrigin("NCms_eng;V.nn", 33, false), "NCms_eng;V.nn_fra");
    EXPECT_EQ(m.markOrigin("NCms_abc", 33, false), "NCms_abc_fra");
    EXPECT_EQ(m.markOrigin("NCms_eng/NCms", 33, true), "NCms_fra");
    EXPECT_EQ(m.markOrigin("NCms", 12345, true), "NCms");
}

TEST(LexiqueWords, AGivenTranscriptionNotInTheEntryTakesAllTagGroupsAsOne) {
    test::ModuleHarness h;
    ZzLexique m(&h.reporter);
    LexiqueWord w;
    m.newWord("elle", nullptr, 2, nullptr, "El", nullptr, 0, nullptr, w);
    m.setAlternatives("al;il", "NCms;V.nn", nullptr, w);
    EXPECT_EQ(w.tags, "NCms/V.nn");
    LexiqueWord v;
    m.newWord("elle", nullptr, 2, nullptr, "il", nullptr, 0, nullptr, v);
    m.setAlternatives("al;il", "NCms;V.nn", nullptr, v);
    EXPECT_EQ(v.tags, "V.nn");
}

TEST_F(Lexique, AnalysesOfSeveralRewritesAccumulate) {
    ZzLexique &m = start("chat\tchat\tNC..sm/V.nn\tchat@2;chatter@1\n"
                         "chater\tchater\tV.nn\tchater\n");
    m.morph = zzMorphRules;
    // The plural keeps only the lemma of the alternative it derives from, with no mask left.
    h.feed(lexiqueWord("chats"));
    // Two rewrites: "chat" gives the plural, "chater" the verb; one transcription for both.
    h.feed(lexiqueWord("chaty"));
    h.flush();
    EXPECT_EQ(output(),
              Texts({"chats/NC..pm/chats/chat", "chaty/NC..pm/V.nn/chaty/chat@2;chater@1"}));
}

TEST_F(Lexique, TranscriptionAlignment) {
    ZzLexique &m = start(ENTRIES);
    struct Case {
        const char *v, *w, *group, *aligned;
    } cases[] = {
        {"chat", "chats", "chat", "chats"},     // shared letters read alike: W's own "s" added
        {"lit", "lis", "li", "lis"},            // the lexicon's silent "t" is where W differs
        {"chater", "chaty", "chater", "chaty"}, // a longer rewrite in the middle
        {"chat", "chats", "Sa", ""},            // the lexicon does not begin as the letters do
        {"porte", "portes", "pORt", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.alignTranscription(c.v, c.w, c.group), c.aligned) << c.v << " " << c.w;
}

// The zz lexique over an alphabet of letters whose lexicon readings carry marks the zz rules
// never write: "'" after a stressed vowel, ":" after a long one, "." between syllables.
const PhonemeEntry markedRows[] = {
    {"a", 0, 0, 16, 8},   {"e", 0, 0, 13, 8},   {"i", 0, 0, 12, 8},   {"o", 0, 0, 13, 8},
    {"y", 0, 0, 12, 8},   {"c", 2, 1, 8, 0},    {"h", 2, 0, 11, 7},   {"l", 2, 0, 4, 6},
    {"p", 2, 1, 0, 0},    {"r", 2, 0, 4, 2},    {"s", 2, 1, 4, 4},    {"t", 2, 1, 4, 0},
    {"'", 4, -1, -1, -1}, {".", 4, -1, -1, -1}, {":", 4, -1, -1, -1}, {nullptr, -1, -1, -1, -1},
};

class MarkedZzLexique : public ZzLexique {
public:
    explicit MarkedZzLexique(const Reporter *owner) : ZzLexique(owner) {
        alphabet = PhonemeAlphabet(markedRows, 0);
    }
};

TEST_F(Lexique, TranscriptionAlignmentKeepsTheLexiconsMarks) {
    MarkedZzLexique &m = start<MarkedZzLexique>(ENTRIES);
    struct Case {
        const char *v, *w, *group, *aligned;
    } cases[] = {
        // The shared part ends before the stress: the stress stays after its vowel.
        {"lit", "lis", "li't", "li's"},
        {"chat", "chats", "cha't", "cha'ts"},
        // Marks inside the shared beginning or end are passed over and kept.
        {"chater", "chaty", "cha.te'r", "cha.ty'"},
        {"lit", "alit", "li't", "ali't"},
        {"porte", "portes", "po'r.te", "po'r.tes"},
        // A stressed vowel of the rewritten part gives its stress to W's vowel in its place.
        {"sapo", "sapi", "sa.po'", "sa.pi'"},
        // Before W's own syllable mark, after a length mark that precedes it in the group too.
        {"pot", "pa.t", "po't", "pa'.t"},
        {"pot", "pa:t", "po:'t", "pa:'t"},
        {"lit", "lt", "li't", "lt"}, // W's part has no vowel to take it
        // A different letter is still no match.
        {"chat", "chats", "Sa't", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.alignTranscription(c.v, c.w, c.group), c.aligned) << c.v << " " << c.w;
}

TEST_F(Lexique, Elisions) {
    start(std::string(ENTRIES) + "l'\tl\tDA\tle\n" + "aujourd'hui\toZuRdHi\tR\taujourd'hui\n" +
          "qu'\tk\tCS\tque\n" + "chez l'\tSe|l\tSP\tchez le\n");
    struct Case {
        std::vector<const char *> words;
        Texts out;
    } cases[] = {
        // The elided part and the rest are looked up apart.
        {{"l'porte"}, {"(", "l'/DA/l/le", "porte/NCfs/pORt/porte", ")"}},
        // The lexicon knows the word with its apostrophe.
        {{"aujourd'hui"}, {"aujourd'hui/R/oZuRdHi/aujourd'hui"}},
        // A rest the lexicon does not know is guessed.
        {{"qu'il"}, {"(", "qu'/CS/k/que", "il/NC..sm/il", ")"}},
        // An elision in the second word ends a two-word key.
        {{"chez", "l'homme"}, {"chez/SP/Se/chez le", "(", "l'/-/l", "homme/NC..sm/homme", ")"}},
    };
    for (const Case &c : cases) {
        h.output.clear();
        for (const char *w : c.words)
            h.feed(lexiqueWord(w));
        h.flush();
        EXPECT_EQ(output(), c.out) << c.words[0];
    }
}

TEST_F(Lexique, HyphenSuffixesAndCompounds) {
    ZzLexique &m = start(std::string(ENTRIES) + "donne\tdOn\tV.nn\tdonner\n-t\tt\tEU\t-t\n" +
                         "-il\til\tPP\til\n");
    h.feed(lexiqueWord("donne-t-il"));
    h.flush();
    EXPECT_EQ(output(), Texts({"(", "donne/V.nn/dOn/donner", "-t/EU/t/-t", "-il/PP/il/il", ")"}));
    // Apostrophes alone do not split a word.
    LexiqueWord w;
    m.newWord("chat'porte", nullptr, 2, nullptr, nullptr, nullptr, 0, nullptr, w);
    EXPECT_EQ(m.lookupWord(w), 0);
    EXPECT_EQ(w.nextPart, nullptr);
}

TEST_F(Lexique, AccentedFormsOfAnEntry) {
    start(std::string(ENTRIES) +
          "eleve\tElEv\tNCms\televe\t\xC3\xA9l\xC3\xA8ve;\xC3\xA9lev\xC3\xA9\n" +
          "\xC3\xA9l\xC3\xA8ve\telEv\tNCms\t\xC3\xA9l\xC3\xA8ve\n");
    struct Case {
        int accentuation; // of an OPTIONS item first: 1 sets 0, 2 sets 1
        const char *word;
        const char *transcriptions;
    } cases[] = {
        // A form missing from the lexicon is transcribed by the letter-to-sound rules.
        {1, "eleve", "ElEv;elEv;\xC3\xA9lev\xC3\xA9"},
        {1, "ELEVE", "ElEv;elEv;\xC3\xA9lev\xC3\xA9"},
        // With accentuation, a word written in small letters keeps its own accents.
        {2, "eleve", "ElEv"},
        // and a word in capitals that has an entry keeps it.
        {2, "ELEVE", "ElEv"},
    };
    for (const Case &c : cases) {
        h.output.clear();
        auto options = std::make_unique<OptionsItem>();
        options->accentuation = c.accentuation;
        h.feed(std::move(options));
        h.feed(lexiqueWord(c.word));
        h.flush();
        ASSERT_EQ(h.output.size(), 2u) << c.word;
        const auto &w = static_cast<const LngstItem &>(*h.output[1]);
        EXPECT_STREQ(w.xsc, c.transcriptions) << c.accentuation << " " << c.word;
    }
}

TEST(LexiqueWords, CaseKinds) {
    test::ModuleHarness h;
    ZzLexique m(&h.reporter);
    struct Case {
        const char *text;
        uint32_t given, kind;
    } cases[] = {
        {"ABC", TOKEN_MC, TOKEN_UC},
        {"Abc", TOKEN_MC, TOKEN_IC},
        {"ABc", TOKEN_IC, TOKEN_MC},
        {"aBc", TOKEN_IC, TOKEN_LC},
        {"abc", TOKEN_MC, TOKEN_LC},
        {"Élan", TOKEN_MC, TOKEN_IC},
        {"abc", TOKEN_UC, TOKEN_UC}, // only _IC_ and _MC_ are recomputed
        {"Abc", TOKEN_HYPHEN | TOKEN_MC, TOKEN_HYPHEN | TOKEN_IC},
    };
    for (const Case &c : cases)
        EXPECT_EQ(static_cast<uint32_t>(m.caseKind(c.text, static_cast<int>(c.given))), c.kind)
            << c.text;
    // A cut recomputes the case kinds of both pieces.
    LexiqueWord w;
    m.newWord("ABcd", nullptr, 2, nullptr, nullptr, nullptr, static_cast<int>(TOKEN_MC), nullptr,
              w);
    LexiqueWord &rest = m.splitWordAt(w, 2);
    EXPECT_EQ(static_cast<uint32_t>(w.tokenKinds), TOKEN_UC);
    EXPECT_EQ(static_cast<uint32_t>(rest.tokenKinds), TOKEN_LC);
    EXPECT_EQ(w.caseClass, 4);
    EXPECT_EQ(rest.caseClass, 1);
}

TEST(LexiqueWords, LemmaMasksFollowTheWordsTags) {
    test::ModuleHarness h;
    ZzLexique m(&h.reporter);
    LexiqueWord w;
    m.newWord("porte", nullptr, 2, "V.nn", nullptr, nullptr, 0, nullptr, w);
    m.setAlternatives("pORt;pORt", "NCfs;V.nn", "porte@2;porter@1", w);
    EXPECT_EQ(w.lemmas, "porter");
    EXPECT_EQ(w.transcriptions, "pORt");
    LexiqueWord v;
    m.newWord("porte", nullptr, 2, "NC..sm/V.nn", nullptr, nullptr, 0, nullptr, v);
    m.setAlternatives("pORt", "NC..sm", "porte@1", v);
    EXPECT_EQ(v.lemmas, "porte@2");
}

TEST_F(Lexique, AGivenTagIsNarrowedByTheWordsOwnAnalysis) {
    start(std::string(ENTRIES) + "ferme\tfERm\tNCtesf/V.nn\tferme\n");
    struct Case {
        const char *word, *given, *tags;
    } cases[] = {
        {"ferme", "NC..s.", "NCtesf"},     // the lexicon's tag that agrees with the given one
        {"ferme", "NC..s./F", "NCtesf/F"}, // a given tag nothing agrees with is kept after
        {"ferme", "F", "F"},               // nothing agrees: the given tags stay
        {"bof", "NC...m", "NC..sm"},       // a word the lexicon does not know: the guess
    };
    for (const Case &c : cases) {
        h.output.clear();
        h.feed(lexiqueWord(c.word, c.given));
        h.flush();
        ASSERT_EQ(h.output.size(), 1u);
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag, c.tags)
            << c.word << " " << c.given;
    }
}

TEST_F(Lexique, InputAReadingSkipsBecomesASeparator) {
    start(ENTRIES);
    struct Case {
        const char *word;
        Texts out;
    } cases[] = {
        {"1.2", {"(", "one/NC..sm/one", "PTM_SEPR", "two/NC..sm/two", ")"}},
        {"12.", {"(", "one/NC..sm/one", "two/NC..sm/two", "PTM_SEPR", ")"}},
    };
    for (const Case &c : cases) {
        h.output.clear();
        h.feed(lexiqueWord(c.word));
        h.flush();
        EXPECT_EQ(output(), c.out) << c.word;
        for (const auto &item : h.output) {
            if (item->type == ITEM_PTM_SEPR) {
                EXPECT_STREQ(static_cast<const PtmSeprItem &>(*item).text, ".");
            }
        }
    }
}

class LexiqueEmptyKey : public Lexique, public ::testing::WithParamInterface<bool> {};

TEST_P(LexiqueEmptyKey, TheCutRulesComeBeforeTheLookUpOnlyWithAnEmptyKey) {
    bool emptyKey = GetParam();
    ZzLexique &m = start("chat\tSa\tNC..sm\tchat\nporte\tpORt\tNC..sf\tporte\n"
                         "chatzporte\tSapORt\tNCfs\tchatzporte\n",
                         TRANS_STAMP, emptyKey);
    m.cut = zzCutRules;
    h.feed(lexiqueWord("chatzporte"));
    h.flush();
    EXPECT_EQ(output(), emptyKey ? Texts({"(", "chat/NC..sm/Sa/chat", "z/NC..sm/zE",
                                          "porte/NC..sf/pORt/porte", ")"})
                                 : Texts({"chatzporte/NCfs/SapORt/chatzporte"}));
}

TEST_P(LexiqueEmptyKey, AnEmptyGroupIsFoundUnderTheEmptyKey) {
    bool emptyKey = GetParam();
    ZzLexique &m = start("chat\tSa\tNC..sm\tchat\n", TRANS_STAMP, emptyKey);
    m.cut = zzEmptyGroupRules;
    LexiqueWord w;
    m.newWord("chat", nullptr, 2, nullptr, nullptr, nullptr, static_cast<int>(TOKEN_LC), nullptr,
              w);
    ASSERT_EQ(m.applyCutRules(w), emptyKey ? 1 : 0);
    if (!emptyKey) {
        EXPECT_EQ(w.nextPart, nullptr);
        return;
    }
    EXPECT_EQ(w.text, "chat");
    EXPECT_EQ(w.tags, "NC..sm");
    ASSERT_NE(w.nextPart, nullptr);
    EXPECT_EQ(w.nextPart->text, "");
    EXPECT_EQ(w.nextPart->tags, "F");
    EXPECT_EQ(static_cast<uint32_t>(w.nextPart->tokenKinds), TOKEN_CUT);
    // Through the window: the noun and the empty piece leave bracketed, both as words.
    h.feed(lexiqueWord("chat"));
    h.flush();
    EXPECT_EQ(output(), Texts({"(", "chat/NC..sm/Sa/chat", "/F", ")"}));
}

INSTANTIATE_TEST_SUITE_P(Lexique, LexiqueEmptyKey, ::testing::Bool());

} // namespace
