#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/pt/pt_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Transcription {
    bool written = false;
    std::string text;
    size_t length = 0;
    std::vector<uint16_t> rules;
};

// The word between the marks, with its two NULs; rule entries start at 0xFFFF to show the ones
// the call leaves alone.
Transcription transcribe(const std::string &word, const char *tags = nullptr,
                         Reporter *module = nullptr, int trace = 0) {
    std::string input = "\x02" + word + "\x03";
    const std::string before = input;
    input.append(2, '\0');
    Transcription t;
    t.rules.assign(before.size(), 0xFFFF);
    char *text = nullptr;
    t.length = 99;
    ptRunTransScanner(input.data(), before.size(), &text, &t.length, t.rules.data(), tags, nullptr,
                      trace, module);
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input.substr(0, before.size()), before) << "the buffer is given back unchanged";
    return t;
}

using Rules = std::vector<uint16_t>;

} // namespace

TEST(PtTrans, OriginCodeFromTheFirstTagGroup) {
    struct Case {
        const char *tags;
        int origin;
    } cases[] = {
        {nullptr, 20},
        {"", 20},
        {";N..sm_eng", 20},
        {"N..sm_ENG", 20},
        {"N..sm_xyz", 20},
        {"N..sm_engx", 20},
        {"N..sm_eng;A..sm_fra", 10},
        {"N..sm_eng/A..sm_fra", 3},
        {"NP.n.._por", 21},
        {"NP_ell", 18},
        {"NP_xxx", 19},
        {"NP_spa", 1},
        {"NP_arb", 17},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ptOriginCode(c.tags), c.origin) << (c.tags ? c.tags : "(null)");
}

TEST(PtTrans, NativeRulesWithRightContextsAndLeftTests) {
    Transcription casa = transcribe("casa");
    EXPECT_EQ(casa.text, "ka'za");
    EXPECT_EQ(casa.length, 5u);
    EXPECT_EQ(casa.rules, (Rules{1237, 1163, 819, 1210, 1156, 0}));
    // The left test compares bytes exactly: after a capital vowel the "s" stays voiceless.
    EXPECT_EQ(transcribe("CASA").text, "ka'sa");
    // An accent earlier in the word passes the left test of the unstressed reading.
    EXPECT_EQ(transcribe("l\xE1pasa").rules, (Rules{1237, 1187, 1150, 1197, 818, 1210, 1156, 0}));
    EXPECT_EQ(transcribe("m\xE3o").rules, (Rules{1237, 1189, 810, 0, 1237}));
    Transcription auto_ = transcribe("autom\xF3vel");
    EXPECT_EQ(Rules(auto_.rules.begin(), auto_.rules.begin() + 5), (Rules{631, 0, 0, 0, 0}));
    EXPECT_EQ(auto_.text.substr(0, 5), "awto\xB0");
    // Rule order decides between matches of one length; a failed test passes the match on.
    EXPECT_EQ(transcribe("grama").rules[3], 723);
    EXPECT_EQ(transcribe("c\xF3mama").rules[4], 796);
    EXPECT_EQ(transcribe("cama").rules[2], 797);
    EXPECT_EQ(transcribe("lixo").rules, (Rules{1237, 1187, 1178, 1230, 1192, 0}));
    Transcription fax = transcribe("fax");
    EXPECT_EQ(fax.text, "fa<+'>ks");
    EXPECT_EQ(fax.rules, (Rules{1237, 1173, 1157, 1229, 0}));
}

TEST(PtTrans, MarkedWordsReadByTheirBlockAndTheCommonOne) {
    Transcription ita = transcribe("casa", "NP_ita");
    EXPECT_EQ(ita.text, "kaza");
    EXPECT_EQ(ita.rules, (Rules{1289, 1242, 1239, 41, 1239, 1289}));
    EXPECT_EQ(transcribe("knight", "NP_eng").rules[0], 207);
    EXPECT_EQ(transcribe("laugh", "NP_eng").text, "lauf");
    EXPECT_EQ(transcribe("ell", "NP_ell").rules, transcribe("ell", "NP_xxx").rules);
    // "_por" adds the common block to the native one; native rules keep their priority.
    EXPECT_EQ(transcribe("casa", "NP_por").rules, (Rules{1237, 1163, 819, 1210, 1156, 0}));
    EXPECT_EQ(transcribe("kw", "NP_por").rules, (Rules{1237, 1181, 1217, 1237}));
}

