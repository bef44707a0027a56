#pragma once
// The lists of one English sentence, with its items gathered as the prosody module's intake does:
// one item cell per item (its type; SGM code and emphasis for an SGM item), a data cell before
// the item cell of a SIL item and one after the item cell of a LNGST item, and the reserve of
// 200 cells the structure builder takes its cells from.
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/en/en_cell.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_dlist.h"
#include "modules/en/en_pool.h"
#include "modules/en/en_prosody_structure.h"

namespace tessivane::test {

// The nodes the node's ring links to, in ring order: its children, or those of another list.
inline std::vector<ANode *> linked(const ANode *node, const DList *list) {
    std::vector<ANode *> result;
    for (const XLink *l = node->ring->next; l != node->ring; l = l->next)
        if (l->target && l->target->list == list && l->target != node->parent)
            result.push_back(l->target);
    return result;
}

class ProsodyItems {
public:
    static constexpr int RESERVE = 200;
    static constexpr int RECENT_WORDS = 20;

    ProsodyItems()
        : items(dlist_create("items")), syntax(dlist_create("syntax")),
          punctuation(dlist_create("punctuation")), words(dlist_create("words")),
          syllables(dlist_create("syllables")), phonemes(dlist_create("phonemes")),
          recent(strtab_create(RECENT_WORDS, 16, 0)) {
        for (DList *list : {items.get(), syntax.get(), punctuation.get(), words.get(),
                            syllables.get(), phonemes.get()})
            dlist_clear(list);
        for (int i = 0; i < RESERVE; ++i)
            reserve.push_back(cell_new());
    }

    ProsodyLists lists() const {
        return {items.get(), syntax.get(),    punctuation.get(),
                words.get(), syllables.get(), phonemes.get()};
    }

    void add(const SilItem &sil) {
        Cell *data = append();
        cell_iset(cellkey::silType, sil.silType == 1 ? 0 : 1, data);
        cell_iset(cellkey::silPercentDuration, sil.percent, data);
        cell_fset(cellkey::duration, sil.duration, data);
        itemCell(ITEM_SIL);
    }

    void add(const SgmItem &sgm) {
        Cell *cell = itemCell(ITEM_SGM);
        cell_iset(cellkey::sgm_type, sgm.code, cell);
        if (sgm.code == SGM_EMD)
            cell_iset(cellkey::emphasis, sgm.number, cell);
        else if (sgm.code == SGM_EMF)
            cell_iset(cellkey::emphasis, 0, cell);
    }

    void add(const LngstItem &lngst) {
        itemCell(ITEM_LNGST);
        Cell *data = append();
        auto text = [data](const char *key, const OwnedString &value) {
            if (!value.isNull())
                cell_pset(key, value.get(), data);
        };
        text(cellkey::Lngst_word, lngst.word);
        text(cellkey::Lngst_inputText, lngst.inputText);
        text(cellkey::Lngst_punct, lngst.punct);
        text(cellkey::Lngst_eos, lngst.eos);
        text(cellkey::Lngst_tag, lngst.tag);
        text(cellkey::Lngst_xsc, lngst.xsc);
        text(cellkey::Lngst_bracket, lngst.bracket);
        text(cellkey::Lngst_comment, lngst.comment);
        cell_iset(cellkey::Lngst_pronType, lngst.pronType, data);
        cell_iset(cellkey::Lngst_tagType, lngst.tagType, data);
    }

    void add(const Item &other) { itemCell(other.type); }

    // Shorthands for the LNGST items of a sentence.
    void word(const char *text, const char *tag, const char *xsc = nullptr) {
        LngstItem item;
        item.word = text;
        item.tag = tag;
        if (xsc)
            item.xsc = xsc;
        add(item);
    }
    void bracket(const char *text) {
        LngstItem item;
        item.bracket = text;
        add(item);
    }
    void punct(const char *text, const char *tag) {
        LngstItem item;
        item.punct = text;
        item.tag = tag;
        add(item);
    }

    int build(const Reporter *reporter) {
        int used = 0;
        buildProsodyStructure(reporter, lists(), recent.get(), reserve, used);
        return used;
    }

    // The words in sentence order.
    std::vector<ANode *> wordNodes() const { return linked(words->root, words.get()); }

    // The labels of the phoneme stream, blank-separated.
    std::string phonemeLabels() const {
        std::string out;
        for (const ANode *p : linked(phonemes->root, phonemes.get()))
            out += (out.empty() ? "" : " ") + std::string(cell_pget(cellkey::label, p->cell));
        return out;
    }

    DListPtr items, syntax, punctuation, words, syllables, phonemes;
    StringTablePtr recent;
    std::vector<CellPtr> reserve;
    std::vector<CellPtr> cells; // the item and data cells, in intake order

private:
    Cell *append() {
        cells.push_back(cell_new());
        Cell *cell = cells.back().get();
        dlist_rewind(items.get());
        dlist_step_link(items.get(), 2);
        dlist_step_link(items.get(), 0);
        dlist_add(items.get(), cell, 1);
        return cell;
    }
    Cell *itemCell(int type) {
        Cell *cell = append();
        cell_iset(cellkey::item_type, type, cell);
        return cell;
    }
};

} // namespace tessivane::test
