#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/pt/pt_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

struct Rewritten {
    std::vector<size_t> sets; // the sets that apply to the voice
    std::vector<std::string> xsc;
};

Rewritten rewrite(const char *language, std::initializer_list<const char *> xsc,
                  int pronType = -1) {
    test::ModuleHarness h(language);
    h.param("profile", "");
    h.param("multitrans", "0");
    PtRewriteModule &m = h.start<PtRewriteModule>();
    m.voiceChange(0);
    Rewritten r;
    for (size_t s = 0; s < PtRewriteModule::RULE_SETS; s++)
        if (m.languageMatches(s) && m.profileMatches(s))
            r.sets.push_back(s);
    for (const char *x : xsc) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = "w";
        w->xsc = x;
        w->pronType = pronType;
        h.feed(std::move(w));
        h.flush();
    }
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            r.xsc.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return r;
}

TEST(PtRewrite, TablesHoldTheGivenClassesAndSixSets) {
    int classes = 0;
    while (ptRewriteClasses[classes])
        classes++;
    EXPECT_EQ(classes, 25);
    EXPECT_STREQ(ptRewriteClasses[0], "pbtdkgvflmnJszrXRLtS\"dZ\"SG");
    EXPECT_STREQ(ptRewriteClasses[24], ".\xB0,");
    EXPECT_STREQ(ptRewriteSets[PtRewriteModule::RULE_SETS].languages, nullptr);
    EXPECT_EQ(ptRewriteSets[PtRewriteModule::RULE_SETS].flags, REWRITE_BLOCK_GUESSED);

    // Members naming no phoneme are kept and match nothing; whole symbols only match.
    test::ModuleHarness h("pt-BR");
    h.param("profile", "");
    h.param("multitrans", "0");
    PtRewriteModule &m = h.start<PtRewriteModule>();
    EXPECT_EQ(std::string(m.rulesStamp()), "Mon May 22 16:21:01 2017");
    EXPECT_TRUE(m.inClass("dZ\"", 7));
    EXPECT_FALSE(m.inClass("d", 9) && m.inClass("Z", 9));
    EXPECT_FALSE(m.inClass("a", 21));
    EXPECT_TRUE(m.inClass("en\"", 21));
    EXPECT_TRUE(m.inClass("\xB0", 24));
}

// Sets of no rules neither end the table nor lose their place: the variety chooses by position.
TEST(PtRewrite, SetsByVariety) {
    EXPECT_EQ(rewrite("pt-BR", {}).sets, (std::vector<size_t>{0, 1, 2, 5}));
    EXPECT_EQ(rewrite("pt-PT", {}).sets, (std::vector<size_t>{0, 3, 4, 5}));
    EXPECT_EQ(rewrite("pt", {}).sets, (std::vector<size_t>{0, 5}));
    EXPECT_EQ(rewrite("pt-AO", {}).sets, (std::vector<size_t>{0, 5}));
}

// A final a, or one before a final s, becomes 9 unless it begins the word; a guessed word (type
// 3) is left to the guessed sets and a given one (type 2) to none.
TEST(PtRewrite, FinalA) {
    EXPECT_EQ(rewrite("pt-BR", {"kaza", "kazas", "a", "kazal", "as"}).xsc,
              (std::vector<std::string>{"kaz9", "kaz9s", "a", "kazaw", "as"}));
    EXPECT_EQ(rewrite("pt-PT", {"ka'za"}).xsc, (std::vector<std::string>{"ka'z9"}));
    EXPECT_EQ(rewrite("pt-BR", {"kaza"}, 3).xsc, (std::vector<std::string>{"kaza"}));
    EXPECT_EQ(rewrite("pt-BR", {"kaza"}, 2).xsc, (std::vector<std::string>{"kaza"}));
}

