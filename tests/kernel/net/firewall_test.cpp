/*
 * Checks how HostFirewall turns patterns into decisions. A pattern is compiled into a kind that
 * selects how it is matched, then kept in a refused or an allowed list; isRefused judges a host as
 * written in a URI, while isAddressRefused judges an address that a name resolved to. Results are
 * 0 for pass and 1 for refused, and the same host can change from one to the other as patterns are
 * added, so most tests depend on the order of their calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/net/host_firewall.h"
#include "support/capture_trace.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;

namespace {

struct FirewallFixture {
    CaptureTrace sink;
    Reporter reporter{&sink, 1, nullptr, "fetcher"};
    HostFirewall firewall{&reporter};
};

bool matchesPattern(HostFirewall &f, const std::string &pattern, const std::string &host,
                    int *kind = nullptr) {
    FirewallPattern p;
    // EXPECT is used because ASSERT returns without a value and cannot be used in a function that
    // returns bool.
    EXPECT_TRUE(f.compile(pattern, p)) << pattern;
    if (kind)
        *kind = p.kind;
    return f.matches(host, p);
}

} // namespace

TEST(Firewall, ListsDecide) {
    FirewallFixture f;
    EXPECT_EQ(f.firewall.isRefused("any.host"), 0);
    // A null host has its own result, 2, distinct from a refusal by pattern.
    EXPECT_EQ(f.firewall.isRefused(nullptr), 2);
    // The refused pattern covers names below b.c but not b.c itself, and the allowed pattern makes
    // a.b.c an exception to it.
    f.firewall.addRefused(".b.c");
    f.firewall.addAllowed("a.b.c");
    EXPECT_EQ(f.firewall.isRefused("a.b.c"), 0);
    EXPECT_EQ(f.firewall.isRefused("x.b.c"), 1);
    EXPECT_EQ(f.firewall.isRefused("b.c"), 0);
    EXPECT_FALSE(f.firewall.addRefused("bad/pattern"));
    EXPECT_FALSE(f.firewall.addRefused(""));
    EXPECT_TRUE(f.sink.contains("Invalid firewall pattern : bad/pattern"));
}

TEST(Firewall, HostsLongerThanAnyNameAreRefusedWithoutMatching) {
    FirewallFixture f;
    ASSERT_TRUE(f.firewall.addAllowed("*.example.org"));
    ASSERT_TRUE(f.firewall.addRefused("1?.*.0.1"));
    // The suffix ".example.org" has 12 characters, so this host is exactly as long as permitted
    // and is still matched normally.
    std::string longest = std::string(HostFirewall::MAX_HOST_LENGTH - 12, 'a') + ".example.org";
    EXPECT_EQ(f.firewall.isRefused(longest.c_str()), 0);
    // Matched by the expressions, such a host would exhaust the stack.
    std::string huge = std::string(100000, 'a') + ".example.org";
    // Refused although its ending fits the allowed pattern: the length is judged first. The 100000
    // letters plus the 12 of the suffix give the count in the report.
    EXPECT_EQ(f.firewall.isRefused(huge.c_str()), 1);
    EXPECT_TRUE(f.sink.contains("Host name of 100012 bytes refused")) << f.sink.texts();
    std::string digits(100000, '1');
    EXPECT_EQ(f.firewall.isAddressRefused(digits.c_str()), 1);
    // Patterns have a length limit as well; this one has 301 characters.
    EXPECT_FALSE(f.firewall.addAllowed(std::string(300, 'a') + "*"));
}

TEST(Firewall, PatternKinds) {
    FirewallFixture f;
    struct Case {
        const char *pattern;
        int kind;
        const char *host;
        bool match;
    } cases[] = {
        {".b.c", 3, "a.B.C", true},
        {".b.c", 3, "x.b.c", true},
        {".b.c", 3, "b.c", false},
        {"*.example.org", 0, "www.Example.org", true},
        {"*.example.org", 0, "example.org", false},
        {"h?st", 9, "host", true},
        {"intra*", 9, "intranet", true},
        {"intra*", 9, "intra.evil.com", false},
        {"10.*.*.1", 1, "10.20.30.1", true},
        {"10.*.*.1", 1, "10.20.30.2", false},
        {"10.", 4, "10.9.8.7", true},
        {"192.168.", 4, "192.169.0.1", false},
        {"192.168.0.0/255.255.0.0", 5, "192.168.44.1", true},
        {"192.168.0.0/255.255.0.0", 5, "192.167.44.1", false},
        {"172.16.0.0/12", 6, "172.31.255.255", true},
        {"172.16.0.0/12", 6, "172.32.0.1", false},
        {"[fe80::]/10", 7, "[fe80::1]", true},
        {"[fe80::]/10", 7, "[febf::1]", true},
        {"[fe80::]/10", 7, "[fec0::1]", false},
        {"[::1]", 2, "[::1]", true},
        {"[fe80::*]", 2, "[fe80::abc]", true},
        {"[fe80::*]", 2, "[fe81::abc]", false},
        {"*", 8, "anything", true},
    };
    for (const auto &c : cases) {
        int kind = -1;
        EXPECT_EQ(matchesPattern(f.firewall, c.pattern, c.host, &kind), c.match)
            << c.pattern << " " << c.host;
        EXPECT_EQ(kind, c.kind) << c.pattern;
    }
    FirewallPattern bad;
    // Set by hand, bypassing compile: matches reports and throws on a kind it does not know
    // instead of returning false.
    bad.kind = 12;
    EXPECT_THROW(f.firewall.matches("h", bad), int);
    EXPECT_TRUE(f.sink.contains("Unknown firewall pattern 12"));
}

TEST(Firewall, ExpandIPv6) {
    FirewallFixture f;
    EXPECT_EQ(ExpandIPv6("[::1]", &f.reporter), "0000:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(ExpandIPv6("1::", &f.reporter), "0001:0000:0000:0000:0000:0000:0000:0000");
    EXPECT_EQ(ExpandIPv6("::ffff:1.2.3.4", &f.reporter), "0000:0000:0000:ffff:0001:0002:0003:0004");
    EXPECT_EQ(ExpandIPv6("fe80::*", &f.reporter), "fe80:0000:0000:0000:0000:0000:0000:0{0,4}*");
    // Nine groups are one too many, and below a group of five digits is too long. Both give an
    // empty string and a report.
    EXPECT_EQ(ExpandIPv6("1:2:3:4:5:6:7:8:9", &f.reporter), "");
    EXPECT_TRUE(f.sink.contains("ExpandIPv6 : invalid address 1:2:3:4:5:6:7:8:9"));
    EXPECT_EQ(ExpandIPv6("12345::", &f.reporter), "");
    EXPECT_TRUE(f.sink.contains("ExpandIPv6 : invalid address for 12345::"));
}

TEST(Firewall, AddressesOfMappedAndResolvedHosts) {
    FirewallFixture f;
    f.firewall.addRefused("127.");
    f.firewall.addRefused("*.internal");
    // An IPv4-mapped literal is judged as the IPv4 address it carries.
    EXPECT_EQ(f.firewall.isRefused("[::ffff:127.0.0.1]"), 1);
    // The same address in hexadecimal: 7f00 holds 127 and 0, and 1 holds 0 and 1, which makes
    // 127.0.0.1.
    EXPECT_EQ(f.firewall.isRefused("[::ffff:7f00:1]"), 1);
    // Resolved addresses meet only the address patterns.
    EXPECT_EQ(f.firewall.isAddressRefused("127.0.0.1"), 1);
    EXPECT_EQ(f.firewall.isAddressRefused("93.184.216.34"), 0);
    f.firewall.addAllowed("127.0.0.1/32");
    EXPECT_EQ(f.firewall.isAddressRefused("127.0.0.1"), 0);
}

TEST(Firewall, AllowedPatternsAloneNameTheOnlyHosts) {
    FirewallFixture f;
    ASSERT_TRUE(f.firewall.addAllowed(".example.org"));
    ASSERT_TRUE(f.firewall.addAllowed("10.1.2.3"));
    EXPECT_EQ(f.firewall.isRefused("www.example.org"), 0);
    EXPECT_EQ(f.firewall.isRefused("10.1.2.3"), 0);
    EXPECT_EQ(f.firewall.isRefused("0x0a010203"), 0);
    EXPECT_EQ(f.firewall.isRefused("www.example.com"), 1);
    EXPECT_EQ(f.firewall.isRefused("10.1.2.4"), 1);
    // Resolved addresses of an authorised name are not judged by the names allowed.
    EXPECT_EQ(f.firewall.isAddressRefused("93.184.216.34"), 0);
    // With a refused pattern, allowed patterns are its exceptions and other hosts pass.
    ASSERT_TRUE(f.firewall.addRefused("*.example.org"));
    EXPECT_EQ(f.firewall.isRefused("www.example.com"), 0);
}

TEST(Firewall, EveryFormOfARefusedHostIsRefused) {
    struct Case {
        const char *refused;
        const char *host;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.0.0.1", "localhost"},
        {"127.0.0.1", "LocalHost."},
        {"127.0.0.1", "app.localhost"},
        {"127.0.0.1", "127.1"},
        {"127.0.0.1", "2130706433"},
        {"127.0.0.1", "0x7f000001"},
        {"127.0.0.1", "0177.0.0.1"},
        {"127.0.0.1", "0.0.0.0"},
        {"127.0.0.1", "[::1]"},
        {"127.0.0.1", "[::ffff:127.0.0.1]"},
        {"127.0.0.1", "[::FFFF:7f00:1]"},
        {"127.0.0.1", "[0:0:0:0:0:0:0:1]"},
        {"127.", "127.1"},
        {"127.0.0.0/8", "2130706434"},
        {"2130706433", "127.0.0.1"},
        {"0x7f.1", "localhost"},
        {"localhost", "127.0.0.1"},
        {"localhost", "[::1]"},
        {"[::1]", "localhost"},
        {"[::1]", "127.0.0.1"},
        {"[::ffff:127.0.0.1]", "127.1"},
        {"10.*.*.1", "0x0a000001"},
        {"*.internal", "db.internal."},
    };
    for (const auto &c : cases) {
        // A new firewall for each row, so that an earlier pattern cannot cause the refusal.
        FirewallFixture f;
        ASSERT_TRUE(f.firewall.addRefused(c.refused)) << c.refused;
        EXPECT_EQ(f.firewall.isRefused(c.host), 1) << c.refused << " against " << c.host;
    }
    FirewallFixture f;
    ASSERT_TRUE(f.firewall.addRefused("127.0.0.1"));
    // Near misses: a name that only starts like an address or like localhost must not be taken for
    // one.
    for (const char *host : {"example.org", "10.0.0.1", "[::2]", "127x.org", "localhost.org"})
        EXPECT_EQ(f.firewall.isRefused(host), 0) << host;
    EXPECT_EQ(f.firewall.isAddressRefused("::1"), 1);
    EXPECT_EQ(f.firewall.isAddressRefused("::ffff:127.0.0.1"), 1);
    EXPECT_TRUE(f.firewall.refusesAddresses());
    // Only patterns that name addresses count here, so a list with just a name pattern gives no
    // reason to judge resolved addresses.
    FirewallFixture names;
    names.firewall.addRefused(".evil.org");
    EXPECT_FALSE(names.firewall.refusesAddresses());
}

TEST(Firewall, WildcardsNeverBacktrack) {
    FirewallFixture f;
    // In "a*b*c" against "abcb" the c is found but the text goes on, so the match fails. "?*?"
    // needs at least two characters, and the star in "in*et" does not cross a dot.
    struct Case {
        const char *pattern;
        const char *host;
        bool match;
    } cases[] = {
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "abcb", false},
        {"*a*", "bab", true},
        {"*.*.org", "a.b.org", true},
        {"?*?", "ab", true},
        {"?*?", "a", false},
        {"w*w.*", "www.x", true},
        {"x*", "x", true},
        {"*x", "y", false},
        {"in*et", "in.et", false},
        {"[fe80::*:1]", "[fe80::ab:1]", true},
        {"1*.0.0.1", "127.0.0.1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matchesPattern(f.firewall, c.pattern, c.host), c.match)
            << c.pattern << " " << c.host;
    // Dozens of stars against a long host that almost matches: the backtracking matcher this
    // replaced needed seconds for a dozen and never ended for these.
    std::string stars;
    // The pattern becomes sixty times "a*" and a final b. A host made only of the letter a fits
    // everything but that last b.
    for (int i = 0; i < 60; ++i)
        stars += "a*";
    stars += "b";
    std::string host(HostFirewall::MAX_HOST_LENGTH, 'a');
    EXPECT_FALSE(matchesPattern(f.firewall, stars, host));
    std::string labels = stars + ".org";
    ASSERT_TRUE(f.firewall.addRefused(labels));
    ASSERT_TRUE(f.firewall.addRefused(std::string(120, '*') + "?.?"));
    // The host has no dot, which both refused patterns require, so it passes.
    EXPECT_EQ(f.firewall.isRefused(host.c_str()), 0);
    // Here the stars take the leading letters and "?.?" matches the closing "a.b", so the second
    // pattern refuses the host.
    EXPECT_EQ(f.firewall.isRefused((host.substr(0, 200) + ".b").c_str()), 1);
}
