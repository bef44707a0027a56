/*
 * Rewrites the phoneme stream of an utterance for connected speech. applyConnectedSpeech goes
 * through it once, left to right, weakening function words, then applying either the American
 * rules or the r rules of the other variants, then marking syllabic consonants. adjustWordEnds is
 * a separate pass that only relabels an r before a non-vowel and certain word-final vowels. Both
 * use Walk, which gets from phoneme to syllable to word through the links between the three lists
 * and keeps those links right when phonemes or syllables are inserted, moved or removed. Labels,
 * positions and stress are read from and written to the nodes' cells.
 */
#include "modules/en/en_connected_speech.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_prosody_nodes.h"

namespace tessivane {

namespace {

using namespace prosody;

// Gives "" for a null phoneme, a missing cell or an absent label, so callers can compare without
// testing. The type is asked first because reading an absent key would report an error.
const char *labelOf(const ANode *phoneme) {
    const Cell *cell = phoneme ? phoneme->cell : nullptr;
    return cell && cell_get_value_type(cellkey::label, cell) ? cell_pget(cellkey::label, cell) : "";
}

bool labelIs(const ANode *phoneme, std::initializer_list<const char *> labels) {
    const char *label = labelOf(phoneme);
    for (const char *l : labels)
        if (strcmp(label, l) == 0)
            return true;
    return false;
}

// cell_pset copies the text into the phoneme's cell, so a temporary string may be passed.
void setLabel(ANode *phoneme, const char *label) {
    cell_pset(cellkey::label, label, phoneme->cell);
}

bool isPause(const ANode *phoneme) {
    return labelIs(phoneme, {"#", "^"});
}

// Holds references to the lists and to the caller's reserve counter, so both must outlive it. Most
// lookups accept null and answer null, 0 or false, which lets them be chained, as in
// wordOf(syllableOf(phoneme)).
class Walk {
public:
    Walk(const Reporter *reporter, const ProsodyLists &lists, ReserveCells reserve,
         int &reserveUsed)
        : reporter(reporter), lists(lists), reserve(reserve), reserveUsed(reserveUsed) {}

    bool isVowel(const ANode *phoneme) const {
        // Pauses are sorted out before the label is looked up as a phone, so a pause counts as a
        // non-vowel in every rule below.
        if (!phoneme || isPause(phoneme))
            return false;
        return isVowelPhone(mrpaPhoneIndex(reporter, labelOf(phoneme))) != 0;
    }
    ANode *syllableOf(const ANode *phoneme) const {
        return phoneme ? firstLinkIn(phoneme, lists.syllables) : nullptr;
    }
    ANode *wordOf(const ANode *syllable) const {
        return syllable ? firstLinkIn(syllable, lists.words) : nullptr;
    }
    ANode *wordOfPhoneme(const ANode *phoneme) const { return wordOf(syllableOf(phoneme)); }
    int32_t pronType(const ANode *word) const {
        return word ? optionalInteger(cellkey::Lngst_pronType, word->cell) : 0;
    }
    // Words of type 2 or 3 keep their pronunciation in applyConnectedSpeech; adjustWordEnds spares
    // type 2 only.
    bool given(const ANode *word) const {
        const int32_t type = pronType(word);
        return type == 2 || type == 3;
    }
    std::vector<ANode *> phonemesOf(const ANode *syllable) const {
        return linksIn(syllable, lists.phonemes);
    }
    std::vector<ANode *> syllablesOf(const ANode *word) const {
        return linksIn(word, lists.syllables);
    }
    bool lastInSyllable(const ANode *phoneme) const {
        const ANode *syllable = syllableOf(phoneme);
        // back() needs a non-empty list. That holds as long as links can be followed from both
        // ends: the syllable was reached from this phoneme, so it lists at least this one.
        return syllable && phonemesOf(syllable).back() == phoneme;
    }
    bool lastSyllableOfWord(const ANode *syllable) const {
        const ANode *word = wordOf(syllable);
        return word && syllablesOf(word).back() == syllable;
    }
    bool beginsWord(const ANode *phoneme) const {
        const ANode *syllable = syllableOf(phoneme);
        const ANode *word = wordOf(syllable);
        return word && syllablesOf(word).front() == syllable &&
               phonemesOf(syllable).front() == phoneme;
    }
    bool endsWord(const ANode *phoneme) const {
        const ANode *syllable = syllableOf(phoneme);
        return syllable && lastSyllableOfWord(syllable) && lastInSyllable(phoneme);
    }
    static int32_t integer(const char *key, const ANode *node) {
        return node ? optionalInteger(key, node->cell) : 0;
    }

