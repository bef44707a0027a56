/*
 * Picks the likeliest tag readings of each word from its neighbours and trims the word's texts to
 * match. A word enters through addWord, which splits its tag into candidates; filterTags scores
 * them against the other window positions and records the survivors as a bit mask; releaseWords
 * applies that mask and writes the texts back as the items leave. items_ and words_ run in
 * parallel, filled from position 2 downwards, with empty_ as the lowest occupied index. Filtering
 * has to come before release, because it also sets flushing_, which decides how much may go.
 */
#include "modules/ar/ar_tashkeel.h"

#include <bit>
#include <cstring>
#include <new>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr int TASHKEEL_ENCODING = TESSIVANE_CP1256;

// Keeps a null field distinct from an empty one, so that a word without a text gets none back.
std::optional<std::string> fieldText(const OwnedString &field) {
    if (field.isNull())
        return std::nullopt;
    return std::string(field.get());
}

// The ";" groups of a text; none for a null text.
std::vector<std::string> groupsOf(const std::optional<std::string> &text) {
    std::vector<std::string> groups;
    if (!text)
        return groups;
    size_t start = 0;
    for (;;) {
        size_t end = text->find(';', start);
        // An empty text still gives one empty group, and "a;" gives two, so joinGroups restores
        // the text exactly.
        groups.push_back(text->substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return groups;
        start = end + 1;
    }
}

std::string joinGroups(const std::vector<std::string> &groups) {
    std::string out;
    for (size_t g = 0; g < groups.size(); g++) {
        if (g)
            out += ';';
        out += groups[g];
    }
    return out;
}

std::optional<std::string> nullIfEmpty(std::string text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

// Sets field to value (null: none) unless it already holds that text.
void replaceField(OwnedString &field, const std::optional<std::string> &value) {
    if (!value) {
        field.reset();
    } else if (field.isNull() || *value != field.get()) {
        field = value->c_str();
    }
}

// id without bit b, the bits above it moved down one place.
uint64_t removeBit(uint64_t id, int b) {
    // For id 1011 and b = 1 the low part is 1 and the high part 100, giving 101. The test on b + 1
    // avoids a shift by 64, which is undefined.
    uint64_t low = id & ((uint64_t{1} << b) - 1);
    uint64_t high = b + 1 < 64 ? (id >> (b + 1)) << b : 0;
    return low | high;
}

} // namespace

ArTashkeelModule::ArTashkeelModule(const Reporter *owner) : ProcessingModule(owner) {}

void ArTashkeelModule::init() {
    const char *path = getFileParam("modelFile");
    model_ = std::make_unique<NgramModel>(this);
    if (!model_->open(path))
        fail(this, ERR_CONFIG, "%s (%d): cannot load language model from \"%s\"", "ar_tashkeel.cpp",
             __LINE__, path);
    // The sentence markers stand in for empty window positions when a word is scored.
    start_ = model_->symbolRecord("<s>", 3);
    end_ = model_->symbolRecord("</s>", 4);
    clearWindow();
}

// Only forgets the items without unlocking them, so purge releases them first.
void ArTashkeelModule::clearWindow() {
    items_.fill(nullptr);
    for (Word &w : words_)
        w = Word();
    empty_ = 3;
    filterStart_ = 0;
    flushing_ = false;
}

void ArTashkeelModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_SGM) {
        // A mark from SGM_PHR up ends the context: the words held are settled and all released.
        // Lower marks leave the window alone.
        if (static_cast<SgmItem *>(item)->code >= SGM_PHR) {
            filterTags(true);
            releaseWords();
        }
        return;
    }
    if (LngstItem *word = lockOwnWord(*this, item, TASHKEEL_ENCODING)) {
        // Only a new word is scored. A continuation part or an item without text changes no
        // candidates, but release is still tried.
        if (addWord(word))
            filterTags(false);
        releaseWords();
    }
}

void ArTashkeelModule::flush() {
    // filterTags sets flushing_, which lets releaseWords empty the window; it is cleared
    // afterwards so that later words are held again.
    filterTags(true);
    releaseWords();
    flushing_ = false;
}

// The held items are unlocked and forgotten, so that nothing held stays locked for the next
// utterance.
void ArTashkeelModule::purge() {
    releaseOwnWords(*this, TASHKEEL_ENCODING, nullptr, [](LngstItem *) { return true; });
    clearWindow();
}

