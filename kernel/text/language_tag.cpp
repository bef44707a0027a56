/*
 * Turns a language tag such as "en-GB" into a numeric language code, a region and the remaining
 * texts, and compares tags by them. Both parse overloads lead to parseText, which keeps the text
 * and hands it to parseTag. There the irregular tags are tried first, then the text is split and
 * parseRegular consumes the subtags from left to right. Results gather in a ParseResult and reach
 * the object after the whole tag has proved valid, so a rejected tag leaves cleared fields.
 * getMacroLanguageCode relies on the number ranges used in languageTable.
 */
#include "kernel/text/language_tag.h"
#include "kernel/core/errors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace tessivane {

namespace {

struct LanguageEntry {
    const char *subtag;
    LanguageCode code;
    const char *text; // null: the subtag as written
};

// Searched from the top, so the first match wins. Several spellings of one language share a code:
// "fr", "fra" and "fre" give 33 and "fra". The negative codes of varieties must stay within the
// ranges tested by getMacroLanguageCode; a new variety outside them would not fold back to its
// language.
const LanguageEntry languageTable[] = {
    {"pt", 3, "por"},         {"por", 3, "por"},        {"fr", 33, "fra"},
    {"fra", 33, "fra"},       {"fre", 33, "fra"},       {"de", 49, "deu"},
    {"deu", 49, "deu"},       {"ger", 49, "deu"},       {"en", 44, "eng"},
    {"eng", 44, "eng"},       {"es", 34, "spa"},        {"spa", 34, "spa"},
    {"it", 39, "ita"},        {"ita", 39, "ita"},       {"ru", 7, "rus"},
    {"rus", 7, "rus"},        {"ar", 96, "ara"},        {"ara", 96, "ara"},
    {"arb", -9600, nullptr},  {"afb", -9601, nullptr},  {"acm", -9602, nullptr},
    {"arz", -9603, nullptr},  {"arq", -9604, nullptr},  {"ayl", -9605, nullptr},
    {"ary", -9606, nullptr},  {"aeb", -9607, nullptr},  {"apd", -9608, nullptr},
    {"ajp", -9609, nullptr},  {"apc", -9610, nullptr},  {"pl", 48, "pol"},
    {"pol", 48, "pol"},       {"la", -99, "lat"},       {"lat", -99, "lat"},
    {"eu", 10, "eus"},        {"eus", 10, "eus"},       {"baq", 10, "eus"},
    {"sv", 46, "swe"},        {"swe", 46, "swe"},       {"nl", 31, "nld"},
    {"nld", 31, "nld"},       {"dut", 31, "nld"},       {"hu", 36, "hun"},
    {"hun", 36, "hun"},       {"ro", 40, "ron"},        {"ron", 40, "ron"},
    {"rum", 40, "ron"},       {"ja", 81, "jpn"},        {"jpn", 81, "jpn"},
    {"bm", 223, "bam"},       {"bam", 223, "bam"},      {"dyu", 226, "dyu"},
    {"ff", 222, "ful"},       {"ful", 222, "ful"},      {"fub", -22201, nullptr},
    {"fui", -22202, nullptr}, {"fue", -22203, nullptr}, {"fuq", -22204, nullptr},
    {"ffm", -22205, nullptr}, {"fuv", -22206, nullptr}, {"fuc", -22207, nullptr},
    {"fuf", -22208, nullptr}, {"fuh", -22209, nullptr}, {"ha", 227, "hau"},
    {"hau", 227, "hau"},      {"mg", 261, "mlg"},       {"mlg", 261, "mlg"},
    {"xmv", -26101, nullptr}, {"bhr", -26102, nullptr}, {"msh", -26103, nullptr},
    {"bmm", -26104, nullptr}, {"plt", -26105, nullptr}, {"skg", -26106, nullptr},
    {"bjq", -26107, nullptr}, {"tdx", -26108, nullptr}, {"txy", -26109, nullptr},
    {"xmw", -26110, nullptr}, {"sw", 254, "swa"},       {"swa", 254, "swa"},
    {"swc", -2541, "swc"},    {"swh", -2542, "swh"},    {"wo", 221, "wol"},
    {"wol", -2210, "wol"},    {"wof", -2211, "wof"},    {"dje", 2270, "dje"},
};

// Tags that the regular grammar would reject: "i-hak" starts with a single letter other than x,
// and "sgn-BE-FR" has a second two-letter subtag after its region. They are therefore matched
// whole, before the text is split.
const char *const irregularTags[] = {
    "en-GB-oed", "i-ami",     "i-bnn",     "i-default", "i-enochian", "i-hak",
    "i-klingon", "i-lux",     "i-mingo",   "i-navajo",  "i-pwn",      "i-tao",
    "i-tsu",     "sgn-BE-FR", "sgn-BE-NL", "sgn-CH-DE",
};

// Changes ASCII letters alone and does not depend on the C locale, so matching gives the same
// result under every setlocale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// True for an empty string as well; callers check the size themselves or pass parts that split has
// found non-empty.
bool allAlpha(std::string_view s) {
    for (char c : s)
        if (!isAlpha(c))
            return false;
    return true;
}
bool allDigit(std::string_view s) {
    for (char c : s)
        if (!isDigit(c))
            return false;
    return true;
}
bool allAlnum(std::string_view s) {
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c))
            return false;
    return true;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = lower(c);
    return out;
}
std::string uppered(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = upper(c);
    return out;
}

