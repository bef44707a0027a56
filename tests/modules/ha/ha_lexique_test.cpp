/*
 * Checks the lexique modules of both languages: the data and scanners they hand out, the lexicons
 * they accept, the memo of earlier readings and the reading of numbers. Some tests call a bare
 * module that has only a reporter, while the lexicon test starts modules in a harness, since the
 * lexicon is opened during start. Where a protected setting matters, a small derived Probe reaches
 * it. The memo is tested by comparison: one module remembers, its twin does not, and their answers
 * must be equal.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/dje/dje_lexique.h"
#include "modules/dje/dje_lexique_data.h"
#include "modules/ha/ha_lexique.h"
#include "modules/ha/ha_lexique_data.h"
#include "modules/ha/ha_morph_scanner.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Goes through the module's own table and not the raw data, so a module that served the other
// language's strings would be caught: Qq is kuke in Hausa and kuku in Zarma.
std::string spell(LexiqueModule &m, const char *word) {
    std::string out;
    for (const char *p = word; *p; ++p)
        out += m.codeStrings()[static_cast<unsigned char>(*p)];
    return out;
}

// The slots serve the record's data, the Hausa scanners among them.
TEST(HaLexique, SlotsServeTheLanguagesData) {
    test::ModuleHarness h;
    HaLexiqueModule ha(&h.reporter);
    DjeLexiqueModule dje(&h.reporter);
    EXPECT_STREQ(ha.transRulesStamp(), "Tue Jun 28 23:22:53 2016");
    EXPECT_STREQ(ha.tagRulesStamp(), "Tue Jun 28 23:22:36 2016");
    EXPECT_STREQ(dje.morphRulesStamp(), "Tue Jan 24 18:24:09 2017");
    // These tables are compared by address, not by content. The cut and diacritic tables of both
    // languages start with the same kind of empty record, so their content would not tell the
    // languages apart.
    EXPECT_EQ(ha.cutRules(), hausaCutRules);
    EXPECT_EQ(dje.diacrRules(), zarmaDiacrRules);
    EXPECT_EQ(dje.morphTable(), zarmaMorphRecords);
    EXPECT_STREQ(ha.morphTagPatterns(), "Ns./V../C/A/P");
    EXPECT_STREQ(ha.punctuationTag(".", 1), "F");
    EXPECT_STREQ(dje.punctuationTag("?", 1), "F");
    EXPECT_EQ(spell(ha, "Qq"), "kuke");
    EXPECT_EQ(spell(dje, "Qq"), "kuku");
    EXPECT_EQ(spell(ha, "Jj"), "dZ\"edZ\"e");
    // The word is a writable array with a newline and a zero byte behind it, but the length
    // passed, 5, counts only the letters of kwana. The scanner returns 0 for it, while kare gives
    // 3, the length of the tag Nsm.
    char word[] = "kwana\n\0";
    char out[16] = "x";
    EXPECT_EQ(ha.runTagScanner(word, 5, out, sizeof out), 0u);
    EXPECT_EQ(ha.morphTable(), hausaMorphRecords);
    char noun[] = "kare\n\0";
    EXPECT_EQ(ha.runTagScanner(noun, 4, out, sizeof out), 3u);
    EXPECT_STREQ(out, "Nsm");
    // Here the length does include the marks: 0x02, the five letters of sannu and 0x03 make 7
    // bytes. The result 5 is the length of san:u, without the closing zero.
    char part[] = "\x02sannu\x03\0";
    EXPECT_EQ(ha.runTransScanner(part, 7, out, sizeof out, nullptr, nullptr), 5u);
    EXPECT_STREQ(out, "san:u");
    EXPECT_EQ(ha.transRuleLength(202), 1);
}

TEST(HaLexique, PronounceabilityAndVowelLetterSlots) {
    test::ModuleHarness h;
    HaLexiqueModule ha(&h.reporter);
    DjeLexiqueModule dje(&h.reporter);
    for (LexiqueModule *m :
         {static_cast<LexiqueModule *>(&ha), static_cast<LexiqueModule *>(&dje)}) {
        EXPECT_STREQ(m->pronounceTestRevision(), "25930 $");
        // A vowel followed by a full stop does not count, although the letter is there. The bytes
        // C6 B4 further down are the single letter ƴ, which does count.
        EXPECT_EQ(m->hasVowelLetter("a.", 2, nullptr), 0);
        EXPECT_EQ(m->hasVowelLetter("ka", 2, nullptr), 1);
        EXPECT_EQ(m->hasVowelLetter("\xc6\xb4", 2, nullptr), 1);
        // The tag has a say as well: strk passes as VT in both languages, but the same letters
        // fail below as a Hausa Nsf and as a Zarma Nsi.
        EXPECT_EQ(m->isPronounceable("strk", 4, "VT"), 1);
    }
    EXPECT_EQ(ha.isPronounceable("strk", 4, "Nsf"), 0);
    EXPECT_EQ(dje.isPronounceable("strk", 4, "Nsi"), 0);
    EXPECT_EQ(ha.isPronounceable("kara", 4, "Nsf"), 1);
}

// The lexicons of data/ open with their language's stamps; a lexicon of other letter-to-sound
// rules (its header's fourth field) is refused. Every lexique shares the one built-in coding
// table.
TEST(HaLexique, OpensItsLexiconAndRefusesOtherRules) {
    struct Probe : HaLexiqueModule {
        using HaLexiqueModule::HaLexiqueModule;
        const LexiconCodings *codings() const { return codings_; }
    };
    test::ScratchDir dir;
    std::string error;
    const std::string ha = dir.path + "/ha.lex", dje = dir.path + "/dje.lex";
    ASSERT_TRUE(
        compileLexiconSource(TESSIVANE_TEST_DATA "/../../data/ha/ha_lexicon.txt", ha, &error))
        << error;
    ASSERT_TRUE(
        compileLexiconSource(TESSIVANE_TEST_DATA "/../../data/dje/dje_lexicon.txt", dje, &error))
        << error;
    const std::string other = dir.path + "/other.lex";
    // Only transrules departs from the Hausa stamps, by one second: 23:22:54 against 23:22:53. The
    // tagrules and pronounce fields match, so the refusal is tied to the transcription rules.
    ASSERT_TRUE(compileLexiconSource(
        dir.write("other.txt", "[header]\ncodings = builtin\ntransrules = Tue Jun 28 23:22:54 "
                               "2016\ntagrules = Tue Jun 28 23:22:36 2016\npronounce = 25930 "
                               "$\n[entries]\nsannu\tsan:u\tI\tsannu\n"),
        other, &error))
        << error;
    // Must run before start, because start opens the lexicon and throws ERR_CONFIG when it is
    // refused.
    auto open = [](test::ModuleHarness &h, const std::string &lexicon) {
        h.file("lexiconFile", lexicon.c_str());
        h.param("recursive.morphology", "0");
        h.param("accentuation", "0");
    };
    test::ModuleHarness first, second, zarma, refused;
    open(first, ha);
    open(second, ha);
    open(zarma, dje);
    open(refused, other);
    Probe &a = first.start<Probe>();
    Probe &b = second.start<Probe>();
    EXPECT_NO_THROW(zarma.start<DjeLexiqueModule>());
    EXPECT_NE(a.codings(), nullptr);
    EXPECT_EQ(a.codings(), b.codings());
    EXPECT_EQ(test::thrownCode([&] { refused.start<HaLexiqueModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(refused.trace.contains("lexicon requires a different set of transcription rules"))
        << refused.trace.texts();
}

// A word read again is answered as its first reading was, whatever tag group it is read with,
// in both languages and past the memo's slots, where words take each other's and are read anew.
TEST(HaLexique, RepeatedReadingsAnswerAsTheRulesDo) {
    // The flag is set in the constructor, before the first reading, so that a module either
    // remembers from the start or reads each word by the rules.
    struct Probe : HaLexiqueModule {
        explicit Probe(const Reporter *owner, bool remember) : HaLexiqueModule(owner) {
            rememberReadings_ = remember;
        }
    };
    struct ZarmaProbe : DjeLexiqueModule {
        explicit ZarmaProbe(const Reporter *owner, bool remember) : DjeLexiqueModule(owner) {
            rememberReadings_ = remember;
        }
    };
    test::ModuleHarness h;
    Probe haKept(&h.reporter, true), haRead(&h.reporter, false);
    ZarmaProbe djeKept(&h.reporter, true), djeRead(&h.reporter, false);
    // The same spellings with no tags, empty tags and several tag groups, and a spelling that
    // ends as another's tags begin.
    const struct {
        const char *word;
        const char *tags;
    } reads[] = {{"kare", nullptr},  {"kare", "Nsf"},    {"kare", ""},        {"kare", "VT"},
                 {"kare", "Nsm"},    {"strk", "Nsf"},    {"strk", nullptr},   {"kare/N", "sf"},
                 {"kare", "N"},      {"sannu", "VT"},    {"sannu", nullptr},  {"hããrì", "Nsi"},
                 {"hããrì", nullptr}, {"ɗan'uwa", "Nsm"}, {"ɗan'uwa", nullptr}};
    const std::pair<LexiqueModule *, LexiqueModule *> modules[] = {{&haKept, &haRead},
                                                                   {&djeKept, &djeRead}};
    // The second round repeats words of the first, so the remembering module has earlier readings
    // to draw on while its twin works them out again. guessTags follows transcribe for the same
    // spelling, which shows that a reading made with given tags does not colour the guess.
    for (auto [kept, read] : modules)
        for (int round = 0; round < 2; round++)
            for (const auto &r : reads) {
                const size_t n = std::strlen(r.word);
                EXPECT_EQ(kept->transcribe(r.word, n, r.tags), read->transcribe(r.word, n, r.tags))
                    << r.word << " " << (r.tags ? r.tags : "(none)");
                EXPECT_EQ(kept->guessTags(r.word, n), read->guessTags(r.word, n)) << r.word;
            }
    // More words than the memo has slots, then some of the first of them again.
    std::vector<std::string> many;
    for (int i = 0; i < 5000; i++)
        many.push_back("ka" + std::to_string(i) + "ra");
    // The first pass reads all 5000 words. The second takes steps of 97 (words 0, 97, 194 and so
    // on, 52 in all) and so comes back to words whose slots later ones may have taken.
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < many.size(); i += pass ? 97 : 1) {
            const std::string &w = many[i];
            ASSERT_EQ(haKept.transcribe(w.data(), w.size(), "Nsf"),
                      haRead.transcribe(w.data(), w.size(), "Nsf"))
                << w;
            ASSERT_EQ(haKept.guessTags(w.data(), w.size()), haRead.guessTags(w.data(), w.size()))
                << w;
        }
}

} // namespace

// The number slot reads through each language's own readers.
TEST(HaLexique, NumberSlotReadsTheLanguagesNumbers) {
    test::ModuleHarness h;
    HaLexiqueModule ha(&h.reporter);
    DjeLexiqueModule dje(&h.reporter);
    const struct {
        LexiqueModule *module;
        // The ō of the Hausa word is a plain o followed by a combining macron, whereas à is one
        // precomposed letter. The comparison is by bytes, so another way of writing the same
        // letters would fail.
        const char *first; // the first word of 12
    } cases[] = {{&ha, "g\x6f\xcc\x84m\xc3\xa0"}, {&dje, "\xc3\xacw\xc3\xa1y"}};
    for (const auto &c : cases) {
        ReadingList list;
        // readNumbers is given no text of its own: the digits come from the list and the kind from
        // the word, so both must be set first.
        setReadingInput(list, "12", 2);
        LexiqueWord word;
        word.tokenKinds = TOKEN_NUMBER;
        EXPECT_GT(c.module->readNumbers(list, word, 0), 0);
        // An assertion that stops the test, since the next line takes piece 0 without checking
        // that there is one.
        ASSERT_GT(getReadingCount(list), 0u);
        EXPECT_STREQ(getReadingPiece(list, 0)->output, c.first);
    }
}
