/*
 * Checks how tags with wildcards are compared, validated, unified and looked up in lists, and how
 * token-kind names map to bit masks. A TagSet is built over a TagNode tree and asked about pairs
 * of texts, where a comparison result of 0 means agreement. Hand-made trees bring in empty,
 * looping and wildcard symbols beside the shared test tree. The compiled form of the tags is held
 * to the result of the text form, pair by pair.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "modules/polyglot/tagset.h"
#include "modules/polyglot/token_kinds.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

struct TagPair {
    const char *a;
    const char *b;
    bool agree;
};

// 0 means agreement, but the result cannot serve as an ordering, since agreement through a
// wildcard is not transitive: in wildcardRoot below, Ax agrees with .x and .x with Bx, yet Ax and
// Bx differ.
int compare(const TagSet &t, const char *a, const char *b) {
    return t.compareTags(a, strlen(a), b, strlen(b));
}

} // namespace

TEST(TagSet, CompatibilityOverTheTree) {
    TagSet tags(test::zzTagTree);
    // The five bytes of N.e.. agree with the six of NCtesf, so tags line up by the tree's symbols
    // and not by byte position. A text outside the tree, such as Xyz, does not even agree with
    // itself. A suffix after the underscore counts when both sides have one.
    const TagPair cases[] = {
        {"NC..sm", "NCtesm", true}, {"NC..sm", "NC..sf", false},
        {"N.e..", "NCtesf", true},  {"N.e..", "NCtcsf", false},
        {"N.esm", "NCte.m", true},  {"V.nn_fra", "VCnn_eng", false},
        {"V.nn", "VCnn_eng", true}, {"", "", true},
        {"", "F", false},           {"_eng", "", true},
        {"F", "N", false},          {"NCtesm", "NCtes", false},
        {"Xyz", "Xyz", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compare(tags, c.a, c.b) == 0, c.agree) << c.a << " / " << c.b;
        EXPECT_EQ(compare(tags, c.b, c.a) == 0, c.agree) << c.b << " / " << c.a;
    }
}

// Tags whose first bytes differ agree only through a wildcard, even where an empty first
// symbol lets a tag begin at a later position.
namespace {
// The third field leads to the alternative at the same position, the fourth to what follows the
// symbol; a null there ends the tag. A, B and the wildcard share one tail, giving Ax, Bx and .x.
const TagNode wildcardRoot[] = {
    {1, "A", &wildcardRoot[1], &wildcardRoot[3]},
    {1, "B", &wildcardRoot[2], &wildcardRoot[3]},
    {1, ".", nullptr, &wildcardRoot[3]},
    {1, "x", nullptr, nullptr},
};
// The empty symbol takes no bytes and leads straight to the y node, so y and . are whole tags
// beside Axy and Ax.
const TagNode emptyRoot[] = {
    {1, "A", &emptyRoot[1], &emptyRoot[2]},
    {0, "", nullptr, &emptyRoot[3]},
    {1, "x", nullptr, &emptyRoot[3]},
    {1, "y", &emptyRoot[4], nullptr},
    {1, ".", nullptr, nullptr},
};
} // namespace

TEST(TagSet, FirstBytesThatDiffer) {
    const struct {
        const TagNode *tree;
        TagPair pair;
    } cases[] = {
        {wildcardRoot, {"Ax", "Bx", false}},     {wildcardRoot, {"Ax", ".x", true}},
        {wildcardRoot, {".x", "Bx", true}},      {wildcardRoot, {"Ax_s", ".x_s", true}},
        {wildcardRoot, {"Ax_s", "Bx_s", false}}, {emptyRoot, {"Axy", "y", false}},
        {emptyRoot, {"Ax.", "y", false}},        {emptyRoot, {"y", ".", true}},
        {emptyRoot, {"y_s", "Axy_s", false}},
    };
    for (const auto &c : cases) {
        TagSet tags(c.tree);
        EXPECT_EQ(compare(tags, c.pair.a, c.pair.b) == 0, c.pair.agree)
            << c.pair.a << " / " << c.pair.b;
        EXPECT_EQ(compare(tags, c.pair.b, c.pair.a) == 0, c.pair.agree)
            << c.pair.b << " / " << c.pair.a;
        EXPECT_EQ(tags.matchList(c.pair.a, c.pair.b) == 1, c.pair.agree)
            << c.pair.a << " in " << c.pair.b;
    }
}

TEST(TagSet, Validity) {
    TagSet tags(test::zzTagTree);
    EXPECT_TRUE(tags.isValid("F", 1));
    EXPECT_FALSE(tags.isValid("N", 1));
    EXPECT_TRUE(tags.isValid("NCtesf_eng", 10));
    EXPECT_TRUE(tags.isValid("N.e..", 5));
    EXPECT_FALSE(tags.isValid("NCtesfx", 7));
    EXPECT_FALSE(tags.isValid("", 0));

    // Without a tree the empty text becomes valid, and even identical texts such as NC do not
    // agree.
    TagSet none;
    EXPECT_TRUE(none.isValid("", 0));
    EXPECT_FALSE(none.isValid("F", 1));
    EXPECT_EQ(none.compareTags("", 0, "", 0), 0);
    EXPECT_NE(none.compareTags("NC", 2, "NC", 2), 0);
}

TEST(TagSet, Unification) {
    TagSet tags(test::zzTagTree);
    char out[32];
    // Wildcards are filled from the other side: te comes from NCte.. and sm from NC..sm. The
    // return value is the length without the NUL.
    ASSERT_EQ(tags.unify("NC..sm", 6, "NCte..", 6, out, sizeof out), 6u);
    EXPECT_STREQ(out, "NCtesm");
    ASSERT_EQ(tags.unify("N.e..", 5, "NCtesf", 6, out, sizeof out), 6u);
    EXPECT_STREQ(out, "NCtesf");
    EXPECT_EQ(tags.unify("NC..sm", 6, "NC..sf", 6, out, sizeof out), 0u);
    EXPECT_EQ(tags.unify("NC..sm", 6, "NCte..", 6, out, 6), 0u); // no room for the NUL

    // A suffix on one side is carried into the result; two suffixes must be the same.
    EXPECT_EQ(tags.unifyWithSuffix("V.nn", 4, "VCnn_eng", 8, out, sizeof out), 8u);
    EXPECT_STREQ(out, "VCnn_eng");
    EXPECT_EQ(tags.unifyWithSuffix("V.nn_fra", 8, "VCnn_eng", 8, out, sizeof out), 0u);
    EXPECT_EQ(tags.unifyWithSuffix("V.nn_eng", 8, "VCnn_eng", 8, out, sizeof out), 8u);
}

TEST(TagSet, Lists) {
    TagSet tags(test::zzTagTree);
    EXPECT_TRUE(tags.matchTag("NCtesm", 6, "F/NC..sm;VCnn"));
    EXPECT_TRUE(tags.matchTag("VCnn", 4, "F/NC..sm;V.nn"));
    EXPECT_FALSE(tags.matchFirstGroup("VCnn", nullptr, 4, "F/NC..sm;V.nn"));
    EXPECT_FALSE(tags.matchTag("VCnn_eng", 8, "V.nn_fra"));
    // F agrees within the first group. VCnn alone would have to reach past the semicolon, which
    // matchList does not do but matchAlternatives below does.
    EXPECT_TRUE(tags.matchList("VCnn/F", "NCtesf/F;VCnn"));
    EXPECT_FALSE(tags.matchList("VCnn", "NCtesf/F;VCnn"));
    EXPECT_TRUE(tags.matchAlternatives("NCtcsf;VCnn", "F;V.nn"));
    EXPECT_FALSE(tags.matchAlternatives("NCtcsf", "F;N.e.."));
}

// Compiled tags compare as their texts do, over every pair of a list, on the test tree, on one
// with an empty symbol that leads on and on one whose empty symbol loops (compared as text).
TEST(TagSet, CompiledTagsCompareAsTheirTexts) {
    static const TagNode withEmpty[] = {
        {1, "A", &withEmpty[1], &withEmpty[2]},
        {0, "", nullptr, &withEmpty[2]},
        {1, "x", &withEmpty[3], nullptr},
        {1, ".", nullptr, nullptr},
    };
    // The node follows itself without consuming a byte, so a plain walk along it would not end.
    static const TagNode looping[] = {{0, "", nullptr, &looping[0]}};
    const struct {
        TagSet tags;
        std::vector<const char *> texts;
    } sets[] = {
        {TagSet(test::zzTagTree),
         {"NC..sm",   "NCtesm",   "NC..sf", "N.e..",    "NCtesf", "NCtcsf", "N.esm", "NCte.m",
          "V.nn_fra", "VCnn_eng", "V.nn",   "",         "F",      "_eng",   "N",     "NCtes",
          "Xyz",      "V.nn_eng", "VCn.",   "NCtesm_x", "F_x",    "NCtesmm"}},
        {TagSet(withEmpty), {"Ax", "x", "A.", ".", "", "A", "Axx", "y", "x_a", "A._a"}},
        {TagSet(looping), {"", "a", "_a", "a_a"}},
        {TagSet(wildcardRoot), {"Ax", "Bx", ".x", "A", "x", "Ax_s", ".x_s"}},
        {TagSet(emptyRoot), {"Axy", "y", "xy", ".", "Ax.", "Ay", "A.y", "y_s", "Axy_s"}},
        {TagSet(), {"", "F", "_x"}},
    };
    for (const auto &set : sets) {
        CompiledTags compiled;
        // Entry i of compiled.tags must belong to text i, because the loops below pair them by
        // index and expect the very same result, not just the same agreement.
        for (const char *text : set.texts)
            set.tags.compile(text, strlen(text), 0, compiled);
        for (size_t i = 0; i < set.texts.size(); i++)
            for (size_t j = 0; j < set.texts.size(); j++)
                EXPECT_EQ(set.tags.compareCompiled(compiled.tags[i], compiled.steps.data(),
                                                   compiled.tags[j], compiled.steps.data()),
                          compare(set.tags, set.texts[i], set.texts[j]))
                    << set.texts[i] << " / " << set.texts[j];
    }
}

TEST(TokenKinds, NamesAndCodes) {
    // 5120 is 4096 + 1024 and 9216 is 8192 + 1024, so the two Roman kinds share the bit 1024.
    EXPECT_STREQ(tokenKindName(5120), "_ROMAN_UC_");
    EXPECT_STREQ(tokenKindName(0x30000), "_SYMBOL_URL_");
    EXPECT_EQ(tokenKindName(3), nullptr);
    EXPECT_EQ(tokenKindName(0x20000), nullptr);
    EXPECT_EQ(tokenKindCode("_URL_"), 0x800000u);
    EXPECT_EQ(tokenKindCode("_ROMAN_LC_"), 9216u);
    EXPECT_EQ(tokenKindCode("_NOPE_"), 0u);
    EXPECT_EQ(tokenKindCode(nullptr), 0u);
}

TEST(TokenKinds, MaskTest) {
    EXPECT_NE(matchTokenKinds(1024, 0, "_ROMAN_LC_"), 0u);
    EXPECT_NE(matchTokenKinds(4096, 0, "_ROMAN_UC_"), 0u);
    EXPECT_EQ(matchTokenKinds(8192, 0, "_ROMAN_UC_"), 0u);
    EXPECT_NE(matchTokenKinds(0x10000, 0, "_SYMBOL_URL_"), 0u);
    // 0x800000 shares no bit with 0x30000, the code of _SYMBOL_URL_, so this match rests on more
    // than a plain mask test.
    EXPECT_NE(matchTokenKinds(0x800000, 0, "_SYMBOL_URL_"), 0u);
    // A given name takes precedence over the numeric mask, which serves when the name is null: 768
    // & 512 gives 512.
    EXPECT_EQ(matchTokenKinds(0, 0xFFFFFFFF, "_ROMAN_"), 0u);
    EXPECT_EQ(matchTokenKinds(256 | 512, 512, nullptr), 512u);
    EXPECT_EQ(matchTokenKinds(256, 512, "_DECIMAL_"), 0u);
}
