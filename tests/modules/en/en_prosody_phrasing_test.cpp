/*
 * Runs the phrasing stages of English prosody over short hand-made sentences and checks word
 * strengths, boundaries, accents and the resulting phoneme stream. The stages depend on each
 * other: items are gathered into lists, constituents are built, words get a strength, breaks and
 * accents are placed, and accents are then reconciled. The decision trees can be swapped for
 * constant ones, so that what remains in the result comes from the rules around them. Some tests
 * stop after an early stage or set accents by hand to look at one stage alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosodic_constituents.h"
#include "modules/en/en_prosody_phrasing.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;
using test::linked;

namespace {

// A key that was never set reads as 0, so a syllable without an accent or boundary compares equal
// to one that holds 0.
int32_t integer(const char *key, const Cell *cell) {
    return cell_get_value_type(key, cell) ? cell_iget(key, cell) : 0;
}

// Trees that never break, never accent and never pause of their own accord.
PhrasingTrees quietTrees() {
    PhrasingTrees trees;
    trees.breakTree = [](const PhrasingFeatures &) { return 2; };
    trees.breakIndexTree = [](const PhrasingFeatures &) { return 2; };
    trees.pauseTree = [](const PhrasingFeatures &) { return 0; };
    trees.accentTree = [](const PhrasingFeatures &) { return 2; };
    return trees;
}

class EnProsodyPhrasing : public ::testing::Test {
protected:
    EnProsodyPhrasing() : reporter(&trace, 0, nullptr, "en_prosody"), binding(&reporter) {}

    // Stages 1 to 3 over the gathered items.
    void phrase(bool punctuationPauses, const PhrasingTrees &trees = PhrasingTrees()) {
        // The count of reserve cells taken by build is passed on, so that later stages carry on
        // behind the cells already in use. Strengths have to be assigned before accents are
        // reconciled, since reconciliation picks words by them.
        used = s.build(&reporter);
        buildProsodicConstituents(&reporter, s.lists(), s.reserve, used);
        assignWordStrength(s.lists());
        placeBreaksAndAccents(s.lists(), punctuationPauses, s.reserve, used, trees);
        reconcileAccents(s.lists());
    }

    // The phoneme stream: labels, a pause as label:duration:silType.
    std::string stream() const {
        std::string out;
        for (const ANode *p : linked(s.phonemes->root, s.phonemes.get())) {
            const char *label = cell_pget(cellkey::label, p->cell);
            out += out.empty() ? "" : " ";
            out += label;
            // Only cells with a silType are written with duration and type, as in "#:250:2".
            // Ordinary phones appear as the bare label.
            if (cell_get_value_type(cellkey::silType, p->cell))
                out += ":" + std::to_string(int(cell_fget(cellkey::duration, p->cell))) + ":" +
                       std::to_string(cell_iget(cellkey::silType, p->cell));
        }
        return out;
    }

    // Gives one value per word, read from its last syllable. A word without syllables gives -1,
    // which keeps it apart from a syllable where the key is missing or 0.
    std::vector<int32_t> lastSyllables(const char *key) const {
        std::vector<int32_t> values;
        for (const ANode *word : s.wordNodes()) {
            std::vector<ANode *> own = linked(word, s.syllables.get());
            values.push_back(own.empty() ? -1 : integer(key, own.back()->cell));
        }
        return values;
    }

    // Builds "is the old man on the bench?", seven words with two nouns. The emphasis code has to
    // be added just before "bench" to apply to that word.
    void question(bool emphasised) {
        s.bracket("(S");
        s.word("is", "VBZ", "i z *");
        s.bracket("(NP");
        s.word("the", "DT", "dh @");
        s.word("old", "JJ", "ou l d *");
        s.word("man", "NN", "m a n *");
        s.bracket(")");
        s.bracket("(PP");
        s.word("on", "IN", "o n *");
        s.bracket("(NP");
        s.word("the", "DT", "dh @");
        if (emphasised) {
            SgmItem on;
            on.code = SGM_EMD;
            on.number = 2;
            s.add(on);
        }
        s.word("bench", "NN", "b e n ch *");
        s.bracket(")");
        s.bracket(")");
        s.bracket(")");
        s.punct("?", ".");
    }

    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
    test::ProsodyItems s;
    int used = 0;
};

TEST(EnProsodyStrength, BaseClassesByTagTextAndSyllables) {
    struct Case {
        const char *text;
        int32_t tagClass;
        int syllables;
        int32_t strength;
    } cases[] = {
        {"the", 13, 1, 12}, {"The", 13, 1, 12},   {"this", 13, 1, 11}, {"of", 21, 1, 12},
        {"in", 21, 1, 13},  {"about", 21, 2, 14}, {"and", 12, 1, 13},  {"some", 13, 1, 18},
        {"Many", 9, 2, 18}, {"old", 9, 1, 17},    {"man", 17, 1, 19},  {"ran", 25, 1, 18},
        {"is", 26, 1, 18},  {"up", 18, 1, 15},    {"to", 24, 1, 10},   {"he", 20, 1, 16},
        {"oh", 15, 1, 20},  {"what", 29, 1, 17},  {"x", 30, 1, 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(baseStrength(c.text, c.tagClass, c.syllables), c.strength) << c.text;
}

// The noun chain is "man dog food" and runs across the closing bracket. Counted from its end,
// "food" gets 23, "dog" keeps 19 and "man" gets 23. "old" stands before a noun and keeps 17, while
// "big" stands before a verb and gets 20.
TEST_F(EnProsodyPhrasing, WordStrengthFollowsConstituentAndChains) {
    s.bracket("(NP");
    s.word("the", "DT", "dh @");
    s.word("old", "JJ", "ou l d *");
    s.word("man", "NN", "m a n *");
    s.bracket(")");
    s.word("dog", "NN", "d o g *");
    s.word("food", "NN", "f uu d *");
    s.word("big", "JJ", "b i g *");
    s.word("ran", "VBD", "r a n *");
    used = s.build(nullptr);
    assignWordStrength(s.lists());
    std::vector<int32_t> strengths;
    for (const ANode *word : s.wordNodes())
        strengths.push_back(cell_iget(cellkey::strength, word->cell));
    // A noun chain marks every other noun from its end; an adjective not before a noun is 20.
    EXPECT_EQ(strengths, (std::vector<int32_t>{12, 17, 23, 19, 23, 20, 23}));
}

TEST_F(EnProsodyPhrasing, AYesNoQuestionEndsRisingWithALowAccentOnItsStrongestWord) {
    for (bool emphasised : {false, true}) {
        // Phrasing writes into the lists and uses up reserve cells, so each pass starts from a new
        // set of items.
        s = test::ProsodyItems();
        question(emphasised);
        phrase(false, quietTrees());
        const std::vector<int32_t> boundaries = lastSyllables(cellkey::boundary);
        EXPECT_EQ(boundaries.back(), BOUNDARY_H_H);
        // Only reconciliation accented: the one noun of the highest class last in the stretch.
        EXPECT_EQ(lastSyllables(cellkey::accent),
                  (std::vector<int32_t>{0, 0, 0, 0, 0, 0, emphasised ? ACCENT_L_H : ACCENT_L}));
        // 0 ms from the tree, lengthened at the end; no second pause after it.
        EXPECT_EQ(stream(), "i z dh @ ou l d m a n o n dh @ b e n ch ^:250:3");
    }

    // The generated trees: the same end, and no accent on an unstressed syllable.
    s = test::ProsodyItems();
    question(false);
    phrase(false);
    EXPECT_EQ(lastSyllables(cellkey::boundary).back(), BOUNDARY_H_H);
    for (const ANode *syllable : linked(s.syllables->root, s.syllables.get())) {
        // A lex_stress below 2 counts as unstressed here, and such syllables must stay without an
        // accent whatever the trees choose.
        if (integer(cellkey::lex_stress, syllable->cell) < 2) {
            EXPECT_EQ(integer(cellkey::accent, syllable->cell), 0);
        }
    }
    const std::string phones = stream();
    const size_t last = phones.rfind(' ');
    ASSERT_NE(last, std::string::npos);
    // The last entry has the shape "^:250:3". From the space before it, three characters on is the
    // first digit, and stoi stops at the next colon. This relies on a label of one character.
    EXPECT_GE(std::stoi(phones.substr(last + 3)), 250) << phones;
}

TEST_F(EnProsodyPhrasing, PunctuationPausesBreakAtEveryMarkButAHyphen) {
    // The hyphenated word becomes two word nodes, with the bar separating their sounds. That is
    // why three words give four boundary values below.
    auto sentence = [this] {
        s = test::ProsodyItems();
        s.word("cats", "NNS", "k a t s *");
        s.punct(",", ",");
        s.word("well-known", "JJ", "w e l * | n ou n *");
        s.word("dogs", "NNS", "d o g z *");
    };
    sentence();
    phrase(true, quietTrees());
    EXPECT_EQ(lastSyllables(cellkey::boundary), (std::vector<int32_t>{2, 0, 0, 2}));
    // The comma adds a boundary and a pause of 60 after "cats", while the hyphen adds neither. The
    // final pause of 250 comes from the sentence end and is there with the flag off too.
    EXPECT_EQ(stream(), "k a t s #:60:3 w e l n ou n d o g z #:250:2");

    sentence();
    phrase(false, quietTrees());
    EXPECT_EQ(lastSyllables(cellkey::boundary), (std::vector<int32_t>{0, 0, 0, 2}));
    EXPECT_EQ(stream(), "k a t s w e l n ou n d o g z #:250:2");
}

TEST_F(EnProsodyPhrasing, TheSentenceEndsWithOnePause) {
    // An input pause at the end is kept as it is.
    s.word("cats", "NNS", "k a t s *");
    SilItem sil;
    sil.silType = 1;
    sil.duration = 80;
    s.add(sil);
    phrase(false, quietTrees());
    // The pause keeps its 80 ms instead of being lengthened to 250, and its silType in the stream
    // is 0 although the item carried 1.
    EXPECT_EQ(stream(), "k a t s #:80:0");

    // A last word without sounds leaves the final pause to the end of the sentence.
    s = test::ProsodyItems();
    s.word("cats", "NNS", "k a t s *");
    // Without sounds this word has no phone to put a pause after. The pause then comes out as 500,
    // not the 250 that follows a last word with sounds.
    s.word("etc", "FW");
    phrase(false, quietTrees());
    EXPECT_EQ(stream(), "k a t s #:500:2");
}

TEST_F(EnProsodyPhrasing, BitonalAccentsAreReducedAfterTheFirstInAPhrase) {
    SgmItem on;
    on.code = SGM_EMD;
    on.number = 1;
    s.add(on);
    s.word("old", "JJ", "ou l d *");
    SgmItem off;
    off.code = SGM_EMF;
    s.add(off);
    s.word("grey", "JJ", "g r ei *");
    s.word("cats", "NNS", "k a t s *");
    s.word("ran", "VBD", "r a n *");
    SgmItem down;
    down.code = SGM_EMD;
    down.number = -1;
    s.add(down);
    s.word("far", "RB", "f aa *");
    used = s.build(nullptr);
    assignWordStrength(s.lists());
    // Break and accent placement is left out on purpose: the accents below are set by hand, so the
    // result shows reconciliation alone.
    const std::vector<ANode *> words = s.wordNodes();
    // Takes the last syllable without a check, so it may only be used for words that have sounds.
    auto syllable = [&](size_t w) { return linked(words[w], s.syllables.get()).back()->cell; };
    for (size_t w : {0, 1})
        cell_iset(cellkey::accent, ACCENT_L_PLUS_H, syllable(w));
    for (size_t w : {2, 4})
        cell_iset(cellkey::accent, ACCENT_H, syllable(w));
    cell_iset(cellkey::boundary, 2, syllable(4));
    reconcileAccents(s.lists());
    // The emphasised L+H* stays, the next becomes H*, the H* after it goes; the de-emphasised
    // word loses its accent.
    EXPECT_EQ(lastSyllables(cellkey::accent), (std::vector<int32_t>{3, 1, 0, 0, 0}));
}

} // namespace
