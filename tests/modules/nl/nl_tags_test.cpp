/*
 * Checks the Dutch tag tree through a TagSet that each test builds over dutchTagTree. One test
 * fixes the number of complete tags and tries isValid on accepted and refused strings; the other
 * shows when two tags agree and how two partial tags merge into one. A "." marks a place left
 * open, and a suffix such as _nld may follow the last place.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/nl/nl_tags.h"
#include "modules/polyglot/tagset.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(NlTags, TreeHoldsTheDutchTags) {
    const TagSet tags(dutchTagTree);
    EXPECT_EQ(test::completeTags(dutchTagTree), 1383);
    // Complete tags of every class, the tags of the tag guess's lists and the partial forms the
    // Dutch rules write.
    const char *used[] = {
        "NCcsfn",     "PRpm3n",     "VAsp3p",     "NPtpma",     "Adsnd",      "DDIpfg",
        "DAOsmn",     "PXpn1a",     "VXip2s",     "VOii1p",     "VMm3p",      "VUnf",
        "VAppp",      "VOpspf",     "CC",         "CS",         "SF",         "SI",
        "R",          "I",          "F",          "O",          "ACp..",      "ACs..",
        "AQ..g",      "AQp..",      "AQs..",      "ASp..",      "ASs..",      "DAC...",
        "DAC..d",     "DAC..g",     "DACp..",     "DAO...",     "DAO..d",     "DAO..g",
        "DAd...",     "NCdp..",     "NCdsn.",     "NCe...",     "NCn...",     "NCnp..",
        "NCns..",     "NCns.g",     "NCnsn.",     "NP....",     "NPe...",     "NPl...",
        "NPn...",     "NPn..._afr", "NPn..._arb", "NPn..._cvk", "NPn..._deu", "NPn..._eng",
        "NPn..._fra", "NPn..._ita", "NPn..._jpn", "NPn..._lat", "NPn..._nld", "NPn..._sla",
        "NPnp..",     "NPns..",     "NPns.g",     "NPnsn.",     "V.ii.p",     "V.ii1s",
        "V.ip.p",     "V.ip1s",     "V.ip2s",     "V.ip3s",     "V.n.",       "V.pp.",
        "V.ppp",      "V.pps",      "V.ps..",     "V..",        "DD....",     "N.....",
        "N.e...",     "N.n...",     "P.....",     "PSs.3.",     "C.",         "S.",
    };
    for (const char *t : used)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // The strings are cut short (NCcsf), run on (NCcsfnx) or hold a symbol their place does not
    // take (PRpm4n). An open place still has to be written, so "AQs." fails where "AQs.." passes
    // above.
    const char *invalid[] = {
        "N",      "NC",    "NCcsf",  "NCcsfnx", "NXcsfn", "NCxsfn", "PRpm4n", "PRpmn",
        "VAsi3p", "VAip3", "VAppsf", "VAnp",    "VEip1s", "DAI...", "DDC...", "AQs.",
        "CX",     "SP",    "Rx",     "X",       "W",      "E",
    };
    for (const char *t : invalid)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
}

TEST(NlTags, BodiesCompareAndUnify) {
    const TagSet tags(dutchTagTree);
    struct Case {
        const char *a, *b;
        bool agree;
    } cases[] = {
        {"NPn..._nld", "NPnsn.", true}, {"NPn..._nld", "NPn..._eng", false},
        {"NCns.g", "NCnsmg", true},     {"NCns.g", "NCnsmn", false},
        {"V.ip.p", "VOip3p", true},     {"V.ip.p", "VOii3p", false},
        {"V.ps..", "VApspn", true},     {"PSs.3.", "PSsf3n", true},
        {"PSs.3.", "PSsf2n", false},    {"AQ..g", "AQsmg", true},
    };
    // A result of 0 means that no place conflicts: in "NCns.g" the "." accepts the m of "NCnsmg",
    // but g against the n of "NCnsmn" does not agree. A suffix on one side alone is no conflict,
    // while _nld against _eng is.
    for (const Case &c : cases)
        EXPECT_EQ(tags.compareTags(c.a, std::strlen(c.a), c.b, std::strlen(c.b)) == 0, c.agree)
            << c.a << " " << c.b;
    char out[16];
    // At each place the definite symbol replaces the ".": C comes from the first tag, n from the
    // second, s from both, f from the second and n from the first. Only the returned number of
    // bytes is read from out, so the check needs no terminator there.
    size_t n = tags.unify("NC.s.n", 6, "N.nsf.", 6, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "NCnsfn");
}
