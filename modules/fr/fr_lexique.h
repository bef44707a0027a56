#pragma once
#include "modules/polyglot/lexique.h"

namespace tessivane {

// The French lexique: the lexique base with the French stamps, rule tables, number readers,
// letter-to-sound driver, pronounceability tests and character names. Words are cp1252.
class FrLexiqueModule : public LexiqueModule {
public:
    explicit FrLexiqueModule(const Reporter *owner);

    const char *cutRulesStamp() override;
    const CutRule *cutRules() override;
    const char *diacrRulesStamp() override;
    const DiacrRule *diacrRules() override;
    int readNumbers(ReadingList &list, const LexiqueWord &word, int country) override;
    const char *morphRulesStamp() override;
    const MorphRule *morphTable() override;
    int runMorphScanner(const char *word, size_t length, LexResultList &results) override;
    const char *morphTagPatterns() override;
    const char *const *codeStrings() override;
    const char *tagRulesStamp() override;
    size_t runTagScanner(const char *word, size_t length, char *out, size_t size) override;
    const char *punctuationTag(const char *text, size_t length) override;
    const char *transRulesStamp() override;
    size_t runTransScanner(const char *word, size_t length, char *out, size_t size, int *rules,
                           const char *tags) override;
    int transRuleLength(int rule) override;
    const char *pronounceTestRevision() override;
    int isPronounceable(const char *transcription, size_t length, const char *tags) override;
    int hasVowelLetter(const char *text, size_t length, const char *tags) override;

    // The token kinds the number readers gave the last word they read.
    uint32_t readKinds() const { return readKinds_; }

private:
    uint32_t readKinds_ = 0;
};

// The French character names in transcription, by cp1252 byte.
extern const char *const frCodeStrings[256];

ProcessingModule *createFrLexiqueModule(const Reporter *owner);

} // namespace tessivane
