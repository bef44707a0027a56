/*
 * Runs the English transcription module in a harness and checks where each word's transcription
 * comes from and what is done to it. Files compiles one set of rules and three lexicons that
 * differ in their stamp, and Transcriber wires a chosen lexicon to a module. Tests then call
 * start, feed words and sentence marks, and read the transcription and pronType of the items that
 * come out. Start is a separate call so that tests can also see init fail, or count modules that
 * have not run it.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_rules_source.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_transcri.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Words the tests use but that are missing here, such as "route" and "cat", have to be transcribed
// by the rules; "bus's" and "well-known" are built from the entries for their parts.
const char *const LEXICON = "the\tDT\tdh @\n"
                            "boys\tNNS\tb * oi z\n"
                            "bus\tNN\tb * uh s\n"
                            "well\tRB\tw * e l\n"
                            "known\tVBN\tn * ou n\n";

// The same name gives the same path throughout a process, so two Files objects alive at once would
// share their files.
std::string temporary(const std::string &name) {
    return ::testing::TempDir() + "en_transcri_" + std::to_string(getpid()) + "_" + name;
}

// The test rules and lexicons made for them, for another stamp and for none.
struct Files {
    // The path members are declared further down but are initialised before this body runs.
    Files() {
        std::string error;
        EXPECT_TRUE(compileTransRulesSource(TESSIVANE_TEST_DATA "/../../data/en/en_test_rules.txt",
                                            rules.c_str(), &error))
            << error;
        // The unnamed stream closes at the end of the statement, so the text is complete on disk
        // before the lexicons are compiled from it.
        std::ofstream(source) << LEXICON;
        // The three lexicons hold the same words and differ only in their stamp; for the unstamped
        // one the compiler is given null.
        for (auto [path, stamp] : {std::pair{matching, "en-test-rules-1"},
                                   std::pair{other, "en-test-rules-2"}, std::pair{unstamped, ""}})
            EXPECT_TRUE(compileEnLexiconSource(source.c_str(), path.c_str(),
                                               *stamp ? stamp : nullptr, &error))
                << error;
    }
    ~Files() {
        for (const std::string &p : {rules, source, matching, other, unstamped})
            unlink(p.c_str());
    }
    std::string rules = temporary("rules"), source = temporary("lexicon.txt"),
                matching = temporary("matching"), other = temporary("other"),
                unstamped = temporary("unstamped");
};

struct Transcriber {
    // An empty lexicon path stands for the one whose stamp matches the rules.
    explicit Transcriber(const Files &files, const std::string &lexicon = "",
                         const char *language = "en-GB")
        : h(language) {
        h.file("transRules", files.rules.c_str());
        h.file("lexiconFile", (lexicon.empty() ? files.matching : lexicon).c_str());
        h.voiceAttribute("language");
    }
    // If init throws, the assignment does not take place and module stays null.
    EnTranscriModule &start() { return *(module = &h.start<EnTranscriModule>()); }

    void word(const char *text, const char *xsc = nullptr, const char *phonetic = nullptr,
              const char *tag = nullptr, int encoding = TESSIVANE_CP1252) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = encoding;
        item->word = text;
        item->xsc = xsc;
        item->phonetic = phonetic;
        item->tag = tag;
        h.feed(std::move(item));
    }
    void sgm(int code) {
        auto item = std::make_unique<SgmItem>();
        item->code = int16_t(code);
        h.feed(std::move(item));
    }
    // An index past the end throws, but the cast is unchecked, so the index must be that of a word
    // and not of a sentence mark.
    const LngstItem &out(size_t i) const { return static_cast<const LngstItem &>(*h.output.at(i)); }
    std::string xsc(size_t i) const {
        const char *x = out(i).xsc.get();
        return x ? x : "null";
    }

    test::ModuleHarness h;
    EnTranscriModule *module = nullptr;
};

// The passes applied to a transcription: s schwas, y syllables, t stress.
std::string passes(const char *given, const char *which) {
    // The text is owned by one holder at a time and moves through each pass. The order is fixed
    // whatever the order of the letters: schwas can add sounds, so they come before the syllables,
    // and stress comes last.
    HeapText t(strdup(given));
    if (strchr(which, 's'))
        t = insertSchwas(nullptr, std::move(t));
    if (strchr(which, 'y'))
        t = syllabify(nullptr, std::move(t));
    if (strchr(which, 't'))
        t = placeStress(nullptr, std::move(t), nullptr);
    return t.get();
}

} // namespace

TEST(EnTranscri, HoldsTheSentenceAndNamesEachSource) {
    Files files;
    Transcriber t(files);
    EXPECT_STREQ(t.start().transRulesStamp(), "en-test-rules-1");
    t.word("The", nullptr, nullptr, "DT");
    t.word("boys'", nullptr, nullptr, "NNS|POS");
    t.word("bus's");
    t.word("well-known");
    t.word("route");
    t.word("zz", nullptr, nullptr, nullptr, TESSIVANE_UTF8); // another encoding passes untouched
    t.sgm(SGM_PHR - 1);
    // Every item is held until the phrase end, even the word in another encoding. The six words
    // and two marks then come out together.
    EXPECT_EQ(t.h.output.size(), 0u);
    t.sgm(SGM_PHR);
    ASSERT_EQ(t.h.output.size(), 8u);
    const struct {
        const char *xsc;
        // The second column tells the source: 0 for the lexicon, also with a possessive ending, 4
        // for a hyphenated word joined from its parts, 1 for the rules and -1 for a word left
        // alone. "boys'" adds no sound, while "bus's" adds a syllable.
        int pronType;
    } expected[] = {{"dh @", 0},  {"b * oi z", 0}, {"b * uh s . i z", 0}, {"w * e l + n * ou n", 4},
                    {nullptr, 1}, {"null", -1}};
    for (size_t i = 0; i < std::size(expected); i++) {
        // A null entry means that the exact text is not fixed. For "route" only the presence of a
        // stress mark is checked, after the loop.
        if (expected[i].xsc) {
            EXPECT_EQ(t.xsc(i), expected[i].xsc) << i;
        }
        EXPECT_EQ(t.out(i).pronType, expected[i].pronType) << i;
    }
    EXPECT_NE(t.xsc(4).find('*'), std::string::npos) << t.xsc(4);
    EXPECT_EQ(t.h.trace.texts(), "");
}

TEST(EnTranscri, GivenTranscriptionsAreCompletedByWhatTheyLack) {
    Files files;
    Transcriber t(files);
    t.start();
    const struct {
        // The third field names the passes the module should have run: s for schwas, y for
        // syllables, t for stress. The expected text is computed with those same functions, so the
        // cases test which passes are chosen, not what each one produces.
        const char *xsc, *phonetic, *passes;
        int pronType;
    } cases[] = {
        {"h t", nullptr, "syt", -1},     // repaired, syllabified, stressed
        {nullptr, "h t", "yt", 2},       // imposed: never repaired
        {"h t . *", nullptr, "s", -1},   // every mark there: repaired only
        {"ng a . t", nullptr, "st", -1}, // syllables there: the tests see what arrived
        {"ng a ~ t", nullptr, "sy", -1}, // a stress mark there
        {"k a t", "t * a", "y", 2},      // the phonetic field replaces the transcription
    };
    for (const auto &c : cases)
        t.word("w", c.xsc, c.phonetic);
    t.h.flush();
    ASSERT_EQ(t.h.output.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto &c = cases[i];
        EXPECT_EQ(t.xsc(i), passes(c.phonetic ? c.phonetic : c.xsc, c.passes)) << i;
        EXPECT_EQ(t.out(i).pronType, c.pronType) << i;
        // The phonetic field is emptied once it has been taken over.
        EXPECT_TRUE(t.out(i).phonetic.isNull()) << i;
    }
    // A literal check that does not go through the helper: the repair puts a schwa between "h" and
    // "t".
    EXPECT_EQ(t.xsc(0).find("h @ t"), 0u) << t.xsc(0);
}

TEST(EnTranscri, WordsWithoutATranscriptionAreWarnedOf) {
    Files files;
    Transcriber t(files);
    t.start();
    std::string longWord(400, 'b');
    t.word("\x81");
    t.word(longWord.c_str());
    t.word(nullptr);
    t.h.flush();
    ASSERT_EQ(t.h.output.size(), 3u);
    for (size_t i = 0; i < 3; i++)
        EXPECT_TRUE(t.out(i).xsc.isNull()) << i;
    // The whole trace is compared, so the order and number of messages count too. The item without
    // a word produces none.
    EXPECT_EQ(t.h.trace.texts(),
              "modules/english/en_transcri/en_transcri (240): failed to transcribe \"\x81\"\n"
              "modules/english/en_transcri/en_transcri (243): maximum transciption length "
              "exceeded for \"" +
                  longWord + "\"\n");
}

TEST(EnTranscri, InitRefusesALexiconMadeForOtherRules) {
    Files files;
    // A lexicon without a stamp is accepted with any rules. A missing file is refused with the
    // same code and message as one whose stamp differs.
    const struct {
        std::string lexicon;
        bool accepted;
    } cases[] = {{files.matching, true},
                 {files.unstamped, true},
                 {files.other, false},
                 {temporary("missing"), false}};
    for (const auto &c : cases) {
        Transcriber t(files, c.lexicon);
        if (c.accepted) {
            EXPECT_NO_THROW(t.start()) << c.lexicon;
            continue;
        }
        try {
            t.start();
            ADD_FAILURE() << c.lexicon;
        } catch (int code) {
            EXPECT_EQ(code, 3) << c.lexicon;
        }
        EXPECT_NE(t.h.trace.texts().find("en_transcri (118): lexicon requires a different set of "
                                         "transcription rules"),
                  std::string::npos)
            << c.lexicon;
    }
}

TEST(EnTranscri, SharedTablesCountOnlyInstancesThatRanInit) {
    Files files;
    // The count is shared by the whole process, so the test compares with its starting value
    // instead of zero.
    const int before = phoneTableUsers();
    {
        auto first = std::make_unique<Transcriber>(files);
        auto second = std::make_unique<Transcriber>(files);
        first->start();
        second->start();
        EXPECT_EQ(phoneTableUsers(), before + 2);
        first.reset(); // the first one goes first: the second still reads the tables
        {
            // Its destructor runs at the closing brace and must not lower a count that it never
            // raised.
            EnTranscriModule idle(&second->h.reporter); // never initialised: counted nowhere
        }
        EXPECT_EQ(phoneTableUsers(), before + 1);
        second->word("cat");
        second->h.flush();
        // "cat" is not in the lexicon, so this goes through the rules and shows that the shared
        // tables outlived the first module.
        EXPECT_NE(second->xsc(0).find('*'), std::string::npos);
    }
    EXPECT_EQ(phoneTableUsers(), before);
}