bool ArTashkeelModule::addWord(LngstItem *item) {
    // Punctuation stands in for a null word. A word that is present but empty is accepted, whereas
    // empty punctuation is not.
    const char *text = !item->word.isNull() ? item->word.get() : item->punct.get();
    if (!text || (item->word.isNull() && !*text))
        return false; // stays locked, released with the word before it
    if (!item->tag.isNull() && std::strcmp(item->tag, "-") == 0 && empty_ < 3) {
        // A continuation part: its transcription and lemma join the newest word's.
        Word &w = words_[2];
        w.parts.push_back(item);
        std::vector<std::string> mine = groupsOf(w.xsc), theirs = groupsOf(fieldText(item->xsc));
        if (!mine.empty() || !theirs.empty()) {
            // Both lists are padded to the longer one so that every group gets its "|". Word "a;b"
            // with part "x" becomes "a|x;b|", which distributeWord can cut apart again.
            size_t n = std::max(mine.size(), theirs.size());
            mine.resize(n);
            theirs.resize(n);
            for (size_t g = 0; g < n; g++)
                mine[g] += '|' + theirs[g];
            w.xsc = joinGroups(mine);
        }
        // The 0x01 byte is added even when a lemma is null, so that each part's share keeps its
        // place.
        w.lemma = w.lemma.value_or("") + '\1' + (item->lemma.isNull() ? "" : item->lemma.get());
        return false;
    }
    if (empty_ == 3) {
        empty_ = 2;
    } else {
        if (empty_ > 0)
            empty_--;
        // With A and B at positions 1 and 2, a third word C lowers empty_ to 0, moves A to 0 and B
        // to 1, and takes position 2 itself.
        for (int p = empty_; p < 2; p++) {
            items_[static_cast<size_t>(p)] = items_[static_cast<size_t>(p + 1)];
            words_[static_cast<size_t>(p)] = std::move(words_[static_cast<size_t>(p + 1)]);
        }
    }
    items_[2] = item;
    Word &w = words_[2];
    // The slot may hold a moved-from word, so it is reset before it is filled.
    w = Word();
    w.first = item;
    w.text = text;
    if (item->tag.isNull()) {
        // One blank candidate lets an untagged word serve as context, while its alternativeCount
        // of 0 keeps applyChoice away.
        w.candidates.push_back({});
    } else {
        const char *p = item->tag.get();
        for (;;) {
            // Both separators count alike here: "A/B;C" gives three candidates. applyChoice has to
            // walk the tag the same way for the mask bits to match.
            size_t n = std::strcspn(p, "/;");
            w.candidates.push_back(model_->symbolRecord(p, n));
            if (!p[n])
                break;
            p += n + 1;
        }
        w.alternativeCount = static_cast<int>(w.candidates.size());
    }
    w.tags = fieldText(item->tag);
    w.xsc = fieldText(item->xsc);
    w.lemma = fieldText(item->lemma);
    return true;
}