TEST(PtTrans, EmptyWordsLineFeedsAndRefusedBuffers) {
    Transcription empty = transcribe("");
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(empty.rules, (Rules{1237, 1237}));
    EXPECT_EQ(transcribe("", "X_eng").rules, (Rules{1289, 1289}));
    // A line feed yields no rule: the entries behind it move up and the last stays as it was.
    EXPECT_EQ(transcribe("b\nb").rules, (Rules{1237, 1153, 1153, 1237, 0xFFFF}));

    char refused[] = "\x02"
                     "a\x03"
                     "x";
    char *text = nullptr;
    size_t length = 7;
    uint16_t rules[3] = {9, 9, 9};
    ptRunTransScanner(refused, 3, &text, &length, rules, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(rules[0], 9);

    // A word part too long for the scanner's state stack is refused with a warning.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "module"};
    Transcription huge = transcribe(std::string(16383, 'a'), nullptr, &module);
    EXPECT_FALSE(huge.written);
    EXPECT_EQ(huge.length, 99u);
    EXPECT_TRUE(trace.contains("too long"));
    EXPECT_TRUE(transcribe(std::string(16000, 'a')).written);

    // Without an out text the text is freed, its length still given.
    std::string input = "\x02"
                        "casa\x03";
    input.append(2, '\0');
    ptRunTransScanner(input.data(), 6, nullptr, &length, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(length, 5u);
}

TEST(PtTrans, OneTraceLinePerAcceptedRule) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "module"};
    transcribe("casa", nullptr, &module, 1);
    EXPECT_EQ(trace.texts(), "pt_lexique_transrules (1702): rule applied\n"
                             "pt_lexique_transrules (1624): rule applied\n"
                             "pt_lexique_transrules (1031): rule applied\n"
                             "pt_lexique_transrules (1671): rule applied\n"
                             "pt_lexique_transrules (1617): rule applied\n");
    trace.clear();
    transcribe("cena", "N_spa", &module, 1);
    EXPECT_TRUE(trace.contains("pt_lexique_transrules (45): rule applied"));
    trace.clear();
    transcribe("\n", nullptr, &module, 1);
    EXPECT_EQ(trace.records.size(), 2u) << "the line feed sends none";
}

TEST(PtTrans, LeftTestsPassTheMatchOnUntilOneHolds) {
    struct Row {
        const char *word;
        size_t at; // the input byte of the rule
        uint16_t rule;
        const char *text;
    } rows[] = {
        {"tem", 2, 887, "ten\"'"},     // one consonant after the word-start mark
        {"homem", 4, 891, "men\""},    // more than one: the plain reading
        {"tecnologia", 9, 749, "i'a"}, // the learned stem "log"
        {"farm\xE1"
         "cia",
         7, 930, "ja"},               // an accented vowel earlier
        {"maria", 4, 934, "i'a"},     // "r" before
        {"fluxo", 4, 1101, "ksu"},    // "flu" before
        {"lixo", 3, 1230, "Su"},      // every test fails: the one-letter rule
        {"texto", 3, 1106, "stu"},    // "e" before, "t" after
        {"p\xE1gina", 4, 960, "ina"}, // an accented vowel earlier
        {"menina", 4, 961, "i'na"},
    };
    for (const Row &r : rows) {
        Transcription t = transcribe(r.word);
        ASSERT_LT(r.at, t.rules.size()) << r.word;
        EXPECT_EQ(t.rules[r.at], r.rule) << r.word;
        EXPECT_NE(t.text.find(r.text), std::string::npos) << r.word << ": " << t.text;
    }
    // Rejected candidates send no trace line: only the rule that applied is traced.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "module"};
    transcribe("farm\xE1"
               "cia",
               nullptr, &module, 1);
    EXPECT_TRUE(trace.contains("pt_lexique_transrules (1215): rule applied"));
    EXPECT_FALSE(trace.contains("(880)") || trace.contains("(912)") || trace.contains("(1219)"));
    EXPECT_EQ(trace.records.size(), 9u);
}

TEST(PtTrans, TagTestsChooseBetweenVerbNounAndAdverbReadings) {
    struct Row {
        const char *word;
        const char *tags;
        size_t at;
        uint16_t rule;
    } rows[] = {
        {"falam", "VOip3p", 4, 802},       {"falam", "NCtesm", 4, 803},
        {"falam", nullptr, 4, 804},        {"passear", "VOn", 5, 848},
        {"linear", "AQonsm", 4, 846},      {"linear", nullptr, 4, 846},
        {"completamente", "RGm", 6, 1136}, {"completamente", "AQonsm", 6, 1172},
        {"sinceramente", "RGm", 5, 1137},  {"novamente", "RGm", 2, 1138},
        {"somente", "RGm", 2, 1139},       {"somente", nullptr, 2, 1193},
    };
    for (const Row &r : rows) {
        Transcription t = transcribe(r.word, r.tags);
        ASSERT_LT(r.at, t.rules.size()) << r.word;
        EXPECT_EQ(t.rules[r.at], r.rule) << r.word << " " << (r.tags ? r.tags : "(none)");
    }
    EXPECT_EQ(transcribe("falam", "VOip3p").text, "fa'l9n\"w");
    EXPECT_EQ(transcribe("passear", "VOn").text, "pa<+'>sia'r");
}

TEST(PtTrans, RuleLengths) {
    EXPECT_EQ(ptTransRuleLength(1), 1);
    EXPECT_EQ(ptTransRuleLength(631), 5);
    EXPECT_EQ(ptTransRuleLength(1157), 5);
    EXPECT_EQ(ptTransRuleLength(1237), 0);
    EXPECT_EQ(ptTransRuleLength(0), 0);
    EXPECT_EQ(ptTransRuleLength(2000), 0);
}

