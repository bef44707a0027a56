#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/pt/pt_cut_scanner.h"
#include "modules/pt/pt_cutter.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(pt_cut_yy, tessivane::PtCutState *)

using namespace tessivane;

namespace {

using Tokens = std::vector<std::string>;

std::unique_ptr<TxtItem> txt(const std::string &text) {
    auto t = std::make_unique<TxtItem>();
    t->text = text.c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

// Each LNGST item as "text KIND" (a bracket item as its bracket), with " [input]" when its input
// text differs and " eos" when it carries a sentence mark.
Tokens cut(const std::string &text, int interpretAs = 0) {
    test::ModuleHarness h("pt-PT");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<PtCutterModule>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        h.feed(std::move(s));
    }
    h.feed(txt(text));
    h.flush();
    Tokens out;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        std::string s = w.word ? w.word.get() : w.punct ? w.punct.get() : "";
        if (w.bracket)
            s += w.bracket.get();
        if (w.comment && *w.comment)
            s += std::string(" ") + w.comment.get();
        if (w.inputText && *w.inputText && std::strcmp(w.inputText.get(), s.c_str()) != 0 &&
            std::strncmp(w.inputText.get(), s.c_str(), std::strlen(w.inputText.get())) != 0)
            s += std::string(" [") + w.inputText.get() + "]";
        if (w.eos)
            s += std::string(" ") + w.eos.get();
        out.push_back(s);
    }
    return out;
}

// The tokens without the bracket items that group split stretches.
Tokens words(const Tokens &tokens) {
    Tokens out;
    for (const std::string &t : tokens)
        if (t != "(" && t != ")")
            out.push_back(t);
    return out;
}

struct Case {
    const char *text;
    Tokens tokens;
};

void expectCuts(const Case *cases, size_t n) {
    for (size_t i = 0; i < n; i++)
        EXPECT_EQ(words(cut(cases[i].text)), cases[i].tokens) << cases[i].text;
}

} // namespace

TEST(PtCutter, SentenceEnds) {
    const Case cases[] = {
        {"S\xE3o Paulo. Depois", {"S\xE3o _IC_", "Paulo _IC_", ". yes", "Depois _IC_"}},
        {"fim. depois", {"fim _LC_", ".", "depois _LC_"}},
        {"Sra. Fulana", {"Sra. _IC_", "Fulana _IC_"}},
        {"Dr. Fulano", {"Dr. _IC_", "Fulano _IC_"}},
        {"J.R.R. Fulano", {"J.R.R _INITIALS_", ". maybe", "Fulano _IC_"}},
        {"E.U.A. Depois", {"E.U.A _INITIALS_", ". maybe", "Depois _IC_"}},
        {"Dr. silva", {"Dr. _IC_", "silva _LC_"}},
        {"Dr. 5", {"Dr. _IC_", "5 _NUMBER_"}},
        {"Sim... n\xE3o", {"Sim _IC_", "...", "n\xE3o _LC_"}},
        {"Sim?! n\xE3o", {"Sim _IC_", "?! yes", "n\xE3o _LC_"}},
        {"Sim! n\xE3o", {"Sim _IC_", "!", "n\xE3o _LC_"}},
        {"Sim!\"", {"Sim _IC_", "! yes", "\""}},
    };
    expectCuts(cases, std::size(cases));
}

