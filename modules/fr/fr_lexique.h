#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The French lexique: the lexique base over the French record, with the French number readers.
// Words are cp1252. A capitalised word that opens a sentence is tagged as the ordinary word when
// the tagging rules know its lower-case form ("Pensez", "Veuillez" are verbs, not names); only
// when they do not, or when a form of "être" or "avoir" follows it ("Suarez a marqué"), is it
// tagged as a name.
class FrLexiqueModule : public LexiqueModule {
public:
    explicit FrLexiqueModule(const Reporter *owner);

    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    int readNumbers(ReadingList &list, const LexiqueWord &word, int country) override;
    size_t runTagScanner(const char *word, size_t length, char *out, size_t size) override;
    // A word of two capitals the lexicon lacks (tagged NPoc..) is spelled letter by letter, as
    // such acronyms are said (AF, OM); longer ones are spelled when the rules' reading is not
    // pronounceable (SNCF), and those read otherwise are lexicon entries (LED, ONU).
    int hasVowelLetter(const char *text, size_t length, const char *tags) override;

    // The token kinds the number readers gave the last word they read.
    uint32_t readKinds() const { return readKinds_; }

private:
    uint32_t readKinds_ = 0;
    bool sentenceStart_ = true;
    bool secondWord_ = false; // the next word is the sentence's second
    std::string openingWord_; // the capitalised word that opened the sentence, else empty
};

// The French character names in transcription, by cp1252 byte.
extern const char *const frCodeStrings[256];

ProcessingModule *createFrLexiqueModule(const Reporter *owner);

} // namespace tessivane
