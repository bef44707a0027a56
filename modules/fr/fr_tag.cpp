// The driver of the French tagging scanner: the groups' admission tests and exclusions, one scan
// per admitted group, and the merge of their results.
#include <cstring>
#include <memory>
#include <string>

#include "fr_lex_tag.h"
#include "modules/fr/fr_tag_scanner.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

namespace {

bool isUpper(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || c == 0x8C || c == 0x9F || (c >= 0xC0 && c <= 0xCF) ||
           (c >= 0xD1 && c <= 0xD6) || (c >= 0xD9 && c <= 0xDD);
}
bool isLower(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == 0x9C || (c >= 0xE0 && c <= 0xEF) ||
           (c >= 0xF1 && c <= 0xF6) || (c >= 0xF9 && c <= 0xFD) || c == 0xFF;
}

bool capitalised(const uint8_t *w, size_t n) {
    if (n == 0 || !isUpper(w[0]))
        return false;
    for (size_t i = 1; i < n; i++)
        if (!isLower(w[i]) && w[i] != '\'' && w[i] != '-')
            return false;
    return true;
}
bool letterThenMark(const uint8_t *w, size_t n) {
    for (size_t i = 0; i + 1 < n; i++)
        if ((isUpper(w[i]) || isLower(w[i])) && (w[i + 1] == '&' || w[i + 1] == '.'))
            return true;
    return false;
}
bool shortCapitals(const uint8_t *w, size_t n) {
    if (n < 2 || n > 5)
        return false;
    for (size_t i = 0; i < n; i++)
        if (!isUpper(w[i]))
            return false;
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool sameLetters(const char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}
bool excluded(const FrTagExclusion &e, const char *w, size_t n) {
    if (e.length > n)
        return false;
    switch (e.kind) {
    case FR_TAG_EXCLUDE_ENDING:
        return sameLetters(w + n - e.length, e.letters, e.length);
    case FR_TAG_EXCLUDE_START:
        return sameLetters(w, e.letters, e.length);
    default:
        for (size_t i = 0; i + e.length <= n; i++)
            if (sameLetters(w + i, e.letters, e.length))
                return true;
        return false;
    }
}

struct ScannerDeleter {
    void operator()(void *scanner) const { fr_lex_tag_lex_destroy(scanner); }
};

} // namespace

void fr_runTagScanner(char *word, size_t length, std::string *outText, size_t *outSize,
                      const TagSet *tagSet, int trace, Reporter *module) {
    if (!word || word[length] != '\n' || word[length + 1] != '\0' || word[length + 2] != '\0')
        return;
    FrTagContext context{trace, module, 0};
    void *raw = nullptr;
    if (fr_lex_tag_lex_init_extra(&context, &raw) != 0)
        throwError(ERR_MEMORY);
    std::unique_ptr<void, ScannerDeleter> scanner(raw);
    YY_BUFFER_STATE buffer = fr_lex_tag__scan_buffer(word, length + 3, raw);
    if (!buffer)
        return;
    const auto *w = reinterpret_cast<const uint8_t *>(word);
    int admitted[4] = {1, -1, -1, -1}; // by admission kind, -1 not yet tested
    std::string collected;
    bool any = false, scanned = false, bol = true;
    for (int g = 0; g < FR_TAG_GROUPS;) {
        const FrTagGroup &group = frTagGroups[g];
        int &admit = admitted[group.admission];
        if (admit < 0)
            admit = group.admission == FR_TAG_ADMIT_CAPITALISED ? capitalised(w, length)
                    : group.admission == FR_TAG_ADMIT_MARK      ? letterThenMark(w, length)
                                                                : shortCapitals(w, length);
        bool holds = admit == 1;
        for (const FrTagExclusion *e = frTagExclusions; holds && e->group >= 0; e++)
            if (e->group == g && excluded(*e, word, length))
                holds = false;
        if (!holds) {
            g++;
            continue;
        }
        if (scanned) {
            // Back to the word's first byte; the beginning-of-word state stays as the last scan
            // left it.
            frTagRestoreHeld(raw);
            fr_lex_tag__delete_buffer(buffer, raw);
            buffer = fr_lex_tag__scan_buffer(word, length + 3, raw);
            if (!buffer)
                break;
        }
        frTagSetBol(raw, bol ? 1 : 0);
        context.group = g;
        int k = fr_lex_tag_lex(raw);
        scanned = true;
        bol = k == 0;
        if (k <= 0 || k > FR_TAG_RESULTS) {
            g++;
            continue;
        }
        const FrTagResult &row = frTagRuleResults[k - 1];
        if (!any) {
            collected.assign(row.text, row.length);
            any = true;
        } else {
            for (size_t at = 0; at <= row.length;) {
                size_t end = at;
                while (end < row.length && row.text[end] != '/' && row.text[end] != ';')
                    end++;
                std::string alternative(row.text + at, end - at);
                if (!alternative.empty() &&
                    !(tagSet && tagSet->matchTag(alternative.data(), alternative.size(),
                                                 collected.c_str()) == 1)) {
                    collected += ';';
                    collected += alternative;
                }
                at = end + 1;
            }
        }
        g = group.skipTo + 1;
    }
    if (buffer) {
        frTagRestoreHeld(raw);
        fr_lex_tag__delete_buffer(buffer, raw);
    }
    if (outText)
        *outText = any ? collected : std::string();
    if (outSize)
        *outSize = any ? collected.size() + 1 : 0;
}

} // namespace tessivane