    // The ring is circular with root->ring as its head, so coming back to it means the end. Links
    // to nodes that are not children of the root are skipped.
    ANode *first() const {
        ANode *root = lists.phonemes->root;
        for (XLink *l = root->ring->next; l != root->ring; l = l->next)
            if (isChildOf(root, l->target))
                return l->target;
        return nullptr;
    }
    ANode *next(const ANode *phoneme) const { return neighbour(phoneme, true); }
    ANode *previous(const ANode *phoneme) const { return neighbour(phoneme, false); }

    // A new phoneme right after the given one in the stream (at the start without one), placed
    // in the syllable after that phoneme, or first in it when it holds no such phoneme.
    ANode *insertAfter(ANode *after, ANode *syllable, const char *label, int32_t position) {
        DList *phonemes = lists.phonemes;
        ANode *root = phonemes->root;
        // The place in the stream is set first, then current goes back to the root so that the new
        // node is entered as the root's child. Without a cell, null is returned before any label
        // or syllable link is made.
        if (after)
            standOn(phonemes, after);
        else
            root->cursor = root->ring;
        phonemes->current = root;
        Cell *cell = enterReserveChild(phonemes, reserve, reserveUsed);
        if (!cell)
            return nullptr;
        ANode *node = phonemes->current;
        dlist_next(phonemes);
        cell_pset(cellkey::label, label, cell);
        cell_iset(cellkey::position, position, cell);
        placeIn(syllable, node, after);
        return node;
    }

    // Callers fetch the following phoneme beforehand, since the walk cannot go on from a removed
    // one.
    void remove(ANode *phoneme) {
        standOn(lists.phonemes, phoneme);
        dlist_remove_current(lists.phonemes, 1);
    }

    // The "@@" that an r left becomes the nucleus of a syllable of its own after its old one.
    bool splitSyllable(ANode *vowel) {
        ANode *old = syllableOf(vowel);
        ANode *word = wordOf(old);
        if (!old || !word)
            return false;
        DList *syllables = lists.syllables;
        standOn(syllables, old);
        syllables->current = syllables->root;
        Cell *cell = enterReserveChild(syllables, reserve, reserveUsed);
        if (!cell)
            return false;
        ANode *split = syllables->current;
        dlist_next(syllables);
        placeIn(word, split, old);
        Cell *from = old->cell;
        // The new syllable becomes the later part, so it takes over strength, lengthening and
        // boundary. Strength is copied before the old syllable gets its fixed value; the other two
        // are deleted from the old one so that they do not count twice.
        if (cell_get_value_type(cellkey::strength, from))
            cell_fset(cellkey::strength, cell_fget(cellkey::strength, from), cell);
        cell_fset(cellkey::strength, SPLIT_SYLLABLE_STRENGTH, from);
        if (cell_get_value_type(cellkey::lengthen, from)) {
            cell_fset(cellkey::lengthen, cell_fget(cellkey::lengthen, from), cell);
            cell_zap_key(cellkey::lengthen, from);
        }
        if (cell_get_value_type(cellkey::boundary, from)) {
            cell_iset(cellkey::boundary, cell_iget(cellkey::boundary, from), cell);
            cell_zap_key(cellkey::boundary, from);
        }
        cell_iset(cellkey::morpheme, 0, cell);
        // The new syllable is already in the word but has no stress yet; stressedUpTo stops at the
        // old one and so does not look at it. The new syllable gets 3 only if nothing up to the
        // old one has 2 or more.
        cell_iset(cellkey::lex_stress, stressedUpTo(word, old) ? 0 : 3, cell);
        xlink_unlink(old, vowel, 2);
        placeIn(split, vowel, nullptr);
        cell_iset(cellkey::position, 2, vowel->cell);
        return true;
    }