// The varieties' own rules, on readings as the stress module leaves them.
TEST(PtRewrite, BrazilianAndEuropeanReadings) {
    EXPECT_EQ(rewrite("pt-BR", {"sida'di", "ti'a", "tin\"'t9", "papE'l", "algun\"", "fala'r",
                                "pO'rta", "ma'l9"})
                  .xsc,
              (std::vector<std::string>{"sida'dZ\"i", "tS\"i'9", "tS\"in\"'t9", "papE'w", "awgun\"",
                                        "fala'X", "pO'Xt9", "ma'l9"}));
    EXPECT_EQ(
        rewrite("pt-PT", {"peke'nu", "mora'r", "fala'r", "pa'rtis", "me'smu", "sida'di"}).xsc,
        (std::vector<std::string>{"p@ke'nu", "mura'r", "f9la'r", "pa'rt@S", "me'Gmu", "sida'd@"}));
    // Each variety's rules stay with it.
    EXPECT_EQ(rewrite("pt-PT", {"ti'a", "papE'l"}).xsc,
              (std::vector<std::string>{"ti'9", "p9pE'l"}));
    EXPECT_EQ(rewrite("pt-BR", {"peke'nu", "me'smu"}).xsc,
              (std::vector<std::string>{"peke'nu", "me'zmu"}));
    // Guessed words take them too.
    EXPECT_EQ(rewrite("pt-BR", {"fala'r"}, 3).xsc, (std::vector<std::string>{"fala'X"}));
}

// pt-BR vocalises every l that closes a syllable and voices s before a voiced consonant;
// pt-PT reduces every unstressed vowel, wherever it stands, and has Lisbon's 9 in ei, before a
// nasal consonant and before a palatal.
TEST(PtRewrite, UnstressedVowelsAndCodas) {
    EXPECT_EQ(rewrite("pt-BR", {"fa'sil", "de'sdi", "posi'vel"}).xsc,
              (std::vector<std::string>{"fa'siw", "de'zdZ\"i", "posi'vew"}));
    EXPECT_EQ(rewrite("pt-PT",
                      {"fe'jtu", "ka'ma", "te'Ja", "esta'r", "Rea'l", "varia'vEl", "manua'l",
                       "o'wtru", "awto'r", "altera'r", "ten\"'j", "pO'den\"j", "nu'meru", "pa'Gina",
                       "predefinis9n\"'w", "no,rmawmen\"'ti", "ori'Gen\"j", "posi'vel"})
                  .xsc,
              (std::vector<std::string>{"f9'jtu", "k9'm9", "t9'J9", "iSta'r", "Rja'l", "v9rja'vEl",
                                        "m9nwa'l", "o'tru", "awto'r", "alt@ra'r", "t9n\"'j",
                                        "pO'd9n\"j", "nu'm@ru", "pa'Gin9", "pr@d@finis9n\"'w",
                                        "nO,rmawmen\"'t@", "Ori'G9n\"j", "pusi'vEl"}));
}

// pt-PT keeps an unstressed o open before an l that closes its syllable, as it keeps e there;
// before l and a vowel, or another consonant, o is u; pt-BR has its own closed o and w. An o the
// letter-to-sound rules mark before an r that closes its syllable (normal) is open too; the
// lexicon's secondary stress before r and a vowel (p.ex., por exemplo) is no such mark.
TEST(PtRewrite, EuropeanOBeforeAClosingL) {
    EXPECT_EQ(
        rewrite("pt-PT", {"Rezolve'r", "volta'r", "solda'du", "volu'mi", "kon\"trola'r"}).xsc,
        (std::vector<std::string>{"R@zOlve'r", "vOlta'r", "sOlda'du", "vulu'm@", "kon\"trula'r"}));
    EXPECT_EQ(rewrite("pt-PT", {"no,rma'l", "po,rezen\"'plu"}).xsc,
              (std::vector<std::string>{"nO,rma'l", "po,r@zen\"'plu"}));
    EXPECT_EQ(rewrite("pt-BR", {"Rezolve'r"}).xsc, (std::vector<std::string>{"Rezowve'X"}));
    EXPECT_EQ(rewrite("pt-BR", {"no,rma'l"}).xsc, (std::vector<std::string>{"no,Xma'w"}));
}

// The vowel of a consonant the spelling dropped, marked with the secondary stress before the t or s
// that followed it: pt-PT opens e and o and keeps a; pt-BR keeps the mark and the closed vowel. A
// secondary stress before another consonant (the letters of an acronym) is no such mark.
TEST(PtRewrite, TheVowelOfADroppedConsonant) {
    EXPECT_EQ(
        rewrite("pt-PT", {"sele,sio'na", "ado,ta'r", "dire,to'r", "a,ti'vu", "i,be,Ge'E"}).xsc,
        (std::vector<std::string>{"s@lE,sjO'n9", "9dO,ta'r", "dirE,to'r", "a,ti'vu", "i,be,Ge'E"}));
    EXPECT_EQ(rewrite("pt-BR", {"sele,sio'na", "a,ti'vu"}).xsc,
              (std::vector<std::string>{"sele,sio'n9", "a,tS\"i'vu"}));
}

