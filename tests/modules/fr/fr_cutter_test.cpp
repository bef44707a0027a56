#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "fr/fr_cut_yy.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/fr/fr_cut_scanner.h"
#include "modules/fr/fr_cutter.h"
#include "modules/fr/fr_units.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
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

// Each word item as "text KIND" (a bracket item as its bracket: split stretches are grouped), with
// " eos" when it carries a sentence mark; a punctuation without kind shows no kind.
Tokens cut(const std::string &text, int interpretAs = 0) {
    test::ModuleHarness h;
    h.param("deaccentuate", "0");
    h.start<FrCutterModule>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        s->sayAs = "characters";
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
        if (w.eos)
            s += std::string(" ") + w.eos.get();
        out.push_back(s);
    }
    return out;
}

TEST(FrCutter, ASentenceWithTimeInitialsAndMarks) {
    EXPECT_EQ(cut("Il est 12h30 et M. Dupont arrive."),
              (Tokens{"Il _IC_", "est _LC_", "12h30 _TIME_", "et _LC_", "M. _IC_", "Dupont _IC_",
                      "arrive _LC_", ". yes"}));
}

TEST(FrCutter, TokenKinds) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"10 - 5", {"10 _NUMBER_", "- _SYMBOL_", "5 _NUMBER_"}},
        {"10-5", {"10-5 _NUMBER_SEQUENCE_"}},
        {"-5", {"-5 _NUMBER_"}},
        {"MP3-y", {"MP3 _ALPHANUM_", "- _HYPHEN_", "y _LC_"}},
        // An imperative parts from the "en" or "y" it governs, which keeps its hyphen.
        {"donnes-en", {"(", "donnes _LC_", "-en _HYPHEN_", ")"}},
        {"Parlons-en.", {"(", "Parlons _IC_", "-en _HYPHEN_", ")", ". yes"}},
        {"vas-y", {"(", "vas _LC_", "-y _HYPHEN_", ")"}},
        {"Aix-en-Provence", {"Aix-en-Provence _MC_"}},
        {"1ers 2es 3\xE8mes", {"1ers _ORDINAL_", "2es _ORDINAL_", "3\xE8mes _ORDINAL_"}},
        {"24h00", {"24h00 _ALPHANUM_"}},
        {"12h5", {"12h5 _ALPHANUM_"}},
        {"12 h 30", {"12 h 30 _TIME_"}},
        {"12 h 3", {"12 h _TIME_", "3 _NUMBER_"}},
        {"1er 1\xE8re 2e 2\xE8me 10e",
         {"1er _ORDINAL_", "1\xE8re _ORDINAL_", "2e _ORDINAL_", "2\xE8me _ORDINAL_",
          "10e _ORDINAL_"}},
        // "1re" (the form the typographic rules give) and "2nd", "2nde" are ordinals too.
        {"1re 1\xE8me 2nd 2nde 3\xE8mes",
         {"1re _ORDINAL_", "1\xE8me _ALPHANUM_", "2nd _ORDINAL_", "2nde _ORDINAL_",
          "3\xE8mes _ORDINAL_"}},
        {"Ire", {"Ire _IC_"}},
        {"Le chat", {"Le _ROMAN_ORDINAL_", "chat _LC_"}},
        {"Ce De Me", {"Ce _ROMAN_ORDINAL_", "De _ROMAN_ORDINAL_", "Me _ROMAN_ORDINAL_"}},
        {"LE", {"LE _UC_"}},
        {"mil vil cil", {"mil _LC_", "vil _LC_", "cil _LC_"}},
        {"mix vi i", {"mix _ROMAN_LC_", "vi _ROMAN_LC_", "i _ROMAN_LC_"}},
        {"v", {"v _LC_"}},
        {"dix dix-huit", {"dix _LC_", "dix-huit _LC_"}},
        {"MIX IIII", {"MIX _ROMAN_UC_", "IIII _UC_"}},
        // After a ruler's name or a numbering noun a Roman numeral is the cardinal's digits;
        // a lone C, D, L or M after a name and a numeral after other words stay numerals.
        {"Louis XIV", {"Louis _IC_", "14 _NUMBER_"}},
        {"Jean-Paul II", {"Jean-Paul _MC_", "2 _NUMBER_"}},
        // Hyphenated to the name, as streets and schools write it; a hyphenated name stays one.
        {"Louis-XIV,", {"Louis _IC_", "14 _NUMBER_", ","}},
        {"Jean-Luc.", {"Jean-Luc _MC_", ". yes"}},
        {"chapitre III", {"chapitre _LC_", "3 _NUMBER_"}},
        {"vitamine C", {"vitamine _LC_", "C _ROMAN_UC_"}},
        {"Vitamine C", {"Vitamine _IC_", "C _ROMAN_UC_"}},
        {"en XIV", {"en _LC_", "XIV _ROMAN_UC_"}},
        {"1 000 000,5 t", {"1 000 000,5 t _REAL_NUMBER_"}},
        {"12/05/2006", {"12/05/2006 _NUMBER_SEQUENCE_"}},
        {"01 23 45 67 89", {"01 23 45 67 89 _NUMBER_SEQUENCE_"}},
        {"3,14 \xBD", {"3,14 _DECIMAL_", "\xBD _DECIMAL_"}},
        {"Ier XIXe", {"Ier _ROMAN_ORDINAL_", "XIXe _ROMAN_ORDINAL_"}},
        {"l'A.F.P", {"l'A.F.P _INITIALS_"}},
        {"R&D J.-P", {"R&D _INITIALS_", "J.-P _INITIALS_"}},
        {"PORTE-MONNAIE QU'IL", {"PORTE-MONNAIE _UC_", "QU'IL _UC_"}},
        {"l'homme aujourd'hui sous-sol", {"l'homme _LC_", "aujourd'hui _LC_", "sous-sol _LC_"}},
        {"Qu'est-ce Dix-sept", {"Qu'est-ce _IC_", "Dix-sept _IC_"}},
        {"Jean-Paul McDo eBay", {"Jean-Paul _MC_", "McDo _MC_", "eBay _MC_"}},
        {"A4 B52s", {"A4 _ALPHANUM_", "B52s _ALPHANUM_"}},
        {"\x01", {"\x01 _GARBAGE_"}},
        {"a ; b", {"a _LC_", ";", "b _LC_"}},
        // A number and its unit or currency are one token, of the number's kind; a word that is
        // no unit stays apart, as do a unit glued to letters and a number before an apostrophe.
        {"3 kg 3kg 12,50 \x80 $5 \x80 15",
         {"3 kg _NUMBER_", "3kg _NUMBER_", "12,50 \x80 _DECIMAL_", "$5 _NUMBER_",
          "\x80 15 _NUMBER_"}},
        {"25 \xB0"
         "C 90 km/h 20 m\xB2 1\xA0"
         "500 \x80",
         {"25 \xB0"
          "C _NUMBER_",
          "90 km/h _NUMBER_", "20 m\xB2 _NUMBER_",
          "1\xA0"
          "500 \x80 _REAL_NUMBER_"}},
        // A consumption is one unit, its blank a space or a no-break space.
        {"5,2 l/100 km 6 L/100\xA0km 6 l/100",
         {"5,2 l/100 km _DECIMAL_", "6 L/100\xA0km _NUMBER_", "6 l _NUMBER_", "/", "100 _NUMBER_"}},
        {"3 ans 3 kgs 2 l'a",
         {"3 _NUMBER_", "ans _LC_", "3 _NUMBER_", "kgs _LC_", "2 _NUMBER_", "l'a _LC_"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cut(c.text), c.tokens) << c.text;
}

