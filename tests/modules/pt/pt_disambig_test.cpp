#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/pt/pt_disambig.h"
#include "modules/pt/pt_disambig_tables.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

TEST(PtDamTables, MasksPassesAndEntries) {
    const int32_t masks[] = {0x1400, 0x6000,  0x4000, 0x1000, 0x4,     0x100, 0x4001,
                             0x800,  0x40000, 0x6001, 0x2000, 0x10000, 0x2400};
    ASSERT_EQ(ptDamTables.kindMasks.size(), std::size(masks) + 1);
    for (size_t i = 0; i < std::size(masks); i++)
        EXPECT_EQ(ptDamTables.kindMasks[i], masks[i]) << i;
    EXPECT_EQ(ptDamTables.kindMasks.back(), 0);
    ASSERT_EQ(ptDamTables.subRuleRefs.size(), 1u);
    EXPECT_EQ(ptDamTables.subRuleRefs[0].first, -1);
    EXPECT_EQ(ptDamTables.subRuleRefs[0].second, -1);
    EXPECT_EQ(ptDamTables.testStrings[0], nullptr);
    EXPECT_TRUE(ptDamTables.questionRules.empty());

    // Each pass: its entry passed over to its end, its run of rules, its end.
    std::vector<int32_t> heads(ptDamTables.passHeads.begin(), ptDamTables.passHeads.end());
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 3, 6}));
    auto exec = ptDamTables.execEntries;
    ASSERT_EQ(exec.size(), 9u);
    int32_t next = 0;
    for (int32_t p = 0; p < 3; p++) {
        const ExecEntry *e = &exec[static_cast<size_t>(3 * p)];
        EXPECT_EQ(e[0].number, 3 * p);
        EXPECT_EQ(e[0].type, EXEC_PASS);
        EXPECT_EQ(e[0].operand, -1);
        EXPECT_EQ(e[0].target, 3 * p + 2);
        EXPECT_EQ(e[1].type, EXEC_ACTIONS);
        EXPECT_EQ(e[1].operand, next);
        next += e[1].target;
        EXPECT_EQ(e[2].number, 3 * p + 2);
        EXPECT_EQ(e[2].type, EXEC_END);
        EXPECT_EQ(e[2].operand, -1);
        EXPECT_EQ(e[2].target, -1);
    }
    EXPECT_EQ(static_cast<size_t>(next), ptDamTables.actions.size());

    test::ModuleHarness h("pt-BR");
    h.param("check", "1");
    h.param("multitrans", "1");
    PtDisambigModule &m = h.start<PtDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:27:38 2017");
    EXPECT_EQ(m.passCount(), 3);
    EXPECT_EQ(m.passInfo().reach, 7);
    EXPECT_EQ(m.passInfo().lag, 4);
    EXPECT_EQ(m.questionCount(), 0);
}

std::unique_ptr<LngstItem> word(const char *text, const char *tag) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1252;
    w->word = text;
    if (tag)
        w->tag = tag;
    w->comment = "_LC_";
    return w;
}

// The rule on "sede": the word before must carry a feminine determiner's tags and not be "com",
// two tests of the same word.
TEST(PtDisambig, TestsOfOneWordTogether) {
    const char *sede = "NConsf_centro/VOm4s/VOsp1s/VOsp3s/VOsp4s;NConsf_com/VAm2p";
    struct Case {
        const char *before, *beforeTag, *kept;
    } cases[] = {
        {"da", "SCsf", "NConsf_centro"},
        // "com" is no determiner of the rule; with nothing after it, it makes the thirst.
        {"com", "SCsf", "NConsf_com"},
        {"o", "DACsm", sede},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        // A verbose element, for the rule trace.
        h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word(c.before, c.beforeTag));
        h.feed(word("sede", sede));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GE(h.output.size(), 2u) << c.before;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[1]).tag.get(), c.kept) << c.before;
        EXPECT_EQ(h.trace.contains("Disambig Rule (line 1261)"),
                  std::string(c.kept) == "NConsf_centro")
            << c.before;
    }
}

