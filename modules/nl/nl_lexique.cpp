#include "modules/nl/nl_lexique.h"

#include <cstring>
#include <new>
#include <string>

#include "modules/nl/nl_language.h"
#include "modules/nl/nl_word_stress.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

NlLexiqueModule::NlLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, dutchLanguage, &builtinLexiconCodings().codings()) {
    // A word's last byte alone carries 190 records (-de, -te, -heid, -dom, the apostrophe
    // endings, the second members of compounds), so many words pass 200 candidates; no Dutch
    // record recurses, so nothing is left to bound.
    limitFirstLevel_ = false;
}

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
    const size_t n = LexiqueModule::runTransScanner(folded.data(), length, out, size, rules, tags);
    if (n == 0)
        return n;
    size_t begin = !folded.empty() && folded.front() == '\x02' ? 1 : 0;
    size_t end =
        folded.size() > begin && folded.back() == '\x03' ? folded.size() - 1 : folded.size();
    // The morphology's rule-by-rule alignment (rules given) reads the rules' own texts, with the
    // misread vowels mended where that keeps each rule's text in its place (the schwa of the
    // plural's -en: manen from maan); a whole part read by rule takes its stress too.
    if (rules) {
        const std::string mendedText =
            nl_mendByRule(folded.substr(begin, end - begin), std::string(out, n));
        if (mendedText.size() == n)
            std::memcpy(out, mendedText.data(), n);
        return n;
    }
    const std::string stressed =
        nl_stressByRule(folded.substr(begin, end - begin), std::string(out, n));
    if (stressed.size() >= size)
        return n;
    std::memcpy(out, stressed.c_str(), stressed.size() + 1);
    return stressed.size();
}

ProcessingModule *createNlLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) NlLexiqueModule(owner);
}

} // namespace tessivane