void ArTashkeelModule::filterTags(bool final) {
    // Set before the early return, since releaseWords reads it even when there is nothing left to
    // score.
    flushing_ = final;
    // filterStart_ is 2 once a word has been scored on arrival, so a final call need not score
    // again.
    if (final ? filterStart_ == 2 : items_[2] == nullptr)
        return;
    for (int j = filterStart_; j <= 2; j++) {
        Word &w = words_[static_cast<size_t>(j)];
        if (!items_[static_cast<size_t>(j)] || w.candidates.size() < 2)
            continue;
        // The two other positions in order, each with the words' lists or a sentence marker.
        int others[2], k = 0;
        for (int p = 0; p < 3; p++)
            if (p != j)
                others[k++] = p;
        std::vector<NgramSymbol> context[2];
        for (int c = 0; c < 2; c++) {
            int p = others[c];
            // The lists of earlier words are already narrowed, so a choice made for one word
            // limits the contexts of the next.
            if (items_[static_cast<size_t>(p)])
                context[c] = words_[static_cast<size_t>(p)].candidates;
            else
                context[c] = {p < j ? start_ : end_};
        }
        bool scored = false;
        float best = 0;
        std::vector<NgramSymbol> retained;
        uint64_t mask = 0;
        for (size_t a = 0; a < w.candidates.size(); a++) {
            if (a == FILTER_SIZE) {
                // More alternatives than mask bits: the word keeps all its readings and its mask
                // stays 0.
                reportWarning("tag filter size %d is insufficient", FILTER_SIZE);
                return;
            }
            // The shift makes room for this alternative in bit 0. With three alternatives and the
            // second one best, the mask goes 1, 1, 10, so alternative i ends at bit n-1-i.
            mask <<= 1;
            for (NgramSymbol outer : context[0])
                for (NgramSymbol inner : context[1]) {
                    NgramSymbol s[3];
                    s[j] = w.candidates[a];
                    s[others[0]] = outer;
                    s[others[1]] = inner;
                    float score = model_->score3(s[0], s[1], s[2]);
                    // A better score discards everything retained before it. On a tie the bit 0
                    // test keeps an alternative from being added twice for different contexts.
                    if (!scored || score > best) {
                        scored = true;
                        best = score;
                        retained.assign(1, w.candidates[a]);
                        mask = 1;
                    } else if (score == best && !(mask & 1)) {
                        retained.push_back(w.candidates[a]);
                        mask |= 1;
                    }
                }
        }
        // When all alternatives tie there is no choice, and the mask stays 0.
        if (retained.size() < w.candidates.size()) {
            w.candidates = std::move(retained);
            w.chosenMask = mask;
        }
    }
    filterStart_ = final ? 0 : 2;
}

void ArTashkeelModule::releaseWords() {
    const Item *stop = nullptr;
    if (empty_ < 3 && !flushing_) {
        // Outside a flush, the word at position 1 and the newest one stay as context for the next
        // word.
        stop = items_[1];
        if (!stop || firstOwnWord(*this, TASHKEEL_ENCODING) == stop)
            return;
    }
    releaseOwnWords(*this, TASHKEEL_ENCODING, stop, [&](LngstItem *item) {
        if (empty_ < 3 && items_[static_cast<size_t>(empty_)] == item) {
            Word &w = words_[static_cast<size_t>(empty_)];
            // The choice is applied once, at the word's own item and before its texts are shared
            // out. One-byte words and those starting with 1 to 9 keep every reading.
            if (item == w.first &&
                (w.text.empty() || (w.text.size() >= 2 && !std::strchr("123456789", w.text[0]))))
                applyChoice(w);
            distributeWord(*item, w);
            if (!w.parts.empty()) {
                // The slot now points at the next part, so that the part is recognised when its
                // turn comes; empty_ moves on only after the last one.
                items_[static_cast<size_t>(empty_)] = w.parts.front();
                w.parts.pop_front();
            } else {
                items_[static_cast<size_t>(empty_)] = nullptr;
                w = Word();
                empty_++;
            }
        }
        return true;
    });
}

