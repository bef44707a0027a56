/*
 * Runs the Dutch word module from lexicon source to output items. The fixture's start() writes a
 * small source into a scratch directory, compiles it, gives the harness the file and parameters,
 * and then starts the module. feed() sends in a word, and words() flushes and renders what left as
 * text, which the tests compare. Other tests question the module directly or search its trace. The
 * header's stamps must agree with those the module holds, or the start fails with ERR_CONFIG.
 */
#include <gtest/gtest.h>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/nl/nl_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_rules.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const char *const TRANS = "Thu Dec 29 16:42:08 2016";
const char *const TAGS = "Thu Dec 29 16:41:43 2016";
// The trailing " $" is part of the value: a header with "28026" alone is refused.
const char *const REVISION = "28026 $";

// Number words, "en", two abbreviations with their suffixes and a noun with its plural rule.
const char *const ENTRIES = "twee\ttwe'\tDAC...\ttwee\n"
                            "drie\tdri'\tDAC...\tdrie\n"
                            "honderd\tfi,nd@rt\tDAC...\thonderd\n"
                            "en\tEn\tCC\ten\n"
                            "havo\tha'vo\tNCns..\thavo\n"
                            "'ers\t@rs\tNCnp..\t'ers\n"
                            "tv\tte,ve'\tNCns..\ttv\n"
                            "'tje\tc@\tNCdsn.\t'tje\n"
                            "maan\tma'n\tNCns..\tmaan\n";

class NlLexique : public ::testing::Test {
protected:
    // The name serves both the source and the compiled file, so a test that starts several modules
    // in the one scratch directory passes a different name for each lexicon it wants to keep.
    NlLexiqueModule &start(test::ModuleHarness &harness, const std::string &header,
                           const char *name = "nl.lex") {
        std::string source = "[header]\n" + header + "[entries]\n" + ENTRIES;
        std::string out = dir.path + "/" + name;
        std::string error;
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns a reference.
        EXPECT_TRUE(
            compileLexiconSource(dir.write(std::string(name) + ".txt", source), out, &error))
            << error;
        // The file and both parameters are handed over before the start, as the module checks the
        // lexicon header while it starts.
        harness.file("lexiconFile", out.c_str());
        harness.param("recursive.morphology", "0");
        harness.param("accentuation", "1");
        return harness.start<NlLexiqueModule>();
    }
    NlLexiqueModule &start() {
        return start(h, std::string("transrules = ") + TRANS + "\ntagrules = " + TAGS +
                            "\npronounce = " + REVISION + "\n");
    }
    void feed(const char *text, const char *kind = "_LC_") {
        auto w = std::make_unique<LngstItem>();
        // The tests write accented letters as single CP1252 bytes, so the item has to declare that
        // encoding.
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->comment = kind;
        // Ownership passes to the harness; w is null afterwards.
        h.feed(std::move(w));
    }
    // The words that left: word/tags/transcription.
    std::string words() {
        // The flush has to come before the output is read, or words not yet sent on would be
        // missing from the text.
        h.flush();
        std::string out;
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            // The type test above is what makes this cast valid.
            const auto &w = static_cast<const LngstItem &>(*item);
            if (!w.word)
                continue;
            // A missing tag or transcription becomes an empty field, so both slashes stay. This is
            // why an untagged part shows as "driehonderd//".
            out += std::string(out.empty() ? "" : " ") + w.word.get() + "/" +
                   (w.tag ? w.tag.get() : "") + "/" + (w.xsc ? w.xsc.get() : "");
        }
        // Emptied so that the next call in the same test returns just the words fed since this
        // one.
        h.output.clear();
        return out;
    }

    // Declared before h and so destroyed after it: the harness goes first, then the directory that
    // holds its lexicon file.
    test::ScratchDir dir;
    test::ModuleHarness h;
};

} // namespace