// A noun that is also a verb in the first person ("jogo", "gosto"): a noun after a preposition,
// a verb after "eu", a clitic pronoun or "n\xE3o", and as the first word of a sentence in initial
// capitals; a noun after an adjective that stands before nouns, a verb after an adverb of time.
TEST(PtDisambig, NounOrVerbInTheFirstPerson) {
    const char *both = "NConsm;VOip1s";
    struct Case {
        const char *before, *beforeTag, *word, *comment, *kept;
    } cases[] = {
        {"de", "SP", "jogo", "_LC_", "NConsm"},
        {"o", "DACsm", "jogo", "_LC_", "NConsm"},
        {"do", "SCsm", "jogo", "_LC_", "NConsm"},
        {"meu", "DAOsm", "gosto", "_LC_", "NConsm"},
        {"eu", "PA1sm/PA1sf", "jogo", "_LC_", "VOip1s"},
        {"me", "PC1sm/PC1sf", "jogo", "_LC_", "VOip1s"},
        {"n\xE3o", "RG", "gosto", "_LC_", "VOip1s"},
        // Read alone, with no word after it, the first word keeps both.
        {nullptr, nullptr, "Gosto", "_IC_", both},
        {"muito", "RG", "jogo", "_LC_", "NConsm"},
        {"tamb\xE9m", "RG", "jogo", "_LC_", "VOip1s"},
        {"bom", "AQosm", "gosto", "_LC_", "NConsm"},
        {"e", "CC", "gosto", "_LC_", both},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        if (c.before)
            h.feed(word(c.before, c.beforeTag));
        auto w = word(c.word, both);
        w->comment = c.comment;
        h.feed(std::move(w));
        h.feed(word(".", "F"));
        h.flush();
        const size_t at = c.before ? 1 : 0;
        ASSERT_GT(h.output.size(), at) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[at]).tag.get(), c.kept)
            << (c.before ? c.before : "") << " " << c.word;
    }
}

// Homographs whose reading the words around them choose: the thirst after "com" or "tenho" but
// before "em" (a company's seat), "matar a sede"; "corte" and "cortes" by their determiner's
// gender; "colher" the spoon after a feminine determiner, a number or before "de" and what it
// measures; "pelo" the noun after a determiner.
TEST(PtDisambig, HomographsByTheWordsAroundThem) {
    const char *sede = "NConsf_centro/VOm4s/VOsp1s/VOsp3s/VOsp4s;NConsf_com/VAm2p";
    using Words = std::vector<std::pair<const char *, const char *>>;
    struct Case {
        Words before;
        const char *word, *tags;
        Words after;
        const char *kept;
    } cases[] = {
        {{{"estou", "VOip1s"}, {"com", "SP"}}, "sede", sede, {}, "NConsf_com"},
        {{{"tenho", "VOip1s"}}, "sede", sede, {}, "NConsf_com"},
        {{{"empresa", "NConsf"}, {"com", "SP"}}, "sede", sede, {{"em", "SP"}}, sede},
        {{{"matar", "VOn"}, {"a", "DACsf"}}, "sede", sede, {}, "NConsf_com"},
        {{{"a", "DACsf"}}, "sede", sede, {{"da", "SCsf"}}, "NConsf_centro"},
        {{{"morrendo", ""}, {"de", "SP"}}, "sede", sede, {}, "NConsf_com"},
        {{{"passam", ""}}, "sede", sede, {}, "NConsf_com"},
        {{{"passou", ""}, {"a", "DACsf"}}, "sede", sede, {{"para", "SP"}}, "NConsf_centro"},
        {{{"a", "DACsf"}}, "corte", "NConsm;NConsf", {}, "NConsf"},
        {{{"o", "DACsm"}}, "corte", "NConsm;NConsf", {}, "NConsm;NConsf"},
        {{{"as", "DACpf"}}, "cortes", "NConpm;NConpf", {}, "NConpf"},
        {{{"uma", "DAIsf"}}, "colher", "VOn;NConsf", {}, "NConsf"},
        {{{"1", "DAMsf"}}, "colher", "VOn;NConsf", {}, "NConsf"},
        {{}, "colher", "VOn;NConsf", {{"de", "SP"}, {"sopa", "NConsf"}}, "NConsf"},
        {{{"vai", "VOip3s"}}, "colher", "VOn;NConsf", {{"frutas", "NConpf"}}, "VOn;NConsf"},
        {{{"o", "DACsm"}}, "pelo", "SCsm;NConsm", {}, "NConsm"},
        {{{"passou", "VOis3s"}}, "pelo", "SCsm;NConsm", {{"parque", "NConsm"}}, "SCsm;NConsm"},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        for (const auto &[text, tag] : c.before)
            h.feed(word(text, tag));
        h.feed(word(c.word, c.tags));
        for (const auto &[text, tag] : c.after)
            h.feed(word(text, tag));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GT(h.output.size(), c.before.size()) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[c.before.size()]).tag.get(), c.kept)
            << (c.before.empty() ? "" : c.before.back().first) << " " << c.word;
    }
}

