#pragma once
// The English post-lexical module: every phone gets its final label in the voice's phoneme set
// from its MRPA label and its neighbours (linking, clusters, word edges, dark l and, for
// American English, "rr"), with its phoneme fields from the voice's list. Items wait in order
// for the phone after next and go back to the fifo in the order they came.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "kernel/voice/module.h"

namespace tessivane {

class PhoItem;

// Context flags of a phone.
constexpr int PPP_WORD_INITIAL = 0x01;
constexpr int PPP_WORD_FINAL = 0x02;
constexpr int PPP_SYLLABLE_INITIAL = 0x04;
constexpr int PPP_SYLLABLE_FINAL = 0x08;
constexpr int PPP_ONSET = 0x20;
constexpr int PPP_FIRST_SYLLABLE = 0x40;

class EnPppModule : public ProcessingModule {
public:
    explicit EnPppModule(const Reporter *owner);
    ~EnPppModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    size_t waiting() const { return ring.size(); }

    static ProcessingModule *create(const Reporter *owner);

private:
    struct Phone {
        PhoItem *item = nullptr;
        int flags = 0;
        std::string buffer;
        bool unprocessed = false;
    };

    void applyContextRules();
    void emitPhone(Phone &phone);
    void advancePhone(std::unique_ptr<Item> item);
    void send(std::unique_ptr<Item> item);
    void sendWaiting();

    int country = 0;
    // Waiting items, oldest first; grows past any count rather than overwrite.
    std::deque<std::unique_ptr<Item>> ring;
    Phone current;
    Phone previous;
    int nextFlags = 0;
};

} // namespace tessivane
