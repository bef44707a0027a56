#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ar/ar_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Texts = std::vector<std::string>;

struct Said {
    Texts xsc;
    std::string trace;
};

// The transcriptions through ar_rewrite for a voice of language; null sends no voice change.
Said say(std::initializer_list<const char *> words, const char *language = "ar") {
    test::ModuleHarness h(language ? language : "ar");
    h.config = h.voice->addModule(2, "v", "test", nullptr, nullptr, nullptr, nullptr, "1");
    h.param("profile", "");
    h.param("multitrans", "0");
    ArRewriteModule &m = h.start<ArRewriteModule>();
    if (language)
        m.voiceChange(0);
    for (const char *xsc : words) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_CP1256;
        item->word = "\xC8";
        item->xsc = xsc;
        h.feed(std::move(item));
    }
    h.flush();
    Said out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.xsc.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    out.trace = h.trace.texts();
    return out;
}

} // namespace

TEST(ArRewrite, TablesAsStated) {
    int classes = 0;
    while (arRewriteClasses[classes])
        ++classes;
    EXPECT_EQ(classes, 16);
    EXPECT_STREQ(arRewriteClasses[7], "aui\xFA");
    EXPECT_STREQ(arRewriteClasses[15], "au");
    EXPECT_STREQ(arRewriteStamp, "Mon May 22 16:27:48 2017");
    int rules = 0;
    while (arRewriteRules[rules].line != -1)
        ++rules;
    int groups = 0, inGroups = 0;
    for (; arRewriteBlocks[groups].ruleCount; ++groups)
        inGroups += arRewriteBlocks[groups].ruleCount;
    EXPECT_EQ(groups, 15);
    EXPECT_EQ(inGroups, rules);
    EXPECT_STREQ(arRewriteBlocks[4].languages, "ar-x-classic");
    EXPECT_EQ(arRewriteBlocks[4].flags, REWRITE_BLOCK_INVERSE);
    EXPECT_STREQ(arRewriteBlocks[8].languages, "arb-EG-x-cairo");
    EXPECT_STREQ(arRewriteBlocks[10].languages, "arz");
    for (int i = 1; i < rules; i++)
        EXPECT_LT(arRewriteRules[i - 1].line, arRewriteRules[i].line) << i;
}

