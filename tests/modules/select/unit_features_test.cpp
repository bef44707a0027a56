// The unit feature classes of the languages beside French.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "modules/select/unit_features.h"
#include "support/test_util.h"

using namespace tessivane;
using namespace tessivane::test;

namespace {

// Sets every feature to a value of its own: melody 1, position 2, syllable 3, break 4, foot 5,
// emphasis 6, context 7 and meta 0xBEEF.
void setAll(UnitFeature &f) {
    // Classes go in as int8_t, values as int16_t and meta as uint32_t. setFeature gets just the
    // feature number and an address, so a variable of another width would be misread.
    int8_t bytes[] = {1, 2, 3};
    int16_t words[] = {4, 5, 6};
    int8_t context = 7;
    uint32_t meta = 0xBEEF;
    f.setFeature(TARGET_MELODY_CLASS, &bytes[0]);
    f.setFeature(TARGET_POSITION_CLASS, &bytes[1]);
    f.setFeature(TARGET_SYLLABLE_CLASS, &bytes[2]);
    f.setFeature(TARGET_BREAK_VALUE, &words[0]);
    f.setFeature(TARGET_FOOT_VALUE, &words[1]);
    f.setFeature(TARGET_EMPHASIS, &words[2]);
    f.setFeature(TARGET_CONTEXT_CLASS, &context);
    f.setFeature(TARGET_META_VALUE, &meta);
}

// The fields after setAll, in the order melody, context, position, syllable, break, foot,
// emphasis, meta.
std::string fields(const LanguageUnitFeature &f) {
    // Everything is printed in decimal, so meta 0xBEEF shows up as 48879 in the expected strings.
    return std::to_string(f.melodyClass) + " " + std::to_string(f.contextClass) + " " +
           std::to_string(f.positionClass) + " " + std::to_string(f.syllableClass) + " " +
           std::to_string(f.breakValue) + " " + std::to_string(f.footValue) + " " +
           std::to_string(f.emphasis) + " " + std::to_string(f.metaValue);
}

template <class T> std::unique_ptr<LanguageUnitFeature> make() {
    return std::make_unique<T>(nullptr);
}

TEST(LanguageUnitFeatures, KeptFeaturesAndTexts) {
    struct Case {
        const char *name;
        std::unique_ptr<LanguageUnitFeature> feature;
        const char *fields;
        const char *text;
    };
    // A feature that a class drops stays at its starting value. English ignores syllable 3 and
    // meta, hence the -1 and the 0 in "1 7 2 -1 4 5 6 0". Its text lists context 7, position 2,
    // break 4, melody 1 and foot 5, padded to two columns; emphasis 6 is kept but not printed. The
    // two Snf classes also keep meta and append it as eight hex digits.
    Case cases[] = {
        {"En", make<EnUnitFeature>(), "1 7 2 -1 4 5 6 0", " 7  2  4  1  5"},
        {"De", make<DeUnitFeature>(), "1 -1 2 3 4 -1 6 0", " 2  3  1  4"},
        {"Es", make<EsUnitFeature>(), "1 -1 2 3 4 -1 6 0", " 2  3  1  4"},
        {"It", make<ItUnitFeature>(), "1 7 2 3 4 -1 6 0", " 7  2  3  1  4"},
        {"Wo", make<WoUnitFeature>(), "1 7 2 3 4 -1 6 0", " 7  2  3  4  1"},
        {"Pt", make<PtUnitFeature>(), "1 7 2 -1 4 -1 6 0", " 7  2  4  1"},
        {"Nl", make<NlUnitFeature>(), "1 7 2 -1 4 -1 6 0", " 7  2  4  1"},
        {"Ff", make<FfUnitFeature>(), "1 7 2 -1 4 -1 6 0", " 7  2  4  1"},
        {"Sw", make<SwUnitFeature>(), "1 7 2 -1 4 -1 6 0", " 7  2  4  1"},
        {"Ar", make<ArUnitFeature>(), "1 7 2 3 4 -1 0 0", " 7  2  3  4  1"},
        {"Ha", make<HaUnitFeature>(), "1 7 2 3 -1 5 6 0", " 7  2  3  5  1"},
        {"Bm", make<BmUnitFeature>(), "1 7 2 3 -1 5 6 0", " 7  2  3  5  1"},
        {"Dje", make<DjeUnitFeature>(), "1 7 2 3 4 5 6 0", " 7  2  3  4  5  1"},
        {"Ja", make<JaUnitFeature>(), "1 -1 2 -1 4 -1 6 0", " 2  4  1"},
        {"JaSnf", make<JaUnitFeatureSnf>(), "1 -1 2 -1 4 -1 6 48879", " 2  4  1 0000beef"},
        {"DjeSnf", make<DjeUnitFeatureSnf>(), "1 7 2 3 4 5 6 48879", " 7  2  3  4  5  1 0000beef"},
    };
    // Taken by reference because the unique_ptr member makes a Case impossible to copy.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before setAll: it pins the starting values that dropped features still show
        // afterwards.
        EXPECT_EQ(fields(*c.feature), "-1 -1 -1 -1 -1 -1 0 0");
        setAll(*c.feature);
        EXPECT_EQ(fields(*c.feature), c.fields);
        EXPECT_EQ(c.feature->describe(), c.text);
        // A known feature that a class doesn't keep is ignored silently, but the unknown number 8
        // has to throw code 5.
        int8_t byte = 0;
        EXPECT_EQ(thrownCode([&] { c.feature->setFeature(8, &byte); }), 5);
    }
}

TEST(LanguageUnitFeatures, DutchBreakValueKeepsItsLowFourBits) {
    // 0x0123 masked with 0xF leaves 3, while the Portuguese class, whose text has the same layout,
    // stores the whole value.
    NlUnitFeature nl(nullptr);
    int16_t value = 0x0123;
    nl.setFeature(TARGET_BREAK_VALUE, &value);
    EXPECT_EQ(nl.breakValue, 3);
    PtUnitFeature pt(nullptr);
    pt.setFeature(TARGET_BREAK_VALUE, &value);
    EXPECT_EQ(pt.breakValue, 0x0123);
}

TEST(LanguageUnitFeatures, TextsAreCutAtTheirLimit) {
    // Uncut, the text would be "-1 -1 -1 -30000 -30000 -1", 25 characters. The limit of 20 cuts
    // inside the foot value and loses the melody class.
    DjeUnitFeature dje(nullptr);
    int16_t large = -30000;
    dje.setFeature(TARGET_BREAK_VALUE, &large);
    dje.setFeature(TARGET_FOOT_VALUE, &large);
    std::string text = dje.describe();
    EXPECT_EQ(text.size(), 20u);
    EXPECT_EQ(text, "-1 -1 -1 -30000 -300");
}

} // namespace
