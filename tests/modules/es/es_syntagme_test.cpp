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

// Groups close before punctuation (STG 21) and before a preposition or a conjunction (STG 32).
TEST(EsSyntagme, GroupsEndBeforePunctuationPrepositionsAndConjunctions) {
    test::ModuleHarness h("es-ES");
    EsSyntagmeModule &m = h.start<EsSyntagmeModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:23:16 2017");
    const char *words[][2] = {
        {"la", "DACsf"},       {"casa", "NCocsf"}, {"de", "SP"},        {"mi", "DAOs."},
        {"hermano", "NCocsm"}, {"y", "CC"},        {"bonita", "AQ.sf"}, {".", "F"}};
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
    EXPECT_EQ(out, (std::vector<std::string>{"la", "casa", "STG32", "de", "mi", "hermano", "STG32",
                                             "y", "bonita", "STG21", "."}));
}

} // namespace
