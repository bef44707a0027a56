/*
 * Gives the words of a sentence their strengths, then chooses phrase breaks, pauses and syllable
 * accents with decision trees, and at last thins out or supplies accents stretch by stretch. The
 * three passes hand their results on through the cells: assignWordStrength writes the strength of
 * each word, placeBreaksAndAccents writes accents and boundaries on syllables, and
 * reconcileAccents reads all of these, so it has to run after both. Within the second pass one
 * feature record is carried from word to word, and its running counters make the result depend on
 * sentence order.
 */
#include "modules/en/en_prosody_phrasing.h"

#include <climits>

#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosody_codes.h"
#include "modules/en/en_prosody_nodes.h"
#include "modules/en/en_prosody_trees.h"

namespace tessivane {

namespace {

using namespace prosody;

// Counted down once a word, yet too large to reach 0, so no word passes for one before a mark when
// no mark follows.
constexpr int32_t NO_PUNCTUATION = 2147483647;
constexpr double FINAL_PAUSE_MS = 500;
// Both the limit and the amount added for the last word's pause: 0 becomes 250 and 250 becomes
// 500, while 251 stays as it is.
constexpr int SHORT_FINAL_PAUSE_MS = 250;
constexpr int PUNCTUATION_PAUSE_MS = 60;
constexpr const char *RISING_PAUSE = "^";
constexpr const char *FALLING_PAUSE = "#";

using namespace prosody::tag_class;
using prosody::isVerbClass;

// The -1 for a missing node or value equals none of the forms assignWordStrength compares it with.
int32_t formOfNode(const ANode *node) {
    return node && node->cell && cell_get_value_type(cellkey::form, node->cell)
               ? cell_iget(cellkey::form, node->cell)
               : -1;
}

// Stricter than the test insertPause uses: the label must be that single character, not merely
// begin with it.
bool isPauseLabel(const ANode *phoneme) {
    const Cell *cell = phoneme->cell;
    const char *label = cell && cell_get_value_type(cellkey::label, cell)
                            ? cell_pget(cellkey::label, cell)
                            : nullptr;
    return label && (label[0] == '#' || label[0] == '^') && !label[1];
}

// Words from a mark (exclusive) to the next one, with that mark's tag and whether it is a hyphen.
struct NextMark {
    int32_t words = NO_PUNCTUATION;
    int32_t tag = PHRASING_MISSING;
    bool hyphen = false;
};

// For the entries word, word, mark, word, a start at 0 gives 2 words and a start at 3 finds no
// mark, so the defaults stay although a word follows.
NextMark nextMark(const Sentence &sentence, size_t from) {
    NextMark mark;
    int32_t words = 0;
    for (size_t i = from; i < sentence.entries.size(); ++i) {
        if (sentence.isWord(i)) {
            ++words;
            continue;
        }
        mark.words = words;
        mark.tag = optionalInteger(cellkey::tag, sentence.entries[i]->cell);
        mark.hyphen = sentence.isHyphen(i);
        break;
    }
    return mark;
}

// The values of a word the windows read; the phrasing pass never changes them, so they are read
// once a sentence.
struct WordValues {
    int32_t tag = 0;
    int32_t stackPos = 0;
    int32_t breakIndex = 0;
    int32_t syntaxIndex = 0;
    int32_t head = 0;
};

std::vector<WordValues> wordValuesOf(const std::vector<ANode *> &words) {
    std::vector<WordValues> values(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        const Cell *cell = words[i]->cell;
        values[i] = {optionalInteger(cellkey::tag, cell), optionalInteger(cellkey::stack_pos, cell),
                     optionalInteger(cellkey::break_index, cell),
                     optionalInteger(cellkey::syntax_index, cell),
                     optionalInteger(cellkey::head, cell)};
    }
    return values;
}

void setWordWindows(PhrasingFeatures &f, const std::vector<WordValues> &words, size_t current) {
    for (int o = -PHRASING_REACH; o <= PHRASING_REACH; ++o) {
        const size_t at = size_t(o + PHRASING_REACH);
        // Signed, so that reaching back from the first words gives a negative index instead of
        // wrapping round.
        const long j = long(current) + o;
        if (j < 0 || j >= long(words.size())) {
            for (PhrasingWindow *w : {&f.tag, &f.secondTagIsPos, &f.stackPos, &f.breakIndex,
                                      &f.breakPerMille, &f.syntaxIndex, &f.syntaxPerMille, &f.head})
                (*w)[at] = PHRASING_MISSING;
            continue;
        }
        const WordValues &word = words[size_t(j)];
        const int32_t tag = word.tag;
        const bool possessive = ((tag >> TAG_CODE_BITS) & 31) == POS;
        f.secondTagIsPos[at] = possessive ? 1 : 0;
        // A possessive shows as POS only to the words after it. A word tagged 625 (17, then 19)
        // reads as 19 at offset -1 but as 17 at offsets 0 and up.
        f.tag[at] = o < 0 && possessive ? POS : tag & 31;
        f.stackPos[at] = word.stackPos;
        const int32_t breakIndex = word.breakIndex;
        const int32_t syntaxIndex = word.syntaxIndex;
        f.breakIndex[at] = breakIndex;
        f.syntaxIndex[at] = syntaxIndex;
        // No per-mille value without a last index to divide by.
        f.breakPerMille[at] = f.lastBreakIndex ? breakIndex * 1000 / f.lastBreakIndex : 0;
        // Integer division after the multiplication: index 3 with a last index of 8 gives 375.
        f.syntaxPerMille[at] = f.lastSyntaxIndex ? syntaxIndex * 1000 / f.lastSyntaxIndex : 0;
        f.head[at] = word.head;
    }
}

// The lexical stress of each syllable, which the phrasing pass never changes either.
void setSyllableWindow(PhrasingFeatures &f, const std::vector<int32_t> &stresses, size_t current) {
    for (int o = -PHRASING_REACH; o <= PHRASING_REACH; ++o) {
        // The index runs over the syllables of the whole sentence, so the window reaches into
        // neighbouring words.
        const long j = long(current) + o;
        f.stress[size_t(o + PHRASING_REACH)] =
            j < 0 || j >= long(stresses.size()) ? PHRASING_MISSING : stresses[size_t(j)];
    }
}

} // namespace

int32_t baseStrength(const char *text, int32_t tagClass, int syllables) {
    // The text is tested before the class, so these two words get 18 whatever their tag. A null
    // text matches nothing and leaves the choice to the class.
    if (sameTextIgnoringCase(text, "some") || sameTextIgnoringCase(text, "many"))
        return 18;
    switch (tagClass) {
    case 9:
    case 10:
    case 11:
    case 29:
        return 17;
    case 12:
    case 21:
        // Longer words rank higher: "of" gives 12, "in" with one syllable 13, "under" with two 14.
        return sameTextIgnoringCase(text, "of") ? 12 : syllables < 2 ? 13 : 14;
    case 13:
    case 27:
        return sameTextIgnoringCase(text, "the") ? 12 : 11;
    case 15:
        return 20;
    case 16:
    case 25:
    case 26:
        return 18;
    case 17:
        return 19;
    case 18:
        return 15;
    case 19:
    case 22:
    case 24:
        return 10;
    case 20:
    case 23:
    case 28:
        return 16;
    default:
        return 8;
    }
}

void assignWordStrength(const ProsodyLists &lists) {
    if (!lists.words || !lists.syntax || !lists.syllables)
        return;
    const Sentence sentence(lists.words);
    const std::vector<ANode *> all = sentence.wordList();
    int32_t next = 0;
    int chain = 0;
    // Goes from the end because a word's strength depends on the class of the word after it and on
    // how long the run of like words behind it is.
    for (size_t i = sentence.entries.size(); i-- > 0;) {
        if (!sentence.isWord(i)) {
            // A mark cuts the context: the word before it is treated as if nothing followed, and
            // runs do not cross it.
            next = 0;
            chain = 0;
            continue;
        }
        ANode *word = sentence.entries[i];
        const int32_t g = tagClassOf(word);
        const ANode *k = firstLinkIn(word, lists.syntax);
        int32_t form = FORM_OTHER;
        int32_t parentForm = -1;
        bool first = true;
        size_t following = 0;
        if (k) {
            form = formOfNode(k);
            parentForm = formOfNode(k->parent);
            const std::vector<ANode *> members = linksIn(k, lists.words);
            for (size_t j = 0; j < members.size(); ++j)
                if (members[j] == word) {
                    // The position is taken among all words linked to the same constituent,
                    // whatever their class.
                    first = j == 0;
                    following = members.size() - 1 - j;
                }
        }
        // Picks the constituent's last word and every second one before it: of three words, with
        // 2, 1 and 0 following, the first and third.
        const bool even = following % 2 == 0;
        int32_t t = baseStrength(textOf(word), g, int(linksIn(word, lists.syllables).size()));
        switch (form) {
        case 0:
            if (g == ADJECTIVE && even && parentForm != 3)
                t = 22;
            break;
        case 1:
            if ((g == ADVERB || g == WRB) && even && parentForm != 5)
                t = 22;
            break;
        case 3:
            // Of four nouns, with 3, 2, 1 and 0 following, the first qualifies by its place and
            // the second and fourth by the even count; the third keeps its base 19.
            if (g == NOUN && ((first && word != all.back()) || even))
                t = 23;
            break;
        case 5:
        case FORM_OTHER: {
            const bool verbal = form == 5;
            if (g == NOUN && !verbal) {
                // A run is numbered from its end, and odd numbers are raised: of three nouns the
                // last and first get 23, the middle one keeps 19. A noun before a possessive keeps
                // its base value and leaves the count alone.
                if (next != POS) {
                    chain = next == NOUN ? chain + 1 : 1;
                    if (chain % 2 == 1)
                        t = 23;
                }
            } else if (isVerbClass(g)) {
                // An auxiliary is raised only as the last of its run. In auxiliary, auxiliary,
                // verb the numbers are 3, 2, 1: the verb gets 23 and both auxiliaries keep 18, the
                // first in spite of its odd number.
                chain = isVerbClass(next) ? chain + 1 : 1;
                if (chain % 2 == 1 && (chain == 1 || g == VERB))
                    t = 23;
            } else if (!verbal && (g == ADJECTIVE || g == CARDINAL)) {
                // Raised from 17 only where no further modifier or noun comes next; the adverbs
                // below follow the same pattern with verbs in place of nouns.
                if (next != ADJECTIVE && next != CARDINAL && next != NOUN)
                    t = 20;
            } else if (!verbal && (g == ADVERB || g == WRB)) {
                if (next != ADVERB && !isVerbClass(next) && next != WRB)
                    t = 20;
            }
            break;
        }
        default:
            break;
        }
        cell_iset(cellkey::strength, t, word->cell);
        // A second tag takes precedence here, so a noun tagged 17 and 19 counts as POS for the
        // word before it.
        next = followingTagClass(word);
    }
}

void placeBreaksAndAccents(const ProsodyLists &lists, bool punctuationPauses, ReserveCells reserve,
                           int &reserveUsed, const PhrasingTrees &trees) {
    // The punctuation list is not required: sentenceType takes a null one as a plain sentence.
    if (!lists.words || !lists.syllables || !lists.phonemes || !lists.syntax)
        return;
    const Sentence sentence(lists.words);
    const std::vector<ANode *> words = sentence.wordList();
    if (words.empty())
        return;
    const std::vector<ANode *> syllables = childrenOf(lists.syllables->root);
    // The positions found here also index stresses, so both must be built from the same vector in
    // the same order.
    const NodeIndex syllableIndex(syllables);
    const std::vector<WordValues> wordValues = wordValuesOf(words);
    std::vector<int32_t> stresses(syllables.size());
    for (size_t i = 0; i < syllables.size(); ++i)
        stresses[i] = optionalInteger(cellkey::lex_stress, syllables[i]->cell);

    PhrasingFeatures f;
    // Both last indexes must be set before the first setWordWindows call, which divides by them.
    f.lastBreakIndex = lastBreakIndex(lists.words);
    f.lastSyntaxIndex = lastSyntaxIndex(lists.words);
    f.sentenceType = sentenceType(lists.words, lists.punctuation);
    NextMark mark = nextMark(sentence, 0);
    f.wordsToPunctuation = mark.words;
    f.nextPunctuationTag = mark.tag;

    // Counts words only, while i also counts marks; wordValues is indexed by this one.
    size_t current = 0;
    for (size_t i = 0; i < sentence.entries.size(); ++i) {
        if (!sentence.isWord(i)) {
            f.wordsSincePunctuation = 0;
            mark = nextMark(sentence, i + 1);
            f.wordsToPunctuation = mark.words;
            f.nextPunctuationTag = mark.tag;
            continue;
        }
        ANode *word = sentence.entries[i];
        setWordWindows(f, wordValues, current);
        // linkedForm reads the word the list stands on, so this has to come first.
        standOn(lists.words, word);
        f.form = linkedForm(lists.words, lists.syntax);
        f.breakType = optionalInteger(cellkey::break_type, word->cell);
        const std::vector<ANode *> own = linksIn(word, lists.syllables);
        f.syllablesInWord = int32_t(own.size());
        // The counters take in the current word before any tree sees them. With a mark after two
        // words, wordsToPunctuation starts at 2 and is 1 at the first word and 0 at the second,
        // which is thus the one before the mark.
        ++f.wordsSinceBreak;
        ++f.wordsSincePunctuation;
        f.wordSyllablesSinceBreak += f.syllablesInWord;
        --f.wordsToPunctuation;
        const bool beforeMark = f.wordsToPunctuation == 0;
        const bool last = current + 1 == words.size();

        bool brk;
        // The order settles conflicts: the last word breaks even before a hyphen, a hyphen
        // prevents a break even when punctuation asks for pauses, and the tree is consulted only
        // when none of these applies.
        if (last)
            brk = true;
        else if (beforeMark && mark.hyphen)
            brk = false;
        else if (beforeMark && punctuationPauses)
            brk = true;
        else
            brk = trees.breakTree(f) == 1;
        int32_t boundary = 0;
        int pause = 0;
        // Clears the previous word's value, so breakIndexTree runs with 0, and pauseTree then sees
        // the boundary just chosen. Without a break the syllable trees below see 0 as well.
        f.boundary = 0;
        if (brk) {
            // Only a question without a wh-word has its final boundary fixed as a rise; other
            // sentences take it from the tree.
            boundary = last && f.sentenceType == SENTENCE_QUESTION ? BOUNDARY_H_H
                                                                   : trees.breakIndexTree(f);
            f.boundary = boundary;
            pause = trees.pauseTree(f);
            if (last && pause <= SHORT_FINAL_PAUSE_MS)
                pause += SHORT_FINAL_PAUSE_MS;
            if (pause == 0 && beforeMark && punctuationPauses)
                pause = PUNCTUATION_PAUSE_MS;
        }

        for (size_t r = 0; r < own.size(); ++r) {
            Cell *cell = own[r]->cell;
            const size_t at = syllableIndex.find(own[r]);
            if (at != NodeIndex::NONE)
                setSyllableWindow(f, stresses, at);
            ++f.syllablesSinceAccent;
            ++f.syllablesSinceBreak;
            // Percent of the word's syllables that come before this one: 0, 33 and 66 in a word of
            // three, and never 100.
            f.positionInWord = int32_t(100 * r / own.size());
            f.accent = 0;
            // Without an accent the key is not written and previousAccent keeps the last accent
            // given. On an accent the distance is set to 0 before the strength trees read it.
            if (trees.accentTree(f) == 1) {
                f.accent = trees.accentTypeTree(f);
                cell_iset(cellkey::accent, f.accent, cell);
                f.previousAccent = f.accent;
                f.syllablesSinceAccent = 0;
            }
            // Inner syllables get only a strength. The last one takes strength and lengthening
            // from a single tree leaf and also carries the boundary and the pause of the word.
            if (r + 1 < own.size()) {
                cell_fset(cellkey::strength, trees.strengthTree(f), cell);
                continue;
            }
            const TreeLeaf end = trees.strengthLengthenTree(f);
            cell_fset(cellkey::strength, end.value, cell);
            cell_fset(cellkey::lengthen, end.second, cell);
            if (!brk)
                continue;
            cell_iset(cellkey::boundary, boundary, cell);
            const std::vector<ANode *> phonemes = linksIn(own[r], lists.phonemes);
            if (pause > 0 && !phonemes.empty()) {
                // standOn puts the parent's cursor on the last phone; stepping back to the root
                // then makes insertPause work in the root's ring, just after that phone.
                standOn(lists.phonemes, phonemes.back());
                lists.phonemes->current = lists.phonemes->root;
                const bool rising = boundary == 1 || boundary == 5 || boundary == 6;
                // Both silType values are nonzero, so a later call without keep may still change
                // this pause's duration.
                insertPause(lists.items, lists.phonemes, rising ? RISING_PAUSE : FALLING_PAUSE,
                            pause, beforeMark ? 3 : 2, 1, false, reserve, reserveUsed);
            }
        }
        // Reset only after the syllable loop, whose trees still need the distances from the
        // previous break.
        if (brk) {
            f.wordsSinceBreak = 0;
            f.wordSyllablesSinceBreak = 0;
            f.syllablesSinceBreak = 0;
            f.previousBoundary = boundary;
        }
        ++current;
    }

    // The sentence ends with a pause.
    ANode *root = lists.phonemes->root;
    const ANode *lastPhone = nullptr;
    // Goes backward past links that are not phones of the root, such as item markers, to the last
    // real phone.
    for (const XLink *l = root->ring->previous; l != root->ring && !lastPhone; l = l->previous)
        if (isChildOf(root, l->target))
            lastPhone = l->target;
    if (!lastPhone || !isPauseLabel(lastPhone)) {
        lists.phonemes->current = root;
        // Starts from the ring's last link, so the pause is added after any markers that close the
        // ring.
        root->cursor = root->ring->previous;
        insertPause(lists.items, lists.phonemes, FALLING_PAUSE, FINAL_PAUSE_MS, 2, 1, true, reserve,
                    reserveUsed);
    }
    // The pass has moved the lists' current nodes and cursors; they are handed back rewound.
    for (DList *list : {lists.words, lists.syntax, lists.phonemes})
        dlist_rewind(list);
}

namespace {

// An intonation stretch, walked from its end.
struct Stretch {
    // Whether a syllable has kept or received an accent, in which case closeStretch adds none
    // unless the stretch is a rise.
    bool accented = false;
    // Set once a bitonal accent is kept; further ones in the stretch are then simplified unless
    // their word is emphasised.
    bool keptBitonal = false;
    bool final = false;
    bool rise = false;
    // Holds a word's strength; the lowest integer lets the first candidate win whatever its value.
    int32_t strongestClass = INT_MIN;
    Cell *heaviest = nullptr; // the heaviest syllable of the strongest word
    bool strongestEmphasised = false;
};

// Gives the stretch its accent on the heaviest syllable of the strongest word. A rising stretch
// gets one even if it has accents, replacing that syllable's own; other stretches only if they
// have none. A new Stretch has no such syllable, so closing it does nothing.
void closeStretch(const Stretch &stretch) {
    if ((stretch.accented && !stretch.rise) || !stretch.heaviest)
        return;
    const bool emphasised = stretch.strongestEmphasised;
    cell_iset(cellkey::accent,
              stretch.rise ? (emphasised ? ACCENT_L_H : ACCENT_L)
                           : (emphasised ? ACCENT_L_PLUS_H : ACCENT_H),
              stretch.heaviest);
}

} // namespace

void reconcileAccents(const ProsodyLists &lists) {
    if (!lists.words || !lists.syllables)
        return;
    const std::vector<ANode *> words = Sentence(lists.words).wordList();
    Stretch stretch;
    for (size_t w = words.size(); w-- > 0;) {
        const Cell *word = words[w]->cell;
        const int32_t emphasis = optionalInteger(cellkey::emphasis, word);
        const int32_t strength = optionalInteger(cellkey::strength, word);
        const std::vector<ANode *> own = linksIn(words[w], lists.syllables);
        Cell *heaviest = nullptr;
        int heaviestWeight = INT_MIN;
        // Backward within the word too: a boundary sits on the word's last syllable, so it is met
        // first and opens the stretch it ends, after the stretch that follows it has been closed.
        for (size_t s = own.size(); s-- > 0;) {
            Cell *cell = own[s]->cell;
            if (const int32_t boundary = optionalInteger(cellkey::boundary, cell)) {
                closeStretch(stretch);
                stretch = Stretch();
                stretch.final = boundary > 2;
                stretch.rise = boundary == BOUNDARY_H_H;
            }
            // Such a word loses its accents and, with heaviest left null, cannot receive the
            // accent of the stretch either.
            if (emphasis < 0) {
                cell_zap_key(cellkey::accent, cell);
                continue;
            }
            const int32_t stress = optionalInteger(cellkey::lex_stress, cell);
            int32_t accent = optionalInteger(cellkey::accent, cell);
            const int32_t bitonal = stretch.rise ? ACCENT_L_H : ACCENT_L_PLUS_H;
            if ((accent == ACCENT_H || accent == ACCENT_L) && emphasis > 0) {
                accent = bitonal;
                stretch.keptBitonal = true;
            } else if (accent >= ACCENT_L_PLUS_H && accent <= 6) {
                // Without emphasis a bitonal accent survives only as the first one met, the last
                // in sentence order, and only in a stretch that is neither final nor rising.
                if (emphasis > 0 || (!stretch.keptBitonal && !stretch.final && !stretch.rise))
                    stretch.keptBitonal = true;
                else
                    accent = accent == ACCENT_L_PLUS_H ? ACCENT_H : ACCENT_L;
            } else if (accent == 0 && stress == 3 && emphasis > 0) {
                accent = bitonal;
            }
            if (accent != 0) {
                cell_iset(cellkey::accent, accent, cell);
                stretch.accented = true;
            }
            // Scales the word's strength by the stress: strength 20 gives 20 for stress 3 and 5
            // for stress 0. The strict comparison lets the later syllable win a tie, as the one
            // below does for words.
            const int weight = strength * (stress + 1) / 4;
            if (weight > heaviestWeight) {
                heaviestWeight = weight;
                heaviest = cell;
            }
        }
        if (emphasis >= 0 && heaviest && strength > stretch.strongestClass) {
            stretch.strongestClass = strength;
            stretch.heaviest = heaviest;
            stretch.strongestEmphasised = emphasis > 0;
        }
    }
    // The sentence's first stretch has no earlier boundary to close it.
    closeStretch(stretch);

    // Second pass, in sentence order: after an accent of 3 or more, accents of unemphasised words
    // are reduced up to the next boundary of 3 or more. Accents 3, 1, 4 become 3, none and
    // ACCENT_L.
    bool reducing = false;
    for (ANode *wordNode : words) {
        const int32_t emphasis = optionalInteger(cellkey::emphasis, wordNode->cell);
        for (ANode *syllable : linksIn(wordNode, lists.syllables)) {
            Cell *cell = syllable->cell;
            const int32_t accent = optionalInteger(cellkey::accent, cell);
            if (accent != 0 && reducing && emphasis <= 0) {
                if (accent == 3 || accent == 6)
                    cell_iset(cellkey::accent, ACCENT_H, cell);
                else if (accent == 4 || accent == 5)
                    cell_iset(cellkey::accent, ACCENT_L, cell);
                else
                    cell_zap_key(cellkey::accent, cell);
            }
            if (accent >= 3)
                reducing = true;
            // Checked after the accent, so the syllable that carries the boundary is still
            // reduced; boundaries 1 and 2 do not end the reduction.
            if (optionalInteger(cellkey::boundary, cell) >= 3)
                reducing = false;
        }
    }
}

} // namespace tessivane
