/*
 * Turns the words of an utterance into phoneme and syllable items, a group at a time. Words of the
 * module's encoding are locked as they arrive and converted together at a melody segment, a
 * silence of positive duration or a flush. The conversion looks up each word's phonemes into one
 * shared entry list, has the word edges checked, emits the items and unlocks the words. The
 * remaining methods are helpers for reading symbols, numbering syllables and placing items. In the
 * entry list only the first entry of a word carries its item, and that is how they find where
 * words begin.
 */
#include "modules/polyglot/phonsyl.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

PhonsylModule::PhonsylModule(const Reporter *owner, int encoding)
    : ProcessingModule(owner), encoding_(encoding) {}

void PhonsylModule::init() {
    phonemes = &getPhonemeList();
    // The refill test in refreshSymbols compares only the list's address and count, so a list
    // changed in place with the same count would go unnoticed without this reset.
    symbolsOf_ = nullptr; // the symbol tables are filled again from this list
    utteranceStart = 1;
    prepare();
}

void PhonsylModule::purge() {}

void PhonsylModule::voiceChange(int) {}

void PhonsylModule::flush() {
    convertWords();
}

void PhonsylModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_LNGST: {
        auto *word = static_cast<LngstItem *>(item);
        // The same condition picks the words in convertWords. The two have to stay alike, or a
        // word would be locked and not unlocked, or the reverse.
        if (word->encoding == encoding_ && !word->word.isNull() && *word->word.get())
            lockItem(item);
        break;
    }
    case ITEM_SGM:
        if (static_cast<SgmItem *>(item)->code == SGM_MEL)
            convertWords();
        break;
    case ITEM_SIL:
        if (static_cast<SilItem *>(item)->duration > 0) {
            // The held words come before the silence, so they are converted first; with the flag
            // set earlier they would take the boundary meant for the word after the pause.
            convertWords();
            utteranceStart = 1;
        }
        break;
    default:
        break;
    }
}

void PhonsylModule::convertWords() {
    // The words held: those of the module's encoding with a word text. The buffers are kept
    // from group to group: a group is often a single word.
    std::vector<LngstItem *> &held = heldWords_;
    std::vector<PhonsylEntry> &entries = entries_;
    std::string &texts = texts_;
    held.clear();
    entries.clear(); // resize gives fresh entries, as the language's look-ups expect
    texts.clear();
    for (Item *item = getFirstItemOfType(ITEM_LNGST); item;
         item = getNextItemOfType(item, ITEM_LNGST)) {
        auto *word = static_cast<LngstItem *>(item);
        if (word->encoding == encoding_ && !word->word.isNull() && *word->word.get())
            held.push_back(word);
    }
    size_t count = 0;
    for (LngstItem *word : held) {
        if (word->xsc.isNull() || !*word->xsc.get())
            continue;
        size_t length = std::strlen(word->xsc);
        // A word has at most one phoneme per byte, so its length is room enough. The next word
        // starts at count and reuses the spare room: after 4 phonemes from 5 bytes, a word of 7
        // bytes resizes the list to 11.
        entries.resize(count + length);
        size_t n = lookupPhonemes(word->xsc, length, entries.data() + count);
        if (n == 0)
            fail(this, ERR_MISUSE, "found word without phonemes : '%s'", word->xsc.get());
        if (n > length)
            fail(this, ERR_MISUSE, "%s (%d): more phonemes than characters in '%s'", "phonsyl.cpp",
                 __LINE__, word->xsc.get());
        // Marks the start of the word; its other entries keep a null item.
        entries[count].item = word;
        count += n;
        // Only words with a transcription add their text, so texts and entries cover the same
        // words.
        texts += word->word.get();
    }
    // Cuts off the room the last word did not use.
    entries.resize(count);
    if (count) {
        checkWordEdges(texts.c_str(), entries.data(), count);
        emitPhonemes(entries.data(), count);
    }
    // Words without a transcription were held too; none stays behind.
    for (LngstItem *word : held)
        unlockItem(word);
}

int32_t PhonsylModule::classOf(const PhonsylEntry &entry) {
    return entry.phoneme ? entry.phoneme->phonemeClass : -1;
}

// Marks the entries from from to to, both included. Followers take the value of the entry before
// them even past to: with to = 3 and a follower at 4, entry 4 is marked as well.
void PhonsylModule::markSyllable(PhonsylEntry *entries, size_t count, int32_t value, size_t from,
                                 size_t to) const {
    size_t i = from;
    while (i <= to && i < count) {
        entries[i++].syllable = value;
        while (i < count && classOf(entries[i]) == PHONSYL_FOLLOWER)
            entries[i++].syllable = value;
    }
}

