#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/fr/fr_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_rules.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const char *const TRANS = "Mon Apr  3 17:22:26 2017";
const char *const TAGS = "Mon Apr  3 17:19:04 2017";
const char *const REVISION = "25930 $";

class FrLexique : public ::testing::Test {
protected:
    FrLexiqueModule &start(const char *trans = TRANS, const char *tags = TAGS,
                           const char *revision = REVISION) {
        std::string source = std::string("[header]\ntransrules = ") + trans +
                             "\ntagrules = " + tags + "\npronounce = " + revision +
                             "\n[entries]\n1_\tUN\"(N)\tNcms\tun\nle\tLE\tDa-ms-d\tle\n"
                             "douze\tDUZE\tMc\tdouze\nheure\tOE\"RE\tNcfs\theure\n"
                             "trente\tTRAN\"TE\tMc\ttrente\n";
        std::string src = dir.write("fr.lex.txt", source);
        std::string out = dir.path + "/fr.lex";
        std::string error;
        EXPECT_TRUE(compileLexiconSource(src, out, &error)) << error;
        h.file("lexiconFile", out.c_str());
        h.param("recursive.morphology", "0");
        h.param("accentuation", "1");
        return h.start<FrLexiqueModule>();
    }
    void feed(const char *text, const char *kind) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->comment = kind;
        h.feed(std::move(w));
    }
    void endSentence() {
        auto s = std::make_unique<SgmItem>();
        s->code = SGM_PHR;
        h.feed(std::move(s));
    }
    // The words that left, with their transcriptions.
    std::string words() {
        h.flush();
        std::string out;
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            if (!w.word)
                continue;
            out += std::string(out.empty() ? "" : " ") + w.word.get();
            if (w.xsc)
                out += std::string("/") + w.xsc.get();
        }
        return out;
    }

    test::ScratchDir dir;
    test::ModuleHarness h;
};

