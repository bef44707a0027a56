/*
 * Sends three tagged words through the Fula and the Swahili disambiguation modules and expects
 * them back with their tags untouched, since neither module has a pass or a question to apply. A
 * last test asks the module registry for the kinds of both languages by name.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "engine/module_registry.h"
#include "kernel/items/items.h"
#include "modules/ff/ff_disambig.h"
#include "modules/sw/sw_disambig.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

template <class M>
std::vector<std::string> passWords(const char *language, const char *stamp, int encoding) {
    // The parameters have to be set before start, which builds the module from the harness.
    test::ModuleHarness h(language);
    h.param("check", "0");
    h.param("multitrans", "0");
    M &m = h.start<M>();
    EXPECT_STREQ(m.rulesStamp(), stamp);
    EXPECT_EQ(m.passCount(), 0);
    EXPECT_EQ(m.questionCount(), 0);
    // The tag VT/VI names two readings. It must leave whole, as no rule is there to choose one.
    const char *words[][2] = {{"mtoto", "Ns"}, {"anakula", "VT/VI"}, {"?", "F"}};
    for (auto &[text, tag] : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = encoding;
        w->word = text;
        w->tag = tag;
        h.feed(std::move(w));
    }
    // The output is read only after the flush, so words a module still holds back are included.
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            // The type test just before makes this cast valid; items of other types are skipped.
            const auto &w = static_cast<const LngstItem &>(*item);
            // The slash is only a joint for the comparison: anakula with VT/VI becomes
            // anakula/VT/VI.
            out.push_back(std::string(w.word.get()) + "/" + w.tag.get());
        }
    return out;
}

TEST(FfDisambig, WordsLeaveWithTheirTags) {
    const std::vector<std::string> expected{"mtoto/Ns", "anakula/VT/VI", "?/F"};
    EXPECT_EQ(passWords<FfDisambigModule>("ff-SN", "Mon May 22 16:22:50 2017", TESSIVANE_UTF8),
              expected);
    EXPECT_EQ(passWords<SwDisambigModule>("sw-KE", "Mon May 22 16:21:01 2017", TESSIVANE_CP1252),
              expected);
}

TEST(FfDisambig, KindsOfBothLanguagesAreBuilt) {
    test::ModuleHarness h;
    for (const char *kind : {"ff_cutter", "ff_disambig", "ff_promot", "ff_rewrite", "sw_cutter",
                             "sw_disambig", "sw_promot", "sw_rewrite"})
        EXPECT_NE(createModule(kind, &h.reporter), nullptr) << kind;
}

} // namespace
