#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "es/es_cut_yy.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/es/es_cut_scanner.h"
#include "modules/es/es_cutter.h"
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

// The LNGST items the cutter makes of the text.
std::vector<std::unique_ptr<Item>> run(const std::string &text, int interpretAs = 0) {
    test::ModuleHarness h("es-ES");
    h.param("deaccentuate", "0");
    h.start<EsCutterModule>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        s->sayAs = "characters";
        h.feed(std::move(s));
    }
    h.feed(txt(text));
    h.flush();
    std::vector<std::unique_ptr<Item>> out;
    for (auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(std::move(item));
    return out;
}

// Each word item as "text KIND" (a bracket item as its bracket), with " eos" when it carries a
// sentence mark; a punctuation without kind shows no kind.
Tokens cut(const std::string &text, int interpretAs = 0) {
    Tokens out;
    for (const auto &item : run(text, interpretAs)) {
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

// The tokens without the bracket items that group the ones written without blanks between.
Tokens words(const Tokens &tokens) {
    Tokens out;
    for (const std::string &t : tokens)
        if (t != "(" && t != ")")
            out.push_back(t);
    return out;
}

TEST(EsCutter, ASentenceWithDateTimeAndAmount) {
    EXPECT_EQ(
        cut("El 12-05-2017 a las 12:30 pag\xF3 10.000 \x80."),
        (Tokens{"El _IC_", "12-05-2017 _NUMBER_SEQUENCE_", "a _LC_", "las _LC_", "12:30 _TIME_",
                "pag\xF3 _LC_", "10.000 _REAL_NUMBER_", "\x80 _SYMBOL_", ". yes"}));
}

TEST(EsCutter, TokenKinds) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"12:30 25:30 10:30:15",
         {"12:30 _TIME_", "25:30 _NUMBER_SEQUENCE_", "10:30:15 _NUMBER_SEQUENCE_"}},
        // Spanish writes clock times with a period too.
        {"3.14 9.15, 1.00 24.00",
         {"3.14 _TIME_", "9.15 _TIME_", ",", "1.00 _TIME_", "24.00 _NUMBER_SEQUENCE_"}},
        {"10.000 1 000 000,25 1.234,5 1.0000",
         {"10.000 _REAL_NUMBER_", "1 000 000,25 _REAL_NUMBER_", "1.234,5 _REAL_NUMBER_",
          "1.0000 _NUMBER_SEQUENCE_"}},
        {"23-5 2.5.7 1/2 12/05/2017 1,2,3",
         {"23-5 _NUMBER_SEQUENCE_", "2.5.7 _NUMBER_SEQUENCE_", "1/2 _NUMBER_SEQUENCE_",
          "12/05/2017 _NUMBER_SEQUENCE_", "1,2,3 _NUMBER_SEQUENCE_"}},
        {"91 555 12 34", {"91 555 12 34 _NUMBER_SEQUENCE_"}},
        {"10,5 ,5 \xBD 2\xBD",
         {"10,5 _DECIMAL_", ",5 _DECIMAL_", "\xBD _DECIMAL_", "2\xBD _DECIMAL_"}},
        {"1\xBA 21\xBA 3\xAA", {"1\xBA _ORDINAL_", "21\xBA _ORDINAL_", "3\xAA _ORDINAL_"}},
        // the period of the written abbreviation
        {"2.\xBA 10.\xAA", {"2.\xBA _ORDINAL_", "10.\xAA _ORDINAL_"}},
        {"1.er 3er 2er", {"1.er _ORDINAL_", "3er _ORDINAL_", "2er _ALPHANUM_"}},
        {"12h30 1h H2O abc123",
         {"12h30 _ALPHANUM_", "1h _ALPHANUM_", "H2O _ALPHANUM_", "abc123 _ALPHANUM_"}},
        {"MCMXCIX MMMM vi X", {"MCMXCIX _ROMAN_", "MMMM _ROMAN_", "vi _ROMAN_", "X _ROMAN_"}},
        {"MMMMM IIII IC mil", {"MMMMM _UC_", "IIII _UC_", "IC _UC_", "mil _LC_"}},
        {"XIV\xBA M\xAA", {"XIV\xBA _ROMAN_ORDINAL_", "M\xAA _ROMAN_ORDINAL_"}},
        {"S.A. P&G i.e. a&b O'A&B",
         {"S.A _INITIALS_", ". maybe", "P&G _INITIALS_", "i.e _INITIALS_", ". maybe",
          "a&b _INITIALS_", "O'A&B _INITIALS_"}},
        {"CD-ROM \xD1"
         "AND\xDA bien-estar \xD1"
         "and\xFA Uds McDonald's d'Artagnan",
         {"CD-ROM _UC_",
          "\xD1"
          "AND\xDA _UC_",
          "bien-estar _LC_",
          "\xD1"
          "and\xFA _IC_",
          "Uds _IC_", "McDonald's _MC_", "d'Artagnan _MC_"}},
        {"a :- b -- e", {"a _LC_", ":-", "b _LC_", "--", "e _LC_"}},
        {"y/o", {"y _LC_", "/", "o _LC_"}},
        {"120 km/h", {"120 _NUMBER_", "km/h _LC_"}},
        {"100 m y 2,5 g m",
         {"100 _NUMBER_", "_m _LC_", "y _LC_", "2,5 _DECIMAL_", "_g _LC_", "m _ROMAN_"}},
        {"# 50% \xA3", {"# _SYMBOL_", "50 _NUMBER_", "% _SYMBOL_", "\xA3 _SYMBOL_"}},
        // degrees Celsius, with the degree sign or the ordinal indicator
        {"30 \260C 5\272C 2\xB0",
         {"30 _NUMBER_", "\260C _SYMBOL_", "5 _NUMBER_", "\272C _SYMBOL_", "2 _NUMBER_",
          "\xB0 _SYMBOL_"}},
        {"\xA7 \x96 \xAA", {"\xA7 _GARBAGE_", "\x96 _GARBAGE_", "\xAA _GARBAGE_"}},
        {"; \xAB"
         "a\xBB",
         {";", "\xAB", "a _LC_", "\xBB"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(cut(c.text)), c.tokens) << c.text;
}

TEST(EsCutter, HyphensAndSigns) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"5 - 3", {"5 _NUMBER_", "- _SYMBOL_", "3 _NUMBER_"}},
        {"a - b", {"a _LC_", "-", "b _LC_"}},
        {"-5", {"-5 _NUMBER_"}},
        {"-10,5", {"-10,5 _DECIMAL_"}},
        {"5-a", {"5 _NUMBER_", "- _HYPHEN_", "a _LC_"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(cut(c.text)), c.tokens) << c.text;
}

