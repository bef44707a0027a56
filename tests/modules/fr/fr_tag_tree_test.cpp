/*
 * Exercises the generic tag set over the French tag tree, with no scanner or module involved. One
 * test lists tags the tree must accept or refuse; the other covers agreement between two tags,
 * matching against lists, and merging two tags into one. The helpers turn C strings into the
 * pointer and length pairs that the tag set takes.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "modules/fr/fr_language.h"
#include "modules/polyglot/tagset.h"

using namespace tessivane;

namespace {

int valid(const TagSet &t, const char *tag) {
    return t.isValid(tag, strlen(tag));
}

// Zero means that the two tags agree, so callers test the result against 0.
int compare(const TagSet &t, const char *a, const char *b) {
    return t.compareTags(a, strlen(a), b, strlen(b));
}

// The result is built from the returned length, so tags that cannot be merged come back as an
// empty string.
std::string unified(const TagSet &t, const char *a, const char *b) {
    char out[64];
    size_t n = t.unifyWithSuffix(a, strlen(a), b, strlen(b), out, sizeof out);
    return std::string(out, n);
}

} // namespace

// A "." leaves a position open but still has to be there: "V.i..." is valid and "V.i.." is not.
// Tags one letter short or long fail as well, as "NCtes" and "NCtesfx" do beside "NCtesf".
TEST(FrenchTags, ValidTagsFollowTheCategoryPositions) {
    TagSet tags(frenchTagTree);
    const char *good[] = {
        "F",      "I",      "O",       "X",      "NCtesf",  "NPon..", "NP.n.._fra",
        "N.esm",  "N....",  "NC....",  "VOif1s", "VAeii1p", "VOm1p",  "VOc3p",
        "VOsi3s", "VOpp",   "VOpssm",  "VOn",    "V.i...",  "V..",    "VO.",
        "VA..",   "V.ps..", "AQnsf",   "A....",  "PN3pm",   "PS1psm", "PCsm",
        "DDIsm",  "DAOp.",  "DAS1psm", "D.sm",   "RGm",     "RPn",    "R.",
        "SP",     "S.",     "CC",      "CSq",    "C.",      "PD...",  "AQ.p.",
    };
    for (const char *t : good)
        EXPECT_EQ(valid(tags, t), 1) << t;
    const char *bad[] = {
        "",       "N",    "NC",    "NCtes", "NCtesfx", "NCpesf", "NPtesf", "VOii",
        "VOsf1s", "VOm1", "VOpps", "VOnx",  "VAi1s",   "AQxsf",  "PS1pm",  "DAS1pm",
        "RGz",    "RP",   "SX",    "CS",    "Fx",      "Z",      "FF",     "V.i..",
    };
    for (const char *t : bad)
        EXPECT_EQ(valid(tags, t), 0) << t;
    // The origin marker takes no part in validity.
    EXPECT_EQ(valid(tags, "NPonsm_eng"), 1);
}

// A final "." can cover a whole branch: "V.." agrees with both "VOip3s" and "VOpssm". An origin
// marker counts only when both tags carry one, and then it must be the same in full, so "_eng" and
// "_en" disagree.
TEST(FrenchTags, WildcardsAlternativesAndOriginMarkers) {
    TagSet tags(frenchTagTree);
    struct Case {
        const char *a;
        const char *b;
        bool agree;
    } cases[] = {
        {"NCons.", "NConsf", true},
        {"NCons.", "NConpf", false},
        {"N.n..", "NConsm", true},
        {"N.c..", "NConsm", false},
        {"NP.n..", "NPonsm", true},
        {"V.i...", "VOif1s", true},
        {"V.i...", "VAeii1p", true},
        {"V.i...", "VOsi3s", false},
        {"V..", "VOip3s", true},
        {"V..", "VOpssm", true},
        {"VO.", "VAeii1p", false},
        {"V.ps..", "VOpssf", true},
        {"R.", "RGm", true},
        {"R.", "RPn", true},
        {"D...", "DAOsm", true},
        {"D...", "DAS1psm", true},
        {"V.p...", "VOpp", true},
        {"V.p...", "VOpspf", true},
        {"N....", "NPonsm", true},
        {"N....", "NCon.f", true},
        {"S.", "SP", true},
        {"C.", "CSq", true},
        {"F", "F", true},
        {"F", "NConsf", false},
        {"NPon.._eng", "NPonsm", true},
        {"NP.n.._eng", "NP.n.._fra", false},
        {"NP.n.._fra", "NP.n.._fra", true},
        {"NPonsm_eng", "NPonsm_en", false},
    };
    for (const Case &c : cases) {
        // Each pair is compared both ways round, because agreement must not depend on which side
        // holds the wildcards.
        EXPECT_EQ(compare(tags, c.a, c.b) == 0, c.agree) << c.a << " / " << c.b;
        EXPECT_EQ(compare(tags, c.b, c.a) == 0, c.agree) << c.b << " / " << c.a;
    }
    // A list's "/" alternatives are tried in turn; ";" ends the first group.
    const char *finite = "V.i.../V.s.../V.m../V.c..";
    // The second argument is the length of the tag and must be kept in step with the literal.
    // "VOsp3p" fails the first alternative, "V.i...", and matches the second, "V.s...".
    EXPECT_EQ(tags.matchTag("VOsp3p", 6, finite), 1);
    EXPECT_EQ(tags.matchTag("VOm2s", 5, finite), 1);
    EXPECT_EQ(tags.matchTag("VOn", 3, finite), 0);
    EXPECT_EQ(tags.matchTag("VOpp", 4, finite), 0);
    // "SP" would match "S.", but it stands after the ";", which matchList does not pass;
    // matchAlternatives on the next line does reach it.
    EXPECT_EQ(tags.matchList("D.../C./S.", "NConsm;SP"), 0);
    EXPECT_EQ(tags.matchAlternatives("D.../C./S.", "NConsm;SP"), 1);
    // Each open position takes the letter of the other tag: "o", "n" and "f" come from the second,
    // "s" from the first, and the marker is carried over.
    EXPECT_EQ(unified(tags, "NC..s.", "NCon.f_fra"), "NConsf_fra");
    EXPECT_EQ(unified(tags, "V.i...", "VAeii1p"), "VAeii1p");
    // Different origin markers cannot be merged, even though the letters agree.
    EXPECT_EQ(unified(tags, "NP.n.._eng", "NPon.._fra"), "");
}