TEST(PtCutter, NumbersTimesAndSequences) {
    const Case cases[] = {
        {"10h30 10:30 10.30 3.14", {"10h30 _TIME_", "10:30 _TIME_", "10.30 _TIME_", "3.14 _TIME_"}},
        {"6 h 9h05 24h", {"6 h _TIME_", "9h05 _TIME_", "24h _ALPHANUM_"}},
        {"24:00 10:30:15 0.5",
         {"24:00 _NUMBER_SEQUENCE_", "10:30:15 _NUMBER_SEQUENCE_", "0.5 _NUMBER_SEQUENCE_"}},
        {"10:30h", {"10:30 _NUMBER_SEQUENCE_", "h _LC_"}},
        {"10h30m 5kg 3x4 5KG",
         {"10h30m _ALPHANUM_", "5kg _ALPHANUM_", "3x4 _ALPHANUM_", "5KG _ALPHANUM_"}},
        {"5Kg", {"5 _NUMBER_", "Kg _IC_"}},
        {"1 000 000 euros", {"1 000 000 _REAL_NUMBER_", "euros _LC_"}},
        {"12.345,67 1.000.000", {"12.345,67 _REAL_NUMBER_", "1.000.000 _REAL_NUMBER_"}},
        {"1,000 1000.000", {"1,000 _DECIMAL_", "1000.000 _NUMBER_SEQUENCE_"}},
        {"123 45", {"123 _NUMBER_", "45 _NUMBER_"}},
        {"12/05/2017 2017-05-23 1,5-2,5 1,2,3 21 123 45 67",
         {"12/05/2017 _NUMBER_SEQUENCE_", "2017-05-23 _NUMBER_SEQUENCE_",
          "1,5-2,5 _NUMBER_SEQUENCE_", "1,2,3 _NUMBER_SEQUENCE_",
          "21 123 45 67 _NUMBER_SEQUENCE_"}},
        {"3,14 ,5 -3,14 1\xBD \xBE",
         {"3,14 _DECIMAL_", ",5 _DECIMAL_", "-3,14 _DECIMAL_", "1\xBD _DECIMAL_",
          "\xBE _DECIMAL_"}},
        {"5 007; -5 007", {"5 007 _REAL_NUMBER_", ";", "-5 _NUMBER_", "007 _NUMBER_"}},
        // Eight or nine digits together, or nine in threes, after a word that asks for a
        // telephone number, a colon or bracketed area code between, are a sequence; elsewhere,
        // led by a zero or of another length, a number.
        {"telefone: 34567890 celular (11) 987654321 Tel. 912 345 678",
         {"telefone _LC_", ":", "34567890 _NUMBER_SEQUENCE_", "celular _LC_", "11 _NUMBER_",
          "987654321 _NUMBER_SEQUENCE_", "Tel _IC_", ". yes", "912 345 678 _NUMBER_SEQUENCE_"}},
        {"ganhou 34567890 telefone 034567890 1234567",
         {"ganhou _LC_", "34567890 _NUMBER_", "telefone _LC_", "034567890 _NUMBER_",
          "1234567 _NUMBER_"}},
    };
    expectCuts(cases, std::size(cases));
}

TEST(PtCutter, OrdinalsAndRomanNumerals) {
    const Case cases[] = {
        {"1\xBA 21\xAA 100\xAA", {"1\xBA _ORDINAL_", "21\xAA _ORDINAL_", "100\xAA _ORDINAL_"}},
        {"1.\xBA", {"1 _NUMBER_", ". _SYMBOL_", "\xBA _GARBAGE_"}},
        {"XXI\xAA II\xBA", {"XXI\xAA _ROMAN_ORDINAL_", "II\xBA _ROMAN_ORDINAL_"}},
        {"CD vi x XIV MMXVII mix",
         {"CD _ROMAN_", "vi _ROMAN_", "x _ROMAN_", "XIV _ROMAN_", "MMXVII _ROMAN_", "mix _ROMAN_"}},
        {"DVD IIII MMMMM Vi", {"DVD _UC_", "IIII _UC_", "MMMMM _UC_", "Vi _IC_"}},
    };
    expectCuts(cases, std::size(cases));
}

