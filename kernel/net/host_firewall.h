#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

// One step of a wildcard pattern: a literal byte, "?" (one byte of the class), "*" (a run of
// them) or a literal byte that may be missing (the leading zeros of an IPv6 group).
struct GlobToken {
    enum Kind : uint8_t { LITERAL, ONE, RUN, OPTIONAL };
    Kind kind;
    char c;
};

struct FirewallPattern {
    int kind = 0;
    std::vector<GlobToken> glob; // kinds 0, 1, 2 and 9
    int globClass = 0;
    std::string text;
    uint32_t value = 0;
    uint32_t mask = 0;
};

// Decides whether a host may be fetched from two ordered pattern lists: a host matched by an
// allowed pattern is authorised, else a host matched by a refused pattern is refused, else it is
// authorised, unless allowed patterns were given without any refused one: they then name the only
// hosts authorised. A host is judged in all its forms (see hostForms): the name as written, the
// dotted IPv4 address of any numeric form a resolver accepts ("127.1", "2130706433",
// "0x7f000001"), the IPv4 address an IPv4-mapped IPv6 literal carries, and "localhost" with the
// loopback addresses for each other. A pattern text that is a numeric IPv4 form other than the
// dotted one is read as that address. How a pattern text is classified (first match wins):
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
// ignored in names and IPv6 digits. Wildcards are matched by a set of positions stepped once per
// host byte (host length times pattern length at worst, never backtracking). Texts of no form
// are reported and left out.
class HostFirewall {
public:
    // Longest host or pattern text judged: no DNS name is longer. A longer host is refused (with
    // a warning), a longer pattern has no known form.
    static constexpr size_t MAX_HOST_LENGTH = 255;

    explicit HostFirewall(const Reporter *reporter);

    // Compile and append one pattern; false (after a warning) when the text has no known form.
    bool addAllowed(const std::string &text) { return add(allowed, text); }
    bool addRefused(const std::string &text) { return add(refused, text); }
    bool compile(const std::string &text, FirewallPattern &pattern) const;

    // 0 authorised, 1 refused, 2 no host.
    int isRefused(const char *host) const;
    // The same decision for a numeric address actually resolved, with the address patterns only
    // (kinds 1, 2, 4 to 7), so that name patterns do not judge addresses; an address no pattern
    // names is authorised (its name was judged already).
    int isAddressRefused(const char *address) const;
    // True when a refused pattern names addresses, so that the resolved address is worth judging.
    bool refusesAddresses() const;
    bool matches(const std::string &host, const FirewallPattern &pattern) const;

    const std::vector<FirewallPattern> &getAllowed() const { return allowed; }
    const std::vector<FirewallPattern> &getRefused() const { return refused; }

private:
    bool add(std::vector<FirewallPattern> &list, const std::string &text);
    int decide(const std::vector<std::string> &forms, bool addressesOnly) const;

    const Reporter *reporter;
    std::vector<FirewallPattern> allowed;
    std::vector<FirewallPattern> refused;
};

// The forms a host is judged in: the host as written (a name without its final dot), then the
// addresses and names it also stands for. A bracketed IPv6 literal keeps its brackets.
std::vector<std::string> hostForms(const std::string &host);

// Eight groups of four characters separated by ":", or empty after a warning through reporter.
std::string ExpandIPv6(const char *address, const Reporter *reporter);

} // namespace tessivane
