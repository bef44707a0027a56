#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/fr/fr_merge.h"
#include "modules/polyglot/transcription_parser.h"
#include "support/module_harness.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

struct Word {
    const char *tag;
    const char *xsc;
    const char *lemma;
};

std::unique_ptr<LngstItem> word(const Word &w, int encoding = TESSIVANE_CP1252) {
    auto item = std::make_unique<LngstItem>();
    item->encoding = encoding;
    item->word = "mot";
    item->tag = w.tag;
    item->xsc = w.xsc;
    item->lemma = w.lemma;
    return item;
}

std::string text(const OwnedString &s) {
    return s.isNull() ? "(null)" : s.get();
}

std::string united(std::initializer_list<const char *> groups) {
    PhonemeAlphabet alphabet(33);
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    for (const char *g : groups)
        EXPECT_TRUE(parser.parse(g, std::strlen(g)));
    return parser.toText().value_or("?");
}

// The merge over the small tag tree of the test language, whose nouns are "NCtesm" and the
// like.
class TestMerge : public FrMergeModule {
public:
    explicit TestMerge(const Reporter *owner) : FrMergeModule(owner) {
        tagSet = TagSet(test::zzTagTree);
    }
};

class FrMerge : public ::testing::Test {
protected:
    void SetUp() override { module = &h.start<TestMerge>(); }

    // Runs one word through the module and returns it.
    const LngstItem &run(const Word &w, int encoding = TESSIVANE_CP1252) {
        h.feed(word(w, encoding));
        return static_cast<const LngstItem &>(*h.output.back());
    }

    test::ModuleHarness h;
    FrMergeModule *module = nullptr;
};

} // namespace

TEST_F(FrMerge, InitStartsWithFiveRecordsAndGrowsByThree) {
    EXPECT_EQ(module->recordCapacity(), 5);
    run({"NCtesm_eng;NCtesm_deu;NCtesm_ita;NCtesm_spa;NCtesm_por;NCtesm_fra", "A;A;A;A;A;A",
         nullptr});
    EXPECT_EQ(module->recordCapacity(), 8);
    EXPECT_EQ(module->alternativeCount(), 6);
    EXPECT_EQ(module->outputCount(), 1);
}

TEST_F(FrMerge, ReadingsDifferingOnlyInTheirSuffixFold) {
    const LngstItem &w = run({"NCtesm_eng;NCtesm_deu", "pAri;pari", "Paris@2;Paris@1"});
    EXPECT_EQ(text(w.tag), "NCtesm");
    EXPECT_EQ(text(w.xsc), united({"pAri", "pari"}));
    EXPECT_EQ(text(w.xsc).find(';'), std::string::npos);
    // Each lemma named one alternative; the only one left needs no id.
    EXPECT_EQ(text(w.lemma), "Paris;Paris");
}

TEST_F(FrMerge, WordsThatNeedNoMergeAreLeftExactly) {
    struct Case {
        Word in;
    } cases[] = {
        {{"NCtesm_eng;NCtesf", "pAri;pari", "Paris@2;paris@1"}}, // tags differ once cut
        {{"NCtesf;VCnn", "pAri;pari", "a@2;b@1"}},               // no "_" at all
        {{"NCtesm_eng;NCtesm_deu", "", "Paris@2;Paris@1"}},      // empty transcription
        {{"NCtesm_eng;NCtesm_deu", nullptr, "Paris@2;Paris@1"}},
    };
    for (const Case &c : cases) {
        const LngstItem &w = run(c.in);
        EXPECT_EQ(text(w.tag), text(OwnedString(c.in.tag))) << c.in.tag;
        EXPECT_EQ(text(w.xsc), text(OwnedString(c.in.xsc))) << c.in.tag;
        EXPECT_EQ(text(w.lemma), text(OwnedString(c.in.lemma))) << c.in.tag;
    }
}