// Gives the index of the first consonant or end entry at or after from, or count when there is
// none. Nuclei passed on the way are added to nuclei, which is not reset, so the caller sets its
// starting value.
size_t PhonsylModule::scanWordPhonemes(PhonsylEntry *entries, size_t count, size_t from,
                                       size_t &nuclei) const {
    for (size_t i = from; i < count; ++i) {
        int32_t c = classOf(entries[i]);
        if (c == PHONSYL_SILENCE)
            fail(this, ERR_MISUSE, "found silence phoneme in current word");
        if (c == PHONSYL_NUCLEUS)
            ++nuclei;
        if (c == PHONSYL_CONSONANT || c == PHONSYL_END)
            return i;
    }
    return count;
}

// Gives the first k entries, each with its followers, to the syllable value - 1 and the rest up to
// to to value. With from = 4, to = 6, k = 1, value = 3 and no followers, entry 4 gets 2 and
// entries 5 and 6 get 3.
void PhonsylModule::spreadSyllables(PhonsylEntry *entries, size_t count, int32_t value, size_t from,
                                    size_t to, size_t k) const {
    size_t i = from;
    for (size_t taken = 0; taken < k && i <= to && i < count; ++taken) {
        entries[i++].syllable = value - 1;
        while (i < count && classOf(entries[i]) == PHONSYL_FOLLOWER)
            entries[i++].syllable = value - 1;
    }
    markSyllable(entries, count, value, i, to);
}

void PhonsylModule::refreshSymbols() {
    // A changed count means the list has gained or lost phonemes, so cached answers, null ones
    // included, may be out of date.
    if (!phonemes || (symbolsOf_ == phonemes && symbolsCount_ == phonemes->getCount()))
        return;
    for (int c = 0; c < 256; c++) {
        const char symbol = static_cast<char>(c);
        singleSymbols_[c] = phonemes->getPhoneme(&symbol, 1);
    }
    for (PairSlot &slot : pairSymbols_)
        slot = PairSlot{};
    symbolsOf_ = phonemes;
    symbolsCount_ = phonemes->getCount();
}

// Reads tables that refreshSymbols fills, so that has to run first, as both callers in this module
// do.
const Phoneme *PhonsylModule::symbolPhoneme(const char *symbol, size_t width) {
    if (!phonemes)
        return nullptr;
    const auto first = static_cast<uint8_t>(symbol[0]);
    if (width == 1 || symbol[1] == '\0')
        return singleSymbols_[first];
    const auto second = static_cast<uint8_t>(symbol[1]);
    const uint16_t key = static_cast<uint16_t>(first << 8 | second);
    // Different pairs can share a slot: ab gives 97 * 31 + 98 = 3105 and bC gives 98 * 31 + 67 =
    // 3105. The stored key tells them apart, and the later pair replaces the earlier one.
    PairSlot &slot = pairSymbols_[(first * 31u + second) % PAIR_SLOTS];
    // A failed look-up is kept too, as a filled slot with a null phoneme, so an unknown pair is
    // searched once for as long as it holds the slot.
    if (!slot.filled || slot.key != key)
        slot = {key, true, phonemes->getPhoneme(symbol, 2)};
    return slot.phoneme;
}

size_t PhonsylModule::lookupSymbols(const char *transcription, size_t length,
                                    PhonsylEntry *entries) {
    refreshSymbols();
    size_t n = 0;
    for (size_t i = 0; i < length && transcription[i];) {
        // A quote two bytes on makes a two-byte symbol: ab"c is read as ab, taking 3 bytes, and
        // then c.
        size_t width =
            i + 2 < length && transcription[i + 1] && transcription[i + 2] == '"' ? 2 : 1;
        const char *symbol = transcription + i;
        i += width == 2 ? 3 : 1;
        const Phoneme *phoneme = symbolPhoneme(symbol, width);
        if (!phoneme) {
            reportWarning("Phoneme '%.*s' not found in phonemes list '%s'", static_cast<int>(width),
                          symbol, phonemeListName());
            // An unknown symbol is left out with a warning, so a word can end up with fewer
            // entries than symbols, or none.
            continue;
        }
        entries[n++] = {phoneme, -1, nullptr};
    }
    return n;
}

const char *PhonsylModule::phonemeListName() const {
    const char *list =
        config && config->getVoice() ? config->getVoice()->getPhonemeAlphabet() : nullptr;
    // The name goes into a %s of the warnings, so a missing one becomes an empty string.
    return list ? list : "";
}

