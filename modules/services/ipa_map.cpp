/*
 * Converts UTF-8 IPA text to phoneme symbols by scanning it from left to right and searching a
 * static table of rows. give_tab_alpha has to run first, since it stores the tag and picks the
 * table that findSymbol searches; without a tag ipa2internal returns false. ipa2internal decodes a
 * character and the one after it, asks findSymbol for the pair before the single character, and
 * adds blanks or marks that depend on the language. A character without a row is reported and left
 * out, and the conversion goes on.
 */
#include "modules/services/ipa_map.h"

#include <cstring>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

constexpr uint32_t INVALID_CHARACTER = 0xFFFE;
using language_code::ENGLISH;

// One character of UTF-8 text; an invalid byte counts as U+FFFE and one byte.
uint32_t decodeAt(const char *text, size_t available, size_t *length) {
    uint32_t c;
    int n = utf8Decode(text, available, &c);
    if (n == 0) {
        *length = 1;
        return INVALID_CHARACTER;
    }
    *length = static_cast<size_t>(n);
    return c;
}

// The length of "(digits)" at text (parentheses included), or 0 when it is not one.
size_t numberInParentheses(const char *text, size_t available) {
    if (available == 0 || text[0] != '(')
        return 0;
    for (size_t i = 1; i < available; ++i) {
        if (text[i] == ')')
            return i + 1;
        // strchr also finds the null that ends its set, so a null byte in the text needs its own
        // test to be refused.
        if (!std::strchr(".,0123456789", text[i]) || text[i] == '\0')
            return 0;
    }
    return 0;
}

} // namespace

void IpaConverter::give_tab_alpha(const LanguageTag &language) {
    tag = language;
    hasTag = true;
    table = nullptr;
    LanguageCode code = getMacroLanguageCode(tag);
    const IpaTableRef *any = nullptr;
    for (int i = 0; i < ipaTableCount; ++i) {
        const IpaTableRef &ref = ipaTables[i];
        if (ref.languageCode != code)
            continue;
        // The first row with country -1 is put aside as a fallback, so a row for the tag's own
        // country wins wherever it stands in the list. A tag with a negative country looks for
        // country 0.
        if (ref.countryCode == -1 && !any)
            any = &ref;
        else if (ref.countryCode == (tag.countryCode() < 0 ? 0 : tag.countryCode()))
            table = ref.rows;
    }
    if (!table && any)
        table = any->rows;
    if (!table && reporter)
        reporter->reportWarning("give_tab_alpha : language (%s) not supported",
                                tag.tagText() ? tag.tagText() : "");
}

const char *IpaConverter::findSymbol(uint32_t codePoint, uint32_t next) const {
    if (!table)
        return nullptr;
    // An empty symbol is returned as a match, which lets the caller tell a dropped character from
    // an unknown one (null).
    for (const IpaRow *row = table; row->symbol; ++row)
        if (row->first == codePoint && row->second == next)
            return row->symbol;
    return nullptr;
}

bool IpaConverter::ipa2internal(const char *text, size_t length, const char *separator,
                                std::string &out) const {
    out.clear();
    if (!hasTag)
        return false;
    const bool english = getMacroLanguageCode(tag) == ENGLISH;
    const bool separated = separator && *separator;
    bool afterSeparator = false;
    size_t i = 0;
    while (text && i < length) {
        std::string_view piece;
        if (size_t digits = separated ? numberInParentheses(text + i, length - i) : 0) {
            piece = std::string_view(text + i, digits);
            i += digits;
        } else {
            size_t n;
            uint32_t c = decodeAt(text + i, length - i, &n);
            if (uisspace(c)) {
                if (separated)
                    out += separator;
                afterSeparator = true;
                i += n;
                continue;
            }
            const char *symbol = nullptr;
            // The pair is tried first; otherwise a base character with a row of its own would hide
            // the longer form, and its second character would be looked up alone.
            if (i + n < length) {
                size_t m;
                uint32_t next = decodeAt(text + i + n, length - i - n, &m);
                symbol = findSymbol(c, next);
                if (symbol)
                    n += m;
            }
            if (!symbol)
                symbol = findSymbol(c, 0);
            i += n;
            if (!symbol) {
                if (reporter)
                    reporter->reportWarning("ipa2internal : unrecognised IPA symbol U+%04x "
                                            "(language %s)",
                                            c, tag.tagText() ? tag.tagText() : "");
                continue;
            }
            piece = symbol;
        }
        if (piece.empty())
            continue;
        // English symbols are set apart by one blank, left out at the start and after a blank of
        // the text.
        if (english && !out.empty() && !afterSeparator)
            out += ' ';
        out += piece;
        if (!english && piece.size() == 2)
            out += '"';
        afterSeparator = false;
    }
    return true;
}

} // namespace tessivane