TEST_F(FrMerge, AlternativesOfOneReadingWithTheSameTagFold) {
    const LngstItem &w = run({"NCtesm_eng/NCtesm_deu;VCnn_x", "pAri;pari", "a@4;b@2;c@1"});
    // Reading 1 folds into one alternative, reading 2 keeps its own: two alternatives, the
    // first at bit 1. The incoming alternatives 0 and 1 both map onto it.
    EXPECT_EQ(text(w.tag), "NCtesm;VCnn");
    EXPECT_EQ(text(w.xsc), "pAri;pari");
    EXPECT_EQ(text(w.lemma), "a@2;b@2;c@1");
}

TEST_F(FrMerge, ReadingsSharingTheirTagsMakeOneGroup) {
    // Readings 1 and 3 carry the same tag; reading 2 another. Output: one group for the
    // readings {1, 3}, then reading 2.
    const LngstItem &w = run({"NCtesm_eng;NCtesf_x;NCtesm_deu", "pAri;pa;pari", "a@4;b@2;c@1;d"});
    EXPECT_EQ(text(w.tag), "NCtesm;NCtesf");
    EXPECT_EQ(text(w.xsc), united({"pAri", "pari"}) + ";pa");
    EXPECT_EQ(text(w.lemma), "a@2;b@1;c@2;d");
}

TEST_F(FrMerge, LemmaGroupsNamingNothingAreDropped) {
    const LngstItem &w = run({"NCtesm_eng;NCtesm_deu", "pAri;pari", "a@0;b@4;c@8;d@3"});
    // Id 0 names nothing; 4 and 8 name positions beyond the two alternatives.
    EXPECT_EQ(text(w.lemma), "d");
}

TEST_F(FrMerge, AWordTaggedDashIsLeftUntouched) {
    // A merged word first leaves state behind; the dash word must not see it.
    run({"NCtesm_eng;NCtesm_deu", "pAri;pari", "Paris@2;Paris@1"});
    const LngstItem &w = run({"-", "pAri;pari", "x@2;y@1"});
    EXPECT_EQ(text(w.tag), "-");
    EXPECT_EQ(text(w.xsc), "pAri;pari");
    EXPECT_EQ(text(w.lemma), "x@2;y@1");
}

TEST_F(FrMerge, OnlyWordsInTheFrenchEncodingAreMerged) {
    const LngstItem &w = run({"NCtesm_eng;NCtesm_deu", "pAri;pari", "a@2"}, TESSIVANE_UTF8);
    EXPECT_EQ(text(w.tag), "NCtesm_eng;NCtesm_deu");
}

TEST_F(FrMerge, MoreReadingsThanTheMaskHoldsAreLeftAlone) {
    std::string tags, xsc;
    for (int i = 0; i <= FrMergeModule::MAX_READINGS; ++i) {
        tags += (i ? ";" : "") + std::string("NCtesm_eng");
        xsc += (i ? ";" : "") + std::string("A");
    }
    const LngstItem &w = run({tags.c_str(), xsc.c_str(), "a@1"});
    EXPECT_EQ(text(w.tag), tags);
    EXPECT_EQ(text(w.xsc), xsc);
}

TEST_F(FrMerge, PurgeAndFlushClearTheState) {
    run({"NCtesm_eng;NCtesm_deu", "pAri;pari", nullptr});
    EXPECT_EQ(module->alternativeCount(), 2);
    module->purge();
    EXPECT_EQ(module->alternativeCount(), 0);
    EXPECT_EQ(module->outputCount(), 0);
}

TEST(FrMergeFrench, TwoReadingsOfOneFrenchTagFold) {
    // The module's own French tag set: proper-name readings of two origins are one reading.
    test::ModuleHarness h;
    h.start<FrMergeModule>();
    h.feed(word({"NPonsm_eng;NPonsm_deu", "pAri;pari", "Paris@2;Paris@1"}));
    const auto &w = static_cast<const LngstItem &>(*h.output.back());
    EXPECT_EQ(text(w.tag), "NPonsm");
    EXPECT_EQ(text(w.xsc), united({"pAri", "pari"}));
    EXPECT_EQ(text(w.lemma), "Paris;Paris");
}
