/*
 * Runs the Italian lexicon module on small lexicons that the tests compile themselves. A test
 * writes entries as text, the fixture adds a header with the stamps and compiles it beside the
 * codings, and a harness starts the module on the result. Words are then fed in, flushed, and read
 * back from the harness output with their transcription, tag and lemma. Other tests call the
 * started module directly for its stamps, cut rules, character names, vowel check and
 * pronounceability check. The verbose setting has to be in the harness before the module starts,
 * as the tests that search the trace do it.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/it/it_language.h"
#include "modules/it/it_lexique.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/polyglot/pattern.h"
#include "support/module_harness.h"
#include "support/test_util.h"

namespace tessivane {
// The text comes with its size, and compile() builds its string from both, so nothing here relies
// on a terminating zero.
extern const char itCodingsText[];
extern const size_t itCodingsTextSize;
} // namespace tessivane

using namespace tessivane;

namespace {

// The three values the module accepts in a lexicon header. The refusal cases differ from them by
// the least step, such as 18:01:31 for 18:01:30, so the comparison has to be exact.
const char *const TRANS = "Fri Sep 16 18:01:30 2016";
const char *const TAGS = "Fri Sep 16 17:58:40 2016";
const char *const REVISION = "27245 $";

// Lexicon sources are compiled with the Italian codings, written beside them.
std::string lexiconSource(const char *trans, const char *tags, const char *revision,
                          const char *entries, const char *codings = "it_codings.txt") {
    std::string header = std::string("[header]\ncodings = ") + codings + "\n";
    // An empty stamp leaves the whole line out of the header, which is how the case of a field
    // that is not given is built.
    if (*trans)
        header += std::string("transrules = ") + trans + "\n";
    header += std::string("tagrules = ") + tags + "\npronounce = " + revision + "\n";
    return header + "[entries]\n" + entries;
}

// Holds one scratch directory and one harness for each test. A test that needs a second module
// brings its own harness and compiles under another lexicon name, so that the file of the first
// module is not overwritten.
class ItLexique : public ::testing::Test {
protected:
    // Returns the path of the compiled lexicon. The source and the codings files are written anew
    // on each call, and only the output name varies. A failed compilation is reported but does not
    // stop the test, so the path is returned even then.
    std::string compile(const std::string &source, const char *name = "it.lex") {
        // The Italian codings, and the same with another stamp in either field.
        std::string codings(itCodingsText, itCodingsTextSize);
        dir.write("it_codings.txt", codings);
        // Replaces the text from the key up to the line break, which stays, so the result differs
        // from the real codings in one line. The key must occur in the text: otherwise replace()
        // throws for a position out of range.
        auto restamped = [&](const char *key, const char *stamp) {
            std::string text = codings;
            size_t at = text.find(key);
            size_t end = text.find('\n', at);
            return text.replace(at, end - at, std::string(key) + " = " + stamp);
        };
        dir.write("other_huffman.txt", restamped("huffman-stamp", "Fri Sep 16 18:27:17 2016"));
        dir.write("other_translate.txt", restamped("translate-stamp", "Fri Sep 16 18:27:12 2016"));
        std::string out = dir.path + "/" + name;
        std::string error;
        EXPECT_TRUE(compileLexiconSource(dir.write("it.lex.txt", source), out, &error)) << error;
        return out;
    }
    ItLexiqueModule &start(test::ModuleHarness &harness, const std::string &lexicon) {
        harness.file("lexiconFile", lexicon.c_str());
        harness.param("recursive.morphology", "0");
        harness.param("accentuation", "1");
        return harness.start<ItLexiqueModule>();
    }
    // The default entries are the two parts of "duecentesimo", so that the word can be read once a
    // cut rule has split it at "centesimo".
    ItLexiqueModule &start(const char *entries = "due\tdu'e\tDAC..\tdue\n"
                                                 "centesimo\ttS\"entE'zimo\tDAOsm\tcentesimo\n") {
        return start(h, compile(lexiconSource(TRANS, TAGS, REVISION, entries)));
    }
    // The word is passed as CP1252, where an accented letter is a single byte.
    void feed(const char *text) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->comment = "_LC_";
        h.feed(std::move(w));
    }
    // Flushes first, so that words still held back come out, then joins them with spaces, each
    // followed by a slash and its transcription if it has one, as in "casa/ka...".
    std::string words() {
        h.flush();
        std::string out;
        for (const auto &item : h.output) {
            // The type is tested before the cast because the output may hold items of other kinds,
            // for which the cast would be invalid.
            const auto *w =
                item->type == ITEM_LNGST ? static_cast<const LngstItem *>(item.get()) : nullptr;
            if (!w || !w->word)
                continue;
            out += std::string(out.empty() ? "" : " ") + w->word.get();
            if (w->xsc)
                out += std::string("/") + w->xsc.get();
        }
        return out;
    }

    test::ScratchDir dir;
    test::ModuleHarness h;
};

TEST_F(ItLexique, StampsAndCodingsOfTheLexicon) {
    ItLexiqueModule &m = start();
    EXPECT_STREQ(m.cutRulesStamp(), "Fri Sep 16 17:58:38 2016");
    EXPECT_STREQ(m.diacrRulesStamp(), "Fri Sep 16 17:58:39 2016");
    EXPECT_STREQ(m.morphRulesStamp(), "Mon Jan 23 18:04:34 2017");
    EXPECT_STREQ(m.morphTagPatterns(), "NCns./NPn../V.n./As./P.../D.../R/S./C./I/F/O/W/X");
    EXPECT_STREQ(m.punctuationTag(".", 1), "F");
    EXPECT_STREQ(itLexiconCodings().translateStamp, "Fri Sep 16 18:27:11 2016");
    EXPECT_STREQ(itLexiconCodings().huffmanStamp, "Fri Sep 16 18:27:16 2016");
    ASSERT_NE(m.diacrRules(), nullptr);
    // The rule table exists, but its first entry already has the null program that ends a table,
    // so it holds no rule.
    EXPECT_EQ(m.diacrRules()->program, nullptr);

    // Another stamp in a compared field refuses the lexicon with code 3; an empty field asks
    // nothing.
    struct Case {
        // Each row changes one field against the accepted values. A null message means that the
        // lexicon must load.
        const char *trans, *tags, *revision, *message, *codings;
    } cases[] = {
        {"Fri Sep 16 18:01:31 2016", TAGS, REVISION, "different set of transcription rules",
         "it_codings.txt"},
        {TRANS, "Fri Sep 16 17:58:41 2016", REVISION, "different set of grammatical tag rules",
         "it_codings.txt"},
        {TRANS, TAGS, "27246 $", "different test to ensure transcriptions are pronounceable",
         "it_codings.txt"},
        {TRANS, TAGS, REVISION, "HUFFMAN_CODING incompatible", "other_huffman.txt"},
        {TRANS, TAGS, REVISION, "TRANSLATE_CODING incompatible", "other_translate.txt"},
        {"", TAGS, REVISION, nullptr, "it_codings.txt"},
    };
    for (const Case &c : cases) {
        // A new harness for each case keeps the trace of an earlier refusal out of the search
        // below.
        test::ModuleHarness other;
        // Compiling succeeds with any of these stamps; the refusal comes when the module starts on
        // the lexicon.
        std::string lexicon =
            compile(lexiconSource(c.trans, c.tags, c.revision, "la\tla\n", c.codings), "c.lex");
        int code = test::thrownCode([&] { start(other, lexicon); });
        if (!c.message) {
            EXPECT_EQ(code, -1); // nothing thrown
            continue;
        }
        EXPECT_EQ(code, ERR_CONFIG) << c.message;
        EXPECT_TRUE(other.trace.contains(c.message)) << c.message;
    }
}

// The cut rules in table order, the first matching one as the lexique tries them.
int firstCutRule(const CutRule *rules, const char *word, std::string *group) {
    // Returns the source line of the first rule that matches, so the order of the table decides
    // where several would match. Without a match the result is -1 and the caller's group stays as
    // it was.
    for (const CutRule *r = rules; r->program; r++) {
        // Cleared for each rule, so that nothing captured by a failed attempt is left for the next
        // one.
        PatternGroups groups{};
        const char *start = nullptr, *end = nullptr;
        if (matchPattern(groups, word, r->program, &start, &end) == 1) {
            *group = std::string(groups.starts[0], groups.ends[0]);
            return r->line;
        }
    }
    return -1;
}

TEST_F(ItLexique, CutRulesCutCompoundNumeralsAtTheirHundredsAndThousands) {
    ItLexiqueModule &m = start();
    const CutRule *rules = m.cutRules();
    int count = 0, last = 0;
    for (const CutRule *r = rules; r->program; r++, count++) {
        // Lines rise strictly from above 0, so a line number names one rule and can't be confused
        // with the -1 of no match.
        EXPECT_GT(r->line, last);
        last = r->line;
        size_t at = 0;
        // The programs lie in an array parallel to the rules, with the same index. A null result
        // means that the check has no complaint.
        EXPECT_EQ(checkPattern(itCutPrograms[count].program, itCutPrograms[count].size, &at),
                  nullptr)
            << "rule " << r->line;
        EXPECT_EQ(r->filter, nullptr);
    }
    EXPECT_EQ(count, IT_CUT_RULES);
    // The entry that ends the table carries line -1 beside its null program.
    EXPECT_EQ(rules[count].line, -1);

    // "trecentomilatre" contains both "cento" and "mila", and rule 17 cuts it at "cento";
    // "tremilatrecentottantuno" is cut at "mila" by rule 18. Moving a rule can therefore change
    // the cut of a word. The literal with \xEC is split because the d after it would be taken as
    // another hex digit.
    struct Case {
        const char *word;
        int rule;
        const char *group;
    } cases[] = {
        {"duecentesimo", 57, "centesimo"},
        {"centesimo", -1, ""}, // three letters must come first
        {"milleuno", 85, "mille"},
        {"mill\xEC"
         "due",
         -1, ""}, // "mille" only with e
        {"duecento", 49, "cento"},
        {"tremila", 74, "mila"},
        {"trecentottantuno", 23, "cent"},
        {"centoventi", 45, "cento"},
        {"duemilatre", 61, "mila"},
        {"tremilatrecentottantuno", 18, "mila"},
        {"trecentomilatre", 17, "cento"},
        {"tremilacento", 19, "mila"},
        {"casa", -1, ""},
    };
    for (const Case &c : cases) {
        std::string group;
        EXPECT_EQ(firstCutRule(rules, c.word, &group), c.rule) << c.word;
        // Without a match the group was never written, so there is nothing to compare.
        if (c.rule > 0) {
            EXPECT_EQ(group, c.group) << c.word;
        }
    }
}

TEST_F(ItLexique, CutRuleTraceNamesItsLine) {
    // Has to be set before start(), which creates the module with this configuration.
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    start();
    feed("duecentesimo");
    // Reading the output flushes the word through the module before the trace is searched. The
    // "du'e" found in it shows that the part before the cut got its lexicon transcription.
    std::string out = words();
    EXPECT_TRUE(h.trace.contains("cutrules.r (57): rule matches word")) << out;
    EXPECT_NE(out.find("du'e"), std::string::npos) << out;
}

TEST_F(ItLexique, CharacterNames) {
    ItLexiqueModule &m = start();
    // The names are joined without a separator: a', bi' and tS"i'.
    EXPECT_EQ(m.expandCodes("abc", 3), "a'bi'tS\"i'");
    // The literal is split because b is a hex digit and would otherwise become part of the escape.
    EXPECT_EQ(m.expandCodes("a\x82"
                            "b",
                            3),
              "a'bi'"); // 129 to 159 read as nothing
    const char *const *names = m.codeStrings();
    struct Case {
        // Unsigned, since the byte is the index into the names: 0xE0 in a signed char would be
        // negative. Capitals have entries of their own, as j and J show.
        uint8_t byte;
        const char *name;
    } cases[] = {{' ', "spa'ts\":jo"},
                 {'0', "dz\"E'ro"},
                 {'j', "dZ\"E'j"},
                 {'J', "ilu'nga"},
                 {'y', "igrE'ka"},
                 {'Y', "i'psilon"},
                 {0xE0, "a'ko'natS\":E'ntogra've"},
                 {0x80, "E'uro"},
                 {0x8D, ""},
                 {'@', "kjO'tS\":jola"}};
    for (const Case &c : cases)
        EXPECT_STREQ(names[c.byte], c.name) << int(c.byte);
}

// Every byte but the silent ones has a name, written only with the voice's phonemes and marks
// (a two-letter symbol closed by its ").
TEST(ItCodeStrings, EveryNameIsSpokenWithTheVoicesPhonemes) {
    std::set<std::string> symbols;
    std::ifstream list(TESSIVANE_TEST_DATA "/../../data/it/phonemes.txt");
    ASSERT_TRUE(list);
    for (std::string line; std::getline(list, line);) {
        // Blank lines, comments and lines that begin with "case" define no symbol. On the others
        // the symbol is the text up to the first blank.
        if (line.empty() || line.rfind("//", 0) == 0 || line.rfind("case", 0) == 0)
            continue;
        symbols.insert(line.substr(0, line.find_first_of(" \t")));
    }
    // Shows that the list was really parsed, so a wrong format fails here once and not at every
    // name below.
    ASSERT_TRUE(symbols.count("tS") && symbols.count("'") && symbols.count(":"));
    int named = 0;
    for (int b = 0; b < 256; ++b) {
        const char *text = itCodeStrings[b];
        ASSERT_NE(text, nullptr) << b;
        // Of the 31 bytes from 129 to 159 two have names, which leaves 29 silent ones and 256 - 29
        // = 227 named, the count expected after the loop.
        const bool silent = (b >= 129 && b <= 159 && b != 140 && b != 156);
        EXPECT_EQ(*text == 0, silent) << b;
        named += *text != 0;
        for (size_t i = 0; text[i];) {
            // In tS"i' the third character is the quote, so tS is looked up with width 2 and the
            // step is 3, past the quote; i and ' follow with width 1. Testing text[i + 1] first
            // keeps text[i + 2] from reading beyond the end of the string.
            const size_t width = text[i + 1] && text[i + 2] == '"' ? 2 : 1;
            EXPECT_TRUE(symbols.count(std::string(text + i, width)))
                << b << " " << text << " at " << i;
            i += width + (width == 2);
        }
    }
    EXPECT_EQ(named, 227);
    // A few written names: a sign, a control byte spelt, an accented capital.
    EXPECT_STREQ(itCodeStrings[static_cast<unsigned char>('?')], "pu'ntointer:ogati'vo");
    EXPECT_STREQ(itCodeStrings[1], "E's:eo'a'k:a");
    EXPECT_STREQ(itCodeStrings[0xC8], "e'ko'natS\":E'ntogra've");
}

TEST_F(ItLexique, VowelLetters) {
    ItLexiqueModule &m = start();
    // A vowel directly before a dot does not count: "a." gives 0, while "b.a" passes by its last
    // letter. Tagged NPesm alone, "casa" gives 0, but one further reading with another tag, after
    // a slash or a semicolon, makes it 1.
    struct Case {
        const char *text, *tags;
        int expected;
    } cases[] = {
        {"a", nullptr, 1},          {"a.", nullptr, 0},         {"b.a", nullptr, 1},
        {"y", nullptr, 1},          {"brr", nullptr, 0},        {"", nullptr, 0},
        {"\xC8", nullptr, 1},       {"casa", "NPesm", 0},       {"casa", "NPesm/NCnsm", 1},
        {"casa", "NPesm/NPtsf", 1}, {"casa", "NCnsf;NPesm", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.hasVowelLetter(c.text, std::strlen(c.text), c.tags), c.expected)
            << c.text << " " << (c.tags ? c.tags : "-");
}

TEST_F(ItLexique, PronounceableTranscriptions) {
    ItLexiqueModule &m = start();
    // The same impossible cluster "ptkf" runs through the first four rows, so the tags alone
    // decide whether it is accepted.
    struct Case {
        std::string text;
        const char *tags;
        int expected;
    } cases[] = {
        {"ptkf", nullptr, 1}, // no tags: accepted unparsed
        {"ptkf", "NPesm", 1}, // a foreign name
        {"ptkf", "DDDsm", 1}, // a determiner
        {"ptkf", "NCnsf", 0}, // no sequence passes
        {"ka'za", "NCnsf", 1}, {"", "NCnsf", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.isPronounceable(c.text.data(), c.text.size(), c.tags), c.expected)
            << c.text << " " << (c.tags ? c.tags : "-");
    // Longer than the usual buffer: the ids get a buffer of the transcription's length.
    std::string longer;
    // Grows by 4 characters from 0 and stops at 128, the first length above 127.
    while (longer.size() <= 127)
        longer += "kaza";
    EXPECT_EQ(m.isPronounceable(longer.data(), longer.size(), "NCnsf"), 1);
}

TEST_F(ItLexique, InstancesShareTheTables) {
    ItLexiqueModule &a = start();
    test::ModuleHarness other;
    ItLexiqueModule &b =
        start(other, compile(lexiconSource(TRANS, TAGS, REVISION, "la\tla\n"), "b.lex"));
    // Equal pointers, not just equal contents: both modules read the same tables, so a change made
    // through one would show in the other.
    EXPECT_EQ(a.cutRules(), b.cutRules());
    EXPECT_EQ(a.codeStrings(), b.codeStrings());
    feed("casa");
    // "casa" is not among the default entries, so its transcription does not come from the
    // lexicon. Only its beginning is compared.
    EXPECT_EQ(words().substr(0, 7), "casa/ka");
}

} // namespace

// Words the lexicon lacks are analysed through the morphology records: the candidate the record
// builds is looked up, the word takes the tags of the record's conditions, and the candidate's
// lemma.
TEST_F(ItLexique, MorphologyAnalysesWordsFromTheirLexiconForms) {
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    // Only base forms are entered and none of the words fed below, so a lemma can be found only by
    // way of a morphology record.
    start(h, compile(lexiconSource(TRANS, TAGS, REVISION,
                                   "parlare\tparla're\tVOnn\tparlare\n"
                                   "casa\tka'za\tNCnsf\tcasa\n"
                                   "bello\tbE'l:o\tAsm\tbello\n"
                                   "principe\tpri'ntS\"ipe\tNCnsm\tprincipe\n"
                                   "bere\tbe're\tVOnn\tbere\n")));
    struct Case {
        const char *word, *tag, *lemma;
    } cases[] = {
        {"parlavano", "V.ii3p", "parlare"},   // -are imperfect back to the infinitive
        {"case", "N..pf", "casa"},            // feminine plural
        {"bellissimo", "Asm", "bello"},       // superlative
        {"principessa", "N..sf", "principe"}, // feminine of a noun
        {"bevo", "V.ip1s", "bere"},           // changed stem of bere
    };
    for (const Case &c : cases)
        feed(c.word);
    h.flush();
    size_t i = 0;
    for (const auto &item : h.output) {
        const auto *w =
            item->type == ITEM_LNGST ? static_cast<const LngstItem *>(item.get()) : nullptr;
        // Skips items without a word and stops pairing at the end of the table, so the index below
        // stays in range.
        if (!w || !w->word || i >= std::size(cases))
            continue;
        // Outputs are matched to the cases by position, which needs the words to come out in the
        // order they were fed.
        const Case &c = cases[i++];
        EXPECT_STREQ(w->word.get(), c.word);
        // Stops the test on a null tag, because building a string from a null pointer is
        // undefined.
        ASSERT_TRUE(w->tag) << c.word;
        // Searched as a part, since the tag may hold more than the expected reading.
        EXPECT_NE(std::string(w->tag.get()).find(c.tag), std::string::npos)
            << c.word << ": " << w->tag.get();
        ASSERT_TRUE(w->lemma) << c.word;
        EXPECT_NE(std::string(w->lemma.get()).find(c.lemma), std::string::npos)
            << c.word << ": " << w->lemma.get();
        EXPECT_EQ(w->tagType, LEX_ORIGIN_MORPHOLOGY) << c.word;
    }
    // Without this count, words missing from the output would pass unnoticed, as their cases would
    // never be compared.
    EXPECT_EQ(i, std::size(cases));
    // The trace names the rule line of the record applied.
    EXPECT_TRUE(h.trace.contains("morphrules.r (1405): rule applied with 'parlare'"));
}
