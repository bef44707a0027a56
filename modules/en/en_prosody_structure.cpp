/*
 * Turns the gathered items of a sentence into linked lists of constituents, marks, words,
 * syllables and phonemes. buildProsodyStructure walks the items once and hands a word with a
 * transcription to buildWordSounds, which settles its stress marks, cuts it at "|" and passes the
 * pieces to buildSyllables. The current nodes of the lists are shared state: a new node is linked
 * with whatever node the other list stands on, so a step must leave the lists where the next one
 * expects them. reserveUsed runs through these calls and counts the reserve cells handed out.
 * phonemePosition reads the finished links back.
 */
#include "modules/en/en_prosody_structure.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_mrpa.h"
#include "modules/en/en_pool.h"
#include "modules/en/en_prosody_codes.h"
#include "modules/en/en_strings.h"

namespace tessivane {

namespace {

constexpr const char *PROSODY_STRUCTURE_SOURCE = "modules/english/en_prosody/en_prosody_get_strm";
constexpr int UNMATCHED_CLOSE_LINE = 187;
constexpr int BAD_BRACKET_LINE = 191;
constexpr int OUTSIDE_TREE_LINE = 247;
constexpr int UNCLOSED_LINE = 291;

constexpr const char *EMPTY_TEXT = "";
constexpr const char *STRUCTURE_PAUSE_LABEL = "#";
constexpr const char *HYPHEN_TEXT = "-";
constexpr const char *HYPHEN_TAG = ":";
constexpr const char *HYPHEN_COMMENT = "_HYPHEN_";
constexpr const char *GARBAGE_COMMENT = "_GARBAGE_";

bool hasKey(const char *key, const Cell *cell) {
    return cell_get_value_type(key, cell) != 0;
}

// Null stands for a missing key, so callers can tell it from a text that is present but empty.
const char *optionalText(const char *key, const Cell *cell) {
    return hasKey(key, cell) ? cell_pget(key, cell) : nullptr;
}

// A missing key reads as 0, so buildWordSounds treats a word without emphasis like one with
// emphasis 0.
int32_t presentInteger(const char *key, const Cell *cell) {
    return hasKey(key, cell) ? cell_iget(key, cell) : 0;
}

// Links the current nodes of both lists, each link after the node's cursor, and moves both
// cursors onto the new links so that later links keep their order.
void linkInOrder(DList *list, DList *other) {
    if (dlist_link(list, other, 1)) {
        dlist_step_link(list, 1);
        dlist_step_link(other, 1);
    }
}

bool isFunctionWord(int32_t tag) {
    // A tag packs two codes, the second TAG_CODE_BITS above the first. One match in either code is
    // enough.
    for (int part : {tag & 31, (tag >> TAG_CODE_BITS) & 31})
        switch (part) {
        case 12: // CC
        case 13: // DT
        case 18: // RP
        case 21: // IN
        case 23: // EX
        case 24: // TO
        case 27: // WDT
            return true;
        default:
            break;
        }
    return false;
}

bool isHaveOrBe(const char *word) {
    for (const char *form : {"have", "has", "had", "is", "am", "are", "was", "were", "been"}) {
        if (strlen(form) != strlen(word))
            continue;
        bool same = true;
        // Setting bit 0x20 folds ASCII capitals, so "Was" and "WAS" both match "was". The lengths
        // are equal here, so word[i] stays inside the word.
        for (size_t i = 0; same && form[i]; ++i)
            same = (word[i] | 0x20) == form[i];
        if (same)
            return true;
    }
    return false;
}

// The nucleus class of a token: 0 none, then rising "n"/"m", "l", "n="/"m=", "l=", "@" and a
// full vowel (6).
int nucleusClass(const Reporter *reporter, const std::string &token) {
    if (token == "n" || token == "m")
        return 1;
    if (token == "l")
        return 2;
    if (token == "n=" || token == "m=")
        return 3;
    if (token == "l=")
        return 4;
    if (token == "@")
        return 5;
    // The fixed tokens are tested first, so they keep their lower classes whatever the phone table
    // says of them.
    return isVowelPhone(mrpaPhoneIndex(reporter, token.c_str())) ? 6 : 0;
}

bool isStressMark(const std::string &token) {
    return token == "*" || token == "~" || token == "-";
}

// Makes one syllable in two passes: the first picks the nucleus, the second creates the phonemes
// and places them around it. lists.words must stand on the word that gets the syllable. The
// syllable is left again at the end, so that the next one becomes its sibling.
void buildSyllable(const Reporter *reporter, const ProsodyLists &lists,
                   const std::vector<std::string> &tokens, bool morphemeEnd, bool &stressSeen,
                   Cell *&fullVowelSyllable, ReserveCells reserve, int &reserveUsed) {
    DList *syllables = lists.syllables;
    DList *phonemes = lists.phonemes;
    Cell *syllable = enterReserveChild(syllables, reserve, reserveUsed);
    if (!syllable)
        return;
    cell_iset(cellkey::lex_stress, 0, syllable);
    cell_iset(cellkey::morpheme, morphemeEnd ? 1 : 0, syllable);
    linkInOrder(syllables, lists.words);

    // tokens.size() means that no nucleus was found.
    size_t nucleus = tokens.size();
    int best = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (isStressMark(tokens[i]))
            continue;
        int kind = nucleusClass(reporter, tokens[i]);
        // Only a higher class replaces the nucleus, so the first of equals wins. For "n", "l", "@"
        // the classes are 1, 2 and 5, and "@" becomes the nucleus.
        if (kind > best) {
            best = kind;
            nucleus = i;
        }
    }
    // A syllable whose best token is "@" or lower is not offered for the default stress in
    // buildWordSounds. A later full-vowel syllable overwrites an earlier one.
    if (best == 6)
        fullVowelSyllable = syllable;

    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string &token = tokens[i];
        if (isStressMark(token)) {
            // With several marks in one syllable the last one stands. Even "-", the weakest, sets
            // stressSeen and so rules out the default stress.
            cell_iset(cellkey::lex_stress, token == "*" ? 3 : token == "~" ? 2 : 1, syllable);
            stressSeen = true;
            continue;
        }
        Cell *phoneme = enterReserveChild(phonemes, reserve, reserveUsed);
        if (!phoneme)
            continue;
        cell_pset(cellkey::label, token.c_str(), phoneme);
        // 1 is before the nucleus, 2 on it and 3 after it; without a nucleus all phonemes get 1.
        // For "*", "s", "@", "n" the nucleus is index 2, so "s" gets 1, "@" gets 2 and "n" gets 3.
        cell_iset(cellkey::position,
                  nucleus == tokens.size() || i < nucleus ? 1
                  : i == nucleus                          ? 2
                                                          : 3,
                  phoneme);
        linkInOrder(phonemes, syllables);
        dlist_next(phonemes);
    }
    dlist_next(syllables);
}

