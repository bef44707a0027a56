/*
 * Splits a URI reference into its parts, writes it back as text and resolves a relative reference
 * against a base. parse() has checkUriSyntax() cut the raw text and only then decodes the parts,
 * so the stored parts are plain bytes and toString() encodes them again, with a set of allowed
 * characters that depends on the part. resolveUri() chains these: it parses the reference,
 * combines it with the base in transformReference(), writes the result out and parses that once
 * more. setPart() and clearPart() drop the cached text that toString() keeps.
 */
#include "kernel/net/uri.h"

#include <cstring>

namespace tessivane {

// Accepted syntax: the RFC 3986 grammar of a URI reference, except that user info, registered
// host names, paths, queries and fragments take every byte literally but NUL, line feed, "%",
// "[" and "]" and the bytes that end the part. "%" must be followed by two hexadecimal digits.
// A registered name is not checked further (dotted IPv4 included); an IP literal must be an
// IPv6 address or a future-version literal beginning with a lower-case "v". Every reference
// must contain a path, which after an authority begins with "/".

namespace {

bool isAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isHex(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(unsigned char c) {
    if (isDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Checks the bytes of one tolerant part: stop holds the bytes that may not occur in it.
bool checkLoosePart(std::string_view s, const char *stop) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0 || c == '\n' || c == '[' || c == ']' || std::strchr(stop, c))
            return false;
        if (c == '%') {
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))
                return false;
            i += 2;
        }
    }
    return true;
}

// A decimal number from 0 to 255 without leading zeros: "0" passes, "01" and "256" do not. The
// limit of three digits keeps v far from overflowing.
bool isDecOctet(std::string_view s) {
    if (s.empty() || s.size() > 3)
        return false;
    for (char c : s)
        if (!isDigit(c))
            return false;
    if (s.size() > 1 && s[0] == '0')
        return false;
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v <= 255;
}

bool isIPv4(std::string_view s) {
    int parts = 0;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '.') {
            if (!isDecOctet(s.substr(start, i - start)))
                return false;
            ++parts;
            start = i + 1;
        }
    }
    return parts == 4;
}

bool isIPv6(std::string_view s) {
    size_t compressed = s.find("::");
    // Searching from one byte further on also finds an overlap, so ":::" is refused like two
    // separate "::".
    if (compressed != std::string_view::npos &&
        s.find("::", compressed + 1) != std::string_view::npos)
        return false;
    // Counts the 16-bit pieces of one side of "::" (a trailing dotted IPv4 counts two).
    auto side = [](std::string_view t, bool last, int &pieces) {
        pieces = 0;
        if (t.empty())
            return true;
        size_t start = 0;
        for (;;) {
            size_t colon = t.find(':', start);
            std::string_view group =
                t.substr(start, colon == std::string_view::npos ? t.npos : colon - start);
            if (colon == std::string_view::npos && last && group.find('.') != group.npos) {
                if (!isIPv4(group))
                    return false;
                pieces += 2;
                return true;
            }
            if (group.empty() || group.size() > 4)
                return false;
            for (char c : group)
                if (!isHex(c))
                    return false;
            ++pieces;
            if (colon == std::string_view::npos)
                return true;
            start = colon + 1;
        }
    };
    int left = 0, right = 0;
    if (compressed == std::string_view::npos) {
        if (!side(s, true, left))
            return false;
        return left == 8;
    }
    if (!side(s.substr(0, compressed), false, left) || !side(s.substr(compressed + 2), true, right))
        return false;
    // "::" stands for at least one group of zeros, so at most seven may be written out beside it;
    // without it exactly eight are needed.
    return left + right <= 7;
}

bool isIPvFuture(std::string_view s) {
    if (s.size() < 4 || s[0] != 'v')
        return false;
    size_t i = 1;
    while (i < s.size() && isHex(s[i]))
        ++i;
    if (i == 1 || i >= s.size() || s[i] != '.')
        return false;
    ++i;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i) {
        unsigned char c = s[i];
        if (!(isAlpha(c) || isDigit(c) || std::strchr("-._~!$&'()*+,;=:", c)))
            return false;
    }
    return true;
}

