#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tessivane {

// A language as the engine identifies it: the country's calling code; 0 none, -1 not
// recognised; other negative codes are varieties of a language (see getMacroLanguageCode).
using LanguageCode = int32_t;

// The codes of the languages the engine reads, by name.
namespace language_code {
constexpr LanguageCode DUTCH = 31, FRENCH = 33, ITALIAN = 39, ENGLISH = 44, ARABIC = 96,
                       WOLOF = 221, FULA = 222, HAUSA = 227, SWAHILI = 254;
} // namespace language_code

struct IsoRegion {
    const char *alpha2;
    int32_t numeric;
    const char *alpha3;
};
extern const IsoRegion isoRegions[];
extern const size_t isoRegionCount;

// A parsed BCP 47 tag. Script and extension subtags are accepted and not stored.
class LanguageTag {
public:
    LanguageTag() = default;
    LanguageTag(const LanguageTag &other) { assign(other); }
    LanguageTag &operator=(const LanguageTag &other) {
        assign(other);
        return *this;
    }

    // 0 when the text is a valid tag, 1 when it is not (the text is kept, the rest cleared).
    // A null or empty text is valid and gives no language and no region.
    int parse(const char *text);
    int parse(const char *text, size_t length);
    void assign(const LanguageTag &other);
    // 0 when the tags name the same language and region (see the source for the rules).
    int compare(const LanguageTag &other) const;

    LanguageCode languageCode() const { return language; }
    // ISO 3166-1 numeric code of the region: 0 none, -1 not recognised.
    int32_t countryCode() const { return country; }
    const char *tagText() const { return text(tag); }
    const char *languageText() const { return text(languageName); }
    const char *regionText() const { return text(region); }
    // The last variant, with its leading hyphen.
    const char *variantText() const { return text(variant); }
    // What follows "x-".
    const char *privateUseText() const { return text(privateUse); }

private:
    static const char *text(const std::optional<std::string> &s) {
        return s ? s->c_str() : nullptr;
    }
    void clearFields();
    int parseText(const char *text, size_t length);
    void copyFrom(const LanguageTag &other);

    std::optional<std::string> tag;
    LanguageCode language = 0;
    int32_t country = 0;
    std::optional<std::string> languageName;
    std::optional<std::string> region;
    std::optional<std::string> variant;
    std::optional<std::string> privateUse;
};

// The language code with its varieties folded back into their language.
LanguageCode getMacroLanguageCode(const LanguageTag &tag);
LanguageCode getMacroLanguageCode(LanguageCode code);

} // namespace tessivane
