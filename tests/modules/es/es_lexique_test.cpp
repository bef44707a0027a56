/*
 * Checks the Spanish lexicon module from its compiled tables to the transcriptions it gives. The
 * fixture writes a tiny lexicon source into a scratch directory and compiles it, and start() hands
 * it to the module under the stamps the module requires; the refusal test changes one of these
 * conditions at a time. The phonotactic and pronounceability tests call free functions on an
 * alphabet of their own and start no module.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/es/es_lexique.h"
#include "modules/es/es_tags.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const std::string CODINGS = std::string(TESSIVANE_TEST_DATA) + "/../../data/es/es_codings.txt";
// The module accepts a lexicon only if its header carries exactly these three values, so they must
// change together with the module's rules. They are not the stamps of the codings, which the first
// test checks separately.
const char *const TRANS = "Fri Jan 15 18:23:44 2016";
const char *const TAGS = "Fri Jan 15 18:23:26 2016";
const char *const REVISION = "25930 $";

class EsLexique : public ::testing::Test {
protected:
    // A lexicon of the Spanish codings (or builtin ones) and the given stamps.
    std::string lexicon(const char *name, const std::string &codings, const char *trans,
                        const char *tags, const char *revision) {
        // Fields of an entry are separated by tabs: the word, its transcription, its tag and a
        // fourth field. Only casa and de are entered, so other words have to be guessed.
        std::string source = "[header]\ncodings = " + codings + "\ntransrules = " + trans +
                             "\ntagrules = " + tags + "\npronounce = " + revision +
                             "\n[entries]\ncasa\tKASA\tNCocsf\tcasa\nde\tDE\tSP\tde\n";
        std::string out = dir.path + "/" + name + ".lex";
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function
        // returning void; the path is returned even if compiling failed.
        EXPECT_TRUE(
            compileLexiconSource(dir.write(std::string(name) + ".txt", source), out, &error))
            << error;
        return out;
    }
    EsLexiqueModule &start() {
        h.file("lexiconFile", lexicon("es", CODINGS, TRANS, TAGS, REVISION).c_str());
        // The last test runs under these settings and expects casa to leave exactly as the lexicon
        // writes it, KASA without a stress mark.
        h.param("recursive.morphology", "0");
        h.param("accentuation", "0");
        return h.start<EsLexiqueModule>();
    }
    // Phoneme ids of symbols separated by blanks.
    static std::vector<int32_t> ids(const char *symbols) {
        static const PhonemeAlphabet alphabet(34);
        std::vector<int32_t> out;
        std::istringstream in(symbols);
        for (std::string s; in >> s;) {
            // "|" is no symbol of the alphabet but the mark of a word boundary, so it is
            // translated by hand.
            int32_t id = s == "|" ? MARK_WORD : alphabet.index(s.c_str());
            // Turning the id back into its symbol catches a misspelt symbol in a test case. The
            // mark is tested first, so that it is not looked up in the alphabet.
            EXPECT_TRUE(id == MARK_WORD || std::string(alphabet.symbol(id)) == s) << s;
            out.push_back(id);
        }
        return out;
    }

    // Declared before the harness, so it is destroyed after it and outlives the module started on
    // its files.
    test::ScratchDir dir;
    test::ModuleHarness h;
};

TEST_F(EsLexique, CodingsAreThoseOfTheirSource) {
    OwnedLexiconCodings read;
    std::string error;
    ASSERT_TRUE(readCodingsFile(CODINGS, read, &error)) << error;
    const LexiconCodings &a = esLexiconCodings(), &b = read.codings();
    EXPECT_STREQ(a.translateStamp, "Fri Jan 15 18:27:07 2016");
    EXPECT_STREQ(a.huffmanStamp, "Fri Jan 15 18:27:09 2016");
    EXPECT_STREQ(a.translateStamp, b.translateStamp);
    EXPECT_STREQ(a.huffmanStamp, b.huffmanStamp);
    int translated = 0;
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++) {
        // Fatal, because the text comparison below relies on both lengths being the same.
        ASSERT_EQ(a.translate[c].length, b.translate[c].length) << c;
        // A negative length marks a byte without a translation; it must not reach the string
        // constructor, where it would become a huge size.
        if (a.translate[c].length >= 0) {
            EXPECT_EQ(std::string(a.translate[c].text, a.translate[c].length),
                      std::string(b.translate[c].text, b.translate[c].length));
            translated++;
        }
    }
    // Two tables without a single translation would also compare equal, so at least one is
    // required.
    EXPECT_GT(translated, 0);
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
        ASSERT_EQ(a.huffmanCodes[s].bitCount, b.huffmanCodes[s].bitCount) << s;
        // Bits are rounded up to whole bytes: a code of 11 bits compares (11 + 7) / 8 = 2 bytes, a
        // symbol without a code none.
        for (uint32_t k = 0; k < (a.huffmanCodes[s].bitCount + 7) / 8; k++)
            EXPECT_EQ(a.huffmanCodes[s].bytes[k], b.huffmanCodes[s].bytes[k]) << s;
    }
    // Both trees are walked up to one count, so a difference has to stop the test here.
    ASSERT_EQ(a.huffmanNodeCount, b.huffmanNodeCount);
    for (int n = 0; n < a.huffmanNodeCount; n++) {
        EXPECT_EQ(a.huffmanTree[n].symbol, b.huffmanTree[n].symbol) << n;
        EXPECT_EQ(a.huffmanTree[n].one, b.huffmanTree[n].one) << n;
        EXPECT_EQ(a.huffmanTree[n].zero, b.huffmanTree[n].zero) << n;
    }
}

TEST_F(EsLexique, RefusesALexiconOfOtherCodingsOrStamps) {
    // Shows first that the unchanged lexicon is accepted, so each refusal below comes from the one
    // field its case alters.
    start();
    struct Case {
        std::string codings;
        const char *trans, *tags, *revision, *message;
    } cases[] = {
        {CODINGS, "Fri Jan 15 18:23:45 2016", TAGS, REVISION,
         "lexicon requires a different set of transcription rules"},
        {CODINGS, TRANS, "Fri Jan 15 18:23:27 2016", REVISION,
         "lexicon requires a different set of grammatical tag rules"},
        {CODINGS, TRANS, TAGS, "25931 $", "different test to ensure transcriptions"},
        {"builtin", TRANS, TAGS, REVISION, "HUFFMAN_CODING incompatible"},
    };
    for (const Case &c : cases) {
        // Each case has its own harness, so the message searched for cannot come from an earlier
        // case. The lexicon files are written anew under the same name.
        test::ModuleHarness other;
        other.file("lexiconFile", lexicon("bad", c.codings, c.trans, c.tags, c.revision).c_str());
        other.param("recursive.morphology", "0");
        other.param("accentuation", "0");
        EXPECT_EQ(test::thrownCode([&] { other.start<EsLexiqueModule>(); }), ERR_CONFIG);
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

TEST_F(EsLexique, SlotsAndCharacterNames) {
    EsLexiqueModule &m = start();
    EXPECT_STREQ(m.cutRulesStamp(), "Wed Apr 20 10:39:29 2016");
    EXPECT_STREQ(m.diacrRulesStamp(), "Wed Apr 20 10:39:29 2016");
    EXPECT_STREQ(m.morphRulesStamp(), "Wed Jan 25 09:12:14 2017");
    EXPECT_STREQ(m.morphTagPatterns(), "V.nn/A..sm/NC..sm/P.../D.../R./S./C./I/F/O/W/X");
    EXPECT_STREQ(m.punctuationTag(".", 1), "F");
    EXPECT_STREQ(m.pronounceTestRevision(), REVISION);
    // Spanish leaves these two slots null, although both rule sets carry a stamp.
    EXPECT_EQ(m.cutRules()->program, nullptr);
    EXPECT_EQ(m.diacrRules()->replacement, nullptr);
    const char *const *names = m.codeStrings();
    // The names are indexed by byte value, and 0x80 is the euro sign of CP1252. A byte without a
    // name, such as the full stop, has an empty string and not null, which the loop below relies
    // on when it dereferences all 256.
    EXPECT_STREQ(names[int{'7'}], "SJEE\"TE");
    EXPECT_STREQ(names[int{'8'}], "OO\"CH\"O");
    EXPECT_STREQ(names[int{'w'}], names[int{'W'}]);
    EXPECT_STREQ(names[int{')'}], "ZJEE\"RR\"APAREE\"NTESIS");
    EXPECT_STREQ(names[0x80], "EE\"WRO");
    EXPECT_STREQ(names[int{'.'}], "");
    // Every name reads as symbols of the Spanish alphabet.
    PhonemeAlphabet alphabet(34);
    for (int b = 0; b < 256; b++) {
        if (*names[b]) {
            EXPECT_EQ(alphabet.checkSyntax(names[b], std::strlen(names[b])), 1)
                << b << " " << names[b];
        }
    }
}

TEST_F(EsLexique, Phonotactics) {
    PhonemeAlphabet alphabet(34);
    // The cases come largely in contrasts. S before a stop is refused at the start (S P A N A) but
    // accepted inside (A N S T R O); LL" is accepted before a vowel and refused at the end; J
    // passes beside a vowel (K J E N, A J K A) but not between consonants (A K J T A). Three
    // vowels in a row, a doubled S and the two-symbol K A are refused too.
    struct Case {
        const char *symbols;
        int pass;
    } cases[] = {
        {"K A S A", 1},      {"K A", 0},         {"A | S", 0},     {"A E O", 0},
        {"K A E O", 0},      {"P R A T O", 1},   {"F L O R", 1},   {"T R E S", 1},
        {"S P A N A", 0},    {"P S I K O", 0},   {"B I E N S", 1}, {"B I E N Z", 1},
        {"A N Z A", 1},      {"A N S T R O", 1}, {"K A S S A", 0}, {"K A 7 S A", 0},
        {"P A N Z T A", 0},  {"K J E N", 1},     {"A J K A", 1},   {"A K J T A", 0},
        {"K A L LL\" A", 1}, {"K A L LL\"", 0},  {"S O L", 1},     {"P A P E L", 1},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> s = ids(c.symbols);
        EXPECT_EQ(es_checkPhonotactics(alphabet, s.data(), static_cast<int>(s.size())), c.pass)
            << c.symbols;
    }
}

TEST_F(EsLexique, OnlyCommonNounsAreTestedForPronounceability) {
    PhonemeAlphabet alphabet(34);
    TagSet tags(spanishTagTree);
    // Breaks the phonotactics on purpose. With no tag or a verb tag it still passes, as the sounds
    // are then not tested; only the common noun tag makes it fail.
    const char *bad = "KSSA";
    EXPECT_EQ(esIsPronounceable(alphabet, tags, bad, 4, nullptr), 1);
    EXPECT_EQ(esIsPronounceable(alphabet, tags, bad, 4, "VAeip3s"), 1);
    EXPECT_EQ(esIsPronounceable(alphabet, tags, bad, 4, "NCocsf"), 0);
    EXPECT_EQ(esIsPronounceable(alphabet, tags, "KASA", 4, "NCocsf"), 1);
    // A long transcription enumerates into a buffer of its own.
    std::string longText;
    // Gives 160 characters of a sequence that passes when short, so only the length is new.
    for (int k = 0; k < 40; k++)
        longText += "KASA";
    EXPECT_EQ(esIsPronounceable(alphabet, tags, longText.c_str(), longText.size(), "NCocsf"), 1);
}

TEST_F(EsLexique, VowelLetters) {
    EsLexiqueModule &m = start();
    // Both S.A. and S.A contain the letter A; the closing period alone makes the first count as
    // having no vowel, so the length passed matters.
    EXPECT_EQ(m.hasVowelLetter("S.A.", 4, nullptr), 0);
    EXPECT_EQ(m.hasVowelLetter("casa", 4, nullptr), 1);
    EXPECT_EQ(m.hasVowelLetter("S.A", 3, nullptr), 1);
    EXPECT_EQ(m.hasVowelLetter("pfff", 4, nullptr), 0);
}

// Words of the lexicon, guessed words and numbers all leave with transcriptions.
TEST_F(EsLexique, TranscribesKnownGuessedAndNumberWords) {
    start();
    // One word for each way to a transcription: casa is in the lexicon, gato is not and must be
    // guessed, and 7 is a number.
    for (const char *text : {"casa", "gato", "7"}) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        h.feed(std::move(w));
    }
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            // Items without a text are left out, so that exactly the three words fed remain to be
            // counted.
            if (!w.word.isNull())
                out.push_back(std::string(w.word.get()) + "/" +
                              (w.xsc.isNull() ? "" : w.xsc.get()));
        }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "casa/KASA");
    // Only the first sound of the guess is fixed; the rest is left to the letter rules.
    EXPECT_EQ(out[1].substr(0, 6), "gato/G");
    // "7/" is what a word left without a transcription would print.
    EXPECT_NE(out[2], "7/");
}

} // namespace