// A clitic, whose reading the lexicon leads with the stress-domain mark, loses its stress in
// pt-PT and has its vowels reduced; pt-BR keeps it; the mark goes in both. The hundreds of sete and
// nove keep their open vowel in pt-PT, which reduces the same vowel elsewhere (noventa).
// pt-PT reduces the unstressed i of a word-initial dis- before a consonant; a stressed one, one
// before a vowel or one inside the word stays.
TEST(PtRewrite, EuropeanDisBeforeAConsonant) {
    EXPECT_EQ(
        rewrite("pt-PT", {"dispuni'vEl", "distribwi'r", "di'sku", "dizi'r", "kondisj9n\"'w"}).xsc,
        (std::vector<std::string>{"d@Spuni'vEl", "d@Stribwi'r", "di'Sku", "dizi'r",
                                  "kundisj9n\"'w"}));
    EXPECT_EQ(rewrite("pt-BR", {"dispuni'vEl"}).xsc, (std::vector<std::string>{"dZ\"ispuni'vEw"}));
}

// The glide of ex before a consonant: pt-PT reads 9jS, pt-BR drops it; the ei of seis stays.
TEST(PtRewrite, TheGlideOfExBeforeAConsonant) {
    EXPECT_EQ(rewrite("pt-PT", {"e'jstra", "ejsplika'r", "te'jstu"}).xsc,
              (std::vector<std::string>{"9'jStr9", "9jSplika'r", "t9'jStu"}));
    EXPECT_EQ(rewrite("pt-BR", {"e'jstra", "ejsplika'r", "te'jstu", "se'js"}).xsc,
              (std::vector<std::string>{"e'str9", "esplika'X", "te'stu", "se'js"}));
}

// pt-PT: an e before a stressed u is @ (conteudo), before an unstressed one still a glide (video);
// e before an l that closes its syllable is E (possivelmente); a final e after j is @ (serie);
// e before a k that closes its syllable is E, before kl @ (seccao, declara), E before a final n
// (hifen), the stressed @ of a circumflex 9 (parametro); the o of -iona is open, that of idioma
// closed; cada closes its a, nada keeps it. pt-BR keeps them all.
TEST(PtRewrite, EuropeanHiatusLAndOpenVowels) {
    EXPECT_EQ(rewrite("pt-PT", {"kon\"teu'du", "vi'deu", "posivelmen\"'ti", "sE'rji", "fun\"sjo'na",
                                "idjo'ma", "ka'da", "na'da", "seks9n\"'w", "dekla'ra", "i'fen",
                                "par@'metru"})
                  .xsc,
              (std::vector<std::string>{"kon\"t@u'du", "vi'dju", "pusivElmen\"'t@", "sE'rj@",
                                        "fun\"sjO'n9", "idjo'm9", "k9'd9", "na'd9", "sEks9n\"'w",
                                        "d@kla'r9", "i'fEn", "p9r9'm@tru"}));
    EXPECT_EQ(
        rewrite("pt-BR", {"kon\"teu'du", "sE'rji", "fun\"sjo'na", "ka'da", "par@'metru"}).xsc,
        (std::vector<std::string>{"kon\"teu'du", "sE'rji", "fun\"sjo'n9", "ka'd9", "par@'metru"}));
}

// The crasis a, led by the stress-domain mark, stays open in both voices; pt-PT reduces the
// article a.
TEST(PtRewrite, TheCrasisAStaysOpen) {
    const char crasis[] = {'\xB0', 'a', '\0'};
    EXPECT_EQ(rewrite("pt-PT", {crasis, "a", "ka'za"}).xsc,
              (std::vector<std::string>{"a", "9", "ka'z9"}));
    EXPECT_EQ(rewrite("pt-BR", {crasis, "a"}).xsc, (std::vector<std::string>{"a", "a"}));
}

