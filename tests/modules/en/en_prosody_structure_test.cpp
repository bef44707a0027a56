/*
 * Each test adds brackets, words and other items to a ProsodyItems in the order of the spoken
 * text, calls build, and then walks the linked lists that come out: syntax, words, syllables,
 * phonemes and items. Nodes of different lists hang on one another's rings, so the checks either
 * pick the neighbours of one list with linked or follow the ring by hand where order across lists
 * matters. Warnings pass through a reporter into a capturing trace and are compared as whole
 * texts. Tables of cases build a fresh ProsodyItems for each row but share the fixture's reporter
 * and trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosody_codes.h"
#include "modules/en/en_prosody_structure.h"
#include "support/capture_trace.h"
#include "support/en_prosody_items.h"

using namespace tessivane;

namespace {

// Warnings are compared character by character, so this name and the line numbers given to at()
// are part of what the tests pin down.
constexpr const char *SOURCE = "modules/english/en_prosody/en_prosody_get_strm";

using test::linked;

// A missing text becomes "(null)", because building a std::string from a null pointer is
// undefined; it also keeps a missing text apart from an empty one.
std::string textOf(const ANode *node) {
    const char *text = cell_pget(cellkey::text, node->cell);
    return text ? text : "(null)";
}

// Keeps the order of the nodes, so one comparison checks both the values and their sequence.
std::vector<int32_t> integers(const std::vector<ANode *> &nodes, const char *key) {
    std::vector<int32_t> values;
    for (const ANode *node : nodes)
        values.push_back(cell_iget(key, node->cell));
    return values;
}

class EnProsodyStructure : public ::testing::Test {
protected:
    EnProsodyStructure() : reporter(&trace, 0, nullptr, "en_prosody"), binding(&reporter) {}

    std::string warnings() const { return trace.texts(TessivaneTrace::TRACE_WARNING); }
    static std::string at(int line, const std::string &text) {
        return std::string(SOURCE) + " (line " + std::to_string(line) + "): " + text + "\n";
    }

    // Finds only nodes of the words list; a hyphen on the same ring belongs to the punctuation
    // list and is left out.
    std::vector<ANode *> words() const { return linked(s.words->root, s.words.get()); }
    std::vector<ANode *> syllablesOf(const ANode *word) const {
        return linked(word, s.syllables.get());
    }

    // Declaration order matters here: the reporter takes the address of the trace and the binding
    // that of the reporter, so each must be constructed before its user and destroyed after it.
    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
    test::ProsodyItems s;
};

TEST_F(EnProsodyStructure, BracketsBecomeConstituentsAndStrayWordsGetTheirOwn) {
    s.bracket("(NP");
    s.word("old", "JJ", "ou l d *");
    s.word("man", "NN", "m a n *");
    s.bracket(")");
    s.word("ran", "VBD", "r a n *");
    s.build(&reporter);

    const std::vector<ANode *> constituents = linked(s.syntax->root, s.syntax.get());
    ASSERT_EQ(constituents.size(), 2u);
    // Form 3 comes from "(NP"; 6 is the form of the constituent made for "ran", which arrives
    // after the bracket has closed.
    EXPECT_EQ(integers(constituents, cellkey::form), (std::vector<int32_t>{3, 6}));
    const std::vector<ANode *> all = words();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(linked(constituents[0], s.words.get()), (std::vector<ANode *>{all[0], all[1]}));
    EXPECT_EQ(linked(constituents[1], s.words.get()), (std::vector<ANode *>{all[2]}));
    // A word's ring: its constituent, its syllables, its parent.
    ASSERT_EQ(all[0]->linkCount, 3);
    // The transcription has no dot and so gives one syllable, which makes three links with the
    // constituent and the parent. The ring pointer is the sentinel: next is the first link and
    // previous the last.
    EXPECT_EQ(all[0]->ring->next->target, constituents[0]);
    EXPECT_EQ(all[0]->ring->previous->target, s.words->root);
    EXPECT_EQ(warnings(), at(247, "word \"ran\" outside syntactic tree"));
}

TEST_F(EnProsodyStructure, BracketProblemsAreReportedAndRepaired) {
    struct Case {
        std::vector<const char *> brackets;
        std::string warning;
        size_t constituents;
    };
    // A stray ")" is dropped and the following NP still counts, while "[NP" makes no constituent.
    // In the last two rows NP lies inside S, so the root holds one constituent whether one or two
    // brackets stay open.
    for (const Case &c : {
             Case{{")", "(NP", ")"}, at(187, ") found with no corresponding ("), 1},
             Case{{"[NP"}, at(191, "cannot interpret \"bracket=[NP\""), 0},
             Case{{"(S", "(NP", ")"}, at(291, "1 ( found with no corresponding )"), 1},
             Case{{"(S", "(NP"}, at(291, "2 ( found with no corresponding )"), 1},
         }) {
        test::ProsodyItems items;
        // The trace outlives each row; without clearing it, warnings() would also return those of
        // the rows before.
        trace.records.clear();
        for (const char *bracket : c.brackets)
            items.bracket(bracket);
        items.build(&reporter);
        EXPECT_EQ(warnings(), c.warning) << c.brackets[0];
        EXPECT_EQ(linked(items.syntax->root, items.syntax.get()).size(), c.constituents);
        // Even with brackets left open, build must end with the syntax list back at its root.
        EXPECT_EQ(items.syntax->current, items.syntax->root);
    }
}

TEST_F(EnProsodyStructure, HyphenatedWordsSplitAroundAHyphenNode) {
    struct Case {
        const char *text;
        const char *first;
        const char *second;
    };
    // The bar in the transcription causes the split, not the spelling: "cooperate" has no hyphen
    // and still gives two words. Its whole text stays with the first, and the second gets an empty
    // text, not a missing one.
    for (Case c : {Case{"well-known", "well", "known"}, Case{"cooperate", "cooperate", ""}}) {
        test::ProsodyItems items;
        items.bracket("(NP");
        items.word(c.text, "JJ", "w e l * | n ou n");
        items.bracket(")");
        items.build(&reporter);

        // The words root: the first part, the hyphen, the second part.
        std::vector<const ANode *> ring;
        // Walked by hand because linked returns nodes of a single list, and the order of words and
        // hyphen together is what counts.
        for (const XLink *l = items.words->root->ring->next; l != items.words->root->ring;
             l = l->next)
            ring.push_back(l->target);
        ASSERT_EQ(ring.size(), 3u) << c.text;
        EXPECT_EQ(textOf(ring[0]), c.first);
        EXPECT_EQ(ring[1]->list, items.punctuation.get());
        EXPECT_EQ(textOf(ring[1]), "-");
        EXPECT_EQ(cell_iget(cellkey::tag, ring[1]->cell), findProsodyTag(&reporter, ":"));
        EXPECT_STREQ(cell_pget(cellkey::Lngst_comment, ring[1]->cell), "_HYPHEN_");
        EXPECT_EQ(textOf(ring[2]), c.second);
        EXPECT_EQ(cell_iget(cellkey::tag, ring[2]->cell), findProsodyTag(&reporter, "JJ"));

        const std::vector<ANode *> np = linked(items.syntax->root, items.syntax.get());
        ASSERT_EQ(np.size(), 1u);
        // The two parts do not hang directly on the NP but on a constituent of form 6 inside it.
        const std::vector<ANode *> own = linked(np[0], items.syntax.get());
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(cell_iget(cellkey::form, own[0]->cell), 6);
        // The casts only match the pointer type that linked returns; no node is changed.
        EXPECT_EQ(
            linked(own[0], items.words.get()),
            (std::vector<ANode *>{const_cast<ANode *>(ring[0]), const_cast<ANode *>(ring[2])}));
        // Each side of the bar holds one syllable, and each must go to its own word.
        EXPECT_EQ(linked(ring[0], items.syllables.get()).size(), 1u);
        EXPECT_EQ(linked(ring[2], items.syllables.get()).size(), 1u);
    }
    EXPECT_TRUE(warnings().empty()) << warnings();
}

TEST_F(EnProsodyStructure, PausesAndItemsKeepTheirPlaceInThePhonemeStream) {
    SilItem sil;
    sil.silType = 1;
    sil.duration = 120;
    MarkerItem marker;
    s.bracket("(S");
    s.word("go", "VB", "g ou *");
    s.add(sil);
    s.add(marker);
    s.word("now", "RB", "n au *");
    s.bracket(")");
    s.build(&reporter);

    // Phonemes are written by label and the cells of other lists by item type in angle brackets.
    // The six numbers expected below are the six items added: "(S", "go", the pause, the marker,
    // "now" and ")". Brackets and words both show as 8.
    std::string stream;
    const ANode *root = s.phonemes->root;
    for (const XLink *l = root->ring->next; l != root->ring; l = l->next) {
        if (l->target->list == s.phonemes.get())
            stream += std::string(cell_pget(cellkey::label, l->target->cell)) + " ";
        else
            stream += "<" + std::to_string(cell_iget(cellkey::item_type, l->target->cell)) + "> ";
    }
    // Each LNGST item cell comes before its word's phonemes; a SIL item's pause before its cell.
    EXPECT_EQ(stream, "<8> <8> g ou # <2> <12> <8> n au <8> ");
    // The five are g, ou, the pause, n and au, so index 2 is the pause.
    const std::vector<ANode *> pauses = linked(root, s.phonemes.get());
    ASSERT_EQ(pauses.size(), 5u);
    // The pause phoneme has silType 0 although the item was given 1; its duration of 120 is
    // carried over and read as a floating-point value.
    EXPECT_EQ(cell_iget(cellkey::silType, pauses[2]->cell), 0);
    EXPECT_EQ(cell_fget(cellkey::duration, pauses[2]->cell), 120.0);
    // The item cells stay in the items list; the data cells left it.
    EXPECT_EQ(linked(s.items->root, s.items.get()).size(), 6u);
}

TEST_F(EnProsodyStructure, WordsGetTagClassEmphasisAndRecentMentions) {
    struct Case {
        const char *word;
        const char *tag;
        // The word can decide as well as the tag: "Were" and "ran" are both VBD but get 26 and 25.
        // For a double tag the second code is multiplied by 32 and added, so "NN|POS" gives 17 +
        // 19 * 32 = 625.
        int32_t tagClass;
        // -1 means that the word gets no position, as for "the" or for "dog" under a double tag.
        // Otherwise a first mention gives 0; "dog" gives 1 when repeated at once and 2 after "cat"
        // has come between.
        int32_t stackPos;
    };
    const Case cases[] = {
        {"have", "VB", 26, -1}, {"dog", "NN", 17, 0},
        {"dog", "NN", 17, 1},   {"cat", "NN", 17, 0},
        {"dog", "NN", 17, 2},   {"Were", "VBD", 26, -1},
        {"ran", "VBD", 25, 0},  {"big", "JJ", 9, 0},
        {"the", "DT", 13, -1},  {"dog", "NN|POS", 17 + 19 * 32, -1},
    };
    s.bracket("(S");
    for (const Case &c : cases)
        s.word(c.word, c.tag, "d o g *");
    // Added after the table's words and before "now", so it may mark only the word that follows
    // it.
    SgmItem emphasis;
    emphasis.code = SGM_EMD;
    emphasis.number = 2;
    s.add(emphasis);
    s.word("now", "RB", "n au *");
    s.bracket(")");
    s.build(&reporter);

    const std::vector<ANode *> all = words();
    ASSERT_EQ(all.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cell_iget(cellkey::tag, all[i]->cell), cases[i].tagClass) << i;
        EXPECT_EQ(cell_iget(cellkey::stack_pos, all[i]->cell), cases[i].stackPos) << i;
        // Checks the type of the value, not its number, to see that the later emphasis did not
        // reach back to these words.
        EXPECT_EQ(cell_get_value_type(cellkey::emphasis, all[i]->cell), 0) << i;
    }
    EXPECT_EQ(cell_iget(cellkey::emphasis, all.back()->cell), 2);
    EXPECT_TRUE(warnings().empty()) << warnings();
}

TEST_F(EnProsodyStructure, StressMarksAreFixedAndSyllablesFindTheirNucleus) {
    struct Case {
        const char *tag;
        int emphasis;
        const char *xsc;
        // One value per syllable after the marks are fixed: 3 for "*", 2 for "~". Among unmarked
        // syllables those with "@" expect 0 and the vowelless "s -" expects 1.
        std::vector<int32_t> stress;
        std::vector<int32_t> morpheme;
        // One value per phoneme, all syllables in a row: 1 before the nucleus, 2 on it, 3 after
        // it. "s t r ii t." gives 1, 1, 1, 2, 3. Without a nucleus, as in "s p", each phoneme gets
        // 1.
        std::vector<int32_t> positions;
    };
    // In "p @ . t ei . t @ n=" only the middle syllable has a full vowel, so the stress is 0, 3,
    // 0. For the nucleus, "m n= l" picks n=, which outranks both neighbours, giving 1, 2, 3. Dots
    // with nothing between them make no syllable, so ". * s t r ii t. ." has a single stress
    // value.
    const Case cases[] = {
        // No mark: the last syllable with a full vowel.
        {"NN", 0, "k a . t @", {3, 0}, {0, 0}, {1, 2, 1, 2}},
        {"NN", 0, "p @ . t ei . t @ n=", {0, 3, 0}, {0, 0, 0}, {1, 2, 1, 2, 1, 2, 3}},
        // A content word's last "~" becomes primary when it has no "*".
        {"NN", 0, "~ b i . ~ t ou", {2, 3}, {0, 0}, {1, 2, 1, 2}},
        // A function word's "*" is lowered unless emphasised or it has a "~".
        {"DT", 0, "dh @ *", {2}, {0}, {1, 2}},
        {"DT", 1, "dh @ *", {3}, {0}, {1, 2}},
        {"IN", 0, "* i n . ~ t u", {3, 2}, {0, 0}, {2, 3, 1, 2}},
        {"DT", 0, "dh @", {0}, {0}, {1, 2}},
        // Morpheme boundaries, glued boundaries, empty syllables.
        {"NN", 0, "* k a t + . s -", {3, 1}, {1, 0}, {1, 2, 3, 1}},
        {"NN", 0, ". * s t r ii t. .", {3}, {0}, {1, 1, 1, 2, 3}},
        // Nucleus classes: n, m < l < n=, m= < l= < @ < full vowel.
        {"NN", 0, "* n l", {3}, {0}, {1, 2}},
        {"NN", 0, "* m n= l", {3}, {0}, {1, 2, 3}},
        {"NN", 0, "* b o t l= @", {3}, {0}, {1, 2, 3, 3, 3}},
        {"NN", 0, "* s p", {3}, {0}, {1, 1}},
    };
    for (const Case &c : cases) {
        test::ProsodyItems items;
        items.bracket("(S");
        // Has to be added before the word, since emphasis applies to the next one.
        if (c.emphasis) {
            SgmItem emphasis;
            emphasis.code = SGM_EMD;
            emphasis.number = int16_t(c.emphasis);
            items.add(emphasis);
        }
        items.word("w", c.tag, c.xsc);
        items.bracket(")");
        items.build(&reporter);

        const std::vector<ANode *> all = linked(items.words->root, items.words.get());
        ASSERT_EQ(all.size(), 1u);
        const std::vector<ANode *> syllables = linked(all[0], items.syllables.get());
        EXPECT_EQ(integers(syllables, cellkey::lex_stress), c.stress) << c.xsc;
        EXPECT_EQ(integers(syllables, cellkey::morpheme), c.morpheme) << c.xsc;
        std::vector<int32_t> positions;
        for (const ANode *syllable : syllables) {
            // The link also runs back: each syllable leads to its word and to no other.
            EXPECT_EQ(linked(syllable, items.words.get()), (std::vector<ANode *>{all[0]}));
            for (int32_t p : integers(linked(syllable, items.phonemes.get()), cellkey::position))
                positions.push_back(p);
        }
        EXPECT_EQ(positions, c.positions) << c.xsc;
    }
    EXPECT_TRUE(warnings().empty()) << warnings();
}

TEST_F(EnProsodyStructure, PhonemePositionCountsWithinSyllableAndWord) {
    SilItem sil;
    s.bracket("(S");
    s.word("button", "NN", "b uh * . t @ n");
    s.add(sil);
    s.bracket(")");
    s.build(&reporter);

    struct Expected {
        int wordSyllables, syllableRank, syllablePhonemes, phonemeRank;
    };
    // "b uh" is the first of two syllables and has two phonemes; "t @ n" is the second and has
    // three. The last row is the pause, which belongs to no syllable and gives zeros.
    const std::vector<Expected> expected = {{2, 1, 2, 1}, {2, 1, 2, 2}, {2, 2, 3, 1},
                                            {2, 2, 3, 2}, {2, 2, 3, 3}, {0, 0, 0, 0}};
    const ProsodyLists lists = s.lists();
    dlist_rewind(s.phonemes.get());
    // Passes the item cells of "(S" and "button", which stand before the first phoneme.
    dlist_step_link(s.phonemes.get(), 2);
    size_t i = 0;
    while (dlist_step_link(s.phonemes.get(), 1)) {
        // Item cells share the ring with the phonemes. Where the descent fails the loop moves on
        // without counting, which keeps i in step with the table.
        if (!dlist_descend(s.phonemes.get()))
            continue;
        ASSERT_LT(i, expected.size());
        // Takes only the lists, so the list's current position decides which phoneme is measured;
        // the descent above must come first.
        PhonemePosition p = phonemePosition(lists);
        EXPECT_EQ(p.wordSyllables, expected[i].wordSyllables) << i;
        EXPECT_EQ(p.syllableRank, expected[i].syllableRank) << i;
        EXPECT_EQ(p.syllablePhonemes, expected[i].syllablePhonemes) << i;
        EXPECT_EQ(p.phonemeRank, expected[i].phonemeRank) << i;
        ++i;
        dlist_next(s.phonemes.get());
    }
    // The assertion in the loop catches too many phonemes, this one too few.
    EXPECT_EQ(i, expected.size());
}

TEST_F(EnProsodyStructure, CellsPastTheReserveAreOwnedByTheirNodes) {
    // Gives sixty syllables of one phoneme each, thus 120 cells for a word and 240 for both.
    std::string xsc = "*";
    for (int i = 0; i < 60; ++i)
        xsc += " a .";
    s.bracket("(S");
    s.word("long", "NN", xsc.c_str());
    s.word("longer", "NN", xsc.c_str());
    s.bracket(")");
    // The result stops at the size of the reserve although more cells are needed.
    EXPECT_EQ(s.build(&reporter), test::ProsodyItems::RESERVE);

    // Syllable and phoneme alternate: the 200th cell is the 100th phoneme, the 201st a syllable.
    const std::vector<ANode *> all = words();
    ASSERT_EQ(all.size(), 2u);
    const std::vector<ANode *> syllables = syllablesOf(all[1]);
    ASSERT_EQ(syllables.size(), 60u);
    // The first word takes cells 0 to 119. Syllable 39 of the second is at 120 + 2 * 39 = 198 and
    // its phoneme at 199, so syllable 40 is the first one past the reserve.
    EXPECT_EQ(syllables[39]->cell, s.reserve[198].get());
    EXPECT_NE(syllables[40]->cell, s.reserve[199].get());
    for (int i = 40; i < 60; ++i) {
        for (const auto &cell : s.reserve)
            ASSERT_NE(syllables[i]->cell, cell.get());
        // A node that owns its cell carries a release function. Cells from the reserve must have
        // none, because the reserve's own pointers free them and a second release would free them
        // twice.
        EXPECT_NE(syllables[i]->release, nullptr);
    }
    EXPECT_EQ(syllables[39]->release, nullptr);
}

} // namespace
