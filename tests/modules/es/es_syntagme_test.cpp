#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/es/es_syntagme.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The words and group ends the module puts out for words with their tags.
std::vector<std::string> chunk(const std::vector<std::pair<const char *, const char *>> &words,
                               const char **stamp = nullptr) {
    test::ModuleHarness h("es-ES");
    EsSyntagmeModule &m = h.start<EsSyntagmeModule>();
    if (stamp)
        *stamp = m.rulesStamp();
    for (auto &[text, tag] : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->tag = tag;
        h.feed(std::move(w));
    }
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).word.get());
        else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_STG)
            out.push_back("STG" + std::to_string(static_cast<const SgmItem &>(*item).number));
    }
    return out;
}

// Groups close before punctuation (STG 21) and before a preposition or a conjunction (STG 32).
TEST(EsSyntagme, GroupsEndBeforePunctuationPrepositionsAndConjunctions) {
    const char *stamp = nullptr;
    std::vector<std::string> out = chunk({{"la", "DACsf"},
                                          {"casa", "NCocsf"},
                                          {"de", "SP"},
                                          {"mi", "DAOs."},
                                          {"hermano", "NCocsm"},
                                          {"y", "CC"},
                                          {"bonita", "AQ.sf"},
                                          {".", "F"}},
                                         &stamp);
    EXPECT_STREQ(stamp, "Mon May 22 16:23:16 2017");
    EXPECT_EQ(out, (std::vector<std::string>{"la", "casa", "STG32", "de", "mi", "hermano", "STG32",
                                             "y", "bonita", "STG21", "."}));
}

// Every word with a stress of its own ends its group (STG 40), so the stress module stresses
// it; determiners, clitics, relatives, prepositions and conjunctions lean on the next word, and
// a word without tags counts as stressed.
TEST(EsSyntagme, StressedWordsEndTheirGroupsFunctionWordsLeanOnTheNext) {
    EXPECT_EQ(chunk({{"el", "DACsm"},
                     {"hermano", "NCocsm"},
                     {"que", "PR.."},
                     {"lo", "PD3sm"},
                     {"vio", "VOis3s"},
                     {"es", "VAsip3s"},
                     {"muy", "RGm"},
                     {"alto", ""},
                     {"ese", "DDDsm"},
                     {"d\xED"
                      "a",
                      "NCocsm"},
                     {".", "F"}}),
              (std::vector<std::string>{"el", "hermano", "STG40", "que", "lo", "vio", "STG40", "es",
                                        "STG40", "muy", "STG40", "alto", "STG40", "ese",
                                        "d\xED"
                                        "a",
                                        "STG21", "."}));
}

// A numeral or an indefinite leans on the noun it counts (a word without tags counts as one);
// before a verb, an adverb or a clitic it stands for a noun and ends its group, and so does a
// number after a numbering noun, on its last word (in the chain a number's brackets keep the
// words before its last in one group).
TEST(EsSyntagme, NumeralsThatCountNoNounEndTheirGroups) {
    using Words = std::vector<std::pair<const char *, const char *>>;
    using Out = std::vector<std::string>;
    const struct {
        Words words;
        Out out;
    } cases[] = {
        {{{"tengo", "VOip1s"}, {"tres", "DDIp."}, {"hermanos", ""}, {".", "F"}},
         {"tengo", "STG40", "tres", "hermanos", "STG21", "."}},
        {{{"llegaron", "VOis3p"}, {"tres", "DDIp."}, {"ayer", "RG."}, {".", "F"}},
         {"llegaron", "STG40", "tres", "STG40", "ayer", "STG21", "."}},
        {{{"algunos", "DDIpm"}, {"dicen", "VOip3p"}, {".", "F"}},
         {"algunos", "STG40", "dicen", "STG21", "."}},
        {{{"el", "DACsm"},
          {"cap\xEDtulo", ""},
          {"4", "DDIp."},
          {"explica", "AQ.sf/NConsf"},
          {".", "F"}},
         {"el", "cap\xEDtulo", "STG40", "4", "STG40", "explica", "STG21", "."}},
        {{{"la", "DACsf"},
          {"p\xE1gina", "NCocsf"},
          {"ciento", "DDIp."},
          {"veinte", "DDIp."},
          {"explica", "VOip3s"},
          {".", "F"}},
         {"la", "p\xE1gina", "STG40", "ciento", "veinte", "STG40", "explica", "STG21", "."}},
        {{{"ley\xF3", "VOis3s"},
          {"el", "DACsm"},
          {"libro", "NCocsm"},
          {"dos", "DDIp."},
          {"veces", ""},
          {".", "F"}},
         {"ley\xF3", "STG40", "el", "libro", "STG40", "dos", "veces", "STG21", "."}},
        // A number of several words after a numbering noun bears the stress on its last word,
        // through the pause after its thousands and the "y" of its tens; a numeral after a
        // numbering noun and a comma, or after a verb, still counts the noun that follows.
        {{{"el", "DACsm"},
          {"art\355culo", "NCocsm"},
          {"dos", "DDIp."},
          {"mil", "DDIp."},
          {",", "F"},
          {"veinticuatro", "DDIp."},
          {"explica", "AQ.sf/NConsf"},
          {".", "F"}},
         {"el", "art\355culo", "STG40", "dos", "mil", "STG21", ",", "veinticuatro", "STG40",
          "explica", "STG21", "."}},
        {{{"en", "SP"},
          {"el", "DACsm"},
          {"cap\xEDtulo", "NCocsm"},
          {",", "F"},
          {"dos", "DDIp."},
          {"personas", ""},
          {"llegaron", "VOis3p"},
          {".", "F"}},
         {"en", "el", "cap\xEDtulo", "STG21", ",", "dos", "personas", "STG40", "llegaron", "STG21",
          "."}},
        {{{"la", "DACsf"},
          {"p\xE1gina", "NCocsf"},
          {"mil", "DDIp."},
          {"cuarenta", "DDIp."},
          {"y", "CC"},
          {"ocho", "DDIp."},
          {"explica", "AQ.sf/NConsf"},
          {".", "F"}},
         {"la", "p\xE1gina", "STG40", "mil", "cuarenta", "STG32", "y", "ocho", "STG40", "explica",
          "STG21", "."}},
        {{{"tengo", "VOip1s"}, {"dos", "DDIp."}, {"mil", "DDIp."}, {"euros", ""}, {".", "F"}},
         {"tengo", "STG40", "dos", "mil", "euros", "STG21", "."}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chunk(c.words), c.out) << c.words[1].first;
}

} // namespace