TEST(ArRewrite, ArticlePausalFormsAndVarieties) {
    const struct {
        std::initializer_list<const char *> words;
        const char *language;
        Texts out;
        const char *line;
    } cases[] = {
        // Pausal forms: the tanwin and the ta marbuta at the sentence's end.
        {{"kitAbuN"}, "ar", {"kitAb"}, " (157): "},
        // A sukun written on the ta marbuta asks for its pausal reading, within the sentence
        // too. A t is not the ta marbuta: sakata, thabata and fatan keep it in pause.
        {{"madrasaR2\"\xFA", "kabIraR2\"\xFA"}, "ar", {"madrasah", "kabIrah"}, " (141): "},
        {{"Tumma", "sakata"}, "ar", {"Tumma", "sakat"}, nullptr},
        {{"Tabata"}, "ar-x-classic", {"Tabata"}, nullptr},
        {{"fataN"}, "ar", {"fatA"}, nullptr},
        // The ta marbuta symbol reads h in pause with whatever ending it has, or none, in the
        // classical reading too: the feminine ending reads -ah in pause in every reading.
        // Within the sentence it stays.
        {{"madrasaR2\"i", "kabIraR2\""}, "ar", {"madrasaR2\"i", "kabIrah"}, " (146): "},
        {{"kabIraR2\""}, "ar-x-classic", {"kabIrah"}, " (146): "},
        {{"galXadIqaR2\"u"}, "ar", {"galXadIqah"}, " (145): "},
        {{"madrasaR2\"a", "kabIraR2\"uN"}, "ar", {"madrasaR2\"a", "kabIrah"}, " (144): "},
        {{"madrasaR2\"uN"}, "ar-x-classic", {"madrasah"}, " (144): "},
        {{"galXadIqaR2\"i"}, "ar-x-classic", {"galXadIqah"}, " (145): "},
        {{"madrasaR2\"uN", "kabIraR2\"uN"},
         "ar-x-classic",
         {"madrasaR2\"uN", "kabIrah"},
         " (144): "},
        // The article's l before a sun letter.
        {{"galS.Sams"}, "ar", {"gaS.Sams"}, " (115): "},
        // The varieties: Egyptian qaf and interdentals; the classical reading keeps its
        // pausal forms whole.
        {{"qAla", "TalATa", "kitAbuN"}, "arz", {"gAla", "talAta", "kitAb"}, " (503): "},
        // Egyptian jim a hard g; Sudanese qaf a hard g, its interdentals stops and its za the
        // dad; the Gulf's qaf a hard g, its interdentals kept.
        {{"Zamal"}, "arz", {"Qamal"}, " (506): "},
        {{"qalb", "hADA", "Vulm"}, "apd", {"Qalb", "hAdA", "pulm"}, " (515): "},
        {{"hADA"}, "apd", {"hAdA"}, " (516): "},
        {{"Vulm"}, "apd", {"pulm"}, " (517): "},
        {{"qalb", "TalAT"}, "afb", {"Qalb", "TalAT"}, " (534): "},
        {{"kitAbuN"}, "ar-x-classic", {"kitAbuN"}, nullptr},
        // A variety's group does not act for the main language: the qaf stays, and only the
        // pausal form drops the final vowel.
        {{"qAla"}, "ar", {"qAl"}, " (160): "},
        // Before the voice is known, the varieties' groups act and the pausal forms do not.
        {{"qAla", "kitAbuN"}, nullptr, {"gAla", "kitAbuN"}, " (387): "},
    };
    for (const auto &c : cases) {
        Said s = say(c.words, c.language);
        EXPECT_EQ(s.xsc, c.out) << *c.words.begin() << " " << (c.language ? c.language : "-")
                                << "\n"
                                << s.trace;
        if (c.line) {
            EXPECT_NE(s.trace.find(c.line), std::string::npos) << c.line << "\n" << s.trace;
        }
    }
}

