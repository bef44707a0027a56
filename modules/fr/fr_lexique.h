#pragma once
#include <string>
#include <vector>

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
    // An acronym the lexicon lacks (tagged NPoc..), two capitals or three after a word in
    // lower case (l'ARN, le SAV; in a line of capitals "RUE" stays a word), is spelled letter
    // by letter; longer ones are spelled when the rules' reading is not pronounceable (SNCF),
    // and those said as words are lexicon entries (LED, ONU, CAF).
    int hasVowelLetter(const char *text, size_t length, const char *tags) override;
    // No morphology for such an acronym of three letters (TER is no form of a verb).
    int runMorphScanner(const char *word, size_t length, LexResultList &results) override;
    size_t runTagScanner(const char *word, size_t length, char *out, size_t size) override;

    // The token kinds the number readers gave the last word they read.
    uint32_t readKinds() const { return readKinds_; }

private:
    void startSentence();
    // Two capitals, or three after a word in lower case (folded or not).
    bool spelledAcronym(const char *text, size_t length);

    uint32_t readKinds_ = 0;
    bool sentenceStart_ = true;
    bool secondWord_ = false;           // the next word is the sentence's second
    std::string openingWord_;           // the capitalised word that opened the sentence, else empty
    bool lowerBefore_ = false;          // the word before holds a lower-case letter
    std::vector<std::string> acronyms_; // three capitals after such a word, folded
};

// The French character names in transcription, by cp1252 byte.
extern const char *const frCodeStrings[256];

ProcessingModule *createFrLexiqueModule(const Reporter *owner);

} // namespace tessivane
