// The Arabic diacritic table (its end record alone) and the tag-pair lists of the morphology
// records: for each clitic or ending, the tags a form may carry with it and the tags it then has
// without it, each side with its flag.
#include "modules/ar/ar_lexique_data.h"

namespace tessivane {

// The one record is the end mark, with null pointers and a line of -1, so a rule added here goes
// in front of it and the size changes both here and in the header's declaration.
const DiacrRule arDiacrRules[1] = {{0, 0, nullptr, nullptr, -1}};

// Proclitics: the question hamza (P1, P2), the conjunctions (P3), the prepositions (P4 to P6).
extern const MorphTagCondition arPairsP1[8] = {
    {"N..ncp..", "N..nes..", &arPairsP1[1], 1, 1}, {"N..npp..", "N..nss..", &arPairsP1[2], 1, 1},
    {"Rtcs", "Pses", &arPairsP1[3], 1, 1},         {"Rtcs", "Rtes", &arPairsP1[4], 1, 1},
    {"Rtps", "Psss", &arPairsP1[5], 1, 1},         {"Rtps", "Rdss", &arPairsP1[6], 1, 1},
    {"Vkacp..", "Vkaes..", &arPairsP1[7], 1, 1},   {"Vkapp..", "Vkass..", nullptr, 1, 1},
};
// The definition needs extern because a const at namespace scope is otherwise local to its file
// and could not be named from another. Each record links to the next by its index and the last
// holds null, so a record put in the middle means renumbering the links after it; a wrong index
// would skip records or loop. Rtcs stands twice, once with Pses and once with Rdes, as one tag
// with the clitic may go with two tags without it.
extern const MorphTagCondition arPairsP2[8] = {
    {"N..ncp..", "N..nes..", &arPairsP2[1], 1, 1}, {"N..npp..", "N..nss..", &arPairsP2[2], 1, 1},
    {"Rtcs", "Pses", &arPairsP2[3], 1, 1},         {"Rtcs", "Rdes", &arPairsP2[4], 1, 1},
    {"Rtps", "Psss", &arPairsP2[5], 1, 1},         {"Rtps", "Rdss", &arPairsP2[6], 1, 1},
    {"Vkacp..", "Vkaes..", &arPairsP2[7], 1, 1},   {"Vkapp..", "Vkass..", nullptr, 1, 1},
};
// Taking off a front clitic turns c into e and p into s. The verb rows list two outcomes for each
// left tag: V..cc.. gives V..ec.., where only the first of the two letters changes, and V..ee..,
// where both do. Dropping either row would lose one of the outcomes.
extern const MorphTagCondition arPairsP3[18] = {
    {"N..ncp..", "N..nes..", &arPairsP3[1], 1, 1}, {"N..npp..", "N..nss..", &arPairsP3[2], 1, 1},
    {"P.cp", "P.es", &arPairsP3[3], 1, 1},         {"P.pp", "P.ss", &arPairsP3[4], 1, 1},
    {"Prcp", "Prep", &arPairsP3[5], 1, 1},         {"Prpp", "Prsp", &arPairsP3[6], 1, 1},
    {"R.cc", "R.ee", &arPairsP3[7], 1, 1},         {"R.cp", "R.es", &arPairsP3[8], 1, 1},
    {"R.pc", "R.se", &arPairsP3[9], 1, 1},         {"R.pp", "R.ss", &arPairsP3[10], 1, 1},
    {"V..cc..", "V..ec..", &arPairsP3[11], 1, 1},  {"V..cc..", "V..ee..", &arPairsP3[12], 1, 1},
    {"V..cp..", "V..ep..", &arPairsP3[13], 1, 1},  {"V..cp..", "V..es..", &arPairsP3[14], 1, 1},
    {"V..pc..", "V..sc..", &arPairsP3[15], 1, 1},  {"V..pc..", "V..se..", &arPairsP3[16], 1, 1},
    {"V..pp..", "V..sp..", &arPairsP3[17], 1, 1},  {"V..pp..", "V..ss..", nullptr, 1, 1},
};
// The noun rows ask for Ni on the side with the clitic but have a dot there on the side without
// it, and their first flag is 0 where the other rows have 1. Prcp and Prpp change both letters
// here, to Pres and Prss, while P3 changes only the first.
extern const MorphTagCondition arPairsP4[6] = {
    {"Ni.ncp..", "N..nes..", &arPairsP4[1], 0, 1}, {"Ni.npp..", "N..nss..", &arPairsP4[2], 0, 1},
    {"Prcp", "Pres", &arPairsP4[3], 1, 1},         {"Prpp", "Prss", &arPairsP4[4], 1, 1},
    {"Rdcp", "Rdes", &arPairsP4[5], 1, 1},         {"Rdpp", "Rdss", nullptr, 1, 1},
};
// The list of P4 without its two Pr rows, so the links run over four records and the Rdpp row
// closes both lists.
extern const MorphTagCondition arPairsP5[4] = {
    {"Ni.ncp..", "N..nes..", &arPairsP5[1], 0, 1},
    {"Ni.npp..", "N..nss..", &arPairsP5[2], 0, 1},
    {"Rdcp", "Rdes", &arPairsP5[3], 1, 1},
    {"Rdpp", "Rdss", nullptr, 1, 1},
};
// The list of P4 with P. where that one has Pr; the noun and Rd rows are the same.
extern const MorphTagCondition arPairsP6[6] = {
    {"Ni.ncp..", "N..nes..", &arPairsP6[1], 0, 1}, {"Ni.npp..", "N..nss..", &arPairsP6[2], 0, 1},
    {"P.cp", "P.es", &arPairsP6[3], 1, 1},         {"P.pp", "P.ss", &arPairsP6[4], 1, 1},
    {"Rdcp", "Rdes", &arPairsP6[5], 1, 1},         {"Rdpp", "Rdss", nullptr, 1, 1},
};

// Endings: S0 for the first person singular yeh, S<person><number> for the pronouns.
extern const MorphTagCondition arPairsS0[4] = {
    {"Ricc", "Ripp", &arPairsS0[1], 1, 1},
    {"Rice", "Rips", &arPairsS0[2], 1, 1},
    {"Riec", "Risp", &arPairsS0[3], 1, 1},
    {"Riee", "Riss", nullptr, 1, 1},
};
// Taking off an ending turns c into p and e into s, so V..ce1s becomes V..ps.. with the person and
// number replaced by dots. Only verbs are listed, the R rows of this person standing in S0.
extern const MorphTagCondition arPairsS1s[4] = {
    {"V..cc1s", "V..pp..", &arPairsS1s[1], 0, 1},
    {"V..ce1s", "V..ps..", &arPairsS1s[2], 0, 1},
    {"V..ec1s", "V..sp..", &arPairsS1s[3], 0, 1},
    {"V..ee1s", "V..ss..", nullptr, 0, 1},
};
// The R rows of S0 are repeated because a record has a single next pointer and so belongs to one
// chain. Linking into arPairsS0 instead would end at its null and never reach the verb rows.
extern const MorphTagCondition arPairsS1p[8] = {
    {"Ricc", "Ripp", &arPairsS1p[1], 1, 1},       {"Rice", "Rips", &arPairsS1p[2], 1, 1},
    {"Riec", "Risp", &arPairsS1p[3], 1, 1},       {"Riee", "Riss", &arPairsS1p[4], 1, 1},
    {"V..cc1p", "V..pp..", &arPairsS1p[5], 0, 1}, {"V..ce1p", "V..ps..", &arPairsS1p[6], 0, 1},
    {"V..ec1p", "V..sp..", &arPairsS1p[7], 0, 1}, {"V..ee1p", "V..ss..", nullptr, 0, 1},
};
// The same four R rows stand in S0 and in each pronoun list but S1s, so a change to them has to be
// made in all of those lists.
extern const MorphTagCondition arPairsS2s[8] = {
    {"Ricc", "Ripp", &arPairsS2s[1], 1, 1},       {"Rice", "Rips", &arPairsS2s[2], 1, 1},
    {"Riec", "Risp", &arPairsS2s[3], 1, 1},       {"Riee", "Riss", &arPairsS2s[4], 1, 1},
    {"V..cc2s", "V..pp..", &arPairsS2s[5], 0, 1}, {"V..ce2s", "V..ps..", &arPairsS2s[6], 0, 1},
    {"V..ec2s", "V..sp..", &arPairsS2s[7], 0, 1}, {"V..ee2s", "V..ss..", nullptr, 0, 1},
};
// For example V..ec2d becomes V..sp..: e turns to s, c to p, and 2d is dropped.
extern const MorphTagCondition arPairsS2d[8] = {
    {"Ricc", "Ripp", &arPairsS2d[1], 1, 1},       {"Rice", "Rips", &arPairsS2d[2], 1, 1},
    {"Riec", "Risp", &arPairsS2d[3], 1, 1},       {"Riee", "Riss", &arPairsS2d[4], 1, 1},
    {"V..cc2d", "V..pp..", &arPairsS2d[5], 0, 1}, {"V..ce2d", "V..ps..", &arPairsS2d[6], 0, 1},
    {"V..ec2d", "V..sp..", &arPairsS2d[7], 0, 1}, {"V..ee2d", "V..ss..", nullptr, 0, 1},
};
// The right-hand tags equal those of S2s and S2d; only the 2p on the left tells the lists apart.
extern const MorphTagCondition arPairsS2p[8] = {
    {"Ricc", "Ripp", &arPairsS2p[1], 1, 1},       {"Rice", "Rips", &arPairsS2p[2], 1, 1},
    {"Riec", "Risp", &arPairsS2p[3], 1, 1},       {"Riee", "Riss", &arPairsS2p[4], 1, 1},
    {"V..cc2p", "V..pp..", &arPairsS2p[5], 0, 1}, {"V..ce2p", "V..ps..", &arPairsS2p[6], 0, 1},
    {"V..ec2p", "V..sp..", &arPairsS2p[7], 0, 1}, {"V..ee2p", "V..ss..", nullptr, 0, 1},
};
// The verb rows have 1 as their first flag, as in no other pronoun list, so this one cannot be
// made from a neighbour by changing the person alone.
extern const MorphTagCondition arPairsS3s[8] = {
    {"Ricc", "Ripp", &arPairsS3s[1], 1, 1},       {"Rice", "Rips", &arPairsS3s[2], 1, 1},
    {"Riec", "Risp", &arPairsS3s[3], 1, 1},       {"Riee", "Riss", &arPairsS3s[4], 1, 1},
    {"V..cc3s", "V..pp..", &arPairsS3s[5], 1, 1}, {"V..ce3s", "V..ps..", &arPairsS3s[6], 1, 1},
    {"V..ec3s", "V..sp..", &arPairsS3s[7], 1, 1}, {"V..ee3s", "V..ss..", nullptr, 1, 1},
};
// The first flag of the verb rows is 0 again, unlike S3s.
extern const MorphTagCondition arPairsS3d[8] = {
    {"Ricc", "Ripp", &arPairsS3d[1], 1, 1},       {"Rice", "Rips", &arPairsS3d[2], 1, 1},
    {"Riec", "Risp", &arPairsS3d[3], 1, 1},       {"Riee", "Riss", &arPairsS3d[4], 1, 1},
    {"V..cc3d", "V..pp..", &arPairsS3d[5], 0, 1}, {"V..ce3d", "V..ps..", &arPairsS3d[6], 0, 1},
    {"V..ec3d", "V..sp..", &arPairsS3d[7], 0, 1}, {"V..ee3d", "V..ss..", nullptr, 0, 1},
};
// The flags are those of S3d, with 3p on the left of the verb rows.
extern const MorphTagCondition arPairsS3p[8] = {
    {"Ricc", "Ripp", &arPairsS3p[1], 1, 1},       {"Rice", "Rips", &arPairsS3p[2], 1, 1},
    {"Riec", "Risp", &arPairsS3p[3], 1, 1},       {"Riee", "Riss", &arPairsS3p[4], 1, 1},
    {"V..cc3p", "V..pp..", &arPairsS3p[5], 0, 1}, {"V..ce3p", "V..ps..", &arPairsS3p[6], 0, 1},
    {"V..ec3p", "V..sp..", &arPairsS3p[7], 0, 1}, {"V..ee3p", "V..ss..", nullptr, 0, 1},
};

// Case endings; C70 serves the three accusative indefinite endings.
extern const MorphTagCondition arPairsC66[6] = {
    {"Ns.nc...", "N..np...", &arPairsC66[1], 1, 1}, {"Ns.ne...", "N..ns...", &arPairsC66[2], 1, 1},
    {"P.c.", "P.p.", &arPairsC66[3], 1, 1},         {"P.e.", "P.s.", &arPairsC66[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC66[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};
// The nouns are tied to Nd with a first flag of 0, where C66 ties them to Ns with 1. The P and R
// rows are those of C66.
extern const MorphTagCondition arPairsC67[6] = {
    {"Nd.nc...", "N..np...", &arPairsC67[1], 0, 1}, {"Nd.ne...", "N..ns...", &arPairsC67[2], 0, 1},
    {"P.c.", "P.p.", &arPairsC67[3], 1, 1},         {"P.e.", "P.s.", &arPairsC67[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC67[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};
// As C67, with the nouns tied to Ni.
extern const MorphTagCondition arPairsC68[6] = {
    {"Ni.nc...", "N..np...", &arPairsC68[1], 0, 1}, {"Ni.ne...", "N..ns...", &arPairsC68[2], 0, 1},
    {"P.c.", "P.p.", &arPairsC68[3], 1, 1},         {"P.e.", "P.s.", &arPairsC68[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC68[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};
// The third letter is fixed to i where C67 has a dot, so these noun rows ask for more than those
// of C67.
extern const MorphTagCondition arPairsC70[6] = {
    {"Ndinc...", "N..np...", &arPairsC70[1], 0, 1}, {"Ndine...", "N..ns...", &arPairsC70[2], 0, 1},
    {"P.c.", "P.p.", &arPairsC70[3], 1, 1},         {"P.e.", "P.s.", &arPairsC70[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC70[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};
// The noun rows of C66 narrowed by the same fixed i, keeping 1 as first flag.
extern const MorphTagCondition arPairsC73[6] = {
    {"Nsinc...", "N..np...", &arPairsC73[1], 1, 1}, {"Nsine...", "N..ns...", &arPairsC73[2], 1, 1},
    {"P.c.", "P.p.", &arPairsC73[3], 1, 1},         {"P.e.", "P.s.", &arPairsC73[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC73[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};
// The noun rows of C68 narrowed by the fixed i: Niine... becomes N..ns..., with a first flag of 0.
extern const MorphTagCondition arPairsC74[6] = {
    {"Niinc...", "N..np...", &arPairsC74[1], 0, 1}, {"Niine...", "N..ns...", &arPairsC74[2], 0, 1},
    {"P.c.", "P.p.", &arPairsC74[3], 1, 1},         {"P.e.", "P.s.", &arPairsC74[4], 1, 1},
    {"R.c.", "R.p.", &arPairsC74[5], 1, 1},         {"R.e.", "R.s.", nullptr, 1, 1},
};

} // namespace tessivane
