/*
 * Checks the scanner that turns a word into phoneme text by numbered rules. Most tests go through
 * the fixture's run, which frames the word, calls nl_runTransScanner and turns the rule numbers in
 * the record into rule-source lines with lineOf, so the expectations name lines and not rule
 * numbers. DutchTags supplies the tag set for rules that depend on the word's tags. The remaining
 * tests look at the rule tables and origin codes directly, hand over buffers that must be refused,
 * or call the template scanner with an origin of their own. Words are single-byte strings, so \xE9
 * is one letter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/nl/nl_trans.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// A Dutch tag tree for the tag conditions: nouns (N, kind, subkind, number, gender, case),
// adjectives (A, degree, number, gender, case), numerals (D, A, kind, number, gender, case) and
// verbs (V, kind, mood: i tense person number, p form number, n one more place), each place also
// taking ".".
class DutchTags {
public:
    DutchTags() {
        // The nodes hold pointers to each other inside this vector, so it must not grow beyond the
        // reserve: a reallocation would leave those pointers dangling. The places built below take
        // 92 of the 256 nodes; a larger tree needs a larger reserve.
        nodes.reserve(256);
        // The offsets used below follow the order of these symbols: N is root + 0, A is root + 1,
        // D is root + 2, V is root + 3 and "." is root + 4. Changing the string means changing the
        // offsets with it.
        const size_t root = level("NADV.");
        const size_t noun = chain(root + 0, {"CP.", "cedinlt.", "sp.", "fmn.", "ngda."});
        const size_t adjective = chain(root + 1, {"QCSd.", "sp.", "fmn.", "ngda."});
        const size_t numeral = chain(root + 2, {"A.", "COd.", "sp.", "fmn.", "ngda."});
        const size_t kind = chain(root + 3, {"AMXUO."});
        // The mood level is built on its own because its index is needed: each mood leads to a
        // different tail, and chain returns only the index of its first place. All six verb kinds
        // then share this one level.
        const size_t mood = level("ipn.");
        pointLevel(kind, mood);
        const size_t indicative = chain(mood + 0, {"pi.", "123.", "sp."});
        // An open mood goes on like the indicative, sharing its nodes: "V..p3p" passes through the
        // open kind and the open mood to tense p, person 3 and number p.
        pointAt(mood + 3, indicative);
        const size_t participle = chain(mood + 1, {"ps.", "sp."});
        chain(mood + 2, {"sp."});
        // An open word class goes on like a noun, so ".Cnsmn" can be followed through the noun's
        // places. It does not lead to the adjective, numeral or verb places.
        pointAt(root + 4, noun);
        (void)adjective, (void)numeral, (void)participle;
        set.emplace(&nodes[0]);
    }
    const TagSet &tags() const { return *set; }

private:
    // A place of the given symbols, each ending the tag until pointed on; its first node.
    size_t level(const char *symbols) {
        const size_t first = nodes.size();
        for (const char *c = symbols; *c; ++c)
            nodes.push_back({1, symbol(*c), nullptr, nullptr});
        // The last node keeps its null alternative, which is what ends the walk in pointLevel.
        for (size_t i = first; i + 1 < nodes.size(); ++i)
            nodes[i].alternative = &nodes[i + 1];
        return first;
    }
    void pointLevel(size_t first, size_t next) {
        // The links are pointers to const, but the nodes themselves are non-const elements of this
        // object's vector, so writing through the cast is allowed.
        for (const TagNode *n = &nodes[first]; n; n = n->alternative)
            const_cast<TagNode *>(n)->next = &nodes[next];
    }
    void pointAt(size_t node, size_t next) { nodes[node].next = &nodes[next]; }
    // The places after the symbol at node, one after the other; the first place's first node.
    size_t chain(size_t node, std::initializer_list<const char *> places) {
        // For {"A.", "COd."} the starting node is pointed at A, then both A and "." are pointed at
        // C, so each symbol of one place opens the whole next place. The last place is left
        // without a next, which is where the tag ends. Only the first place's index is returned;
        // previous is needed just to link the following level.
        size_t first = 0, previous = 0;
        bool start = true;
        for (const char *place : places) {
            const size_t here = level(place);
            if (start)
                pointAt(node, here), first = here;
            else
                pointLevel(previous, here);
            start = false;
            previous = here;
        }
        return first;
    }
    static const char *symbol(char c) {
        // The nodes keep pointers to these texts, so they are static and outlive each tree. The
        // array starts out zeroed and only the first byte of an entry is written, which leaves the
        // second as its terminator. The symbol must be below 128 to stay within the array.
        static char texts[128][2];
        texts[static_cast<unsigned char>(c)][0] = c;
        return texts[static_cast<unsigned char>(c)];
    }
    // Declared before set because members are destroyed in reverse order: the TagSet goes first,
    // while the nodes it was built over still exist.
    std::vector<TagNode> nodes;
    std::optional<TagSet> set;
};

// The rule-source line a rule's trace names.
int lineOf(int rule) {
    // Rules count from 1 while the trace table counts from 0, so rule 1 reads slot 0. The table's
    // last slot is null; the upper bound keeps the highest rule, NL_TRANS_RULES - 1, on the slot
    // before it. Any number that is not a rule gives 0.
    if (rule < 1 || rule >= NL_TRANS_RULES)
        return 0;
    // The line number stands after the first "(": for "nl_lexique_transrules.r (41): rule applied"
    // atoi starts at 41 and stops at the closing bracket.
    const char *open = std::strchr(nlTransRuleTraces[rule - 1], '(');
    return open ? std::atoi(open + 1) : 0;
}

// Joins the Dutch tag tree with a reporter whose output the test can read back. GoogleTest builds
// a new fixture for each test, so captured texts add up over the runs within one test but do not
// carry over to the next.
class NlTrans : public ::testing::Test {
protected:
    struct Result {
        std::string text;
        std::vector<int> record; // per byte of the framed part
        std::vector<int> lines;  // the line of each returned rule, in order
    };
    // The frame bytes 0x02 and 0x03 are scanned like letters, while the two NULs must follow the
    // scanned length without being counted in it. "huis" becomes eight bytes with a scanned length
    // of six.
    static std::string framed(const std::string &part) {
        std::string buffer = "\x02" + part + "\x03";
        buffer.append(2, '\0');
        return buffer;
    }
    // Scans one part and collects what the scanner wrote. The record starts at -1 and outLength at
    // 9999, values that a successful scan of an ordinary word replaces, so an output left
    // unwritten can be told apart from a written one.
    Result run(const std::string &part, const char *tags = nullptr, int traceFlag = 0) {
        std::string buffer = framed(part);
        const std::string before = buffer;
        const size_t length = buffer.size() - 2;
        Result r;
        r.record.assign(length, -1);
        size_t outLength = 9999;
        nl_runTransScanner(buffer.data(), length, &r.text, &outLength, r.record.data(), tags,
                           &dutch.tags(), traceFlag, &module);
        EXPECT_EQ(outLength, r.text.size());
        EXPECT_EQ(buffer, before) << "the buffer is as it was handed over";
        // A positive entry is the rule whose match starts at that byte, 0 marks a further byte of
        // the same match and -1 an entry that was not written. Keeping the positive ones gives one
        // line for each match, in reading order.
        for (int rule : r.record)
            if (rule > 0)
                r.lines.push_back(lineOf(rule));
        return r;
    }
    static bool has(const std::vector<int> &lines, int line) {
        for (int l : lines)
            if (l == line)
                return true;
        return false;
    }

    DutchTags dutch;
    // Built without a tree and used only for the direct scanner call in OriginOutsideTheGroups;
    // run passes the tags of dutch instead.
    TagSet tagSet;
    // Stands before module, which is given its address, so that it is constructed first and
    // destroyed last.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "nl_lexique"};
};

TEST_F(NlTrans, OriginCodes) {
    // The code comes from the suffix of the first tag. "X_arb;Y" gives 6 because ";" ends that
    // suffix, and "/" does the same in the _eng case with code 1, but "NCns..;NCnp.._eng" gives 11
    // because only the second tag has a suffix. The match is on exactly three letters, so _en and
    // _engl fall back to 11, as do unknown suffixes, an empty string and a null pointer. _nld has
    // a code of its own, 12, and is not the fallback.
    struct Case {
        const char *tags;
        int code;
    } cases[] = {
        {nullptr, 11},       {"NCns.._deu", 3},  {"NCns.._nld", 12},
        {"NCns.._spa", 11},  {"NCns.._xxx", 11}, {"NCns..;NCnp.._eng", 11},
        {"NCns.._engl", 11}, {"NCns.._en", 11},  {"NCns.._eng/Vinp.._eng", 1},
        {"_afr", 7},         {"X_arb;Y", 6},     {"X_cvk", 9},
        {"X_fra", 2},        {"X_ita", 4},       {"X_jpn", 8},
        {"X_lat", 10},       {"X_sla", 5},       {"", 11},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nlTransOriginCode(c.tags), c.code) << (c.tags ? c.tags : "(none)");
}

TEST_F(NlTrans, Tables) {
    EXPECT_STREQ(nl_transStrings[0].text, "E<r>");
    EXPECT_STREQ(nl_transStrings[1].text, "Ej");
    // Anchors both ends of the numbering. The line lists in the tests below depend on the numbers
    // in the trace texts, so if those change, the lists have to follow.
    EXPECT_EQ(lineOf(1), 41);
    EXPECT_EQ(lineOf(NL_TRANS_RULES - 1), 2329);
    EXPECT_EQ(nlTransRuleTraces[NL_TRANS_RULES - 1], nullptr);
    EXPECT_STREQ(nlTransRuleTraces[0], "nl_lexique_transrules.r (41): rule applied");
    size_t empty = 0;
    const PhonemeAlphabet dutch(31);
    for (size_t i = 0; i < nl_transRuleOutputs.outputCount; ++i) {
        const TransRuleOutput &s = nl_transStrings[i];
        EXPECT_EQ(s.length, std::strlen(s.text));
        empty += s.length == 0;
        if (s.length) {
            EXPECT_EQ(dutch.checkSyntax(s.text, s.length), 1) << s.text;
        }
    }
    EXPECT_EQ(empty, 1u);
    int previous = 0;
    for (int r = 1; r < NL_TRANS_RULES; ++r) {
        // A rule reaches its output in two steps, from r - 1 to a string index and from there to
        // the string, so several rules can share one output. nl_transRuleLength takes the rule
        // number itself, without the subtraction, and has to agree with the string found this way.
        const TransRuleOutput &s = nl_transStrings[nl_transStringIndex[r - 1]];
        EXPECT_EQ(nl_transRuleLength(static_cast<uint16_t>(r)), std::strlen(s.text)) << r;
        // Strictly greater means that no two rules share a line, so a line number in the other
        // tests identifies one rule. As previous starts at 0, it also shows that lineOf finds a
        // number in each trace text.
        EXPECT_GT(lineOf(r), previous) << "rules are numbered in line order";
        previous = lineOf(r);
    }
    // These are the numbers just below the first rule and just above the last, and both have to
    // give length 0.
    EXPECT_EQ(nl_transRuleLength(0), 0);
    EXPECT_EQ(nl_transRuleLength(NL_TRANS_RULES), 0);
}

// Whole readings: the lines of the returned rules in order, or the phoneme text.
TEST_F(NlTrans, Readings) {
    struct Case {
        const char *part;
        const char *tags;
        std::vector<int> lines; // empty: not checked
        const char *text;       // null: not checked
    } cases[] = {
        {"huis", "_nld", {626, 2282, 594, 574, 626}, nullptr},
        {"HUIS", "_nld", {626, 2282, 594, 574, 626}, nullptr},
        {"", "_nld", {626, 626}, ""},
        {"", "_eng", {2329, 2329}, ""},
        {"", nullptr, {626, 626}, ""},
        {"knight", "_eng", {97, 90, 2315, 2329}, nullptr},
        {"\xC9", "_nld", {626, 626, 626}, ""},
        {"aangaan", "_nld", {}, "anXan"},
        {"ingang", "_nld", {}, "InXANG\""},
        {"rekening", "_nld", {}, "rek@nING\""},
        {"taxi", "_nld", {}, "tAksi"},
        {"mooie", "_nld", {}, "moj@"},
        {"'t", "_nld", {}, "@t"},
        {"\xE9\xE9n", "_nld", {}, "e'n"},
    };
    for (const Case &c : cases) {
        Result r = run(c.part, c.tags);
        if (!c.lines.empty()) {
            EXPECT_EQ(r.lines, c.lines) << c.part;
        }
        // A null text skips this check, whereas "" demands that the reading adds no phonemes at
        // all.
        if (c.text) {
            EXPECT_EQ(r.text, c.text) << c.part;
        }
    }
}

// Single rules: (part, tags) -> lines that must and lines that must not read it.
TEST_F(NlTrans, RulesThatApply) {
    struct Case {
        const char *part;
        const char *tags;
        std::vector<int> required;
        std::vector<int> forbidden;
    } cases[] = {
        {"wandelen", nullptr, {626, 611, 389, 525, 1977}, {}},
        {"auto's", "_nld", {633, 626}, {}},
        {"kinderen", nullptr, {1986}, {434, 443}},
        {"KINDEREN", nullptr, {434, 443, 571}, {1986}},
        {"\xE9", "_nld", {464}, {}},
        {"cheese", "_eng", {58, 71, 2313, 76}, {}},
        {"conference", "_eng", {80}, {}},
        {"bordeaux", "_fra", {172}, {}},
        {"ivanov's", "_sla", {242}, {}},
        {"nkosi", "_afr", {277, 2289}, {}},
        {"sushi", "_nld", {2269}, {}},
        {"sushi", nullptr, {}, {2269}},
        {"quran", "_nld", {2309}, {}},
        {"xxx", "_nld", {2323}, {}},
        {"hagebos", "_nld", {311}, {}},
        {"krabbel", "_nld", {332}, {}},
        {"tafel", "_nld", {335}, {}},
        {"rusthof", "_nld", {646}, {}},
        {"honderden", "DACp..", {730, 763}, {}},
        {"honderden", "DACs..", {733}, {730}},
        {"negentien", "DAd...", {}, {749}},
        {"negentien", "DACs..", {749}, {}},
        {"design", nullptr, {859, 856}, {}},
        {"verbeteren", nullptr, {953}, {}},
        {"contrabas", nullptr, {979}, {}},
        {"contract", nullptr, {}, {979}},
        {"terugkomen", nullptr, {1013}, {}},
        {"medailles", "NCnp..", {1073}, {1074}},
        {"medailles", nullptr, {1074}, {1073}},
        {"cheque", nullptr, {1194, 1190}, {}},
        {"bioloog", nullptr, {1431}, {}},
        {"zee\xEBn", nullptr, {1563}, {}},
        {"twee\xEBn", "DAC...", {1566}, {}},
        {"Belgi\xEBr", nullptr, {1572}, {}},
        {"knie\xEBn", nullptr, {1568}, {1251}},
        {"aanbesteden", nullptr, {1618}, {}},
        {"aanbevelen", nullptr, {}, {1618}},
        {"afgeslagen", nullptr, {1783}, {1625}},
        {"aangekomen", nullptr, {356}, {1619}},
        {"bovereind", nullptr, {1699}, {}},
        {"overeind", nullptr, {1011}, {1699}},
        {"ongedaan", nullptr, {1756}, {}},
        {"ongedaan", "DAC...", {442}, {1756}},
        {"onverwacht", nullptr, {1680}, {}},
        {"conventie", nullptr, {}, {1680}},
        {"gevolgen", nullptr, {1725}, {}},
        {"frederiks", nullptr, {1873}, {}},
        {"frederick", nullptr, {1873}, {}},
        {"emmeriks", nullptr, {1878}, {}},
        {"frederik", nullptr, {1604}, {1873}},
        {"opgekomen", nullptr, {1685}, {}},
        {"opgeleverd", nullptr, {1759}, {}},
        {"inbewaring", nullptr, {1654}, {}},
        {"inbedden", nullptr, {}, {1654}},
        {"eruitgekomen", nullptr, {1646}, {1722}},
        {"binnengekomen", nullptr, {999, 1634}, {}},
        {"aangebracht", nullptr, {1768}, {}},
        {"weggegaan", nullptr, {482}, {1737}},
        {"vader", nullptr, {1741}, {}},
        {"moeder", nullptr, {1742}, {}},
        {"kabel", nullptr, {1745}, {}},
        {"makelaar", nullptr, {1746}, {}},
        {"hamel", nullptr, {1747}, {}},
        {"beugel", nullptr, {441}, {}},
        {"ongewis", nullptr, {442}, {}},
        {"onbegeven", nullptr, {1759, 1761}, {}},
        {"verschil", nullptr, {1866}, {1776}},
        {"versch", nullptr, {1776}, {}},
        {"raadsel", nullptr, {1804}, {}},
        {"deksel", nullptr, {}, {1804}},
        {"kachel", nullptr, {1807}, {}},
        {"richel", nullptr, {1808}, {}},
        {"michel", nullptr, {}, {1808}},
        {"machine", nullptr, {1812}, {}},
        {"machines", nullptr, {1811}, {}},
        {"twijfelaar", nullptr, {1815}, {}},
        {"leraar", nullptr, {}, {1815}},
        {"kunstenaar", nullptr, {1816}, {}},
        {"premi\xE8re", nullptr, {1819}, {}},
        {"cr\xE8me", nullptr, {1820}, {}},
        {"parlement", nullptr, {1823}, {}},
        {"ordening", nullptr, {1826}, {}},
        {"referent", nullptr, {1833}, {}},
        {"hervereniging", nullptr, {1834}, {}},
        {"vereniging", nullptr, {}, {1834}},
        {"fileren", nullptr, {1829}, {}},
        {"zekerheid", nullptr, {1837}, {}},
        {"heerlijkheid", nullptr, {1838}, {}},
        {"vrolijkheden", nullptr, {1838}, {}},
        {"italianen", nullptr, {1842}, {}},
        {"achter", nullptr, {1845}, {}},
        {"buiten", nullptr, {1847}, {}},
        {"onder", nullptr, {1848}, {}},
        {"samen", nullptr, {1849}, {}},
        {"tegen", nullptr, {1850}, {}},
        {"weder", nullptr, {1852}, {}},
        {"terug", nullptr, {1851}, {}},
        {"rechter", nullptr, {1854}, {}},
        {"linker", nullptr, {1853}, {}},
        {"achtel", nullptr, {1870}, {}},
        {"achtel", "DAC...", {585, 441}, {1870}},
        {"vijfentwintig", nullptr, {2060}, {}},
        {"vijfentwintig", "DAC...", {}, {2060}},
        {"tijdelijk", nullptr, {2060}, {}},
        {"tijdel", nullptr, {441}, {2060}},
        {"hemel", nullptr, {1888}, {}},
        {"bakkertje", nullptr, {1895}, {}},
        {"lachertje", nullptr, {1896}, {}},
        {"ingevuld", nullptr, {1916}, {}},
        {"vogelen", nullptr, {1927}, {}},
        {"regelgeving", nullptr, {1930}, {}},
        {"heilige", nullptr, {1933}, {}},
        {"intelligent", nullptr, {}, {1935}},
        {"nauwkeurigheid", nullptr, {1937}, {}},
        {"veiligheid", nullptr, {1938}, {}},
        {"winter", nullptr, {1942}, {}},
        {"hakselen", nullptr, {1946}, {}},
        {"stelsel", nullptr, {1970}, {}},
        {"journalisten", nullptr, {1957, 1956}, {}},
        {"artiesten", nullptr, {1958, 1956}, {}},
        {"tempel", nullptr, {1965}, {}},
        {"tempelt", nullptr, {1966}, {}},
        {"tempelen", nullptr, {1967}, {}},
        {"tempels", nullptr, {}, {1965, 1966, 1967}},
        {"content", nullptr, {1979}, {}},
        {"planten", nullptr, {1980}, {}},
        {"kelder", nullptr, {1986}, {}},
        {"omberen", nullptr, {1984}, {}},
        {"marketing", nullptr, {1992}, {}},
        {"talentjes", nullptr, {2002}, {}},
        {"boompjes", nullptr, {2003}, {}},
        {"route", nullptr, {2006}, {}},
        {"rebel", nullptr, {2009}, {}},
        {"record", nullptr, {2016}, {}},
        {"revue", nullptr, {2028}, {}},
        {"religie", nullptr, {2022}, {}},
        {"wereld", nullptr, {2032}, {}},
        {"orgel", nullptr, {2035}, {}},
        {"onverlaten", nullptr, {2046}, {}},
        {"verlaten", nullptr, {962}, {2046}},
        {"hamerde", nullptr, {2081}, {}},
        {"hartebeest", nullptr, {2096}, {}},
        {"fase", nullptr, {2121}, {}},
        {"fantasie", nullptr, {2129}, {}},
        {"invasie", nullptr, {2131}, {}},
        {"bende", nullptr, {2137}, {}},
        {"jeugdbende", nullptr, {2138}, {}},
        {"functioneren", nullptr, {2197, 2146}, {}},
        {"combinering", nullptr, {2147}, {}},
        {"positie", nullptr, {2162}, {}},
        {"positief", nullptr, {2163}, {}},
        {"actie", nullptr, {2171}, {}},
        {"natie", nullptr, {2177}, {}},
        {"naties", nullptr, {2177}, {}},
        {"animatiefilm", nullptr, {2174}, {}},
        {"adoptie", nullptr, {2182}, {}},
        {"student", nullptr, {2192}, {}},
        {"sandwich", nullptr, {2204}, {}},
        {"sandwiches", nullptr, {2206}, {}},
        {"scepsis", nullptr, {2212}, {}},
        {"scepter", nullptr, {2213}, {}},
        {"realisme", nullptr, {2230}, {}},
        {"universiteit", nullptr, {2231}, {}},
        {"normaal", nullptr, {2236}, {}},
        {"potentieel", nullptr, {2237}, {}},
        {"ide\xEB"
         "el",
         nullptr,
         {2243},
         {}},
        {"genese", nullptr, {442}, {}},
        {"type", "NCns..", {446}, {}},
        {"bloesem", "NCns..", {1329}, {}},
        {"bloesems", "NCnp..", {1328}, {}},
        {"charge", "NCns..", {1334}, {}},
        {"charges", "NCnp..", {1333}, {}},
        {"zangster", "NCns..", {1337, 626}, {}},
        {"zangster", nullptr, {}, {1337}},
        {"bakker", "NCns..", {1339}, {}},
        {"fraaier", "ACs..", {1339}, {}},
        {"politie", "NCns..", {1346}, {}},
        {"advertentie", "NCns..", {1342}, {}},
        {"advertenties", "NCnp..", {1341}, {}},
        {"kwestie", nullptr, {}, {1341, 1342, 1346}},
        {"actrices", "NCnp..", {1349}, {}},
        {"actrice", "NCns..", {446}, {1349}},
        {"bakkerij", nullptr, {1370}, {}},
        {"bakkerij", "NCns..", {1370}, {}},
        {"documenten", "NCnp..", {1373}, {}},
        {"wandelingen", "NCnp..", {1377, 626}, {}},
        {"vriendinnen", nullptr, {1383}, {}},
        {"boterik", "NPns..", {1380}, {1604}},
        {"boterik", nullptr, {1604}, {1380}},
        {"elegant", "AQs..", {1400}, {}},
        {"elegantste", "ASs..", {1396}, {}},
        {"dramatisch", "AQs..", {1414}, {}},
        {"biologen", nullptr, {1432}, {}},
        {"biologie", nullptr, {1434}, {}},
        {"biologie\xEBn", nullptr, {1433}, {}},
        {"astronoom", "NCns..", {1437}, {}},
        {"astronomie", "NCns..", {1440}, {}},
        {"microscoop", "NCns..", {1444}, {}},
        {"microscopie", "NCns..", {1448}, {}},
        {"expansief", nullptr, {1452}, {}},
        {"actief", nullptr, {1464}, {}},
        {"actiefst", nullptr, {1471}, {}},
        {"positieve", nullptr, {1466}, {}},
        {"bibliotheek", nullptr, {1479}, {}},
        {"discotheken", nullptr, {1480}, {}},
        {"pastheek", nullptr, {}, {1479, 1480}},
        {"hypothese", nullptr, {1486}, {}},
        {"anesthesie", nullptr, {1487}, {}},
        {"politiek", nullptr, {1493}, {}},
        {"politieke", nullptr, {1492}, {}},
        {"kritiekst", nullptr, {1494}, {}},
        {"mannetje", "NCdsn.", {1509, 446}, {}},
        {"Brusselse", "AQs..", {1519}, {}},
        {"prettig", "AQs..", {1525}, {}},
        {"prettige", "AQs..", {1524}, {}},
        {"prettigs", "AQ..g", {1547}, {}},
        {"dig", "AQs..", {491}, {}},
        {"vriendelijk", "AQs..", {1526}, {}},
        {"realistisch", nullptr, {1539}, {}},
        {"evangelisch", nullptr, {1540}, {}},
        {"groenere", "ACs..", {1550}, {}},
        {"mooiere", "ACp..", {1552}, {}},
        {"eerlijkere", "ACp..", {1555}, {}},
        {"zee\xEBn", "NCnp..", {1563}, {}},
        {"knie\xEBn", "NCnp..", {1568}, {}},
        {"drie\xEBn", "DAC...", {}, {1566, 1568}},
        {"Australi\xEB", nullptr, {1569}, {}},
        {"Indonesi\xEB", nullptr, {1570}, {}},
        {"Belgi\xEBrs", "NCnp..", {1571}, {}},
        {"offici\xEBle", "AQs..", {1575}, {}},
        {"pati\xEBnt", nullptr, {1578}, {}},
        {"Rivi\xEBra", "NPns..", {1580}, {}},
        {"initi\xEBren", "V.n.", {1582}, {}},
        {"logischen", nullptr, {1585}, {}},
        {"logischer", "ACs..", {1339}, {}},
        {"bevestigend", nullptr, {1590}, {}},
        {"verzadigd", nullptr, {1594}, {}},
        {"be\xEBindiging", nullptr, {1597}, {}},
        {"verdedigers", "NCnp..", {1591}, {}},
        {"prettigste", "ASs..", {1599}, {}},
        {"stotterend", nullptr, {1607}, {}},
        {"klepperende", nullptr, {1606}, {}},
        {"flikkerenden", nullptr, {1605}, {}},
        {"esther", nullptr, {694}, {}},
        {"marathon", nullptr, {702}, {}},
        {"thomas", nullptr, {705}, {}},
        {"litho", nullptr, {652}, {700}},
        {"l\xEDtho", nullptr, {700}, {}},
        {"vanthielemans", nullptr, {703}, {}},
        {"thielemans", nullptr, {}, {703}},
        {"honderd", nullptr, {}, {730, 733}},
        {"twintigsten", "DAO...", {737, 759}, {}},
        {"twintigsten", "DACs..", {737}, {759}},
        {"zeventien", "DAd...", {746}, {}},
        {"tweede", "DAOs..", {758}, {}},
        {"tienen", "DACp..", {767}, {}},
        {"tienen", "DACs..", {}, {767}},
        {"zesjes", "DAd...", {769}, {}},
        {"eener", "DAC..d", {768}, {}},
        {"paul", "NP....", {776}, {}},
        {"bhutan", "NP....", {780}, {}},
        {"bhutan", nullptr, {}, {780}},
        {"d'hondt", nullptr, {777}, {}},
        {"claens", "NPn...", {788}, {}},
        {"aert", "NPn...", {}, {789}},
        {"dirkx", nullptr, {797}, {}},
        {"vranckx", "NPn...", {794}, {}},
        {"tsjoeng", "NP....", {823}, {}},
        {"buijs", "NPn...", {594}, {}},
        {"vandevelde", nullptr, {827}, {}},
        {"hardware", nullptr, {836}, {}},
        {"software", nullptr, {912}, {}},
        {"computergame", nullptr, {876}, {}},
        {"game", nullptr, {}, {876}},
        {"coke", nullptr, {852}, {}},
        {"flash", nullptr, {389}, {}},
        {"race", nullptr, {902}, {}},
        {"trace", nullptr, {}, {902}},
        {"antibiotica", nullptr, {978}, {}},
        {"antiek", nullptr, {}, {978}},
        {"vergelijken", nullptr, {954}, {}},
        {"vertalen", nullptr, {962}, {}},
        {"gebeden", nullptr, {}, {961}},
        {"bestraffen", nullptr, {965}, {}},
        {"debut", nullptr, {804}, {933}},
        {"debutant", nullptr, {933}, {}},
        {"bovenop", nullptr, {1000}, {}},
        {"boven", nullptr, {}, {1000}},
        {"linnaeus", nullptr, {1024}, {}},
        {"ambassade", nullptr, {1199}, {}},
        {"ambassadeur", nullptr, {1257}, {1199}},
        {"museum", nullptr, {1034}, {}},
        {"museumstuk", nullptr, {1034}, {}},
        {"garage", nullptr, {1064}, {}},
        {"stage", nullptr, {1067}, {}},
        {"campagne", "NCns..", {1070}, {}},
        {"campagne", nullptr, {}, {1070}},
        {"trottoirs", nullptr, {1082}, {}},
        {"trottoir", "NCns..", {1083}, {}},
        {"concert", "NCns..", {1089}, {}},
        {"concerten", "NCnp..", {1090, 1239}, {}},
        {"concerts", "NCnp..", {1091}, {}},
        {"desserts", "NCnp..", {1091}, {}},
        {"vaccins", "NCnp..", {1097}, {}},
        {"vaccin", "NCns..", {1098}, {}},
        {"techniques", nullptr, {1189}, {}},
        {"genre", nullptr, {1132, 1129}, {}},
        {"muziekgenre", "NCns..", {1130, 1127}, {}},
        {"muziekgenre", nullptr, {}, {1130, 1127}},
        {"regime", "NCnsn.", {1134}, {}},
        {"regime", "NCnsm.", {}, {1134}},
        {"lopenden", "V.ppp", {1218}, {}},
        {"lopenden", nullptr, {}, {1218}},
        {"draaiende", "V.pps", {1226}, {}},
        {"lopende", "V.pps", {1225}, {}},
        {"draaien", "V.n.", {1247}, {}},
        {"werkte", "V.ii1s", {1242}, {}},
        {"werkten", "V.ii.p", {1239}, {}},
        {"chauffeur", nullptr, {1257}, {}},
        {"deur", nullptr, {}, {1257}},
        {"voedsel", "NCns..", {1261}, {}},
        {"actie", "NCns..", {1263}, {}},
        {"hamert", "V.ip3s", {1294}, {}},
        {"robert", "NPns..", {}, {1294}},
        {"vitrine", "NCns..", {1305}, {}},
        {"etappes", "NCnp..", {1324}, {}},
        {"negentien", "NCns..", {2089, 2171}, {}},
        {"negentien", "DACp..", {}, {2089, 2171}},
        {"negentien", nullptr, {2089, 2171}, {}},
        {"organisatie", nullptr, {2157, 2178}, {}},
        {"yahtzee", nullptr, {2216}, {}},
    };
    // Both lists test only whether a line occurs somewhere in the reading, not its position or how
    // often. Other rules may read the rest of the word without failing a case, so a word needs
    // only the lines it is there to show.
    for (const Case &c : cases) {
        Result r = run(c.part, c.tags);
        for (int line : c.required)
            EXPECT_TRUE(has(r.lines, line))
                << c.part << " " << (c.tags ? c.tags : "") << ": " << line << " expected";
        for (int line : c.forbidden)
            EXPECT_FALSE(has(r.lines, line))
                << c.part << " " << (c.tags ? c.tags : "") << ": " << line << " not expected";
    }
}

TEST_F(NlTrans, RecordAndTraces) {
    Result huis = run("huis", "_nld", 1);
    // The trace gets one text for each match, in reading order and with both frame bytes included.
    // The whole capture is compared, so this has to come before any other traced run in the test.
    EXPECT_EQ(trace.texts(3), "nl_lexique_transrules.r (626): rule applied\n"
                              "nl_lexique_transrules.r (2282): rule applied\n"
                              "nl_lexique_transrules.r (594): rule applied\n"
                              "nl_lexique_transrules.r (574): rule applied\n"
                              "nl_lexique_transrules.r (626): rule applied\n");
    // One rule per match, at its first byte: h, ui, s and the two frame bytes.
    ASSERT_EQ(huis.record.size(), 6u);
    EXPECT_GT(huis.record[0], 0);
    // Byte 3 is the i of ui, already read by the rule that starts at the u in byte 2.
    EXPECT_EQ(huis.record[3], 0);
    // A three-byte match leaves r, 0, 0 (line 1986 takes "der").
    Result kinderen = run("kinderen");
    size_t at = 4; // 0x02 k i n, then d
    EXPECT_EQ(lineOf(kinderen.record[at]), 1986);
    EXPECT_EQ(kinderen.record[at + 1], 0);
    EXPECT_EQ(kinderen.record[at + 2], 0);
    // Head length: wandelen's "del" (line 1977) then the next match starts at the e.
    Result wandelen = run("wandelen");
    ASSERT_EQ(lineOf(wandelen.record[4]), 1977);
    EXPECT_EQ(wandelen.record[5], 0);
    EXPECT_EQ(wandelen.record[6], 0);
    EXPECT_GT(wandelen.record[7], 0);
    // A newline is dropped: no rule, no trace, no record entry.
    auto lineCount = [this] {
        std::string t = trace.texts(3);
        return std::count(t.begin(), t.end(), '\n');
    };
    // The capture still holds the five texts from "huis", so only the growth after this point
    // belongs to the next run.
    const auto tracedBefore = lineCount();
    Result broken = run("a\nb", "_nld", 1);
    EXPECT_EQ(lineCount() - tracedBefore, static_cast<long>(broken.lines.size()));
    // The framed part has five bytes: 0x02, a, the newline, b and 0x03. Entries are stored without
    // a gap for the newline, so the four bytes that are read fill entries 0 to 3 and the unused
    // one is the last, not entry 2. After a newline, an entry's index is therefore no longer the
    // byte's position in the buffer.
    EXPECT_EQ(std::count(broken.record.begin(), broken.record.end(), -1), 1)
        << "the matches cover the four other bytes";
    EXPECT_EQ(broken.record[4], -1);
}

TEST_F(NlTrans, RefusedBuffers) {
    // Without its two NULs the buffer is refused and the outputs keep their values.
    std::string buffer = "\x02huis\x03xx";
    std::string text = "kept";
    size_t size = 77;
    // The given length of 6 ends at 0x03, and the two bytes after it are x instead of NUL.
    nl_runTransScanner(buffer.data(), 6, &text, &size, nullptr, nullptr, nullptr, 0, &module);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(size, 77u);
    // A part longer than the scanner's state stack serves is refused with a warning.
    std::string longPart = framed(std::string(100000, 'a'));
    // The length here is 100002, the frame bytes included. Unlike the missing NULs above, this
    // refusal is checked for its message, which is captured at level 2.
    nl_runTransScanner(longPart.data(), longPart.size() - 2, &text, &size, nullptr, nullptr,
                       nullptr, 0, &module);
    EXPECT_EQ(text, "kept");
    EXPECT_NE(trace.texts(2).find("too long"), std::string::npos);
    // The longest part the stack serves is read.
    std::string longest = framed(std::string(SCANNER_MAX_INPUT - 4, 'a'));
    // The record, the tags and the tag set are all null, so this call also shows that a part can
    // be read without them.
    nl_runTransScanner(longest.data(), longest.size() - 2, &text, &size, nullptr, nullptr, nullptr,
                       0, &module);
    // Until now size is 77 while text holds the four bytes of "kept", so the two can agree only if
    // this call has written its outputs.
    EXPECT_EQ(size, text.size());
    EXPECT_GT(size, 0u);
}

TEST_F(NlTrans, OriginOutsideTheGroups) {
    // The codes in OriginCodes run from 1 to 12, and these are the values just outside that range.
    // nl_runTransScanner takes tags and no origin, so the template scanner is called directly with
    // a context that carries the number.
    for (int origin : {0, 13}) {
        std::string buffer = framed("huis");
        const std::string before = buffer;
        TransScannerContext context{&tagSet, &module, nullptr, origin, 0};
        TextBuffer out;
        out.reset(16);
        std::vector<int> record(buffer.size() - 2, -1);
        // The scan must report success even though no rule applies: such an origin gives an empty
        // text and an untouched record, not a refusal. ASSERT ends the test here on failure,
        // before the outputs are looked at.
        ASSERT_TRUE(runTransScanner<nl_lex_trans_traits>(buffer.data(), buffer.size() - 2, context,
                                                         nl_transRuleOutputs, out, record.data()));
        // data() is tested first because building a std::string from a null pointer is undefined;
        // a null result counts as empty text.
        EXPECT_EQ(out.data() ? std::string(out.data()) : "", "") << origin;
        EXPECT_EQ(record, std::vector<int>(buffer.size() - 2, -1)) << origin;
        EXPECT_EQ(buffer, before);
    }
}

} // namespace