TEST(PtTrans, NativeReadingsOfWordsNoLexiconLists) {
    struct Row {
        const char *word, *text;
    } rows[] = {
        // Final r, l and z take the stress unless an accent stands earlier; final l after e
        // and o is open.
        {"falar", "fa<+'>la'r"},
        {"a\xE7\xFA"
         "car",
         "a<+'>su'kar"},
        {"papel", "pa<+'>pE'l"},
        {"voz", "vO's"},
        {"Brasil", "bra<+'>zi'l"},
        // Falling diphthongs, stressed at the end of the word.
        {"jornais", "Go<+'>rna'js"},
        {"comeu", "ko<+'>me'w"},
        {"partiu", "pa<+'>rti'w"},
        {"muito", "mujtu"},
        {"ainda", "ain\"da"},
        // An i of its own syllable after a vowel: before nh, or after o and before a closing
        // nasal; u before i and a final z or m. A diphthong before other consonants.
        {"rainha", "RaiJa"},
        {"moinho", "moiJu"},
        {"campainha", "k9n\"paiJa"},
        {"coimbra", "koin\"bra"},
        {"juiz", "Gui's"},
        {"ruim", "Ruin\""},
        {"boina", "bojna"},
        // Nasal vowels before a consonant or at the end, and the nasal diphthongs.
        {"canto", "k9n\"tu"},
        {"tempo", "ten\"pu"},
        {"sim", "sin\""},
        {"bom", "bon\""},
        {"bens", "ben\"js"},
        // A final unstressed -em, -ens or -am leaves the stress on the vowel before it.
        {"homem", "o'men\"j"},
        {"jovens", "Go'ven\"js"},
        {"falavam", "fa<+'>la'v9n\"w"},
        {"ontem", "on\"'ten\"j"},
        {"viagem", "via'Gen\"j"},
        {"tinham", "ti'J9n\"w"},
        {"deixam", "de'jS9n\"w"},
        {"lembram", "len\"'br9n\"w"},
        {"m\xE3"
         "e",
         "m9n\"j"},
        {"lim\xF5"
         "es",
         "limon\"js"},
        // Final unstressed e and o before s, final i and u stressed.
        {"partes", "pa<+'>rtis"},
        {"livros", "livrus"},
        {"aqui", "a<+'>ki'"},
        {"l\xE1pis", "la'pis"},
        // x after a word-initial e, sc and gu before a and o; before a consonant the x of ex
        // leaves a glide, which pt-PT keeps (9jS) and the pt-BR rewrite drops.
        {"exemplo", "ezen\"plu"},
        {"explicar", "ejsplika'r"},
        {"texto", "te<+'>jstu"},
        {"excelente", "ese<+'>len\"ti"},
        {"nascer", "na<+'>se'r"},
        {"\xE1gua", "a'gwa"},
        // Endings whose stressed e or o is open: -este (neste closed), -erno, -erso, -ere, -cede
        // and mede, -ebe, -segue, -ega (chega closed), -eque, -elta; -olve, -osta (lagosta
        // closed), -olta, -ore, -ofe, modo, mostra; -ssam and -olvem in the plural.
        {"leste", "lE'sti"},
        {"neste", "ne'sti"},
        {"moderna", "mo<+'>dE'rna"},
        {"conversa", "kon\"vE'rsa"},
        {"prefere", "pre<+'>fE'ri"},
        {"procede", "pro<+'>sE'di"},
        {"bebe", "bE'bi"},
        {"persegue", "pe<+'>rsE'gi"},
        {"navega", "na<+'>vE'ga"},
        {"chega", "Se'ga"},
        {"leque", "lE'ki"},
        {"celta", "sE'lta"},
        {"resolve", "Re<+'>zO'lvi"},
        {"proposta", "pro<+'>pO'sta"},
        {"lagosta", "la<+'>go'sta"},
        {"revolta", "Re<+'>vO'lta"},
        {"melhore", "me<+'>LO'ri"},
        {"modos", "mO'dus"},
        {"amostra", "a<+'>mO'stra"},
        {"confessam", "kon\"fE's9n\"w"},
        {"resolvem", "Re<+'>zO'lven\"j"},
        {"alterne", "a<+'>ltE'rni"},
        {"regra", "RE'gra"},
        {"negra", "ne'gra"},
        {"preferem", "pre<+'>fE'ren\"j"},
        {"manobra", "ma<+'>nO'bra"},
        {"escolhe", "eskO'Li"},
        {"recolhem", "Re<+'>kO'Len\"j"},
        {"tosse", "tO'si"},
        {"fosse", "fo'si"},
        {"roda", "RO'da"},
        {"todas", "to'da<+'>s"},
        {"febre", "fE'bri"},
        // qu before -encia and -ente is kw, but in quente; the plural -em is doubled.
        {"frequente", "fre<+'>kwen\"ti"},
        {"quente", "ken\"ti"},
        {"cont\xEAm", "kon\"ten\"'jen\"j"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(transcribe(r.word).text, r.text) << r.word;
}