// The doubled diphthong of the plural -em (tem, contem with the circumflex): pt-PT says both
// halves, pt-BR the first; the singular keeps one in both.
TEST(PtRewrite, TheDoubledDiphthongOfThePluralEm) {
    EXPECT_EQ(rewrite("pt-PT", {"ten\"'jen\"j", "kon\"ten\"'jen\"j", "ten\"'j"}).xsc,
              (std::vector<std::string>{"t9n\"'j9n\"j", "kon\"t9n\"'j9n\"j", "t9n\"'j"}));
    EXPECT_EQ(rewrite("pt-BR", {"ten\"'jen\"j", "kon\"ten\"'jen\"j", "ten\"'j"}).xsc,
              (std::vector<std::string>{"ten\"'j", "kon\"ten\"'j", "ten\"'j"}));
}

TEST(PtRewrite, EuropeanCliticsAndTheOpenVowelOfTheHundreds) {
    EXPECT_EQ(
        rewrite("pt-PT", {"\xB0pe'lu", "\xB0pe'las", "\xB0po'r", "\xB0pa'ra", "pe'lu", "po'rtu",
                          "pa'ra", "novesen\"'tus", "setesen\"'tus", "noven\"'ta", "koin\"'bra"})
            .xsc,
        (std::vector<std::string>{"p@lu", "p@l9S", "pur", "p9r9", "pe'lu", "po'rtu", "pa'r9",
                                  "nOv@sen\"'tuS", "sEt@sen\"'tuS", "nuven\"'t9", "kuin\"'br9"}));
    EXPECT_EQ(rewrite("pt-BR", {"\xB0pe'lu", "\xB0po'r", "\xB0pa'ra", "novesen\"'tus"}).xsc,
              (std::vector<std::string>{"pe'lu", "po'X", "pa'r9", "novesen\"'tus"}));
}

// Brazil says the final e of an adverb's base before -mente i, as in the base, its t or d
// palatal; an e that is the word's first vowel keeps its quality (semente, clemente); Lisbon
// reduces it.
TEST(PtRewrite, TheFinalEOfAnAdverbsBase) {
    struct Case {
        const char *variety, *reading, *expected;
    };
    const Case cases[] = {
        {"pt-BR", "Resen\"temen\"'ti", "Resen\"tS\"imen\"'tS\"i"},
        {"pt-BR", "gr9n\"demen\"'ti", "gr9n\"dZ\"imen\"'tS\"i"},
        {"pt-BR", "sin\"plesmen\"'ti", "sin\"plizmen\"'tS\"i"},
        {"pt-BR", "gra,vemen\"'ti", "gra,vimen\"'tS\"i"},
        {"pt-BR", "semen\"'ti", "semen\"'tS\"i"},
        {"pt-BR", "klemen\"'ti", "klemen\"'tS\"i"},
        {"pt-BR", "Resen\"temen\"'tis", "Resen\"temen\"'tS\"is"},
        {"pt-PT", "Resen\"temen\"'ti", "R@sen\"t@men\"'t@"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rewrite(c.variety, {c.reading}).xsc, (std::vector<std::string>{c.expected}))
            << c.variety << " " << c.reading;
}

// The stress-domain mark a prefix leaves inside the word (fotos, automatico), or spelt letters
// after each letter (XML), goes in every voice, as the one that leads a clitic does, and so does
// the secondary mark the lexicon writes after a primary one.
TEST(PtRewrite, NoStressDomainMarkIsLeft) {
    struct Case {
        const char *variety, *reading, *expected;
    };
    const Case cases[] = {
        {"pt-BR", "fO'to\xB0s", "fO'tos"},
        {"pt-PT", "fO'to\xB0s", "fO'tuS"},
        {"pt-BR", "awto\xB0ma'tiku", "awtoma'tS\"iku"},
        {"pt-PT", "awto\xB0ma'tiku", "awtuma'tiku"},
        {"pt-BR", "mi'kro\xB0", "mi'kro"},
        {"pt-PT", "Sisemi\xB0\x45'li\xB0", "Sis@miE'li"},
        // The secondary mark after the primary one opens the stressed vowel in Lisbon alone and
        // goes in both voices.
        {"pt-BR", "to',ma", "to'm9"},
        {"pt-PT", "to',ma", "tO'm9"},
        {"pt-PT", "plane',ta", "pl9nE't9"},
        {"pt-PT", "to'ma", "to'm9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rewrite(c.variety, {c.reading}).xsc, (std::vector<std::string>{c.expected}))
            << c.variety << " " << c.reading;
}

} // namespace