void toLowerAscii(std::string &s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

constexpr const char *kUserInfoSet = "-._~!$&'()*+,;=:";
// A registered name keeps "[", "]" and ":" encoded: plain, they would start an IP literal or a
// port. The first segment of a path with neither scheme nor authority keeps ":" encoded, which
// would otherwise end a scheme.
constexpr const char *kHostSet = "-._~!$&'()*+,;=";
// None of these sets contains "%", so a percent sign in a decoded part is written as "%25" and
// survives the next parse. "?" and "#" are missing here because they would end the path.
constexpr const char *kPathSet = "-._~!$&'()*+,;=:@/";
constexpr const char *kFirstSegmentSet = "-._~!$&'()*+,;=@/";

bool isIpLiteral(std::string_view host) {
    if (host.size() < 2 || host.front() != '[' || host.back() != ']')
        return false;
    std::string_view inner = host.substr(1, host.size() - 2);
    return isIPv6(inner) || isIPvFuture(inner);
}
constexpr const char *kQuerySet = "-._~!$&'()*+,;=:@/?";

} // namespace

// Cuts the text from left to right and stores the raw parts in uri, still percent-encoded. On
// failure it returns 1 and may leave parts already set, so the caller has to clear uri as parse()
// does.
int checkUriSyntax(std::string_view s, Uri &uri) {
    for (int i = 0; i < Uri::PART_COUNT; ++i)
        uri.clearPart(i);
    size_t i = 0;
    const size_t n = s.size();
    bool scheme = false;
    if (n > 0 && isAlpha(s[0])) {
        size_t j = 1;
        while (j < n &&
               (isAlpha(s[j]) || isDigit(s[j]) || s[j] == '+' || s[j] == '-' || s[j] == '.'))
            ++j;
        // The leading word is a scheme only if ":" follows it. Otherwise i stays 0 and the same
        // bytes are read again as a path.
        if (j < n && s[j] == ':') {
            std::string name(s.substr(0, j));
            toLowerAscii(name);
            uri.setPart(Uri::SCHEME, name);
            scheme = true;
            i = j + 1;
        }
    }
    size_t pathEnd = s.find_first_of("?#", i);
    if (pathEnd == std::string_view::npos)
        pathEnd = n;
    if (s.substr(i, 2) == "//") {
        i += 2;
        size_t end = s.find_first_of("/?#", i);
        if (end == std::string_view::npos)
            end = n;
        std::string_view authority = s.substr(i, end - i);
        // The first "@" ends the user info. A second one is refused, because neither host nor port
        // may contain it; a literal "@" in the user info has to be written "%40".
        size_t at = authority.find('@');
        if (at != std::string_view::npos) {
            std::string_view user = authority.substr(0, at);
            if (!checkLoosePart(user, "@"))
                return 1;
            uri.setPart(Uri::USERINFO, user);
            authority.remove_prefix(at + 1);
        }
        std::string_view hostText;
        std::string_view rest;
        // The bracket is looked for first because the colons inside an IPv6 address would
        // otherwise be taken for the start of the port.
        if (!authority.empty() && authority[0] == '[') {
            size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return 1;
            std::string_view literal = authority.substr(1, close - 1);
            if (!isIPv6(literal) && !isIPvFuture(literal))
                return 1;
            hostText = authority.substr(0, close + 1);
            rest = authority.substr(close + 1);
        } else {
            size_t colon = authority.find(':');
            hostText = authority.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
            if (!checkLoosePart(hostText, "@:"))
                return 1;
        }
        std::string host(hostText);
        toLowerAscii(host);
        uri.setPart(Uri::HOST, host);
        // A bare ":" gives a port that is present but empty, which toString() writes back and
        // portNumber() reports as -1.
        if (!rest.empty()) {
            if (rest[0] != ':')
                return 1;
            for (size_t k = 1; k < rest.size(); ++k)
                if (!isDigit(rest[k]))
                    return 1;
            uri.setPart(Uri::PORT, rest.substr(1));
        }
        i = end;
        // After an authority the path must be present and begin with "/".
        if (i >= n || s[i] != '/')
            return 1;
        pathEnd = s.find_first_of("?#", i);
        if (pathEnd == std::string_view::npos)
            pathEnd = n;
    } else {
        std::string_view path = s.substr(i, pathEnd - i);
        if (path.empty())
            return 1;
        // Without a scheme, a colon may not occur in the first segment, where it would read as the
        // end of a scheme: "1a:b" is refused, "./1a:b" is accepted.
        if (!scheme && path[0] != '/') {
            size_t slash = path.find('/');
            if (path.substr(0, slash).find(':') != std::string_view::npos)
                return 1;
        }
    }
    std::string_view path = s.substr(i, pathEnd - i);
    if (!checkLoosePart(path, "?#"))
        return 1;
    uri.setPart(Uri::PATH, path);
    i = pathEnd;
    if (i < n && s[i] == '?') {
        size_t end = s.find('#', i + 1);
        if (end == std::string_view::npos)
            end = n;
        std::string_view query = s.substr(i + 1, end - i - 1);
        if (!checkLoosePart(query, "#"))
            return 1;
        uri.setPart(Uri::QUERY, query);
        i = end;
    }
    if (i < n && s[i] == '#') {
        std::string_view fragment = s.substr(i + 1);
        if (!checkLoosePart(fragment, "#"))
            return 1;
        uri.setPart(Uri::FRAGMENT, fragment);
        i = n;
    }
    return i == n ? 0 : 1;
}

