#pragma once
// The Portuguese phonemes and syllables: the words of a group become PHO items, syllabified over
// the whole group, each syllable closed by an SGM SLB whose value is its stress level (3 after
// the primary mark, 2 after the secondary, else 0), and -1 before the first phoneme after a
// pause. Only the first phoneme sequence of a transcription is read.
#include <string>

#include "modules/polyglot/phonsyl.h"

namespace tessivane {

class PtPhonsylModule : public PhonsylModule {
public:
    explicit PtPhonsylModule(const Reporter *owner);

    void prepare() override;
    size_t lookupPhonemes(const char *transcription, size_t length, PhonsylEntry *entries) override;
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override;
    void emitPhonemes(PhonsylEntry *entries, size_t count) override;

private:
    // Voice phoneme list entries; their classes are the list's, not the alphabet's.
    const Phoneme *fPhoneme = nullptr;
    const Phoneme *primaryStress = nullptr;
    const Phoneme *secondaryStress = nullptr;
    std::string firstSequence_;
};

// The first phoneme sequence a transcription allows, as text: its first ";" alternative with
// each "<...+...>" group replaced by its first branch, without the stress-domain mark.
void ptFirstSequence(const char *transcription, size_t length, std::string &out);

ProcessingModule *createPtPhonsylModule(const Reporter *owner);

} // namespace tessivane
