#include "kernel/net/host_firewall.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>

namespace tessivane {

namespace {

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
    static const FormExpressions compiled;
    return compiled;
}

constexpr const char *kIPv4Class = "[0-9]";
constexpr const char *kIPv6Class = "[0-9a-fA-F]";
constexpr const char *kNameClass = "[0-9a-zA-Z._~%!$&'()*+,;=?-]";
constexpr const char *kLabelClass = "[0-9a-zA-Z_~%!$&'()*+,;=?-]";

// Escapes regular-expression bytes and turns "?" into one character of cls, "*" into a run.
std::string wildcardExpression(const std::string &text, const char *cls, bool keepBraces) {
    std::string out;
    for (char c : text) {
        if (c == '?') {
            out += cls;
        } else if (c == '*') {
            out += cls;
            out += '*';
        } else if (keepBraces && (c == '{' || c == '}' || c == ',')) {
            out += c;
        } else if (std::strchr("\\^$.|+()[]{}", c)) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

bool readIPv4(const std::string &host, uint32_t &value) {
    unsigned a[4];
    char tail;
    if (std::sscanf(host.c_str(), "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4)
        return false;
    for (unsigned x : a)
        if (x > 255)
            return false;
    value = (a[0] << 24) | (a[1] << 16) | (a[2] << 8) | a[3];
    return true;
}

bool readGroups(const std::string &expanded, uint16_t groups[8]) {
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

// The IPv4 address carried by an IPv4-mapped IPv6 literal, or empty.
std::string mappedIPv4(const std::string &host) {
    if (host.size() < 3 || host.front() != '[' || host.back() != ']')
        return {};
    std::string inner = host.substr(1, host.size() - 2);
    in6_addr a{};
    if (inet_pton(AF_INET6, inner.c_str(), &a) != 1 || !IN6_IS_ADDR_V4MAPPED(&a))
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
    return text;
}

} // namespace

std::string ExpandIPv6(const char *address, const Reporter *reporter) {
    if (!address)
        return {};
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
        if (atSeparator && group.empty() && !filled && separators < 7) {
            for (int k = separators; k < 7; ++k)
                out += "0000:";
            filled = true;
        }
        if (!star) {
            out.append(4 - group.size(), '0');
        } else {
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

HostFirewall::HostFirewall(const Reporter *r) : reporter(r) {}

bool HostFirewall::compile(const std::string &text, FirewallPattern &pattern) const {
    const auto &forms = expressions().forms;
    std::smatch m;
    pattern = FirewallPattern();
    pattern.text = text;
    if (text.size() > MAX_HOST_LENGTH)
        return false;
    auto number = [&](int i) { return static_cast<uint32_t>(std::stoul(m[i].str())); };
    auto makeRegex = [&](const std::string &expression) {
        pattern.expression =
            std::make_shared<std::regex>("^(?:" + expression + ")$", std::regex::icase);
    };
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
        makeRegex(wildcardExpression(expanded, kIPv6Class, true));
        return true;
    }
    if (std::regex_match(text, m, forms[6])) {
        unsigned length = number(5);
        uint32_t address;
        if (length > 32 || !readIPv4(text.substr(0, text.find('/')), address))
            return false;
        pattern.kind = 6;
        pattern.mask = length == 0 ? 0 : 0xFFFFFFFFu << (32 - length);
        pattern.value = address & pattern.mask;
        return true;
    }
    if (std::regex_match(text, m, forms[5])) {
        uint32_t address, mask;
        size_t slash = text.find('/');
        if (!readIPv4(text.substr(0, slash), address) || !readIPv4(text.substr(slash + 1), mask))
            return false;
        pattern.kind = 5;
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
        pattern.value = value << (8 * (4 - count));
        pattern.mask = 0xFFFFFFFFu << (8 * (4 - count));
        return true;
    }
    if (std::regex_match(text, m, forms[1])) {
        pattern.kind = 1;
        makeRegex(wildcardExpression(text, kIPv4Class, false));
        return true;
    }
    if (std::regex_match(text, m, forms[3])) {
        pattern.kind = 3;
        return true;
    }
    if (std::regex_match(text, m, forms[8]) && !text.empty()) {
        pattern.kind = 9;
        makeRegex(wildcardExpression(text, kLabelClass, false));
        return true;
    }
    if (std::regex_match(text, m, forms[0]) && !text.empty()) {
        pattern.kind = 0;
        makeRegex(wildcardExpression(text, kNameClass, false));
        return true;
    }
    return false;
}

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

bool HostFirewall::matches(const std::string &host, const FirewallPattern &pattern) const {
    const std::regex &ipv4Host = expressions().ipv4Host;
    const std::regex &ipv6Host = expressions().ipv6Host;
    switch (pattern.kind) {
    case 0:
    case 1:
    case 9:
        return pattern.expression && std::regex_match(host, *pattern.expression);
    case 2: {
        if (!std::regex_match(host, ipv6Host))
            return false;
        // A host that cannot be expanded matches nothing (the warning tells why).
        std::string expanded = ExpandIPv6(host.c_str(), reporter);
        return !expanded.empty() && pattern.expression &&
               std::regex_match(expanded, *pattern.expression);
    }
    case 3:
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

int HostFirewall::decide(const std::string &host, bool addressesOnly) const {
    auto isAddressKind = [](int kind) {
        return kind == 1 || kind == 2 || (kind >= 4 && kind <= 7);
    };
    for (const auto &p : allowed)
        if ((!addressesOnly || isAddressKind(p.kind)) && matches(host, p))
            return 0;
    for (const auto &p : refused)
        if ((!addressesOnly || isAddressKind(p.kind)) && matches(host, p))
            return 1;
    return 0;
}

int HostFirewall::isRefused(const char *host) const {
    if (!host)
        return 2;
    std::string text(host);
    if (text.size() > MAX_HOST_LENGTH) {
        if (reporter)
            reporter->reportWarning("Host name of %zu bytes refused", text.size());
        return 1;
    }
    std::string v4 = mappedIPv4(text);
    if (v4.empty())
        return decide(text, false);
    // Authorised by either form wins; otherwise refused by either form.
    for (const auto &p : allowed)
        if (matches(text, p) || matches(v4, p))
            return 0;
    return decide(text, false) == 1 || decide(v4, false) == 1 ? 1 : 0;
}

int HostFirewall::isAddressRefused(const char *address) const {
    if (!address)
        return 2;
    std::string text(address);
    if (text.size() > MAX_HOST_LENGTH)
        return 1;
    if (text.find(':') != std::string::npos)
        text = "[" + text + "]";
    return decide(text, true);
}

} // namespace tessivane
