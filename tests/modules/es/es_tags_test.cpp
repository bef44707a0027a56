/*
 * Checks the Spanish tag tree through a TagSet built over it: which tags count as complete, when
 * two tags agree, and how two partial tags merge into one. Each test builds its own TagSet from
 * spanishTagTree, so the tests share no state.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/es/es_tags.h"
#include "modules/polyglot/tagset.h"
#include "support/tag_tree_count.h"

using namespace tessivane;

TEST(EsTags, EveryTagTheModulesUseIsValid) {
    const TagSet tags(spanishTagTree);
    const char *used[] = {
        "NCtesf",     "NCtesm",  "NCtcsf",  "NCte..", "NC..sm", "NC..sf", "NConsm",   "NConpm",
        "NConsf",     "NConpf",  "NCons.",  "NConp.", "NCon..", "NC.nsm", "NC.nsf",   "NC.ns.",
        "NC.npm",     "NC.npf",  "NC.np.",  "NPon..", "NPoe..", "NPoc..", "NP.n..",   "NP.n.._spa",
        "NP.n.._xxx", "N.e..",   "N.c..",   "N.n..",  "N.esm",  "NCte.m", "VOnn",     "VOnc",
        "VOppn",      "VOppc",   "VOpssm",  "VOpspf", "VOip1s", "VOip3p", "VOii2p",   "VOis3s",
        "VOif1p",     "VOsp2p",  "VOsi3s",  "VOc1s",  "VOc3p",  "VOm2sn", "VOm1pc",   "VOm3pn",
        "VAenn",      "VAhnc",   "VAsnn",   "VAeppc", "VAhppc", "VAsppc", "VAem1pc",  "VAsm2sc",
        "VAeii1s",    "VAhii3s", "VAesi2s", "VA.nn",  "VA.nc",  "V..",    "V.nn_fra", "VCnn_eng",
        "AQ.sf",      "AQ.pm",   "AQ.s.",   "AQ.p.",  "AQ...",  "AQnsm",  "AQnpf",    "AQns.",
        "AQnp.",      "AC.sf",   "AC.pm",   "A..pm",  "DAOsm",  "DAOpf",  "DAC..",    "DDIsm",
        "D...",       "PA...",   "PD...",   "PX...",  "PR..",   "RGm",    "RG.",      "S.",
        "C.",         "I",       "F",       "O",      "W",      "X",      "X_a_deu",
    };
    for (const char *t : used)
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 1) << t;
    // A tag must reach the end of its branch and stop there: VOip3p passes above, while VOip3 is
    // one letter short and VOip3pc one letter too long.
    for (const char *t : {"N", "V", "NX", "NConsmx", "VOip3", "VOnnc", "VOip3pc", "E", "Z"})
        EXPECT_EQ(tags.isValid(t, std::strlen(t)), 0) << t;
    // The count is only printed, so a change in the size of the tree does not fail here.
    std::printf("Spanish tag tree: %ld complete tags (576 in the full set)\n",
                test::completeTags(spanishTagTree));
}

TEST(EsTags, BodiesCompareAndUnify) {
    const TagSet tags(spanishTagTree);
    auto compare = [&](const char *a, const char *b) {
        return tags.compareTags(a, std::strlen(a), b, std::strlen(b)) == 0;
    };
    // A dot may cover more than one letter: the first dot of N.e.. stands for the Ct of NCtesf. A
    // suffix missing on one side does not matter, but _fra and _eng disagree.
    struct Case {
        const char *a, *b;
        bool agree;
    } cases[] = {
        {"NC..sm", "NCtesm", true}, {"NC..sm", "NC..sf", false},
        {"N.e..", "NCtesf", true},  {"N.e..", "NCtcsf", false},
        {"N.esm", "NCte.m", true},  {"V.nn_fra", "VCnn_eng", false},
        {"V.nn", "VCnn_eng", true}, {"V..", "VAeppc", true},
        {"VA.nn", "VAhnn", true},   {"A..pm", "AQnpm", true},
        {"A..pm", "AQnpf", false},  {"D...", "DAOsm", true},
        {"DAC..", "DAOsm", false},  {"", "", true},
        {"", "F", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compare(c.a, c.b), c.agree) << c.a << " " << c.b;
    char out[16];
    // Each tag fills the other's dots: te comes from the second, sm from the first.
    size_t n = tags.unify("NC..sm", 6, "NCte..", 6, out, sizeof out);
    EXPECT_EQ(std::string(out, n), "NCtesm");
}