TEST(FrCutter, SentenceMarks) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"etc. et", {"etc. _LC_", "et _LC_"}},
        // An abbreviation keeps its period, which ends the sentence before a capital or a line
        // feed, never after a title; those read so only before a number are words elsewhere.
        {"etc. Le", {"etc. _LC_ yes", "Le _ROMAN_ORDINAL_"}},
        {"etc.\nsuite", {"etc. _LC_ yes", "suite _LC_"}},
        {"M. Martin", {"M. _IC_", "Martin _IC_"}},
        {"12 bd Voltaire, une bd",
         {"12 _NUMBER_", "boulevard _LC_", "Voltaire _IC_", ",", "une _LC_", "bd _LC_"}},
        {"voir p. 12", {"voir _LC_", "p. _LC_", "12 _NUMBER_"}},
        {"chap. IV", {"chap. _LC_", "4 _NUMBER_"}},
        {"le p. Il", {"le _LC_", "p _LC_", ". yes", "Il _IC_"}},
        {"Chap. VI.", {"Chap. _IC_", "6 _NUMBER_", ". yes"}},
        {"l'art. Il", {"l'art _LC_", ". yes", "Il _IC_"}},
        // After an elided article or preposition an abbreviation keeps its period.
        {"d'env. 300", {"(", "d' _LC_", "env. _LC_", ")", "300 _NUMBER_"}},
        {"L'\xE9"
         "d. de",
         {"(", "L' _UC_",
          "\xE9"
          "d. _LC_",
          ")", "de _LC_"}},
        {"fin... Suite", {"fin _LC_", "...", "Suite _IC_"}},
        {"S.N.C.F. et", {"S.N.C.F _INITIALS_", ". maybe", "et _LC_"}},
        {"Oui ! non", {"Oui _IC_", "!", "non _LC_"}},
        {"Quoi ?! Non", {"Quoi _IC_", "?! yes", "Non _IC_"}},
        {"fin.\nsuite", {"fin _LC_", ". yes", "suite _LC_"}},
        // A full stop before a closing quote, and one between a number and the next sentence.
        {"\"non.\" Puis", {"\"", "non _LC_", ". yes", "\"", "Puis _IC_"}},
        {"(non.) et", {"(", "non _LC_", ".", ")", "et _LC_"}},
        {"\xABoui.\xBB", {"\xAB", "oui _LC_", ". yes", "\xBB"}},
        {"a 5.Pour", {"a _LC_", "5 _NUMBER_", ". yes", "Pour _IC_"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cut(c.text), c.tokens) << c.text;
}

