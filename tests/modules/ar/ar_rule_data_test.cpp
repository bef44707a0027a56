#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/ar/ar_code_strings.h"
#include "modules/ar/ar_lexique_data.h"

using namespace tessivane;

TEST(ArCodeStrings, EveryByteHasItsName) {
    struct Case {
        unsigned char byte;
        const char *name;
    } cases[] = {
        {0xC8, "bAg"}, {'5', "xamsaR2\"u"},  {'b', "bij"},  {' ', "farAG"},
        {0x00, "nIl"}, {0x01, "bidAjaR2\""}, {'0', "vifr"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(arCodeStrings[c.byte], c.name) << int(c.byte);
    // Every byte is spelt by a non-empty name of the phoneme alphabet; # is no symbol of it.
    for (int b = 0; b < 256; ++b) {
        ASSERT_NE(arCodeStrings[b], nullptr) << b;
        EXPECT_GT(std::strlen(arCodeStrings[b]), 0u) << b;
        EXPECT_EQ(std::strchr(arCodeStrings[b], '#'), nullptr) << b;
    }
}

TEST(ArDiacrRules, OnlyTheEndRecord) {
    const DiacrRule &end = arDiacrRules[0];
    EXPECT_EQ(end.position, 0);
    EXPECT_EQ(end.length, 0);
    EXPECT_EQ(end.program, nullptr);
    EXPECT_EQ(end.replacement, nullptr);
    EXPECT_EQ(end.line, -1);
}

namespace {

std::string replacementOf(const MorphRule &rule) {
    return std::string(reinterpret_cast<const char *>(rule.replacement) + 1, rule.replacement[0]);
}

int pairCount(const MorphTagCondition *pair) {
    int n = 0;
    for (; pair; pair = pair->next)
        ++n;
    return n;
}

} // namespace

TEST(ArMorphRules, TwinRecordsOfFiftyThreeLines) {
    uint32_t previous = 0;
    for (int n = 0; n < 53; ++n) {
        const MorphRule &off = arMorphRules[2 * n];
        const MorphRule &on = arMorphRules[2 * n + 1];
        EXPECT_EQ(off.direction, 0) << n;
        EXPECT_EQ(on.direction, 1) << n;
        EXPECT_EQ(off.line, on.line);
        EXPECT_GT(static_cast<uint32_t>(off.line), previous);
        previous = off.line;
        EXPECT_EQ(off.recursive, on.recursive);
        EXPECT_EQ(off.recursive, off.line <= 31 ? 1 : 0) << off.line;
        EXPECT_EQ(off.conditions, on.conditions);
        ASSERT_NE(off.replacement, nullptr);
        ASSERT_NE(on.replacement, nullptr);
    }
    EXPECT_EQ(arMorphRules[0].line, 14);
    EXPECT_EQ(arMorphRules[105].line, 74);
    struct Case {
        int record, offset, removed;
        const char *written;
    } cases[] = {
        {0, 0, 2, ""},                      // line 14 takes أَ off
        {1, 0, 0, "\xC3\xF3"},              // and puts it on
        {36, 0, 2, "\xF3"},                 // line 37 writes a fatha
        {37, 0, 1, "\xF6\xED"},             // kasra then yeh
        {58, 0, 4, ""},                     // line 48 takes كُمْ off
        {59, 1, 0, "\xDF\xF5\xE3\xFA"},     // and puts it on
        {61, 1, 0, "\xDF\xF5\xE4\xF8\xF3"}, // line 49: the shadda before its fatha
        {97, 1, 0, "\xF0\xC7"},             // line 70: fathatan, alef
        {99, 1, 0, "\xC7\xF0"},             // line 71: alef, fathatan
        {105, 1, 0, "\xF2"},                // line 74 writes a kasratan
    };
    for (const Case &c : cases) {
        const MorphRule &rule = arMorphRules[c.record];
        EXPECT_EQ(rule.offset, c.offset) << c.record;
        EXPECT_EQ(rule.removed, c.removed) << c.record;
        EXPECT_EQ(replacementOf(rule), c.written) << c.record;
    }
}

TEST(ArMorphRules, TagPairListsOfTheClitics) {
    auto conditionsOf = [](int line) {
        for (const MorphRule &rule : arMorphRules)
            if (static_cast<int>(rule.line) == line)
                return rule.conditions;
        return static_cast<const MorphTagCondition *>(nullptr);
    };
    struct Case {
        int line, pairs;
    } counts[] = {{14, 8}, {15, 8}, {16, 18}, {18, 6}, {20, 4}, {22, 6}, {37, 4}, {39, 4},
                  {41, 8}, {46, 8}, {50, 8},  {66, 6}, {70, 6}, {72, 6}, {74, 6}};
    for (const Case &c : counts)
        EXPECT_EQ(pairCount(conditionsOf(c.line)), c.pairs) << c.line;
    EXPECT_EQ(conditionsOf(70), conditionsOf(72)); // C70 serves lines 70 to 72
    // The question hamza's lists differ in their fourth pair only.
    EXPECT_STREQ(conditionsOf(14)->next->next->next->second, "Rtes");
    EXPECT_STREQ(conditionsOf(15)->next->next->next->second, "Rdes");
    // The first person singular has no R pairs; the verb pairs of the third person singular
    // keep both flags, the others only the second.
    const MorphTagCondition *first = conditionsOf(39);
    EXPECT_STREQ(first->first, "V..cc1s");
    EXPECT_EQ(first->useA, 0);
    const MorphTagCondition *dual = conditionsOf(46);
    EXPECT_STREQ(dual->first, "Ricc");
    EXPECT_STREQ(dual->next->next->next->next->first, "V..cc2d");
    EXPECT_EQ(dual->next->next->next->next->useA, 0);
    const MorphTagCondition *third = conditionsOf(50)->next->next->next->next;
    EXPECT_STREQ(third->first, "V..cc3s");
    EXPECT_EQ(third->useA, 1);
    EXPECT_EQ(third->useB, 1);
    // Case endings: the noun pairs, then the four P and R pairs.
    const MorphTagCondition *accusative = conditionsOf(67);
    EXPECT_STREQ(accusative->first, "Nd.nc...");
    EXPECT_STREQ(accusative->second, "N..np...");
    EXPECT_EQ(accusative->useA, 0);
    EXPECT_STREQ(accusative->next->next->first, "P.c.");
}
