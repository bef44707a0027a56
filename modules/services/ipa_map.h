#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/core/reporter.h"
#include "kernel/text/language_tag.h"

namespace tessivane {

// A code that no code point has: the row counts in its table but never matches.
inline constexpr uint32_t IPA_NEVER = 0xFFFFFFFF;

// One row of an IPA table: the internal symbol (empty for an IPA character that is accepted and
// dropped) and the IPA form, one code point or two (second 0 for one).
struct IpaRow {
    const char *symbol; // null on the closing row
    uint32_t first;
    uint32_t second;
};

// The table of a language; country -1 serves every country of the language.
struct IpaTableRef {
    int32_t languageCode;
    int32_t countryCode;
    const IpaRow *rows;
    int32_t count;
};
extern const IpaTableRef ipaTables[];
extern const int ipaTableCount;

// Turns IPA pronunciations into the internal phoneme symbols of one language.
class IpaConverter {
public:
    explicit IpaConverter(const Reporter *reporter) : reporter(reporter) {}

    // Keeps the tag and chooses the table of its language (English by the tag's country);
    // warns when the language has none.
    void give_tab_alpha(const LanguageTag &tag);
    // The internal symbols of a UTF-8 IPA text; a blank of the text becomes the separator.
    // False only when no language was given.
    bool ipa2internal(const char *text, size_t length, const char *separator,
                      std::string &out) const;
    // The symbol of the first row matching the code point alone (next 0) or followed by next.
    const char *findSymbol(uint32_t codePoint, uint32_t next) const;

    const IpaRow *getTable() const { return table; }

private:
    const Reporter *reporter;
    LanguageTag tag;
    bool hasTag = false;
    const IpaRow *table = nullptr;
};

} // namespace tessivane
