#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/es/es_disambig.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

TEST(EsDisambig, SixPassesInAWindowOfSevenWithoutQuestions) {
    test::ModuleHarness h("es-ES");
    h.param("check", "0");
    h.param("multitrans", "0");
    EsDisambigModule &m = h.start<EsDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:22:59 2017");
    EXPECT_EQ(m.passCount(), 6);
    EXPECT_EQ(m.passInfo().reach, 7);
    EXPECT_EQ(m.passInfo().lag, 7);
    EXPECT_EQ(m.questionCount(), 0);
    std::vector<int32_t> heads(m.passFirstEntry().begin(), m.passFirstEntry().end());
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 2, 4, 6, 8, 10}));
    // The words of a sentence leave in order with their readings.
    const char *words[][3] = {{"la", "DACsf", "LA"}, {"casa", "NCocsf", "KASA"}, {".", "F", ""}};
    for (auto &[text, tag, xsc] : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = text;
        w->tag = tag;
        if (*xsc)
            w->xsc = xsc;
        h.feed(std::move(w));
    }
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.push_back(std::string(w.word.get()) + "/" + w.tag.get());
        }
    EXPECT_EQ(out, (std::vector<std::string>{"la/DACsf", "casa/NCocsf", "./F"}));
}

} // namespace