// Splits at hyphens; false when a subtag is empty or holds anything but letters and digits.
bool split(std::string_view text, std::vector<std::string_view> &parts) {
    // The parts are views into text, not copies, so the characters behind text must outlive them.
    size_t start = 0;
    while (true) {
        size_t end = text.find('-', start);
        std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A trailing hyphen is caught here too: for "en-" the last search starts at the end of the
        // text and yields an empty part.
        if (part.empty() || !allAlnum(part))
            return false;
        parts.push_back(part);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Expects two letters or three digits, which parseRegular has checked. The digits are compared as
// a number, so "056" matches 56. The copy into a string supplies the terminating null that atoi
// needs and a view lacks.
const IsoRegion *findRegion(std::string_view subtag) {
    for (size_t i = 0; i < isoRegionCount; ++i) {
        const IsoRegion &r = isoRegions[i];
        if (subtag.size() == 2 ? equalsNoCase(subtag, r.alpha2)
                               : std::atoi(std::string(subtag).c_str()) == r.numeric)
            return &r;
    }
    return nullptr;
}

struct ParseResult {
    LanguageCode language = 0;
    int32_t country = 0;
    std::optional<std::string> languageName;
    std::optional<std::string> region;
    std::optional<std::string> variant;
    std::optional<std::string> privateUse;
};

// Subtags of 1 to 8 letters or digits after an x singleton, at least one.
bool privateUseRest(const std::vector<std::string_view> &parts, size_t from) {
    if (from >= parts.size())
        return false;
    for (size_t i = from; i < parts.size(); ++i)
        if (parts[i].size() > 8)
            return false;
    return true;
}

// Each step consumes the subtags it recognises and advances i; the order of the steps is the order
// the tag must follow. text must be the same characters that parts points into, because offsets
// are computed from their pointers.
bool parseRegular(std::string_view text, const std::vector<std::string_view> &parts,
                  ParseResult &out) {
    size_t i = 0;
    std::string_view first = parts[0];
    if (!allAlpha(first) || first.size() < 2 || first.size() > 8)
        return false;
    size_t languageEnd = first.size();
    ++i;
    if (first.size() <= 3) {
        // Takes up to three three-letter subtags into the language, so "zh-yue" is looked up and
        // named as one text. The pointer difference gives the end of the last one within text.
        for (int extlang = 0;
             extlang < 3 && i < parts.size() && parts[i].size() == 3 && allAlpha(parts[i]);
             ++extlang, ++i)
            languageEnd = static_cast<size_t>(parts[i].data() + parts[i].size() - text.data());
    }
    std::string_view languageSubtag = text.substr(0, languageEnd);
    // Stands unless the table has the subtag: an unlisted but well-formed language is still valid,
    // with code -1 and its lowercased text as name.
    out.language = -1;
    out.languageName = lowered(languageSubtag);
    for (const LanguageEntry &e : languageTable) {
        if (equalsNoCase(languageSubtag, e.subtag)) {
            out.language = e.code;
            if (e.text)
                out.languageName = e.text;
            break;
        }
    }
    if (i < parts.size() && parts[i].size() == 4 && allAlpha(parts[i]))
        ++i; // script
    if (i < parts.size() && ((parts[i].size() == 2 && allAlpha(parts[i])) ||
                             (parts[i].size() == 3 && allDigit(parts[i])))) {
        if (const IsoRegion *r = findRegion(parts[i])) {
            out.country = r->numeric;
            out.region = r->alpha3;
        } else {
            // A well-formed region that isoRegions does not list does not invalidate the tag; its
            // text is kept in upper case.
            out.country = -1;
            out.region = uppered(parts[i]);
        }
        ++i;
    }
    while (i < parts.size() && parts[i].size() >= 5 && parts[i].size() <= 8) {
        // Overwritten on each round, so "sl-rozaj-biske" leaves "-biske".
        out.variant = std::string("-").append(parts[i]);
        ++i;
    }
    // Extensions: a single character other than x needs at least one subtag of 2 to 8 characters
    // after it, as in "en-u-ca-gregory". A tag ending right after the singleton is rejected.
    while (i < parts.size() && parts[i].size() == 1 && lower(parts[i][0]) != 'x') {
        ++i;
        size_t subtags = 0;
        for (; i < parts.size() && parts[i].size() >= 2 && parts[i].size() <= 8; ++i)
            ++subtags;
        if (subtags == 0)
            return false;
    }
    if (i < parts.size() && parts[i].size() == 1 && lower(parts[i][0]) == 'x') {
        if (!privateUseRest(parts, i + 1))
            return false;
        const char *start = parts[i + 1].data();
        // Copies from the subtag after x to the end of the text, hyphens included: "en-x-a-b"
        // gives "a-b".
        out.privateUse = std::string(start, text.data() + text.size() - start);
        i = parts.size();
    }
    // A subtag that no step consumed makes the tag invalid, as the second region in "en-US-GB"
    // does.
    return i == parts.size();
}

bool parseTag(std::string_view text, ParseResult &out) {
    for (const char *irregular : irregularTags) {
        if (equalsNoCase(text, irregular)) {
            // Of the irregular tags this one names a known language and region; the others are
            // valid but leave the result at its defaults.
            if (std::strcmp(irregular, "en-GB-oed") == 0) {
                out.language = 44;
                out.languageName = "eng";
                out.country = 826;
                out.region = "GBR";
            }
            return true;
        }
    }
    std::vector<std::string_view> parts;
    if (!split(text, parts))
        return false;
    // Reading parts[0] is in order because split succeeds with at least one part.
    if (parts[0].size() == 1)
        return lower(parts[0][0]) == 'x' && privateUseRest(parts, 1);
    return parseRegular(text, parts, out);
}

} // namespace

// Leaves tag alone, since parseText keeps the text even when it is invalid.
void LanguageTag::clearFields() {
    language = 0;
    country = 0;
    languageName.reset();
    region.reset();
    variant.reset();
    privateUse.reset();
}

int LanguageTag::parse(const char *text) {
    return parse(text, text ? std::strlen(text) : 0);
}

int LanguageTag::parse(const char *text, size_t length) {
    try {
        return parseText(text, length);
    } catch (const std::bad_alloc &) {
        // Reached when a string or the parts vector cannot be allocated. There is no return after
        // it, so throwError must not come back.
        throwError(ERR_MEMORY);
    }
}

// Null text drops the tag, so tagText gives null, while an empty text is stored and tagText gives
// "". Both return 0 with cleared fields.
int LanguageTag::parseText(const char *text, size_t length) {
    clearFields();
    if (!text) {
        tag.reset();
        return 0;
    }
    tag = std::string(text, length);
    if (length == 0)
        return 0;
    ParseResult result;
    if (!parseTag(*tag, result))
        return 1;
    language = result.language;
    country = result.country;
    languageName = std::move(result.languageName);
    region = std::move(result.region);
    variant = std::move(result.variant);
    privateUse = std::move(result.privateUse);
    return 0;
}

void LanguageTag::assign(const LanguageTag &other) {
    if (&other == this)
        return;
    try {
        copyFrom(other);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
}

void LanguageTag::copyFrom(const LanguageTag &other) {
    tag = other.tag;
    language = other.language;
    country = other.country;
    languageName = other.languageName;
    region = other.region;
    variant = other.variant;
    privateUse = other.privateUse;
}

// Known codes decide alone; otherwise the texts decide, ignoring case.
int LanguageTag::compare(const LanguageTag &other) const {
    if (&other == this)
        return 0;
    // The result says equal or different and gives no order, so it cannot serve for sorting.
    if (language != other.language || country != other.country)
        return 1;
    // With both codes known the spelling is ignored. "en" and "eng" have no region, so their texts
    // decide and they differ.
    if (language != 0 && language != -1 && country != 0 && country != -1)
        return 0;
    std::string_view a = tag ? std::string_view(*tag) : std::string_view();
    std::string_view b = other.tag ? std::string_view(*other.tag) : std::string_view();
    return equalsNoCase(a, b) ? 0 : 1;
}

// Maps the code ranges of languageTable to their language, for example -9603 to 96 and -2541 to
// 254. Codes outside the ranges come back unchanged, including 0, -1 and -99.
LanguageCode getMacroLanguageCode(LanguageCode code) {
    if (code >= -26110 && code <= -26101)
        return 261;
    if (code >= -22209 && code <= -22201)
        return 222;
    if (code >= -9610 && code <= -9600)
        return 96;
    if (code == -2542 || code == -2541)
        return 254;
    if (code == -2211 || code == -2210)
        return 221;
    return code;
}

LanguageCode getMacroLanguageCode(const LanguageTag &tag) {
    return getMacroLanguageCode(tag.languageCode());
}

} // namespace tessivane