void ArTashkeelModule::applyChoice(Word &w) {
    if (!w.tags || w.alternativeCount <= 0 || w.chosenMask == 0)
        return;
    const int n = w.alternativeCount;
    const uint64_t chosen = w.chosenMask;
    auto kept = [&](int i) { return ((chosen >> (n - 1 - i)) & 1) != 0; };
    // The tag groups, each with whether it keeps an alternative.
    std::vector<bool> groupKept(1, false);
    std::string tags;
    const char *p = w.tags->c_str();
    for (int i = 0;; i++) {
        size_t len = std::strcspn(p, "/;");
        char terminator = p[len];
        // Each kept alternative brings its terminator along. For "A/B;C" with mask 101, "A/" is
        // followed by the rejected B, whose ";" replaces the "/", and the result is "A;C".
        if (i < n && kept(i)) {
            tags.append(p, len);
            tags += terminator;
            groupKept.back() = true;
        } else if (!tags.empty() && tags.back() != ';') {
            tags.back() = terminator;
        }
        if (!terminator)
            break;
        if (terminator == ';')
            groupKept.push_back(false);
        p += len + 1;
    }
    // Drops the last terminator, which is a NUL or a ";" left before rejected groups.
    if (!tags.empty())
        tags.pop_back();
    // The transcription groups go with the tag groups; when their counts differ the word
    // stays whole.
    std::optional<std::string> xsc = w.xsc;
    // A transcription with a single group serves all the tag groups and is kept whole.
    if (w.xsc && w.xsc->find(';') != std::string::npos) {
        std::vector<std::string> groups = groupsOf(w.xsc), out;
        if (groups.size() != groupKept.size()) {
            w.chosenMask = 0;
            return;
        }
        for (size_t g = 0; g < groups.size(); g++)
            if (groupKept[g])
                out.push_back(groups[g]);
        if (out.size() < groups.size())
            xsc = joinGroups(out);
    }
    // The lemma groups of the word's own part go with its alternatives; the continuation
    // parts' lemmas after the first 0x01 byte are theirs and stay.
    std::optional<std::string> lemma = w.lemma;
    size_t own = w.lemma ? w.lemma->find('\1') : std::string::npos;
    std::optional<std::string> head =
        w.lemma ? std::optional(w.lemma->substr(0, own)) : std::nullopt;
    if (head && head->find('@') != std::string::npos) {
        const int r = std::popcount(chosen);
        std::vector<std::string> out;
        for (std::string &group : groupsOf(head)) {
            if (group.find('@') == std::string::npos) {
                out.push_back(group);
                continue;
            }
            // The id is a bit set over the alternatives, in the same order as the mask; a group
            // that shares no bit with the choice is dropped.
            uint64_t bits = static_cast<uint64_t>(parseEntryId(group.c_str(), group.size()));
            if ((bits & chosen) == 0)
                continue;
            // Going from the top bit down keeps the lower positions valid. With n = 3, chosen 101
            // and id 100, removing bit 1 leaves 10: the first of the two alternatives kept.
            for (int b = n - 1; b >= 0; b--)
                if (!((chosen >> b) & 1))
                    bits = removeBit(bits, b);
            // A group that covers all r kept alternatives gets -1 instead of a bit set. The test
            // on r avoids an undefined shift by 64.
            uint64_t all = r >= 64 ? ~uint64_t{0} : (uint64_t{1} << r) - 1;
            setEntryId(group, (bits & all) == all ? -1 : static_cast<int64_t>(bits));
            out.push_back(group);
        }
        std::string joined = joinGroups(out);
        if (own != std::string::npos)
            joined += w.lemma->substr(own);
        lemma = nullIfEmpty(joined);
    }
    if (!tags.empty())
        w.tags = tags;
    if (xsc && !xsc->empty())
        w.xsc = xsc;
    w.lemma = lemma;
    // The bits refer to the old list of alternatives, so they must not be applied again to the
    // trimmed texts.
    w.chosenMask = 0;
}

void ArTashkeelModule::distributeWord(LngstItem &item, Word &w) {
    std::optional<std::string> xsc = w.xsc, lemma = w.lemma, xscRest, lemmaRest;
    const bool more = !w.parts.empty();
    if (more) {
        std::vector<std::string> own, rest;
        for (const std::string &group : groupsOf(w.xsc)) {
            // Only the first "|" is cut: "a|x|y" gives this item "a" and leaves "x|y" for the
            // parts still to come.
            size_t bar = group.find('|');
            own.push_back(group.substr(0, bar));
            rest.push_back(bar == std::string::npos ? std::string() : group.substr(bar + 1));
        }
        xsc = w.xsc ? nullIfEmpty(joinGroups(own)) : std::nullopt;
        xscRest = nullIfEmpty(joinGroups(rest));
        if (w.lemma) {
            size_t cut = w.lemma->find('\1');
            lemma = nullIfEmpty(w.lemma->substr(0, cut));
            if (cut != std::string::npos)
                lemmaRest = nullIfEmpty(w.lemma->substr(cut + 1));
        }
    }
    replaceField(item.tag, w.tags);
    replaceField(item.xsc, xsc);
    // Tested before the lemma is written, while the item still shows that it had none.
    if (item.lemma.isNull() && lemma)
        item.lemmaType = -1;
    replaceField(item.lemma, lemma);
    w.xsc = xscRest;
    w.lemma = lemmaRest;
    if (more)
        w.tags = std::string("-");
}

ProcessingModule *createArTashkeelModule(const Reporter *owner) {
    // Null when memory runs out.
    return new (std::nothrow) ArTashkeelModule(owner);
}

} // namespace tessivane
