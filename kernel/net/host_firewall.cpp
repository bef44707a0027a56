/*
 * Decides whether a host name or address is refused, by testing it against a list of allowed and a
 * list of refused patterns. compile() sorts a pattern text into a numbered kind and prepares what
 * that kind needs: wildcard tokens, a value with a mask, or plain text. For a query, hostForms()
 * lists the equivalent spellings of the host, and decide() tries them with matches(), allowed
 * patterns first. ExpandIPv6() writes IPv6 patterns and hosts in the same full-length form, so
 * that they can be compared character by character.
 */
#include "kernel/net/host_firewall.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <regex>

namespace tessivane {

namespace {

// compile() picks these by index, so their positions are fixed. The pattern kind equals the index
// except for the last entry, which gives kind 9, because kind 8 is the lone "*". The forms
// overlap, and the order of the tests in compile() decides which one applies.
const char *const kForms[9] = {
    "^([0-9a-zA-Z._~%!$&'()*+,;=?-]*)$",
    "^([0-9?*]{1,3}\\.[0-9?*]{1,3}\\.[0-9?*]{1,3}\\.[0-9?*]{1,3})$",
    "^\\[([0-9a-fA-F:.?*]*)\\]$",
    "^(\\.[-0-9a-zA-Z._~%!$&'()*+,;=]*)$",
    "^((?:[0-9]{1,3}\\.){1,3})$",
    ("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})/"
     "([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"),
    "^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})/([0-9]{1,2})$",
    "^\\[([0-9a-fA-F:]*)\\]/([0-9]{1,3})$",
    "^([0-9a-zA-Z_~%!$&'()*+,;=?-]*)$",
};

// The expressions that classify pattern texts and hosts, compiled once per process on first use
// and only read afterwards (matching a const std::regex from several threads is safe).
struct FormExpressions {
    FormExpressions()
        : ipv4Host("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"),
          ipv6Host("^\\[[0-9a-fA-F:.]*\\]$") {
        for (int i = 0; i < 9; ++i)
            forms[i] = std::regex(kForms[i]);
    }
    std::regex forms[9];
    std::regex ipv4Host;
    std::regex ipv6Host;
};

const FormExpressions &expressions() {
    // Initialisation of a local static runs once even when several threads arrive together.
    static const FormExpressions compiled;
    return compiled;
}

// The byte classes that "?" and "*" stand for.
enum GlobClass { NAME_CLASS, IPV4_CLASS, IPV6_CLASS, LABEL_CLASS };

// Digits belong to all four classes. The separators are left out on purpose: without ':' or '.' in
// the address classes a "*" cannot run from one group into the next, and LABEL_CLASS differs from
// NAME_CLASS only by lacking the dot.
bool inClass(int cls, unsigned char c) {
    if (c >= '0' && c <= '9')
        return true;
    unsigned char lower = c | 0x20;
    switch (cls) {
    case IPV6_CLASS:
        return lower >= 'a' && lower <= 'f';
    case NAME_CLASS:
        // strchr also finds the terminating zero of its string, so a zero byte has to be excluded
        // first.
        return (lower >= 'a' && lower <= 'z') || (c && std::strchr("._~%!$&'()*+,;=?-", c));
    case LABEL_CLASS:
        return (lower >= 'a' && lower <= 'z') || (c && std::strchr("_~%!$&'()*+,;=?-", c));
    default:
        return false;
    }
}

// Folds ASCII letters alone, independently of the locale.
char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Turns a wildcard text into tokens. With keepBraces, "c{0,n}" (written by ExpandIPv6 for the
// leading zeros a "*" group may leave out) becomes n optional c.
std::vector<GlobToken> compileGlob(const std::string &text, bool keepBraces) {
    std::vector<GlobToken> tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        unsigned n = 0;
        // sscanf reports success as soon as the digit is read, even if the closing brace is
        // missing, so the comparison confirms the whole text. For "0{0,3}" the literal 0 already
        // stored is replaced by three optional zeros.
        if (keepBraces && c == '{' && !tokens.empty() && tokens.back().kind == GlobToken::LITERAL &&
            std::sscanf(text.c_str() + i, "{0,%1u}", &n) == 1 &&
            text.compare(i, 5, "{0," + std::to_string(n) + "}") == 0) {
            char repeated = tokens.back().c;
            tokens.pop_back();
            tokens.insert(tokens.end(), n, GlobToken{GlobToken::OPTIONAL, repeated});
            // Four here and one from the loop step over the five characters of "{0,n}".
            i += 4;
        } else if (c == '?') {
            tokens.push_back({GlobToken::ONE, 0});
        } else if (c == '*') {
            // Neighbouring stars mean the same as one, so they are merged.
            if (tokens.empty() || tokens.back().kind != GlobToken::RUN)
                tokens.push_back({GlobToken::RUN, 0});
        } else {
            tokens.push_back({GlobToken::LITERAL, foldCase(c)});
        }
    }
    return tokens;
}

// Steps the set of pattern positions reachable after each host byte: no backtracking, so the
// cost is bounded by host length times pattern length.
bool matchGlob(const std::vector<GlobToken> &tokens, int cls, const std::string &host) {
    const size_t m = tokens.size();
    // current[i] is set when the host bytes read so far can be matched by the first i tokens.
    // Position m therefore stands for the whole pattern.
    std::vector<char> current(m + 1, 0), next(m + 1, 0);
    // RUN and OPTIONAL tokens may match nothing, so the position behind them is reachable as well.
    // One pass from left to right is enough, because a position set here is looked at next.
    auto close = [&](std::vector<char> &set) {
        for (size_t i = 0; i < m; ++i)
            if (set[i] &&
                (tokens[i].kind == GlobToken::RUN || tokens[i].kind == GlobToken::OPTIONAL))
                set[i + 1] = 1;
    };
    current[0] = 1;
    close(current);
    for (char raw : host) {
        const char c = foldCase(raw);
        const bool member = inClass(cls, static_cast<unsigned char>(raw));
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (size_t i = 0; i < m; ++i) {
            if (!current[i])
                continue;
            // A RUN consumes a byte of the class and stays where it is; the other kinds consume
            // one byte and move on. An OPTIONAL token is compared like a literal here, as skipping
            // it is the work of close().
            const GlobToken &t = tokens[i];
            if (t.kind == GlobToken::RUN) {
                if (member)
                    next[i] = any = true;
            } else if (t.kind == GlobToken::ONE ? member : t.c == c) {
                next[i + 1] = any = true;
            }
        }
        if (!any)
            return false;
        close(next);
        current.swap(next);
    }
    // The whole host has to be used up by the whole pattern. With "w?b", the host "web" goes
    // through positions 1, 2 and 3 and matches, while "webs" has nowhere to go at its last byte.
    return current[m] != 0;
}

bool readIPv4(const std::string &host, uint32_t &value) {
    unsigned a[4];
    char tail;
    // The trailing %c makes the count 5 when text follows the fourth number, so only a complete
    // dotted address passes.
    if (std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4)
        return false;
    for (unsigned x : a)
        if (x > 255)
            return false;
    value = (a[0] << 24) | (a[1] << 16) | (a[2] << 8) | a[3];
    return true;
}

bool readGroups(const std::string &expanded, uint16_t groups[8]) {
    // Eight groups of four digits and seven colons make 39 characters, and group g starts at g *
    // 5. Text with wildcards, or the empty string of a failed expansion, is turned away.
    if (expanded.size() != 39)
        return false;
    for (int g = 0; g < 8; ++g) {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = expanded[g * 5 + k];
            int d = c >= '0' && c <= '9'                     ? c - '0'
                    : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                             : -1;
            if (d < 0)
                return false;
            v = v * 16 + static_cast<unsigned>(d);
        }
        if (g < 7 && expanded[g * 5 + 4] != ':')
            return false;
        groups[g] = static_cast<uint16_t>(v);
    }
    return true;
}

// The dotted form of a numeric IPv4 host in any form inet_aton (and so the resolver) accepts.
bool numericIPv4(const std::string &host, in_addr &address) {
    return !host.empty() && std::isdigit(static_cast<unsigned char>(host[0])) &&
           inet_aton(host.c_str(), &address) != 0;
}

std::string dotted(const in_addr &address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

// Returns eight groups of four digits without brackets, or an empty string when the text is
// invalid. For "[::1]" there are two separators: the first empty group writes five filler groups
// and its own "0000:", the second adds another, and the end writes "0001", which makes eight.
// Letters keep their case, which the matchers fold later.
std::string ExpandIPv6(const char *address, const Reporter *reporter) {
    if (!address)
        return {};
    // Counted in advance because writeGroup needs the number of missing groups. A dot separates
    // groups just as a colon does.
    int separators = 0;
    for (const char *p = address; *p; ++p)
        if (*p == ':' || *p == '.')
            ++separators;
    if (separators > 7) {
        if (reporter)
            reporter->reportWarning("ExpandIPv6 : invalid address %s", address);
        return {};
    }
    const char *p = address;
    if (*p == '[')
        ++p;
    std::string out;
    std::string group;
    bool star = false;
    bool closed = false;
    bool filled = false;
    auto writeGroup = [&](bool atSeparator) {
        // The first empty group before a separator stands for the whole gap, and filled ensures
        // that the gap is expanded once.
        if (atSeparator && group.empty() && !filled && separators < 7) {
            for (int k = separators; k < 7; ++k)
                out += "0000:";
            filled = true;
        }
        if (!star) {
            // The reading loop limits a group without a star to four characters, so this
            // subtraction cannot wrap.
            out.append(4 - group.size(), '0');
        } else {
            // A star may cover fewer digits than the padded host shows, so the leading zeros
            // become optional. "f*" is written as "0{0,3}f*", which matches both "000f" and
            // "f123".
            size_t others = 0;
            for (char c : group)
                if (c != '*')
                    ++others;
            if (others < 4)
                out += "0{0," + std::to_string(4 - others) + "}";
        }
        out += group;
        if (atSeparator)
            out += ':';
        group.clear();
        star = false;
    };
    for (;; ++p) {
        char c = *p;
        if (c == '\0') {
            writeGroup(false);
            break;
        }
        // Whatever follows the first closing bracket falls through to the error branch.
        if (c == ']' && !closed) {
            closed = true;
            continue;
        }
        if (!closed && (c == ':' || c == '.')) {
            writeGroup(true);
        } else if (!closed && c == '*' && group.size() < 10) {
            group += c;
            star = true;
        } else if (!closed && (std::isxdigit(static_cast<unsigned char>(c)) || c == '?') &&
                   (star ? group.size() < 10 : group.size() < 4)) {
            group += c;
        } else {
            if (reporter)
                reporter->reportWarning("ExpandIPv6 : invalid address for %s", address);
            return {};
        }
        if (out.size() > 512) {
            if (reporter)
                reporter->reportError("ExpandIPv6 : buffer too small for %s", address);
            return {};
        }
    }
    return out;
}

// Gives the spellings under which the same host may appear in a pattern, starting with the one
// written, so that a pattern need not foresee how a caller writes it. Duplicates are dropped.
std::vector<std::string> hostForms(const std::string &host) {
    std::vector<std::string> forms;
    auto add = [&forms](const std::string &form) {
        if (std::find(forms.begin(), forms.end(), form) == forms.end())
            forms.push_back(form);
    };
    std::string written = host;
    // A final dot marks a fully qualified name and does not change which host is meant.
    if (written.size() > 1 && written.back() == '.' && written.front() != '[')
        written.pop_back();
    add(written);
    bool loopback = false;
    in_addr v4{};
    if (written.size() > 2 && written.front() == '[' && written.back() == ']') {
        std::string inner = written.substr(1, written.size() - 2);
        inner = inner.substr(0, inner.find('%')); // a zone names an interface, not an address
        in6_addr v6{};
        // Reading the address and printing it again gives one standard spelling for the many ways
        // to write it. Text that does not parse keeps just its written form.
        if (inet_pton(AF_INET6, inner.c_str(), &v6) == 1) {
            char text[INET6_ADDRSTRLEN] = {};
            inet_ntop(AF_INET6, &v6, text, sizeof text);
            add(std::string("[") + text + "]");
            loopback = IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6);
            // A mapped address carries an IPv4 address in its last four bytes. Adding the dotted
            // form lets IPv4 patterns apply to it, and the IPv4 branch below adds the mapped form
            // for the opposite case.
            if (IN6_IS_ADDR_V4MAPPED(&v6)) {
                std::memcpy(&v4, v6.s6_addr + 12, 4);
                add(dotted(v4));
                uint32_t value = ntohl(v4.s_addr);
                loopback = loopback || (value >> 24) == 127 || value == 0;
            }
        }
    } else if (numericIPv4(written, v4)) {
        std::string text = dotted(v4);
        add(text);
        add("[::ffff:" + text + "]");
        uint32_t value = ntohl(v4.s_addr);
        // 0.0.0.0 reaches this machine as the loopback address does.
        loopback = (value >> 24) == 127 || value == 0;
    } else {
        static constexpr std::string_view kLocal = "localhost", kLocalSuffix = ".localhost";
        std::string lower = written;
        for (char &c : lower)
            c = foldCase(c);
        loopback = lower == kLocal || (lower.size() > kLocalSuffix.size() &&
                                       lower.compare(lower.size() - kLocalSuffix.size(),
                                                     kLocalSuffix.size(), kLocalSuffix) == 0);
    }
    // The names of this machine are treated as one, so a pattern "localhost" also matches the host
    // "127.1".
    if (loopback) {
        add("127.0.0.1");
        add("[::1]");
        add("localhost");
    }
    return forms;
}

HostFirewall::HostFirewall(const Reporter *r) : reporter(r) {}

// Tries the forms from special to general and returns false if none fits or a number is out of
// range. The tests must stay in this order, because the name forms near the end also accept text
// made of digits, dots and stars.
bool HostFirewall::compile(const std::string &text, FirewallPattern &pattern) const {
    const auto &forms = expressions().forms;
    std::smatch m;
    pattern = FirewallPattern();
    pattern.text = text;
    if (text.size() > MAX_HOST_LENGTH)
        return false;
    // "127.1", "2130706433" or "0x7f000001" name the address a resolver makes of them.
    in_addr numeric{};
    // Compiles the standard dotted spelling instead. The recursion ends after one step, since that
    // spelling equals its own dotted form. A text ending in a dot is left for the prefix form
    // further down.
    if (!text.empty() && text.find_first_not_of("0123456789abcdefABCDEFxX.") == std::string::npos &&
        text.back() != '.' && numericIPv4(text, numeric) && dotted(numeric) != text)
        return compile(dotted(numeric), pattern);
    auto number = [&](int i) { return static_cast<uint32_t>(std::stoul(m[i].str())); };
    auto makeGlob = [&](const std::string &wildcards, int cls, bool keepBraces) {
        pattern.glob = compileGlob(wildcards, keepBraces);
        pattern.globClass = cls;
    };
    // Must come before the wildcard forms, where a lone star would become a single-label pattern
    // and miss hosts that contain dots.
    if (text == "*") {
        pattern.kind = 8;
        return true;
    }
    if (std::regex_match(text, m, forms[7])) {
        unsigned length = number(2);
        std::string bracketed = "[";
        bracketed.append(m[1].first, m[1].second).push_back(']');
        std::string expanded = ExpandIPv6(bracketed.c_str(), reporter);
        uint16_t groups[8];
        if (length > 128 || !readGroups(expanded, groups))
            return false;
        // For this kind mask holds the prefix length, 0 to 128, not a bit mask, and text is
        // replaced by the expanded address that matches() reads back.
        pattern.kind = 7;
        pattern.text = expanded;
        pattern.mask = length;
        return true;
    }
    if (std::regex_match(text, m, forms[2])) {
        std::string expanded = ExpandIPv6(text.c_str(), reporter);
        if (expanded.empty())
            return false;
        pattern.kind = 2;
        // Braces are interpreted for this kind alone, because ExpandIPv6 produced them here;
        // elsewhere the text comes straight from the pattern.
        makeGlob(expanded, IPV6_CLASS, true);
        return true;
    }
    if (std::regex_match(text, m, forms[6])) {
        unsigned length = number(5);
        uint32_t address;
        if (length > 32 || !readIPv4(text.substr(0, text.find('/')), address))
            return false;
        pattern.kind = 6;
        // Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. A length
        // of 20 shifts by 12 and gives 0xFFFFF000.
        pattern.mask = length == 0 ? 0 : 0xFFFFFFFFu << (32 - length);
        // Masking the address as well means that host bits written in the pattern make no
        // difference.
        pattern.value = address & pattern.mask;
        return true;
    }
    if (std::regex_match(text, m, forms[5])) {
        uint32_t address, mask;
        size_t slash = text.find('/');
        if (!readIPv4(text.substr(0, slash), address) || !readIPv4(text.substr(slash + 1), mask))
            return false;
        pattern.kind = 5;
        // The mask is used as written and need not be a run of leading ones.
        pattern.mask = mask;
        pattern.value = address & mask;
        return true;
    }
    if (std::regex_match(text, m, forms[4])) {
        uint32_t value = 0;
        int count = 0;
        size_t start = 0;
        for (size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1) {
            uint32_t n = static_cast<uint32_t>(std::stoul(text.substr(start, dot - start)));
            if (n > 255)
                return false;
            value = (value << 8) | n;
            ++count;
        }
        pattern.kind = 4;
        // Moves the numbers read to the top of the word. "10.20." gives 0x0A14 with count 2,
        // shifted by 16 to 0x0A140000 under the mask 0xFFFF0000. The form admits one to three
        // numbers, so the shift stays between 8 and 24.
        pattern.value = value << (8 * (4 - count));
        pattern.mask = 0xFFFFFFFFu << (8 * (4 - count));
        return true;
    }
    // A complete address without wildcards also ends up here, as a row of literals.
    if (std::regex_match(text, m, forms[1])) {
        pattern.kind = 1;
        makeGlob(text, IPV4_CLASS, false);
        return true;
    }
    if (std::regex_match(text, m, forms[3])) {
        pattern.kind = 3;
        return true;
    }
    // Without a dot in the text, a star stays inside one label: "w*" matches "web" but not
    // "web.a". The form accepts an empty text, hence the extra test.
    if (std::regex_match(text, m, forms[8]) && !text.empty()) {
        pattern.kind = 9;
        makeGlob(text, LABEL_CLASS, false);
        return true;
    }
    // In a text with dots a star may cross them, so "a.*" matches "a.b.c".
    if (std::regex_match(text, m, forms[0]) && !text.empty()) {
        pattern.kind = 0;
        makeGlob(text, NAME_CLASS, false);
        return true;
    }
    return false;
}

// A text that does not compile is reported and leaves the list as it was.
bool HostFirewall::add(std::vector<FirewallPattern> &list, const std::string &text) {
    FirewallPattern pattern;
    if (!compile(text, pattern)) {
        if (reporter)
            reporter->reportWarning("Invalid firewall pattern : %s", text.c_str());
        return false;
    }
    list.push_back(std::move(pattern));
    return true;
}

// Tests one spelling of the host against one pattern. Address kinds first check that the host
// looks like an address of their family, so a name simply does not match them.
bool HostFirewall::matches(const std::string &host, const FirewallPattern &pattern) const {
    const std::regex &ipv4Host = expressions().ipv4Host;
    const std::regex &ipv6Host = expressions().ipv6Host;
    switch (pattern.kind) {
    case 0:
    case 1:
    case 9:
        return matchGlob(pattern.glob, pattern.globClass, host);
    case 2: {
        if (!std::regex_match(host, ipv6Host))
            return false;
        // A host that cannot be expanded matches nothing (the warning tells why).
        std::string expanded = ExpandIPv6(host.c_str(), reporter);
        return !expanded.empty() && matchGlob(pattern.glob, pattern.globClass, expanded);
    }
    case 3:
        // Compares the end of the host without regard to case; the length test keeps the pointer
        // from starting before the text. ".b.c" matches "a.b.c" but not "b.c", because the dot is
        // part of the pattern.
        return host.size() >= pattern.text.size() &&
               strcasecmp(host.c_str() + host.size() - pattern.text.size(), pattern.text.c_str()) ==
                   0;
    case 4:
    case 5:
    case 6: {
        uint32_t address;
        if (!std::regex_match(host, ipv4Host) || !readIPv4(host, address))
            return false;
        return (address & pattern.mask) == pattern.value;
    }
    case 7: {
        if (!std::regex_match(host, ipv6Host))
            return false;
        uint16_t h[8], p[8];
        if (!readGroups(ExpandIPv6(host.c_str(), reporter), h) || !readGroups(pattern.text, p))
            return false;
        int remaining = static_cast<int>(pattern.mask);
        // Goes through the prefix 16 bits at a time. A length of 20 compares the first group under
        // 0xFFFF and the second under 0xF000, then stops; a length of 0 compares nothing and
        // matches.
        for (int g = 0; g < 8 && remaining > 0; ++g, remaining -= 16) {
            int bits = remaining < 16 ? remaining : 16;
            uint16_t mask = static_cast<uint16_t>(0xFFFF << (16 - bits));
            if ((h[g] & mask) != p[g])
                return false;
        }
        return true;
    }
    case 8:
        return true;
    default:
        fail(reporter, ERR_MISUSE, "Unknown firewall pattern %d", pattern.kind);
    }
}

namespace {

// Leaves out the name kinds 0, 3 and 9 and also the lone "*", kind 8.
bool isAddressKind(int kind) {
    return kind == 1 || kind == 2 || (kind >= 4 && kind <= 7);
}

} // namespace

// Returns 0 to accept and 1 to refuse, and a match with one spelling is enough. An allowed pattern
// wins over a refused one because it is tested first. If nothing matches, the host passes unless
// there are allowed patterns and no refused ones; with addressesOnly it passes even then, as name
// patterns were left out and may have allowed it.
int HostFirewall::decide(const std::vector<std::string> &forms, bool addressesOnly) const {
    auto any = [&](const FirewallPattern &p) {
        if (addressesOnly && !isAddressKind(p.kind))
            return false;
        for (const auto &form : forms)
            if (matches(form, p))
                return true;
        return false;
    };
    for (const auto &p : allowed)
        if (any(p))
            return 0;
    for (const auto &p : refused)
        if (any(p))
            return 1;
    // Allowed patterns alone name the only hosts authorised.
    return !addressesOnly && !allowed.empty() && refused.empty() ? 1 : 0;
}

// Returns 2 for a null host, apart from the 0 and 1 of a decision, so a caller that tests for
// nonzero treats it as refused.
int HostFirewall::isRefused(const char *host) const {
    if (!host)
        return 2;
    std::string text(host);
    // An overlong text is refused before it is expanded into forms or matched, whatever the
    // patterns say.
    if (text.size() > MAX_HOST_LENGTH) {
        if (reporter)
            reporter->reportWarning("Host name of %zu bytes refused", text.size());
        return 1;
    }
    return decide(hostForms(text), false);
}

int HostFirewall::isAddressRefused(const char *address) const {
    if (!address)
        return 2;
    std::string text(address);
    if (text.size() > MAX_HOST_LENGTH)
        return 1;
    // Patterns and hostForms() recognise IPv6 by its brackets, so an address passed without them
    // gets them here.
    if (text.find(':') != std::string::npos)
        text = "[" + text + "]";
    return decide(hostForms(text), true);
}

// Tells whether isAddressRefused() could refuse an address through a pattern. Refused names and a
// refused "*" do not count, since decide() skips them for addresses.
bool HostFirewall::refusesAddresses() const {
    return std::any_of(refused.begin(), refused.end(),
                       [](const FirewallPattern &p) { return isAddressKind(p.kind); });
}

} // namespace tessivane