    // Includes the last syllable itself. With stresses 0, 2, 0 the answer is false up to the first
    // syllable and true up to the second.
    bool stressedUpTo(const ANode *word, const ANode *last) const {
        for (const ANode *syllable : syllablesOf(word)) {
            if (integer(cellkey::lex_stress, syllable) >= 2)
                return true;
            if (syllable == last)
                break;
        }
        return false;
    }

private:
    // The walk asks for the neighbour of the phoneme it was last given, so the root's link to
    // that one is kept and used while it is still in the ring, in place of a walk from the start.
    ANode *neighbour(const ANode *phoneme, bool forward) const {
        ANode *root = lists.phonemes->root;
        const XLink *l = found;
        // The kept link serves only if it still targets this phoneme, belongs to the root and both
        // its neighbours point back at it. Otherwise the ring is searched from the start, and a
        // phoneme that is not in it gives null.
        if (!l || l->target != phoneme || l->owner != root || l->next->previous != l ||
            l->previous->next != l) {
            l = root->ring->next;
            while (l != root->ring && l->target != phoneme)
                l = l->next;
            if (l == root->ring)
                return nullptr;
        }
        for (l = forward ? l->next : l->previous; l != root->ring;
             l = forward ? l->next : l->previous)
            if (isChildOf(root, l->target)) {
                found = l;
                return l->target;
            }
        return nullptr;
    }

    // Links the holder with the node, after the link to `after` in the holder's ring, or after
    // the holder's first link (to its word or syllable above) when there is none.
    static void placeIn(ANode *holder, ANode *node, const ANode *after) {
        // Without a holder nothing is linked: an inserted phoneme then stands in the stream but in
        // no syllable.
        if (!holder)
            return;
        holder->cursor = holder->ring->next;
        for (XLink *l = holder->ring->next; after && l != holder->ring; l = l->next)
            if (l->target == after) {
                holder->cursor = l;
                break;
            }
        // Puts the link up to the holder at the head of the node's own ring, the place this
        // function counts on when it skips a holder's first link.
        node->cursor = node->ring;
        xlink_add(holder, node, 1);
    }

