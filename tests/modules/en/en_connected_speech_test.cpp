/*
 * Runs the English connected-speech rules over small hand-built word lists and compares the
 * phoneme labels that come out. Words go in as items with a tag and a phoneme string, build turns
 * them into linked word, syllable and phoneme lists, and the rules edit those lists in place. The
 * fixture keeps the lists in s, so a test can still look at the cells after apply. Accents left in
 * the fixture also reach the next call of apply until they are cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_connected_speech.h"
#include "modules/en/en_dlist.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;
using test::linked;

namespace {

constexpr int BRITISH = 826;

// In xsc spaces part the labels, a full stop parts the syllables and an asterisk marks the
// stressed one. A pronType of 2 stands for a given pronunciation, whose labels the rules leave as
// they are.
struct Word {
    const char *text;
    const char *tag;
    const char *xsc;
    int pronType = 0;
};

class EnConnectedSpeech : public ::testing::Test {
protected:
    EnConnectedSpeech() : reporter(&trace, 0, nullptr, "en_prosody"), binding(&reporter) {}

    // Builds the words (one form-6 constituent each) and applies the rules; returns the labels,
    // then checks that the rules find nothing more to do on their own output.
    std::string apply(std::initializer_list<Word> words, int variant, int expectAgain = -1) {
        s = test::ProsodyItems();
        for (const Word &w : words) {
            LngstItem item;
            item.word = w.text;
            item.tag = w.tag;
            item.xsc = w.xsc;
            item.pronType = w.pronType;
            s.add(item);
        }
        used = s.build(nullptr);
        // Accents are pairs of word index and value. They can be set only once build has made the
        // cells, and they go to the word's last syllable.
        for (auto &[word, accent] : accents)
            cell_iset(cellkey::accent, accent, syllables(word).back()->cell);
        const int again = applyConnectedSpeech(&reporter, s.lists(), variant, s.reserve, used);
        // Checks the count from the first run; -1 leaves it unchecked.
        if (expectAgain >= 0) {
            EXPECT_EQ(again, expectAgain);
        }
        const std::string labels = s.phonemeLabels();
        EXPECT_EQ(applyConnectedSpeech(&reporter, s.lists(), variant, s.reserve, used), 0);
        EXPECT_EQ(s.phonemeLabels(), labels);
        return labels;
    }

    std::vector<ANode *> syllables(size_t word) const {
        return linked(s.wordNodes()[word], s.syllables.get());
    }
    int32_t stress(size_t word, size_t syllable) const {
        return cell_iget(cellkey::lex_stress, syllables(word)[syllable]->cell);
    }

    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
    test::ProsodyItems s;
    std::vector<std::pair<size_t, int>> accents;
    int used = 0;
};

TEST_F(EnConnectedSpeech, FunctionWordsTakeTheirWeakForms) {
    EXPECT_EQ(apply({{"the", "DT", "dh ii *"}, {"man", "NN", "m a n *"}}, BRITISH, 1),
              "dh @ m a n");
    // Weakening changes the vowel label but leaves the lexical stress of the syllable at 1.
    EXPECT_EQ(stress(0, 0), 1);
    EXPECT_EQ(apply({{"the", "DT", "dh ii *"}, {"end", "NN", "e n d *"}}, BRITISH, 0),
              "dh ii e n d");
    EXPECT_EQ(
        apply(
            {{"cats", "NNS", "k a t s *"}, {"and", "CC", "a n d *"}, {"dogs", "NNS", "d o g z *"}},
            BRITISH, 1),
        "k a t s @ n d d o g z");
    // An accented "and", a given pronunciation and a list marker keep their vowel.
    accents = {{1, 1}};
    EXPECT_EQ(apply({{"cats", "NNS", "k a t s *"}, {"and", "CC", "a n d *"}}, BRITISH, 0),
              "k a t s a n d");
    accents.clear();
    EXPECT_EQ(
        apply({{"and", "CC", "a n d *", 2}, {"the", "DT", "dh ii *", 2}, {"man", "NN", "m a n *"}},
              BRITISH, 0),
        "a n d dh ii m a n");
    EXPECT_EQ(apply({{"a", "LS", "ei *"}, {"man", "NN", "m a n *"}}, BRITISH, 0), "ei m a n");
}

TEST_F(EnConnectedSpeech, BritishRIsDroppedBeforeConsonantsAndLinksBeforeVowels) {
    // The rules return 0 here although the labels change: the r goes and @ becomes @@, but this is
    // not counted.
    EXPECT_EQ(
        apply({{"water", "NN", "w oo * . t @ r"}, {"boils", "VBZ", "b oi l z *"}}, BRITISH, 0),
        "w oo t @@ b oi l z");
    EXPECT_EQ(apply({{"water", "NN", "w oo * . t @ r"}, {"is", "VBZ", "i z *"}}, BRITISH),
              "w oo t @ r i z");
    // The r is added even where the word's own phonemes have none, as after the i@ of here.
    EXPECT_EQ(apply({{"here", "RB", "h i@ *"}, {"it", "PRP", "i t *"}}, BRITISH), "h i@ r i t");
    EXPECT_EQ(apply({{"car", "NN", "k aa r *"}, {"park", "NN", "p aa k *"}}, BRITISH),
              "k aa p aa k");

    // After a vowel, "@@" takes a syllable of its own with the old one's strength and boundary.
    s = test::ProsodyItems();
    s.word("fire", "NN", "f ai * @ r");
    s.word("burns", "VBZ", "b @@ n z *");
    used = s.build(nullptr);
    // Strength and boundary are set by hand before the run so that the checks after the split show
    // which half inherits them.
    Cell *old = syllables(0)[0]->cell;
    cell_fset(cellkey::strength, 0.5, old);
    cell_iset(cellkey::boundary, 2, old);
    EXPECT_EQ(applyConnectedSpeech(&reporter, s.lists(), BRITISH, s.reserve, used), 1);
    EXPECT_EQ(s.phonemeLabels(), "f ai @@ b @@ n z");
    const std::vector<ANode *> split = syllables(0);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_DOUBLE_EQ(cell_fget(cellkey::strength, split[0]->cell), SPLIT_SYLLABLE_STRENGTH);
    EXPECT_DOUBLE_EQ(cell_fget(cellkey::strength, split[1]->cell), 0.5);
    EXPECT_EQ(cell_get_value_type(cellkey::boundary, split[0]->cell), 0);
    EXPECT_EQ(cell_iget(cellkey::boundary, split[1]->cell), 2);
    EXPECT_EQ(stress(0, 1), 0); // the word was stressed before it
    const std::vector<ANode *> vowel = linked(split[1], s.phonemes.get());
    ASSERT_EQ(vowel.size(), 1u);
    EXPECT_EQ(cell_iget(cellkey::position, vowel[0]->cell), 2);
    EXPECT_EQ(applyConnectedSpeech(&reporter, s.lists(), BRITISH, s.reserve, used), 0);
}

TEST_F(EnConnectedSpeech, AmericanSplitsCentringDiphthongsAndFlaps) {
    EXPECT_EQ(apply({{"hair", "NN", "h e@ *"}}, VARIANT_AMERICAN), "h e @");
    EXPECT_EQ(apply({{"better", "JJR", "b e * . t @"}}, VARIANT_AMERICAN), "b e d^ @");
    // The flap also works across a word boundary, and here even before a word whose syllable
    // carries the stress mark.
    EXPECT_EQ(apply({{"get", "VB", "g e t *"}, {"it", "PRP", "i t *"}}, VARIANT_AMERICAN),
              "g e d^ i t");
    // Not before a stressed vowel, nor after "n" for "d", nor in a given pronunciation.
    EXPECT_EQ(apply({{"attack", "NN", "@ . t a k *"}}, VARIANT_AMERICAN), "@ t a k");
    EXPECT_EQ(apply({{"candy", "NN", "k a n * . d ii"}}, VARIANT_AMERICAN), "k a n d ii");
    EXPECT_EQ(apply({{"better", "JJR", "b e * . t @", 2}}, VARIANT_AMERICAN), "b e t @");
    // Syllabic consonants.
    EXPECT_EQ(apply({{"bottle", "NN", "b o * . t l"}}, BRITISH), "b o t l=");
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING), "");
}

TEST_F(EnConnectedSpeech, WordEndsAreRelabelled) {
    s.word("happy", "JJ", "h a * . p i");
    s.word("you", "PRP", "y u *");
    s.word("were", "VBD", "w @ r *");
    SilItem pause;
    pause.silType = 1;
    s.add(pause);
    LngstItem kept;
    kept.word = "hi";
    kept.xsc = "h i *";
    kept.pronType = 2;
    s.add(kept);
    used = s.build(nullptr);
    // Called on its own, without applyConnectedSpeech, so the labels show its work alone: happy
    // ends in ii, you and were end in @, and hi, with its pronType of 2, keeps its i.
    adjustWordEnds(&reporter, s.lists());
    EXPECT_EQ(s.phonemeLabels(), "h a p ii y @ w @ @ # h i");
}

} // namespace