size_t PhonsylModule::readSymbols(const char *transcription, size_t length, PhonsylEntry *entries,
                                  const SymbolReading &how) {
    refreshSymbols();
    size_t n = 0;
    const Phoneme *prev = nullptr;
    for (size_t i = 0; i < length;) {
        // With firstReading set, the text from the first semicolon on is ignored.
        if (how.firstReading && transcription[i] == ';')
            break;
        const size_t width = i + 2 < length && transcription[i + 2] == '"' ? 2 : 1;
        const char *symbol = transcription + i;
        i += width == 2 ? 3 : 1;
        const Phoneme *phoneme = symbolPhoneme(symbol, width);
        if (!phoneme) {
            reportWarning("Phoneme '%.*s' not found in phonemes list '%s'", static_cast<int>(width),
                          symbol, phonemeListName());
            continue;
        }
        // A class 1 phoneme given twice becomes the phoneme and the length mark; without a length
        // mark both stay as they are. prev is then the mark, so a third one in a row is entered
        // plainly again.
        if (how.lengthen && phoneme == prev && phoneme->phonemeClass == 1) {
            if (how.lengthMark)
                phoneme = how.lengthMark;
        } else if (how.lengthen && phoneme == how.lengthMark && prev && prev->phonemeClass == 2) {
            // A length mark after a class 2 phoneme turns it into the phoneme with the doubled
            // name, a into aa. If the name is longer than one byte or the list has no such
            // phoneme, the mark is dropped and the short one stays.
            if (prev->name.size() != 1)
                continue;
            const std::string doubled(2, prev->name[0]);
            const Phoneme *longVowel = phonemes->getPhoneme(doubled.c_str());
            if (!longVowel)
                continue;
            phoneme = longVowel;
            // n is at least 1 here, since prev is set only after an entry was written.
            --n; // the long vowel takes the short one's entry
        }
        entries[n++] = {phoneme, 0, nullptr};
        prev = phoneme;
    }
    return n;
}

void PhonsylModule::ItemPlacer::enterWord(const Item *word) {
    at_ = word;
    // Only the first word after an utterance start gets the opening boundary of -1; clearing the
    // flag keeps it from the words that follow.
    if (module_.utteranceStart) {
        segment(SGM_SLB, -1);
        module_.utteranceStart = 0;
    }
}

void PhonsylModule::ItemPlacer::outOfMemory() const {
    fail(&module_, ERR_MEMORY, "%s: out of memory", who_);
}

void PhonsylModule::emitSyllableItems(PhonsylEntry *entries, size_t count,
                                      const Phoneme *lengthMark, const Phoneme *const *toneMarks) {
    ItemPlacer place(*this, "phonsyl");
    const Phoneme *lastOrdinary = nullptr;
    int16_t boundary = -1;
    int16_t tone = 0;
    for (size_t i = 0; i < count; ++i) {
        const PhonsylEntry &e = entries[i];
        place.enter(e);
        int16_t toneCode = 0;
        // toneMarks, when given, points to four phonemes, of which some may be null; a match at
        // index t gives tone t + 1.
        for (int16_t t = 0; toneMarks && t < 4 && !toneCode; ++t)
            if (toneMarks[t] && e.phoneme == toneMarks[t])
                toneCode = static_cast<int16_t>(t + 1);
        if (toneCode) {
            // A tone mark places no phoneme; its tone is held until the syllable ends.
            tone = toneCode;
        } else if (lengthMark && e.phoneme == lengthMark) {
            if (!lastOrdinary || lastOrdinary->phonemeClass != 1)
                continue;
            place.phoneme(*lastOrdinary);
        } else {
            place.phoneme(*e.phoneme);
            lastOrdinary = e.phoneme;
        }
        // Negative syllable values carry the boundary strength, others give 0: values -1, -1, -2
        // within a word place boundary 1 after the second entry and 2 after the third.
        boundary = static_cast<int16_t>(e.syllable < 0 ? -e.syllable : 0);
        // The start of a new word ends the syllable even when both words use the same value.
        const bool ends = i + 1 == count || entries[i + 1].syllable != e.syllable ||
                          entries[i + 1].item != nullptr;
        if (place.placed() && ends) {
            place.segment(SGM_SLB, boundary);
            // A syllable without a tone mark gets tone 1.
            if (toneMarks)
                place.segment(SGM_FOT, tone ? tone : 1);
            tone = 0;
        }
    }
}

void PhonsylModule::checkSilenceEdges(PhonsylEntry *entries, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!entries[i].item)
            continue;
        // The word runs up to the entry before the next one with an item. Only its two ends are
        // tested here, so a silence inside it passes.
        size_t last = i;
        while (last + 1 < count && !entries[last + 1].item)
            ++last;
        const char *word = entries[i].item->word.get();
        if (classOf(entries[i]) == PHONSYL_SILENCE)
            fail(this, ERR_MISUSE, "first phoneme of the word '%s' is a silence", word);
        if (classOf(entries[last]) == PHONSYL_SILENCE)
            fail(this, ERR_MISUSE, "last phoneme of the word '%s' is a silence", word);
    }
}

} // namespace tessivane