// "D." is "dona" before the name of a queen or princess, else "dom".
TEST(PtDisambig, DomOrDonaByTheName) {
    const char *both = "NConsm;NConsf";
    const struct {
        const char *name, *kept;
    } cases[] = {{"Maria", "NConsf"}, {"Leonor", "NConsf"}, {"Pedro", both}};
    for (const auto &c : cases) {
        test::ModuleHarness h("pt-PT");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word("D.", both));
        h.feed(word(c.name, "NP.n.."));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept) << c.name;
    }
}

// A hundred from two hundred is feminine before a feminine noun, the rest of its number between
// them; before a masculine noun, a noun of open gender or none it keeps both readings, the
// masculine first.
TEST(PtDisambig, HundredsAgreeWithTheNounAfterTheirNumber) {
    const char *both = "DAMpm;DAMpf";
    struct Case {
        std::vector<std::pair<const char *, const char *>> after;
        const char *kept;
    } cases[] = {
        {{{"p\xE1ginas", "NConpf"}}, "DAMpf"},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"p\xE1ginas", "NConpf"}}, "DAMpf"},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"e", "CC"}, {"2", both}, {"casas", "NConpf"}},
         "DAMpf"},
        {{{"homens", "NConpm"}}, both},
        // A guessed plural in -es leaves its gender open: no agreement.
        {{{"trabalhadores", "N..p./V.ip2p/V.m2s/V.sp2s"}}, both},
        {{{"e", "CC"}, {"vinte", "DAMpm/DAMpf"}, {"livros", "NConpm"}}, both},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word("trezentos", both));
        for (const auto &[text, tag] : c.after)
            h.feed(word(text, tag));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept)
            << c.after.back().first;
    }
}

// A sentence's first word is the verb only when a word other than a punctuation mark follows it:
// a homograph read alone is the noun.
TEST(PtDisambig, AFirstWordAloneIsTheNoun) {
    const char *both = "NConsm;VOip1s";
    using Words = std::vector<std::pair<const char *, const char *>>;
    const struct {
        Words after;
        const char *kept;
    } cases[] = {
        {{}, "NConsm"},
        {{{".", "F"}}, "NConsm"},
        {{{"de", "SP"}}, "VOip1s"},
        // "gosto" governs "de" as a verb: before a contraction of it too
        {{{"do", "SCsm"}}, "VOip1s"},
    };
    for (const auto &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "0");
        h.start<PtDisambigModule>();
        auto w = word("Gosto", both);
        w->comment = "_IC_";
        h.feed(std::move(w));
        for (const auto &[text, tag] : c.after)
            h.feed(word(text, tag));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept)
            << c.after.size();
    }
}

// A first word before "de" and a noun is the noun of a heading or subject (Jogo de cartas), before
// an adverbial phrase with "de" the verb (Jogo de novo); "gosto" governs "de" and stays the verb.
TEST(PtDisambig, AFirstWordBeforeDeAndANounIsTheNoun) {
    const struct {
        const char *word, *next, *kept;
    } cases[] = {
        {"Jogo", "cartas", "NConsm"},  {"Acordo", "paz", "NConsm"}, {"Jogo", "novo", "VOip1s"},
        {"Olho", "relance", "VOip1s"}, {"Gosto", "ler", "VOip1s"},
    };
    for (const auto &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "0");
        h.start<PtDisambigModule>();
        auto w = word(c.word, "NConsm;VOip1s");
        w->comment = "_IC_";
        h.feed(std::move(w));
        h.feed(word("de", "SP"));
        h.feed(word(c.next, ""));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_FALSE(h.output.empty());
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[0]).tag.get(), c.kept)
            << c.word << " de " << c.next;
    }
}

