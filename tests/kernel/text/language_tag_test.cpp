/*
 * Checks that language tags are split into language, region, variant and private-use text, and
 * that known languages and countries get numeric codes. A parse returns 0 for an accepted text and
 * 1 for a refused one, and the accessors then read what it stored. Several tests parse repeatedly
 * into one object, so values left over from an earlier text would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/text/language_tag.h"

using namespace tessivane;

namespace {

std::string str(const char *s) {
    return s ? s : "(null)";
}

// A code of 0 with a null text means that the part is absent. A code of -1 means that it is
// present but has no known number, and then its text is kept: "zh-Hans-CN" gives -1 with "zh" and
// -1 with "CN".
struct TagCase {
    const char *text;
    LanguageCode language;
    const char *languageText;
    int32_t country;
    const char *regionText;
};

} // namespace

TEST(LanguageTag, RecognisedLanguagesAndRegions) {
    const TagCase cases[] = {
        {"fr-FR", 33, "fra", 250, "FRA"},          {"FR-fr", 33, "fra", 250, "FRA"},
        {"en-GB", 44, "eng", 826, "GBR"},          {"en-UK", 44, "eng", 826, "GBR"},
        {"en-GB-oed", 44, "eng", 826, "GBR"},      {"es-419", 34, "spa", -1, "419"},
        {"ar-EG", 96, "ara", 818, "EGY"},          {"ary-MA", -9606, "ary", 504, "MAR"},
        {"wo-SN", 221, "wol", 686, "SEN"},         {"wol", -2210, "wol", 0, nullptr},
        {"zh-Hans-CN", -1, "zh", -1, "CN"},        {"zh-yue-HK", -1, "zh-yue", -1, "HK"},
        {"fr-250", 33, "fra", 250, "FRA"},         {"ger-fx", 49, "deu", 250, "FRA"},
        {"abcdefgh", -1, "abcdefgh", 0, nullptr},  {"i-klingon", 0, nullptr, 0, nullptr},
        {"x-private-use", 0, nullptr, 0, nullptr}, {"dyu-CI", 226, "dyu", 384, "CIV"},
        {"FUH", -22209, "fuh", 0, nullptr},
    };
    for (const TagCase &c : cases) {
        LanguageTag tag;
        ASSERT_EQ(tag.parse(c.text), 0) << c.text;
        EXPECT_EQ(tag.languageCode(), c.language) << c.text;
        EXPECT_EQ(str(tag.languageText()), str(c.languageText)) << c.text;
        EXPECT_EQ(tag.countryCode(), c.country) << c.text;
        EXPECT_EQ(str(tag.regionText()), str(c.regionText)) << c.text;
        EXPECT_STREQ(tag.tagText(), c.text);
    }
}

TEST(LanguageTag, RefusedTextsKeepTheTextOnly) {
    for (const char *text : {"de-CH-1901", "i-tay", "abcdefghi", "fr--FR", "fr-", "-fr", "en-US-x",
                             "en-a", "f", "fr_FR", "en-US-x-abcdefghi"}) {
        LanguageTag tag;
        // Filling the tag first proves that the refusal clears the old codes and texts.
        tag.parse("fr-FR");
        EXPECT_EQ(tag.parse(text), 1) << text;
        EXPECT_STREQ(tag.tagText(), text);
        EXPECT_EQ(tag.languageCode(), 0) << text;
        EXPECT_EQ(tag.countryCode(), 0) << text;
        EXPECT_EQ(tag.languageText(), nullptr) << text;
    }
}

TEST(LanguageTag, VariantsExtensionsAndPrivateUse) {
    LanguageTag tag;
    ASSERT_EQ(tag.parse("sl-rozaj-biske"), 0);
    EXPECT_STREQ(tag.variantText(), "-biske");
    ASSERT_EQ(tag.parse("en-US-x-twain"), 0);
    EXPECT_STREQ(tag.privateUseText(), "twain");
    EXPECT_EQ(tag.variantText(), nullptr);
    // The extension between region and private use is accepted and passed over; the private-use
    // text is all that follows the x.
    ASSERT_EQ(tag.parse("de-DE-u-co-phonebk-x-a-b"), 0);
    EXPECT_STREQ(tag.privateUseText(), "a-b");
    EXPECT_EQ(tag.languageCode(), 49);
    EXPECT_EQ(tag.countryCode(), 276);
}

TEST(LanguageTag, EmptyTagsAndComparison) {
    LanguageTag a, b;
    EXPECT_EQ(a.parse(""), 0);
    EXPECT_EQ(b.parse(nullptr), 0);
    EXPECT_EQ(a.languageCode(), 0);
    EXPECT_EQ(a.countryCode(), 0);
    EXPECT_EQ(a.compare(b), 0);

    a.parse("fr-FR");
    b.parse("FR-fr");
    // The texts differ in case, but the codes are equal and decide.
    EXPECT_EQ(a.compare(b), 0);
    b.parse("fr-CA");
    EXPECT_NE(a.compare(b), 0);
    // Unknown codes fall back to the texts.
    a.parse("zh-CN");
    b.parse("ZH-cn");
    EXPECT_EQ(a.compare(b), 0);
    b.parse("zh-TW");
    EXPECT_NE(a.compare(b), 0);

    LanguageTag copy(a);
    EXPECT_STREQ(copy.tagText(), "zh-CN");
    LanguageTag &same = copy;
    copy = same; // self-assignment keeps the tag
    EXPECT_STREQ(copy.regionText(), "CN");
}

TEST(LanguageTag, MacroLanguageFolding) {
    // Negative codes mark languages within a macro language: -9606 folds to 96 and -2210 to 221.
    // The range has an end: -9610 still folds, -9611 stays as it is.
    const std::pair<LanguageCode, LanguageCode> cases[] = {
        {-9606, 96},   {-9600, 96},   {-9610, 96},  {-22201, 222}, {-22209, 222},
        {-26101, 261}, {-26110, 261}, {-2541, 254}, {-2542, 254},  {-2210, 221},
        {-2211, 221},  {-99, -99},    {-1, -1},     {33, 33},      {-9611, -9611},
    };
    for (auto [code, folded] : cases)
        EXPECT_EQ(getMacroLanguageCode(code), folded) << code;
    LanguageTag tag;
    tag.parse("wol");
    EXPECT_EQ(getMacroLanguageCode(tag), 221);
}