// Copies the current word for the next piece of a hyphenated word, after a new hyphen node; the
// words list enters the copy, linked with the current constituent.
void splitAtHyphen(const Reporter *reporter, const ProsodyLists &lists, ReserveCells reserve,
                   int &reserveUsed) {
    DList *words = lists.words;
    Cell *hyphen = enterReserveChild(lists.punctuation, reserve, reserveUsed);
    if (hyphen) {
        cell_pset_nocopy(cellkey::text, HYPHEN_TEXT, hyphen);
        cell_iset(cellkey::tag, findProsodyTag(reporter, HYPHEN_TAG), hyphen);
        cell_pset(cellkey::Lngst_tag, HYPHEN_TAG, hyphen);
        cell_pset(cellkey::Lngst_comment, HYPHEN_COMMENT, hyphen);
    }
    Cell *word = dlist_get_cell(words);
    // Copied before the text is cut, so that the next piece starts with the tag, emphasis and
    // stack_pos of the whole word.
    CellPtr copy = cell_copy(word);
    dlist_next(words);

    const char *text = optionalText(cellkey::text, word);
    const char *dash = text ? strchr(text, '-') : nullptr;
    if (dash) {
        // text and dash point at the word's present text, so both halves are taken out before it
        // is replaced. The cut is at the first dash: "mother-in-law" gives "mother" and "in-law",
        // and the next call cuts "in-law" again.
        std::string before(text, dash);
        std::string after(dash + 1);
        cell_pset(cellkey::text, before.c_str(), word);
        if (copy)
            cell_pset(cellkey::text, after.c_str(), copy.get());
    } else if (copy) {
        // Without a dash the first piece keeps the whole text and the new word gets an empty one,
        // so the text does not appear twice.
        cell_pset(cellkey::text, EMPTY_TEXT, copy.get());
    }

    if (hyphen) {
        // The words list has left the word and stands on its root, so the hyphen enters the root's
        // ring after the first piece and before the copy added below.
        linkInOrder(words, lists.punctuation);
        dlist_next(lists.punctuation);
    }
    if (!copy || !dlist_add_owned(words, std::move(copy), 1))
        return;
    dlist_step_link(words, 1);
    dlist_descend(words);
    linkInOrder(words, lists.syntax);
}

} // namespace