// A homograph joined by a hyphen to the clitic pronoun after it is the verb (olho-me, escova-lhe,
// seco-me, solta-se); a clitic after it without the hyphen belongs to the next verb (o jogo me
// deixou).
TEST(PtDisambig, AVerbBeforeAnEncliticPronoun) {
    const struct {
        const char *word, *tags, *comment, *kept;
    } cases[] = {
        {"olho", "NConsm;VOip1s", "_HYPHEN_", "VOip1s"},
        {"olho", "NConsm;VOip1s", "_LC_", "NConsm;VOip1s"},
        {"escova", "NConsf;VOip3s/VOm2s", "_HYPHEN_", "VOip3s/VOm2s"},
        {"escova", "NConsf;VOip3s/VOm2s", "_LC_", "NConsf;VOip3s/VOm2s"},
        {"seco", "AQonsm;VOip1s", "_HYPHEN_", "VOip1s"},
        {"solta", "AQonsf;VOip3s/VOm2s", "_HYPHEN_", "VOip3s/VOm2s"},
        {"solta", "AQonsf;VOip3s/VOm2s", "_LC_", "AQonsf;VOip3s/VOm2s"},
    };
    for (const auto &c : cases) {
        test::ModuleHarness h("pt-PT");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        h.feed(word("mas", "CC"));
        auto w = word(c.word, c.tags);
        w->comment = c.comment;
        h.feed(std::move(w));
        h.feed(word("me", "PC1sm/PC1sf"));
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GT(h.output.size(), 1u) << c.word;
        EXPECT_STREQ(static_cast<const LngstItem &>(*h.output[1]).tag.get(), c.kept)
            << c.word << " " << c.comment;
    }
}