TEST(EsCutter, SentenceMarks) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"\xBFQu\xE9? dijo \xE9l", {"\xBF", "Qu\xE9 _IC_", "?", "dijo _LC_", "\xE9l _LC_"}},
        {"Fin. Otra", {"Fin _IC_", ". yes", "Otra _IC_"}},
        {"J.R. Smith", {"J.R _INITIALS_", ". maybe", "Smith _IC_"}},
        // A title keeps its period, which ends no sentence before the name.
        {"Sr. (Garc\xED"
         "a)",
         {"Sr. _IC_", "Garc\xED"
                      "a _IC_"}},
        {"Sr. 5", {"Sr. _IC_", "5 _NUMBER_"}},
        {"J.R.. Smith", {"J.R _INITIALS_", ".. yes", "Smith _IC_"}},
        {"etc. y", {"etc. _LC_", "y _LC_"}},
        {"fin.\nsigue", {"fin _LC_", ". yes", "sigue _LC_"}},
        {"fin... Sigue", {"fin _LC_", "...", "Sigue _IC_"}},
        {"\xA1Ya!! Vamos", {"\xA1", "Ya _IC_", "!! yes", "Vamos _IC_"}},
        {"\xBFs\xED?. No", {"\xBF", "s\xED _LC_", "? yes", ". yes", "No _IC_"}},
        {"a?b", {"a _LC_", "? _SYMBOL_", "b _LC_"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(cut(c.text)), c.tokens) << c.text;
}

