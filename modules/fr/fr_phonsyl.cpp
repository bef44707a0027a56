/*
 * Turns a French transcription into phoneme entries, numbers their syllables and emits them with
 * syllable boundaries. The lookup fills the entry array, the edge check numbers the syllables in
 * it, and the emitter places boundaries wherever that number changes. The parameters must be
 * prepared first, because the syllable rules compare entries with the "E" phoneme found there.
 * Syllables are built around nuclei: the code steps from one nucleus to the next and divides the
 * phonemes between them by their number and subclass.
 */
#include "modules/fr/fr_phonsyl.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

namespace {

// The voice's phoneme classes as the French syllables read them.
constexpr int32_t FR_SILENCE = 0;
constexpr int32_t FR_VOWEL = 2;
// Phonemes of this class directly after a nucleus stay in its syllable, and they are left out when
// the consonants between two nuclei are counted.
constexpr int32_t FR_JOINS_BEFORE = 3;
constexpr int32_t FR_NUCLEUS = 4;

// The -1 for an entry without a phoneme equals none of the classes above, so such an entry is
// neither a silence nor a nucleus.
int32_t classOfEntry(const PhonsylEntry &entry) {
    return entry.phoneme ? entry.phoneme->phonemeClass : -1;
}

// Subclasses 6 and 8 count alike in gaps of three or more; a gap of two tells them apart through
// subclassOf.
bool isLiquidOrGlide(const PhonsylEntry &entry) {
    int32_t sub = entry.phoneme ? entry.phoneme->subclass : -1;
    return sub == 6 || sub == 8;
}

int32_t subclassOf(const PhonsylEntry &entry) {
    return entry.phoneme ? entry.phoneme->subclass : -1;
}

} // namespace

FrPhonsylModule::FrPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

// ePhoneme is compared by address later. When the list has no "E" it stays null and no nucleus is
// passed over, whatever ignoreE says.
void FrPhonsylModule::prepare() {
    ignoreE = getBoolParam("ignoreE");
    ePhoneme = phonemes ? phonemes->getPhoneme("E") : nullptr;
}

// Used in warnings; the empty string keeps a null pointer away from their %s.
const char *FrPhonsylModule::listName() const {
    const char *name =
        config && config->getVoice() ? config->getVoice()->getPhonemeAlphabet() : nullptr;
    return name ? name : "";
}

// Reads up to length bytes or the first NUL and returns the number of entries written. That number
// never exceeds length: the extra "U" for a pending "H" takes the place of the symbol that "H"
// itself used up.
size_t FrPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    size_t n = 0;
    bool hPending = false;
    // "H" absent from the list stands for the semivowel before a vowel: "U" or, with "I", "UI".
    auto add = [&](const char *name) {
        const Phoneme *phoneme = phonemes ? phonemes->getPhoneme(name) : nullptr;
        if (!phoneme) {
            reportWarning("Phoneme '%s' not found in phonemes list '%s'", name, listName());
            return;
        }
        entries[n++] = {phoneme, -1, nullptr};
    };
    for (size_t i = 0; i < length && transcription[i];) {
        std::string symbol(1, transcription[i]);
        // A quote two bytes ahead makes one symbol of this byte and the next: AN"TI gives "AN",
        // "T", "I". The quote itself is skipped with them.
        if (i + 2 < length && transcription[i + 1] && transcription[i + 2] == '"') {
            if (transcription[i + 1] == 'L')
                reportWarning("found deprecated 'L' information in _xsc field '%s'",
                              std::string(transcription, length).c_str());
            else
                symbol += transcription[i + 1];
            i += 3;
        } else {
            i += 1;
        }
        // The mark the letter-to-sound rules leave after a learned prefix (AN"TI'SIPEI") is no
        // phoneme.
        if (symbol == "'")
            continue;
        const Phoneme *phoneme = phonemes ? phonemes->getPhoneme(symbol.c_str()) : nullptr;
        if (!phoneme) {
            if (symbol == "H")
                hPending = true;
            else
                reportWarning("Phoneme '%s' not found in phonemes list '%s'", symbol.c_str(),
                              listName());
            // An unknown symbol leaves hPending set, so the semivowel still goes before the next
            // phoneme that is found.
            continue;
        }
        if (hPending) {
            hPending = false;
            // "HI" gives the single entry "UI", whereas "HA" gives "U" and then "A".
            if (symbol == "I" || symbol == "i") {
                add("UI");
                continue;
            }
            add("U");
        }
        entries[n++] = {phoneme, -1, nullptr};
    }
    if (hPending)
        add("U");
    return n;
}

bool FrPhonsylModule::isNucleus(const PhonsylEntry &entry) const {
    int32_t c = classOfEntry(entry);
    return c == FR_VOWEL || c == FR_NUCLEUS;
}

