#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_rules.h"
#include "modules/pt/pt_lexique.h"
#include "modules/pt/pt_morph_scanner.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

const char *const TRANS = "Wed Mar 22 18:27:08 2017";
const char *const TAGS = "Wed Mar 22 18:26:31 2017";
const char *const REVISION = "26239 $";

// A lexicon written with the Portuguese codings, from the header fields and entries given.
std::string writeLexicon(test::ScratchDir &dir, const std::string &fields,
                         const std::string &entries, const char *codings = "pt.codings.txt") {
    dir.write("pt.codings.txt", codingsText(ptLexiconCodings()));
    std::string source =
        std::string("[header]\ncodings = ") + codings + "\n" + fields + "[entries]\n" + entries;
    std::string out = dir.path + "/pt.lex";
    std::string error;
    EXPECT_TRUE(compileLexiconSource(dir.write("pt.lex.txt", source), out, &error)) << error;
    return out;
}

std::string stampFields(const char *trans = TRANS, const char *tags = TAGS,
                        const char *revision = REVISION) {
    return std::string("transrules = ") + trans + "\ntagrules = " + tags +
           "\npronounce = " + revision + "\n";
}

PtLexiqueModule &start(test::ModuleHarness &h, const std::string &lexicon) {
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "0");
    return h.start<PtLexiqueModule>();
}

TEST(PtLexique, OpensLexiconsOfItsCodingsAndStamps) {
    EXPECT_STREQ(ptLexiconCodings().codings().huffmanStamp, "Wed Mar 22 20:04:08 2017");
    EXPECT_STREQ(ptLexiconCodings().codings().translateStamp, "Wed Mar 22 20:03:46 2017");
    struct Case {
        std::string fields;
        const char *codings;
        const char *message; // null: opens
    } cases[] = {
        {stampFields(), "pt.codings.txt", nullptr},
        {"", "pt.codings.txt", nullptr},
        {stampFields(TRANS, TAGS, "26239"), "pt.codings.txt",
         "different test to ensure transcriptions are pronounceable"},
        {stampFields("Wed Mar 22 18:27:09 2017"), "pt.codings.txt",
         "different set of transcription rules"},
        {stampFields(TRANS, "Wed Mar 22 18:26:32 2017"), "pt.codings.txt",
         "different set of grammatical tag rules"},
        {stampFields(), "builtin", "HUFFMAN_CODING incompatible"},
    };
    for (const Case &c : cases) {
        test::ScratchDir dir;
        std::string lexicon = writeLexicon(dir, c.fields, "casa\tk'aza\tNCfs\tcasa\n", c.codings);
        test::ModuleHarness h("pt-BR");
        if (!c.message) {
            EXPECT_NO_THROW(start(h, lexicon)) << c.fields << h.trace.texts();
            continue;
        }
        EXPECT_EQ(test::thrownCode([&] { start(h, lexicon); }), ERR_CONFIG) << c.fields;
        EXPECT_TRUE(h.trace.contains(c.message)) << c.message << "\n" << h.trace.texts();
    }
}

TEST(PtLexique, SlotsAndCodeStrings) {
    test::ScratchDir dir;
    test::ModuleHarness h("pt-BR");
    PtLexiqueModule &m = start(h, writeLexicon(dir, stampFields(), "casa\tk'aza\n"));
    EXPECT_STREQ(m.cutRulesStamp(), "Wed Mar 22 18:26:29 2017");
    EXPECT_STREQ(m.diacrRulesStamp(), "Wed Mar 22 18:26:29 2017");
    EXPECT_STREQ(m.morphRulesStamp(), "Wed Mar 22 18:26:29 2017");
    EXPECT_STREQ(m.morphTagPatterns(), "NC..sm/NP..../V.n/A..sm/P.../D.../R./S./C./E./I/F/O/X");
    EXPECT_STREQ(m.punctuationTag(".", 1), "F");
    EXPECT_EQ(m.cutRules()->program, nullptr);
    EXPECT_EQ(m.diacrRules()->program, nullptr);
    // The record's morphology, but the e-a line pairs no contractions.
    const MorphRule *table = m.morphTable();
    for (size_t i = 0; i < ptMorphRuleCount; i++) {
        const MorphRule &own = table[i], &record = ptMorphTable()[i];
        ASSERT_EQ(own.line, record.line) << i;
        if (record.line != 30) {
            EXPECT_EQ(own.conditions, record.conditions) << i;
            continue;
        }
        std::string pairs;
        for (const MorphTagCondition *c = own.conditions; c; c = c->next)
            pairs += std::string(c->first) + "=" + c->second + " ";
        EXPECT_EQ(pairs, "N..sm=N..sf V.ip3s/V.ip4s/V.m2s=V.m3s/V.m4s/V.sp1s/V.sp3s/V.sp4s "
                         "V.sp1s/V.sp3s/V.sp4s=V.ip3s/V.ip4s ");
    }
    const char *const *names = m.codeStrings();
    struct Case {
        uint8_t byte;
        const char *name;
    } cases[] = {{0x30, "zE'ro"},   {0x20, "espa'so"}, {0x2D, "me'nos"},
                 {0x40, "arro'ba"}, {0x48, "aga'"},    {0x68, "aga'"},
                 {0x80, "e'wro"},   {0x81, ""},        {0x9D, ""}};
    for (const Case &c : cases)
        EXPECT_STREQ(names[c.byte], c.name) << int(c.byte);
    // Every byte has a name but those of 0x81 to 0x9F other than the two ligatures; a letter
    // reads as its capital; the names of f, j, l, m, n, r and s end in the domain mark behind
    // their last vowel.
    for (int b = 1; b < 256; ++b) {
        const bool unnamed = b >= 0x81 && b <= 0x9F && b != 0x8C && b != 0x9C;
        EXPECT_EQ(std::string(names[b]).empty(), unnamed) << b;
        if (b >= 'a' && b <= 'z') {
            EXPECT_STREQ(names[b], names[b - 'a' + 'A']) << b;
        }
    }
    for (const char *letter : {"f", "j", "l", "m", "n", "r", "s"}) {
        const std::string name = names[static_cast<uint8_t>(*letter)];
        ASSERT_GE(name.size(), 2u) << letter;
        EXPECT_EQ(name.back(), '\xB0') << letter;
        EXPECT_NE(std::string("aeiouEO@9").find(name[name.size() - 2]), std::string::npos)
            << letter << " " << name;
    }
    EXPECT_STREQ(names[0xC7], "se,sedi'La");
}

