#include <gtest/gtest.h>
#include <string>

#include "kernel/core/reporter.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/ff/ff_tag_scanner.h"
#include "modules/ff/ff_tags.h"
#include "modules/sw/sw_morph_scanner.h"
#include "modules/sw/sw_tag_scanner.h"
#include "modules/sw/sw_tags.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

using MorphDriver = int (*)(char *, size_t, LexResultList &);
using TagDriver = void (*)(char *, size_t, std::string *, size_t *, const TagSet *, int,
                           Reporter *);

// The tags and size of a word (its buffer must come back as it was); "unwritten" when refused.
std::pair<std::string, size_t> tag(TagDriver driver, const TagSet &tags, const std::string &word,
                                   Reporter *module = nullptr, int trace = 0) {
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    std::pair<std::string, size_t> out{"unwritten", 99};
    driver(buffer.data(), word.size(), &out.first, &out.second, &tags, trace, module);
    EXPECT_EQ(buffer, before) << word;
    return out;
}

} // namespace

TEST(FfSwMorph, EveryWordLeavesTheListAsItWas) {
    EXPECT_EQ(ffMorphScanRules, 0);
    EXPECT_EQ(swMorphScanRules, 0);
    for (const MorphRule *table : {fulaMorphRecords, swahiliMorphRecords}) {
        EXPECT_EQ(table[0].line, -1);
        EXPECT_EQ(table[0].replacement, nullptr);
        EXPECT_EQ(table[0].removed, 0);
    }
    for (MorphDriver driver : {&ff_runMorphScanner, &sw_runMorphScanner}) {
        for (std::string word : {std::string("pullo"), std::string("\xC9\x93\xC9\x93\n\x01"),
                                 std::string(), std::string("\xFF\x80 9")}) {
            std::string buffer = word + std::string("\n\0\0", 3);
            const std::string before = buffer;
            LexResultList list;
            EXPECT_EQ(driver(buffer.data(), word.size(), list), 0);
            EXPECT_TRUE(list.results.empty());
            EXPECT_EQ(buffer, before);
        }
    }
}

TEST(FfSwTag, FulaGuessesNothingSwahiliTheNounTag) {
    static const TagSet fula(fulaTagTree), swahili(swahiliTagTree);
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "lexique"};
    for (const char *word : {"pullo", "a", ""}) {
        EXPECT_EQ(tag(&ff_runTagScanner, fula, word, &module, 1),
                  (std::pair<std::string, size_t>{"", 0}));
    }
    EXPECT_EQ(trace.texts(), "");
    EXPECT_EQ(tag(&sw_runTagScanner, swahili, "a", &module, 1),
              (std::pair<std::string, size_t>{"N.", 3}));
    EXPECT_EQ(tag(&sw_runTagScanner, swahili, "kitabu\x92"),
              (std::pair<std::string, size_t>{"N.", 3}));
    EXPECT_EQ(tag(&sw_runTagScanner, swahili, ""), (std::pair<std::string, size_t>{"", 0}));
    EXPECT_EQ(trace.texts(), "sw_lexique_tagrules (11): rule applied\n");
    // A buffer without its two NULs: nothing written.
    for (TagDriver driver : {&ff_runTagScanner, &sw_runTagScanner}) {
        std::string buffer("ab\n\0x", 5);
        std::string tags = "kept";
        size_t size = 7;
        driver(buffer.data(), 2, &tags, &size, nullptr, 0, nullptr);
        EXPECT_EQ(tags, "kept");
        EXPECT_EQ(size, 7u);
    }
}
