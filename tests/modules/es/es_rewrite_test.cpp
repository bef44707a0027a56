#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/es/es_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::vector<std::string> rewrite(const char *language, std::initializer_list<const char *> xsc) {
    test::ModuleHarness h(language);
    h.param("profile", "");
    h.param("multitrans", "0");
    // The engine tells the module its voice, whose language selects the blocks.
    h.start<EsRewriteModule>().voiceChange(0);
    for (const char *x : xsc) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = "w";
        w->xsc = x;
        w->pronType = -1;
        h.feed(std::move(w));
        h.flush();
    }
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return out;
}

TEST(EsRewrite, TablesHoldTheGivenClasses) {
    int classes = 0;
    while (esRewriteClasses[classes])
        classes++;
    EXPECT_EQ(classes, 12);
    EXPECT_STREQ(esRewriteClasses[3], "AEIOUAA\"EE\"II\"OO\"UU\"");
    EXPECT_STREQ(esRewriteClasses[4], "JW");
    EXPECT_STREQ(esRewriteReplacements[0].text, "");
}

// The voiced stops between vowels become approximants for a Spanish voice only.
TEST(EsRewrite, VoicedStopsBetweenVowels) {
    EXPECT_EQ(rewrite("es-ES", {"KABO", "LADO", "AGUUA", "BOTA"}),
              (std::vector<std::string>{"KABB\"O", "LADD\"O", "AGG\"UUA", "BOTA"}));
    EXPECT_EQ(rewrite("fr-FR", {"KABO"}), (std::vector<std::string>{"KABO"}));
}

} // namespace