// Abbreviations keep their period for the lexicon, which also ends a sentence at a line's end or,
// after one that is no title, before a capital; capital Roman numerals after a numbering noun or
// a name are numbers; three groups of three digits are a telephone number.
TEST(EsCutter, AbbreviationsRomanNumeralsAndTelephoneNumbers) {
    struct Case {
        const char *text;
        Tokens tokens;
    } cases[] = {
        {"El Sr. y la Dra. L\xF3pez",
         {"El _IC_", "Sr. _IC_", "y _LC_", "la _LC_", "Dra. _IC_", "L\xF3pez _IC_"}},
        {"a EE.UU. en", {"a _LC_", "EE.UU. _UC_", "en _LC_"}},
        {"a EE. UU. en", {"a _LC_", "EE.UU. _UC_", "en _LC_"}},
        {"la Avda. de Am\xE9rica", {"la _LC_", "Avda. _IC_", "de _LC_", "Am\xE9rica _IC_"}},
        {"libros, etc. Luego", {"libros _LC_", ",", "etc. _LC_ yes", "Luego _IC_"}},
        {"V a. C. y 711 d.C. Luego",
         {"V _ROMAN_", "a.C. _LC_", "y _LC_", "711 _NUMBER_", "d.C. _LC_ yes", "Luego _IC_"}},
        {"el n.\xBA 5 y N\xBA 3",
         {"el _LC_", "n.\xBA _LC_", "5 _NUMBER_", "y _LC_", "N\xBA _UC_", "3 _NUMBER_"}},
        {"la Prof. Ruiz y el Ayto. Tel. 5",
         {"la _LC_", "Prof. _IC_", "Ruiz _IC_", "y _LC_", "el _LC_", "Ayto. _IC_ yes", "Tel. _IC_",
          "5 _NUMBER_"}},
        {"y Ud.\n", {"y _LC_", "Ud. _IC_ yes"}},
        {"p\xE1g. 5 y n\xFAm. 3",
         {"p\xE1g. _LC_", "5 _NUMBER_", "y _LC_", "n\xFAm. _LC_", "3 _NUMBER_"}},
        {"el siglo XXI", {"el _LC_", "siglo _LC_", "21 _NUMBER_"}},
        {"Cap\xEDtulo IV", {"Cap\xEDtulo _IC_", "4 _NUMBER_"}},
        {"Felipe II y Alfonso X",
         {"Felipe _IC_", "2\xBA _ORDINAL_", "y _LC_", "Alfonso _IC_", "10\xBA _ORDINAL_"}},
        {"Juan XXIII", {"Juan _IC_", "23 _NUMBER_"}},
        // a queen's regnal number is a feminine ordinal
        {"Isabel II y Mar\355a I",
         {"Isabel _IC_", "2\xAA _ORDINAL_", "y _LC_", "Mar\355a _IC_", "1\xAA _ORDINAL_"}},
        // a letter, a short word, no context: the numeral stays a word
        {"vitamina C, En X, rayos X",
         {"vitamina _LC_", "C _ROMAN_", ",", "En _IC_", "X _ROMAN_", ",", "rayos _LC_",
          "X _ROMAN_"}},
        {"612 345 678 y 240 000",
         {"612 345 678 _NUMBER_SEQUENCE_", "y _LC_", "240 000 _REAL_NUMBER_"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(cut(c.text)), c.tokens) << c.text;
    // A numeral read as a number keeps its text as it was input.
    std::vector<std::unique_ptr<Item>> items = run("siglo XVIII");
    ASSERT_EQ(items.size(), 2u);
    const auto &w = static_cast<const LngstItem &>(*items[1]);
    EXPECT_STREQ(w.word.get(), "18");
    EXPECT_STREQ(w.inputText.get(), "XVIII");
}

// Every abbreviation the lexicon keys with its period reaches it whole, but the initial "d." and
// the half "uu.", which the cutter leaves to the initials.
TEST(EsCutter, TheLexiconsAbbreviationsAreCutWhole) {
    std::ifstream in(std::string(TESSIVANE_TEST_DATA) + "/../../data/es/es_lexicon.txt",
                     std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        const std::string key = line.substr(0, line.find('\t'));
        if (key.empty() || key[0] == '#' || key.size() < 2 || key.back() != '.' || key == "d." ||
            key == "uu." || key == "s.a.")
            continue;
        seen++;
        EXPECT_EQ(cut("a " + key + " b")[1].substr(0, key.size() + 1), key + " ") << key;
    }
    EXPECT_GE(seen, 10);
}

TEST(EsCutter, AddressesAreCutIntoPieces) {
    EXPECT_EQ(cut("www.ejemplo.es hola"), (Tokens{"(", "www _LC_", ". _SYMBOL_URL_", "ejemplo _LC_",
                                                  ". _SYMBOL_URL_", "es _LC_", ")", "hola _LC_"}));
    EXPECT_EQ(cut("ana_p@correo.es."),
              (Tokens{"(", "ana _LC_", "_ _SYMBOL_URL_", "p _LC_", "@ _SYMBOL_URL_", "correo _LC_",
                      ". _SYMBOL_URL_", "es _LC_", ")", ". yes"}));
    // Dotted capitals other than the lexicon's abbreviations are still cut as an address.
    EXPECT_EQ(cut("AA.BB."), (Tokens{"(", "AA _UC_", ". _SYMBOL_URL_", "BB _UC_", ")", ". yes"}));
    EXPECT_EQ(cut("EE.UU."), (Tokens{"EE.UU. _UC_ yes"}));
}

TEST(EsCutter, CharactersAreSpokenOneByOne) {
    EXPECT_EQ(cut("ab c", 4), (Tokens{"(", "a _SYMBOL_URL_", "b _SYMBOL_URL_", "  _SYMBOL_URL_",
                                      "c _SYMBOL_URL_", ")"}));
}

TEST(EsCutter, CurlyApostrophesAreStraightenedAndTheInputKept) {
    auto items = run("l\x92"
                     "amour l'amour");
    ASSERT_EQ(items.size(), 2u);
    const auto &curly = static_cast<const LngstItem &>(*items[0]);
    const auto &straight = static_cast<const LngstItem &>(*items[1]);
    EXPECT_STREQ(curly.word.get(), "l'amour");
    EXPECT_STREQ(curly.inputText.get(), "l\x92"
                                        "amour");
    EXPECT_STREQ(straight.word.get(), "l'amour");
    EXPECT_TRUE(!straight.inputText || std::strcmp(straight.inputText.get(), "l'amour") == 0);
}

// Many more tokens than the ring holds, with no blank to cut the windows at, so that each window
// holds more tokens than a run may store: every token comes out once and in order.
TEST(EsCutter, LongTextsAreCutOverSeveralRuns) {
    std::string text;
    Tokens expected;
    for (int i = 0; i < 400; i++) {
        const std::string letter(1, static_cast<char>('b' + i % 25));
        text += letter + ",";
        expected.push_back(letter);
        expected.push_back(",");
    }
    Tokens got;
    for (const std::string &t : words(cut(text)))
        got.push_back(t.substr(0, t.find(' ')));
    EXPECT_EQ(got, expected);
}

// With 125 tokens pending a run stores one more and stops before the next match, which stays
// in place with the rest of the text.
TEST(EsCutter, AFullRingStopsBeforeTheMatch) {
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    std::string text = "uno 12:30 dos";
    std::vector<char> window(text.begin(), text.end());
    window.push_back(0);
    window.push_back(0);
    EsCutState state{{nullptr, ring.data(), CUT_TOKENS_PER_RUN - 1, 127, nullptr,
                      &charsetTable[TESSIVANE_CP1252 - 1]},
                     window.data() + text.size(),
                     0,
                     false,
                     0,
                     nullptr};
    yyscan_t scanner;
    ASSERT_EQ(es_cut_yy_lex_init_extra(&state, &scanner), 0);
    YY_BUFFER_STATE buffer = es_cut_yy__scan_buffer(window.data(), window.size(), scanner);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(es_cut_yy_lex(scanner), 1);
    const char *rest = es_cut_yy_get_text(scanner);
    EXPECT_EQ(rest - window.data(), 4);
    EXPECT_STREQ(rest, "12:30 dos");
    es_cut_yy__delete_buffer(buffer, scanner);
    es_cut_yy_lex_destroy(scanner);
    EXPECT_EQ(state.context.count, CUT_TOKENS_PER_RUN);
    EXPECT_EQ(state.context.writeIndex, 0);
    EXPECT_STREQ(ring[127].word.get(), "uno");
}

} // namespace