Cell *enterReserveChild(DList *list, ReserveCells reserve, int &reserveUsed) {
    Cell *cell = nullptr;
    int added = 0;
    // A negative count, a used-up reserve and an empty slot all lead to a fresh cell. The count
    // does not move past an empty slot, so the calls after it take fresh cells too.
    if (reserveUsed >= 0 && size_t(reserveUsed) < reserve.size() && reserve[reserveUsed]) {
        cell = reserve[reserveUsed].get();
        // The reserve keeps ownership of this cell and must outlive the node. The cell is counted
        // only once it is added, so after a failure it is offered again.
        added = dlist_add(list, cell, 1);
        if (added)
            ++reserveUsed;
    } else {
        CellPtr fresh = cell_new();
        cell = fresh.get();
        if (cell)
            added = dlist_add_owned(list, std::move(fresh), 1);
    }
    if (!added)
        return nullptr;
    dlist_step_link(list, 1);
    dlist_descend(list);
    return cell;
}

// Collects tokens up to a boundary and hands each group to buildSyllable. "b @ . * l u+ n i" gives
// three syllables, "b @", "* l u" and "n i", and only the second has morpheme 1.
void buildSyllables(const Reporter *reporter, const ProsodyLists &lists, const char *piece,
                    bool &stressSeen, Cell *&fullVowelSyllable, ReserveCells reserve,
                    int &reserveUsed) {
    std::vector<std::string> tokens;
    TokenList pieces = splitTokens(piece, " \t\n");
    for (size_t i = 0; pieces && pieces[i]; ++i) {
        std::string token = pieces[i];
        char last = token.back();
        if (last != '.' && last != '+') {
            tokens.push_back(token);
            continue;
        }
        // A boundary ends the syllable; a glued one ends it after the token's phoneme.
        token.pop_back();
        if (!token.empty())
            tokens.push_back(token);
        // A boundary at the start, or a second one in a row, finds no tokens and makes no
        // syllable.
        if (!tokens.empty())
            buildSyllable(reporter, lists, tokens, last == '+', stressSeen, fullVowelSyllable,
                          reserve, reserveUsed);
        tokens.clear();
    }
    if (!tokens.empty())
        buildSyllable(reporter, lists, tokens, false, stressSeen, fullVowelSyllable, reserve,
                      reserveUsed);
}

// Works on a copy of the transcription, so the stress changes do not reach the item's own text.
// After a split lists.words stands on the last piece, not on the word it started from.
void buildWordSounds(const Reporter *reporter, const ProsodyLists &lists, const char *transcription,
                     ReserveCells reserve, int &reserveUsed) {
    Cell *word = dlist_get_cell(lists.words);
    if (!word || !transcription)
        return;
    std::string x = transcription;
    const int32_t tag = presentInteger(cellkey::tag, word);
    const bool functionWord = isFunctionWord(tag);
    const size_t primary = x.find('*');
    if (primary != std::string::npos) {
        // A function word without emphasis gives up its primary stress: the first "*" becomes "~".
        // A "~" already present, or an emphasis above 0, keeps the "*".
        if (functionWord && presentInteger(cellkey::emphasis, word) <= 0 &&
            x.find('~') == std::string::npos)
            x[primary] = '~';
    } else if (!functionWord) {
        // Other words need a primary stress, so the last "~" is raised when there is no "*": "~ a
        // . t ~ o" becomes "~ a . t * o", with lex_stress 2 and then 3.
        size_t secondary = x.rfind('~');
        if (secondary != std::string::npos)
            x[secondary] = '*';
    }

    // Both variables are shared by all pieces, so the default stress below is decided for the
    // whole transcription.
    bool stressSeen = false;
    Cell *fullVowelSyllable = nullptr;
    TokenList pieces = splitTokens(x.c_str(), "|");
    for (size_t i = 0; pieces && pieces[i]; ++i) {
        if (i > 0)
            splitAtHyphen(reporter, lists, reserve, reserveUsed);
        buildSyllables(reporter, lists, pieces[i], stressSeen, fullVowelSyllable, reserve,
                       reserveUsed);
    }
    // Without any mark the last syllable with a full vowel gets the primary stress, in function
    // words too. If there is no such syllable, lex_stress stays 0.
    if (!stressSeen && fullVowelSyllable)
        cell_iset(cellkey::lex_stress, 3, fullVowelSyllable);
}

