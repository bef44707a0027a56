/*
 * Runs the Italian cutter as a whole module through a harness, and its scanner alone for a single
 * run over a bare token ring. The module tests turn each text into strings of word, kind and
 * sentence mark, so one comparison covers the pieces, their order and the sentence ends. The
 * scanner tests set the window and the ring's count by hand, because the place where one run stops
 * does not show in the module's output.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/it/it_cut_scanner.h"
#include "modules/it/it_cutter.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

std::unique_ptr<TxtItem> txt(const std::string &text) {
    auto t = std::make_unique<TxtItem>();
    t->text = text.c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

// Each LNGST word as "text KIND", with " eos" when it carries a sentence mark; "|" stands for
// each sentence break.
Tokens cut(const std::string &text, int interpretAs = 0, std::string *trace = nullptr) {
    // A fresh harness for each call keeps held tokens and say-as state of one text out of the
    // next. The parameters are in place before start creates the module.
    test::ModuleHarness h("it-IT");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<ItCutterModule>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        h.feed(std::move(s));
    }
    h.feed(txt(text));
    h.flush();
    Tokens out;
    for (const auto &item : h.output) {
        // A break code below 48 fails this test and the next one, so it is dropped: a missing "|"
        // does not mean that no SgmItem came out.
        if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code >= 48) {
            out.push_back("|");
            continue;
        }
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (w.bracket)
            continue; // the base's grouping of pieces cut from one text
        // The last choice is an empty string, since building a std::string from a null pointer is
        // undefined.
        std::string s = w.word ? w.word.get() : w.punct ? w.punct.get() : "";
        if (w.comment && *w.comment)
            s += std::string(" ") + w.comment.get();
        if (w.eos)
            s += std::string(" ") + w.eos.get();
        out.push_back(s);
    }
    if (trace)
        *trace = h.trace.texts();
    return out;
}

struct Case {
    const char *text;
    Tokens tokens;
};

void expectCuts(const std::vector<Case> &cases, int interpretAs = 0) {
    for (const Case &c : cases)
        EXPECT_EQ(cut(c.text, interpretAs), c.tokens) << c.text;
}

} // namespace

// What follows a mark matters: "dott." ends a sentence before "Rossi", "ecc." does not before "e",
// and the stop after an initial stays "maybe" without a break. "?!" ends one even before a
// lower-case word. "Rossi" has no mark after it, and the flush adds no "|".
TEST(ItCutter, SentencesAndMarks) {
    expectCuts({
        {"Ciao, mondo! Come va? Bene.\n",
         {"Ciao _IC_", ",", "mondo _LC_", "! yes", "|", "Come _IC_", "va _LC_", "? yes", "|",
          "Bene _IC_", ". yes", "|"}},
        {"Il dott. Rossi\n", {"Il _IC_", "dott _LC_", ". yes", "|", "Rossi _IC_"}},
        {"ecc. e altro\n", {"ecc _LC_", ".", "e _LC_", "altro _LC_"}},
        {"Dove? ecco\n", {"Dove _IC_", "?", "ecco _LC_"}},
        {"Finito?! e poi\n", {"Finito _IC_", "?! yes", "|", "e _LC_", "poi _LC_"}},
        {"A. Rossi\n", {"A _INITIALS_", ". maybe", "Rossi _IC_"}},
        {"A.) fine\n", {"A _INITIALS_", ".", ")", "fine _LC_"}},
        {"A. (nota)\n", {"A _INITIALS_", ". maybe", "(", "nota _LC_", ")"}},
    });
}

// Small changes of form change the kind: "12.30" is a time, while "25.30" and "1.5" are number
// sequences. "05,3" is cut after "05", where "70,5" stays whole. \xBA makes "3" an ordinal, but
// \xB0, the degree sign that looks like it, is cut off as a symbol.
TEST(ItCutter, NumberKinds) {
    expectCuts({
        {"12/03/1970 ", {"12/03/1970 _DATE_"}},
        {"12.30 3.14 ", {"12.30 _TIME_", "3.14 _TIME_"}},
        {"25.30 1.5 12:30:45 ",
         {"25.30 _NUMBER_SEQUENCE_", "1.5 _NUMBER_SEQUENCE_", "12:30:45 _NUMBER_SEQUENCE_"}},
        {"1.000.000 ", {"1.000.000 _REAL_NUMBER_"}},
        {"1 000,50 ", {"1 000,50 _REAL_NUMBER_"}},
        {"70,5 \xBD ", {"70,5 _DECIMAL_", "\xBD _DECIMAL_"}},
        {"05,3 ", {"05 _NUMBER_", ",3 _DECIMAL_"}},
        {"333 1234567 ", {"333 1234567 _NUMBER_SEQUENCE_"}},
        {"06 12345678 ", {"06 12345678 _NUMBER_SEQUENCE_"}},
        {"2\xAA 3\xBA 1^ 1a ",
         {"2\xAA _ORDINAL_", "3\xBA _ORDINAL_", "1^ _ORDINAL_", "1a _ORDINAL_"}},
        {"1\xB0 ", {"1 _NUMBER_", "\xB0 _SYMBOL_"}},
        {"II\xAA Le ", {"II\xAA _ROMAN_ORDINAL_", "Le _ROMAN_ORDINAL_"}},
        {"XIV di MCMXCIX ", {"XIV _ROMAN_UC_", "di _ROMAN_LC_", "MCMXCIX _ROMAN_UC_"}},
        {"2017bis A4 ", {"2017bis _ALPHANUM_", "A4 _ALPHANUM_"}},
    });
}

// A capital Roman numeral is an ordinal after a name or a title word and before "secolo".
TEST(ItCutter, RomanNumeralsReadAsOrdinalsWhereTheContextShowsOne) {
    // The cutter adds a byte the text did not have: "XXIII" comes out as "XXIII\xBA". The deciding
    // word may stand on either side, but a comma between them cancels it, as in "Giovanni, XX".
    expectCuts({
        {"Papa Giovanni XXIII ", {"Papa _IC_", "Giovanni _IC_", "XXIII\xBA _ROMAN_ORDINAL_"}},
        {"secolo XX ", {"secolo _LC_", "XX\xBA _ROMAN_ORDINAL_"}},
        {"il XX secolo ", {"il _LC_", "XX\xBA _ROMAN_ORDINAL_", "secolo _LC_"}},
        {"capitolo IV, ", {"capitolo _LC_", "IV\xBA _ROMAN_ORDINAL_", ","}},
        {"con XX euro ", {"con _LC_", "XX _ROMAN_UC_", "euro _LC_"}},
        {"Giovanni, XX ", {"Giovanni _IC_", ",", "XX _ROMAN_UC_"}},
    });
}

// An ordinal after a woman's name or a feminine title word takes the feminine indicator; after a
// man's name in -a and the masculine titles it takes the masculine one.
TEST(ItCutter, RomanOrdinalsAgreeWithAFeminineWordBefore) {
    // The last letter does not settle the gender: names in -e go both ways, "regina Matilde II"
    // with \xAA and "Vittorio Emanuele II" with \xBA.
    expectCuts({
        {"regina Elisabetta II ", {"regina _LC_", "Elisabetta _IC_", "II\xAA _ROMAN_ORDINAL_"}},
        {"Caterina I ", {"Caterina _IC_", "I\xAA _ROMAN_ORDINAL_"}},
        {"scena III ", {"scena _LC_", "III\xAA _ROMAN_ORDINAL_"}},
        {"regina II ", {"regina _LC_", "II\xAA _ROMAN_ORDINAL_"}},
        {"Andrea III ", {"Andrea _IC_", "III\xBA _ROMAN_ORDINAL_"}},
        {"regina Matilde II ", {"regina _LC_", "Matilde _IC_", "II\xAA _ROMAN_ORDINAL_"}},
        {"re Nicola I ", {"re _LC_", "Nicola _IC_", "I\xBA _ROMAN_ORDINAL_"}},
        {"Vittorio Emanuele II ", {"Vittorio _IC_", "Emanuele _IC_", "II\xBA _ROMAN_ORDINAL_"}},
        {"atto III ", {"atto _LC_", "III\xBA _ROMAN_ORDINAL_"}},
        {"il XX secolo ", {"il _LC_", "XX\xBA _ROMAN_ORDINAL_", "secolo _LC_"}},
    });
}

// A lone I after a name or a title word is an ordinal, its indicator keeping it from the article
// "i"; at a sentence's start, after a lower-case word or a name across a comma it stays a numeral
// the look-up reads as the article.
TEST(ItCutter, ALoneIAfterANameIsAnOrdinalAndElsewhereTheArticle) {
    expectCuts({
        {"Umberto I ", {"Umberto _IC_", "I\xBA _ROMAN_ORDINAL_"}},
        {"il re Umberto I fu ",
         {"il _LC_", "re _LC_", "Umberto _IC_", "I\xBA _ROMAN_ORDINAL_", "fu _LC_"}},
        {"Pio VI ", {"Pio _IC_", "VI\xBA _ROMAN_ORDINAL_"}},
        {"capitolo I ", {"capitolo _LC_", "I\xBA _ROMAN_ORDINAL_"}},
        {"I bambini ", {"I _ROMAN_UC_", "bambini _LC_"}},
        {"Ecco. I bambini ", {"Ecco _IC_", ". yes", "|", "I _ROMAN_UC_", "bambini _LC_"}},
        {"e I bambini ", {"e _LC_", "I _ROMAN_UC_", "bambini _LC_"}},
        {"Marco, I bambini ", {"Marco _IC_", ",", "I _ROMAN_UC_", "bambini _LC_"}},
    });
}

// A hyphen depends on its neighbours: it stays inside "anglo-americano", is _HYPHEN_ in
// "covid-19", _SYMBOL_ when spaced between numbers, a mark without kind when spaced between words,
// and a minus in "-5".
TEST(ItCutter, WordsHyphensAndInitials) {
    expectCuts({
        {"l'acqua dell'anno po' PERCHE' anglo-americano ",
         {"l'acqua _LC_", "dell'anno _LC_", "po' _LC_", "PERCHE' _UC_", "anglo-americano _LC_"}},
        {"'stamattina ", {"'sta _LC_", "mattina _LC_"}},
        {"l'ONU McDonald ", {"l'ONU _MC_", "McDonald _MC_"}},
        {"covid-19 ", {"covid _LC_", "- _HYPHEN_", "19 _NUMBER_"}},
        {"3 - 4 ", {"3 _NUMBER_", "- _SYMBOL_", "4 _NUMBER_"}},
        {"parola - parola ", {"parola _LC_", "-", "parola _LC_"}},
        {"e -5 ", {"e _LC_", "-5 _NUMBER_"}},
        {"e/o ", {"e _LC_", "/", "o _LC_"}},
        {"L'U.E. Rossi", {"L'U.E _INITIALS_", ". maybe", "Rossi _IC_"}},
        {"l'A. ", {"l'A _MC_", ". yes", "|"}},
        {"R&S AT&T ", {"R&S _INITIALS_", "AT _UC_", "& _SYMBOL_", "T _UC_"}},
        {"J.-P. ", {"J.-P _INITIALS_", ". yes", "|"}},
        {"a \x96 b \x97 d",
         {"a _LC_", "\x96 _GARBAGE_", "b _LC_", "\x97 _GARBAGE_", "d _ROMAN_LC_"}},
    });
}

// The title exception needs the exact ending: "prof.ssa" is one word, while "prof.ssano" is cut at
// its stop like an address.
TEST(ItCutter, AddressesArePiecesOfTheirLength) {
    expectCuts({
        {"www.esempio.it ",
         {"www _LC_", ". _SYMBOL_URL_", "esempio _LC_", ". _SYMBOL_URL_", "it _LC_"}},
        {"mario.rossi@posta.it ",
         {"mario _LC_", ". _SYMBOL_URL_", "rossi _LC_", "@ _SYMBOL_URL_", "posta _LC_",
          ". _SYMBOL_URL_", "it _LC_"}},
        // A feminine title cut around its full stop is one word, not an address.
        {"la prof.ssa Dott.ssa sig.ra Sig.na ",
         {"la _LC_", "prof.ssa _LC_", "Dott.ssa _IC_", "sig.ra _LC_", "Sig.na _IC_"}},
        {"prof.ssano ", {"prof _LC_", ". _SYMBOL_URL_", "ssano _LC_"}},
        {"S.p.A. ",
         {"S _UC_", ". _SYMBOL_URL_", "p _LC_", ". _SYMBOL_URL_", "A _UC_", ". yes", "|"}},
    });
}

// The space is spelled too, so its entry starts with two blanks, the character and the separator.
// The line feed gives no token, and "de" after it is an ordinary word again.
TEST(ItCutter, CharactersSayAsSpellsToTheLineFeed) {
    EXPECT_EQ(cut("ab c\nde", 4), (Tokens{"a _SYMBOL_URL_", "b _SYMBOL_URL_", "  _SYMBOL_URL_",
                                          "c _SYMBOL_URL_", "de _LC_"}));
}

TEST(ItCutter, MoreTokensThanTheRingHoldsAreAllCut) {
    // Every comma is a token of its own: the window holds more of them than one run may store.
    const std::string text(150, ',');
    Tokens tokens = cut(text + " fine");
    ASSERT_EQ(tokens.size(), 151u);
    for (size_t i = 0; i < 150; i++)
        ASSERT_EQ(tokens[i], ",") << i;
    EXPECT_EQ(tokens.back(), "fine _LC_");
}

namespace {

// One run of the scanner over text with held tokens already in the ring.
struct ScanRun {
    std::unique_ptr<CutterToken[]> ring{new CutterToken[CUT_RING_SIZE]};
    std::string window;
    ItCutState state{};
    const char *stoppedAt = nullptr;

    // The two NUL bytes end the window as flex expects of a buffer scanned in place; neither the
    // length nor state.end counts them. They are appended before data() is taken, because growth
    // may move the bytes, and state.end and stoppedAt point into window.
    ScanRun(const std::string &text, int held, const Reporter *module = nullptr) : window(text) {
        window.append(2, '\0');
        // held serves twice, as the count and, wrapped into the ring, as the next slot to write.
        // The held tokens are only counted; their slots get no content here.
        state.context = {nullptr, ring.get(),
                         held,    held % CUT_RING_SIZE,
                         nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
        state.end = window.data() + text.size();
        stoppedAt = itCutWindow(state, window.data(), text.size(), module);
    }
    // Adding CUT_RING_SIZE before taking one away keeps the index from going negative: a
    // writeIndex of 0 gives slot CUT_RING_SIZE - 1.
    const CutterToken &last() const {
        return ring[(state.context.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE];
    }
};

} // namespace

TEST(ItCutter, AFullRingStopsBeforeTheTokenWithoutRoom) {
    ScanRun run(std::string(150, ',') + " fine", 0);
    EXPECT_EQ(run.state.context.count, CUT_TOKENS_PER_RUN);
    ASSERT_NE(run.stoppedAt, nullptr);
    // Each comma is one token of one byte, so the offset of the stop equals the number of tokens
    // stored.
    EXPECT_EQ(run.stoppedAt - run.window.data(), CUT_TOKENS_PER_RUN);
    EXPECT_EQ(*run.stoppedAt, ','); // the byte flex held aside is back in place
    // An empty window stores nothing and keeps the count it was given.
    ScanRun empty("", 3);
    EXPECT_EQ(empty.state.context.count, 3);
    EXPECT_EQ(empty.stoppedAt, nullptr);
}

// A run that stored nothing at the limit would stop at the same byte each time. So one token goes
// in above the limit: "parola" is stored as TOKEN_TOO_COMPLEX instead of its usual kind, and the
// next run can start at " altro".
TEST(ItCutter, ARunThatStartsFullStillMakesProgress) {
    test::CaptureTrace trace;
    Reporter module(&trace, 1, nullptr, "module");
    ScanRun run("parola altro", CUT_TOKENS_PER_RUN, &module);
    EXPECT_EQ(run.state.context.count, CUT_TOKENS_PER_RUN + 1);
    EXPECT_STREQ(run.last().word.get(), "parola");
    EXPECT_EQ(run.last().kind, TOKEN_TOO_COMPLEX);
    ASSERT_NE(run.stoppedAt, nullptr);
    EXPECT_STREQ(run.stoppedAt, " altro");
    EXPECT_TRUE(trace.contains("it_cutter_flex (435): warning - input too complex"));
}
