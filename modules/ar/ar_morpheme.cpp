/*
 * Joins three neighbouring words into one where the n-gram model holds a group for their tags, and
 * passes words on in order. Each of the module's own words is locked on arrival and enters a
 * window of three slots filled from the right, with free_ counting the empty slots on its left.
 * Once the window is full, combinations of the tags are looked up, and a hit merges the window
 * into its last word. Releasing follows grouping, so at most two words stay in the window between
 * arrivals; a phrase mark or a flush empties it.
 */
#include "modules/ar/ar_morpheme.h"

#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr int ENCODING = TESSIVANE_CP1256;

// The transcription of a word's tag group (from 1); empty when the list is shorter.
void appendTranscription(const LngstItem &word, int group, std::string &text) {
    if (word.xsc.isNull())
        return;
    const char *p = word.xsc.get();
    // Group 2 of "a;b;c" starts at "b"; when a separator is missing p becomes null, which ends the
    // walk and appends nothing.
    for (int g = 1; g < group && p; g++) {
        p = std::strchr(p, ';');
        if (p)
            p++;
    }
    if (p)
        text.append(p, std::strcspn(p, ";"));
}

// Every combination of the lemmas so far with those of the word that belong to its tag
// alternative a (from 1): a lemma "x@mask" belongs when bit (count - a) of the mask is set, one
// without mask always.
void combineLemmas(const LngstItem &word, int a, int count, std::string &text) {
    if (word.lemma.isNull())
        return;
    std::vector<std::string> taking;
    const char *p = word.lemma.get();
    for (;;) {
        size_t n = std::strcspn(p, ";");
        std::string alternative(p, n);
        size_t at = alternative.find('@');
        if (at == std::string::npos) {
            taking.push_back(alternative);
        } else {
            int64_t mask = parseEntryId(alternative.c_str() + at, alternative.size() - at);
            // The first alternative has the highest bit: with count 3 and mask 5 (binary 101),
            // alternatives 1 and 3 take the lemma and 2 does not. A mask of -1 admits every
            // alternative, and the range test keeps the shift valid.
            int bit = count - a;
            bool set = mask == -1 || (bit >= 0 && bit < 63 && ((mask >> bit) & 1) != 0);
            if (set)
                taking.push_back(alternative.substr(0, at));
        }
        if (!p[n])
            break;
        p += n + 1;
    }
    // With no fitting lemma the text stays as it was, so this word drops out of the combination
    // instead of emptying it.
    if (taking.empty())
        return;
    // "a;b" combined with "x;y" becomes "ax;ay;bx;by". An empty text counts as one empty lemma, so
    // the first word simply yields its own lemmas.
    std::string before = text;
    text.clear();
    size_t start = 0;
    for (;;) {
        size_t end = before.find(';', start);
        std::string x = before.substr(start, end == std::string::npos ? end : end - start);
        for (const std::string &y : taking) {
            if (!text.empty())
                text += ';';
            text += x;
            text += y;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void appendText(const OwnedString &text, std::string &joined) {
    if (!text.isNull())
        joined += text.get();
}

// Copies of a word's item lists, each a count byte and that many bytes.
void appendItemLists(const LngstItem &word, std::vector<std::unique_ptr<uint8_t[]>> &lists) {
    if (!word._items)
        return;
    for (int32_t l = 0; l < word.itemListCount; l++) {
        const uint8_t *list = word._items[static_cast<size_t>(l)].get();
        if (!list)
            continue;
        // The count byte is copied too, so an empty list still takes one byte.
        size_t n = 1 + static_cast<size_t>(list[0]);
        auto copy = std::make_unique<uint8_t[]>(n);
        std::memcpy(copy.get(), list, n);
        lists.push_back(std::move(copy));
    }
}

} // namespace

ArMorphemeModule::ArMorphemeModule(const Reporter *owner)
    : ProcessingModule(owner), tagSet_(arabicTagTree) {}

void ArMorphemeModule::init() {
    const char *path = getFileParam("groupFile");
    model_ = std::make_unique<NgramModel>(this);
    if (!model_->open(path))
        fail(this, ERR_CONFIG, "%s (%d): cannot load morpheme grouping from \"%s\"",
             "ar_morpheme.cpp", __LINE__, path);
    clearWindow();
}

void ArMorphemeModule::processItem(Item *item) {
    if (item->type == ITEM_SGM) {
        // Marks with a code below SGM_PHR leave the window alone, so words on both sides of them
        // can still be grouped.
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR) {
            groupWindow(true);
            releaseWords();
        }
        return;
    }
    if (LngstItem *word = lockOwnWord(*this, item, ENCODING)) {
        // Releasing runs even when the word took no slot: with an empty window nothing else here
        // would let it go.
        if (registerWord(word))
            groupWindow(false);
        releaseWords();
    }
}

void ArMorphemeModule::flush() {
    groupWindow(true);
    releaseWords();
    final_ = false;
}

// The held words are unlocked and forgotten; the engine clears the fifo after a purge, and a
// word left locked would hold back whatever came after it.
void ArMorphemeModule::purge() {
    releaseOwnWords(*this, ENCODING, nullptr, [](LngstItem *) { return true; });
    clearWindow();
}

void ArMorphemeModule::clearWindow() {
    for (Slot &slot : window_)
        slot = Slot();
    free_ = 3;
    final_ = false;
}

bool ArMorphemeModule::registerWord(LngstItem *word) {
    // A word with neither text nor punctuation takes no slot, so it does not separate the three
    // words being grouped.
    if (word->word.isNull() && (word->punct.isNull() || !*word->punct.get()))
        return false; // stays locked, released with the words around it
    // Three arrivals in an empty window take free_ from 3 to 2, 1 and 0, the newest word standing
    // in slot 2 each time. Slot 0 is overwritten by the shift, which is why releaseWords has to
    // empty it first.
    if (free_ == 3) {
        free_ = 2;
    } else {
        if (free_ > 0)
            free_--;
        window_[0] = std::move(window_[1]);
        window_[1] = std::move(window_[2]);
    }
    Slot &slot = window_[2];
    slot = Slot();
    slot.item = word;
    if (word->tag.isNull()) {
        // One default symbol keeps the loops of groupWindow running for a word without tag; an
        // empty list would bar it from every group.
        slot.symbols.push_back({});
        return true;
    }
    const char *p = word->tag.get();
    // Both separators start a new alternative, but only ';' starts a new transcription group:
    // "A/B;C" gives alternatives 1, 2 and 3 in groups 1, 1 and 2.
    int group = 1;
    for (;;) {
        size_t n = std::strcspn(p, "/;");
        Symbol s;
        s.id = model_->symbolId(p, n);
        s.alternative = static_cast<int>(slot.symbols.size()) + 1;
        s.group = group;
        s.clitic = n > 0 && tagSet_.matchTag(p, n, "Cp./Ce.") != 0;
        slot.symbols.push_back(s);
        if (!p[n])
            break;
        group += p[n] == ';';
        p += n + 1;
    }
    slot.alternativeCount = static_cast<int>(slot.symbols.size());
    return true;
}

void ArMorphemeModule::groupWindow(bool final) {
    final_ = final;
    const Slot &first = window_[0];
    // Slots fill from the right, so a word in slot 0 means that the other two are filled and their
    // items can be used below.
    if (!first.item || first.symbols.empty())
        return;
    const Slot &second = window_[1], &third = window_[2];
    LexiconEntry merged(this);
    bool found = false;
    std::string transcriptions, lemmas;
    char groupTags[NGRAM_GROUP_DATA_SIZE];
    for (const Symbol &s1 : first.symbols) {
        // The unigram and bigram tests cut off tag pairs that cannot lead to a group before the
        // third word is tried.
        if (!model_->hasUnigram(s1.id))
            continue;
        for (const Symbol &s2 : second.symbols) {
            if (!model_->hasBigram(s1.id, s2.id))
                continue;
            for (const Symbol &s3 : third.symbols) {
                if (!model_->groupData(s1.id, s2.id, s3.id, groupTags))
                    continue;
                transcriptions.clear();
                lemmas.clear();
                const Slot *slots[3] = {&first, &second, &third};
                const Symbol *symbols[3] = {&s1, &s2, &s3};
                // All three pieces give their transcription, but clitics are left out of the
                // lemma, which comes from the remaining pieces.
                for (int k = 0; k < 3; k++)
                    appendTranscription(*slots[k]->item, symbols[k]->group, transcriptions);
                for (int k = 0; k < 3; k++)
                    if (!symbols[k]->clitic)
                        combineLemmas(*slots[k]->item, symbols[k]->alternative,
                                      slots[k]->alternativeCount, lemmas);
                if (merged.merge(transcriptions.c_str(), groupTags, lemmas.c_str(), nullptr,
                                 tagSet_))
                    reportWarning("lost morpheme related to '%s' (%s)", lemmas.c_str(), groupTags);
                found = true;
            }
        }
    }
    // Merging waits until the loops are done, since it clears the slots and symbols they walk
    // through; merged gathers the results of all matching triples.
    if (found)
        mergeWindow(merged.field(LEX_TAGS), merged.field(LEX_TRANSCRIPTIONS),
                    merged.field(LEX_LEMMAS));
}

void ArMorphemeModule::mergeWindow(const std::string &tags, const std::string &transcriptions,
                                   const std::string &lemmas) {
    std::string word, input, phonetic;
    std::vector<std::unique_ptr<uint8_t[]>> lists;
    for (int p = 0; p < 3; p++) {
        // Texts and item lists are gathered before the piece is removed, and the third piece's
        // before its fields are overwritten. Removing two pieces takes free_ from 0 to 2.
        LngstItem &piece = *window_[static_cast<size_t>(p)].item;
        appendText(piece.word, word);
        appendText(piece.inputText, input);
        appendText(piece.phonetic, phonetic);
        appendItemLists(piece, lists);
        if (p < 2) {
            removeItem(&piece, true);
            window_[static_cast<size_t>(p)] = Slot();
            free_++;
        }
    }
    // The grouped word keeps the third piece's other fields and never groups again.
    Slot &slot = window_[2];
    LngstItem &grouped = *slot.item;
    if (!word.empty())
        grouped.word = word.c_str();
    if (!input.empty())
        grouped.inputText = input.c_str();
    if (!phonetic.empty())
        grouped.phonetic = phonetic.c_str();
    if (!lists.empty()) {
        grouped._items = std::make_unique<std::unique_ptr<uint8_t[]>[]>(lists.size());
        for (size_t l = 0; l < lists.size(); l++)
            grouped._items[l] = std::move(lists[l]);
        grouped.itemListCount = static_cast<int32_t>(lists.size());
    }
    // Unlike the texts above, an empty result clears the field, so that the third piece's own
    // analysis does not pass for that of the whole group.
    grouped.tag = tags.empty() ? nullptr : tags.c_str();
    grouped.xsc = transcriptions.empty() ? nullptr : transcriptions.c_str();
    grouped.lemma = lemmas.empty() ? nullptr : lemmas.c_str();
    // Without symbols this slot ends the lookup wherever it stands in the window, while still
    // holding its place in the order of words.
    slot.symbols.clear();
    slot.alternativeCount = 0;
}

void ArMorphemeModule::releaseWords() {
    const Item *stop = nullptr;
    // Outside a final pass the last two words may still begin or continue a group, so release
    // stops at slot 1. With slot 1 empty, the single word in the window waits; with the whole
    // window empty, stop stays null and everything held goes.
    if (free_ < 3 && !final_) {
        stop = window_[1].item;
        if (!stop || firstOwnWord(*this, ENCODING) == stop)
            return;
    }
    releaseOwnWords(*this, ENCODING, stop, [&](LngstItem *word) {
        // Words leave in window order, so comparing with the leftmost filled slot is enough.
        // Clearing it here keeps the window from pointing at a word already passed on.
        if (free_ < 3 && window_[static_cast<size_t>(free_)].item == word) {
            window_[static_cast<size_t>(free_)] = Slot();
            free_++;
        }
        return true;
    });
}

ProcessingModule *createArMorphemeModule(const Reporter *owner) {
    // The result is null when memory for the module cannot be had.
    return new (std::nothrow) ArMorphemeModule(owner);
}

} // namespace tessivane
