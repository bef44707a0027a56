/*
 * Checks the helpers behind English prosody: turning tag texts and constituent labels into codes,
 * reading values off the last word or its linked constituent, classifying a sentence, and putting
 * pauses into the phoneme ring. A base fixture captures warnings in a trace, and two derived
 * fixtures build linked lists on top of it, one for a sentence and one for phones with items
 * between them. Where a list stands after a call is part of the tested result, so tests position a
 * list first and read its node or cursor afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosody_codes.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// The tests compare whole trace texts, so the wording, the quotes and the closing newline all have
// to match what the lookup emits.
constexpr const char *TAG_WARNING =
    "modules/english/en_prosody/en_prosody_t_tags (line 89): tag \"%s\" not recognised\n";
constexpr const char *FORM_WARNING =
    "modules/english/en_prosody/en_prosody_t_forms (line 49): form \"%s\" not recognised\n";

// Fills the one %s of a warning format. The buffer holds 199 characters and snprintf cuts off
// anything longer, so a long test text would make the expected warning too short.
std::string warning(const char *format, const char *text) {
    char line[200];
    snprintf(line, sizeof line, format, text);
    return line;
}

class EnProsodyCodes : public ::testing::Test {
protected:
    EnProsodyCodes() : reporter(&trace, 0, nullptr, "en_prosody"), binding(&reporter) {}

    // The declaration order matters: the reporter takes the address of the trace and the binding
    // that of the reporter. Members are built in this order and destroyed in reverse, so neither
    // address outlives its object.
    test::CaptureTrace trace;
    Reporter reporter;
    ScopedTarchReporter binding;
};

TEST_F(EnProsodyCodes, TagTextsPackTheirParts) {
    struct Case {
        const char *tag;
        int32_t code;
    };
    // Each part of a tag takes five bits, the first part lowest: "NN|POS" is 17 + 19 * 32 = 625.
    // An empty middle part still uses up its five bits, which is why VB in "NN||VB" is multiplied
    // by 1024 and not by 32. An unknown first part uses none, so "XYZ|NN" equals plain "NN".
    for (Case c : {
             Case{"NN|POS", 17 + 19 * 32},
             Case{"XYZ|NN", 17},
             Case{"NN||VB", 17 + 25 * 1024},
             Case{"NN|", 17},
             Case{"VB", 25},
             Case{"VBZ|RB", 25 + 10 * 32},
             Case{"PP$", 20},
             Case{"\"", 5},
             Case{"``", 6},
             Case{"$", 22},
             Case{"WRB", 29},
             Case{"F", 1},
             // Six parts fill 30 bits; a seventh has no room.
             Case{"NN|NN|NN|NN|NN|VB|VB", 17 | 17 << 5 | 17 << 10 | 17 << 15 | 17 << 20 | 25 << 25},
         })
        EXPECT_EQ(findProsodyTag(&reporter, c.tag), c.code) << c.tag;
    // This also covers "XYZ|NN": an unknown part followed by a known one passes without a warning.
    EXPECT_TRUE(trace.records.empty());
    // Empty and null texts give 0 silently, whereas an unknown text gives the same 0 with a
    // warning. Only the trace tells the two apart.
    EXPECT_EQ(findProsodyTag(&reporter, ""), 0);
    EXPECT_EQ(findProsodyTag(&reporter, nullptr), 0);
    EXPECT_TRUE(trace.records.empty());

    // The first part takes the first character even when it is a '|'.
    for (const char *unknown : {"XYZ", "|NN", "|", "nn"})
        EXPECT_EQ(findProsodyTag(&reporter, unknown), 0) << unknown;
    // Comparing the joined texts checks the number and the order of the warnings as well as their
    // wording. "nn" is among them because the lookup is case sensitive.
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING),
              warning(TAG_WARNING, "XYZ") + warning(TAG_WARNING, "|NN") +
                  warning(TAG_WARNING, "|") + warning(TAG_WARNING, "nn"));
}

TEST_F(EnProsodyCodes, ConstituentLabelsGiveForms) {
    struct Case {
        const char *label;
        int32_t form;
    };
    // Several labels share a form, such as S and SBARQ with 2. Form 6 is both the code of PRT and
    // X and the fallback for an empty, null or unknown label.
    for (Case c : {Case{"ADJP", 0},
                   {"WHADVP", 1},
                   {"SBARQ", 2},
                   {"S", 2},
                   {"NP", 3},
                   {"WHPP", 4},
                   {"VP", 5},
                   {"PRT", 6},
                   {"X", 6},
                   {"", 6}})
        EXPECT_EQ(findProsodyForm(&reporter, c.label), c.form) << c.label;
    EXPECT_EQ(findProsodyForm(&reporter, nullptr), 6);
    EXPECT_TRUE(trace.records.empty());
    // Labels have to match in full: a suffix as in "NP-SBJ" is not stripped and case is not
    // folded, so both texts warn and fall back to 6.
    EXPECT_EQ(findProsodyForm(&reporter, "NP-SBJ"), 6);
    EXPECT_EQ(findProsodyForm(&reporter, "np"), 6);
    EXPECT_EQ(trace.texts(TessivaneTrace::TRACE_WARNING),
              warning(FORM_WARNING, "NP-SBJ") + warning(FORM_WARNING, "np"));
}

// A sentence of words, punctuation and constituents, built as the structure builder links them.
class EnSentence : public EnProsodyCodes {
protected:
    EnSentence()
        : words(dlist_create("words")), punctuation(dlist_create("punctuation")),
          syntax(dlist_create("syntax")), syllables(dlist_create("syllables")) {}

    // A new last child of the list's root carrying a cell; the list stands on it.
    Cell *appendChild(DList *list) {
        CellPtr cell = cell_new();
        // The raw pointer is taken while the local still owns the cell, because the move below
        // hands ownership to the list.
        Cell *raw = cell.get();
        // Going to the end of the root's ring first makes the new link the last one. Stepping onto
        // that link and descending leaves the list on the new node, which is the node a following
        // dlist_link picks up.
        dlist_rewind(list);
        dlist_step_link(list, 2);
        EXPECT_EQ(dlist_add_owned(list, std::move(cell), 0), 1);
        dlist_step_link(list, 0);
        EXPECT_EQ(dlist_descend(list), 1);
        return raw;
    }

    // Stores the packed tag code, not the text. The lookup reports to the fixture's trace, so a
    // misspelt tag in a test also breaks its check for an empty trace.
    Cell *word(const char *tag, int32_t breakIndex = 0, int32_t syntaxIndex = 0) {
        Cell *cell = appendChild(words.get());
        cell_iset(cellkey::tag, findProsodyTag(&reporter, tag), cell);
        cell_iset(cellkey::break_index, breakIndex, cell);
        cell_iset(cellkey::syntax_index, syntaxIndex, cell);
        return cell;
    }

    void mark(const char *text) {
        Cell *cell = appendChild(punctuation.get());
        cell_pset_nocopy(cellkey::text, text, cell);
        // The words root links to the mark after the words so far.
        dlist_rewind(words.get());
        dlist_step_link(words.get(), 2);
        dlist_rewind(punctuation.get());
        dlist_step_link(punctuation.get(), 0);
        dlist_descend(punctuation.get());
        dlist_link(words.get(), punctuation.get(), 0);
    }

    // Members of a derived class are destroyed before those of its base, so these lists go while
    // the reporter is still bound.
    DListPtr words, punctuation, syntax, syllables;
};

TEST_F(EnSentence, LastWordReaders) {
    // Without words both readers give 0 and leave the list on its root.
    EXPECT_EQ(lastBreakIndex(words.get()), 0);
    EXPECT_EQ(lastSyntaxIndex(words.get()), 0);
    EXPECT_EQ(words->current, words->root);
    word("DT", 0, 1);
    Cell *last = word("NN", 4, 3);
    // The mark becomes the last link of the words root, so the readers have to pass over it to
    // reach the last word.
    mark(".");
    EXPECT_EQ(lastBreakIndex(words.get()), 4);
    EXPECT_EQ(dlist_get_cell(words.get()), last);
    // The first reader left the list on the last word. Rewinding shows that the second one finds
    // the word by itself.
    dlist_rewind(words.get());
    EXPECT_EQ(lastSyntaxIndex(words.get()), 3);
    EXPECT_EQ(dlist_get_cell(words.get()), last);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnSentence, LinkedFormIsTheFirstConstituentOfTheWord) {
    Cell *outer = appendChild(syntax.get());
    cell_iset(cellkey::form, 2, outer);
    // The NP is added last, so the syntax list stands on it and the first link to syntax below
    // picks it up. Reaching the S takes the walk back from the end of the root's ring.
    Cell *inner = appendChild(syntax.get());
    cell_iset(cellkey::form, 3, inner);
    appendChild(syllables.get());
    word("NN");
    // The word's ring: its parent, a syllable, the NP, the S.
    dlist_step_link(words.get(), 2);
    dlist_link(words.get(), syllables.get(), 0);
    dlist_link(words.get(), syntax.get(), 0);
    dlist_rewind(syntax.get());
    dlist_step_link(syntax.get(), 2);
    dlist_step_link(syntax.get(), 1);
    dlist_descend(syntax.get());
    dlist_link(words.get(), syntax.get(), 0);
    // Moves the syntax list off the S, so that finding it on the NP afterwards must be the work of
    // linkedForm.
    dlist_rewind(syntax.get());
    EXPECT_EQ(linkedForm(words.get(), syntax.get()), 3);
    EXPECT_EQ(dlist_get_cell(syntax.get()), inner);

    // This word has no constituent link. The result is the fallback form 6, and the syntax list
    // stays where the previous call left it.
    word("VB");
    EXPECT_EQ(linkedForm(words.get(), syntax.get()), 6);
    EXPECT_EQ(dlist_get_cell(syntax.get()), inner);
}

TEST_F(EnSentence, SentenceTypes) {
    struct Case {
        std::vector<const char *> tags;
        const char *mark;
        SentenceType type;
    };
    // A question mark gives a wh-question when any word has a wh-tag as its first part, even the
    // third word as with WDT. An exclamation mark or a full stop decides the type alone, despite
    // the leading WP.
    for (const Case &c : {
             Case{{"WRB", "VBZ", "PRP"}, "?", SENTENCE_WH_QUESTION},
             Case{{"VBZ", "PRP", "WDT"}, "?", SENTENCE_WH_QUESTION},
             Case{{"VBZ", "PRP"}, "?", SENTENCE_QUESTION},
             Case{{"NN|WRB"}, "?", SENTENCE_QUESTION}, // only the first tag counts
             Case{{"WP", "VBZ"}, "!", SENTENCE_EXCLAMATION},
             Case{{"WP", "VBZ"}, ".", SENTENCE_PLAIN},
             Case{{"WP", "VBZ"}, nullptr, SENTENCE_PLAIN},
         }) {
        // All rows share the fixture's lists, so both are emptied before the next sentence is
        // built.
        dlist_clear(words.get());
        dlist_clear(punctuation.get());
        // The leading comma means a sentence is never without punctuation here. In the row without
        // a closing mark it is the only mark, and the result is plain.
        mark(",");
        for (const char *tag : c.tags)
            word(tag);
        if (c.mark)
            mark(c.mark);
        EXPECT_EQ(sentenceType(words.get(), punctuation.get()), c.type)
            << c.tags[0] << " " << (c.mark ? c.mark : "(none)");
    }
    // The words of the last row are still in place, so this covers words without any punctuation.
    dlist_clear(punctuation.get());
    EXPECT_EQ(sentenceType(words.get(), punctuation.get()), SENTENCE_PLAIN);
    EXPECT_TRUE(trace.records.empty());
}

// The phonemes root's ring with item links among the phones, and the pause insertion on it.
class EnInsertPause : public EnProsodyCodes {
protected:
    EnInsertPause() : items(dlist_create("items")), phonemes(dlist_create("phonemes")) {
        for (auto &cell : reserve)
            cell = cell_new();
    }

    // A phone (or pause, with a silType) appended to the ring.
    void phone(const char *label, int32_t silType = -1, double duration = 80) {
        // A silType of -1 leaves the key unset, so an ordinary phone has no silType at all, which
        // differs from a pause whose silType is 0.
        CellPtr cell = cell_new();
        cell_pset_nocopy(cellkey::label, label, cell.get());
        cell_fset(cellkey::duration, duration, cell.get());
        if (silType >= 0)
            cell_iset(cellkey::silType, silType, cell.get());
        node_step_cursor(phonemes->root, 2);
        ASSERT_EQ(dlist_add_owned(phonemes.get(), std::move(cell), 0), 1);
    }

    // An item node whose link is appended to the ring.
    void item(int32_t type, int32_t sgmType = 0) {
        CellPtr cell = cell_new();
        cell_iset(cellkey::item_type, type, cell.get());
        if (type == ITEM_SGM)
            cell_iset(cellkey::sgm_type, sgmType, cell.get());
        // The item becomes a node of its own list first. The list has to stand on that node before
        // dlist_link can put a link to it at the end of the phoneme ring.
        dlist_rewind(items.get());
        dlist_step_link(items.get(), 2);
        ASSERT_EQ(dlist_add_owned(items.get(), std::move(cell), 0), 1);
        dlist_step_link(items.get(), 0);
        ASSERT_EQ(dlist_descend(items.get()), 1);
        node_step_cursor(phonemes->root, 2);
        ASSERT_EQ(dlist_link(phonemes.get(), items.get(), 0), 1);
    }

    // The ring in order: phone labels (pauses with their duration), item codes in brackets.
    std::string ring() const {
        std::string out;
        const ANode *root = phonemes->root;
        // The ring is closed: the walk starts behind the root's own entry and stops on coming back
        // to it. It follows links only and moves no cursor, so tests can call it between an
        // insertion and a cursor check.
        for (const XLink *l = root->ring->next; l != root->ring; l = l->next) {
            const Cell *cell = l->target->cell;
            if (!out.empty())
                out += " ";
            if (l->target->list == items.get()) {
                int32_t type = cell_iget(cellkey::item_type, cell);
                out += type == ITEM_SGM
                           ? "[SGM" + std::to_string(cell_iget(cellkey::sgm_type, cell)) + "]"
                           : "[" + std::string(getItemTypeName(type)) + "]";
                continue;
            }
            const char *label = cell_pget(cellkey::label, cell);
            out += label;
            if (label[0] == '#' || label[0] == '^')
                out += std::to_string(int(cell_fget(cellkey::duration, cell)));
        }
        return out;
    }

    // The count in reserveUsed carries over from call to call, so each new pause takes the next
    // unused cell of the reserve.
    int insert(const char *label, double duration, int32_t silType, int direction, bool keep) {
        return insertPause(items.get(), phonemes.get(), label, duration, silType, direction, keep,
                           reserve, reserveUsed);
    }

    DListPtr items, phonemes;
    std::array<CellPtr, 200> reserve;
    int reserveUsed = 0;
};

TEST_F(EnInsertPause, NewPauseGoesAfterTheWordsMarkers) {
    phone("t");
    item(ITEM_MARKER);
    item(ITEM_SGM, 36); // weaker than STG: the scan goes on
    item(ITEM_MARKER);
    item(ITEM_LNGST);
    item(ITEM_MARKER);
    phone("a");
    // Cursor positions count links from 1, so this puts the cursor on "t". The scan passes links 2
    // to 4 and stops before LNGST. The pause becomes link 5 and the cursor ends on link 4, the
    // marker before it.
    ASSERT_EQ(dlist_set_cursor(phonemes.get(), 1), 1);
    ASSERT_EQ(insert("^", 270, 2, 1, false), 1);
    EXPECT_EQ(ring(), "t [MARKER] [SGM36] [MARKER] ^270 [LNGST] [MARKER] a");
    EXPECT_EQ(dlist_get_cursor(phonemes.get()), 4);
    EXPECT_EQ(reserveUsed, 1);
    EXPECT_EQ(cell_iget(cellkey::silType, reserve[0].get()), 2);
    EXPECT_EQ(cell_get_value_type(cellkey::label, reserve[0].get()), KEY_POINTER);

    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnInsertPause, StrongItemsStopTheInsertionPoint) {
    // SGM 38 stops the scan where SGM 36 in the test above did not. The pause therefore comes
    // directly after the phone, ahead of even the first item.
    for (auto [type, sgm] : {std::pair{ITEM_SIL, 0}, {ITEM_SGM, 38}}) {
        dlist_clear(phonemes.get());
        dlist_clear(items.get());
        phone("t");
        item(type, sgm);
        item(ITEM_MARKER);
        phone("a");
        dlist_set_cursor(phonemes.get(), 1);
        insert("#", 340, 3, 1, false);
        std::string first = type == ITEM_SIL ? "[SIL]" : "[SGM38]";
        EXPECT_EQ(ring(), "t #340 " + first + " [MARKER] a");
    }
}

TEST_F(EnInsertPause, ExistingPauseIsKeptOrRetimed) {
    // silType 0 (a pause of the input): it stays as it is, and no pause is added beside it.
    phone("t");
    item(ITEM_MARKER);
    phone("#", 0, 100);
    phone("a");
    dlist_set_cursor(phonemes.get(), 1);
    insert("#", 300, 2, 1, false);
    EXPECT_EQ(ring(), "t [MARKER] #100 a");
    EXPECT_EQ(dlist_get_cursor(phonemes.get()), 1);
    EXPECT_EQ(reserveUsed, 0);

    // Another silType: retimed in place, the cursor back where it was.
    dlist_clear(phonemes.get());
    dlist_clear(items.get());
    phone("t");
    item(ITEM_MARKER);
    phone("#", 2, 60);
    phone("a");
    dlist_set_cursor(phonemes.get(), 1);
    // The call asks for "^" but the pause keeps its "#": only its timing changes, from 60 to 450.
    insert("^", 450, 3, 1, false);
    EXPECT_EQ(ring(), "t [MARKER] #450 a");
    EXPECT_EQ(dlist_get_cursor(phonemes.get()), 1);

    // With the keep flag nothing changes and the cursor stays on the pause.
    insert("#", 500, 2, 1, true);
    EXPECT_EQ(ring(), "t [MARKER] #450 a");
    EXPECT_EQ(dlist_get_cursor(phonemes.get()), 3);
    EXPECT_EQ(reserveUsed, 0);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(EnInsertPause, SentenceEndPauseGoesBeforeTrailingMarkers) {
    phone("t");
    phone("a");
    item(ITEM_MARKER);
    item(ITEM_MARKER);
    // Puts the cursor on the last link. Direction 0 scans backwards from there, past both markers
    // to "a".
    node_step_cursor(phonemes->root, 2);
    insert("#", 500, 2, 0, true);
    EXPECT_EQ(ring(), "t a #500 [MARKER] [MARKER]");
    // A sequence that already ends with a pause keeps it.
    node_step_cursor(phonemes->root, 2);
    insert("#", 500, 2, 0, true);
    EXPECT_EQ(ring(), "t a #500 [MARKER] [MARKER]");

    // Nothing in the ring: the pause is its only link.
    dlist_clear(phonemes.get());
    insert("#", 500, 2, 0, true);
    EXPECT_EQ(ring(), "#500");
}

TEST_F(EnInsertPause, FreshCellsOnceTheReserveIsUsedUp) {
    phone("a");
    for (int i = 0; i < 203; ++i) {
        dlist_set_cursor(phonemes.get(), 1);
        // A pause after a pause would be retimed: put each one before the phone instead.
        ASSERT_EQ(insert("#", 10 + i, 2, 0, false), 1);
    }
    // The first 200 calls use up the reserve with durations 10 to 209. The last three get new
    // cells with 210 to 212, and one phone plus 203 pauses makes 204 links.
    EXPECT_EQ(reserveUsed, 200);
    EXPECT_EQ(dlist_link_count(phonemes.get()), 204);
    // The last three pauses carry cells of their own, freed with their nodes.
    int fresh = 0, inReserve = 0;
    for (const XLink *l = phonemes->root->ring->next; l != phonemes->root->ring; l = l->next) {
        const ANode *node = l->target;
        // A node with a release function frees its cell. Nodes on reserve cells have none, because
        // the fixture's array owns those cells.
        if (node->release)
            ++fresh;
        for (const CellPtr &cell : reserve)
            inReserve += node->cell == cell.get();
    }
    EXPECT_EQ(inReserve, 200);
    EXPECT_EQ(fresh, 1 + 3); // the phone's own cell too
    // The duration 212 belongs to the last call, so a cell made outside the reserve is filled in
    // like the others.
    EXPECT_NE(ring().find("#212"), std::string::npos);
}

} // namespace
