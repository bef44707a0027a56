/*
 * Turns tag and form texts into small integers by table search, reads single values off a
 * sentence's words, classes the sentence by its closing mark, and puts pause phones into the
 * phoneme list. The readers work by moving the cursors of the lists they are given, so a caller
 * has to expect those lists to stand elsewhere afterwards. linkedForm and insertPause start from
 * the node a list currently stands on, which the caller sets first; lastWordValue and sentenceType
 * rewind for themselves.
 */
#include "modules/en/en_prosody_codes.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_prosody_nodes.h"

namespace tessivane {

namespace {

using prosody::optionalInteger;

constexpr const char *TAG_SOURCE = "modules/english/en_prosody/en_prosody_t_tags";
constexpr const char *FORM_SOURCE = "modules/english/en_prosody/en_prosody_t_forms";
constexpr int TAG_WARNING_LINE = 89;
constexpr int FORM_WARNING_LINE = 49;

// The code of the row whose text is exactly the part, -1 when none is; the empty part finds the
// last row.
int32_t tagPartCode(const char *part, size_t length) {
    // A part is a slice of the whole tag text with no terminator of its own, so the length is
    // compared before the bytes.
    for (const ProsodyTagRow &row : prosodyTagTable)
        if (std::strlen(row.tag) == length && std::memcmp(row.tag, part, length) == 0)
            return row.code;
    return -1;
}

int32_t lastWordValue(DList *words, const char *key) {
    if (!words)
        return 0;
    // Steps backward from the end of the root's ring. Closing punctuation marks share that ring
    // with the words, so links are passed over until one can be descended.
    dlist_rewind(words);
    dlist_step_link(words, 2);
    while (dlist_step_link(words, 0))
        if (dlist_descend(words))
            return cell_iget(key, dlist_get_cell(words));
    return 0;
}

// The ring position of the node's cursor link itself, 0 on the sentinel.
int cursorPosition(const ANode *node) {
    // Counts from the sentinel and stops only at the cursor, which must therefore be a link of
    // this very ring.
    int position = 0;
    for (const XLink *l = node->ring; l != node->cursor; l = l->next)
        ++position;
    return position;
}

bool isPauseLabel(const char *label) {
    return label && (label[0] == '#' || label[0] == '^');
}

} // namespace

int32_t findProsodyTag(const Reporter *reporter, const char *tag) {
    if (!tag || !*tag)
        return 0;
    size_t length = std::strlen(tag);
    // The first part always takes the first character, even a '|'.
    auto partEnd = [&](size_t from) {
        const char *bar = static_cast<const char *>(std::memchr(tag + from, '|', length - from));
        return bar ? size_t(bar - tag) : length;
    };
    // Six slots of five bits fill 30 bits, so the sum stays positive as int32_t. Parts with codes
    // 17 and 19 give 17 + (19 << 5) = 625; & 31 reads the 17 back, >> 5 the 19.
    uint32_t sum = 0;
    int slots = 0;
    size_t begin = 0, end = partEnd(1);
    for (;;) {
        int32_t code = tagPartCode(tag + begin, end - begin);
        // Parts past the sixth slot have no room in the 32-bit code.
        if (code >= 0 && slots < TAG_CODE_PARTS)
            sum |= uint32_t(code) << (TAG_CODE_BITS * slots++);
        if (end >= length)
            break;
        // After a closing "|" begin equals length: the search covers no bytes, the end is length
        // again, and the empty part is looked up like the others before the loop stops.
        begin = end + 1;
        end = partEnd(begin);
    }
    if (sum == 0 && reporter)
        reporter->reportWarning("%s (line %d): tag \"%s\" not recognised", TAG_SOURCE,
                                TAG_WARNING_LINE, tag);
    return int32_t(sum);
}

int32_t findProsodyForm(const Reporter *reporter, const char *label) {
    if (!label)
        return FORM_OTHER;
    for (const ProsodyFormRow &row : prosodyFormTable)
        if (std::strcmp(row.label, label) == 0)
            return row.form;
    if (reporter)
        reporter->reportWarning("%s (line %d): form \"%s\" not recognised", FORM_SOURCE,
                                FORM_WARNING_LINE, label);
    return FORM_OTHER;
}

int32_t lastBreakIndex(DList *words) {
    return lastWordValue(words, cellkey::break_index);
}

int32_t lastSyntaxIndex(DList *words) {
    return lastWordValue(words, cellkey::syntax_index);
}

int32_t linkedForm(DList *words, DList *syntax) {
    if (!words || !syntax || !words->current)
        return FORM_OTHER;
    // No rewind here: the ring walked is that of the word the list stands on, not the root's, so
    // placeBreaksAndAccents calls standOn first.
    dlist_step_link(words, 2);
    while (dlist_step_link(words, 1)) {
        const ANode *target = node_get_current(words->current);
        if (target && target->list == syntax && dlist_follow(syntax, words))
            return cell_iget(cellkey::form, dlist_get_cell(syntax));
    }
    return FORM_OTHER;
}

SentenceType sentenceType(DList *words, DList *punctuation) {
    if (!punctuation || !words)
        return SENTENCE_PLAIN;
    dlist_rewind(punctuation);
    if (dlist_count_links(punctuation, punctuation) == 0)
        return SENTENCE_PLAIN;
    dlist_step_link(punctuation, 2);
    // Backward, so the last mark decides, and by its first character alone: a mark reading "?!"
    // makes a question.
    while (dlist_step_link(punctuation, 0) && !dlist_descend(punctuation)) {
    }
    const char *text = cell_pget(cellkey::text, dlist_get_cell(punctuation));
    if (text && text[0] == '!')
        return SENTENCE_EXCLAMATION;
    if (!text || text[0] != '?')
        return SENTENCE_PLAIN;
    dlist_rewind(words);
    dlist_step_link(words, 2);
    while (dlist_step_link(words, 1)) {
        if (!dlist_descend(words))
            continue;
        // Only the first tag of a packed code counts; a wh-class in a later slot does not make a
        // wh-question.
        int32_t tagClass = cell_iget(cellkey::tag, dlist_get_cell(words)) & 31;
        dlist_next(words);
        if (tagClass == 27 || tagClass == 28 || tagClass == 29)
            return SENTENCE_WH_QUESTION;
    }
    return SENTENCE_QUESTION;
}

int insertPause(const DList *items, DList *phonemes, const char *label, double duration,
                int32_t silType, int direction, bool keep,
                std::span<const std::unique_ptr<Cell>> reserve, int &reserveUsed) {
    if (!phonemes || !phonemes->current)
        return 0;
    ANode *node = phonemes->current;
    const int start = cursorPosition(node);
    int insertAt = start;
    // Cleared by the first blocking item, after which markers no longer move insertAt, though the
    // search for a phone goes on. With start 4, a marker at 5, a SIL at 6 and a marker at 7,
    // insertAt ends as 5.
    bool scanning = true;
    const ANode *neighbour = nullptr;
    // Look for the neighbouring phone; on the way, a new pause goes past the markers that come
    // before any SIL, LNGST or strong SGM item.
    while (dlist_step_link(phonemes, direction)) {
        if (dlist_descend(phonemes)) {
            neighbour = phonemes->current;
            dlist_next(phonemes);
            break;
        }
        const ANode *target = node_get_current(node);
        if (!scanning || !items || target->list != items ||
            cell_get_value_type(cellkey::item_type, target->cell) != KEY_INTEGER)
            continue;
        int32_t type = cell_iget(cellkey::item_type, target->cell);
        if ((type == ITEM_SGM && optionalInteger(cellkey::sgm_type, target->cell) >= SGM_STG) ||
            type == ITEM_SIL || type == ITEM_LNGST)
            scanning = false;
        else if (type == ITEM_MARKER)
            insertAt = cursorPosition(node);
    }

    if (neighbour && neighbour->cell && cell_get_value_type(cellkey::label, neighbour->cell) != 0 &&
        isPauseLabel(cell_pget(cellkey::label, neighbour->cell))) {
        // This return leaves the pause untouched and does not set the cursor back to start, unlike
        // the one below.
        if (keep)
            return 1;
        // A pause of the input (silType 0) keeps its duration and takes no second pause beside it.
        if (optionalInteger(cellkey::silType, neighbour->cell) != 0)
            cell_fset(cellkey::duration, duration, neighbour->cell);
        dlist_set_cursor(phonemes, start);
        return 1;
    }

    CellPtr fresh;
    Cell *cell;
    // A reserve cell stays owned by the reserve and only its pointer goes into the list, so the
    // reserve must outlive that use. An empty slot is not counted, so later calls stop at it too
    // and make fresh cells.
    if (reserveUsed >= 0 && size_t(reserveUsed) < reserve.size() && reserve[reserveUsed]) {
        cell = reserve[reserveUsed++].get();
    } else {
        fresh = cell_new();
        if (!fresh)
            return 0;
        cell = fresh.get();
    }
    cell_pset_nocopy(cellkey::label, label, cell);
    cell_fset(cellkey::duration, duration, cell);
    cell_iset(cellkey::silType, silType, cell);
    // The search has moved the cursor, so it is set again before the insertion.
    dlist_set_cursor(phonemes, insertAt);
    if (fresh)
        return dlist_add_owned(phonemes, std::move(fresh), direction);
    return dlist_add(phonemes, cell, direction);
}

} // namespace tessivane
