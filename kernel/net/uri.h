#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tessivane {

// A URI reference checked against RFC 3986 (with the tolerances documented in uri.cpp), split
// into its parts and percent-decoded. Each part is kept as its own string; an absent part is
// distinguished from an empty one. Parts other than the scheme and the port are stored decoded
// and may therefore hold any byte, NUL included: users that put a part into a protocol line or
// a file name check it first (see hasUnsafeBytes).
class Uri {
public:
    Uri() = default;
    Uri(const Uri &other) { assign(other); }
    Uri &operator=(const Uri &other) {
        if (this != &other)
            assign(other);
        return *this;
    }

    // 0 when the text is a URI reference (the parts are then set and decoded), 1 when it is not
    // (the Uri is then empty). A null text gives an empty Uri and 0.
    int parse(const char *text);
    int parse(std::string_view text);
    // parse, failing (1) also when the reference has no scheme.
    int parseAbsolute(const char *text);

    // Copies the text and the parts, not the cached recomposition.
    void assign(const Uri &other);

    // The recomposed, percent-encoded text, cached until the next parse; null without a path.
    const char *toString();

    // Each part, or null when absent. The port holds only its digits.
    const char *getScheme() const { return part(SCHEME); }
    const char *getUserInfo() const { return part(USERINFO); }
    const char *getHost() const { return part(HOST); }
    const char *getPort() const { return part(PORT); }
    const char *getPath() const { return part(PATH); }
    const char *getQuery() const { return part(QUERY); }
    const char *getFragment() const { return part(FRAGMENT); }
    // The full decoded part (it may hold NUL bytes); empty when absent.
    std::string_view view(int which) const {
        return present[which] ? parts[which] : std::string_view();
    }
    bool has(int which) const { return present[which]; }

    // The port as a number, or -1 when absent, empty or above 65535.
    int portNumber() const;
    const std::string &getText() const { return text; }

    // Forgets the user info so that it can show up in no later recomposition.
    void clearUserInfo();
    // True when the decoded part holds CR, LF or NUL.
    bool hasUnsafeBytes(int which) const;

    // Sets one part directly (no syntax check); used when building a resolved reference.
    void setPart(int which, std::string_view value);
    void clearPart(int which);

    // RFC 3986 5.2.3: merges a relative reference path with the base path.
    static std::string mergePath(const Uri &base, std::string_view referencePath);

    enum { SCHEME, USERINFO, HOST, PORT, PATH, QUERY, FRAGMENT, PART_COUNT };

private:
    const char *part(int which) const { return present[which] ? parts[which].c_str() : nullptr; }
    void clear();

    std::string text;
    std::string recomposed;
    bool hasRecomposed = false;
    std::string parts[PART_COUNT];
    bool present[PART_COUNT] = {};
};

// Checks the syntax of text and fills the parts of uri (not decoded). 0 when the whole text is a
// URI reference.
int checkUriSyntax(std::string_view text, Uri &uri);

// Replaces each "%" followed by two hexadecimal digits by that byte.
void percentDecode(std::string &part);
// Appends part to out, keeping ASCII letters, digits and the bytes of allowed and writing every
// other byte as "%" and two upper-case hexadecimal digits.
void percentEncode(std::string_view part, const char *allowed, std::string &out);
// The bytes besides letters and digits that a path segment keeps unencoded (RFC 3986 3.3, with
// "/" between segments).
constexpr const char *URI_PATH_CHARACTERS = "/-._~!$&'()*+,;=:@";

// RFC 3986 5.2.4.
std::string removeDotSegments(std::string_view path);

// RFC 3986 5.2.2 in its non-strict form: the parts of the target of reference against base.
// The result is not recomposed nor re-checked (resolveUri does that).
void transformReference(const Uri &reference, const Uri &base, Uri &target);

// Resolves a reference text against a parsed base into result; 0 on success, nonzero when the
// reference or the resolved text fails the syntax check.
int resolveUri(Uri &result, const char *reference, const Uri &base);

// The text with any user info of an authority replaced by "user:***", for messages about texts
// that may not even parse.
std::string redactUriText(std::string_view text);

} // namespace tessivane
