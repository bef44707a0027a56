/*
 * Checks the Italian tag tree and the operations on tags that rest on it. A tag is valid only if
 * it follows the tree to a complete end, where a dot leaves a place open. The tags used by the
 * modules and those the tag scanner can return are all tried against the tree, and then comparison
 * and unification are checked on pairs of tags.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/polyglot/tagset.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(ItTags, EveryTagTheModulesUseIsValid) {
    const TagSet tags(italianTagTree);
    const char *used[] = {
        "NCesf",  "NCe..",   "NCi..",   "NCnsm",   "NCnpf",   "NCns.",   "NCnp.",   "NC...",
        "NC.pf",  "NPe..",   "NPn..",   "NPnpf",   "NP...",   "N....",   "N..sm",   "N..sf",
        "N..pf",  "N.e..",   "N.n..",   "N.t..",   "N.n.f",   "N.np.",   "N.nsm",   "NPn.._eng",
        "DDDpf",  "DDD..",   "DAC..",   "DAOsm",   "DAOpf",   "DAS..",   "D.pf",    "D...",
        "VMm1sc", "VOip3p",  "VOii3s",  "VOif2s",  "VOis1p",  "VOsi3s",  "VOsp3p",  "VOc2p",
        "VOm2sc", "VOm3pn",  "VOm1pc",  "VOnn",    "VOnc",    "VOgc",    "VOpssmc", "VOpspfc",
        "V.gc",   "V.gn",    "V.nc",    "V.nn",    "V.n.",    "V.m..c",  "V.m..n",  "V.m.sn",
        "V.m2sc", "V.ps..c", "V.ps..n", "V.ps...", "V.pspfn", "V.pssmn", "V.ppp",   "V.pps",
        "V.ip.s", "V.ip1p",  "V.ii1s",  "V.if1p",  "V.is3s",  "V.sp3p",  "V.c2s",   "V.i...",
        "VA.",    "VM.",     "V..",     "Asm",     "Apf",     "As.",     "Ap.",     "A..",
        "PC...",  "PE...",   "PX...",   "PIp.",    "PI..",    "PR..",    "PS..",    "PT..",
        "P...",   "R",       "SP",      "SC..",    "S.",      "CC",      "CS",      "C.",
        "I",      "F",       "O",       "W",       "X",
    };
    for (const char *t : used)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // The tag guess's results are valid tags of the tree, alternative by alternative.
    for (const TagRuleList &list : it_tagStrings) {
        // A rule's text holds several tags, with "/" and ";" as separators, and each is checked
        // alone. "DAC../PIp." gives positions 0 to 5 and 6 to 10; start then becomes 11 and the
        // loop ends.
        std::string text(list.text, list.length);
        // The comparison includes the size, so that an empty piece after a trailing separator
        // would be tested too and not passed over.
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find_first_of("/;", start);
            end = end == std::string::npos ? text.size() : end;
            EXPECT_EQ(tags.isValid(text.data() + start, end - start), 1)
                << text.substr(start, end - start);
            start = end + 1;
        }
    }
    // Near misses count as much as unknown letters: "NCnsmx" is one character too long and "VOip3"
    // one too short.
    for (const char *t : {"N", "V", "NX", "NCnsmx", "VOip3", "VOnnc", "VOppps", "Aspm", "E", "Z"})
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
    // The count is printed for information only; nothing compares it with the figure in the text.
    std::printf("Italian tag tree: %ld complete tags (353 in the full set)\n",
                test::completeTags(italianTagTree));
}

TEST(ItTags, BodiesCompareAndUnify) {
    const TagSet tags(italianTagTree);
    // An open place agrees with anything, and "V.." agrees even with the longer "VOm2sc". The
    // empty tag agrees only with itself, not with "F".
    struct Case {
        const char *a, *b;
        bool agree;
    } cases[] = {
        {"N..sm", "NCnsm", true},
        {"N..sm", "NCnsf", false},
        {"N.e..", "NPesf", true},
        {"V.ps..c", "VOpssmc", true},
        {"V.ps..c", "VOpssmn", false},
        {"D.pf", "DDDpf", true},
        {"D.pf", "DAOsf", false},
        {"V..", "VOm2sc", true},
        {"A..", "Asf", true},
        {"", "", true},
        {"", "F", false},
    };
    // compareTags() returns 0 for tags that agree, hence the comparison with 0.
    for (const Case &c : cases)
        EXPECT_EQ(tags.compareTags(c.a, std::strlen(c.a), c.b, std::strlen(c.b)) == 0, c.agree)
            << c.a << " " << c.b;
    char out[16];
    // Each place takes the value that one of the two tags sets: "N..sm" gives the ending, "NPe.."
    // the second and third letters. The result is built from the returned length, not from a
    // closing NUL.
    size_t n = tags.unify("N..sm", 5, "NPe..", 5, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "NPesm");
}
