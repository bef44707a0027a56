/*
 * Divides the phonemes of Dutch words into syllables and links them, as phoneme items and syllable
 * marks, behind their word items. prepare finds the four transcription marks that the other steps
 * recognise by pointer, so it has to succeed first. lookupPhonemes turns a transcription into
 * entries, checkWordEdges numbers their syllables by the consonants between two nuclei, and
 * emitPhonemes places an SLB item wherever that number changes, carrying the stress and length
 * flags.
 */
#include "modules/nl/nl_phonsyl.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {

// The phoneme classes as the Dutch syllables read them.
constexpr int32_t SILENCE = 0;
constexpr int32_t CLASS_CONSONANT = 1;
constexpr int32_t CLASS_VOWEL = 2;
constexpr int32_t FOLLOWER = 3;
// Counts as a nucleus for the syllable division and clears the flags like a vowel, but a length
// mark after it does not set LONG_VOWEL.
constexpr int32_t SECOND_NUCLEUS = 4;

// SLB flags.
constexpr int16_t PRIMARY_STRESS = 3;
// Its bit lies within PRIMARY_STRESS, so a syllable with both marks gets 2 | 3 = 3, the primary
// stress.
constexpr int16_t SECONDARY_STRESS = 2;
// A bit apart from the stress values: a long vowel with primary stress gives 16 | 3 = 19.
constexpr int16_t LONG_VOWEL = 16;

int32_t classOfPhoneme(const Phoneme *phoneme) {
    return phoneme ? phoneme->phonemeClass : -1;
}

bool isNucleus(int32_t c) {
    return c == CLASS_VOWEL || c == SECOND_NUCLEUS;
}

// Consonants of these subclasses close an onset cluster.
bool isOnsetCloser(const PhonsylEntry &entry) {
    const int32_t sub = entry.phoneme ? entry.phoneme->subclass : -1;
    return sub == 4 || sub == 6;
}

} // namespace

NlPhonsylModule::NlPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

// All four must be found, because entries are compared with these pointers and a null one would
// equal the phoneme of an entry that has none.
void NlPhonsylModule::prepare() {
    length_ = phonemes ? phonemes->getPhoneme(":") : nullptr;
    primary_ = phonemes ? phonemes->getPhoneme("'") : nullptr;
    secondary_ = phonemes ? phonemes->getPhoneme(",") : nullptr;
    syllableMark_ = phonemes ? phonemes->getPhoneme(".") : nullptr;
    if (!length_ || !primary_ || !secondary_ || !syllableMark_)
        fail(this, ERR_CONFIG, "Could not find mandatory symbol(s) in the phonemes alphabet");
}

size_t NlPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    // Only the first alternative is spoken.
    const void *end = std::memchr(transcription, ';', length);
    // Cuts the text before the semicolon: "ab;cd" of length 5 is looked up with length 2.
    if (end)
        length = static_cast<size_t>(static_cast<const char *>(end) - transcription);
    size_t n = lookupSymbols(transcription, length, entries);
    for (size_t i = 0; i < n; i++)
        entries[i].syllable = 0;
    return n;
}

