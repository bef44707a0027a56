#pragma once
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

struct FirewallPattern {
    int kind = 0;
    std::shared_ptr<std::regex> expression;
    std::string text;
    uint32_t value = 0;
    uint32_t mask = 0;
};

// Decides whether a host may be fetched from two ordered pattern lists: a host matched by an
// allowed pattern is authorised, else a host matched by a refused pattern is refused, else it is
// authorised. How a pattern text is classified (first match wins):
//   "*"                              kind 8, every host
//   "[v6]/len" (form 7)              kind 7, IPv6 prefix; the text keeps the expanded address
//   "[v6 with ? and *]" (form 2)     kind 2, expression over the expanded host address
//   "a.b.c.d/len" (form 6)           kind 6; "a.b.c.d/m.m.m.m" (form 5) kind 5
//   "10." or "192.168." (form 4)     kind 4, IPv4 prefix of whole numbers
//   "1?.*.0.1" (form 1)              kind 1, expression over dotted IPv4 hosts
//   ".example.org" (form 3)          kind 3, name suffix, letter case ignored
//   "intranet*" (form 8, no dot)     kind 9, a single name label: its wildcards stay in the label
//   "*.example.org" (form 0)         kind 0, host name, wildcards may cross dots
// "?" stands for one character of the form's class and "*" for any run of them; letter case is
// ignored in names and IPv6 digits. Texts of no form are reported and left out.
class HostFirewall {
public:
    // Longest host or pattern text judged: no DNS name is longer, and the expressions recurse
    // once per byte, so that a longer host could exhaust the stack. A longer host is refused
    // (with a warning), a longer pattern has no known form.
    static constexpr size_t MAX_HOST_LENGTH = 255;

    explicit HostFirewall(const Reporter *reporter);

    // Compile and append one pattern; false (after a warning) when the text has no known form.
    bool addAllowed(const std::string &text) { return add(allowed, text); }
    bool addRefused(const std::string &text) { return add(refused, text); }
    bool compile(const std::string &text, FirewallPattern &pattern) const;

    // 0 authorised, 1 refused, 2 no host. An IPv4-mapped IPv6 literal is also judged as the
    // IPv4 address it carries.
    int isRefused(const char *host) const;
    // The same decision for a numeric address actually resolved, with the address patterns only
    // (kinds 1, 2, 4 to 7), so that name patterns do not judge addresses.
    int isAddressRefused(const char *address) const;
    bool matches(const std::string &host, const FirewallPattern &pattern) const;

    const std::vector<FirewallPattern> &getAllowed() const { return allowed; }
    const std::vector<FirewallPattern> &getRefused() const { return refused; }

private:
    bool add(std::vector<FirewallPattern> &list, const std::string &text);
    int decide(const std::string &host, bool addressesOnly) const;

    const Reporter *reporter;
    std::vector<FirewallPattern> allowed;
    std::vector<FirewallPattern> refused;
};

// Eight groups of four characters separated by ":", or empty after a warning through reporter.
std::string ExpandIPv6(const char *address, const Reporter *reporter);

} // namespace tessivane