TEST(PtLexique, VowelLettersAndPronounceability) {
    test::ScratchDir dir;
    test::ModuleHarness h("pt-BR");
    PtLexiqueModule &m = start(h, writeLexicon(dir, stampFields(), "casa\tk'aza\n"));
    struct Case {
        const char *text, *tags;
        int vowel;
    } cases[] = {
        {"pneu", nullptr, 1},  {"p.ex", nullptr, 1},         {"Y", nullptr, 1},
        {"m\xE3", nullptr, 1}, {"p\xF5", nullptr, 1},        {"Sr", nullptr, 0},
        {"hmm", nullptr, 0},   {"a.", nullptr, 0},           {"", nullptr, 0},
        {"casa", "NCoesm", 0}, {"casa", "NCoesm/NConsm", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.hasVowelLetter(c.text, std::strlen(c.text), c.tags), c.vowel) << c.text;
    // Only common nouns are tested: any transcription that parses is pronounceable.
    EXPECT_EQ(m.isPronounceable("k'aza", 5, nullptr), 1);
    EXPECT_EQ(m.isPronounceable("k'aza", 5, "V.n"), 1);
    EXPECT_EQ(m.isPronounceable("k'aza", 5, "NConsm"), 1);
}

// The tags of an infinitive base: the infinitive and the forms spelt as it is.
#define INFINITIVE "V.n/V.sf1s/V.sf3s/V.sf4s/V.z1s/V.z3s/V.z4s"

// The words through the lexique with a lexicon of three infinitives, each word that left as
// "word|tags|lemma"; trace gets the lexique's trace.
const char THREE_INFINITIVES[] = "dormir\tdurm'ir\t" INFINITIVE "\tdormir\n"
                                 "chegar\tS@g'ar\t" INFINITIVE "\tchegar\n"
                                 "pedir\tp@d'ir\t" INFINITIVE "\tpedir\n";

std::vector<std::string> lexique(const std::vector<const char *> &words, std::string &trace,
                                 const char *entries = THREE_INFINITIVES) {
    test::ScratchDir dir;
    std::string lexicon = writeLexicon(dir, stampFields(), entries);
    test::ModuleHarness h("pt-BR");
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    start(h, lexicon);
    for (const char *text : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        h.feed(std::move(w));
    }
    h.flush();
    trace = h.trace.texts();
    std::vector<std::string> left;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (w.word)
            left.push_back(std::string(w.word.get()) + "|" + (w.tag ? w.tag.get() : "") + "|" +
                           (w.lemma ? w.lemma.get() : ""));
    }
    return left;
}

// The verb forms of the sentence and two more find their infinitives in the lexicon through the
// scanner's records, and take the derived tags and the infinitive as lemma. The regular
// perfect forms "chegou" and "pediu" are in no relation (the models list a perfect form only
// where its spelling changes), so they stay without analysis here.
TEST(PtLexiqueMorph, VerbFormsGetTheirInfinitivesAsLemmas) {
    std::string trace;
    std::vector<std::string> left =
        lexique({"N\xF3s",
                 "dorm\xED"
                 "amos",
                 "quando", "ele", "chegou", "e", "pediu", "chegava", "pedimos"},
                trace);
    ASSERT_EQ(left.size(), 9u);
    EXPECT_EQ(left[1], "dorm\xED"
                       "amos|V.ii1p|dormir");
    EXPECT_EQ(left[7], "chegava|V.ii1s/V.ii3s/V.ii4s|chegar");
    EXPECT_EQ(left[8], "pedimos|V.ip1p/V.is1p|pedir");
    // dormíamos by "íamos" on the infinitive base (line 2933), chegava and pedimos by their
    // models' infinitive rows.
    for (const char *applied :
         {"(2933): rule applied with 'dormir'", "(305): rule applied with 'chegar'",
          "(1536): rule applied with 'pedir'"})
        EXPECT_NE(trace.find(applied), std::string::npos) << applied << "\n" << trace;
    for (size_t i : {4u, 6u})
        EXPECT_EQ(left[i].substr(left[i].size() - 2), "||") << left[i];
}

// A masculine in -e is the pair of a feminine noun in -a, but no contraction: the lexicon lists
// them all, and "pela" and "numa" have no masculine "pele" or "nume".
TEST(PtLexiqueMorph, NoContractionIsDerivedFromAFeminineInA) {
    std::string trace;
    std::vector<std::string> left = lexique({"pele", "nume", "mestre", "pelas"}, trace,
                                            "pela\tp@la\tSCsf\tpor\n"
                                            "numa\tnuma\tSCsf\tem\n"
                                            "mestra\tmEstra\tNConsf\tmestre\n");
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[0], "pele||");
    EXPECT_EQ(left[1], "nume||");
    EXPECT_EQ(left[2], "mestre|N..sm|");
    EXPECT_EQ(left[3], "pelas|SCp.|por"); // the plural still pairs contractions
}

} // namespace
