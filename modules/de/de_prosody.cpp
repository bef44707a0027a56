/*
 * Turns the held words, accent items and phrase markers of a sentence into phonemes, syllable
 * marks, pauses and a melody mark per word. processSentence first fills the syllable table through
 * syllabifyWord, addPhoneme and emitSyllable, then runs computeProsody over it, and in a second
 * pass writes each word's items with emitWord. The steps share the pending phoneme buffer, the
 * table and insertion_, the item after which the next output goes. When the table fills up,
 * emitSyllable computes and writes what is there and carries on with an emptied table. init must
 * come first, since it creates the tables.
 */
#include "modules/de/de_prosody.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/de/de_prosody_tables.h"

namespace tessivane {

namespace {

// The most phonemes that one split takes from the pending buffer.
constexpr int MAX_SPLIT = 10;

bool isLockedBy(const ProcessingModule &m, const Item *item) {
    return m.getLinkValue(item) != 0;
}

int absoluteValue(int v) {
    return v < 0 ? -v : v;
}

} // namespace

// Returns how many leading phonemes form the first syllable, or 0 if no split is found yet. Class
// 3 is a syllable nucleus, and a negative class means an explicit boundary after that phoneme. The
// classes 1, 3, 1, 3 have nuclei at 1 and 3, a distance of 2, so the split falls right after the
// first nucleus and the result is 2. For 3, 1, 1, 3 the distance is 3, one consonant stays with
// the first nucleus, and the result is again 2. For 1, 3, -1 the boundary gives 3.
int findSyllableSplit(const int *classes, int count) {
    int p1 = -1, p2 = -1, q = -1;
    for (int i = 0; i < count; i++) {
        const int c = classes[i];
        // The absolute value lets a nucleus with a boundary after it still count as a nucleus.
        if (absoluteValue(c) == 3) {
            if (p1 < 0) {
                p1 = i;
            } else {
                p2 = i;
                break;
            }
        }
        if (c < 0) {
            q = i;
            break;
        }
    }
    int point;
    if (p2 < 0) {
        point = q;
    } else {
        const int d = p2 - p1;
        point = d <= 2 ? p1 : d <= 4 ? p1 + 1 : d == 5 ? p1 + 2 : d == 6 ? p1 + 3 : (p1 + p2) / 2;
    }
    return point < 0 ? 0 : point + 1;
}

DeProsodyModule::DeProsodyModule(const Reporter *owner)
    : ProcessingModule(owner), GermanInterface(this) {}

DeProsodyModule::~DeProsodyModule() = default;

void DeProsodyModule::init() {
    data_ = prosocodeCreate(this);
    table_.reset(new (std::nothrow) SyllableTable);
    if (!table_)
        fail(this, ERR_MEMORY, "de_prosody: memory exhausted");
    table_->clear();
}

// The accent item is tested before the range of codes, so it is held and never ends the sentence
// itself.
void DeProsodyModule::processItem(Item *item) {
    if (item->type == ITEM_SGM) {
        const int code = static_cast<const SgmItem *>(item)->code;
        if (code == SGM_RTM)
            lockItem(item);
        else if (code >= SGM_PHR)
            flush();
        return;
    }
    if (item->type == ITEM_LNGST) {
        const auto *word = static_cast<const LngstItem *>(item);
        if (word->encoding == ENCODING && (!word->xsc.isNull() || !word->phonetic.isNull()))
            lockItem(item);
    }
}

// currentAccent is not touched here, so it carries over until an accent item or a primary stress
// changes it.
void DeProsodyModule::reset() {
    table_->clear();
    words_ = 0;
    pendingCount_ = split_ = 0;
    wordSyllables_ = 0;
    partialWord_ = partialEnd_ = currentWord_ = nullptr;
}

void DeProsodyModule::processSentence() {
    reset();
    insertion_ = getFirstItem();
    for (Item *item = getFirstItem(); item;) {
        Item *next = getNextItem(item);
        if (!isLockedBy(*this, item)) {
            item = next;
            continue;
        }
        if (item->type == ITEM_LNGST) {
            auto *word = static_cast<LngstItem *>(item);
            // The phonetic text is classified only when the xsc is missing or empty.
            const char *text =
                word->xsc.isNull() || !*word->xsc.get() ? word->phonetic.get() : word->xsc.get();
            if (!text)
                text = "";
            WordParseRecord record;
            // With the phrase markers as first table, a PUNCTUATION record here means a phrase
            // marker item, such as those emitParse inserts after a word.
            lookupWordClass(this, std::strlen(text), text, dePhraseMarkers, DE_PHRASE_CATEGORIES,
                            deWordClassTags, DE_WORD_CLASSES, record);
            if (record.kind == WordParseRecord::WORD) {
                // A phonetic text replaces the xsc and is used whole, while an xsc is used only up
                // to the end of its first token.
                if (!word->phonetic.isNull()) {
                    word->xsc = word->phonetic;
                    word->pronType = 2;
                    word->phonetic.reset();
                    work_.assign(word->xsc.get());
                } else {
                    work_.assign(word->xsc.get(), record.endOfFirstToken);
                }
                if (work_.find('%') != std::string::npos)
                    work_ = normalizeGlottal(work_.c_str());
                // Set only while the word is being split, so that emitSyllable knows which item to
                // write after if the table fills up in the middle of it.
                currentWord_ = item;
                syllabifyWord(work_.c_str());
                currentWord_ = nullptr;
                words_++;
                // Word k covers the syllables from wordStarts[k] up to wordStarts[k + 1], so the
                // list needs one entry more than there are words.
                table_->wordStarts.push_back(table_->count);
            } else {
                // The marker goes on the last syllable of the word before it, after syllabifyWord
                // has set "|" there. A marker with no syllable before it has no effect.
                if (table_->count > 0)
                    table_->syllables[table_->count - 1].setMarker(
                        dePhraseMarkers[record.wordClass]);
                unlockItem(item);
                removeItem(item, true);
            }
        } else if (item->type == ITEM_SGM) {
            currentAccent = static_cast<const SgmItem *>(item)->number;
            unlockItem(item);
            removeItem(item, true);
        } else {
            unlockItem(item);
        }
        item = next;
    }
    // Must run between the two passes: emitWord reads durations, pitches and pauses, which
    // emitSyllable leaves at their defaults.
    computeProsody(this, *data_, *table_);
    // Words written earlier by writeCompletedWords are already unlocked and skipped, so counting
    // from 0 matches the words still in the table.
    int k = 0;
    for (Item *item = getFirstItem(); item;) {
        Item *next = getNextItem(item);
        if (isLockedBy(*this, item)) {
            unlockItem(item);
            if (item->type == ITEM_LNGST && k < words_) {
                // The rest of a partly written word follows its earlier output, not the word item
                // itself, or its syllables would come out in the wrong order.
                insertion_ = item == partialWord_ ? partialEnd_ : item;
                emitWord(table_->wordStarts[k], table_->wordStarts[k + 1]);
                k++;
            }
        }
        item = next;
    }
    reset();
}

// Removes the phonemes of the syllable already emitted from the front of the buffer. This waits
// until the next step because emitSyllable still reads them there.
void DeProsodyModule::dropSplit() {
    if (split_ <= 0)
        return;
    const int n = std::min(split_, pendingCount_);
    std::memmove(pending_, pending_ + n, (pendingCount_ - n) * sizeof *pending_);
    pendingCount_ -= n;
    split_ = 0;
}

// Splits a pronunciation into phoneme names. Two bytes followed by a double quote form one name;
// any other byte stands alone. "^" and "," put a stress on the next phoneme only: in "^i.\"n" the
// name "i." gets the current accent value and "n" gets 0.
void DeProsodyModule::syllabifyWord(const char *p) {
    pendingCount_ = split_ = 0;
    wordSyllables_ = 0;
    const size_t length = std::strlen(p);
    int stress = 0;
    for (size_t i = 0; i < length;) {
        char name[3] = {};
        if (i + 2 < length && p[i + 2] == '"') {
            name[0] = p[i];
            name[1] = p[i + 1];
            i += 3;
        } else {
            const char c = p[i++];
            if (c == '\'')
                continue;
            if (c == '^') {
                stress = 2;
                continue;
            }
            if (c == ',') {
                stress = 1;
                continue;
            }
            name[0] = c;
        }
        int value = 0;
        if (stress == 2) {
            // The accent value is used up by the first primary stress; later ones get 1 until
            // another accent item is read.
            value = currentAccent;
            currentAccent = 1;
        } else if (stress == 1) {
            value = 1;
        }
        stress = 0;
        addPhoneme(name, value);
        if (split_ > 0)
            emitSyllable();
    }
    // The last phoneme may have completed a syllable that was emitted but is still in the buffer.
    dropSplit();
    for (;;) {
        int classes[MAX_PENDING];
        for (int i = 0; i < pendingCount_; i++)
            classes[i] = pending_[i].syllableClass;
        int split = findSyllableSplit(classes, pendingCount_);
        // No split point is left, so the remaining phonemes form the last syllable, cut into
        // pieces if they exceed MAX_SPLIT. Each turn takes at least one phoneme, so the loop ends.
        if (split == 0)
            split = pendingCount_;
        split_ = std::min(split, MAX_SPLIT);
        if (pendingCount_ == 0)
            break;
        emitSyllable();
        dropSplit();
    }
    split_ = 0;
    // Without the test of wordSyllables_, a word that yields no syllable would mark the last
    // syllable of the word before it.
    if (wordSyllables_ > 0 && table_->count > 0)
        table_->syllables[table_->count - 1].setMarker("|");
}

// Adds a phoneme and sets split_ when a syllable is complete. With classes 1, 3, 1 pending, a new
// nucleus gives 1, 3, 1, 3 and a split of 2; the caller emits those two, and the next call drops
// them. A "-" is not stored but makes the class of the last phoneme negative, and a second "-"
// changes nothing.
void DeProsodyModule::addPhoneme(const char *name, int stress) {
    dropSplit();
    const PtoolsTables &t = *data_->tables;
    if (std::strcmp(name, "-") != 0) {
        if (pendingCount_ >= MAX_PENDING)
            return; // cannot happen: a full buffer always splits below
        PendingPhoneme &p = pending_[pendingCount_++];
        // Copies the full size of the field, so name must point to a buffer at least that long,
        // like the zero-filled one in syllabifyWord.
        std::memcpy(p.name, name, sizeof p.name);
        p.stress = stress;
        // The comparison with 1 matters because isSyllabic gives -1 for a name outside the
        // inventory.
        p.syllableClass = isSyllabic(t, name) == 1 ? 3 : isVoiced(t, name) == 1 ? 2 : 1;
    } else if (pendingCount_ > 0 && pending_[pendingCount_ - 1].syllableClass > 0) {
        pending_[pendingCount_ - 1].syllableClass = -pending_[pendingCount_ - 1].syllableClass;
    }
    split_ = 0;
    if (pendingCount_ == 0)
        return;
    if (pending_[pendingCount_ - 1].syllableClass == 3 || pendingCount_ == MAX_PENDING) {
        int classes[MAX_PENDING];
        for (int i = 0; i < pendingCount_; i++)
            classes[i] = pending_[i].syllableClass;
        split_ = findSyllableSplit(classes, pendingCount_);
        // A full buffer without a split point is split anyway, which makes room for the next
        // phoneme.
        if (pendingCount_ == MAX_PENDING && split_ == 0)
            split_ = MAX_PENDING;
        split_ = std::min(split_, MAX_SPLIT);
    }
}

// Writes the finished words when the table is full. Unlocking them keeps the second pass of
// processSentence from writing them again, and the items inserted along the way are skipped
// because they are not words. The caller resets words_ and wordStarts.
void DeProsodyModule::writeCompletedWords() {
    int k = 0;
    for (Item *item = getFirstItem(); item && k < words_; item = getNextItem(item)) {
        if (!isLockedBy(*this, item) || item->type != ITEM_LNGST)
            continue;
        unlockItem(item);
        insertion_ = item == partialWord_ ? partialEnd_ : item;
        emitWord(table_->wordStarts[k], table_->wordStarts[k + 1]);
        k++;
    }
}

// Moves the first split_ pending phonemes into a new table entry, emptying a full table first. The
// phonemes stay in the buffer until dropSplit.
void DeProsodyModule::emitSyllable() {
    SyllableTable &table = *table_;
    if (table.count == SyllableTable::MAX_SYLLABLES) {
        reportWarning("encountered a very long sentence; the prosody might be of lower quality");
        // The syllables of the word in progress go on into the next part, as they were.
        const int wordStart = table.wordStarts[words_];
        std::vector<DeSyllable> carried(table.syllables + wordStart, table.syllables + table.count);
        computeProsody(this, *data_, table);
        writeCompletedWords();
        if (wordStart == 0) {
            // The word alone fills the table: what it has so far is written now, after its
            // item (a syllabification outside a sentence has none to write after).
            if (currentWord_) {
                insertion_ = partialWord_ == currentWord_ ? partialEnd_ : currentWord_;
                // No melody mark is written yet, because the word is not finished; it comes with
                // the word's last part.
                emitWord(0, table.count, false);
                partialWord_ = currentWord_;
                partialEnd_ = insertion_;
            }
            carried.clear();
        }
        // The unfinished word moves to the start of the table. If it began at syllable 40 of 50,
        // its ten syllables become 0 to 9 and the next one is stored at 10.
        std::copy(carried.begin(), carried.end(), table.syllables);
        table.count = static_cast<int>(carried.size());
        table.wordStarts.assign(1, 0);
        words_ = 0;
    }
    if (split_ <= 0)
        return;
    const PtoolsTables &t = *data_->tables;
    DeSyllable &s = table.syllables[table.count++];
    s = DeSyllable();
    s.phonemeCount = std::min(split_, DeSyllable::MAX_PHONEMES);
    for (int i = 0; i < s.phonemeCount; i++) {
        const PendingPhoneme &p = pending_[i];
        std::memcpy(s.names[i], p.name, sizeof s.names[i]);
        s.kinds[i] = isSyllabic(t, p.name) != 0 ? 'n' : isVoiced(t, p.name) ? 'v' : 'u';
        // If several phonemes of a syllable carry a stress, the last one decides its accent.
        if (p.stress > 0)
            s.accent = p.stress;
    }
    wordSyllables_++;
}

// Moving insertion_ to the new item keeps successive calls in output order. With no insertion
// point the item goes through pushItem.
Item *DeProsodyModule::insertAfter(std::unique_ptr<Item> item) {
    Item *raw = item.get();
    if (insertion_)
        insertItemAfter(insertion_, std::move(item), 0);
    else
        pushItem(std::move(item), 0);
    insertion_ = raw;
    return raw;
}

// Writes the phonemes, syllable mark and pause of each syllable in the range, then one melody
// mark. f0 holds one value more than there are phonemes: phoneme j runs from the end of the one
// before it to f0[j + 1].
void DeProsodyModule::emitWord(int first, int end, bool withMelody) {
    const SyllableTable &table = *table_;
    Item *lastSil = nullptr;
    int melody = 0;
    for (int s = first; s < end; s++) {
        const DeSyllable &syllable = table.syllables[s];
        // Without a pause in between, the pitch continues from the end of the previous syllable,
        // so there is no jump at the border.
        const bool continues = s != first && table.syllables[s - 1].pause == 0;
        int start = continues ? table.syllables[s - 1].f0[table.syllables[s - 1].phonemeCount]
                              : syllable.f0[0];
        for (int j = 0; j < syllable.phonemeCount; j++) {
            const int f = syllable.durations[j];
            const int e = syllable.f0[j + 1];
            if (const char *longForm = glottalLongForm(syllable.names[j])) {
                // A glottal-onset vowel gives a tenth of its duration to the glottal stop, at
                // level pitch, and the rest to the plain vowel: 85 becomes 8 and 77. Below 10
                // there is no separate stop.
                if (f / 10 > 0)
                    emitPhoneme("%", f / 10, start, start);
                const char plain[3] = {longForm[1], longForm[2], '\0'};
                emitPhoneme(plain, f - f / 10, start, e);
            } else {
                emitPhoneme(syllable.names[j], f, start, e);
            }
            start = e;
        }
        auto slb = std::make_unique<SgmItem>();
        slb->code = SGM_SLB;
        slb->number = static_cast<int16_t>(syllable.accent);
        insertAfter(std::move(slb));
        // Cleared for each syllable, so it is set after the loop only if the word ends in a pause.
        lastSil = nullptr;
        if (syllable.pause > 0) {
            emitPause(syllable.pause);
            lastSil = insertion_;
        }
        // The word's own markers "-" and "|" are not phrase markers.
        if (syllable.marker[0] != '-' && syllable.marker[0] != '|')
            melody = std::max(
                melody, findWordClass(syllable.marker, dePhraseMarkers, DE_PHRASE_CATEGORIES));
    }
    if (!withMelody)
        return;
    auto mel = std::make_unique<SgmItem>();
    mel->code = SGM_MEL;
    mel->number = static_cast<int16_t>(melody);
    // The melody mark belongs to the word, so it goes before the pause that ends it.
    if (lastSil)
        insertItemBefore(lastSil, std::move(mel), 0);
    else
        insertAfter(std::move(mel));
}

// Writes one phoneme as a chain of segments, each meant to last at most 255 and change the pitch
// by at most 127. A duration of 601 with a pitch change of 20 needs three parts, of 201, 201 and
// 199.
void DeProsodyModule::emitPhoneme(const char *name, int duration, int startPitch, int endPitch) {
    // Voiceless phonemes carry no pitch.
    if (isVoiced(*data_->tables, name) == 0)
        startPitch = endPitch = 0;
    duration = std::max(duration, 0);
    // Both divisions round up, and the 1 gives even a phoneme of zero duration a segment.
    int parts =
        std::max({(duration + 254) / 255, (absoluteValue(endPitch - startPitch) + 126) / 127, 1});
    if (parts > MAX_PARTS) {
        reportWarning("more than %d parts required to split phoneme %s [%d] %d [%d]", MAX_PARTS,
                      name, startPitch, duration, endPitch);
        parts = MAX_PARTS;
    }
    std::unique_ptr<PhoSegment[]> segments(new (std::nothrow) PhoSegment[parts]);
    if (!segments)
        fail(this, ERR_MEMORY, "de_prosody: memory exhausted");
    const int partLength = (duration + parts - 1) / parts;
    int time = 0, pitch = startPitch;
    for (int i = 0; i < parts; i++) {
        const int length = i + 1 < parts ? partLength : duration - time;
        time += length;
        // Each segment stores the difference between rounded targets, and the last target is
        // endPitch itself, so rounding errors do not add up.
        const int next =
            i + 1 < parts ? interpolate(0, duration, startPitch, endPitch, time) : endPitch;
        segments[i] = {-1, static_cast<uint16_t>(std::clamp(length, 0, 65535)),
                       static_cast<int16_t>(next - pitch), 0};
        pitch = next;
    }
    const int number = data_->tables->numberOf(name);
    VoicePhoneme other;
    // Phonemes of the inventory keep their voice data after the first lookup. A name outside it
    // has no slot and is looked up each time through the local object.
    VoicePhoneme &voice = number >= 0 ? voicePhonemes_[number] : other;
    if (!voice.known) {
        const PhonemeList &list = getPhonemeList();
        voice.index = static_cast<int16_t>(list.getPhonemeIndex(name));
        voice.phonemeClass = list.getPhonemeClass(name);
        voice.subclass = list.getPhonemeSubclass(name);
        voice.flags = static_cast<uint8_t>(list.getPhonemeFlags(name));
        voice.known = true;
    }
    auto pho = std::make_unique<PhoItem>();
    pho->label = name;
    pho->index = voice.index;
    pho->phonemeClass = voice.phonemeClass;
    pho->subclass = voice.subclass;
    pho->flags = voice.flags;
    pho->segmentCount = static_cast<int16_t>(parts);
    pho->startValue = static_cast<int16_t>(startPitch);
    pho->startAux = 0;
    pho->segments = std::move(segments);
    insertAfter(std::move(pho));
}

void DeProsodyModule::emitPause(int duration) {
    auto sil = std::make_unique<SilItem>();
    sil->duration = duration;
    sil->percent = 0;
    sil->silType = 0;
    insertAfter(std::move(sil));
}

void DeProsodyModule::purge() {
    // The held sentence is abandoned: its words and accent marks are dropped without output.
    for (Item *item = getFirstItem(); item;) {
        Item *next = getNextItem(item);
        if (isLockedBy(*this, item))
            removeItem(item, true);
        item = next;
    }
    // Also forgets partialWord_ and partialEnd_, which may refer to items just removed.
    reset();
}

// As with the parser, null means that memory ran out.
ProcessingModule *DeProsodyModule::create(const Reporter *owner) {
    return new (std::nothrow) DeProsodyModule(owner);
}

ProcessingModule *createDeProsodyModule(const Reporter *owner) {
    return DeProsodyModule::create(owner);
}

} // namespace tessivane
