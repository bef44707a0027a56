#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "kernel/voice/module.h"

namespace tessivane {

// One converted string field of an item: its text converted into the output charset in a buffer
// that is reused from item to item and only grows.
struct ConversionSlot {
    OwnedString *field = nullptr;
    size_t sourceSize = 0; // length before conversion plus one; 0 for an empty field
    std::string buffer;
    size_t convertedSize = 0; // length of the converted text plus one
    int32_t result = 0;       // 0 failure, 1 stopped at a character the charset lacks, 2 converted
    size_t textLeft = 0;      // where the conversion stopped, in buffer
};

// Brings the text of TXT, LNGST, PTM_WORD and PTM_SEPR items into the module's output encoding.
// What the output charset cannot hold travels on unconverted in items of its own.
class AlphaModule : public ProcessingModule {
public:
    static constexpr int SLOT_COUNT = 8;

    explicit AlphaModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    // The warning about UTF-8 text in the default encoding is given once per utterance.
    void purge() override { utf8Warned = false; }
    void flush() override { utf8Warned = false; }
    void voiceChange(int voiceIndex) override;

    static ProcessingModule *create(const Reporter *owner);

    int32_t getDefaultEncoding() const { return defaultEncoding; }
    int32_t getEncoding() const { return encoding; }

    // 3 when an item of this encoding needs no conversion, 2 with its charset, 0 when the
    // encoding is not supported (reported).
    int sourceCharset(int32_t itemEncoding, const Charset **source);
    int convertField(int slot, OwnedString *field, const Charset &source);
    void storeField(int slot);
    void convertText(TxtItem *item);
    void convertWord(LngstItem *item);
    void convertPtm(Item *item, OwnedString &text, int32_t &itemEncoding);

private:
    // Converts text in place; 0 failure, 1 stopped (at *stop), 2 converted.
    int convertString(std::string &text, const Charset &source, size_t *stop) const;

    int32_t defaultEncoding = 0;
    int32_t encoding = 0;
    const Charset *charset = nullptr;
    ConversionSlot slots[SLOT_COUNT];
    bool slotsReady = false;
    bool utf8Warned = false;
};

ProcessingModule *createAlphaModule(const Reporter *owner);

} // namespace tessivane