// Decodes in place: out never runs ahead of i, since three bytes become one. The single pass
// decodes once only, so "%2541" becomes "%41" and not "A". An incomplete sequence is kept as it
// is.
void percentDecode(std::string &part) {
    size_t out = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2])) {
            part[out++] = static_cast<char>(hexValue(part[i + 1]) * 16 + hexValue(part[i + 2]));
            i += 2;
        } else {
            part[out++] = part[i];
        }
    }
    part.resize(out);
}

void percentEncode(std::string_view part, const char *allowed, std::string &out) {
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : part) {
        // The test for 0 is needed because strchr also finds the terminator of allowed, which
        // would let a NUL through unencoded. c is unsigned so that c >> 4 stays within the sixteen
        // digits.
        if (isAlpha(c) || isDigit(c) || (c != 0 && std::strchr(allowed, c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
}

// Reads input from pos and builds output segment by segment, each with the slash in front of it.
// "/a/b/../c" adds "/a" and "/b", drops "/b" at "/../" and ends as "/a/c". A ".." with nothing
// left to drop is ignored, so the result cannot climb above the root.
std::string removeDotSegments(std::string_view in) {
    std::string input(in);
    std::string output;
    size_t pos = 0;
    auto startsWith = [&](const char *p) { return input.compare(pos, std::strlen(p), p) == 0; };
    auto dropLastSegment = [&]() {
        size_t slash = output.rfind('/');
        output.resize(slash == std::string::npos ? 0 : slash);
    };
    while (pos < input.size()) {
        if (startsWith("../")) {
            pos += 3;
        } else if (startsWith("./")) {
            pos += 2;
        } else if (startsWith("/./")) {
            pos += 2;
        } else if (input.compare(pos, std::string::npos, "/.") == 0) {
            // A final "/." or "/.." is replaced by "/" in the input, so that the next round copies
            // the slash and the result still names a directory: "/a/b/.." becomes "/a/".
            input.replace(pos, 2, "/");
        } else if (startsWith("/../")) {
            pos += 3;
            dropLastSegment();
        } else if (input.compare(pos, std::string::npos, "/..") == 0) {
            input.replace(pos, 3, "/");
            dropLastSegment();
        } else if (input.compare(pos, std::string::npos, ".") == 0 ||
                   input.compare(pos, std::string::npos, "..") == 0) {
            pos = input.size();
        } else {
            size_t next = input.find('/', pos + 1);
            if (next == std::string::npos)
                next = input.size();
            output.append(input, pos, next - pos);
            pos = next;
        }
    }
    return output;
}

void Uri::clear() {
    text.clear();
    recomposed.clear();
    hasRecomposed = false;
    for (int i = 0; i < PART_COUNT; ++i)
        clearPart(i);
}

void Uri::setPart(int which, std::string_view value) {
    parts[which].assign(value);
    present[which] = true;
    hasRecomposed = false;
}

void Uri::clearPart(int which) {
    parts[which].clear();
    present[which] = false;
    hasRecomposed = false;
}

int Uri::parse(const char *input) {
    // A null pointer is accepted and gives a Uri with no part present, whereas an empty string
    // fails because a path is required.
    if (!input) {
        clear();
        return 0;
    }
    return parse(std::string_view(input));
}

int Uri::parse(std::string_view input) {
    clear();
    if (checkUriSyntax(input, *this) != 0) {
        clear();
        return 1;
    }
    text.assign(input);
    // Decoding waits until the text is cut, so that an encoded "/" or "@" cannot act as a
    // delimiter. Scheme and port are left out because their syntax admits no "%".
    for (int which : {USERINFO, HOST, PATH, QUERY, FRAGMENT})
        if (present[which])
            percentDecode(parts[which]);
    // Host names compare without case: an encoded letter ("%41") is folded as a plain one is.
    if (present[HOST])
        toLowerAscii(parts[HOST]);
    return 0;
}

int Uri::parseAbsolute(const char *input) {
    if (parse(input) != 0)
        return 1;
    if (!present[SCHEME]) {
        clear();
        return 1;
    }
    return 0;
}

void Uri::assign(const Uri &other) {
    text = other.text;
    recomposed.clear();
    hasRecomposed = false;
    for (int i = 0; i < PART_COUNT; ++i) {
        parts[i] = other.parts[i];
        present[i] = other.present[i];
    }
}

int Uri::portNumber() const {
    // The limit of five digits keeps v at 99999 at most, so it cannot overflow, but it also turns
    // "000080" into -1. The loop relies on checkUriSyntax() having let only digits through.
    if (!present[PORT] || parts[PORT].empty() || parts[PORT].size() > 5)
        return -1;
    int v = 0;
    for (char c : parts[PORT])
        v = v * 10 + (c - '0');
    return v <= 65535 ? v : -1;
}

void Uri::clearUserInfo() {
    if (present[USERINFO]) {
        // Overwrite before releasing so that the secret does not linger in this object.
        std::fill(parts[USERINFO].begin(), parts[USERINFO].end(), '\0');
        clearPart(USERINFO);
        // In the parsed text the first "@" is the one that ended the user info. In "//u:p@h/"
        // start is 0 and at is 5, so the four bytes from position 2, "u:p@", are removed.
        size_t at = text.find('@');
        if (at != std::string::npos) {
            size_t start = text.find("//");
            if (start != std::string::npos && start < at) {
                std::fill(text.begin() + static_cast<long>(start) + 2,
                          text.begin() + static_cast<long>(at) + 1, '\0');
                text.erase(start + 2, at - start - 1);
            }
        }
    }
}

bool Uri::hasUnsafeBytes(int which) const {
    if (!present[which])
        return false;
    return parts[which].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// Returns nullptr when there is no path, otherwise a pointer into recomposed, which must not be
// kept across a change of this object. Repeated calls without a change return the same text.
const char *Uri::toString() {
    if (!present[PATH])
        return nullptr;
    if (hasRecomposed)
        return recomposed.c_str();
    std::string out;
    out.reserve(text.size() + 3);
    if (present[SCHEME]) {
        out += parts[SCHEME];
        out += ':';
    }
    bool authority = (present[HOST] && !parts[HOST].empty()) || present[USERINFO] ||
                     (present[PORT] && !parts[PORT].empty());
    // A path beginning with "//" needs an authority in front of it to keep its meaning.
    if (!authority && parts[PATH].compare(0, 2, "//") == 0)
        authority = true;
    if (authority) {
        out += "//";
        if (present[USERINFO]) {
            percentEncode(parts[USERINFO], kUserInfoSet, out);
            out += '@';
        }
        if (isIpLiteral(parts[HOST]))
            out += parts[HOST];
        else
            percentEncode(parts[HOST], kHostSet, out);
        if (present[PORT]) {
            out += ':';
            out += parts[PORT];
        }
    }
    if (!authority && !present[SCHEME]) {
        size_t slash = parts[PATH].find('/');
        std::string_view path(parts[PATH]);
        percentEncode(path.substr(0, slash), kFirstSegmentSet, out);
        if (slash != std::string_view::npos)
            percentEncode(path.substr(slash), kPathSet, out);
    } else {
        percentEncode(parts[PATH], kPathSet, out);
    }
    if (present[QUERY]) {
        out += '?';
        percentEncode(parts[QUERY], kQuerySet, out);
    }
    if (present[FRAGMENT]) {
        out += '#';
        percentEncode(parts[FRAGMENT], kQuerySet, out);
    }
    recomposed = std::move(out);
    hasRecomposed = true;
    return recomposed.c_str();
}

// Replaces what follows the last slash of the base path: "/b/c/d" and "g" give "/b/c/g". A base
// with an authority but an empty path counts as "/".
std::string Uri::mergePath(const Uri &base, std::string_view referencePath) {
    bool baseAuthority = base.present[HOST];
    if (baseAuthority && base.parts[PATH].empty())
        return std::string("/").append(referencePath);
    const std::string &p = base.parts[PATH];
    size_t slash = p.rfind('/');
    std::string merged = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    merged += referencePath;
    return merged;
}

// Builds t from r and takes from base what r leaves out, except the fragment, which comes from r
// alone. t is cleared first, so it must be a different object from r and base.
void transformReference(const Uri &r, const Uri &base, Uri &t) {
    for (int i = 0; i < Uri::PART_COUNT; ++i)
        t.clearPart(i);
    auto copy = [&](const Uri &from, int which) {
        if (from.has(which))
            t.setPart(which, from.view(which));
        else
            t.clearPart(which);
    };
    auto copyAuthority = [&](const Uri &from) {
        copy(from, Uri::USERINFO);
        copy(from, Uri::HOST);
        copy(from, Uri::PORT);
    };
    // A reference that repeats the scheme of the base is treated as having none: "http:g" against
    // a base with that scheme and the path "/b/c" gives the path "/b/g".
    bool refScheme = r.has(Uri::SCHEME) &&
                     !(base.has(Uri::SCHEME) && r.view(Uri::SCHEME) == base.view(Uri::SCHEME));
    std::string_view refPath = r.view(Uri::PATH);
    if (refScheme) {
        copy(r, Uri::SCHEME);
        copyAuthority(r);
        t.setPart(Uri::PATH, removeDotSegments(refPath));
        copy(r, Uri::QUERY);
    } else {
        if (r.has(Uri::HOST)) {
            copyAuthority(r);
            t.setPart(Uri::PATH, removeDotSegments(refPath));
            copy(r, Uri::QUERY);
        } else {
            if (refPath.empty()) {
                copy(base, Uri::PATH);
                copy(r.has(Uri::QUERY) ? r : base, Uri::QUERY);
            } else {
                if (refPath[0] == '/')
                    t.setPart(Uri::PATH, removeDotSegments(refPath));
                else
                    t.setPart(Uri::PATH, removeDotSegments(Uri::mergePath(base, refPath)));
                copy(r, Uri::QUERY);
            }
            copyAuthority(base);
        }
        copy(base, Uri::SCHEME);
    }
    copy(r, Uri::FRAGMENT);
}

// result is written only at the end, so it may be the same object as base. A reference that does
// not parse leaves it untouched, while a combined text that fails the final parse leaves it
// cleared.
int resolveUri(Uri &result, const char *reference, const Uri &base) {
    Uri ref;
    if (!reference || ref.parse(reference) != 0)
        return 1;
    Uri target;
    transformReference(ref, base, target);
    const char *text = target.toString();
    if (!text)
        return 1;
    std::string copy(text);
    return result.parse(copy) != 0 ? 1 : 0;
}

// Works on the text itself, so that text which parse() would refuse can be masked too.
// "//bob:pw@h/x" becomes "//bob:***@h/x"; a user without a password also gets the ":***".
std::string redactUriText(std::string_view text) {
    size_t start = text.find("//");
    if (start == std::string_view::npos)
        return std::string(text);
    size_t end = text.find_first_of("/?#", start + 2);
    std::string_view authority =
        text.substr(start + 2, end == text.npos ? text.npos : end - start - 2);
    // The last "@" of the authority is taken, so that a password with an unencoded "@" in it is
    // masked whole.
    size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(text);
    std::string_view user = authority.substr(0, at);
    std::string out(text.substr(0, start + 2));
    out += user.substr(0, user.find(':'));
    out += ":***";
    out += text.substr(start + 2 + at);
    return out;
}

} // namespace tessivane
