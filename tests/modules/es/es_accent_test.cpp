/*
 * Feeds Spanish words and marker items to the accent module through a harness and checks which
 * vowels it stresses. A stressed vowel is written doubled with a quote after it, as when KASA
 * becomes KAA"SA. The module holds a word back until it knows whether the word ends a group, so
 * tests close groups with a marker and call flush before they read the output.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/es/es_accent.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The Spanish vowels, their stressed forms and the consonants of the cases; no stressed Y.
void addSpanishPhonemes(PhonemeList &list) {
    for (const char *v : {"A", "E", "I", "O", "U", "AA", "EE", "II", "OO", "UU", "Y"})
        list.add(v, 2, 0, 1);
    // Q is in neither list, which lets a test send a symbol the module doesn't know.
    for (const char *c : {"P", "B", "T", "K", "X", "S", "Z", "J", "L", "M", "N", "R", "RR"})
        list.add(c, 1, 0, 0);
}

class EsAccent : public ::testing::Test {
protected:
    EsAccent() {
        addSpanishPhonemes(list);
        h.phonemeList = &list;
        h.voiceAttribute("phonemes_alphabet");
    }
    EsAccentModule &start() { return h.start<EsAccentModule>(); }
    LngstItem *word(const char *text, const char *xsc, const char *tag = "NCocsf",
                    int pronType = 0) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->xsc = xsc;
        w->tag = tag;
        w->pronType = pronType;
        // The item passes to the harness on the next line, so this pointer doesn't own it and
        // dangles once the item is deleted, as purge does to a held word.
        LngstItem *raw = w.get();
        h.feed(std::move(w));
        return raw;
    }
    void sgm(int code, int number = 0) {
        auto s = std::make_unique<SgmItem>();
        s->code = static_cast<int16_t>(code);
        s->number = static_cast<int16_t>(number);
        h.feed(std::move(s));
    }
    // The transcriptions that left, in order.
    std::vector<std::string> out() {
        std::vector<std::string> xsc;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST)
                xsc.push_back(static_cast<const LngstItem &>(*item).xsc.get());
        return xsc;
    }

    // The harness keeps a pointer to the list, so the list is declared first and outlives it.
    PhonemeList list;
    test::ModuleHarness h{"es-ES"};
};

// As a rule the stress falls on the last vowel but one after a final vowel, N or S, as in KASA and
// XOBEN, and otherwise on the last, as in PAPEL. An adverb in -mente gets two, on stem and ending,
// and one already there isn't added again.
TEST_F(EsAccent, StressesTheLastWordOfEachGroup) {
    start();
    struct Case {
        const char *text, *xsc, *tag, *stressed;
    } cases[] = {
        {"casa", "KASA", "NCocsf", "KAA\"SA"},
        {"papel", "PAPEL", "NCocsm", "PAPEE\"L"},
        {"joven", "XOBEN", "AQ.s.", "XOO\"BEN"},
        {"sol", "SOL", "NCocsm", "SOO\"L"},
        {"lentamente", "LENTAMENTE", "RGm", "LEE\"NTAMEE\"NTE"},
        {"lentamente", "LEE\"NTAMENTE", "RGm", "LEE\"NTAMEE\"NTE"},
        {"casas", "KASAS", "NCocpf", "KAA\"SAS"},
        {"KASA", "PAPAA\"", "NCocsf", "PAPAA\""}, // a stress already there stays
        // The number reader's pieces: their readings, not their spellings, end in N or S.
        {"_500", "KINJENTAS", "DDIpf", "KINJEE\"NTAS"},
        {"_900", "NOBEZJENTOS", "DDIpm", "NOBEZJEE\"NTOS"},
        {"veinti1", "BEJNTIUN", "DDIpm", "BEJNTIUU\"N"}, // the apocope
        {"_hora", "ORA", "NCocsf", "OO\"RA"},
    };
    for (const Case &c : cases) {
        word(c.text, c.xsc, c.tag);
        sgm(SGM_STG, 21);
    }
    h.flush();
    std::vector<std::string> got = out();
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], cases[i].stressed) << cases[i].text;
}

// la takes no stress because casa ends the group. Between SGM_EMD with 2 and SGM_EMF both words
// are stressed without a group marker; with -1 neither is, even at the marker. The final sol has
// no marker after it, and flush acts as its group's end.
TEST_F(EsAccent, OnlyTheGroupEndIsStressedOutsideEmphasis) {
    start();
    word("la", "LA", "DACsf");
    word("casa", "KASA");
    sgm(SGM_STG, 21);
    word("papel", "PAPEL", "NCocsm", 2); // read as it stands
    sgm(SGM_STG, 21);
    sgm(SGM_EMD, 2);
    word("mi", "MI", "DAOs.");
    word("casa", "KASA");
    sgm(SGM_EMF);
    sgm(SGM_EMD, -1);
    word("sol", "SOL");
    word("casa", "KASA");
    sgm(SGM_STG, 21);
    sgm(SGM_EMF);
    word("sol", "SOL");
    h.flush();
    EXPECT_EQ(out(), (std::vector<std::string>{"LA", "KAA\"SA", "PAPEL", "MII\"", "KAA\"SA", "SOL",
                                               "KASA", "SOO\"L"}));
}

// Q is dropped and the rest stressed like KASA, while Y leaves unchanged; both cases write a trace
// message.
TEST_F(EsAccent, UnknownSymbolsAndUnstressableVowels) {
    start();
    word("casaq", "KASAQ");
    sgm(SGM_STG, 21);
    word("y", "Y", "CC");
    sgm(SGM_STG, 21);
    h.flush();
    EXPECT_EQ(out(), (std::vector<std::string>{"KAA\"SA", "Y"}));
    EXPECT_TRUE(h.trace.contains("Ignoring unknown phon: Q"));
    EXPECT_TRUE(h.trace.contains("Can't accentuate Y"));
}

TEST_F(EsAccent, PurgeDeletesTheHeldWord) {
    EsAccentModule &m = start();
    word("casa", "KASA");
    // The word is still held here, as nothing after it has settled its stress.
    EXPECT_NE(h.fifo().getFirstItem(), nullptr);
    m.purge();
    EXPECT_EQ(h.fifo().getFirstItem(), nullptr);
    word("sol", "SOL");
    h.flush();
    EXPECT_EQ(out(), (std::vector<std::string>{"SOO\"L"}));
}

// Case is ignored, and a lone n gives 0: the ending counts only when something stands before it.
TEST_F(EsAccent, EndsInNOrS) {
    EXPECT_EQ(endsInNOrS("joven"), 1);
    EXPECT_EQ(endsInNOrS("CASAS"), 1);
    EXPECT_EQ(endsInNOrS("n"), 0);
    EXPECT_EQ(endsInNOrS("papel"), 0);
    EXPECT_EQ(endsInNOrS(""), 0);
}

} // namespace
