#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/ar/ar_syntagme.h"
#include "modules/ar/ar_syntagme_tables.h"
#include "tests/modules/ar/ar_phrasing_items.h"

using namespace tessivane;
using test::Strings;

TEST(ArSyntagme, TablesAndTheirOrder) {
    EXPECT_STREQ(arSyntagmeTables.stamp, "Mon May 22 16:23:18 2017");
    EXPECT_EQ(
        std::vector<int32_t>(arSyntagmeTables.kindMasks.begin(), arSyntagmeTables.kindMasks.end()),
        (std::vector<int32_t>{2, 812}));
    ASSERT_EQ(arSyntagmeTables.syllableTests.size(), 2u);
    EXPECT_EQ(arSyntagmeTables.wordLists[0], nullptr);
    // 26 results and 55 texts (tag, word and punctuation lists), each held once.
    EXPECT_EQ(arSyntagmeTables.results.size(), 26u);
    ASSERT_EQ(arSyntagmeTables.wordLists.size(), 56u);
    for (size_t i = 1; i < arSyntagmeTables.wordLists.size(); ++i)
        for (size_t j = 1; j < i; ++j)
            EXPECT_STRNE(arSyntagmeTables.wordLists[i], arSyntagmeTables.wordLists[j]) << i;
    // The root's chain of alternatives holds the rules in the order they are tried, one leaf
    // each; every node is in one rule's branch, and the last rule, a leaf alone, always applies.
    const auto &nodes = arSyntagmeTables.nodes;
    std::vector<int32_t> lines;
    size_t reached = 0;
    for (int32_t head = 0; head >= 0; head = nodes[static_cast<size_t>(head)].sibling) {
        std::vector<int32_t> pending = {head};
        std::vector<int32_t> leaves;
        while (!pending.empty()) {
            const SyntagmeNode &n = nodes[static_cast<size_t>(pending.back())];
            pending.pop_back();
            reached++;
            if ((n.test.flags & STEST_TYPE_MASK) == STEST_RESULT)
                leaves.push_back(n.line);
            for (int32_t next : {n.ifTrue, n.ifFalse})
                if (next >= 0)
                    pending.push_back(next);
        }
        ASSERT_FALSE(leaves.empty()) << "the rule at node " << head << " has no leaf";
        for (int32_t line : leaves)
            EXPECT_EQ(line, leaves.front()) << "node " << head;
        lines.push_back(leaves.front());
    }
    EXPECT_EQ(reached, nodes.size());
    EXPECT_EQ(lines, (std::vector<int32_t>{29, 30, 34, 35, 36, 37, 38, 39, 45, 46,  47, 50, 53,
                                           54, 56, 57, 58, 60, 61, 62, 63, 64, 65,  66, 67, 68,
                                           69, 70, 71, 72, 73, 74, 75, 76, 77, 78,  79, 80, 81,
                                           82, 83, 84, 85, 86, 87, 88, 89, 90, 100, 110}));
    const SyntagmeNode &last = nodes.back();
    EXPECT_EQ(last.test.flags & STEST_TYPE_MASK, STEST_RESULT);
    EXPECT_EQ(arSyntagmeTables.results[static_cast<size_t>(last.test.operand)].value, 0);
    EXPECT_EQ(nodes[0].line, -1);
}

