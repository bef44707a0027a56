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

// The voiced stops between vowels become approximants for a Spanish voice only (the second of
// two unstressed u before a vowel is its glide).
TEST(EsRewrite, VoicedStopsBetweenVowels) {
    EXPECT_EQ(rewrite("es-ES", {"KABO", "LADO", "AGUUA", "BOTA"}),
              (std::vector<std::string>{"KABB\"O", "LADD\"O", "AGG\"UWA", "BOTA"}));
    EXPECT_EQ(rewrite("fr-FR", {"KABO"}), (std::vector<std::string>{"KABO"}));
}

// Lenition after a vowel, a glide, a trill, s or z (b and g after l too) but not after a nasal
// or a pause; unstressed i and u beside another vowel become glides; n takes the place of a
// following labial or velar.
TEST(EsRewrite, LenitionGlidesAndNasalAssimilation) {
    EXPECT_EQ(rewrite("es-ES", {"ABRIR", "DESDE", "ALGO", "ALDEA", "ANDAR", "BIEN", "ZIELO",
                                "BUENO", "REINO", "PAII\"S", "ENBIAR", "BANKO", "ZINKO"}),
              (std::vector<std::string>{"ABB\"RIR", "DESDD\"E", "ALGG\"O", "ALDEA", "ANDAR", "BJEN",
                                        "ZJELO", "BWENO", "REJNO", "PAII\"S", "EMBJAR", "BANG\"KO",
                                        "ZING\"KO"}));
}

// A block declared for Mexican and Latin American voices reads z as s and ll as y.
TEST(EsRewrite, MexicanAndLatinAmericanSeseoAndYeismo) {
    EXPECT_EQ(rewrite("es-MX", {"ZJELO", "KALL\"E"}), (std::vector<std::string>{"SJELO", "KAYE"}));
    EXPECT_EQ(rewrite("es-419", {"ZJELO"}), (std::vector<std::string>{"SJELO"}));
    EXPECT_EQ(rewrite("es-ES", {"ZJELO", "KALL\"E"}),
              (std::vector<std::string>{"ZJELO", "KALL\"E"}));
}

} // namespace
