/*
 * Sends word items through the Fula and Swahili rewriting modules and checks that each
 * transcription comes out unchanged and in the order it went in. The helper starts the module in a
 * harness, feeds one item per text, flushes, and then gathers the transcriptions from the output.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ff/ff_rewrite.h"
#include "modules/sw/sw_rewrite.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

template <class M> std::vector<std::string> rewrite(int encoding, const char *const *texts) {
    test::ModuleHarness h;
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<M>();
    // The list has no length, so it must end in nullptr.
    for (; *texts; ++texts) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = encoding;
        w->word = "w";
        w->xsc = *texts;
        w->pronType = -1;
        h.feed(std::move(w));
    }
    h.flush();
    std::vector<std::string> out;
    // The type is tested before the cast because the output is a list of general items.
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            out.push_back(static_cast<const LngstItem &>(*item).xsc.get());
    return out;
}

TEST(FfRewrite, FulaAndSwahiliChangeNoTranscription) {
    const char *const fula[] = {"%aa:", "ka%ta", "manba", nullptr};
    const char *const swahili[] = {"%aku", "kau", "manba", nullptr};
    EXPECT_EQ(rewrite<FfRewriteModule>(TESSIVANE_UTF8, fula),
              (std::vector<std::string>{"%aa:", "ka%ta", "manba"}));
    EXPECT_EQ(rewrite<SwRewriteModule>(TESSIVANE_CP1252, swahili),
              (std::vector<std::string>{"%aku", "kau", "manba"}));
}

} // namespace