TEST(ArSyntagme, BoundariesAfterMarksAndBeforeClauses) {
    // bayt, kataba, qad, idhaa, hattaa, aw, bal, immaa, hiina, in, bi-anna, umm, allaatii; the
    // Arabic comma and question mark.
    const char *bayt = "\xC8\xED\xCA", *kataba = "\xDF\xCA\xC8", *qad = "\xDE\xCF";
    const char *idhaa = "\xC5\xD0\xC7", *hatta = "\xCD\xCA\xEC", *aw = "\xC3\xE6";
    const char *bal = "\xC8\xE1", *immaa = "\xC5\xE3\xC7", *hiina = "\xCD\xED\xE4";
    const char *in = "\xC5\xE4", *biAnna = "\xC8\xC3\xE4", *umm = "\xC3\xE3";
    const char *allaati = "\xC7\xE1\xE1\xC7\xCA\xED";
    // ammaa, kamaa, lam, yaa, ayyuhaa.
    const char *ammaa = "\xC3\xE3\xC7", *kamaa = "\xDF\xE3\xC7", *lam = "\xE1\xE3";
    const char *yaa = "\xED\xC7", *ayyuhaa = "\xC3\xED\xE5\xC7";
    // ka'anna, wa-huwa, ba'da, an, ghayra.
    const char *kaanna = "\xDF\xC3\xE4", *wahuwa = "\xE6\xE5\xE6", *bada = "\xC8\xDA\xCF";
    const char *an = "\xC3\xE4", *ghayra = "\xDB\xED\xD1";
    // ma'a, illaa, bi-maa, min, ajl, mimmaa.
    const char *maa = "\xE3\xDA", *illaa = "\xC5\xE1\xC7", *bimaa = "\xC8\xE3\xC7";
    const char *min = "\xE3\xE4", *ajli = "\xC3\xCC\xE1", *mimmaa = "\xE3\xE3\xC7";
    // annahu, fa-innahu, idhan, sawaa'.
    const char *annahu = "\xC3\xE4\xE5", *fainnahu = "\xDD\xC5\xE4\xE5", *idhan = "\xC5\xD0\xE4";
    const char *sawaa = "\xD3\xE6\xC7\xC1";
    // falammaa, rubbamaa.
    const char *falammaa = "\xDD\xE1\xE3\xC7", *rubbamaa = "\xD1\xC8\xE3\xC7";
    // bi-, 'alaa, al-raghmi, law, fii, al-waqti, alladhii, wa-qad, mundhu, la'allahu.
    const char *bi = "\xC8", *alaa = "\xDA\xE1\xEC";
    const char *raghmi = "\xC7\xE1\xD1\xDB\xE3", *law = "\xE1\xE6", *fii = "\xDD\xED";
    const char *waqti = "\xC7\xE1\xE6\xDE\xCA", *alladhii = "\xC7\xE1\xD0\xED";
    const char *waqad = "\xE6\xDE\xCF", *mundhu = "\xE3\xE4\xD0";
    const char *laallahu = "\xE1\xDA\xE1\xE5";
    struct Case {
        std::vector<std::pair<const char *, const char *>> words; // text, tag ("F": a mark)
        Strings expected;
    } cases[] = {
        {{{bayt, "Ns.nes.m"}, {"\xA1", "F"}}, {bayt, "\xA1", "STG33"}},
        {{{bayt, "Ns.nes.m"}, {"\xBF", "F"}}, {bayt, "\xBF", "STG48"}},
        {{{bayt, "Ns.nes.m"}, {".", "F"}}, {bayt, ".", "STG18"}},
        // A closing bracket before the question mark: the break goes after the question mark.
        {{{kataba, "Vcaes.."}, {")", "F"}, {"?", "F"}}, {kataba, ")", "?", "STG48"}},
        // So before a comma and a full stop: their breaks after them, the sentence's end
        // included.
        {{{kataba, "Vcaes.."}, {")", "F"}, {".", "F"}}, {kataba, ")", ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {"\xBB", "F"}, {"\xA1", "F"}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "\xBB", "\xA1", "STG33", bayt, ".", "STG18"}},
        // A nominative noun, qad and a verb: a boundary between the noun and qad.
        {{{bayt, "Ns.nes.m"}, {qad, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {bayt, "STG110", qad, kataba, ".", "STG18"}},
        // Before a conditional clause (idhaa), a clause of purpose (hattaa), aw ("or") and an
        // opening bracket.
        {{{kataba, "Vcaes.."}, {idhaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", idhaa, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {hatta, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG120", hatta, kataba, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {aw, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "STG105", aw, bayt, ".", "STG18"}},
        // bal and immaa as aw; hiina as `indamaa; in, bi-anna as anna; allaatii as alladhii.
        {{{bayt, "Ns.nes.m"}, {bal, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "STG105", bal, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {immaa, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG105", immaa, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {hiina, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG140", hiina, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {in, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", in, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {biAnna, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG130", biAnna, bayt, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {allaati, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {bayt, "STG120", allaati, kataba, ".", "STG18"}},
        // am is also umm ("mother") unvowelled: no boundary before it.
        {{{bayt, "Ns.nes.m"}, {umm, "Ns.nes.f"}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, umm, bayt, ".", "STG18"}},
        // A dash after a word: a break longer than a comma's, after the dash.
        {{{bayt, "Ns.nes.m"}, {"-", "F"}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "-", "STG35", bayt, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {"\x97", "F"}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "\x97", "STG35", bayt, ".", "STG18"}},
        // ammaa opens a clause; kamaa a clause of manner.
        {{{kataba, "Vcaes.."}, {ammaa, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG130", ammaa, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {kamaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG140", kamaa, kataba, ".", "STG18"}},
        // A clause of time (fa-lammaa), and rubbamaa.
        {{{kataba, "Vcaes.."}, {falammaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG140", falammaa, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {rubbamaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG120", rubbamaa, kataba, ".", "STG18"}},
        // A nominative noun, lam and a verb, as with qad; lam after a verb gets no boundary.
        {{{bayt, "Ns.nes.m"}, {lam, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {bayt, "STG110", lam, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {lam, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, lam, kataba, ".", "STG18"}},
        // Before the vocative yaa, and before ayyuhaa only without yaa.
        {{{kataba, "Vcaes.."}, {yaa, "R..."}, {ayyuhaa, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG100", yaa, ayyuhaa, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {ayyuhaa, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG100", ayyuhaa, bayt, ".", "STG18"}},
        // ka'anna as anna; wa-huwa opening a circumstantial clause as wa and a verb do.
        {{{kataba, "Vcaes.."}, {kaanna, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG130", kaanna, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {wahuwa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG150", wahuwa, kataba, ".", "STG18"}},
        // ba'da an and ghayra anna: the boundary before the preposition, none before an or anna;
        // ba'da before a noun opens no clause.
        {{{kataba, "Vcaes.."}, {bada, "R..."}, {an, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG140", bada, an, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {bada, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, bada, bayt, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {ghayra, "R..."}, {an, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "STG105", ghayra, an, bayt, ".", "STG18"}},
        // So do ma'a anna and illaa anna; bi-maa anna as li'anna; min ajli an as hattaa, none
        // inside it; mimmaa as alladhii.
        {{{bayt, "Ns.nes.m"}, {maa, "R..."}, {an, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "STG105", maa, an, bayt, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {illaa, "R..."}, {an, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {bayt, "STG105", illaa, an, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {bimaa, "R..."}, {an, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, "STG130", bimaa, an, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."},
          {min, "R..."},
          {ajli, "Ns.ies.m"},
          {an, "R..."},
          {kataba, "Vcaes.."},
          {".", "F"}},
         {kataba, "STG120", min, ajli, an, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {mimmaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG120", mimmaa, kataba, ".", "STG18"}},
        // anna with a pronoun, fa-inna and wa-innahu as anna; idhan as bal; sawaa'un opens a
        // clause.
        {{{kataba, "Vcaes.."}, {annahu, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", annahu, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {fainnahu, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", fainnahu, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {idhan, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG105", idhan, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {sawaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", sawaa, kataba, ".", "STG18"}},
        // Despite ('alaa r-raghmi min, bi-r-raghmi min, bi- cut off its word) before anna or a
        // noun, even if (hattaa law) and unless (illaa idhaa): one boundary before the whole
        // conjunction.
        {{{kataba, "Vcaes.."},
          {bi, "Cpn_Bi"},
          {raghmi, "Ndanes.m"},
          {min, "R..."},
          {an, "R..."},
          {bayt, "Ns.nes.m"},
          {".", "F"}},
         {kataba, "STG105", bi, raghmi, min, an, bayt, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"},
          {bi, "Cpn_Bi"},
          {raghmi, "Ndanes.m"},
          {min, "R..."},
          {bayt, "Ns.nes.m"},
          {".", "F"}},
         {bayt, "STG105", bi, raghmi, min, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."},
          {alaa, "R..."},
          {raghmi, "Ndanes.m"},
          {min, "R..."},
          {an, "R..."},
          {bayt, "Ns.nes.m"},
          {".", "F"}},
         {kataba, "STG105", alaa, raghmi, min, an, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."},
          {alaa, "R..."},
          {raghmi, "Ndanes.m"},
          {min, "R..."},
          {bayt, "Ns.nes.m"},
          {".", "F"}},
         {kataba, "STG105", alaa, raghmi, min, bayt, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {hatta, "R..."}, {law, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG120", hatta, law, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {illaa, "R..."}, {idhaa, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG130", illaa, idhaa, kataba, ".", "STG18"}},
        // While (fii l-waqti lladhii): none before its relative pronoun.
        {{{kataba, "Vcaes.."},
          {fii, "X"},
          {waqti, "Nd.nes.m"},
          {alladhii, "R..."},
          {kataba, "Vcaes.."},
          {".", "F"}},
         {kataba, "STG140", fii, waqti, alladhii, kataba, ".", "STG18"}},
        // wa-qad and mundhu before a verb open a clause; mundhu before a noun does not.
        {{{bayt, "Ns.nes.m"}, {waqad, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {bayt, "STG150", waqad, kataba, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"}, {mundhu, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {bayt, "STG140", mundhu, kataba, ".", "STG18"}},
        {{{kataba, "Vcaes.."}, {mundhu, "R..."}, {bayt, "Ns.nes.m"}, {".", "F"}},
         {kataba, mundhu, bayt, ".", "STG18"}},
        // la'alla opens a clause as inna does.
        {{{kataba, "Vcaes.."}, {laallahu, "R..."}, {kataba, "Vcaes.."}, {".", "F"}},
         {kataba, "STG120", laallahu, kataba, ".", "STG18"}},
        {{{bayt, "Ns.nes.m"},
          {"(", "F"},
          {bayt, "Ns.nes.m"},
          {")", "F"},
          {bayt, "Ns.nes.m"},
          {".", "F"}},
         {bayt, "STG31", "(", bayt, ")", bayt, ".", "STG18"}},
    };
    for (const Case &c : cases) {
        test::ModuleHarness h("ar");
        h.start<ArSyntagmeModule>();
        for (const auto &[text, tag] : c.words)
            h.feed(std::string(tag) == "F" ? test::arMark(text) : test::arWord(text, tag));
        h.feed(test::arSgm(SGM_PHR));
        Strings out = test::streamTexts(h);
        ASSERT_FALSE(out.empty());
        out.pop_back(); // the phrase end
        EXPECT_EQ(out, c.expected) << c.expected.back();
    }
}
