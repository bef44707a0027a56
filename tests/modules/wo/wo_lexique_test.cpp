/*
 * Tests the Wolof lexique module from its lexicon header to the readings it sends on. The fixture
 * writes a small lexicon source into a scratch directory, compiles it, hands the result to a
 * module harness, then feeds words and collects what leaves as "word/reading/tags". Other tests
 * compare the built-in codings with their source, try headers that must be refused at start, and
 * call the module's own methods directly. A module must be started before words are fed to it.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/wo/wo_lexique.h"
#include "modules/wo/wo_lexique_data.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const std::string CODINGS = std::string(TESSIVANE_TEST_DATA) + "/../../data/wo/wo_codings.txt";
// These must equal the stamps the module carries, or no test lexicon that names them would load;
// SlotsServeTheWolofData compares them with the module.
const char *const TRANS = "Sat Oct  8 16:37:52 2016";
const char *const TAGS = "Sat Oct  8 16:37:42 2016";
// The " $" belongs to the value: the header checks expect "25930" alone to be refused.
const char *const REVISION = "25930 $";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error here, so callers notice it by missing content.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Shared by the tests below: a scratch directory for lexicons and one harness, not yet started, so
// that each test can choose its lexicon and parameters first.
class WoLexique : public ::testing::Test {
protected:
    // A lexicon of the given codings source and header lines (each "name = value").
    std::string lexicon(const char *name, const std::string &codings, const std::string &header,
                        const std::string &entries = "") {
        // The header text must end in a newline or be empty, because "[entries]" follows it
        // directly. Each entry is separated by tabs and begins with the word, its reading and its
        // tags. "kër" and "ci" are in each lexicon, and further entries must bring their own
        // newline.
        std::string source = "[header]\ncodings = " + codings + "\n" + header +
                             "[entries]\nkër\tk@r\tNC\tkër\nci\tci\tS\tci\n" + entries;
        std::string out = dir.path + "/" + name + ".lex";
        std::string error;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. After a failed compile the path is still returned, and the module start fails
        // next.
        EXPECT_TRUE(
            compileLexiconSource(dir.write(std::string(name) + ".txt", source), out, &error))
            << error;
        return out;
    }
    // A null argument leaves its line out, which is how the header checks make a lexicon without
    // that stamp.
    static std::string stamps(const char *trans, const char *tags, const char *revision) {
        std::string out;
        if (trans)
            out += std::string("transrules = ") + trans + "\n";
        if (tags)
            out += std::string("tagrules = ") + tags + "\n";
        if (revision)
            out += std::string("pronounce = ") + revision + "\n";
        return out;
    }
    // Has to run before the module starts. Recursive morphology and accentuation are off here; the
    // test of words met again sets its own values.
    static void configure(test::ModuleHarness &h, const std::string &path) {
        h.file("lexiconFile", path.c_str());
        h.param("recursive.morphology", "0");
        h.param("accentuation", "0");
    }
    // Starts the module on a lexicon whose stamps all match. The reference belongs to the
    // fixture's harness, so it must not be kept beyond the test.
    WoLexiqueModule &start() {
        configure(h, lexicon("wo", CODINGS, stamps(TRANS, TAGS, REVISION)));
        return h.start<WoLexiqueModule>();
    }
    // The words and readings the lexique sends on for the words fed, "word/xsc/tags".
    std::vector<std::string> analyse(std::initializer_list<const char *> words) {
        for (const char *text : words) {
            auto w = std::make_unique<LngstItem>();
            w->encoding = TESSIVANE_UTF8;
            w->word = text;
            h.feed(std::move(w));
        }
        h.flush();
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                // The type was compared just before, which is what permits the static_cast. Items
                // without a word are left out.
                const auto &w = static_cast<const LngstItem &>(*item);
                if (!w.word.isNull())
                    out.push_back(std::string(w.word.get()) + "/" +
                                  (w.xsc.isNull() ? "" : w.xsc.get()) + "/" +
                                  (w.tag.isNull() ? "" : w.tag.get()));
            }
        return out;
    }

    // Declared before the harness, so it is destroyed after it and the lexicon outlives the module
    // that uses it.
    test::ScratchDir dir;
    test::ModuleHarness h{"wo-SN"};
};

// Holds the codings built into the module against those read from the text source. Only code
// lengths are compared, symbol by symbol, not the codes themselves.
TEST_F(WoLexique, CodingsCarryTheWolofStampsOfTheirSource) {
    OwnedLexiconCodings read;
    std::string error;
    ASSERT_TRUE(readCodingsFile(CODINGS, read, &error)) << error;
    const LexiconCodings &a = woLexiconCodings(), &b = read.codings();
    EXPECT_STREQ(a.translateStamp, wolofTranslateStamp);
    EXPECT_STREQ(a.huffmanStamp, wolofHuffmanStamp);
    int translated = 0;
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++) {
        ASSERT_EQ(a.translate[c].length, b.translate[c].length) << c;
        // A negative length marks a symbol without a translation. The count must be above 0, since
        // two tables without translations would agree as well.
        translated += a.translate[c].length >= 0;
    }
    EXPECT_GT(translated, 0);
    ASSERT_EQ(a.huffmanNodeCount, b.huffmanNodeCount);
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++)
        ASSERT_EQ(a.huffmanCodes[s].bitCount, b.huffmanCodes[s].bitCount) << s;
}

// The stamps of fields 4 to 6 may be absent; when present they must be the Wolof ones. The
// coding stamps (fields 1 and 3) must be there, since the Wolof codings carry both.
TEST_F(WoLexique, LexiconHeaderChecks) {
    std::string codings = readFile(CODINGS);
    // Writes a copy of the codings without the line that starts at the given name, up to and
    // including its newline. If the name is not found, the check fails and erase then throws,
    // because the position lies outside the text.
    auto without = [&](const char *name, const char *line) {
        std::string text = codings;
        size_t at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        text.erase(at, text.find('\n', at) + 1 - at);
        dir.write(name, text);
        return std::string(name);
    };
    std::string noHuffman = without("no_huffman.txt", "huffman-stamp");
    std::string noTranslate = without("no_translate.txt", "translate-stamp");
    // Each refused header differs from the accepted one in a single point: one second in a stamp,
    // the missing " $", the next revision number, other codings, or codings without one stamp. The
    // comparison is thus shown to cover the full text.
    struct Case {
        std::string codings, header;
        const char *message; // null: accepted
    } cases[] = {
        {CODINGS, stamps(TRANS, TAGS, REVISION), nullptr},
        {CODINGS, stamps(nullptr, nullptr, nullptr), nullptr},
        {CODINGS, stamps(TRANS, nullptr, REVISION), nullptr},
        {CODINGS, stamps("Sat Oct  8 16:37:53 2016", TAGS, REVISION),
         "lexicon requires a different set of transcription rules"},
        {CODINGS, stamps(TRANS, "Sat Oct  8 16:37:41 2016", REVISION),
         "lexicon requires a different set of grammatical tag rules"},
        {CODINGS, stamps(TRANS, TAGS, "25930"), "different test to ensure transcriptions"},
        {CODINGS, stamps(TRANS, TAGS, "25931 $"), "different test to ensure transcriptions"},
        {"builtin", stamps(TRANS, TAGS, REVISION), "HUFFMAN_CODING incompatible"},
        {noHuffman, stamps(TRANS, TAGS, REVISION), "HUFFMAN_CODING incompatible"},
        {noTranslate, stamps(TRANS, TAGS, REVISION), "TRANSLATE_CODING incompatible"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A harness of its own for each case, since a refused start leaves nothing to reuse. The
        // running number gives each lexicon its own name in the shared directory.
        test::ModuleHarness other("wo-SN");
        configure(other, lexicon(("case" + std::to_string(n++)).c_str(), c.codings, c.header));
        int code = test::thrownCode([&] { other.start<WoLexiqueModule>(); });
        if (!c.message) {
            // thrownCode gives -1 when nothing was thrown, so this is the accepted header.
            EXPECT_EQ(code, -1) << c.header;
            continue;
        }
        EXPECT_EQ(code, ERR_CONFIG) << c.message;
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

TEST_F(WoLexique, SlotsServeTheWolofData) {
    WoLexiqueModule &m = start();
    EXPECT_STREQ(m.cutRulesStamp(), "Sat Oct  8 16:37:41 2016");
    EXPECT_STREQ(m.diacrRulesStamp(), "Sat Oct  8 16:37:41 2016");
    EXPECT_STREQ(m.morphRulesStamp(), "Tue Jan 24 18:23:40 2017");
    EXPECT_STREQ(m.tagRulesStamp(), TAGS);
    EXPECT_STREQ(m.transRulesStamp(), TRANS);
    EXPECT_STREQ(m.pronounceTestRevision(), REVISION);
    EXPECT_STREQ(m.morphTagPatterns(), "N./V/C./A/P.");
    EXPECT_STREQ(m.punctuationTag("?", 1), "F");
    EXPECT_EQ(m.cutRules()->program, nullptr);
    EXPECT_EQ(m.diacrRules()->replacement, nullptr);
    EXPECT_EQ(m.morphTable(), wolofMorphRecords);
    EXPECT_EQ(m.codeStrings(), wolofCodeStrings);
    EXPECT_EQ(m.transRuleLength(1), 1);
    // The forwarders reach the Wolof scanners.
    char tagWord[] = "Ndakaaru\n\0";
    char tags[64];
    EXPECT_GT(m.runTagScanner(tagWord, 8, tags, sizeof tags), 0u);
    // Here the markers \x02 and \x03 around the word are counted, 1 + 5 + 1 = 7, while the result
    // has only the five symbols of the reading. The rules array is sized to the same seven bytes,
    // so index 1 belongs to the "x".
    char transWord[] = "\x02xarit\x03";
    char xsc[64];
    int rules[7] = {};
    EXPECT_EQ(m.runTransScanner(transWord, 7, xsc, sizeof xsc, rules, nullptr), 5u);
    EXPECT_STREQ(xsc, "x9rit");
    EXPECT_NE(rules[1], 0);
    EXPECT_EQ(m.transRuleLength(rules[1]), 1);
}

TEST_F(WoLexique, PronounceabilityOfNounsAndVowelLetters) {
    WoLexiqueModule &m = start();
    // Only a word tagged purely as a noun can be refused: "strk" fails with "NC" or "NPl", but
    // passes without tags, as a verb, and as "V;NC", where one other reading is enough.
    struct Case {
        const char *xsc, *tags;
        int pronounceable;
    } cases[] = {
        {"strk", nullptr, 1}, {"strk", "V", 1}, {"strk", "V;NC", 1}, {"strk", "NC", 0},
        {"strk", "NPl", 0},   {"k@r", "NC", 1}, {"ndOx", "NC", 1},   {"k:", "NC", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.isPronounceable(c.xsc, std::strlen(c.xsc), c.tags), c.pronounceable)
            << c.xsc << " " << (c.tags ? c.tags : "-");
    // Past the id buffer inside the test, a buffer of its own.
    for (size_t n : {127u, 128u}) {
        std::string x;
        while (x.size() < n)
            x += "k9";
        x.resize(n);
        EXPECT_EQ(m.isPronounceable(x.data(), x.size(), "NC"), 1) << n;
        x.replace(0, 4, "strk");
        EXPECT_EQ(m.isPronounceable(x.data(), x.size(), "NC"), 0) << n;
    }
    // "ñ" and "ë" share their first byte, \xC3, so the answer has to depend on the whole letter.
    // "a." gives 0 in spite of its "a".
    struct Letter {
        const char *text;
        int vowel;
    } letters[] = {{"a.", 0}, {"ka", 1}, {"\xC3\xB1", 0}, {"\xC3\xAB", 1}, {"s.t.", 0}};
    for (const Letter &l : letters)
        EXPECT_EQ(m.hasVowelLetter(l.text, std::strlen(l.text), nullptr), l.vowel) << l.text;
}

// Words of the lexicon and guessed words leave with Wolof readings; a digit string that no cutter
// marked as a number is read by the names of its bytes.
TEST_F(WoLexique, ReadsKnownGuessedAndNumberWords) {
    start();
    std::vector<std::string> out = analyse({"kër", "xarit", "12"});
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], "kër/k@r/NC");
    // Twelve characters cover the word, its reading and both slashes; the tags behind them are
    // guessed and left open.
    EXPECT_EQ(out[1].substr(0, 12), "xarit/x9rit/");
    // Two slashes in a row would mean a word sent on without a reading.
    EXPECT_EQ(out[2].substr(0, 12), "12/bEn:N9:r/");
    for (const std::string &w : out)
        EXPECT_EQ(w.find("//"), std::string::npos) << w;
    // Leaves out the first letter to match both "Error" and "error".
    EXPECT_FALSE(h.trace.contains("rror"));
}

// A word whose morphology found nothing is answered from memory when it comes again: every
// occurrence, among words the morphology does analyse, reads as the word read alone by a fresh
// module.
TEST_F(WoLexique, WordsMetAgainReadAsWhenFirstAnalysed) {
    // The extra entry "am" gives words such as "amal" and "ma-amal" a stem in the lexicon, next to
    // words built on "xarit", which is not in it.
    const std::string path =
        lexicon("wo", CODINGS, stamps(TRANS, TAGS, REVISION), "am\t%9m\tV\tam\n");
    const std::vector<const char *> words = {"xarit", "amal",    "kërëm",    "ma-kër", "ameelu",
                                             "kër",   "amali",   "ma-xarit", "ci",     "Xarit",
                                             "XARIT", "ma-amal", "AMAL"};
    // Starts a module in the given harness and returns one line for each word that comes out. The
    // harness must not have been started, which is why this test does not call start().
    auto read = [&](const std::vector<const char *> &fed, test::ModuleHarness &harness) {
        harness.file("lexiconFile", path.c_str());
        harness.param("recursive.morphology", "1"); // as the voices analyse
        harness.param("accentuation", "0");
        harness.start<WoLexiqueModule>();
        for (const char *text : fed) {
            auto w = std::make_unique<LngstItem>();
            w->encoding = TESSIVANE_UTF8;
            w->word = text;
            harness.feed(std::move(w));
        }
        harness.flush();
        std::vector<std::string> out;
        for (const auto &item : harness.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                if (!w.word.isNull())
                    out.push_back(std::string(w.word.get()) + "/" +
                                  (w.xsc.isNull() ? "" : w.xsc.get()) + "/" +
                                  (w.tag.isNull() ? "" : w.tag.get()));
            }
        EXPECT_FALSE(harness.trace.contains("rror"));
        return out;
    };
    // The reference readings: each word gets a new module, so nothing remembered from another word
    // can influence it.
    std::vector<std::string> alone;
    for (const char *word : words) {
        test::ModuleHarness fresh{"wo-SN"};
        std::vector<std::string> out = read({word}, fresh);
        ASSERT_EQ(out.size(), 1u) << word;
        alone.push_back(out[0]);
    }
    // The words forwards, then backwards, so each comes exactly twice and at a different distance:
    // with 13 words, "AMAL" is met again at once, at 12 and 13, and "xarit" only at the very end,
    // at 0 and 25.
    std::vector<const char *> twice = words;
    twice.insert(twice.end(), words.rbegin(), words.rend());
    std::vector<std::string> running = read(twice, h);
    // Must hold before the loop, which finds the second occurrence of word i by counting i places
    // back from the end.
    ASSERT_EQ(running.size(), 2 * words.size());
    for (size_t i = 0; i < words.size(); i++) {
        EXPECT_EQ(running[i], alone[i]) << words[i];
        EXPECT_EQ(running[running.size() - 1 - i], alone[i]) << words[i] << " met again";
    }
}

} // namespace