// Enters each item, sorts it by the keys of its cell and removes its node; item_type and garbage
// cells stay in the items list. An item_type or silType cell is finished at once, while a bracket
// cell goes on to the mark and word tests, since one cell may carry both.
void buildProsodyStructure(const Reporter *reporter, const ProsodyLists &lists,
                           StringTable *recentWords, ReserveCells reserve, int &reserveUsed) {
    DList *items = lists.items;
    DList *syntax = lists.syntax;
    if (!items || !syntax || !lists.words || !lists.punctuation || !lists.phonemes)
        return;
    for (DList *list :
         {items, syntax, lists.punctuation, lists.words, lists.syllables, lists.phonemes}) {
        dlist_rewind(list);
        dlist_step_link(list, 2);
    }
    DList *phonemes = lists.phonemes;
    int depth = 0;
    int32_t emphasis = 0;
    while (dlist_step_link(items, 1)) {
        if (!dlist_descend(items))
            continue;
        Cell *cell = dlist_get_cell(items);
        // Emphasis carries over to the following words until another cell changes it; a 0 ends it.
        if (hasKey(cellkey::emphasis, cell))
            emphasis = cell_iget(cellkey::emphasis, cell);
        if (hasKey(cellkey::item_type, cell)) {
            // The item keeps its place in the stream through the phonemes root.
            linkInOrder(phonemes, items);
            dlist_next(items);
            continue;
        }
        if (hasKey(cellkey::silType, cell)) {
            if (!hasKey(cellkey::label, cell))
                cell_pset_nocopy(cellkey::label, STRUCTURE_PAUSE_LABEL, cell);
            // The pause is added but not entered, so the phonemes list stays on its root and the
            // next phoneme follows the pause.
            if (dlist_add(phonemes, cell, 1))
                dlist_step_link(phonemes, 1);
            dlist_remove_current(items, 0);
            continue;
        }

        if (const char *bracket = optionalText(cellkey::Lngst_bracket, cell)) {
            if (bracket[0] == '(') {
                cell_iset(cellkey::form, findProsodyForm(reporter, bracket + 1), cell);
                // depth grows only when the constituent was really entered, so that each counted
                // level has one to leave at its ")".
                if (dlist_add(syntax, cell, 1)) {
                    dlist_step_link(syntax, 1);
                    dlist_descend(syntax);
                    ++depth;
                }
            } else if (bracket[0] == ')') {
                if (depth == 0) {
                    if (reporter)
                        reporter->reportWarning("%s (line %d): ) found with no corresponding (",
                                                PROSODY_STRUCTURE_SOURCE, UNMATCHED_CLOSE_LINE);
                } else {
                    // Goes back to the enclosing constituent, with which the following words are
                    // then linked.
                    dlist_next(syntax);
                    --depth;
                }
            } else if (reporter) {
                reporter->reportWarning("%s (line %d): cannot interpret \"bracket=%s\"",
                                        PROSODY_STRUCTURE_SOURCE, BAD_BRACKET_LINE, bracket);
            }
        }

        const char *comment = optionalText(cellkey::Lngst_comment, cell);
        if (comment && strcmp(comment, GARBAGE_COMMENT) == 0) {
            dlist_next(items);
            continue;
        }
        int32_t tag = findProsodyTag(reporter, optionalText(cellkey::Lngst_tag, cell));

        const char *xsc = optionalText(cellkey::Lngst_xsc, cell);
        const char *word = optionalText(cellkey::Lngst_word, cell);
        // The mark is tested first, so a cell with both a mark and a word is taken as a mark only.
        if (const char *punct = optionalText(cellkey::Lngst_punct, cell)) {
            cell_pset_nocopy(cellkey::text, punct, cell);
            cell_iset(cellkey::tag, tag, cell);
            if (dlist_add(lists.punctuation, cell, 1)) {
                dlist_step_link(lists.punctuation, 1);
                dlist_descend(lists.punctuation);
                // The words list stands on its root between words, so the mark joins the root's
                // ring in sentence order.
                linkInOrder(lists.words, lists.punctuation);
                dlist_next(lists.punctuation);
            }
        } else if (word || xsc) {
            if (!word)
                word = EMPTY_TEXT;
            cell_pset_nocopy(cellkey::text, word, cell);
            // This comes before the lookup below: a form such as "was" changes from 25 to 26 and
            // therefore keeps stack_pos -1.
            if (tag == 25 && isHaveOrBe(word))
                tag = 26;
            cell_iset(cellkey::tag, tag, cell);
            if (emphasis != 0)
                cell_iset(cellkey::emphasis, emphasis, cell);
            int32_t stackPos = -1;
            if ((tag == 9 || tag == 17 || tag == 25) && recentWords)
                stackPos = int32_t(strtab_lookup(recentWords, word, strlen(word) + 1));
            cell_iset(cellkey::stack_pos, stackPos, cell);
            if (dlist_add(lists.words, cell, 1)) {
                dlist_step_link(lists.words, 1);
                dlist_descend(lists.words);
                if (depth == 0 && word[0] && reporter)
                    reporter->reportWarning("%s (line %d): word \"%s\" outside syntactic tree",
                                            PROSODY_STRUCTURE_SOURCE, OUTSIDE_TREE_LINE, word);
                bool ownConstituent = false;
                // A word outside the brackets or with several pieces gets a constituent of its
                // own. splitAtHyphen links each new piece with the current constituent, so the
                // pieces stay together under this one.
                if (depth == 0 || (xsc && strchr(xsc, '|'))) {
                    if (Cell *constituent = enterReserveChild(syntax, reserve, reserveUsed)) {
                        cell_iset(cellkey::form, findProsodyForm(reporter, EMPTY_TEXT),
                                  constituent);
                        ownConstituent = true;
                    }
                }
                linkInOrder(lists.words, syntax);
                if (xsc)
                    buildWordSounds(reporter, lists, xsc, reserve, reserveUsed);
                // depth does not count this constituent, so it must be left here; otherwise the
                // next ")" would close it instead of the bracketed one.
                if (ownConstituent)
                    dlist_next(syntax);
                dlist_next(lists.words);
            }
        }
        dlist_remove_current(items, 0);
    }
    if (depth > 0) {
        if (reporter)
            reporter->reportWarning("%s (line %d): %d ( found with no corresponding )",
                                    PROSODY_STRUCTURE_SOURCE, UNCLOSED_LINE, depth);
        dlist_rewind(syntax);
    }
    for (DList *list :
         {items, syntax, lists.punctuation, lists.words, lists.syllables, lists.phonemes})
        dlist_rewind(list);
}

