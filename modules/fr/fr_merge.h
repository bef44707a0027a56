#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

class LngstItem;

// Folds the readings of a French word that carry the same tag (suffix after the last "_"
// ignored): one tag group per distinct set of readings, their transcriptions united, and the
// lemma ids renumbered over the new alternatives. Edits words in place.
class FrMergeModule : public ProcessingModule {
public:
    // Readings a reading mask can name (bits 1 to 31) and alternatives a lemma id can name.
    static constexpr int MAX_READINGS = 31;
    static constexpr int MAX_ALTERNATIVES = 64;

    struct TagAlternative {
        const char *begin = nullptr; // the tag without its suffix
        const char *end = nullptr;
        uint32_t readingMask = 0; // bit g: the tag occurs in reading g (from 1)
        uint64_t bit = 0;         // its bit in the renumbered lemma ids
        int owner = 0;            // identity shared by the alternatives folded together
    };

    explicit FrMergeModule(const Reporter *owner);
    ~FrMergeModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    void mergeWord(LngstItem &word);
    // The new tag text, or none when no two alternatives fold (or the word exceeds the masks).
    std::optional<std::string> mergeTags(const char *tags);
    std::string mergeLemmas(const char *lemmas) const;
    // None when a united transcription cannot be written.
    std::optional<std::string> mergeTranscriptions(const char *transcriptions) const;

    int alternativeCount() const { return altCount; }
    int outputCount() const { return bitCount; }
    int recordCapacity() const { return capacity; }

protected:
    TagSet tagSet;

private:
    void clearRecords();
    void reserve(int n);

    int altCount = 0;
    int bitCount = 0;
    int capacity = 0;
    std::vector<TagAlternative> alternatives;
    PhonemeAlphabet phonemeAlphabet;
    int encodingId;
};

ProcessingModule *createFrMergeModule(const Reporter *owner);

} // namespace tessivane