TEST(ArRewrite, HamzatAlWaslAndHelpingVowels) {
    const struct {
        std::initializer_list<const char *> words;
        const char *language;
        Texts out;
        const char *line;
    } cases[] = {
        // After a vowel the article's hamza drops before a moon letter and before a doubled
        // sun letter, and the long vowel before the cluster shortens.
        {{"fI", "galbajti"}, "ar", {"fi", "lbajt"}, " (196): "},
        // So before an article already written without its hamza, a sun letter's pair too; the
        // vocative keeps its length before the name of God; a single consonant keeps it, and so
        // does a word the rules read without its vowels.
        {{"fI", "lbajti"}, "ar", {"fi", "lbajt"}, " (209): "},
        {{"fI", "llajli"}, "ar", {"fi", "llajl"}, " (209): "},
        // A word's own l before a single sun letter is not the article, which would have
        // doubled that letter (laTiif as the rules read it).
        {{"fI", "lPjfiN"}, "ar", {"fI", "lPjf"}, nullptr},
        {{"gilA", "SSamsi"}, "ar", {"gila", "SSams"}, " (210): "},
        {{"jA", "llAhu"}, "ar", {"jA", "llCh"}, " (208): "},
        {{"fI", "bajtiN"}, "ar", {"fI", "bajt"}, nullptr},
        {{"fI", "ktAbiN"}, "ar", {"fI", "ktAb"}, nullptr},
        {{"fI", "gaSSamsi"}, "ar", {"fi", "SSams"}, " (199): "},
        // So before the kasra the article takes before a word of its own wasl (al-ijtimaa',
        // al-istikhdaam); the hamza of a word that is not the article (alam, "pain") stays.
        {{"fI", "galiZtimAHi"}, "ar", {"fi", "liZtimAH"}, " (196): "},
        {{"min", "galistixdAmi"}, "ar", {"mina", "listixdAm"}, " (267): "},
        {{"fI", "galamiN"}, "ar", {"fI", "galam"}, nullptr},
        {{"lA", "galifhamzaminfawq"}, "ar", {"lA", "galifhamzaminfawq"}, nullptr},
        {{"fI", "galiTnajni"}, "ar", {"fi", "liTnajn"}, " (196): "},
        // As the letter-to-sound rules read such a word, without its short vowels.
        {{"fI", "galistxdAm"}, "ar", {"fi", "listxdAm"}, " (196): "},
        // The hamza of a word that is not the article (ax, "brother") stays.
        {{"wa", "gaxun"}, "ar", {"wa", "gaxun"}, nullptr},
        // The wasl nouns: wa-bnu, not wa-'ibnu; Isma'il keeps its hamza.
        {{"wa", "gibnu", "kabIruN"}, "ar", {"wa", "bnu", "kabIr"}, " (32): "},
        {{"wa", "gismAHIlu"}, "ar", {"wa", "gismAHIl"}, nullptr},
        // With the sukun a vowelled text writes on the cluster's first consonant: ra'aytu ibna,
        // fii istikhdaami, min al-ijtimaa'i, wa-nqasama, wa-ismuhu.
        {{"ragaj\xFAtu", "gib\xFAna", "HammI"},
         "ar",
         {"ragaj\xFAtu", "b\xFAna", "HammI"},
         " (32): "},
        {{"fI", "gis\xFAtix\372dAmi"}, "ar", {"fi", "s\xFAtix\372dAm"}, " (78): "},
        {{"min", "galiZ\xFAtimAHi"}, "ar", {"mina", "liZ\xFAtimAH"}, " (267): "},
        {{"wa", "gin\xFAqasama"}, "ar", {"wa", "n\xFAqasam"}, " (78): "},
        {{"wa", "gis\xFAmuhu"}, "ar", {"wa", "s\xFAmuh"}, " (32): "},
        // ibn before a long vowel (yaa bnii, "my son") and ism before -ii ("my name").
        {{"jA", "gib\xFAnI"}, "ar", {"ja", "b\xFAnI"}, " (203): "},
        {{"mA", "gismI"}, "ar", {"ma", "smI"}, " (32): "},
        // The helping vowels before the article: min takes a, the pronoun hum u, the perfect's
        // -at and the tanwin i; the article's hamza then drops.
        {{"min", "galbajti"}, "ar", {"mina", "lbajt"}, " (267): "},
        {{"lahum", "galkitAbu"}, "ar", {"lahumu", "lkitAb"}, " (276): "},
        {{"kAnat", "gaSSamsu"}, "ar", {"kAnati", "SSams"}, " (280): "},
        {{"kitAbuN", "galwaladi"}, "ar", {"kitAbuni", "lwalad"}, " (281): "},
        {{"Han", "gaddarsi"}, "ar", {"Hani", "ddars"}, " (268): "},
        // The derived verbs' hamzat al-wasl (forms X, VIII, VII), not that of form IV's masdar;
        // before it min takes i, and any other final consonant takes i before either.
        {{"fI", "gistixdAmiN"}, "ar", {"fi", "stixdAm"}, " (78): "},
        {{"wa", "giZtamaHa"}, "ar", {"wa", "ZtamaH"}, " (78): "},
        {{"wa", "ginqasama"}, "ar", {"wa", "nqasam"}, " (78): "},
        // A root beginning with n makes no form VII: the particle inna keeps its hamza, and a
        // consonant before it takes no helping vowel.
        {{"wa", "ginna", "kabIruN"}, "ar", {"wa", "ginna", "kabIr"}, nullptr},
        {{"HabdallCh", "ginna", "kabIruN"}, "ar", {"HabdallCh", "ginna", "kabIr"}, nullptr},
        {{"wa", "gislAmuN"}, "ar", {"wa", "gislAm"}, nullptr},
        {{"wa", "gintAZuN"}, "ar", {"wa", "gintAZ"}, nullptr},
        {{"min", "gistixdAmiN"}, "ar", {"mini", "stixdAm"}, " (282): "},
        {{"munD", "gistiqlAliN"}, "ar", {"munDu", "stiqlAl"}, " (300): "},
        {{"muD", "gibtidAgi"}, "ar", {"muDu", "btidAg"}, " (299): "},
        {{"lam", "jakun", "galwaladu"}, "ar", {"lam", "jakuni", "lwalad"}, " (288): "},
        {{"law", "gistaPaHtu"}, "ar", {"lawi", "staPaHt"}, " (288): "},
        // The first form's imperative: gi before a stem vowel i, gi or gu before u when the
        // imperative ends in its sukun, -U or -I; the long vowel before it shortens and a
        // consonant takes i. The hamza of ukhtuhu, udkhila and isba'uhu stays.
        {{"Tumma", "giZ\372lis\372", "hunA"}, "ar", {"Tumma", "Z\372lis\372", "hunA"}, " (87): "},
        {{"quli", "gid\372xulU"}, "ar", {"quli", "d\372xulU"}, " (88): "},
        {{"wa", "guk\372tub\372"}, "ar", {"wa", "k\372tub\372"}, " (88): "},
        {{"qAlU", "gid\372xulU"}, "ar", {"qAlu", "d\372xulU"}, " (214): "},
        {{"jA", "waladI", "girZiHI"}, "ar", {"jA", "waladi", "rZiHI"}, " (212): "},
        {{"qul", "gun\372Vur\372"}, "ar", {"quli", "n\372Vur\372"}, " (305): "},
        {{"qul\372", "gijlis\372"}, "ar", {"quli", "jlis\372"}, " (306): "},
        {{"wa", "gux\372tuhu"}, "ar", {"wa", "gux\372tuh"}, nullptr},
        {{"wa", "gud\372xila"}, "ar", {"wa", "gud\372xil"}, nullptr},
        {{"fI", "gisbaHihi"}, "ar", {"fI", "gisbaHih"}, nullptr},
        // In place of a sukun written on the word's last consonant.
        {{"gan\xFAtum\xFA", "gaPPullAbu"}, "ar", {"gan\xFAtumu", "PPullAb"}, " (278): "},
        {{"min\xFA", "galbajti"}, "ar", {"mina", "lbajt"}, " (267): "},
        {{"lam\xFA", "jakun\xFA", "galwaladu"}, "ar", {"lam\xFA", "jakuni", "lwalad"}, " (303): "},
        {{"min\xFA", "lwaladi"}, "ar", {"mina", "lwalad"}, " (368): "},
        {{"lam", "jakun\xFA", "lwaladu"}, "ar", {"lam", "jakuni", "lwalad"}, " (378): "},
        // The diphthong aw ending a verb takes u; law and aw ("or") take i.
        {{"ramaw", "galhadafa"}, "ar", {"ramawu", "lhadaf"}, " (301): "},
        {{"gistaraw", "gibnahu"}, "ar", {"gistarawu", "bnah"}, " (302): "},
        {{"ramaw", "lhadafa"}, "ar", {"ramawu", "lhadaf"}, " (377): "},
        {{"ramaw\xFA", "galkuraR2\"a"}, "ar", {"ramawu", "lkurah"}, " (301): "},
        {{"gaw", "galbintu"}, "ar", {"gawi", "lbint"}, " (288): "},
        {{"law", "lwaladu"}, "ar", {"lawi", "lwalad"}, " (376): "},
        // The name of God: its a open and back after a or u, plain after i; ya keeps its length.
        {{"gallAhu", "gakbaru"}, "ar", {"gallChu", "gakbar"}, " (79): "},
        {{"wa", "gallAhi"}, "ar", {"wa", "llCh"}, " (79): "},
        {{"bi", "gallAhi"}, "ar", {"bi", "llAh"}, nullptr},
        {{"jA", "gallAhu"}, "ar", {"jA", "llCh"}, " (195): "},
        // The name 'Abdallaah and the vocative yaa-llaah written as one word, as the
        // letter-to-sound rules read them.
        {{"HbdAllh"}, "ar", {"HabdallCh"}, " (81): "},
        {{"jAllh", "jA"}, "ar", {"jAllCh", "jA"}, " (82): "},
        {{"HbdAllhi"}, "ar", {"HbdAllh"}, nullptr},
        // wa-llaahi, fa-llaahu, bi-llaahi and ta-llaahi with their vowels written.
        {{"wallhi"}, "ar", {"wallCh"}, " (83): "},
        {{"fallhu", "gakbaru"}, "ar", {"fallChu", "gakbar"}, " (84): "},
        {{"billhi", "HalajhI"}, "ar", {"billAhi", "HalajhI"}, " (85): "},
        {{"tAllhi"}, "ar", {"tallCh"}, " (86): "},
        // The name of God with its shadda and fatha written and the long a's alif left out: its
        // a long, open and back after a, u or the word's start, plain after i; al-lahja and
        // kullahu are other words.
        {{"gallahu", "gakbaru"}, "ar", {"gallChu", "gakbar"}, " (89): "},
        {{"qAla", "llahu"}, "ar", {"qAla", "llCh"}, " (89): "},
        {{"wallahi"}, "ar", {"wallCh"}, " (89): "},
        {{"gallahumma"}, "ar", {"gallChumm"}, " (89): "},
        {{"fi", "llahi"}, "ar", {"fi", "llAh"}, " (90): "},
        {{"billahi"}, "ar", {"billAh"}, " (90): "},
        {{"lillahi"}, "ar", {"lillAh"}, " (91): "},
        {{"walillahi"}, "ar", {"walillAh"}, " (91): "},
        {{"tAllahi"}, "ar", {"tallCh"}, " (92): "},
        {{"haDihi", "llah\xFAZaR2\"u"}, "ar", {"hADihi", "llah\xFAZah"}, nullptr},
        {{"gallahabu"}, "ar", {"gallahab"}, nullptr},
        {{"kullahu", "kabIruN"}, "ar", {"kullahu", "kabIr"}, nullptr},
        // The long a of frequent words written without its alif, read with their vowels; the
        // lexicon's readings (hADA) and other words (haDam, Dalla) stay.
        {{"haDA", "kitAbuN"}, "ar", {"hADA", "kitAb"}, " (93): "},
        {{"wahaDihi", "madrasaR2\"uN"}, "ar", {"wahADihi", "madrasah"}, " (93): "},
        {{"haDaj\372ni"}, "ar", {"hADaj\372n"}, " (93): "},
        {{"hagulAgi"}, "ar", {"hAgulAg"}, " (94): "},
        {{"kaDalika"}, "ar", {"kaDAlik"}, " (95): "},
        {{"walakinnahu", "DahabaN"}, "ar", {"walAkinnahu", "DahabA"}, " (96): "},
        {{"gUlagika"}, "ar", {"gulAgik"}, " (97): "},
        {{"wagUlAgika"}, "ar", {"wagulAgik"}, " (97): "},
        {{"hakaDA"}, "ar", {"hAkaDA"}, " (98): "},
        {{"garraX\xFAmanu"}, "ar", {"garraXmAn"}, " (99): "},
        {{"hADA", "haDamuN", "Dalla"}, "ar", {"hADA", "haDamuN", "Dall"}, nullptr},
        {{"lA", "gilaha", "gillA", "llCh"}, "ar", {"lA", "gilAha", "gilla", "llCh"}, " (100): "},
        {{"galgilahu"}, "ar", {"galgilAh"}, " (100): "},
        // Silent waws: 'Amr's after its tanwin, 'ulii's and 'uluu's after the hamza; the waw
        // of 'uulaa ("first") is its long vowel.
        {{"ZAga", "Ham\372ruNw"}, "ar", {"ZAga", "Ham\372r"}, " (101): "},
        {{"gUli", "lgam\372ri"}, "ar", {"guli", "lgam\372r"}, " (102): "},
        {{"gUlU", "lHilmi"}, "ar", {"gulu", "lHilm"}, " (102): "},
        {{"galgUlA"}, "ar", {"galgUlA"}, nullptr},
        // Three more long vowels written defectively: samaawaat's first a, haahunaa's, and
        // Daawuud's u, whose waw is written once; the waw of nawaawin and qanawaat is theirs.
        {{"gassamawAti", "walgar\372pi"}, "ar", {"gassamAwAti", "walgar\372p"}, " (103): "},
        {{"dAwudu", "malikuN"}, "ar", {"dAwUdu", "malik"}, " (104): "},
        {{"wahahunA"}, "ar", {"wahAhunA"}, " (105): "},
        {{"qanawAtuN", "kaTIraR2\"uN"}, "ar", {"qanawAtuN", "kaTIrah"}, nullptr},
        // After a proclitic joined to its word the article's hamza drops; ka'anna keeps its own.
        {{"bigalmadrasaR2\"i"}, "ar", {"bilmadrasah"}, " (80): "},
        {{"kagannahu"}, "ar", {"kagannah"}, nullptr},
        // So before an article already written without its hamza (l before a moon letter or
        // l, or a doubled sun letter); a word's own l before a single sun letter is no article.
        {{"min", "lwaladi"}, "ar", {"mina", "lwalad"}, " (368): "},
        {{"Han", "lbajti"}, "ar", {"Hani", "lbajt"}, " (369): "},
        {{"lahum", "lkitAbu"}, "ar", {"lahumu", "lkitAb"}, " (370): "},
        {{"kAnat", "lbintu"}, "ar", {"kAnati", "lbint"}, " (374): "},
        {{"kitAbuN", "SSamsi"}, "ar", {"kitAbuni", "SSams"}, " (367): "},
        {{"lam", "jakun", "lwaladu"}, "ar", {"lam", "jakuni", "lwalad"}, " (376): "},
        {{"munD", "lHAmi"}, "ar", {"munDu", "lHAm"}, " (375): "},
        {{"min", "lPjfiN"}, "ar", {"min", "lPjf"}, nullptr},
        // Nor is li- joined to a word the rules read without its vowels (li-akhiihaa): the
        // article's moon letter has a vowel after it.
        {{"kitAbuN", "lgxjhA"}, "ar", {"kitAbuN", "lgxjhA"}, nullptr},
        {{"fI", "lgxjhA"}, "ar", {"fI", "lgxjhA"}, nullptr},
        {{"kAnat", "lgbjhA"}, "ar", {"kAnat", "lgbjhA"}, nullptr},
        {{"lam", "jakun", "lPjfaN"}, "ar", {"lam", "jakun", "lPjfA"}, nullptr},
        // At the sentence's start the article keeps its hamza; a consonant before a word that
        // is not the article takes no vowel.
        {{"galbajtu", "kabIruN"}, "ar", {"galbajtu", "kabIr"}, nullptr},
        {{"min", "bajtiN"}, "ar", {"mim", "bajt"}, " (265): "},
        // An article written unassimilated: the sun letter doubled, the l dropped.
        {{"galtaHlImu"}, "ar", {"gattaHlIm"}, " (116): "},
        {{"liltaHlImi"}, "ar", {"littaHlIm"}, " (65): "},
        // After wa-li- and fa-li- too (wa-li-sh-shamsi), as after li-.
        {{"walilSSam\372si", "galkabIraR2\"i"}, "ar", {"waliSSam\372si", "lkabIrah"}, " (123): "},
        {{"falilnnAsi"}, "ar", {"falinnAs"}, " (128): "},
        // The accusative tanwin over the ta marbuta in pause drops whole.
        {{"madrasaR2\"aN"}, "ar", {"madrasah"}, " (142): "},
        // Cairo's jim, Mesopotamia's qaf.
        {{"Zamal"}, "arb-EG-x-cairo", {"Qamal"}, " (388): "},
        {{"qalb"}, "acm", {"Qalb"}, " (520): "},
        // Cairo's za the dad.
        {{"Vulm"}, "arb-EG-x-cairo", {"pulm"}, " (487): "},
        // Cairo shortens a long vowel ending a word, within the sentence and at its end; a
        // long vowel inside the word stays, as it does in the standard reading.
        {{"katabU", "kitAbuN"}, "arb-EG-x-cairo", {"katabu", "kitAb"}, " (391): "},
        {{"hADA", "mivrI"}, "arb-EG-x-cairo", {"hAda", "mivri"}, " (390): "},
        {{"mA", "qAla"}, "arb-EG-x-cairo", {"ma", "gAl"}, " (389): "},
        {{"hADA", "mivrI"}, "ar", {"hADA", "mivrI"}, nullptr},
        // Cairo drops a hamza before a consonant, lengthening the vowel before it, with the
        // sukun written too; a final hamza after a long vowel drops, and the vowel shortens;
        // the glottal stop of the qaf and a hamza before a vowel stay, and the standard
        // reading keeps them all.
        {{"ragsuN"}, "arb-EG-x-cairo", {"rAs"}, " (392): "},
        {{"jag\372kulu", "xubzaN"}, "arb-EG-x-cairo", {"jAkulu", "xubza"}, " (392): "},
        {{"bigruN"}, "arb-EG-x-cairo", {"bIr"}, " (393): "},
        {{"mugminuN"}, "arb-EG-x-cairo", {"mUmin"}, " (394): "},
        {{"samAgu"}, "arb-EG-x-cairo", {"sama"}, " (395): "},
        {{"barIgu"}, "arb-EG-x-cairo", {"bari"}, " (396): "},
        {{"sugAluN", "waqtuN"}, "arb-EG-x-cairo", {"sugAluN", "wagt"}, nullptr},
        {{"ragsuN", "samAgu"}, "ar", {"ragsuN", "samAg"}, nullptr},
        // The article's l assimilates to the jim's hard g, after a vowel and a proclitic too.
        {{"galZamalu"}, "arb-EG-x-cairo", {"gaQQamal"}, " (397): "},
        {{"fI", "lZAmiHaR2\"i"}, "arb-EG-x-cairo", {"fi", "QQAmiHah"}, " (397): "},
        {{"wa", "bilZamali"}, "arb-EG-x-cairo", {"wa", "biQQamal"}, " (397): "},
        {{"galZamalu"}, "ar", {"galZamal"}, nullptr},
        // Cairo keeps no long vowel in a closed syllable: before a doubled or any other two
        // consonants it shortens, a sukun or a syllable edge between them or not; before one
        // consonant it stays, and the standard reading keeps it.
        {{"XAZZuN", "xAv.vuN"}, "arb-EG-x-cairo", {"XaQQuN", "xav.v"}, " (398): "},
        {{"fIl\xFAmuN"}, "arb-EG-x-cairo", {"fil\xFAm"}, " (399): "},
        {{"jUnjU"}, "arb-EG-x-cairo", {"junju"}, " (400): "},
        {{"kAtibuN", "bAbuN"}, "arb-EG-x-cairo", {"kAtibum", "bAb"}, nullptr},
        {{"XAZZuN", "fIlmuN"}, "ar", {"XAZZuN", "fIlm"}, nullptr},
    };
    for (const auto &c : cases) {
        Said s = say(c.words, c.language);
        EXPECT_EQ(s.xsc, c.out) << *c.words.begin() << " " << c.language << "\n" << s.trace;
        if (c.line) {
            EXPECT_NE(s.trace.find(c.line), std::string::npos) << c.line << "\n" << s.trace;
        }
    }
}

