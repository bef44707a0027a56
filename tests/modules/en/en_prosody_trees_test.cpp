#include <gtest/gtest.h>

#include "modules/en/en_prosody_trees.h"

using namespace tessivane;

namespace {

constexpr int CENTRE = PHRASING_REACH;

TEST(EnProsodyTrees, QuestionsReadSetsThresholdsAndBounds) {
    // A one-question tree: leaf 1 for yes, 2 for no.
    auto ask = [](TreeQuestion question, PhrasingFeature feature, int offset, bool missing,
                  uint32_t set, double threshold, const PhrasingFeatures &f) {
        const TreeNode nodes[] = {
            {question, feature, int8_t(offset), missing, set, threshold, 0, 1, 2},
            {TQ_LEAF, PF_TAG, 0, false, 0, 1, 0, -1, -1},
            {TQ_LEAF, PF_TAG, 0, false, 0, 2, 0, -1, -1},
        };
        return evaluateTree(nodes, f).value == 1;
    };
    PhrasingFeatures f;
    EXPECT_FALSE(ask(TQ_IN_SET, PF_TAG, 1, false, (1u << 3) | (1u << 5), 0, f));
    EXPECT_TRUE(ask(TQ_IN_SET, PF_TAG, 1, true, 1u << 3, 0, f));
    f.tag[CENTRE + 1] = 5;
    EXPECT_TRUE(ask(TQ_IN_SET, PF_TAG, 1, false, (1u << 3) | (1u << 5), 0, f));
    EXPECT_FALSE(ask(TQ_IN_SET, PF_TAG, 1, true, 1u << 3, 0, f));
    f.tag[CENTRE + 1] = 40; // out of the codes: never in a set
    EXPECT_FALSE(ask(TQ_IN_SET, PF_TAG, 1, false, ~0u, 0, f));
    // The missing value lies below every threshold.
    EXPECT_TRUE(ask(TQ_BELOW, PF_HEAD, 0, false, 0, 1.5, f));
    f.head[CENTRE] = 1;
    EXPECT_TRUE(ask(TQ_BELOW, PF_HEAD, 0, false, 0, 1.5, f));
    f.head[CENTRE] = 2;
    EXPECT_FALSE(ask(TQ_BELOW, PF_HEAD, 0, false, 0, 1.5, f));
    f.wordsToPunctuation = 549;
    EXPECT_FALSE(ask(TQ_AT_LEAST, PF_WORDS_TO_PUNCTUATION, 0, false, 0, 550, f));
    EXPECT_TRUE(ask(TQ_ABOVE, PF_WORDS_TO_PUNCTUATION, 0, false, 0, 0.5, f));
    f.wordsToPunctuation = 550;
    EXPECT_TRUE(ask(TQ_AT_LEAST, PF_WORDS_TO_PUNCTUATION, 0, false, 0, 550, f));
    f.wordsToPunctuation = 0;
    EXPECT_FALSE(ask(TQ_ABOVE, PF_WORDS_TO_PUNCTUATION, 0, false, 0, 0.5, f));
}

TEST(EnProsodyTrees, EveryTreeAnswersInItsRangeForAOneWordSentence) {
    for (int stress = 0; stress <= 3; ++stress) {
        PhrasingFeatures f;
        for (int i = 0; i < PHRASING_WINDOW; ++i)
            ASSERT_EQ(f.tag[size_t(i)], PHRASING_MISSING);
        f.tag[CENTRE] = 17;
        f.stackPos[CENTRE] = 0;
        f.head[CENTRE] = 1;
        f.breakIndex[CENTRE] = f.syntaxIndex[CENTRE] = 1;
        f.breakPerMille[CENTRE] = f.syntaxPerMille[CENTRE] = 1000;
        f.stress[CENTRE] = stress;
        f.syllablesInWord = f.wordsSinceBreak = f.wordSyllablesSinceBreak = 1;
        f.syllablesSinceBreak = f.syllablesSinceAccent = 1;
        EXPECT_TRUE(en_breakTree(f) == 1 || en_breakTree(f) == 2);
        const int boundary = en_breakIndexTree(f);
        EXPECT_TRUE(boundary == 1 || boundary == 2 || boundary == 4 || boundary == 6);
        const int pause = en_pauseTree(f);
        EXPECT_TRUE(pause == 0 || pause == 60 || pause == 270 || pause == 340 || pause == 450);
        const int accent = en_accentTree(f);
        // Unstressed and unmarked syllables are never accented.
        EXPECT_EQ(accent == 1, stress >= 2) << stress;
        const int type = en_accentTypeTree(f);
        EXPECT_TRUE(type >= 1 && type <= 3);
        const TreeLeaf last = en_strengthLengthenTree(f);
        EXPECT_TRUE(last.value >= -0.789 && last.value <= 1.111);
        EXPECT_TRUE(last.second >= -0.7573 && last.second <= 1.356);
        const double strength = en_strengthTree(f);
        EXPECT_TRUE(strength >= -0.7681 && strength <= 1.162);
    }
}

TEST(EnProsodyTrees, FixedPathsGiveTheirAnswers) {
    PhrasingFeatures f;
    // A secondary stress in a word of one syllable: accented before CC, TO, WP or nothing.
    f.stress[CENTRE] = 2;
    f.syllablesInWord = 1;
    EXPECT_EQ(en_accentTree(f), 1);
    for (int next : {12, 24, 28}) {
        f.tag[CENTRE + 1] = next;
        EXPECT_EQ(en_accentTree(f), 1) << next;
    }
    f.tag[CENTRE + 1] = 17;
    EXPECT_EQ(en_accentTree(f), 2);
    f.tag[CENTRE + 1] = 12;
    f.syllablesInWord = 2;
    EXPECT_EQ(en_accentTree(f), 2);

    // Early after a break, after a word of an open class: H*.
    f.syllablesSinceBreak = 2;
    f.tag[CENTRE - 1] = 10;
    EXPECT_EQ(en_accentTypeTree(f), 1);

    // Pauses: none between words; before a mark none after H- or L-, nor after an intonation
    // boundary two words before much syntax.
    f.wordsToPunctuation = 1;
    EXPECT_EQ(en_pauseTree(f), 0);
    f.wordsToPunctuation = 0;
    f.tag[CENTRE + 1] = 17;
    for (int boundary : {1, 2}) {
        f.boundary = boundary;
        EXPECT_EQ(en_pauseTree(f), 0);
    }
    f.boundary = 4;
    f.syntaxPerMille[CENTRE + 2] = 720;
    EXPECT_GT(en_pauseTree(f), 0);
    f.syntaxPerMille[CENTRE + 2] = 721;
    EXPECT_EQ(en_pauseTree(f), 0);
}

// The committed trees against the findings they were written after.
TEST(EnProsodyTrees, TheTreesFollowTheirSources) {
    PhrasingFeatures f;
    f.stress[CENTRE] = 3;
    f.syllablesInWord = 1;
    // Accents: a new content word is accented, a given one or a function word is not.
    f.tag[CENTRE] = 17;
    f.stackPos[CENTRE] = 0;
    EXPECT_EQ(en_accentTree(f), 1);
    f.stackPos[CENTRE] = 2;
    EXPECT_EQ(en_accentTree(f), 2);
    f.stackPos[CENTRE] = -1;
    for (int tag : {13, 20, 21, 26}) {
        f.tag[CENTRE] = tag;
        EXPECT_EQ(en_accentTree(f), 2) << tag;
    }

    // Breaks: none after a head inside a short stretch; one after a head where much syntax
    // closes and the stretch has grown, or where a long stretch meets a preposition.
    f.tag[CENTRE] = 17;
    f.head[CENTRE] = 1;
    f.syntaxIndex[CENTRE] = 1;
    f.wordSyllablesSinceBreak = 3;
    f.tag[CENTRE + 1] = 21;
    EXPECT_EQ(en_breakTree(f), 2);
    f.wordSyllablesSinceBreak = 9;
    EXPECT_EQ(en_breakTree(f), 1);
    f.tag[CENTRE + 1] = 17;
    EXPECT_EQ(en_breakTree(f), 2);
    f.syntaxIndex[CENTRE] = 4;
    f.wordSyllablesSinceBreak = 5;
    EXPECT_EQ(en_breakTree(f), 1);
    f.head[CENTRE] = 0;
    EXPECT_EQ(en_breakTree(f), 2);

    // Boundary tones: a continuation rise before a comma, a fall at the end.
    f.wordsToPunctuation = 0;
    EXPECT_EQ(en_breakIndexTree(f), 6);
    f.tag[CENTRE + 1] = PHRASING_MISSING;
    EXPECT_EQ(en_breakIndexTree(f), 4);
    // The last word falls even without a mark after it; a break inside the clause takes H-.
    f.wordsToPunctuation = 2147483647;
    EXPECT_EQ(en_breakIndexTree(f), 4);
    f.tag[CENTRE + 1] = 17;
    f.syntaxIndex[CENTRE] = 2;
    EXPECT_EQ(en_breakIndexTree(f), 1);

    // Lengthening before a break, more before an intonational than an intermediate boundary.
    f.wordsToPunctuation = 3;
    f.boundary = 0;
    const double none = en_strengthLengthenTree(f).second;
    f.boundary = 2;
    const double intermediate = en_strengthLengthenTree(f).second;
    f.boundary = 4;
    const double intonational = en_strengthLengthenTree(f).second;
    EXPECT_LT(none, intermediate);
    EXPECT_LT(intermediate, intonational);
    // An accented syllable is stronger than an unstressed one.
    f.accent = 1;
    const double accented = en_strengthTree(f);
    f.accent = 0;
    f.stress[CENTRE] = 1;
    EXPECT_GT(accented, en_strengthTree(f));
}

} // namespace