// Returns the first nucleus at or after start, or index count when there is none. With skipE the
// "E" phonemes are passed over, but the last one is remembered because the syllable split depends
// on it.
FrPhonsylModule::Nucleus FrPhonsylModule::findNucleus(const PhonsylEntry *entries, size_t count,
                                                      size_t start, bool skipE) const {
    Nucleus result{count, false, 0};
    for (size_t i = start; i < count; ++i) {
        if (classOfEntry(entries[i]) == FR_SILENCE)
            fail(this, ERR_MISUSE, "found silence phoneme in current word");
        if (!isNucleus(entries[i]))
            continue;
        if (skipE && entries[i].phoneme == ePhoneme) {
            result.skipped = true;
            result.lastSkipped = i;
            continue;
        }
        result.index = i;
        return result;
    }
    return result;
}

void FrPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    if (count == 0)
        return;
    if (classOfEntry(entries[count - 1]) == FR_SILENCE)
        fail(this, ERR_MISUSE, "last phoneme of the word '%s' is a silence", texts);
    if (classOfEntry(entries[0]) == FR_SILENCE)
        fail(this, ERR_MISUSE, "first phoneme of the word '%s' is a silence", texts);

    // Finds the last nucleus that is not an ignored "E". It ends the walk below, and since
    // findNucleus passes over the same phonemes, each search from an earlier nucleus finds one at
    // or before it.
    size_t last = count;
    for (size_t i = count; i-- > 0;) {
        if (isNucleus(entries[i]) && !(ignoreE && ePhoneme && entries[i].phoneme == ePhoneme)) {
            last = i;
            break;
        }
    }
    // Without such a nucleus the whole stretch is one syllable.
    if (last == count) {
        for (size_t i = 0; i < count; ++i)
            entries[i].syllable = 0;
        return;
    }

    // The first nucleus may be an "E" even when ignoreE is set; the skipping starts with the
    // search for the second.
    size_t nucleus = findNucleus(entries, count, 0, false).index;
    int32_t s = 0;
    markSyllable(entries, count, s, 0, nucleus);
    while (nucleus < last) {
        Nucleus next = findNucleus(entries, count, nucleus + 1, ignoreE != 0);
        size_t m = next.index;
        // The gap after the followers that joined the nucleus; followers are not counted.
        size_t from = nucleus + 1;
        while (from < m && classOfEntry(entries[from]) == FR_JOINS_BEFORE)
            ++from;
        std::vector<size_t> gap;
        for (size_t i = from; i < m; ++i)
            if (classOfEntry(entries[i]) != FR_JOINS_BEFORE)
                gap.push_back(i);
        size_t keep = 0; // gap entries that stay in syllable s
        // A passed-over "E" closes the current syllable with everything before it; the phonemes
        // after the last such "E" open the next one.
        if (next.skipped) {
            // With consonant, "E", consonant in the gap, keep becomes 2 and the last consonant
            // moves on.
            for (size_t g : gap)
                if (g <= next.lastSkipped)
                    ++keep;
        } else if (gap.size() == 2) {
            // Two phonemes go together to the next syllable if the second has subclass 8, or 6
            // after a first that is not 6; otherwise they are split one and one. A gap of one
            // phoneme keeps 0, so it opens the next syllable.
            int32_t p1 = subclassOf(entries[gap[0]]), p2 = subclassOf(entries[gap[1]]);
            keep = p2 == 8 || (p2 == 6 && p1 != 6) ? 0 : 1;
        } else if (gap.size() == 3) {
            // Of three, the third decides: if it has subclass 6 or 8, one stays, or none when the
            // second has such a subclass too; otherwise two stay.
            if (isLiquidOrGlide(entries[gap[2]]))
                keep = isLiquidOrGlide(entries[gap[1]]) ? 0 : 1;
            else
                keep = 2;
        } else if (gap.size() >= 4) {
            keep = isLiquidOrGlide(entries[gap[3]]) ? 2 : 0;
        }
        spreadSyllables(entries, count, s + 1, from, m, keep);
        nucleus = m;
        ++s;
    }
    // What follows the last nucleus, ignored "E" phonemes included, belongs to the last syllable.
    if (last + 1 < count)
        markSyllable(entries, count, s, last + 1, count - 1);
}

// Each entry needs a phoneme, and the first must be in syllable 0. The numbers 0 0 1 put a
// boundary after the second entry and one after the third, as the last entry closes its syllable
// too.
void FrPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    ItemPlacer place(*this, "fr_phonsyl");
    int32_t syllable = 0;
    for (size_t i = 0; i < count; ++i) {
        place.enter(entries[i]);
        place.phoneme(*entries[i].phoneme);
        if (i + 1 == count || entries[i + 1].syllable != syllable) {
            place.segment(SGM_SLB, 0);
            if (i + 1 < count)
                syllable = entries[i + 1].syllable;
        }
    }
}

// Gives null when the memory cannot be allocated.
ProcessingModule *createFrPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) FrPhonsylModule(owner);
}

} // namespace tessivane
