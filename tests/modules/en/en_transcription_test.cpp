/*
 * Runs the English transcription code against a rules file and a seven-word lexicon, compiled and
 * loaded anew for each test, and compares the phone strings that come out. Words the lexicon
 * holds, with or without a clitic, give its reading; hyphenated words are put together from parts;
 * the rest are spelled, letter runs by the rules and other characters by name. Where a result
 * depends on the rules file, the expected text is built with rulesOf or spell, so those cases
 * check how pieces are cut and joined.
 */
#include <cctype>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_rules_source.h"
#include "modules/en/en_spelling.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_trans_rules.h"
#include "modules/en/en_word_transcription.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

constexpr int GB = 826, US = EN_AMERICAN;

// The columns are word, tags and readings, split by tabs; well has two tags and two readings. The
// dash for u.s marks an entry without a reading. cat and bad have no entry, so they go to the
// rules.
const char *const TRANSCRIPTION_LEXICON = "boys\tNNS\tb oi z\n"
                                          "it\tPRP\ti t\n"
                                          "bus\tNN\tb uh s\n"
                                          "well\tRB/NN\tw e l;w e l\n"
                                          "known\tVBN\tn ou n\n"
                                          "see\tVB\ts ii\n"
                                          "u.s\tNNP\t-\n";

// The test voices' rules and a small lexicon, compiled into temporary files;
// the phone tables held for the passes.
class EnTranscription : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time from overwriting
    // one another's files.
    static std::string temporary(const char *name) {
        return ::testing::TempDir() + "en_transcription_" + std::to_string(getpid()) + "_" + name;
    }
    void SetUp() override {
        // Comes before the assertions: when one of them fails, gtest skips the test body but still
        // calls TearDown, whose release needs this acquire to match.
        acquirePhoneTables(nullptr);
        std::string error;
        ASSERT_TRUE(compileTransRulesSource(TESSIVANE_TEST_DATA "/../../data/en/en_test_rules.txt",
                                            rulesPath.c_str(), &error))
            << error;
        ASSERT_EQ(loadTransRules(nullptr, rules, rulesPath.c_str()), 0);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the compiler reads it.
        std::ofstream(sourcePath) << TRANSCRIPTION_LEXICON;
        ASSERT_TRUE(
            compileEnLexiconSource(sourcePath.c_str(), lexiconPath.c_str(), nullptr, &error))
            << error;
        ASSERT_EQ(openEnLexicon(lexicon, lexiconPath.c_str(), nullptr), 1);
    }
    void TearDown() override {
        releasePhoneTables();
        for (const std::string &p : {rulesPath, sourcePath, lexiconPath})
            unlink(p.c_str());
    }

    std::string spell(const char *token, const char *kind = nullptr, int variant = GB,
                      size_t room = 768) {
        std::vector<char> out(room);
        char *end = spellWord(nullptr, rules, token, kind, nullptr, variant, out.data(),
                              out.data() + out.size());
        return std::string(out.data(), end);
    }
    // Puts a blank on both sides of the letters before they go to the rules. The result keeps its
    // closing separator of three characters, which spell drops at the end of a token, so tests cut
    // it off to compare the two.
    std::string rulesOf(const std::string &letters) {
        char out[768];
        std::string word = " " + letters + " ";
        return std::string(
            out, transcribeByRules(nullptr, rules, word.c_str(), nullptr, out, out + sizeof out));
    }
    // The transcription, its source, or "null".
    std::string transcribe(const char *word, int variant = GB, int *source = nullptr) {
        char out[768];
        int from = -1;
        char *end =
            transcribeWord(sources, word, nullptr, nullptr, variant, out, out + sizeof out, &from);
        if (source)
            *source = from;
        return end ? std::string(out, end) : "null";
    }

    // Members are initialised in the order written: module takes the address of sink, and sources
    // takes in module, rules and lexicon, so keep it below them.
    std::string rulesPath = temporary("rules"), sourcePath = temporary("lexicon.txt"),
                lexiconPath = temporary("lexicon");
    TransRules rules{nullptr};
    EnLexicon lexicon{nullptr};
    test::CaptureTrace sink;
    Reporter module{&sink, 0, nullptr, "en_transcri"};
    EnWordSources sources{&module, rules, &lexicon, false};
};

} // namespace