TEST(PtCutter, WordsHyphensAndSigns) {
    const Case cases[] = {
        {"ANA MAI\xDA"
         "SCULAS lisboa guarda-chuva rock'n'roll",
         {"ANA _UC_",
          "MAI\xDA"
          "SCULAS _UC_",
          "lisboa _LC_", "guarda-chuva _LC_", "rock'n'roll _LC_"}},
        {"Lisboa eMail Guarda-Chuva d'\xC1gua",
         {"Lisboa _IC_", "eMail _MC_", "Guarda-Chuva _MC_", "d'\xC1gua _MC_"}},
        {"A4 MP3 H2O abc123def",
         {"A4 _ALPHANUM_", "MP3 _ALPHANUM_", "H2O _ALPHANUM_", "abc123def _ALPHANUM_"}},
        {"S.A. e s.a. C&A P&G d'A.B",
         {"S.A _INITIALS_", ". maybe", "e _LC_", "s.a _INITIALS_", ". maybe", "C&A _INITIALS_",
          "P&G _INITIALS_", "d'A.B _INITIALS_"}},
        {"s.a", {"s _LC_", ". _SYMBOL_URL_", "a _LC_"}},
        {"10 - 20", {"10 _NUMBER_", "- _SYMBOL_", "20 _NUMBER_"}},
        {"10-20", {"10-20 _NUMBER_SEQUENCE_"}},
        {"ola -5", {"ola _LC_", "-5 _NUMBER_"}},
        {"ola-5", {"ola _LC_", "- _HYPHEN_", "5 _NUMBER_"}},
        {"sim - n\xE3o e/ou", {"sim _LC_", "-", "n\xE3o _LC_", "e _LC_", "/", "ou _LC_"}},
        {"a -- b :-", {"a _LC_", "--", "b _LC_", ":-"}},
        {"a\x91s", {"a _LC_", "\x91", "s _LC_"}},
        {"\x96 \x01", {"\x96 _GARBAGE_", "\x01 _GARBAGE_"}},
        {"(a; b) 50% 10\x80",
         {"a _LC_", ";", "b _LC_", "50 _NUMBER_", "% _SYMBOL_", "10 _NUMBER_", "\x80 _SYMBOL_"}},
    };
    expectCuts(cases, std::size(cases));
}

TEST(PtCutter, AddressesArePiecesAndCurlyApostrophesStraightened) {
    const Case cases[] = {
        {"abc.de.fg", {"abc _LC_", ". _SYMBOL_URL_", "de _LC_", ". _SYMBOL_URL_", "fg _LC_"}},
        {"fim.depois", {"fim _LC_", ". _SYMBOL_URL_", "depois _LC_"}},
        {"abc.de.fg?x=1",
         {"abc _LC_", ". _SYMBOL_URL_", "de _LC_", ". _SYMBOL_URL_", "fg _LC_", "? _SYMBOL_",
          "x _ROMAN_", "= _SYMBOL_", "1 _NUMBER_"}},
        {"ana@Mail.pt x",
         {"ana _LC_", "@ _SYMBOL_URL_", "Mail _IC_", ". _SYMBOL_URL_", "pt _LC_", "x _ROMAN_"}},
        {"d\x92\xC1gua", {"d'\xC1gua _MC_ [d\x92\xC1gua]"}},
    };
    expectCuts(cases, std::size(cases));
}

// Titles and other abbreviations keep their period, which the lexicon keys them with; a title's
// period ends no sentence before a name, another's ends one before a capital or the text's end.
TEST(PtCutter, AbbreviationsKeepTheirPeriod) {
    const Case cases[] = {
        {"o Prof. Almeida", {"o _LC_", "Prof. _IC_", "Almeida _IC_"}},
        {"na Av. Paulista", {"na _LC_", "Av. _IC_", "Paulista _IC_"}},
        {"A Dra. Sousa e a SRA. Costa",
         {"A _UC_", "Dra. _IC_", "Sousa _IC_", "e _LC_", "a _LC_", "SRA. _UC_", "Costa _IC_"}},
        {"frutas, p.ex. ma\xE7\xE3", {"frutas _LC_", ",", "p.ex. _LC_", "ma\xE7\xE3 _LC_"}},
        {"livros etc. Depois", {"livros _LC_", "etc. _LC_ yes", "Depois _IC_"}},
        {"e o Sr.", {"e _LC_", "o _LC_", "Sr. _IC_ yes"}},
        // Initials and a word that only begins as a title stay as they were.
        {"Drama. Depois", {"Drama _IC_", ". yes", "Depois _IC_"}},
    };
    expectCuts(cases, std::size(cases));
}

