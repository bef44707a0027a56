/*
 * Runs the Arabic lexicon module in a harness on small lexicons compiled on the spot and compares
 * the words that leave with the expected ones. The source text is compiled by start, which then
 * starts the module; feed hands over words, and words flushes the harness and renders the output
 * as one string. The module must be started before the first feed, and it starts only on a lexicon
 * whose three header stamps it accepts.
 */
#include <gtest/gtest.h>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// The stamps of the module's own rule data. A lexicon with one of them changed is refused, so
// these must follow whenever that data changes.
const char *const TRANS = "Tue Oct 11 18:00:13 2016";
const char *const TAGS = "Tue Oct 11 17:59:54 2016";
const char *const REVISION = "25930 $";

// The lexicon source of the given stamps and cp1256 entries.
std::string lexiconSource(const char *trans, const char *tags, const char *revision,
                          const std::string &entries) {
    return std::string("[header]\ntransrules = ") + trans + "\ntagrules = " + tags +
           "\npronounce = " + revision + "\n[entries]\n" + entries;
}

class ArLexiqueChain : public ::testing::Test {
protected:
    ArLexiqueModule &start(test::ModuleHarness &harness, const std::string &source) {
        std::string out = dir.path + "/ar.lex";
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value; after a failed compile the start is still tried.
        EXPECT_TRUE(compileLexiconSource(dir.write("ar.lex.txt", source), out, &error)) << error;
        harness.file("lexiconFile", out.c_str());
        harness.param("recursive.morphology", "0");
        harness.param("accentuation", "1");
        return harness.start<ArLexiqueModule>();
    }
    void feed(const std::string &text, const char *kind = "_LC_") {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1256;
        w->word = text.c_str();
        w->comment = kind;
        h.feed(std::move(w));
    }
    // The words that left, each with its tags and transcription.
    std::string words() {
        h.flush();
        std::string out;
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            // Only an absent word is skipped. An empty one stays, which is how an empty proclitic
            // shows up as "|Cpn_0;...|".
            if (!w.word)
                continue;
            out += std::string(out.empty() ? "" : " ") + w.word.get() + "|" +
                   (w.tag ? w.tag.get() : "") + "|" + (w.xsc ? w.xsc.get() : "");
        }
        return out;
    }

    test::ScratchDir dir;
    test::ModuleHarness h{"ar-SA"};
};

} // namespace

TEST_F(ArLexiqueChain, RefusesALexiconOfOtherStamps) {
    struct Case {
        const char *trans, *tags, *revision, *message;
    } cases[] = {
        {"Tue Oct 11 18:00:14 2016", TAGS, REVISION, "different set of transcription rules"},
        {TRANS, "Tue Oct 11 17:59:55 2016", REVISION, "different set of grammatical tag rules"},
        {TRANS, TAGS, "25931 $", "different test to ensure transcriptions are pronounceable"},
    };
    for (const Case &c : cases) {
        // Each case alters one stamp by a single second or revision number, and a new harness
        // keeps its messages apart from those of the other cases.
        test::ModuleHarness other("ar-SA");
        std::string source = lexiconSource(c.trans, c.tags, c.revision, "\xC8\xC8\tbab\n");
        EXPECT_EQ(test::thrownCode([&] { start(other, source); }), ERR_CONFIG);
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

TEST_F(ArLexiqueChain, WordsFromTheLexiconTheGuessesAndTheCutRules) {
    start(h, lexiconSource(TRANS, TAGS, REVISION,
                           "\xDF\xCA\xC8\tkatab\tVcaes..\n"
                           "\xE6\twa\tCpc\n"
                           "3_\tTalATa\n"));
    feed("\xDF\xCA\xC8");             // in the lexicon
    feed("\xDF\xF6\xCA\xF3\xC7\xC8"); // guessed: tags by its ending, letter to sound
    feed("\xC8\xF8");                 // no vowel letter: spelled by the code strings
    feed("\xE6\xDF\xCA\xC8");         // cut into the conjunction and the verb
    feed("3", "_NUMBER_");            // read into the lexicon's key
    // Five words go in and six come out, since the fourth has no entry of its own and leaves as
    // two words. The number's entry has no tags, hence the two bars together.
    EXPECT_EQ(words(), "\xDF\xCA\xC8|Vcaes..|katab \xDF\xF6\xCA\xF3\xC7\xC8|N.anes.m|kitAb "
                       "\xC8\xF8|N.anes.m|bAgSaddaR2\" \xE6|Cpc|wa "
                       "\xDF\xCA\xC8|Vcaes..|katab 3_||TalATa");
    EXPECT_FALSE(h.trace.contains("[error]"));
}

TEST_F(ArLexiqueChain, EmptyGroupsOfTheCutRulesAreFoundUnderTheEmptyKey) {
    // The empty key holds the empty proclitics and enclitics.
    const std::string empty = "Cpn_0/Cpr_0/Cpi_0/Cpm_0/Cpc_0/Cen_0/Cer_0/Cei_0/Cem_0/Cec_0";
    // The first entry has an empty key, no transcription and ten tags parted by slashes. They
    // leave parted by semicolons, and only the five that fit the side: Cp before the verb, Ce
    // after the noun.
    start(h, lexiconSource(TRANS, TAGS, REVISION,
                           "\t\t" + empty + "\n" +
                               "\xDF\xCA\xC8\tkatab\tVcaes..\n"
                               "\xCF\xE4\xED\xC7\tdunyA\tNsaep..f\n"));
    // An empty proclitic before a verb (the rule of line 13), an empty enclitic after a noun
    // ending in alef (line 20).
    feed("\xDF\xCA\xC8");
    feed("\xCF\xE4\xED\xC7");
    EXPECT_EQ(words(), "|Cpn_0;Cpr_0;Cpi_0;Cpm_0;Cpc_0| \xDF\xCA\xC8|Vcaes..|katab "
                       "\xCF\xE4\xED\xC7|Nsaep..f|dunyA |Cen_0;Cer_0;Cei_0;Cem_0;Cec_0|");
    EXPECT_FALSE(h.trace.contains("[error]"));
}