// Each word ends in a separator, the last one too. The British cases put "and" before a remainder
// under a hundred: 1005 reads one thousand and five. In 3000120 nothing joins the million to the
// one hundred, and the "and" falls before twenty.
TEST_F(EnTranscription, NumbersReadInWordsOfTheVariant) {
    const struct {
        long value;
        int variant;
        const char *words;
    } cases[] = {
        {0, GB, "z * i@ . r ou | "},
        {0, US, "z * i . r ou | "},
        {42, GB, "f * oo . t ii | t * uu | "},
        {42, US, "f * oo r . t ii | t * uu | "},
        {14, US, "f oo r . t * ii n | "},
        {90, GB, "n * ai n . t ii | "},
        {-7, GB, "m * ai . n @ s | s * e . v n | "},
        {305, GB, "th r * ii | h ~ uh n . d r @ d | @ n d | f * ai v | "},
        {1005, GB, "w * uh n | th ~ au . z n d | @ n d | f * ai v | "},
        {2000000, US, "t * uu | m ~ i . l y @ n | "},
        {3000120, GB,
         "th r * ii | m ~ i . l i@ n | w * uh n | h ~ uh n . d r @ d | "
         "@ n d | t w * e n . t ii | "},
    };
    for (const auto &c : cases) {
        char out[256];
        char *end = readNumberWords(c.value, c.variant, out, out + sizeof out);
        EXPECT_EQ(std::string(out, end), c.words) << c.value;
    }
    char small[8];
    char *end = readNumberWords(42, GB, small, small + sizeof small);
    // The eight bytes hold seven characters and the terminator, so the reading of 42 stops after
    // "f * oo " and the end returned points at the terminator at index 7.
    EXPECT_EQ(end, small + 7);
    EXPECT_STREQ(small, "f * oo ");
}

