// The onset-driven syllabifier that Spanish and Portuguese share.
#include "kernel/core/reporter.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/phonsyl.h"

namespace tessivane {

namespace {

// Phoneme classes of the voice's list.
enum : int32_t {
    CLASS_SILENCE = 0,
    CLASS_CONSONANT = 1,
    CLASS_VOWEL = 2,
    CLASS_CONTINUATION = 3,
    CLASS_SECOND_NUCLEUS = 4
};

// An entry without a phoneme reads as -1, which equals none of the classes, so it is passed over
// as neither consonant, nucleus nor silence.
int32_t classAt(const PhonsylEntry &e) {
    return e.phoneme ? e.phoneme->phonemeClass : -1;
}

bool isNucleus(const PhonsylEntry &e) {
    const int32_t c = classAt(e);
    return c == CLASS_VOWEL || c == CLASS_SECOND_NUCLEUS;
}

} // namespace

void PhonsylModule::syllabifyByOnsets(const char *texts, PhonsylEntry *entries, size_t count,
                                      const Phoneme *fricative) const {
    if (count == 0)
        return;
    if (classAt(entries[count - 1]) == CLASS_SILENCE)
        fail(this, ERR_MISUSE, "last phoneme of the word '%s' is a silence", texts);
    if (classAt(entries[0]) == CLASS_SILENCE)
        fail(this, ERR_MISUSE, "first phoneme of the word '%s' is a silence", texts);
    // count stands for "no nucleus found"; otherwise last bounds the main loop, so that each
    // search in it has a nucleus ahead.
    size_t last = count;
    for (size_t i = count; i-- > 0;)
        if (isNucleus(entries[i])) {
            last = i;
            break;
        }
    // Without a nucleus there is nothing to split, and the whole group is one syllable.
    if (last == count) {
        for (size_t i = 0; i < count; i++)
            entries[i].syllable = 0;
        return;
    }
    auto sub = [&](size_t i) { return entries[i].phoneme->subclass; };
    // Opens a cluster before a consonant of subclass 6.
    auto opener = [&](size_t i) { return sub(i) <= 1 || entries[i].phoneme == fricative; };
    // The entries up to the next nucleus: the consonants met, of which the split reads only
    // the first four; a silence fails.
    size_t consonants[4];
    size_t d = 0;
    // The scan has no end check: call it only with a nucleus at or after from.
    auto nextNucleus = [&](size_t from) {
        d = 0;
        size_t j = from;
        for (; !isNucleus(entries[j]); j++) {
            const int32_t c = classAt(entries[j]);
            if (c == CLASS_SILENCE)
                fail(this, ERR_MISUSE, "found silence phoneme in current word");
            // d goes on counting past four while only the first four positions are stored, so a
            // longer cluster is split by the rule for four.
            if (c == CLASS_CONSONANT && d++ < 4)
                consonants[d - 1] = j;
        }
        return j;
    };
    int32_t syllable = 0;
    size_t i = nextNucleus(0);
    for (size_t k = 0; k <= i; k++)
        entries[k].syllable = 0;
    for (i++; i < count && classAt(entries[i]) == CLASS_CONTINUATION; i++)
        entries[i].syllable = 0;
    while (i <= last) {
        const size_t nucleus = nextNucleus(i);
        // The consonants that close the previous syllable.
        size_t closing;
        // closing is how many consonants stay behind. Between two nuclei, subclasses 1 and 6 give
        // closing 0 and syllables 0 1 1 1; subclasses 5 and 5 give closing 1 and syllables 0 0 1
        // 1.
        const size_t *c = consonants;
        if (d <= 1)
            closing = 0;
        else if (d == 2)
            closing = sub(c[1]) == 8 || (sub(c[1]) == 6 && opener(c[0])) ? 0 : 1;
        else if (d == 3)
            closing = sub(c[2]) == 8   ? (sub(c[1]) == 6 && opener(c[0]) ? 0 : 1)
                      : sub(c[2]) == 6 ? (opener(c[1]) ? 1 : 2)
                                       : 2;
        else
            closing = sub(c[3]) == 8 && sub(c[2]) == 6 && opener(c[1]) ? 1 : 2;
        // With no consonant between them, the second nucleus itself opens the new syllable.
        // Continuations standing before the chosen consonant stay with the previous syllable.
        const size_t start = closing < d ? c[closing] : nucleus;
        for (; i < start; i++)
            entries[i].syllable = syllable;
        syllable++;
        for (; i <= nucleus; i++)
            entries[i].syllable = syllable;
        for (; i < count && classAt(entries[i]) == CLASS_CONTINUATION; i++)
            entries[i].syllable = syllable;
    }
    // What follows the last nucleus closes the last syllable.
    for (; i < count; i++)
        entries[i].syllable = syllable;
}

} // namespace tessivane