TEST(ArRewrite, AssimilationOfNAndOfTheDentals) {
    // A word's final n and the tanwin merge into a next word's l, r or m (idgham), the n of
    // min before b reads m (iqlab), and the d of a perfect stem merges into its suffix's t;
    // the article's l after its hamza dropped is not a word's l.
    const struct {
        std::initializer_list<const char *> words;
        Texts out;
        const char *line;
    } cases[] = {
        {{"min", "laXmiN"}, {"mil", "laXm"}, " (289): "},
        {{"kitAbuN", "lahu"}, {"kitAbul", "lah"}, " (290): "},
        {{"min", "rabbihi"}, {"mir", "rabbih"}, " (291): "},
        {{"kitAbuN", "raxIvuN"}, {"kitAbur", "raxIv"}, " (292): "},
        {{"min", "mAgiN"}, {"mim", "mAg"}, " (293): "},
        {{"bajtuN", "maftUXuN"}, {"bajtum", "maftUX"}, " (294): "},
        {{"min", "bajtiN"}, {"mim", "bajt"}, " (265): "},
        // With the sukun written on the n, or on the l of bal.
        {{"min\xFA", "laXmiN"}, {"mil", "laXm"}, " (289): "},
        {{"min\xFA", "bajtiN"}, {"mim\xFA", "bajt"}, " (304): "},
        // Within a word too (sunbula, anbiyaa' read sumbula, ambiyaa').
        {{"sun\372bulaR2\"uN"}, {"sum\372bulah"}, " (304): "},
        {{"gan\372bijAgu", "kiramuN"}, {"gam\372bijAgu", "kiram"}, " (304): "},
        {{"bal\xFA", "rafaHahu"}, {"bar", "rafaHah"}, " (298): "},
        {{"kitAbuN", "lwaladi"}, {"kitAbuni", "lwalad"}, " (366): "},
        {{"kitAbuN", "llajli"}, {"kitAbuni", "llajl"}, " (366): "},
        {{"kitAbuN", "lPjfuN"}, {"kitAbuN", "lPjf"}, nullptr},
        {{"min", "galmadrasaR2\"i"}, {"mina", "lmadrasah"}, " (267): "},
        // n before another consonant stays (min qabli), an n inside a word (dunjA) and one
        // whose word's final vowel the reading leaves out ('ishruuna); an lA as written (allA).
        {{"min", "qabli"}, {"min", "qabl"}, nullptr},
        {{"gan", "lA"}, {"gal", "lA"}, " (289): "},
        {{"HiSrUn", "madrasaR2\"aN"}, {"HiSrUn", "madrasah"}, nullptr},
        {{"gadunjA"}, {"gadunjA"}, nullptr},
        // The perfect's d before the suffix's t, in pause and within the sentence, with the
        // sukun written; a final d before a next word's t stays.
        {{"waZadtu"}, {"waZatt"}, " (295): "},
        {{"waZad\xFAtu", "kitAbaN"}, {"waZat\xFAtu", "kitAbA"}, " (295): "},
        {{"Hudtu", "gilA"}, {"Huttu", "gilA"}, " (295): "},
        {{"qad", "tamma"}, {"qad", "tamm"}, nullptr},
        // So do the interdentals' th and dh (labithtu, akhadhtu read labittu, akhattu).
        {{"labiTtu"}, {"labitt"}, " (296): "},
        {{"gaxaD\xFAtu", "kitAbaN"}, {"gaxat\xFAtu", "kitAbA"}, " (297): "},
        // The l of bal, hal and qul merges into a next word's r; another word's l stays.
        {{"bal", "rafaHahu"}, {"bar", "rafaHah"}, " (298): "},
        {{"hal", "ragajta"}, {"har", "ragajt"}, " (298): "},
        {{"qul", "rabbi"}, {"qur", "rabb"}, " (298): "},
        {{"Habl", "rabbihi"}, {"Habl", "rabbih"}, nullptr},
    };
    for (const auto &c : cases) {
        Said s = say(c.words);
        EXPECT_EQ(s.xsc, c.out) << *c.words.begin() << "\n" << s.trace;
        if (c.line) {
            EXPECT_NE(s.trace.find(c.line), std::string::npos) << c.line << "\n" << s.trace;
        } else {
            EXPECT_EQ(s.trace.find(" (29"), std::string::npos) << s.trace;
        }
    }
}