// Numbers the syllables from 1, going from nucleus to nucleus and dividing the consonants between
// each two. A silence at either edge of the word is an error.
void NlPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    if (count == 0)
        return;
    if (classOf(entries[count - 1]) == SILENCE)
        fail(this, ERR_MISUSE, "last phoneme of the word '%s' is a silence", texts);
    if (classOf(entries[0]) == SILENCE)
        fail(this, ERR_MISUSE, "first phoneme of the word '%s' is a silence", texts);
    // count stands for "no nucleus found"; such a word becomes a single syllable.
    size_t last = count;
    for (size_t i = count; i-- > 0;)
        if (isNucleus(classOf(entries[i]))) {
            last = i;
            break;
        }
    if (last == count) {
        markSyllable(entries, count, 1, 0, count - 1);
        return;
    }
    size_t consonants = 0;
    size_t nucleus = scanWordPhonemes(entries, count, 0, consonants);
    markSyllable(entries, count, 1, 0, nucleus);
    int32_t syllable = 1;
    while (nucleus < last) {
        size_t j = nucleus + 1;
        // Followers of the nucleus are passed over before the next onset is sought. Stopping at
        // last keeps the final nucleus within reach of the scan.
        while (j < last && classOf(entries[j]) == FOLLOWER && entries[j].phoneme != syllableMark_)
            ++j;
        consonants = 0;
        const size_t next = scanWordPhonemes(entries, count, j, consonants);
        ++syllable;
        // A syllable mark among the consonants places the boundary.
        size_t k = j, coda = 0;
        for (; k < next; ++k) {
            if (classOf(entries[k]) != CLASS_CONSONANT && entries[k].phoneme == syllableMark_)
                break;
            if (classOf(entries[k]) == CLASS_CONSONANT)
                ++coda;
        }
        // The mark overrides the counting rules below: coda, the number of consonants before it,
        // stays with the earlier syllable.
        if (j < next && k < next) {
            spreadSyllables(entries, count, syllable, j, next, coda);
        } else if (consonants == 0) {
            markSyllable(entries, count, syllable, next, next);
        } else if (consonants == 1) {
            markSyllable(entries, count, syllable, j, next);
        } else if (consonants == 2) {
            // Both consonants open the new syllable only when the second is an onset closer and
            // the first is not; otherwise they are split one and one.
            if (!isOnsetCloser(entries[j]) && isOnsetCloser(entries[j + 1]))
                markSyllable(entries, count, syllable, j, next);
            else
                spreadSyllables(entries, count, syllable, j, next, 1);
        } else if (consonants == 3) {
            spreadSyllables(entries, count, syllable, j, next, isOnsetCloser(entries[j]) ? 2 : 1);
        } else if (consonants == 4) {
            spreadSyllables(entries, count, syllable, j, next, 2);
        } else if (consonants <= 6) {
            // Five consonants divide 3 + 2 and six 3 + 3; from seven on, four stay behind, so
            // seven divide 4 + 3.
            spreadSyllables(entries, count, syllable, j, next, 3);
        } else {
            spreadSyllables(entries, count, syllable, j, next, 4);
        }
        nucleus = next;
    }
    // What follows the last nucleus joins its syllable.
    if (last + 1 < count)
        markSyllable(entries, count, syllable, last + 1, count - 1);
}

void NlPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    // Each word's items are built apart and linked after the word item whole, so that memory
    // running out leaves no word half-built.
    LngstItem *word = nullptr;
    std::vector<std::unique_ptr<Item>> built;
    bool opensUtterance = false;
    // Chains the built items in order, the first behind the word item, or pushed when there is no
    // word item. utteranceStart is cleared only here, once the opening mark is really linked.
    auto link = [&] {
        const Item *at = word;
        for (auto &item : built) {
            DataLink *linked =
                at ? insertItemAfter(at, std::move(item), 0) : pushItem(std::move(item), 0);
            at = linked->item.get();
        }
        built.clear();
        if (opensUtterance)
            utteranceStart = 0;
        opensUtterance = false;
    };
    auto mark = [&](int16_t value) {
        auto slb = std::unique_ptr<SgmItem>(new (std::nothrow) SgmItem());
        if (!slb)
            fail(this, ERR_MEMORY, "nl_phonsyl: out of memory");
        slb->code = SGM_SLB;
        slb->number = value;
        built.push_back(std::move(slb));
    };
    const Phoneme *lastSpoken = nullptr;
    int16_t flags = 0;
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].item) {
            link();
            word = entries[i].item;
            if (utteranceStart) {
                // The first word of an utterance gets an extra mark with the value -1 ahead of its
                // phonemes.
                mark(-1);
                opensUtterance = true;
            }
        }
        const Phoneme *ph = entries[i].phoneme;
        if (ph == length_) {
            // A length mark before any phoneme of the group is dropped whole.
            if (!lastSpoken)
                continue;
            if (classOfPhoneme(lastSpoken) == CLASS_CONSONANT)
                ph = lastSpoken; // a long consonant is doubled
            else if (classOfPhoneme(lastSpoken) == CLASS_VOWEL)
                flags |= LONG_VOWEL;
        }
        // Clearing at the nucleus means that only stress and length marks standing after the
        // syllable's last nucleus reach its SLB item.
        if (isNucleus(classOfPhoneme(ph)))
            flags = 0;
        if (ph == primary_) {
            flags |= PRIMARY_STRESS;
        } else if (ph == secondary_) {
            flags |= SECONDARY_STRESS;
        } else if (ph != syllableMark_ && ph != length_) {
            auto pho = std::unique_ptr<PhoItem>(new (std::nothrow) PhoItem(*ph));
            if (!pho || !pho->label)
                fail(this, ERR_MEMORY, "nl_phonsyl: out of memory");
            built.push_back(std::move(pho));
            lastSpoken = ph;
        }
        // The mark follows the last phoneme of its syllable, when the flags are complete.
        if (i + 1 == count || entries[i + 1].syllable != entries[i].syllable)
            mark(flags);
    }
    // The loop links a word only on meeting the next one, so the last word is linked here.
    link();
}

// Returns null when there is no memory for the module.
ProcessingModule *createNlPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) NlPhonsylModule(owner);
}

} // namespace tessivane