TEST_F(NlLexique, ChecksTheLexiconHeaderAgainstItsStamps) {
    NlLexiqueModule &m = start();
    // The test header has no field for the cut, diacritics and morphology stamps, so these are
    // read from the module alone.
    EXPECT_STREQ(m.cutRulesStamp(), "Thu Dec 29 16:41:41 2016");
    EXPECT_STREQ(m.diacrRulesStamp(), "Thu Dec 29 16:41:41 2016");
    EXPECT_STREQ(m.morphRulesStamp(), "Tue Jan 24 17:58:44 2017");
    EXPECT_STREQ(m.tagRulesStamp(), TAGS);
    EXPECT_STREQ(m.transRulesStamp(), TRANS);
    EXPECT_STREQ(m.pronounceTestRevision(), REVISION);
    EXPECT_STREQ(m.morphTagPatterns(), "N...../V../C./A..../P.....");
    EXPECT_STREQ(m.punctuationTag(".", 1), "F");
    EXPECT_EQ(m.cutRules()[0].line, 21);
    EXPECT_EQ(m.diacrRules()[0].program, nullptr);
    EXPECT_STREQ(m.codeStrings()['X'], "I'ks");

    // A header without the rule fields is accepted.
    test::ModuleHarness bare;
    start(bare, "", "bare.lex");
    struct Case {
        const char *trans, *tags, *revision, *message;
    } cases[] = {
        {"Thu Dec 29 16:42:09 2016", TAGS, REVISION, "different set of transcription rules"},
        {TRANS, "Thu Dec 29 16:41:44 2016", REVISION, "different set of grammatical tag rules"},
        {TRANS, TAGS, "28026", "different test to ensure transcriptions are pronounceable"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness other;
        std::string header = std::string("transrules = ") + c.trans + "\ntagrules = " + c.tags +
                             "\npronounce = " + c.revision + "\n";
        // Each row spoils one of the three header fields and leaves the other two right. The
        // harness is new on each pass, so the message looked for below cannot come from an earlier
        // row.
        EXPECT_EQ(test::thrownCode([&] { start(other, header, "bad.lex"); }), ERR_CONFIG);
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

TEST_F(NlLexique, VowelLettersAndPronounceableNouns) {
    NlLexiqueModule &m = start();
    // The position of a full stop matters: "a." has no vowel letter but "b.a" has one. With
    // "NPe..." as its sole tag "auto" gives 0, while a second tag, after either "/" or ";", brings
    // it back to 1.
    struct Vowel {
        const char *text;
        const char *tags;
        int has;
    } vowels[] = {
        {"ja", nullptr, 1},           {"pst", nullptr, 0},          {"y", nullptr, 1},
        {"\xFF", nullptr, 0},         {"\xE3\xF5\xF8", nullptr, 0}, {"\xE6", nullptr, 1},
        {"a.", nullptr, 0},           {"b.a", nullptr, 1},          {"auto", "NPe...", 0},
        {"auto", "NPe.../NPn...", 1}, {"auto", "NCns..;NPe...", 1},
    };
    for (const Vowel &v : vowels)
        EXPECT_EQ(m.hasVowelLetter(v.text, std::strlen(v.text), v.tags), v.has) << v.text;
    // The tag decides whether the sounds are judged: "pst" passes without tags, as a verb and as
    // an adjective, but fails as "NCns..". Among nouns the order of sounds counts, since "mpa"
    // passes and "pma" does not.
    struct Pronounce {
        const char *transcription;
        const char *tags;
        int pronounceable;
    } cases[] = {
        {"pst", nullptr, 1},  {"pst", "V.ip1s", 1},  {"pst", "AQs..", 1},
        {"pst", "NCns..", 0}, {"ma'n", "NCns..", 1}, {"pma", "NCns..", 0},
        {"mpa", "NCns..", 1}, {"a-a", "NCns..", 0},  {"a|e", "NCns..", 1},
    };
    for (const Pronounce &c : cases)
        EXPECT_EQ(m.isPronounceable(c.transcription, std::strlen(c.transcription), c.tags),
                  c.pronounceable)
            << c.transcription << " " << (c.tags ? c.tags : "");
}

// Every word has the 190 analyses of its last byte; words in -en have more than 200, all tried.
TEST_F(NlLexique, AWordTriesAllItsAnalyses) {
    start();
    feed("lopen");
    feed("honderden");
    // Called for its flush; the text it returns is not needed, because the check is on the trace.
    words();
    EXPECT_FALSE(h.trace.contains("stopped after")) << h.trace.texts();
}

TEST_F(NlLexique, CutsMorphologyAndSpelling) {
    start();
    // The part before the group need not be in the lexicon: it is transcribed by rule.
    feed("driehonderdentwee");
    // The first part has no tag, having no entry, while "en" and "twee" carry the tags and
    // transcriptions of their entries.
    EXPECT_EQ(words(), "driehonderd//dri'hOn.d@rt en/CC/En twee/DAC.../twe'");
    feed("havo'ers");
    EXPECT_EQ(words(), "havo/NCns../ha'vo 'ers/NCnp../@rs");
    feed("tv'tje");
    EXPECT_EQ(words(), "tv/NCns../te,ve' 'tje/NCdsn./c@");
    // The plural of maan keeps the lexicon's stress where the rules read its vowel anew.
    feed("manen");
    std::string manen = words();
    // The first slash is at index 5, so the search from 6 finds the one after the tags, at 12.
    // Adding 5 keeps 17 characters, up to "ma'n", and leaves the rest of the output out of this
    // check.
    EXPECT_EQ(manen.substr(0, manen.find('/', 6) + 5), "manen/NCnp../ma'n") << manen;
    // The new part's -en is a schwa, as the whole word read by rule has it.
    EXPECT_EQ(manen.substr(0, manen.find('/', 6) + 7), "manen/NCnp../ma'n@n") << manen;
    // No vowel letter: read letter by letter.
    feed("pst");
    std::string pst = words();
    // A search rather than a comparison, so the tags given to the word are left open.
    EXPECT_NE(pst.find("/pe'E'ste'"), std::string::npos) << pst;
}

TEST(NlLexiqueCase, CapitalsFoldToTheirSmallLetters) {
    // The distance differs by range: 0xC9 moves by 0x20, 0x8A by 0x10 and 0x9F by 0x60. 0xD7 is
    // the multiplication sign in the middle of the accented capitals and must stay as it is, like
    // 0xDF, which is already a small letter.
    const unsigned char pairs[][2] = {{'A', 'a'},   {'Z', 'z'},   {0xC9, 0xE9}, {0xDE, 0xFE},
                                      {0xD7, 0xD7}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x9F, 0xFF},
                                      {'a', 'a'},   {0xDF, 0xDF}, {'1', '1'}};
    // The cast prints a failing byte as a number instead of a raw character.
    for (const auto &p : pairs)
        EXPECT_EQ(nl_lowerCp1252(p[0]), p[1]) << int(p[0]);
}

TEST_F(NlLexique, VerboseTracesNameTheRuleLines) {
    // Set before start(), so that the module starts with verbose on and writes the traces searched
    // for below.
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    start();
    feed("manen");
    feed("driehonderdentwee");
    feed("Boeing", "_IC_");
    words();
    // The base names the rule sources of its own traces; the lines are the Dutch rules'.
    EXPECT_TRUE(h.trace.contains(" (14): rule applied with 'maan'")) << h.trace.texts();
    EXPECT_TRUE(h.trace.contains(" (23): rule matches word")) << h.trace.texts();
    EXPECT_TRUE(h.trace.contains("nl_lexique_tagrules (738): rule applied")) << h.trace.texts();
}