// The homographs of the lexicon by the words around them, each row a sentence: the word at
// `at`, its lexicon tags, and the tags the rules leave on it (all of them where no rule applies).
TEST(PtDisambig, HomographsInSentences) {
    const char *verb1 = "NConsm;VOip1s", *fem = "NConsf;VOip3s/VOm2s",
               *subj = "NCons.;VOsp1s/VOsp3s", *para = "SP;VOip3s/VOm2s", *deste = "SOsm;VOis2s",
               *desse = "SOsm;VOsi1s/VOsi3s", *forma = "NConsf_figura/VOip3s/VOm2s;NConsf_molde",
               *fora = "RG.;VAim1s/VAim3s", *molho = "NConsm_caldo;VOip1s;NConsm_feixe",
               *solta = "AQonsf;VOip3s/VOm2s", *sobre = "SP;VOsp1s/VOsp3s";
    using Words = std::vector<std::pair<const char *, const char *>>;
    struct Case {
        Words words;
        size_t at;
        const char *tags, *kept;
    } cases[] = {
        // eu acordo cedo; um acordo de paz; olho para o c\xE9u; come\xE7o o trabalho
        {{{"acordo", ""}, {"cedo", ""}}, 0, verb1, "VOip1s"},
        {{{"um", "DAIsm"}, {"acordo", ""}, {"de", "SP"}, {"paz", ""}}, 1, verb1, "NConsm"},
        {{{"e", "CC"}, {"olho", ""}, {"para", "SP"}, {"o", "DACsm"}}, 1, verb1, "VOip1s"},
        {{{"e", "CC"}, {"come\xE7o", ""}, {"o", "DACsm"}, {"trabalho", ""}}, 1, verb1, "VOip1s"},
        {{{"esse", "DDDsm"}, {"jogo", ""}}, 1, verb1, "NConsm"},
        // n\xE3o h\xE1 acordo que; desejo que venhas; gosto do mar; o gosto de ler; jogo de novo
        {{{"n\xE3o", "RG"}, {"h\xE1", ""}, {"acordo", ""}, {"que", "CS"}}, 2, verb1, "NConsm"},
        {{{"mas", "CC"}, {"desejo", ""}, {"que", "CS"}, {"venhas", ""}}, 1, verb1, "VOip1s"},
        {{{"mas", "CC"}, {"gosto", ""}, {"do", "SCsm"}, {"mar", ""}}, 1, verb1, "VOip1s"},
        {{{"o", "DACsm"}, {"gosto", ""}, {"de", "SP"}, {"ler", ""}}, 1, verb1, "NConsm"},
        {{{"mas", "CC"}, {"jogo", ""}, {"de", "SP"}, {"novo", ""}}, 1, verb1, "VOip1s"},
        // desejo sinceramente; eu s\xF3 jogo; um s\xF3 jogo
        {{{"mas", "CC"}, {"desejo", ""}, {"sinceramente", "RGm"}}, 1, verb1, "VOip1s"},
        {{{"eu", "PA1sm/PA1sf"}, {"s\xF3", ""}, {"jogo", ""}}, 2, verb1, "VOip1s"},
        {{{"um", "DAIsm"}, {"s\xF3", ""}, {"jogo", ""}}, 2, verb1, verb1},
        // quando acordo cedo; nunca mais jogo; enquanto seca; com for\xE7a realmente; a tinta seca
        // rapidamente
        {{{"quando", ""}, {"acordo", ""}, {"cedo", ""}}, 1, verb1, "VOip1s"},
        {{{"nunca", ""}, {"mais", ""}, {"jogo", ""}}, 2, verb1, "VOip1s"},
        {{{"enquanto", ""}, {"seca", ""}}, 1, fem, "VOip3s/VOm2s"},
        {{{"com", "SP"},
          {"for\xE7"
           "a",
           ""},
          {"realmente", "RGm"}},
         1,
         fem,
         "NConsf"},
        {{{"tinta", ""}, {"seca", ""}, {"rapidamente", "RGm"}}, 1, fem, "VOip3s/VOm2s"},
        // ela seca o cabelo; a pol\xEDcia cerca o pr\xE9dio; cerca de dez; com for\xE7a; se
        // for\xE7a
        {{{"ela", "PA3sf"}, {"seca", ""}, {"o", "DACsm"}}, 1, fem, "VOip3s/VOm2s"},
        {{{"pol\xED"
           "cia",
           "AQ.nsf/NConsf"},
          {"cerca", ""},
          {"o", "DACsm"}},
         1,
         fem,
         "VOip3s/VOm2s"},
        {{{"havia", ""}, {"cerca", ""}, {"de", "SP"}, {"dez", "DAMpm/DAMpf"}}, 1, fem, fem},
        {{{"com", "SP"},
          {"for\xE7"
           "a",
           ""},
          {"o", "DACsm"}},
         1,
         fem,
         "NConsf"},
        {{{"muita", ""},
          {"for\xE7"
           "a",
           ""}},
         1,
         fem,
         "NConsf"},
        {{{"se", "PC3sm/PC3sf"},
          {"for\xE7"
           "a",
           ""}},
         1,
         fem,
         "VOip3s/VOm2s"},
        // a ela for\xE7a: a preposition governs the pronoun
        {{{"a", "DACsf"},
          {"ela", "PA3sf"},
          {"for\xE7"
           "a",
           ""}},
         2,
         fem,
         fem},
        // ele solta o c\xE3o; a corda se solta; est\xE1 solta; de ela solta: a preposition governs
        // the
        // pronoun
        {{{"ele", "PA3sm"}, {"solta", ""}, {"o", "DACsm"}}, 1, solta, "VOip3s/VOm2s"},
        {{{"se", "PC3sm/PC3sf"}, {"solta", ""}}, 1, solta, "VOip3s/VOm2s"},
        {{{"est\xE1", ""}, {"solta", ""}}, 1, solta, solta},
        {{{"de", "SP"}, {"ela", "PA3sf"}, {"solta", ""}}, 2, solta, solta},
        // eu seco; o pano seco
        {{{"eu", "PA1sm/PA1sf"}, {"seco", ""}}, 1, "AQonsm;VOip1s", "VOip1s"},
        {{{"pano", ""}, {"seco", ""}}, 1, "AQonsm;VOip1s", "AQonsm;VOip1s"},
        // a torre; que n\xE3o o controle; o interesse
        {{{"a", "DACsf"}, {"torre", ""}}, 1, subj, "NCons."},
        {{{"n\xE3o", "RG"}, {"controle", ""}}, 1, subj, "VOsp1s/VOsp3s"},
        {{{"grande", ""}, {"interesse", ""}}, 1, subj, "NCons."},
        // talvez interesse; que interesse; que o interesse
        {{{"talvez", ""}, {"interesse", ""}}, 1, subj, "VOsp1s/VOsp3s"},
        {{{"que", "CS"}, {"interesse", ""}, {"ao", "SCsm"}}, 1, subj, "VOsp1s/VOsp3s"},
        {{{"que", "CS"}, {"o", "DACsm"}, {"interesse", ""}}, 2, subj, "NCons."},
        // ele para o carro; o trem para na esta\xE7\xE3o; para de falar; o rel\xF3gio para.; vou
        // para casa; deu a ela para ler
        {{{"ele", "PA3sm"}, {"para", ""}, {"o", "DACsm"}}, 1, para, "VOip3s/VOm2s"},
        {{{"trem", ""}, {"para", ""}, {"na", "SCsf"}}, 1, para, "VOip3s/VOm2s"},
        {{{"para", ""}, {"de", "SP"}, {"falar", ""}}, 0, para, "VOip3s/VOm2s"},
        {{{"rel\xF3gio", ""}, {"para", ""}, {".", "F"}}, 1, para, "VOip3s/VOm2s"},
        {{{"n\xE3o", "RG"}, {"para", ""}, {"aqui", "RG"}}, 1, para, "VOip3s/VOm2s"},
        {{{"vou", ""}, {"para", ""}, {"casa", "NConsf"}}, 1, para, para},
        {{{"a", "DACsf"}, {"ela", "PA3sf"}, {"para", ""}, {"ler", ""}}, 2, para, para},
        {{{"n\xE3o", "RG"}, {"para", ""}, {"mim", "PC1sm/PC1sf"}}, 1, para, para},
        // o carro para e arranca; o rel\xF3gio para porque; tudo o que desejo; o que seca; \xE0s
        // vezes
        // jogo; que jogo bonito stays open
        {{{"carro", ""}, {"para", ""}, {"e", "CC"}, {"arranca", ""}}, 1, para, "VOip3s/VOm2s"},
        {{{"rel\xF3gio", ""}, {"para", ""}, {"porque", "CS"}}, 1, para, "VOip3s/VOm2s"},
        {{{"tudo", ""}, {"o", "DACsm"}, {"que", "CS"}, {"desejo", ""}}, 3, verb1, "VOip1s"},
        {{{"o", "DACsm"}, {"que", "CS"}, {"seca", ""}}, 2, fem, "VOip3s/VOm2s"},
        {{{"\xE0s", "SCpf"}, {"vezes", ""}, {"jogo", ""}}, 2, verb1, "VOip1s"},
        {{{"mas", "CC"}, {"que", "CS"}, {"jogo", ""}}, 2, verb1, verb1},
        // para com isso!; respeito para com os pais
        {{{"para", ""}, {"com", "SP"}, {"isso", ""}}, 0, para, "VOip3s/VOm2s"},
        {{{"respeito", ""}, {"para", ""}, {"com", "SP"}, {"os", "DACpm"}}, 1, para, para},
        // um molho de chaves; o molho de tomate: the sauce, or the bunch after the determiner rule
        {{{"um", "DAIsm"}, {"molho", ""}, {"de", "SP"}, {"chaves", ""}}, 1, molho, "NConsm_feixe"},
        {{{"o", "DACsm"}, {"molho", ""}, {"de", "SP"}, {"tomate", ""}},
         1,
         molho,
         "NConsm_caldo;NConsm_feixe"},
        // sem pelo; pelo menos; os pelos
        {{{"sem", "SP"}, {"pelo", ""}}, 1, "SCsm;NConsm", "NConsm"},
        {{{"por", "SP"}, {"pelo", ""}, {"menos", ""}}, 1, "SCsm;NConsm", "SCsm;NConsm"},
        {{{"os", "DACpm"}, {"pelos", ""}}, 1, "SCpm;NConpm", "NConpm"},
        // tem pelo macio; tem pelo menos; pelo do irm\xE3o; perdeu pelos; pelos lisos
        {{{"tem", ""}, {"pelo", ""}, {"macio", ""}}, 1, "SCsm;NConsm", "NConsm"},
        {{{"tem", ""}, {"pelo", ""}, {"menos", ""}}, 1, "SCsm;NConsm", "SCsm;NConsm"},
        {{{"dele", ""}, {"pelo", ""}, {"do", "SCsm"}}, 1, "SCsm;NConsm", "SCsm;NConsm"},
        {{{"perdeu", ""}, {"pelos", ""}}, 1, "SCpm;NConpm", "NConpm"},
        {{{"pelos", ""}, {"lisos", ""}}, 0, "SCpm;NConpm", "NConpm"},
        // a forma de bolo; a forma do objeto
        {{{"a", "DACsf"}, {"forma", ""}, {"de", "SP"}, {"bolo", ""}}, 1, forma, "NConsf_molde"},
        {{{"a", "DACsf"}, {"forma", ""}, {"do", "SCsm"}, {"objeto", ""}}, 1, forma, forma},
        // sei a li\xE7\xE3o de cor; de cor e salteado; l\xE1pis de cor
        {{{"sei", ""}, {"a", "DACsf"}, {"li\xE7\xE3o", ""}, {"de", "SP"}, {"cor", ""}},
         4,
         "NConsf;RG.",
         "RG."},
        {{{"de", "SP"}, {"cor", ""}, {"e", "CC"}, {"salteado", ""}}, 1, "NConsf;RG.", "RG."},
        {{{"l\xE1pis", ""}, {"de", "SP"}, {"cor", ""}}, 2, "NConsf;RG.", "NConsf;RG."},
        // tu deste o livro; o livro deste autor; se ele desse; desse modo; n\xE3o desse jeito; se
        // desse jeito
        {{{"tu", "PA2sm/PA2sf"}, {"deste", ""}}, 1, deste, "VOis2s"},
        {{{"livro", ""}, {"deste", ""}, {"autor", ""}}, 1, deste, deste},
        {{{"ele", "PA3sm"}, {"desse", ""}, {"uma", "DAIsf"}}, 1, desse, "VOsi1s/VOsi3s"},
        {{{"desse", ""}, {"modo", ""}}, 0, desse, "SOsm"},
        {{{"n\xE3o", "RG"}, {"desse", ""}, {"jeito", ""}}, 1, desse, "SOsm"},
        {{{"se", "PC3sm/PC3sf"}, {"desse", ""}, {"jeito", ""}}, 1, desse, "VOsi1s/VOsi3s"},
        // do oeste para o este; este livro
        {{{"o", "DACsm"}, {"este", ""}}, 1, "DDDsm;NConsm", "NConsm"},
        {{{"este", ""}, {"livro", ""}}, 0, "DDDsm;NConsm", "DDDsm;NConsm"},
        // fora constru\xEDda; fora marcado; l\xE1 fora
        {{{"fora", ""},
          {"constru\xED"
           "da",
           ""}},
         0,
         fora,
         "VAim1s/VAim3s"},
        {{{"fora", ""}, {"marcado", "AQ.nsm/NConsm/V.pssm"}}, 0, fora, "VAim1s/VAim3s"},
        {{{"l\xE1", "RG"}, {"fora", ""}}, 1, fora, fora},
        // que sobre tempo; para que sobre.; que sobre o assunto
        {{{"que", "CS"}, {"sobre", ""}, {"tempo", ""}}, 1, sobre, "VOsp1s/VOsp3s"},
        {{{"que", "CS"}, {"sobre", ""}}, 1, sobre, "VOsp1s/VOsp3s"},
        {{{"que", "CS"}, {"sobre", ""}, {"o", "DACsm"}, {"assunto", ""}}, 1, sobre, sobre},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("pt-BR");
        h.param("check", "0");
        h.param("multitrans", "1");
        h.start<PtDisambigModule>();
        std::string sentence;
        for (size_t i = 0; i < c.words.size(); i++) {
            const auto &[text, tag] = c.words[i];
            h.feed(word(text, i == c.at ? c.tags : *tag ? tag : nullptr));
            sentence += std::string(text) + " ";
        }
        h.feed(word(".", "F"));
        h.flush();
        ASSERT_GT(h.output.size(), c.at) << sentence;
        const auto &out = static_cast<const LngstItem &>(*h.output[c.at]);
        EXPECT_STREQ(out.tag.get() ? out.tag.get() : "", c.kept) << sentence;
    }
}

} // namespace
