/*
 * Feeds three tagged words through the Hausa and the Zarma disambiguation module and checks that
 * they come out with the tags they went in with. passWords does the work for both languages: it
 * starts the module in a harness, checks its stamp and its zero counts of passes and questions,
 * feeds the words, flushes and collects the output. A second test creates six module kinds by
 * name.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "engine/module_registry.h"
#include "kernel/items/items.h"
#include "modules/dje/dje_disambig.h"
#include "modules/ha/ha_disambig.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

template <class M> std::vector<std::string> passWords(const char *language, const char *stamp) {
    test::ModuleHarness h(language);
    h.param("check", "0");
    h.param("multitrans", "0");
    M &m = h.start<M>();
    EXPECT_STREQ(m.rulesStamp(), stamp);
    EXPECT_EQ(m.passCount(), 0);
    EXPECT_EQ(m.questionCount(), 0);
    // A tag may itself hold a slash. In kwana/Nsf/Nsm the first slash is put in below and the
    // second belongs to the tag.
    const char *words[][2] = {{"ina", "VT2"}, {"kwana", "Nsf/Nsm"}, {"?", "F"}};
    for (auto &[text, tag] : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_UTF8;
        w->word = text;
        w->tag = tag;
        h.feed(std::move(w));
    }
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            out.push_back(std::string(w.word.get()) + "/" + w.tag.get());
        }
    return out;
}

TEST(HaDisambig, WordsLeaveWithTheirTags) {
    const std::vector<std::string> expected{"ina/VT2", "kwana/Nsf/Nsm", "?/F"};
    EXPECT_EQ(passWords<HaDisambigModule>("ha-NG", "Mon May 22 16:21:09 2017"), expected);
    EXPECT_EQ(passWords<DjeDisambigModule>("dje-NE", "Mon May 22 16:23:13 2017"), expected);
}

TEST(HaDisambig, KindsOfBothLanguagesAreBuilt) {
    test::ModuleHarness h;
    for (const char *kind :
         {"ha_disambig", "ha_promot", "ha_rewrite", "dje_disambig", "dje_promot", "dje_rewrite"})
        EXPECT_NE(createModule(kind, &h.reporter), nullptr) << kind;
}

} // namespace
