/*
 * Replaces the text of words in a passing item stream with their transliteration. processItem
 * remembers the language from language items and lets through words whose encoding and language
 * fit the module; transliterateWord then calls the virtual transliterate, which the UTF-8 module
 * forwards to its driver function. Items must arrive in text order, since a language item governs
 * the words after it.
 */
#include "modules/polyglot/transliterate.h"

#include <cstring>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"

namespace tessivane {

TransliterateModule::TransliterateModule(const Reporter *owner, LanguageCode language, int encoding,
                                         const Charset *charset)
    : ProcessingModule(owner), owner_(owner), encoding_(encoding), charset_(charset),
      language_(language) {}

Utf8TransliterateModule::Utf8TransliterateModule(const Reporter *owner, LanguageCode language,
                                                 TransliterationDriver driver)
    : TransliterateModule(owner, language, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1]),
      driver_(driver) {}

void Utf8TransliterateModule::transliterate(const char *kinds, const char *text, size_t length,
                                            std::optional<std::string> &result) {
    driver_(kinds, text, length, result, owner_);
}

void TransliterateModule::init() {
    resetSubLanguage();
}

void TransliterateModule::purge() {
    resetSubLanguage();
}

void TransliterateModule::flush() {
    purge();
}

void TransliterateModule::voiceChange(int) {}

void TransliterateModule::processItem(Item *item) {
    if (item->type == ITEM_LANGUAGE) {
        subLanguage_ = static_cast<LanguageItem *>(item)->languageCode;
        return;
    }
    if (item->type != ITEM_LNGST)
        return;
    auto *word = static_cast<LngstItem *>(item);
    if (word->encoding != encoding_)
        return;
    // A language of 0 passes, as does another language with the same macro language code.
    if (subLanguage_ == 0 || subLanguage_ == language_ ||
        getMacroLanguageCode(subLanguage_) == getMacroLanguageCode(language_))
        transliterateWord(word);
}

void TransliterateModule::transliterateWord(LngstItem *item) {
    // Must come before strlen, which cannot take a null pointer.
    if (item->word.isNull())
        return;
    std::optional<std::string> result;
    transliterate(item->comment.get(), item->word.get(), std::strlen(item->word), result);
    // Without a result from the driver, the word stays as it is.
    if (!result)
        return;
    // Saved before the word is overwritten, and not again if inputText is already set, so a second
    // rewrite keeps the earlier input.
    if (item->inputText.isNull())
        item->inputText = item->word;
    item->word.set(result->data(), result->size());
}

} // namespace tessivane
