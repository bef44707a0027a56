#pragma once
// The transliterate base: rewrites the written form of each word of its language through the
// language's transliteration, keeping the earlier form as the word's input text.
#include <cstddef>
#include <optional>
#include <string>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"

namespace tessivane {

struct Charset;
class LngstItem;

class TransliterateModule : public ProcessingModule {
public:
    TransliterateModule(const Reporter *owner, LanguageCode language, int encoding,
                        const Charset *charset);

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // Sets result to the new text in the module's encoding, or leaves it empty when the word
    // does not change. kinds is the word's token-kind names (its comment), possibly null.
    virtual void transliterate(const char *kinds, const char *text, size_t length,
                               std::optional<std::string> &result) = 0;

    void transliterateWord(LngstItem *item);
    void resetSubLanguage() { subLanguage_ = 0; }
    LanguageCode subLanguage() const { return subLanguage_; }

protected:
    const Reporter *const owner_; // handed on to the language's scanner driver
    const int encoding_;
    const Charset *const charset_;
    const LanguageCode language_;

private:
    LanguageCode subLanguage_ = 0;
};

// A language's transliteration of one word (its kinds, text and length), the result as
// TransliterateModule::transliterate gives it; reporter is the module's owner.
using TransliterationDriver = void (*)(const char *kinds, const char *text, size_t length,
                                       std::optional<std::string> &result,
                                       const Reporter *reporter);

// The transliteration of a UTF-8 language whose words go through its driver.
class Utf8TransliterateModule : public TransliterateModule {
public:
    Utf8TransliterateModule(const Reporter *owner, LanguageCode language,
                            TransliterationDriver driver);

    void transliterate(const char *kinds, const char *text, size_t length,
                       std::optional<std::string> &result) final;

private:
    const TransliterationDriver driver_;
};

} // namespace tessivane
