#pragma once
#include <string>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "kernel/voice/phoneme_list.h"
#include <tessivane/crc.h>

namespace tessivane {

// Cuts the phoneme stream into phoneme groups at pauses: brackets each group with GROUPE items
// (flagGroupe 1, then 0), pads it with silence phonemes and follows it with a CHECKSUM item, the
// CRC-32C of the voice, the prosody settings and what the group holds. A CHECKSUM item received
// ahead of a word with input text arms its value: the next group whose CRC equals it is dropped
// and followed by a CHECKSUM of flag 0 instead. A stretch without pauses is cut into groups of
// at most MAX_GROUP_PHONEMES phonemes (besides the padding), so that no group, and no search over
// one, grows with the input.
class GroupeModule : public ProcessingModule {
public:
    static constexpr int32_t MAX_GROUP_PHONEMES = 512;

    explicit GroupeModule(const Reporter *owner);
    ~GroupeModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    static ProcessingModule *create(const Reporter *owner);

    uint32_t getCrcValue() const { return crc.final(); }

private:
    void resetCrc();
    // Starts the CRC with the voice and the settings when it is not started yet.
    void addSettingsToCrc();
    void addToCrc(const void *bytes, size_t count);
    void closeAtPause(SilItem *pause);
    // 1 when the group was built (or left to join the next one), 0 when it was skipped.
    int closeGroup();
    std::unique_ptr<PhoItem> makeSilence() const;
    void unlockAll();

    int32_t phonemeCount = 0;
    const Phoneme *silence = nullptr;
    xCrc32_calculator crc;
    uint32_t updateCount = 0;
    int32_t started = 0;
    uint32_t receivedChecksum = 0;
    uint32_t armedChecksum = 0;
    std::string voiceName;
    int32_t pitchSwitch = 0;
    float pitchA = 1.0f, pitchB = 0.0f;
    int32_t rateSwitch = 0;
    float rateA = 1.0f, rateB = 1.0f;
    float volume = 1.0f;
    float timbre = 1.0f;
};

} // namespace tessivane
