#include "modules/nl/nl_lexique.h"

#include <new>
#include <string>

#include "modules/nl/nl_language.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

NlLexiqueModule::NlLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, dutchLanguage, &builtinLexiconCodings().codings()) {}

unsigned char nl_lowerCp1252(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x8E: // Ž
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

size_t NlLexiqueModule::runTransScanner(const char *word, size_t length, char *out, size_t size,
                                        int *rules, const char *tags) {
    std::string folded(word, length);
    for (char &c : folded)
        c = static_cast<char>(nl_lowerCp1252(static_cast<unsigned char>(c)));
    return LexiqueModule::runTransScanner(folded.data(), length, out, size, rules, tags);
}

ProcessingModule *createNlLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) NlLexiqueModule(owner);
}

} // namespace tessivane
