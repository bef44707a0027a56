/*
 * Checks the Dutch morphology scanner and the rule records it reports. scan() frames a word, runs
 * the scanner in place and turns the record pointers it gets back into indexes of nlMorphRules,
 * the codes used throughout. rewrite() applies a record to a word by itself, so a test can see
 * which form a code makes, with or without a scan. Codes come in pairs for a rule line: the even
 * one goes from base to derived form, the odd one back. Scanner results are compared as ordered
 * vectors, so the order of analyses is tested too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/nl/nl_morph_scanner.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Hit {
    // Index into nlMorphRules. Flipping its lowest bit gives the record of the same line for the
    // other direction.
    int code;
    // Byte offset at which the matched ending starts. Position plus length is the size of the
    // word.
    int position;
    uint64_t length;
    bool operator==(const Hit &o) const {
        return code == o.code && position == o.position && length == o.length;
    }
};

// GoogleTest uses this to print the hits when a comparison fails.
std::ostream &operator<<(std::ostream &os, const Hit &h) {
    return os << h.code << "@(" << h.position << "," << h.length << ")";
}

// Defined before module, which keeps its address: objects in one source file are constructed in
// the order they are written.
test::CaptureTrace trace;
Reporter module{&trace, 1, nullptr, "nl_lexique"};

// The 190 codes every word's last byte gets from the rule of any last byte: -de, -te, -heid,
// -dom, then the 15 apostrophe endings and the 171 second members of compounds.
const std::vector<int> ANY_LAST = [] {
    std::vector<int> codes = {1509, 1511, 1548, 1550};
    // Steps of 2 keep to the even codes, which add an ending and so can apply to any word. (1962 -
    // 1592) / 2 + 1 gives 186 codes, and the four above make 190.
    for (int code = 1592; code <= 1962; code += 2)
        codes.push_back(code);
    return codes;
}();

std::vector<char> framed(const std::string &word) {
    std::vector<char> buffer(word.begin(), word.end());
    // The scanner needs a newline and two NULs behind the word. They are not counted in the size
    // it is given.
    buffer.insert(buffer.end(), {'\n', '\0', '\0'});
    return buffer;
}

// Every analysis of the word in the scanner's order; the buffer must come back as it went in.
std::vector<Hit> scan(const std::string &word) {
    std::vector<char> buffer = framed(word);
    LexResultList list;
    list.module = &module;
    // The reported records point into this table, which is what allows the subtraction below to
    // yield a code.
    list.table = nlMorphRules;
    list.reset(4);
    // A return of 0 does not mean that something was found: a buffer that is not scanned gives 0
    // as well.
    EXPECT_EQ(nl_runMorphScanner(buffer.data(), word.size(), list), 0);
    // The explicit length 3 is needed, as a string built from the bare literal would stop at its
    // first NUL.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    std::vector<Hit> out;
    for (const LexResult &r : list.results)
        out.push_back({static_cast<int>(r.record - nlMorphRules), r.position, r.length});
    return out;
}

// Expected hits for codes that share one position and length, in the order given.
std::vector<Hit> at(int position, uint64_t length, const std::vector<int> &codes) {
    std::vector<Hit> out;
    for (int code : codes)
        out.push_back({code, position, length});
    return out;
}

// The left side is taken by value, so it can be extended and returned without touching shared
// lists such as ANY_LAST.
std::vector<Hit> operator+(std::vector<Hit> a, const std::vector<Hit> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The form the record of code makes of word analysed at position.
std::string rewrite(const std::string &word, int code, int position) {
    const MorphRule &r = nlMorphRules[code];
    // The offset counts from the start of the match, not of the word. Code 1 on "manen" at
    // position 1 has offset 1, so it keeps "ma", drops the three letters "nen" and inserts "an",
    // giving "maan". The cut must lie within the word, or substr throws.
    size_t from = static_cast<size_t>(position) + r.offset;
    return word.substr(0, from) +
           std::string(reinterpret_cast<const char *>(r.replacement + 1), r.replacement[0]) +
           word.substr(from + r.removed);
}

} // namespace

TEST(NlMorph, RecordsPairBothDirectionsOfALine) {
    // An ASSERT, because the rows below index the table up to code 1963.
    ASSERT_EQ(nlMorphRuleCount, NL_MORPH_RECORDS);
    struct Row {
        int code;
        // The offset is the number of matched letters left alone before the cut; removed is how
        // many letters are dropped after them.
        int offset, removed;
        const char *insert;
        int line;
    } rows[] = {
        {0, 1, 2, "nen", 14},      {1, 1, 3, "an", 14},          {2, 1, 2, "ren", 15},
        {3, 1, 3, "ar", 15},       {318, 3, 0, "den", 189},      {319, 3, 3, "", 189},
        {596, 2, 2, "adjes", 342}, {597, 2, 5, "de", 342},       {598, 2, 2, "adje", 343},
        {599, 2, 4, "de", 343},    {1295, 1, 0, "t", 721},       {1548, 1, 0, "heid", 894},
        {1549, 0, 4, "", 894},     {1609, 0, 2, "", 954},        {1612, 1, 0, "'de", 958},
        {1613, 0, 3, "", 958},     {1851, 0, 10, "", 1096},      {1958, 1, 0, "water", 1150},
        {1959, 0, 5, "", 1150},    {1962, 1, 0, "voudig", 1155}, {1963, 0, 6, "", 1155},
    };
    for (const Row &row : rows) {
        const MorphRule &r = nlMorphRules[row.code];
        EXPECT_EQ(r.offset, row.offset) << row.code;
        EXPECT_EQ(r.removed, row.removed) << row.code;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.replacement + 1), r.replacement[0]),
                  row.insert)
            << row.code;
        EXPECT_EQ(r.line, row.line) << row.code;
        // Even codes have direction 0 and odd codes direction 1.
        EXPECT_EQ(r.direction, row.code % 2) << row.code;
        EXPECT_EQ(r.recursive, 0) << row.code;
        // The two records of a line share its tag pairs; each removes what the other inserts.
        const MorphRule &other = nlMorphRules[row.code ^ 1];
        // This compares pointers: both records hold the same list, not two equal ones.
        EXPECT_EQ(other.conditions, r.conditions) << row.code;
        EXPECT_EQ(other.line, r.line) << row.code;
        // Code 596 removes 2 letters and inserts "adjes", so 597 has to remove 5 and insert the 2
        // letters "de". The lengths must agree crosswise for one to undo the other.
        EXPECT_EQ(other.removed, r.replacement[0]) << row.code;
    }
    // Line 14's pairs, base to derived, each serving both directions.
    const char *expected[][2] = {
        {"NCns..", "NCnp.."}, {"NPns..", "NPnp.."}, {"V.ip1s", "V.ip.p"}, {"V.ip1s", "V.n."}};
    const MorphTagCondition *c = nlMorphRules[0].conditions;
    for (const auto &pair : expected) {
        // An ASSERT, as the checks after it read through the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->first, pair[0]);
        EXPECT_STREQ(c->second, pair[1]);
        EXPECT_EQ(c->useA, 1);
        EXPECT_EQ(c->useB, 1);
        c = c->next;
    }
    // The list ends after the four expected pairs.
    EXPECT_EQ(c, nullptr);
    EXPECT_STREQ(nlMorphRules[1962].conditions->first, ".");
    EXPECT_STREQ(nlMorphRules[1962].conditions->second, "AQs..");
}

// One rule line a code pair, lines 14 to 1155 in code order, the 982 lines all written; between
// two lines, no more pairs than free lines (a set still growing must keep room for the rest).
TEST(NlMorph, LinesRiseWithTheirCodesAndLeaveRoomForTheRest) {
    int lastLine = 13, lastPair = -1, written = 0;
    for (size_t pair = 0; pair < NL_MORPH_RECORDS / 2; ++pair) {
        const int line = nlMorphRules[2 * pair].line;
        // Skipped without moving lastPair, so a reserved pair still counts in the distance to the
        // next written one.
        if (line == 0)
            continue; // a reserved pair
        ++written;
        EXPECT_EQ(nlMorphRules[2 * pair + 1].line, line) << pair;
        EXPECT_GT(line, lastLine) << "code " << 2 * pair;
        // Pairs may not advance faster than lines. Over the whole table, 982 pairs are spread over
        // 1155 - 13 = 1142 lines, the remaining lines carrying no rule.
        EXPECT_LE(static_cast<int>(pair) - lastPair, line - lastLine) << "code " << 2 * pair;
        lastLine = line;
        lastPair = static_cast<int>(pair);
    }
    EXPECT_EQ(lastLine, 1155);
    EXPECT_EQ(lastPair, 981);
    // With 981 as the last pair, 982 written ones mean that no pair below it is reserved.
    EXPECT_EQ(written, 982);
}

TEST(NlMorph, SuffixPatternsPushTheirCodesAtTheirPosition) {
    // Hits come by rising position, so the longest matching ending is first: "anen" at 1, then
    // "nen", "en" and the last "n". Position and length add up to 5 in each group.
    EXPECT_EQ(scan("manen"), at(1, 4, {1}) + at(2, 3, {358, 1513, 1525, 1537}) +
                                 at(3, 2, {480, 482, 140}) + at(4, 1, ANY_LAST) + at(4, 1, {1295}));
    EXPECT_EQ(rewrite("manen", 1, 1), "maan");
    EXPECT_EQ(rewrite("maan", 0, 1), "manen");
    // A match may cover the whole word: the apostrophe ending is found at position 0 with nothing
    // in front of it.
    EXPECT_EQ(scan("'s"), at(0, 2, {1609}) + at(1, 1, ANY_LAST) + at(1, 1, {1295}) +
                              at(1, 1, {228, 230})); // s$: the diminutives -sje and -sjes
    // Offset 0 keeps none of the matched letters, so the cut falls on the apostrophe itself.
    EXPECT_EQ(rewrite("tv's", 1609, 2), "tv");
    EXPECT_EQ(scan("blad"),
              at(1, 3, {318, 792, 1134, 1136}) + at(3, 1, ANY_LAST) + at(3, 1, {1295}));
    // Position 1 plus offset 3 is the end of the word, and nothing is removed: "den" is simply
    // appended.
    EXPECT_EQ(rewrite("blad", 318, 1), "bladden");
    EXPECT_EQ(scan("bladden"), at(1, 6, {319}) + at(3, 4, {1524}) +
                                   at(4, 3, {358, 1513, 1525, 1537}) + at(5, 2, {480, 482, 140}) +
                                   at(6, 1, ANY_LAST) + at(6, 1, {1295}));
    EXPECT_EQ(rewrite("bladden", 319, 1), "blad");
    // Position 4 plus offset 2 keeps "limona"; "de" goes and "adjes" follows.
    EXPECT_EQ(rewrite("limonade", 596, 4), "limonaadjes");
    EXPECT_EQ(rewrite("zeewater", 1959, 3), "zee");
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(scan("\xEF"
                   "ek"),
              at(0, 3, {36}) + at(2, 1, ANY_LAST) + at(2, 1, {1295}));
    // Bytes outside the rules' letters: only the rule of any last byte.
    EXPECT_EQ(scan("ABC"), at(2, 1, ANY_LAST));
    EXPECT_EQ(ANY_LAST.size(), 190u);
}

// The whole rule set's worked rows: bladen's 199 analyses in their order, the 194 of "a", the
// whole word "aanwijzingen" as a second member.
TEST(NlMorph, TheWorkedWordsGetTheirAnalyses) {
    // The total of 199 is 1 + 4 + 3 for the longer endings, then 190 for any last byte and 1 for
    // the final "n".
    const std::vector<Hit> bladen = scan("bladen");
    EXPECT_EQ(bladen, at(2, 4, {1345}) + at(3, 3, {358, 1513, 1525, 1537}) +
                          at(4, 2, {480, 482, 140}) + at(5, 1, ANY_LAST) + at(5, 1, {1295}));
    EXPECT_EQ(bladen.size(), 199u);
    const std::vector<Hit> a = scan("a");
    // The single letter is both first and last byte, so the 190 common codes and the four of a
    // final "a" all sit at position 0.
    EXPECT_EQ(a, at(0, 1, ANY_LAST) + at(0, 1, {69, 302, 528, 530}));
    EXPECT_EQ(a.size(), 194u);
    const std::vector<Hit> aanwijzingen = scan("aanwijzingen");
    // An ASSERT, since front() on an empty vector is undefined.
    ASSERT_FALSE(aanwijzingen.empty());
    // All 12 letters match as a second member, which puts this hit ahead of those for shorter
    // endings. Applying it here would leave an empty first member.
    EXPECT_EQ(aanwijzingen.front(), (Hit{1849, 0, 12}));
    for (size_t i = 1; i < aanwijzingen.size(); ++i)
        EXPECT_GT(aanwijzingen[i].position, 0) << aanwijzingen[i];
}

// Each family of the inflections and diminutives: some analysis the scanner reports of the word
// makes the other form, with the tag the record's first pair gives the derived side.
TEST(NlMorph, EachFamilyReachesItsOtherForm) {
    const struct {
        // The tag belongs to the derived side, whichever way the row runs: "talen" to "taal" and
        // "taal" to "talen" both name "NCnp..".
        const char *word, *form, *derivedTag;
    } cases[] = {
        {"talen", "taal", "NCnp.."},
        {"taal", "talen", "NCnp.."},
        {"nemen", "neem", "NCnp.."},
        {"brieven", "brief", "NCnp.."},
        {"huizen", "huis", "NCnp.."},
        {"stenen", "steen", "NCnp.."},
        {"kamers", "kamer", "NCnp.."},
        {"tantes", "tante", "NCnp.."},
        {"foto's", "foto", "NCnp.."},
        {"caf\xE9s", "caf\xE9", "NCnp.."},
        {"zee\xEBn", "zee", "NCnp.."},
        {"industrie\xEBn", "industrie", "NCnp.."},
        {"kinderen", "kind", "NCnp.."},
        {"kalveren", "kalf", "NCnp.."},
        {"lammeren", "lam", "NCnp.."},
        {"woningen", "woning", "NCnp.."},
        {"mogelijkheden", "mogelijkheid", "NCnp.."},
        {"universiteiten", "universiteit", "NCnp.."},
        {"ballen", "bal", "NCnp.."},
        {"bakken", "bak", "NCnp.."},
        {"bedden", "bed", "NCnp.."},
        {"bussen", "bus", "NCnp.."},
        {"boekje", "boek", "NCdsn."},
        {"huisjes", "huis", "NCdp.."},
        {"stoeltje", "stoel", "NCdsn."},
        {"autootjes", "auto", "NCdp.."},
        {"boompje", "boom", "NCdsn."},
        {"filmpje", "film", "NCdsn."},
        {"balletje", "bal", "NCdsn."},
        {"dingetjes", "ding", "NCdp.."},
        {"koninkje", "koning", "NCdsn."},
        {"grote", "groot", "AQs.."},
        {"lieve", "lief", "AQs.."},
        {"boze", "boos", "AQs.."},
        {"groter", "groot", "ACs.."},
        {"grootst", "groot", "ASs.."},
        {"fijner", "fijn", "ACs.."},
        {"lager", "laag", "ACs.."},
        {"maakt", "maken", "V.ip3s"},
        {"leefde", "leven", "V.ii1s"},
        {"hoorden", "horen", "V.ii.p"},
        {"praatte", "praten", "V.ii1s"},
        {"bakt", "bakken", "V.ip3s"},
        {"belde", "bellen", "V.ii1s"},
        {"klopten", "kloppen", "V.ii.p"},
        {"mooie", "mooi", "AQs.."},
        {"lekkerder", "lekker", "ACs.."},
        {"rode", "rood", "AQs.."},
        {"wolven", "wolf", "NCnp.."},
        {"werven", "werf", "NCnp.."},
        {"halzen", "hals", "NCnp.."},
        {"beurzen", "beurs", "NCnp.."},
        {"ganzen", "gans", "NCnp.."},
        {"leraars", "leraar", "NCnp.."},
        {"chauffeurs", "chauffeur", "NCnp.."},
        {"families", "familie", "NCnp.."},
        {"albums", "album", "NCnp.."},
        {"musici", "musicus", "NCnp.."},
        {"crises", "crisis", "NCnp.."},
        {"kooplieden", "koopman", "NCnp.."},
        {"kooplui", "koopman", "NCnp.."},
        {"hoofdsteden", "hoofdstad", "NCnp.."},
        {"witte", "wit", "AQs.."},
        {"witter", "wit", "ACs.."},
        {"snelle", "snel", "AQs.."},
        {"domme", "dom", "AQs.."},
        {"knapper", "knap", "ACs.."},
        {"frisse", "fris", "AQs.."},
        {"laffe", "laf", "AQs.."},
        {"vlugger", "vlug", "ACs.."},
        {"starre", "star", "AQs.."},
        {"dikke", "dik", "AQs.."},
        {"zwakker", "zwak", "ACs.."},
        {"snelst", "snel", "ASs.."},
        {"liep", "lopen", "V.ii1s"},
        {"kwamen", "komen", "V.ii.p"},
        {"gaf", "geven", "V.ii1s"},
        {"namen", "nemen", "V.ii.p"},
        {"zag", "zien", "V.ii1s"},
        {"ging", "gaan", "V.ii1s"},
        {"stonden", "staan", "V.ii.p"},
        {"deed", "doen", "V.ii1s"},
        {"sloeg", "slaan", "V.ii1s"},
        {"reden", "rijden", "V.ii.p"},
        {"schreef", "schrijven", "V.ii1s"},
        {"bleven", "blijven", "V.ii.p"},
        {"keek", "kijken", "V.ii1s"},
        {"vonden", "vinden", "V.ii.p"},
        {"dronk", "drinken", "V.ii1s"},
        {"hielp", "helpen", "V.ii1s"},
        {"begonnen", "beginnen", "V.ii.p"},
        {"sprak", "spreken", "V.ii1s"},
        {"lazen", "lezen", "V.ii.p"},
        {"vergat", "vergeten", "V.ii1s"},
        {"zat", "zitten", "V.ii1s"},
        {"lagen", "liggen", "V.ii.p"},
        {"hield", "houden", "V.ii1s"},
        {"vielen", "vallen", "V.ii.p"},
        {"riep", "roepen", "V.ii1s"},
        {"sliepen", "slapen", "V.ii.p"},
        {"liet", "laten", "V.ii1s"},
        {"wisten", "weten", "V.ii.p"},
        {"dacht", "denken", "V.ii1s"},
        {"brachten", "brengen", "V.ii.p"},
        {"kocht", "kopen", "V.ii1s"},
        {"zochten", "zoeken", "V.ii.p"},
        {"kon", "kunnen", "V.ii1s"},
        {"konden", "kunnen", "V.ii.p"},
        {"verliep", "verlopen", "V.ii1s"},
        {"opstonden", "opstaan", "V.ii.p"},
        {"heeft", "hebben", "V.ip3s"},
        {"heb", "hebben", "V.ip1s"},
        {"hadden", "hebben", "V.ii.p"},
        {"werd", "worden", "V.ii1s"},
        {"zal", "zullen", "V.ip1s"},
        {"zouden", "zullen", "V.ii.p"},
        {"kan", "kunnen", "V.ip1s"},
        {"mocht", "mogen", "V.ii1s"},
        {"wil", "willen", "V.ip1s"},
        {"moesten", "moeten", "V.ii.p"},
        {"komt", "komen", "V.ip3s"},
        {"kom", "komen", "V.ip1s"},
        {"gaat", "gaan", "V.ip3s"},
        {"staat", "staan", "V.ip3s"},
        {"doet", "doen", "V.ip3s"},
        {"ziet", "zien", "V.ip3s"},
        {"ga", "gaan", "V.ip1s"},
        {"zie", "zien", "V.ip1s"},
        {"drinkbaar", "drinken", "AQs.."},
        {"maakbaar", "maken", "AQs.."},
        {"betaalbaar", "betalen", "AQs.."},
        {"leesbaar", "lezen", "AQs.."},
        {"herkenbaar", "herkennen", "AQs.."},
        {"controleerbaar", "controleren", "AQs.."},
        {"vriendelijk", "vriend", "AQs.."},
        {"natuurlijk", "natuur", "AQs.."},
        {"wettelijk", "wet", "AQs.."},
        {"zakelijk", "zaak", "AQs.."},
        {"dodelijk", "dood", "AQs.."},
        {"mannelijk", "man", "AQs.."},
        {"machtig", "macht", "AQs.."},
        {"gelukkig", "geluk", "AQs.."},
        {"nodig", "nood", "AQs.."},
        {"zonnig", "zon", "AQs.."},
        {"werker", "werken", "NCns.."},
        {"loper", "lopen", "NCns.."},
        {"schrijver", "schrijven", "NCns.."},
        {"lerares", "leraar", "NCns.."},
        {"zangeres", "zanger", "NCns.."},
        {"koningin", "koning", "NCns.."},
        {"hoogte", "hoog", "NCns.."},
        {"lengte", "lang", "NCns.."},
        {"grootte", "groot", "NCns.."},
        {"genadeloos", "genade", "AQs.."},
        {"nutteloze", "nut", "AQs.."},
        {"straffeloos", "straf", "AQs.."},
        {"hopeloos", "hoop", "AQs.."},
        {"eindeloos", "eind", "AQs.."},
        {"kinderloos", "kind", "AQs.."},
        {"vriendschap", "vriend", "NCns.."},
        {"kennis", "kennen", "NCns.."},
        {"gebeurtenis", "gebeuren", "NCns.."},
        {"bakkerij", "bakker", "NCns.."},
        {"werkster", "werken", "NCns.."},
        {"leerling", "leren", "NCns.."},
        {"vreemdeling", "vreemd", "NCns.."},
        {"lafaard", "laf", "NCns.."},
        {"lomperd", "lomp", "NCns.."},
        {"socialist", "socialisme", "NCns.."},
        {"socialistisch", "socialist", "AQs.."},
        {"economisch", "economie", "AQs.."},
        {"technisch", "techniek", "AQs.."},
        {"stabiliteit", "stabiel", "NCns.."},
        {"flexibiliteit", "flexibel", "NCns.."},
        {"activiteit", "actief", "NCns.."},
        {"populariteit", "populair", "NCns.."},
        {"normaliteit", "normaal", "NCns.."},
        {"politicus", "politiek", "NCns.."},
        {"productie", "produceren", "NCns.."},
        {"informatie", "informeren", "NCns.."},
        {"intelligentie", "intelligent", "NCns.."},
        {"tolerantie", "tolerant", "NCns.."},
        {"masseuse", "masseur", "NCns.."},
        {"directrice", "directeur", "NCns.."},
        {"bioloog", "biologie", "NCns.."},
        {"fotograaf", "fotografie", "NCns.."},
        {"astronoom", "astronomie", "NCns.."},
        {"rijkere", "rijker", "ACs.."},
        {"rijkste", "rijkst", "ASs.."},
        {"rijkst", "rijker", "ASs.."},
        {"mooist", "mooi", "ASs.."},
        {"nieuwst", "nieuw", "ASs.."},
        {"bouwde", "bouwden", "V.ii1s"},
        {"speelde", "speelden", "V.ii1s"},
        {"hoorde", "hoorden", "V.ii1s"},
        {"noemde", "noemden", "V.ii1s"},
        {"woonde", "woonden", "V.ii1s"},
        {"werkte", "werkten", "V.ii1s"},
        {"werkt", "werkte", "V.ip3s"},
        {"werkt", "werkten", "V.ip3s"},
        {"twintigste", "twintig", "DAO..."},
        {"achtste", "acht", "DAO..."},
    };
    for (const auto &c : cases) {
        const std::string word = c.word;
        bool found = false;
        // Most hits of a word do not lead to the wanted form, as the 190 common codes are among
        // them. One that gives both form and tag is enough.
        for (const Hit &h : scan(word)) {
            const MorphRule &r = nlMorphRules[h.code];
            // A record without tag pairs cannot satisfy a row, and the null test keeps its list
            // from being read. Just the first pair is compared: code 1 turns "manen" into "maan"
            // and its first pair has "NCnp.." as second tag, so it would count.
            if (rewrite(word, h.code, h.position) == c.form && r.conditions &&
                std::string(r.conditions->second) == c.derivedTag)
                found = true;
        }
        EXPECT_TRUE(found) << c.word << " to " << c.form;
    }
}

// What the inflection, diminutive, derivation and compound records make of a word.
TEST(NlMorph, RecordsRewriteInflectionsDerivationsAndCompounds) {
    // These rows skip the scanner and name code and position by hand, so they test the letters a
    // record changes, not whether it is reported. The form need not be a real word: 1524 takes the
    // "d" out of "hoorden" and leaves "hooren", with its double vowel.
    const struct {
        const char *word;
        // The position has to be where the scanner would start the match, since the record's
        // offset counts from there. For "verkeersaanwijzingen" that is 8, just behind "verkeers".
        int code, position;
        const char *form;
    } cases[] = {
        {"musea", 69, 4, "museum"},
        {"centrum", 68, 5, "centra"},
        {"oma", 302, 2, "oma's"},
        {"oma's", 303, 2, "oma"},
        {"oma", 528, 2, "omaatjes"},
        {"omaatje", 531, 2, "oma"},
        {"draden", 1345, 2, "draad"},
        {"draad", 1344, 2, "draden"},
        {"ziekten", 140, 5, "ziekte"},
        {"ziekte", 141, 5, "ziekten"},
        {"wandeling", 359, 5, "wandelen"},
        {"wandelen", 358, 5, "wandeling"},
        {"zon", 480, 1, "zonnen"},
        {"zonnetje", 483, 1, "zon"},
        {"rijker", 1512, 3, "rijken"},
        {"rijken", 1513, 3, "rijker"},
        {"werkten", 1536, 3, "werken"},
        {"hoorden", 1524, 3, "hooren"},
        {"werkte", 1510, 4, "werk"},
        {"werk", 1511, 3, "werkte"},
        {"koning", 1550, 5, "koningdom"},
        {"havo'ers", 1595, 4, "havo"},
        {"denksysteem", 1845, 4, "denk"},
        {"denk", 1844, 3, "denksysteem"},
        {"verkeersaanwijzingen", 1849, 8, "verkeers"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rewrite(c.word, c.code, c.position), c.form) << c.word << " " << c.code;
}

TEST(NlMorph, DriverScansInPlaceAndKeepsNothing) {
    // An empty word has no last byte, so even the 190 common codes are absent.
    EXPECT_TRUE(scan("").empty());
    // Without its two NULs the buffer is not scanned.
    std::vector<char> open = {'b', 'l', 'a', 'd', '\n', 'x', 'x'};
    LexResultList list;
    list.table = nlMorphRules;
    EXPECT_EQ(nl_runMorphScanner(open.data(), 4, list), 0);
    EXPECT_TRUE(list.results.empty());
    // Two calls agree; positions rise, every match ends the word, no code twice.
    const std::string word = "aanwijzingwaterheid";
    std::vector<Hit> first = scan(word);
    // A second scan gives the same hits, so the first has left nothing behind that changes the
    // result.
    EXPECT_EQ(scan(word), first);
    std::set<int> codes;
    int position = 0;
    for (const Hit &h : first) {
        // Equal positions are allowed, because one ending can carry many codes; a step back is
        // not.
        EXPECT_GE(h.position, position);
        position = h.position;
        EXPECT_EQ(h.position + h.length, word.size());
        // insert() reports false in second for a code already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(codes.insert(h.code).second) << h.code;
    }
    EXPECT_TRUE(codes.count(1549));
    EXPECT_FALSE(codes.count(1851) || codes.count(1959)); // they do not end the word
    // The longest word scanned, and one byte more, which gets no analysis.
    EXPECT_EQ(scan(std::string(NL_MORPH_WORD_MAX, 'x')).size(), ANY_LAST.size() + 1);
    // A word over the limit is not cut down to fit; it gets an empty list.
    EXPECT_TRUE(scan(std::string(NL_MORPH_WORD_MAX + 1, 'x')).empty());
}