// Climbs from the phoneme to its syllable and on to its word, counting the links at each level.
// The second of three phonemes in the last syllable of a two-syllable word gives phonemeRank 2,
// syllablePhonemes 3, syllableRank 2 and wordSyllables 2.
PhonemePosition phonemePosition(const ProsodyLists &lists) {
    PhonemePosition result;
    DList *phonemes = lists.phonemes;
    DList *syllables = lists.syllables;
    DList *words = lists.words;
    if (!phonemes || !syllables || !phonemes->current)
        return result;
    ANode *phoneme = phonemes->current;
    // The search for the syllable moves the phoneme's cursor. It is put back even when nothing is
    // found, so a caller walking the phoneme's links keeps its place.
    XLink *kept = phoneme->cursor;
    bool found = dlist_set_link_pos(phonemes, syllables, 1) && dlist_follow(syllables, phonemes);
    phoneme->cursor = kept;
    if (!found)
        return result;

    // The rank of a node among the links of the given list in the current node's ring.
    auto rankOf = [](const ANode *node, const DList *list, const ANode *target) {
        // Links to other lists are passed over, so a syllable's link to its word does not shift
        // the ranks of its phonemes. The result is 0 when the target is not in the ring.
        int rank = 0;
        for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
            if (l->target && l->target->list == list && l->target != node->parent) {
                ++rank;
                if (l->target == target)
                    return rank;
            }
        return 0;
    };
    ANode *syllable = syllables->current;
    result.syllablePhonemes = dlist_count_links(syllables, phonemes);
    result.phonemeRank = rankOf(syllable, phonemes, phoneme);
    if (!words)
        return result;
    XLink *syllableCursor = syllable->cursor;
    found = dlist_set_link_pos(syllables, words, 1) && dlist_follow(words, syllables);
    syllable->cursor = syllableCursor;
    if (!found)
        return result;
    result.wordSyllables = dlist_count_links(words, syllables);
    result.syllableRank = rankOf(words->current, syllables, syllable);
    return result;
}

} // namespace tessivane