// Digits without a kind are read as a number for 42 and 7, but one by one for 05, with its leading
// zero, and for 123, with three digits. Blanks and bytes without a reading add nothing, and the
// separator after the last piece is dropped.
TEST_F(EnTranscription, TokensAreSpelledPieceByPiece) {
    const struct {
        const char *token;
        const char *kind;
        int variant;
        const char *spoken;
    } cases[] = {
        {"42", nullptr, GB, "f * oo . t ii | t * uu"},
        {"42", nullptr, US, "f * oo r . t ii | t * uu"},
        {"05", nullptr, GB, "z * i@ . r ou | f * ai v"},
        {"123", nullptr, GB, "w * uh n | t * uu | th r * ii"},
        {"7", nullptr, GB, "s * e . v n"},
        {"a", nullptr, GB, "* ei"},
        {"R", nullptr, US, "* aa"},
        {"z", nullptr, GB, "z * e d"},
        {" ", nullptr, GB, ""},
        {"", nullptr, GB, ""},
        {"+-", nullptr, GB, "p l * uh s | m * ai . n @ s"},
        {"U.S.", "_INITIALS_", GB, "y * uu | * e s"},
        {"BBC", "_UC_", US, "b * ii | b * ii | s * ii"},
        {"Z9", "_ALPHANUM_", US, "z * ii | n * ai n"},
        {"\x80", nullptr, US, "y * u . r ou"},
        {"\xe9", "_UC_", GB, "* ii | @ . k y ~ uu t"},
        {"\x81", nullptr, GB, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spell(c.token, c.kind, c.variant), c.spoken) << c.token;
}

// The cutter's consonant words: one whose only vowel letter is a lower-case y after its first
// letter is read by the rules, the others name their letters.
TEST_F(EnTranscription, ConsonantWordsWithAVowelYAreReadByTheRules) {
    const struct {
        const char *token;
        bool byRules;
    } cases[] = {
        {"shyly", true}, {"Flynt", true}, {"rhythms", true}, {"by", true},   {"Lynch's", true},
        {"BBC", false},  {"hmm", false},  {"yrs", false},    {"NYC", false}, {"Mr", false},
    };
    for (const auto &c : cases) {
        // The rules get lower-case letters, so the expected text is made from a lowered copy. The
        // token keeps its capitals, since the Y of NYC must not count as a vowel. The cast keeps
        // tolower's argument in range where char is signed.
        std::string lowered(c.token);
        for (char &ch : lowered)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        std::string read = rulesOf(lowered);
        std::string expected = c.byRules ? read.substr(0, read.size() - 3) : spell(c.token, "_UC_");
        EXPECT_EQ(spell(c.token, "_CONSONANTS_"), expected) << c.token;
    }
}

TEST_F(EnTranscription, LetterRunsGoToTheRulesInChunks) {
    std::string cat = rulesOf("cat");
    ASSERT_GT(cat.size(), 3u);
    ASSERT_EQ(cat.substr(cat.size() - 3), " | ");
    const std::string cut = cat.substr(0, cat.size() - 3);
    EXPECT_EQ(spell("Cat"), cut);
    // Every character after the run is its own piece; the word separator of the
    // run stays.
    EXPECT_EQ(spell("cat+"), cat + "p l * uh s");
    EXPECT_EQ(spell("cat 7"), cat + "s * e . v n");
    // The apostrophe and the hyphen belong to the run.
    EXPECT_EQ(spell("c'a-t"), rulesOf("c'a-t").substr(0, rulesOf("c'a-t").size() - 3));

    std::string letters;
    for (int i = 0; i < 300; i++)
        letters += "bad"[i % 3];
    // A run is cut after every 125 letters, so 300 letters give chunks of 125, 125 and 50. Each
    // goes to the rules alone and leaves its own separator; only the last separator is dropped.
    std::string chunks = rulesOf(letters.substr(0, 125)) + rulesOf(letters.substr(125, 125)) +
                         rulesOf(letters.substr(250));
    EXPECT_EQ(spell(letters.c_str(), nullptr, GB, 8192), chunks.substr(0, chunks.size() - 3));
    // A last chunk of one letter is named.
    std::string run(126, 'b');
    EXPECT_EQ(spell(run.c_str(), nullptr, GB, 8192), rulesOf(run.substr(0, 125)) + "b * ii");
    // A result cut at the end of the area keeps its text.
    EXPECT_EQ(spell(letters.c_str(), nullptr, GB, 20).size(), 19u);
}

// The clitic is split off, the stem looked up and the ending fitted to it: 's is s after it, z
// after well, and a syllable of its own after bus, with a vowel that depends on the variant. The
// byte \x92 counts as an apostrophe, and a bare one after boys adds nothing.
TEST_F(EnTranscription, WordsComeFromTheLexiconWithClitics) {
    const struct {
        const char *word;
        int variant;
        const char *transcription;
    } cases[] = {
        {"boys'", GB, "b oi z"},       {"Boys\x92", GB, "b oi z"},    {"it's", GB, "i t s"},
        {"bus's", GB, "b uh s . i z"}, {"bus's", US, "b uh s . @ z"}, {"well's", GB, "w e l z"},
        {"see's", GB, "s ii z"},       {"it'd", GB, "i t d"},         {"it'll", GB, "i t . l"},
        {"it've", GB, "i t . @ v"},    {"itn't", GB, "i t . n t"},
    };
    for (const auto &c : cases) {
        int source = -1;
        EXPECT_EQ(transcribe(c.word, c.variant, &source), c.transcription) << c.word;
        EXPECT_EQ(source, EN_PRON_LEXICON) << c.word;
    }
    // Initials the lexicon holds without a reading name their letters, the dots passed over,
    // as when they are not there; the clitic's stem too. Another kind reads the dot.
    const struct {
        const char *word, *kind, *transcription;
    } initials[] = {
        {"U.S", "_INITIALS_", "y * uu | * e s"},
        {"U.S's", "_INITIALS_", "y * uu | * e s . i z"},
        {"U.S", nullptr, "y * uu | d * o t | * e s"},
    };
    for (const auto &c : initials) {
        char out[128];
        int source = -1;
        char *end =
            transcribeWord(sources, c.word, c.kind, "NNP", GB, out, out + sizeof out, &source);
        ASSERT_NE(end, nullptr) << c.word;
        EXPECT_EQ(std::string(out, end), c.transcription) << c.word;
        EXPECT_EQ(source, EN_PRON_LEXICON) << c.word;
    }
    // Too short to carry a clitic, and not in the lexicon.
    for (const char *word : {"'s", "'", "cat"}) {
        char out[64];
        // Gives null where the lexicon has no stem, while transcribeWord goes on to the rules, as
        // the cat cases below show.
        EXPECT_EQ(lookupWithClitics(sources, word, nullptr, nullptr, GB, out, out + sizeof out),
                  nullptr)
            << word;
    }
    // A stem outside the lexicon is transcribed itself.
    int source = -1;
    EXPECT_EQ(transcribe("cat's"), spell("cat") + " s");
    EXPECT_EQ(transcribe("cat", GB, &source), spell("cat"));
    EXPECT_EQ(source, EN_PRON_RULES);
}

// Empty parts and closing hyphens are passed over. Neighbouring parts the lexicon lacks are read
// together, hyphens included: cat-bad-it gives one reading of cat-bad- and then the entry for it.
// In cat-well-bad the entry stands between them, so cat- and bad are read apart.
TEST_F(EnTranscription, CompoundsJoinTheirParts) {
    const struct {
        const char *word;
        std::string transcription;
    } cases[] = {
        {"well-known", "w e l + n ou n"},
        {"well--known--", "w e l + n ou n"},
        {"cat-well-bad", spell("cat-") + " | w e l | " + spell("bad")},
        {"cat-bad-it", spell("cat-bad-") + " + i t"},
        {"a-b-", spell("a-b")},
    };
    for (const auto &c : cases) {
        int source = -1;
        EXPECT_EQ(transcribe(c.word, GB, &source), c.transcription) << c.word;
        EXPECT_EQ(source, EN_PRON_COMPOUND) << c.word;
    }
}

// A word with a clitic is logged whole, as boys' shows, while a compound logs its parts in order
// and has no line for itself. A lookup that fails leaves no line, so cat shows just the rules.
TEST_F(EnTranscription, VerboseTracesNameTheSource) {
    sources.verbose = true;
    transcribe("boys'");
    transcribe("cat");
    transcribe("cat-well");
    EXPECT_EQ(sink.texts(), "Dictionary boys' b oi z\nNRL rules cat " + spell("cat") +
                                "\nNRL rules cat- " + spell("cat-") + "\nDictionary well w e l\n");
}