TEST(FrCutter, DottedNamesAndAddressesAreSplit) {
    EXPECT_EQ(cut("M.Dupont"), (Tokens{"(", "M _UC_", ". _SYMBOL_URL_", "Dupont _IC_", ")"}));
    EXPECT_EQ(cut("jean.dupont@poste.fr"),
              (Tokens{"(", "jean _LC_", ". _SYMBOL_URL_", "dupont _LC_", "@ _SYMBOL_URL_",
                      "poste _LC_", ". _SYMBOL_URL_", "fr _LC_", ")"}));
    // A web address with "www." or a scheme keeps the hyphens of its names.
    EXPECT_EQ(cut("www.service-public.fr"),
              (Tokens{"(", "www _LC_", ". _SYMBOL_URL_", "service _LC_", "- _SYMBOL_URL_",
                      "public _LC_", ". _SYMBOL_URL_", "fr _LC_", ")"}));
}

// The cutter's unit pattern and the number reader's unit table name the same symbols: each
// symbol of the table is joined to the number before it, with and without a blank.
TEST(FrCutter, EveryUnitOfTheTableJoinsItsNumber) {
    ASSERT_GE(frMeasureUnitCount, 80u);
    for (size_t i = 0; i < frMeasureUnitCount; i++) {
        const std::string symbol = frMeasureUnits[i].symbol;
        for (const std::string &text : {"3 " + symbol, "3" + symbol}) {
            const Tokens tokens = cut(text + " ici");
            ASSERT_EQ(tokens.size(), 2u) << text;
            EXPECT_EQ(tokens[0], text + " _NUMBER_");
        }
    }
}

TEST(FrCutter, CharactersAreSpokenOneByOne) {
    EXPECT_EQ(cut("a b.", 4), (Tokens{"(", "a _SYMBOL_URL_", "  _SYMBOL_URL_", "b _SYMBOL_URL_",
                                      ". _SYMBOL_URL_", ")"}));
}

TEST(FrCutter, ApostrophesAreStraightenedAndTheInputKept) {
    test::ModuleHarness h;
    h.param("deaccentuate", "0");
    h.start<FrCutterModule>();
    h.feed(txt("aujourd\x92hui"));
    h.flush();
    const LngstItem *w = nullptr;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST && !w)
            w = static_cast<const LngstItem *>(item.get());
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->word.get(), "aujourd'hui");
    EXPECT_STREQ(w->inputText.get(), "aujourd\x92hui");
    EXPECT_EQ(cut("l'\"y\""), (Tokens{"l' _LC_", "\"", "y _LC_", "\""}));
}

// With 125 tokens pending a run stores one more and stops before the next match, which stays
// in place with the rest of the text.
TEST(FrCutter, AFullRingStopsBeforeTheMatch) {
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    std::string text = "un deux trois";
    std::vector<char> window(text.begin(), text.end());
    window.push_back(0);
    window.push_back(0);
    FrCutState state{{nullptr, ring.data(), CUT_TOKENS_PER_RUN - 1, 7, nullptr,
                      &charsetTable[TESSIVANE_CP1252 - 1]},
                     window.data() + text.size(),
                     0,
                     0};
    yyscan_t scanner;
    ASSERT_EQ(fr_cut_yy_lex_init_extra(&state, &scanner), 0);
    YY_BUFFER_STATE buffer = fr_cut_yy__scan_buffer(window.data(), window.size(), scanner);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(fr_cut_yy_lex(scanner), 1);
    const char *rest = fr_cut_yy_get_text(scanner);
    EXPECT_EQ(rest - window.data(), 3);
    EXPECT_STREQ(rest, "deux trois");
    fr_cut_yy__delete_buffer(buffer, scanner);
    fr_cut_yy_lex_destroy(scanner);
    EXPECT_EQ(state.context.count, CUT_TOKENS_PER_RUN);
    EXPECT_EQ(state.context.writeIndex, 8);
    EXPECT_STREQ(ring[7].word.get(), "un");
}

} // namespace
