#include "modules/nl/nl_lexique.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "modules/nl/nl_language.h"
#include "modules/nl/nl_trans.h"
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
    const std::string spelling = folded.substr(begin, end - begin);
    std::string reading(out, n);
    // A compound's members are read apart, each as a word (Booij 1995, section 7.2: a member is
    // a prosodic word of its own): its final obstruent devoiced (huisarts, broodmes), the -en of
    // a first member a schwa (kippensoep), an h opening the second kept (boekhouder).
    const int origin = nlTransOriginCode(tags);
    if (const size_t first = nl_compoundFirstMember(spelling);
        first > 0 && (origin == NL_NO_ORIGIN || origin == 12)) {
        std::string parts;
        for (const std::string &part : {spelling.substr(0, first), spelling.substr(first)}) {
            const std::string framed = '\x02' + part + '\x03';
            char piece[256];
            const size_t m = LexiqueModule::runTransScanner(framed.data(), framed.size(), piece,
                                                            sizeof piece, nullptr, tags);
            const std::string text(piece, std::min(m, sizeof piece - 1));
            if (m == 0 || text.find(';') != std::string::npos) {
                parts.clear();
                break;
            }
            std::string mendedPart = nl_mendByRule(part, text);
            mendedPart.erase(std::remove(mendedPart.begin(), mendedPart.end(), '\''),
                             mendedPart.end());
            if (mendedPart.empty()) {
                parts.clear();
                break;
            }
            // Two like obstruents at the join are one (vaatdoek, badtas); like sonorants stay
            // long (huurrecht), as the rewrite leaves them.
            if (!parts.empty() && parts.back() == mendedPart.front() &&
                std::strchr("bdfkgpstvzxX", parts.back()))
                parts.pop_back();
            if (!parts.empty() && parts.back() != '.' && mendedPart.front() != '.')
                parts += '.'; // the members' syllables part at the join
            parts += mendedPart;
        }
        if (!parts.empty())
            reading = parts;
    }
    const std::string stressed = nl_stressByRule(spelling, reading);
    if (stressed.size() >= size)
        return n;
    std::memcpy(out, stressed.c_str(), stressed.size() + 1);
    return stressed.size();
}

ProcessingModule *createNlLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) NlLexiqueModule(owner);
}

} // namespace tessivane
