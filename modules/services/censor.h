#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/services/censor_bad_file.h"

namespace tessivane {

class LngstItem;
class PhonemeList;
struct Charset;
struct Phoneme;

// The censor module: holds runs of words, looks them up in the voice's censorship files and
// leaves them (GOOD), brackets them with masking or replacing AUDIO items (MASK, REPLACE), or
// scrambles their transcriptions (SCRAMBLE).
class CensorModule : public ProcessingModule {
public:
    explicit CensorModule(const Reporter *owner);
    ~CensorModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    // The entry check of the censorship files: a (CensorAudio *) whose file key the module
    // does not have is refused (1).
    static int checkEntry(ProcessingModule *module, void *audio, void *fileName, void *);

    size_t pendingCount() const { return pending.size(); }
    int32_t getLongestEntry() const { return longestEntry; }
    const std::vector<std::unique_ptr<CensorBadFile>> &getFiles() const { return files; }

    // Replaces every phoneme of a transcription by another of its class, drawn from the
    // engine's random source; other symbols are copied. Empty when nothing was output.
    std::string scrambleTranscription(const char *xsc);

private:
    void acceptWord(LngstItem *word);
    void censorWord();
    void loadCensorshipFile(const char *key);
    void release(size_t count);
    std::unique_ptr<Item> makeAudio(int32_t audioKind, const CensorAudio *audio,
                                    const CensorFile *file);
    const Phoneme *drawReplacement(const Phoneme &phoneme);

    const PhonemeList *phonemes = nullptr;
    LanguageTag language;
    int32_t encoding = 0;
    const Charset *charset = nullptr;
    std::vector<LngstItem *> pending; // held back, locked, oldest first
    std::vector<std::unique_ptr<CensorBadFile>> files;
    int32_t longestEntry = 0;
    ModuleCallback entryCheck;
};

ProcessingModule *createCensorModule(const Reporter *owner);

} // namespace tessivane