    const Reporter *reporter;
    const ProsodyLists &lists;
    ReserveCells reserve;
    int &reserveUsed;
    mutable const XLink *found = nullptr; // the root's link to the neighbour last given
};

// "the" and "to" are not listed because their vowel depends on the next phoneme; the caller
// handles them through pending.
bool isWeakFormWord(const char *text) {
    for (const char *w : {"a", "an", "at", "as", "than", "has", "had", "have", "was", "can",
                          "shall", "for", "and", "of"})
        if (sameTextIgnoringCase(text, w))
            return true;
    return false;
}

} // namespace

// Returns 1 when a lex_stress was changed or a syllable was split, and 0 when only labels or
// phonemes changed or a list is missing.
int applyConnectedSpeech(const Reporter *reporter, const ProsodyLists &lists, int variant,
                         ReserveCells reserve, int &reserveUsed) {
    if (!lists.phonemes || !lists.syllables || !lists.words)
        return 0;
    Walk walk(reporter, lists, reserve, reserveUsed);
    const bool american = variant == VARIANT_AMERICAN;
    int again = 0;
    ANode *previous = nullptr;
    ANode *pending = nullptr; // the vowel of a "the" or "to" waiting for what follows
    ANode *rDroppedAfter = nullptr;
    for (ANode *phoneme = walk.first(); phoneme;) {
        // Fetched before any edit, so the walk survives the removal of this phoneme and does not
        // visit one inserted before it.
        ANode *following = walk.next(phoneme);
        ANode *syllable = walk.syllableOf(phoneme);
        ANode *word = walk.wordOf(syllable);
        const bool changeable = word && !walk.given(word);

        // Decides the "the" or "to" of the preceding round. In "the cat" a consonant follows and
        // the vowel becomes "@"; in "the apple" a vowel follows and it stays full. A pause counts
        // as a non-vowel, while at the end of the stream the vowel is left alone.
        if (pending) {
            if (!walk.isVowel(phoneme) && !labelIs(previous, {"@"})) {
                cell_iset(cellkey::lex_stress, 1, walk.syllableOf(pending)->cell);
                setLabel(pending, "@");
                again = 1;
            }
            pending = nullptr;
        }

        // Weak forms of one-syllable function words.
        if (changeable && Walk::integer(cellkey::position, phoneme) == 2 &&
            walk.syllablesOf(word).size() == 1) {
            const char *text = textOf(word);
            const int32_t accent = Walk::integer(cellkey::accent, syllable);
            if (sameTextIgnoringCase(text, "the")) {
                if (!accent)
                    pending = phoneme;
            } else if (sameTextIgnoringCase(text, "to")) {
                // Besides being unaccented, "to" must not stand before a boundary above 2.
                if (!accent && Walk::integer(cellkey::boundary, syllable) <= 2)
                    pending = phoneme;
            } else if (isWeakFormWord(text)) {
                const Cell *cell = word->cell;
                const char *tag = cell_get_value_type(cellkey::Lngst_tag, cell)
                                      ? cell_pget(cellkey::Lngst_tag, cell)
                                      : nullptr;
                // An accent, the tag "LS" or an existing "@" rules the change out. Under the r
                // rules, a vowel weakened here also lets a word-final r right after it be dropped
                // in the next round, since that rule asks for "@".
                if (!(tag && strcmp(tag, "LS") == 0) && !labelIs(phoneme, {"@"}) && !accent) {
                    cell_iset(cellkey::lex_stress, 1, syllable->cell);
                    setLabel(phoneme, "@");
                    again = 1;
                }
            }
        }

        if (american && changeable) {
            // One centring vowel becomes two phonemes: "i@" turns into a new "ii" with position 2,
            // followed by this node as "@" with position 3.
            if (labelIs(phoneme, {"e@", "i@", "u@"})) {
                const char *vowel = labelIs(phoneme, {"e@"})   ? "e"
                                    : labelIs(phoneme, {"i@"}) ? "ii"
                                                               : "uu";
                ANode *host = walk.syllableOf(previous);
                if (ANode *split = walk.insertAfter(previous, host ? host : syllable, vowel, 2))
                    previous = split;
                setLabel(phoneme, "@");
                cell_iset(cellkey::position, 3, phoneme->cell);
            } else if (labelIs(phoneme, {"t", "d"}) && previous && following) {
                ANode *before = walk.syllableOf(previous);
                ANode *after = walk.syllableOf(following);
                // The t or d must follow a vowel, r or n and must not begin a word. If the
                // preceding phoneme closes its syllable, that syllable must be neither the last of
                // its word nor marked with a morpheme. A d after n is excluded.
                const bool fromVowel =
                    before && (walk.isVowel(previous) || labelIs(previous, {"r", "n"})) &&
                    (!walk.lastInSyllable(previous) ||
                     (!walk.lastSyllableOfWord(before) &&
                      !Walk::integer(cellkey::morpheme, before))) &&
                    !walk.beginsWord(phoneme) && !labelIs(previous, {"t", "d"}) &&
                    !(labelIs(phoneme, {"d"}) && labelIs(previous, {"n", "n="}));
                // The following phoneme has not had its own round yet, so a syllabic l or m may
                // still carry its plain label; position 2 gives it away.
                const bool intoVowel =
                    after && ((walk.isVowel(following) && !labelIs(following, {"u", "uu"})) ||
                              labelIs(following, {"l=", "m="}) ||
                              (labelIs(following, {"l", "m"}) &&
                               Walk::integer(cellkey::position, following) == 2));
                // The next syllable has to be unstressed with a weak vowel or a syllabic
                // consonant, unless a t stands before a new word. So the t of "city" becomes "d^",
                // while that of "attack" stays because stress follows.
                const bool weakAfter =
                    after && ((walk.beginsWord(following) && labelIs(phoneme, {"t"})) ||
                              (Walk::integer(cellkey::lex_stress, after) == 0 &&
                               (!walk.isVowel(following) ||
                                labelIs(following, {"@", "@@", "i", "ii", "ou"}))) ||
                              sameTextIgnoringCase(textOf(walk.wordOf(after)), "whatever"));
                if (fromVowel && intoVowel && weakAfter)
                    setLabel(phoneme, "d^");
            }
        } else if (!american) {
            // Dropping an r leaves previous on the phoneme before it, so this is true only in the
            // round right after the removal.
            const bool droppedBefore = previous && previous == rDroppedAfter;
            rDroppedAfter = nullptr;
            // With no vowel to link to, the "@" left by the r becomes "@@". After another vowel it
            // gets a syllable of its own; otherwise its syllable gets stress 3 if the word has no
            // stress of 2 or more so far.
            if (droppedBefore && labelIs(previous, {"@"}) && !walk.isVowel(phoneme)) {
                setLabel(previous, "@@");
                ANode *before = walk.previous(previous);
                ANode *home = walk.syllableOf(previous);
                if (walk.isVowel(before)) {
                    if (walk.splitSyllable(previous))
                        again = 1;
                } else if (home && !walk.stressedUpTo(walk.wordOf(home), home)) {
                    cell_iset(cellkey::lex_stress, 3, home->cell);
                    again = 1;
                }
            } else if (walk.isVowel(phoneme) && previous &&
                       (labelIs(previous, {"e@", "i@", "u@"}) ||
                        (droppedBefore && labelIs(previous, {"@"}))) &&
                       !walk.given(walk.wordOfPhoneme(previous))) {
                // Before a vowel the r comes back as the coda of the preceding syllable: "mother
                // is" loses its r in one round and regains it in the next, while "mother said"
                // does not.
                if (ANode *linking = walk.insertAfter(previous, walk.syllableOf(previous), "r", 3))
                    previous = linking;
            }
            if (changeable && labelIs(phoneme, {"r"})) {
                if (walk.lastInSyllable(phoneme) &&
                    (walk.lastSyllableOfWord(syllable) ||
                     Walk::integer(cellkey::morpheme, syllable)) &&
                    labelIs(previous, {"@", "e@", "i@", "u@"})) {
                    // Remembered so that the next round can choose between a linking r and "@@".
                    // The continue skips the update of previous, which must stay on the phoneme
                    // before the r.
                    rDroppedAfter = previous;
                    walk.remove(phoneme);
                    phoneme = following;
                    continue;
                }
                // Drops a remaining r before a word that begins with a consonant, whatever
                // precedes the r. rDroppedAfter stays null, so the vowel before it keeps its
                // label.
                if (following && walk.beginsWord(following) && !walk.isVowel(following)) {
                    walk.remove(phoneme);
                    phoneme = following;
                    continue;
                }
            }
        }

        // Syllabic consonants.
        if (changeable) {
            // Read again here because the American rules may have moved this phoneme from position
            // 2 to 3.
            const int32_t position = Walk::integer(cellkey::position, phoneme);
            if (position == 2 && labelIs(phoneme, {"l", "m", "n"})) {
                const std::string syllabic = std::string(labelOf(phoneme)) + "=";
                setLabel(phoneme, syllabic.c_str());
            } else if (position == 3 && labelIs(phoneme, {"l"}) && !walk.isVowel(previous)) {
                // A coda l after a non-vowel has to carry a syllable itself. For m and n the next
                // branch also requires a preceding phoneme other than r, z or l.
                setLabel(phoneme, "l=");
            } else if (position == 3 && labelIs(phoneme, {"m", "n"}) && previous &&
                       !walk.isVowel(previous) && !labelIs(previous, {"r", "z", "l"})) {
                const std::string syllabic = std::string(labelOf(phoneme)) + "=";
                setLabel(phoneme, syllabic.c_str());
            }
        }
        previous = phoneme;
        phoneme = following;
    }
    // Insertions and removals have moved the lists' cursors, so all three are handed back rewound.
    for (DList *list : {lists.phonemes, lists.syllables, lists.words})
        dlist_rewind(list);
    return again;
}

// Changes labels only, so the stream keeps its length and the next phoneme can be fetched after
// the edit.
void adjustWordEnds(const Reporter *reporter, const ProsodyLists &lists) {
    if (!lists.phonemes || !lists.syllables || !lists.words)
        return;
    // Walk needs a reserve and a counter, but nothing is inserted here, so both are dummies.
    int unused = 0;
    Walk walk(reporter, lists, {}, unused);
    ANode *previous = nullptr;
    for (ANode *phoneme = walk.first(); phoneme; phoneme = walk.next(phoneme)) {
        // An r is judged one round late, when its successor is known; an r that ends the stream
        // therefore stays. Before a vowel it is kept.
        if (previous && labelIs(previous, {"r"}) &&
            walk.pronType(walk.wordOfPhoneme(previous)) != 2 &&
            (isPause(phoneme) || !walk.isVowel(phoneme)))
            setLabel(previous, "@");
        ANode *word = walk.wordOfPhoneme(phoneme);
        if (word && walk.pronType(word) != 2 && walk.endsWord(phoneme)) {
            // Pairs of a word-final label and its replacement. No replacement is itself a key, so
            // a second run changes no vowel again; a word ending in "i" gets "ii" and keeps it.
            static constexpr const char *ENDS[][2] = {{"a", "aa"}, {"e", "@"}, {"i", "ii"},
                                                      {"o", "oo"}, {"u", "@"}, {"uh", "@"}};
            for (const auto &end : ENDS)
                if (labelIs(phoneme, {end[0]})) {
                    setLabel(phoneme, end[1]);
                    break;
                }
        }
        previous = phoneme;
    }
}

} // namespace tessivane
