/*
 * Checks the Portuguese tag tree through a TagSet built over it. One test asks isValid about
 * single tags, with their lengths passed alongside, and the other gives matchList a list of
 * patterns and a word's tags. Each test builds its own TagSet from portugueseTagTree, so neither
 * depends on the other having run.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_tags.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(PtTags, EveryTagTheModulesUseIsValid) {
    const TagSet tags(portugueseTagTree);
    const char *used[] = {
        "NCtesf",  "NCtesm", "NConsm",     "NConpf",     "NConsf_centro", "NC.e..",
        "NP.e..",  "NPon..", "NP.n.._fra", "NP.n.._por", "N....",         "N...m",
        "N...f",   "N..p.",  "N..pf",      "N..pm",      "N.n.m",         "N.nsm",
        "N.nsf",   "N..sm",  "VOm1p",      "VOip3p",     "VOip1s",        "VOii3.",
        "VOm2.",   "VOm2p",  "VOsp2p",     "VOn",        "VOz1s",         "VOz4s",
        "VOpssm",  "VAm2p",  "V..",        "V.n",        "V.g",           "V.pssm",
        "V.pspf",  "V.ip2s", "V.is1p",     "V.im3p",     "V.ic4p",        "V.if1s",
        "V.sp.s",  "V.si.s", "V.sf2s",     "V.z1p",      "V.m..",         "V.m2s",
        "V.ii2p",  "AQ.asm", "AQ.nsf",     "AQonsm",     "AQonpm",        "AQfns.",
        "AQ....",  "A..p.",  "A..pm",      "A..sm",      "A....",         "A..sf",
        "DAS1psm", "DACp.",  "DAOsm",      "DAOpf",      "D...",          "D.sf",
        "P...",    "RGm",    "RG.",        "SCsm",       "SOsm",          "SCsf",
        "S.",      "I",      "F",          "DAMsm",      "DDDs.",         "DDIpm",
        "DAIsm",   "PA1sm",  "PC3s.",      "PA4p.",      "PRsm",          "SP",
        "AQensm",  "AQrns.", "AQrnsf",
    };
    for (const char *t : used)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // Near misses must fail too: "N" stops short of a whole tag, "NConsmx" is the accepted
    // "NConsm" with one letter more, and "V.q" differs from the accepted "V.g" in its last letter.
    for (const char *t : {"N", "NX", "NConsmx", "V.q", "Z"})
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
    // The total is printed and not compared, so a tree that gains or loses tags changes the output
    // without failing here.
    std::printf("Portuguese tag tree: %ld complete tags (599 in the full set)\n",
                test::completeTags(portugueseTagTree));
}

TEST(PtTags, PatternsMatchTheirFamilies) {
    const TagSet tags(portugueseTagTree);
    struct Case {
        // Alternatives are separated by "/", and one that fits is enough: "VOz1p" matches
        // "V.sf1p/V.z1p" by the second. A dot is not tied to one character, since "V.." takes both
        // "VOn" and the longer "VOip3p". An empty tag text matches nothing, not even "V..".
        const char *patterns;
        const char *tags;
        int match;
    } cases[] = {
        {"V..", "VOip3p", 1},
        {"V..", "VOn", 1},
        {"V..", "NCtesm", 0},
        {"N....", "NCtesm", 1},
        {"N....", "NP.n.._eng", 1},
        {"RG.", "RGm", 1},
        {"A..sm/N..sm", "AQonsm", 1},
        {"A..sm/N..sm", "AQonsf", 0},
        {"V.sf1p/V.z1p", "VOz1p", 1},
        {"NP.n.._fra", "NPon.._eng", 0},
        {"V..", "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tags.matchList(c.patterns, c.tags), c.match) << c.patterns << " " << c.tags;
}