// An amount in reais is cut in the order it is spoken: the number, "real" or "reais", and the
// cents with their word; a scale word stays after its number and "de" comes before "reais" but
// after "mil"; a whole number of millions takes "de" too.
TEST(PtCutter, AmountsInReaisInTheOrderSpoken) {
    const Case cases[] = {
        {"R$ 25,50.",
         {"25 _NUMBER_", "reais _LC_", "e _LC_", "50 _NUMBER_ [,50]", "centavos _LC_", ". yes"}},
        {"R$ 350.000,00 hoje", {"350.000 _REAL_NUMBER_", "reais _LC_", "hoje _LC_"}},
        {"R$ 1,00", {"1 _NUMBER_", "real _LC_"}},
        {"R$ 0,01", {"01 _NUMBER_ [,01]", "centavo _LC_"}},
        {"R$ 4,4", {"4 _NUMBER_", "reais _LC_", "e _LC_", "40 _NUMBER_ [,4]", "centavos _LC_"}},
        {"R$36 bilh\xF5"
         "es.",
         {"36 _NUMBER_",
          "bilh\xF5"
          "es _LC_",
          "de _LC_", "reais _LC_", ". yes"}},
        {"R$ 5 mil,", {"5 _NUMBER_", "mil _LC_", "reais _LC_", ","}},
        {"R$ 2,5 milh\xF5"
         "es",
         {"2,5 _DECIMAL_",
          "milh\xF5"
          "es _LC_",
          "de _LC_", "reais _LC_"}},
        {"R$ 1.000.000", {"1.000.000 _REAL_NUMBER_", "de _LC_", "reais _LC_"}},
        {"R$ 1.500,5 mil", {"1.500,5 _REAL_NUMBER_", "mil _LC_", "reais _LC_"}},
        // No number after the sign: the letter and the sign as before.
        {"R$ nada", {"R _UC_", "$ _SYMBOL_", "nada _LC_"}},
    };
    expectCuts(cases, std::size(cases));
}

// A capital Roman numeral after a name or a word that numbers by it reads as an ordinal up to ten
// and a cardinal above, the numeral its input text; elsewhere, and for a lone C, D, L or M, it
// stays the word it was.
TEST(PtCutter, RomanNumeralsAfterANameOrANumberingNoun) {
    const Case cases[] = {
        {"D. Pedro II", {"D. _UC_", "Pedro _IC_", "2\xBA _ORDINAL_ [II]"}},
        {"Papa Jo\xE3o XXIII", {"Papa _IC_", "Jo\xE3o _IC_", "23 _NUMBER_ [XXIII]"}},
        {"Pio X e Pio XI",
         {"Pio _IC_", "10\xBA _ORDINAL_ [X]", "e _LC_", "Pio _IC_", "11 _NUMBER_ [XI]"}},
        {"o s\xE9"
         "culo XIX",
         {"o _LC_",
          "s\xE9"
          "culo _LC_",
          "19 _NUMBER_ [XIX]"}},
        {"cap\xEDtulo IV", {"cap\xEDtulo _LC_", "4\xBA _ORDINAL_ [IV]"}},
        // After a queen's name the ordinal is feminine; after another name masculine.
        {"D. Maria I", {"D. _UC_", "Maria _IC_", "1\xAA _ORDINAL_ [I]"}},
        {"Isabel II e Jo\xE3o VI",
         {"Isabel _IC_", "2\xAA _ORDINAL_ [II]", "e _LC_", "Jo\xE3o _IC_", "6\xBA _ORDINAL_ [VI]"}},
        {"MARIA II", {"MARIA _UC_", "II _ROMAN_"}},
        {"Leonor XI", {"Leonor _IC_", "11 _NUMBER_ [XI]"}},
        {"Maria, a I", {"Maria _IC_", ",", "a _LC_", "I _ROMAN_"}},
        {"vitamina C", {"vitamina _LC_", "C _ROMAN_"}},
        {"Carlos MC", {"Carlos _IC_", "MC _ROMAN_"}},
        {"o XIX", {"o _LC_", "XIX _ROMAN_"}},
        {"Ele. XX", {"Ele _IC_", ". yes", "XX _ROMAN_"}},
    };
    expectCuts(cases, std::size(cases));
}

