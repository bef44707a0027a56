/*
 * Reduces each transcription to one plain phoneme sequence, has the symbols looked up, then
 * syllabifies the entries and writes them out as phonemes and closed syllables. The three symbols
 * found by prepare are shared state: syllabification needs one, and emission recognises the stress
 * marks by comparing pointers with the other two, so prepare has to succeed first.
 */
#include "modules/pt/pt_phonsyl.h"

#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {
constexpr int32_t LIST_VOWEL = 2;
constexpr int32_t LIST_SECOND_NUCLEUS = 4;
} // namespace

PtPhonsylModule::PtPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

// A missing phoneme list ends in the same configuration error as a missing symbol, since all three
// pointers then stay null.
void PtPhonsylModule::prepare() {
    fPhoneme = phonemes ? phonemes->getPhoneme("f") : nullptr;
    primaryStress = phonemes ? phonemes->getPhoneme("'") : nullptr;
    secondaryStress = phonemes ? phonemes->getPhoneme(",") : nullptr;
    if (!fPhoneme || !primaryStress || !secondaryStress) {
        reportError("Could not find mandatory symbol(s) in the phonemes alphabet");
        throwError(ERR_CONFIG);
    }
}

// Groups may nest: "a<b<c+d>+e>f" gives "abcf", each "+" skipping to the ">" of its own group. A
// "+" outside any group is copied as it stands.
void ptFirstSequence(const char *transcription, size_t length, std::string &out) {
    out.clear();
    int depth = 0;
    for (size_t i = 0; i < length && transcription[i] && transcription[i] != ';'; ++i) {
        char c = transcription[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            // An unmatched ">" is dropped; a negative depth would make the next group's "+" look
            // like plain text.
            if (depth > 0)
                --depth;
        } else if (c == '+' && depth > 0) {
            // Past the other branches, to the end of this group.
            int inner = 0;
            for (++i; i < length && transcription[i]; ++i) {
                if (transcription[i] == '<')
                    ++inner;
                else if (transcription[i] == '>' && inner-- == 0)
                    break;
            }
            --depth;
        } else if (c != '\xB0') {
            // The stress-domain mark has served the stress module and stands for no sound.
            out += c;
        }
    }
}

size_t PtPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    // Up to a ";" or the end with no group and no domain mark, the first sequence is the text's
    // start as it stands.
    size_t plain = 0;
    // A "+" needs no stop here, because before any "<" it is an ordinary character.
    while (plain < length) {
        char c = transcription[plain];
        if (c == '\0' || c == ';' || c == '<' || c == '>' || c == '\xB0')
            break;
        ++plain;
    }
    if (plain == length || transcription[plain] == '\0' || transcription[plain] == ';')
        return lookupSymbols(transcription, plain, entries);
    ptFirstSequence(transcription, length, firstSequence_);
    return lookupSymbols(firstSequence_.data(), firstSequence_.size(), entries);
}

void PtPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    syllabifyByOnsets(texts, entries, count, fPhoneme);
}

// A stress mark follows its vowel and yields no phoneme. The level it sets lasts through the
// consonants after it until the next nucleus resets it: p a ' | t a closes with 3, then 0.
void PtPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    ItemPlacer place(*this, "pt_phonsyl");
    int32_t syllable = 0;
    int16_t level = 0;
    for (size_t i = 0; i < count; ++i) {
        place.enter(entries[i]);
        const Phoneme *phoneme = entries[i].phoneme;
        if (phoneme->phonemeClass == LIST_VOWEL || phoneme->phonemeClass == LIST_SECOND_NUCLEUS)
            level = 0;
        if (phoneme == primaryStress) {
            level = 3;
        } else if (phoneme == secondaryStress) {
            level = 2;
        } else {
            place.phoneme(*phoneme);
        }
        // Tested after the mark is handled, so a mark that ends its syllable still counts.
        if (place.placed() && (i + 1 == count || entries[i + 1].syllable != syllable)) {
            place.segment(SGM_SLB, level);
            if (i + 1 < count)
                syllable = entries[i + 1].syllable;
        }
    }
}

ProcessingModule *createPtPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) PtPhonsylModule(owner);
}

} // namespace tessivane