TEST_F(FrLexique, AcceptsALexiconOfItsStampsAndRefusesOthers) {
    start();
    struct Case {
        const char *trans, *tags, *revision, *message;
    } cases[] = {
        {"Mon Apr  3 17:22:27 2017", TAGS, REVISION, "different set of transcription rules"},
        {TRANS, "Mon Apr  3 17:19:05 2017", REVISION, "different set of grammatical tag rules"},
        {TRANS, TAGS, "25931 $", "different test to ensure transcriptions are pronounceable"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness other;
        std::string source = std::string("[header]\ntransrules = ") + c.trans +
                             "\ntagrules = " + c.tags + "\npronounce = " + c.revision +
                             "\n[entries]\nle\tLE\n";
        std::string out = dir.path + "/bad.lex";
        std::string error;
        ASSERT_TRUE(compileLexiconSource(dir.write("bad.txt", source), out, &error)) << error;
        other.file("lexiconFile", out.c_str());
        other.param("recursive.morphology", "0");
        other.param("accentuation", "1");
        EXPECT_EQ(test::thrownCode([&] { other.start<FrLexiqueModule>(); }), ERR_CONFIG);
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

TEST_F(FrLexique, SlotConstants) {
    FrLexiqueModule &m = start();
    EXPECT_STREQ(m.cutRulesStamp(), "Mon Apr  3 17:19:03 2017");
    EXPECT_STREQ(m.diacrRulesStamp(), "Mon Apr  3 17:19:04 2017");
    EXPECT_STREQ(m.morphRulesStamp(), "Mon Apr  3 17:14:04 2017");
    EXPECT_STREQ(m.morphTagPatterns(), "V.n/A..sm/NC..s./P.../D.../R./S./C./I/F/O/X");
    EXPECT_STREQ(m.punctuationTag(".", 1), "F");
    EXPECT_STREQ(m.tagRulesStamp(), TAGS);
    EXPECT_STREQ(m.transRulesStamp(), TRANS);
    EXPECT_STREQ(m.pronounceTestRevision(), REVISION);
    // The cut-rule table is its end record: no French word is cut by rule.
    ASSERT_NE(m.cutRules(), nullptr);
    EXPECT_EQ(m.cutRules()->program, nullptr);
}

TEST_F(FrLexique, CharacterNames) {
    FrLexiqueModule &m = start();
    const char *const *names = m.codeStrings();
    struct Case {
        uint8_t byte;
        const char *name;
    } cases[] = {{'0', "ZEI\"RAU\""},
                 {'1', "UN\"(N)"},
                 {'9', "NOE\"F(-V)"},
                 {'@', "AROBAZE"},
                 {'%', "POU\"RSAN\"(T)"},
                 {'&', "EI\""},
                 {0x80, "EU\"RAU\""},
                 // Letters by their French names, with no quote the phoneme list lacks.
                 {'A', "A"},
                 {'a', "A"},
                 {'S', "AI\"S"},
                 {'o', "AU\""},
                 {0xB0, "DEGREI\""},
                 {'b', "BEI\""},
                 {0xBD, "UN\"DMI"},
                 {0, "NUL"},
                 {0x7F, "SUPRIME"},
                 {'.', "PWIN\""}, // inside an address
                 // The signs' names as said: dièse, souligné (its gn one phoneme), guillemet.
                 {'#', "DYAI\"Z"},
                 {'_', "SOU\"LINJ\"EI\""},
                 {'"', "GIYMAI\""},
                 {0xD7, "FWA"},
                 {0x81, ""},
                 {0x9D, ""}};
    for (const Case &c : cases)
        EXPECT_STREQ(names[c.byte], c.name) << int(c.byte);
}

TEST_F(FrLexique, DiacriticRulesRestoreAccentsOfWordStarts) {
    FrLexiqueModule &m = start();
    std::string word = "abcedaire";
    EXPECT_EQ(applyDiacrRules(m, word.data(), word.size()), 1);
    EXPECT_EQ(word, "abc\xE9"
                    "daire");
    word = "zosterien";
    EXPECT_EQ(applyDiacrRules(m, word.data(), word.size()), 1);
    EXPECT_EQ(word, "zost\xE9rien");
    word = "chat";
    EXPECT_EQ(applyDiacrRules(m, word.data(), word.size()), 0);
}

TEST_F(FrLexique, ReadsATimeAsWordsOfTheLexicon) {
    start();
    feed("12h30", "_TIME_");
    EXPECT_EQ(words(), "douze/DUZE heure/OE\"RE trente/TRAN\"TE");
}

TEST_F(FrLexique, TheReadingsBracketsAreBracketsNotWords) {
    start();
    feed("12", "_NUMBER_");
    EXPECT_EQ(words(), "douze/DUZE");
    int brackets = 0;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST && static_cast<const LngstItem &>(*item).bracket)
            brackets++;
    // The reader's pair, inside the pair the lexique puts around a word read as several parts.
    EXPECT_EQ(brackets, 4);
}

TEST_F(FrLexique, SentenceInitialLeIsTheArticle) {
    start();
    feed("Le", "_ROMAN_ORDINAL_");
    EXPECT_EQ(words(), "Le/LE");
}

// A capitalised word that opens a sentence is the ordinary word when the rules tag its lower-case
// form (the verb's -ez is EI"); inside the sentence, when they do not, or before a form of "avoir"
// or "Ãªtre", it may be a name.
TEST_F(FrLexique, ASentenceOpensWithTheOrdinaryWordTheRulesKnow) {
    start();
    feed("Pensez", "_IC_");
    feed("Tournez", "_IC_");
    endSentence();
    feed("Suivez", "_IC_");
    endSentence();
    feed("Lille", "_IC_");
    endSentence();
    feed("Chavez", "_IC_"); // a name before a form of avoir
    feed("a", "_LC_");
    EXPECT_EQ(words(), "Pensez/PAN\"SEI\"(Z) Tournez/TOU\"RNEI\"(Z);TOU\"RNAI\"Z "
                       "Suivez/SHIVEI\"(Z) Lille/LIYE Chavez/CH\"AVEI\"(Z);CH\"AVAI\"Z a/A");
}

// Two capitals the lexicon lacks are spelled; longer acronyms are spelled only when the rules'
// reading is not pronounceable.
TEST_F(FrLexique, TwoCapitalsAreSpelled) {
    start();
    feed("AF", "_UC_");
    feed("OM", "_UC_");
    feed("PSG", "_UC_");
    feed("NAZA", "_UC_");
    EXPECT_EQ(words(), "AF/AAI\"F OM/AU\"AI\"M PSG/PEI\"AI\"SJEI\" NAZA/NAZA");
}

// A letter whose name ends in I or U before one whose name opens with a vowel would glide into
// it: the two letters are words of their own (this lexicon lacks the letter e, which the French
// lexicon reads EU"); others stay one word.
TEST_F(FrLexique, TwoCapitalsThatWouldGlideAreTwoLetters) {
    start();
    feed("IA", "_UC_");
    feed("UE", "_UC_");
    feed("JO", "_UC_");
    feed("JT", "_UC_");
    EXPECT_EQ(words(), "i/I a/A u/U e/E j/JI o/AU\" JT/JITEI\"");
}

// Three capitals after a word in lower case are spelled as two are (their letters words of their
// own when they would glide); after capitals they are read by the rules ("RUE" in a line of
// capitals), or spelled when that reading is not pronounceable.
TEST_F(FrLexique, ThreeCapitalsAfterLowerCaseAreSpelled) {
    start();
    feed("le", "_LC_");
    feed("ARN", "_UC_");
    feed("le", "_LC_");
    feed("UMP", "_UC_");
    feed("RUE", "_UC_");
    feed("PSG", "_UC_");
    feed("le", "_LC_");
    feed("TER", "_UC_"); // no verb in -er
    EXPECT_EQ(words(), "le/LE ARN/AAI\"RAI\"N le/LE u/U m/AI\"M p/PEI\" RUE/RU "
                       "PSG/PEI\"AI\"SJEI\" le/LE TER/TEI\"EU\"AI\"R");
}

TEST_F(FrLexique, AWordTooLongForTheScannerIsRefusedNotTruncated) {
    FrLexiqueModule &m = start();
    std::string word = "\x02" + std::string(50, 'a') + "\x03";
    char out[8];
    EXPECT_EQ(m.runTransScanner(word.data(), word.size(), out, sizeof out, nullptr, nullptr), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(h.trace.contains("does not fit"));
}

} // namespace