// A half before a word is the reader's piece that agrees with it; km/h and the number sign are
// words the lexicon reads.
TEST(PtCutter, HalvesSpeedsAndTheNumberSign) {
    const Case cases[] = {
        {"1/2 pizza", {"_meio _LC_ [1/2]", "pizza _LC_"}},
        {"1/2 3/4", {"1/2 _NUMBER_SEQUENCE_", "3/4 _NUMBER_SEQUENCE_"}},
        {"110 km/h.", {"110 _NUMBER_", "km/h _LC_", ". yes"}},
        {"n\xBA 45 e n.\xBA 7",
         {"n\xBA _LC_", "45 _NUMBER_", "e _LC_", "n.\xBA _LC_", "7 _NUMBER_"}},
    };
    expectCuts(cases, std::size(cases));
}

TEST(PtCutter, SpelledTextEndsAtALineFeed) {
    EXPECT_EQ(words(cut("abc d", 4)), (Tokens{"a _SYMBOL_URL_", "b _SYMBOL_URL_", "c _SYMBOL_URL_",
                                              "  _SYMBOL_URL_", "d _SYMBOL_URL_"}));
    Tokens split = words(cut("ab\nfu", 4));
    EXPECT_EQ(split, (Tokens{"a _SYMBOL_URL_", "b _SYMBOL_URL_", "fu _LC_"}));
}

TEST(PtCutter, EndToEndSentence) {
    EXPECT_EQ(words(cut("Em 25/12/2017, \xE0s 10h30, o Sr. Silva pagou 1.234,50 euros.")),
              (Tokens{"Em _IC_", "25/12/2017 _NUMBER_SEQUENCE_", ",", "\xE0s _LC_", "10h30 _TIME_",
                      ",", "o _LC_", "Sr. _IC_", "Silva _IC_", "pagou _LC_",
                      "1.234,50 _REAL_NUMBER_", "euros _LC_", ". yes"}));
}

TEST(PtCutter, LongTextCrossesFullRings) {
    std::string text;
    for (int i = 0; i < 300; i++)
        text += "ab ";
    Tokens tokens = words(cut(text));
    ASSERT_EQ(tokens.size(), 300u);
    for (const std::string &t : tokens)
        EXPECT_EQ(t, "ab _LC_");
}

TEST(PtCutter, FullRingStopsBeforeTheMatch) {
    std::unique_ptr<CutterToken[]> ring{new CutterToken[CUT_RING_SIZE]};
    std::string buffer = "casa nova\n";
    buffer.append(2, '\0');
    PtCutState state{};
    state.context = {nullptr, ring.get(), 125, 125, nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
    state.end = buffer.data() + buffer.size() - 2;
    const char *stopped =
        runCutScanner<pt_cut_yy_traits>(&state, buffer.data(), buffer.size(), nullptr);
    EXPECT_EQ(state.context.count, 126);
    EXPECT_STREQ(ring[125].word.get(), "casa");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(std::string(stopped), "nova\n");
    EXPECT_EQ(state.stopped, 4);
}
