/*
 * Checks the Spanish morphology scanner and the generated tables it works from, esMorphPatterns,
 * esMorphPatternCodes and esMorphRules. A word goes through scan(), which frames it, runs
 * es_runMorphScanner on a fresh LexResultList and turns each record pointer back into its index,
 * the code the expectations are written in. The scanner tests compare these hits in order, by
 * count, or after a refused buffer or a thrown error. The table tests read the arrays directly:
 * patterns against a golden list on disk, codes per pattern, and the fields of paired records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/es/es_cutter.h"
#include "modules/es/es_morph_scanner.h"
#include "support/capture_trace.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// A code is an index into esMorphRules; position and length give the bytes of the word that the
// rule matched, counted from 0. In "cantaba", 2527@(4,3) is record 2527 matched on "aba".
struct Hit {
    int code;
    int position;
    uint64_t length;
    // Comparing vectors of hits with EXPECT_EQ needs this equality, and all three fields count,
    // since one code may be found at several places in a word.
    bool operator==(const Hit &o) const {
        return code == o.code && position == o.position && length == o.length;
    }
};

// googletest prints a hit through this operator when a comparison fails; without it the report
// would show raw bytes.
std::ostream &operator<<(std::ostream &os, const Hit &h) {
    return os << h.code << "@(" << h.position << "," << h.length << ")";
}

// Declared before the reporter that points to it, so it is constructed first and destroyed last.
// The lists of all the tests here share both objects.
test::CaptureTrace trace;
Reporter module{&trace, 1, nullptr, "es_lexique"};

// The list must carry the table before a scan, because pushing a code without one throws, as
// AFailingActionReleasesTheScanner relies on. Setting it to esMorphRules also makes the
// subtraction in hits() valid.
LexResultList newList() {
    LexResultList list;
    list.module = &module;
    list.table = esMorphRules;
    list.reset(10);
    return list;
}

// The word framed as the lexique frames it: its bytes, a newline and two NULs.
std::vector<char> framed(const std::string &word) {
    // The length handed to the scanner is that of the bare word, so these three bytes lie beyond
    // it: "a" fills four bytes but is scanned with length 1.
    std::vector<char> buffer(word.begin(), word.end());
    buffer.push_back('\n');
    buffer.push_back('\0');
    buffer.push_back('\0');
    return buffer;
}

// Each result points at its record within esMorphRules, so subtracting the start of the array
// gives the code. This holds only for lists whose table is that same array.
std::vector<Hit> hits(const LexResultList &list) {
    std::vector<Hit> out;
    for (const LexResult &r : list.results)
        out.push_back({static_cast<int>(r.record - esMorphRules), r.position, r.length});
    return out;
}

// Every result of the word, in the scanner's order; the buffer must come back as it went in.
std::vector<Hit> scan(const std::string &word) {
    std::vector<char> buffer = framed(word);
    LexResultList list = newList();
    // The scanner works on the buffer itself, hence the copy made by framed() and the comparison
    // afterwards. The explicit length 3 there keeps the two NULs, which a plain C string would cut
    // off.
    EXPECT_EQ(es_runMorphScanner(buffer.data(), word.size(), &list), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    return hits(list);
}

// Looks a rule up by its exact spelling, so "[a]" and "a" are different rules here. The && lets
// nth count down on matching texts only: nth 0 takes the first match, nth 1 the second. Gives
// nullptr when there are too few matches.
const MorphPattern *ruleOf(const char *text, int nth = 0) {
    for (size_t i = 0; i < esMorphPatternCount; i++)
        if (std::strcmp(esMorphPatterns[i].text, text) == 0 && nth-- == 0)
            return &esMorphPatterns[i];
    return nullptr;
}

// A rule owns the slice of esMorphPatternCodes that starts at first and holds count entries. A
// null rule gives an empty vector, so a misspelt pattern shows up as a failed comparison and not
// as a crash.
std::vector<int> codesOf(const MorphPattern *p) {
    if (!p)
        return {};
    return std::vector<int>(esMorphPatternCodes + p->first,
                            esMorphPatternCodes + p->first + p->count);
}

// The codes of the written rule with that text, as hits at (position, length).
struct Group {
    std::vector<int> codes;
    int position;
    uint64_t length;
};

// Codes of one group share a place, so {{4, 28}, 4, 2} becomes 4@(4,2) followed by 28@(4,2). The
// order of groups and of codes is kept, because the comparison is sensitive to it.
std::vector<Hit> flatten(const std::vector<Group> &groups) {
    std::vector<Hit> out;
    for (const Group &g : groups)
        for (int c : g.codes)
            out.push_back({c, g.position, g.length});
    return out;
}

// Taken from the table because the rule carries 60 codes; CodesOfTellingRules checks their number
// and both ends. The lists below are written out by hand and hold the codes of a final "a", "o"
// and "e".
const std::vector<int> anyFirst = codesOf(ruleOf("^."));
const std::vector<int> finalA = {7, 2599, 2611, 2970, 2972, 2980, 3010, 3012};
const std::vector<int> finalO = {6, 22, 30, 2287, 2293, 2305, 2966, 2968, 2978, 3006, 3008};
const std::vector<int> finalE = {24, 2319, 2593, 2962, 2964};

TEST(EsMorphScan, ResultsInTheScannersOrder) {
    struct Case {
        const char *word;
        std::vector<Group> expected;
    };
    // Positions rise through a word, and at one position longer matches come first: "antirrobo"
    // yields lengths 6, 4 and 1 at position 0. Rules for endings match before a newline only, so
    // the first "a" of "cantaba" gives no finalA. In "ab\ncd" the inner newline ends one word and
    // starts another, hence anyFirst at 0 and again at 3. Letter case matters: "Antirrobo" loses
    // the prefix rules.
    const std::vector<Case> cases = {
        {"", {}},
        {"a",
         {{{26}, 0, 1},
          {{2315}, 0, 1},
          {finalA, 0, 1},
          {anyFirst, 0, 1},
          {{3022}, 0, 1},
          {{3052}, 0, 1},
          {{3025}, 0, 1}}},
        {"cantaba",
         {{anyFirst, 0, 1},
          {{2527}, 4, 3},
          {{5}, 5, 2},
          {{21}, 5, 2},
          {{26}, 6, 1},
          {{2315}, 6, 1},
          {finalA, 6, 1}}},
        {"antirrobo",
         {{{3019}, 0, 6},
          {{3021}, 0, 4},
          {anyFirst, 0, 1},
          {{3022}, 0, 1},
          {{3052}, 0, 1},
          {{3025}, 0, 1},
          {finalO, 8, 1}}},
        {"Antirrobo", {{anyFirst, 0, 1}, {finalO, 8, 1}}},
        {"anduve",
         {{{1623}, 0, 6},
          {anyFirst, 0, 1},
          {{3022}, 0, 1},
          {{3052}, 0, 1},
          {{3025}, 0, 1},
          {{1671}, 3, 3},
          {{4, 28}, 4, 2},
          {{2101}, 4, 2},
          {{2315}, 5, 1},
          {finalE, 5, 1}}},
        {"casas",
         {{anyFirst, 0, 1},
          {{29}, 2, 3},
          {{43}, 2, 3},
          {{27}, 3, 2},
          {{58}, 3, 2},
          {{31, 2307, 2627, 2639}, 3, 2},
          {{102}, 4, 1},
          {{18, 42}, 4, 1},
          {{2958, 2960, 2990, 2992, 3014}, 4, 1},
          {{2976}, 4, 1}}},
        {"maestro", {{anyFirst, 0, 1}, {{3}, 1, 2}, {finalO, 6, 1}}},
        {"aeae",
         {{{3}, 0, 2},
          {anyFirst, 0, 1},
          {{3022}, 0, 1},
          {{3052}, 0, 1},
          {{3025}, 0, 1},
          {{4, 28}, 2, 2},
          {{3}, 2, 2},
          {{2315}, 3, 1},
          {finalE, 3, 1}}},
        {"kiwi", {{anyFirst, 0, 1}, {{46}, 3, 1}}},
        {"w", {{anyFirst, 0, 1}}},
        {"poeta",
         {{anyFirst, 0, 1},
          {{3048, 3066, 3096}, 0, 1},
          {{1}, 1, 2},
          {{5}, 3, 2},
          {{21}, 3, 2},
          {{26}, 4, 1},
          {{2315}, 4, 1},
          {finalA, 4, 1}}},
        {"ab\ncd",
         {{anyFirst, 0, 1},
          {{3022}, 0, 1},
          {{3052}, 0, 1},
          {{3025}, 0, 1},
          {{20, 44}, 1, 1},
          {{106}, 1, 1},
          {anyFirst, 3, 1},
          {{102}, 4, 1},
          {{18, 42}, 4, 1},
          {{2958, 2960, 2990, 2992, 3014}, 4, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scan(c.word), flatten(c.expected)) << c.word;
}

TEST(EsMorphScan, CountsOfWholeWords) {
    // The totals follow from the groups of the test before: "a" gives 60 codes of "^.", 8 of
    // finalA and 5 single ones, 73 in all. The word of 20006 bytes has the first letter and the
    // ending of "cantaba", and so the same count.
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"a", 73},         {"cantaba", 73},
        {"antirrobo", 76}, {"Antirrobo", 71},
        {"anduve", 74},    {"casas", 77},
        {"maestro", 72},   {"ab\ncd", 134},
        {"caWsa", 72},     {std::string(20000, 'c') + "antaba", 73},
        {"", 0},
    };
    for (const auto &[word, count] : cases)
        EXPECT_EQ(scan(word).size(), count) << word;
}

TEST(EsMorphScan, TheWordsOfACutSentence) {
    test::ModuleHarness h("es-ES");
    h.param("deaccentuate", "0");
    h.start<EsCutterModule>();
    auto text = std::make_unique<TxtItem>();
    text->text = "el maestro cantaba";
    text->encoding = TESSIVANE_CP1252;
    h.feed(std::move(text));
    h.flush();
    std::vector<std::string> words;
    // The output may hold items of other types, or items without a word; the type is tested before
    // the cast, which is unchecked.
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST && static_cast<const LngstItem &>(*item).word)
            words.push_back(static_cast<const LngstItem &>(*item).word.get());
    ASSERT_EQ(words, (std::vector<std::string>{"el", "maestro", "cantaba"}));
    // The same counts as for the bare words in CountsOfWholeWords, so the text coming out of the
    // cutter scans like a literal.
    EXPECT_EQ(scan(words[1]).size(), 72u);
    EXPECT_EQ(scan(words[2]).size(), 73u);
}

TEST(EsMorphScan, AnInnerNulIsAnyOtherByte) {
    // The explicit length keeps the NUL inside the string. The scanner must go by the length it is
    // given: stopping at the NUL would lose the hits on the ending "sa".
    EXPECT_EQ(scan(std::string("ca\0sa", 5)), scan("caWsa"));
    EXPECT_EQ(scan(std::string("\0", 1)), scan("W"));
}

TEST(EsMorphScan, AStemClassKeepsOutItsLetter) {
    // Even codes only, since the odd ones of the range belong to the opposite direction and hang
    // on other patterns. The filter below spans 766 to 779 so that a stray odd code would show as
    // well.
    const std::vector<int> oldar = {766, 768, 770, 772, 774, 776, 778};
    EXPECT_EQ(codesOf(ruleOf("[^g]oldar")), oldar);
    std::vector<Hit> expected;
    for (int c : oldar)
        expected.push_back({c, 0, 6});
    // The class consumes a letter, so the match in "soldar" starts at the "s" and is 6 long.
    // "goldar" has the excluded letter there, and "oldar" has no letter at all for the class to
    // take.
    std::vector<Hit> found;
    for (const Hit &h : scan("soldar"))
        if (h.code >= 766 && h.code <= 779)
            found.push_back(h);
    EXPECT_EQ(found, expected);
    for (const char *word : {"goldar", "oldar"})
        for (const Hit &h : scan(word))
            EXPECT_FALSE(h.code >= 766 && h.code <= 779) << word << " " << h;
}

TEST(EsMorphScan, TheDriverLeavesTheListToItsCaller) {
    // A buffer without its two NULs is refused: nothing scanned, result 0.
    std::vector<char> buffer = framed("cantaba");
    buffer.back() = 'x';
    LexResultList list = newList();
    // A word that was scanned also returns 0, so the empty list is what tells a refusal apart:
    // "cantaba" would otherwise leave 73 results.
    EXPECT_EQ(es_runMorphScanner(buffer.data(), 7, &list), 0);
    EXPECT_TRUE(list.results.empty());
    // Two calls with one list keep the results of both.
    std::vector<char> a = framed("a"), w = framed("w");
    EXPECT_EQ(es_runMorphScanner(a.data(), 1, &list), 0);
    EXPECT_EQ(es_runMorphScanner(w.data(), 1, &list), 0);
    // "a" brings 73 results and "w" the 60 of "^." alone; a driver that reset the list would leave
    // just 60.
    EXPECT_EQ(list.results.size(), 73u + 60u);
}

TEST(EsMorphScan, TheStateStackIsKeptByTheThread) {
    void *kept = scannerAllocKept(65544);
    void *other = scannerAllocKept(65544); // the kept block is in use: one from the heap
    EXPECT_NE(other, kept);
    scannerFreeKept(other);
    scannerFreeKept(kept);
    // A smaller request gets the same block once it is free again, so the address identifies the
    // thread's block whatever size is asked for.
    EXPECT_EQ(scannerAllocKept(100), kept);
    scannerFreeKept(kept);
}

TEST(EsMorphScan, AFailingActionReleasesTheScanner) {
    void *kept = scannerAllocKept(65544);
    // Only the address is wanted. The block has to be free before the scan, otherwise the scanner
    // would be served from the heap and the comparison at the end would prove nothing.
    scannerFreeKept(kept);
    std::vector<char> buffer = framed("cantaba");
    LexResultList list = newList();
    list.table = nullptr; // the first push fails with code 5
    try {
        es_runMorphScanner(buffer.data(), 7, &list);
        ADD_FAILURE() << "no failure";
    } catch (int code) {
        EXPECT_EQ(code, ERR_MISUSE);
    }
    // The state stack came back to this thread, and the next word scans as usual.
    void *again = scannerAllocKept(65544);
    // Had the throw left the block in use, this request would have been given a different address,
    // as TheStateStackIsKeptByTheThread shows.
    EXPECT_EQ(again, kept);
    scannerFreeKept(again);
    EXPECT_EQ(scan("cantaba").size(), 73u);
}

// The golden list's pattern in cp1252, its classes as sorted letter sets (a one-letter class
// as its letter), so that classes written in another order compare equal.
std::string normalised(const std::string &text) {
    std::string out;
    // The loop has no step of its own: a plain character advances i by one, a class jumps past its
    // closing bracket.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '[') {
            out += text[i++];
            continue;
        }
        size_t end = text.find(']', i);
        std::string body = text.substr(i + 1, end - i - 1);
        bool negated = !body.empty() && body[0] == '^';
        // A leading "^" is set aside before sorting, so that it stays in front: "[^zs]" becomes
        // "[^sz]", "[zs]" becomes "[sz]" and "[a]" becomes "a". A negated class keeps its brackets
        // even with one letter, because "[^g]" is not "g".
        std::string members = body.substr(negated ? 1 : 0);
        std::sort(members.begin(), members.end());
        out += !negated && members.size() == 1 ? members
                                               : "[" + body.substr(0, negated) + members + "]";
        i = end + 1;
    }
    return out;
}

std::string cp1252(const std::string &utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); i++) {
        unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // Handles ASCII and two-byte sequences only, which covers code points below U+0800. C3 A9
        // gives 0xC0 | 0x29 = 0xE9, the same value in cp1252; C5 93 gives 0x153, the ligature that
        // cp1252 keeps at 0x9C.
        unsigned point = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        out += static_cast<char>(point == 0x153 ? 0x9C : point);
    }
    return out;
}

TEST(EsMorphRules, FollowTheGoldenList) {
    std::ifstream in(std::string(TESSIVANE_TEST_DATA) + "/es/morph_patterns.txt");
    ASSERT_TRUE(in) << "no golden list";
    std::vector<std::string> golden;
    std::string row;
    while (std::getline(in, row)) {
        size_t tab = row.find('\t');
        // Rows are a number, a tab and the pattern, numbered from 1 without gaps, so a missing or
        // swapped row stops the test here.
        ASSERT_EQ(std::stoul(row.substr(0, tab)), golden.size() + 1);
        golden.push_back(normalised(cp1252(row.substr(tab + 1))));
    }
    ASSERT_EQ(golden.size(), 1582u);
    // Every generated rule stands in the list, in the list's order.
    std::vector<size_t> place;
    size_t next = 0;
    for (size_t i = 0; i < esMorphPatternCount; i++) {
        std::string text = normalised(esMorphPatterns[i].text);
        // The search resumes after the previous match, so places strictly rise and no row is used
        // twice. This also separates patterns that normalise alike: "[a]" and "a" both become "a",
        // yet take rows 43 and 218.
        size_t j = next;
        while (j < golden.size() && golden[j] != text)
            j++;
        ASSERT_LT(j, golden.size())
            << "rule " << i + 1 << " '" << esMorphPatterns[i].text << "' out of the list's order";
        place.push_back(j + 1);
        next = j + 1;
    }
    std::cout << "the rules cover " << esMorphPatternCount << " of the list's 1582 patterns\n";
    // The generated rules are the list itself: each one at its number.
    ASSERT_EQ(esMorphPatternCount, golden.size());
    for (size_t i = 0; i < place.size(); i++)
        EXPECT_EQ(place[i], i + 1) << esMorphPatterns[i].text;
    // The prefix rules are all there, as are the ligatures at their places.
    auto at = [&](const char *text, int nth = 0) {
        // Rows count from 1, which leaves 0 free to mean that no rule has this text. The lookup
        // uses the raw spelling, so "[dlnrsz]" and "[dlnrzs]" are told apart although they
        // normalise to the same set.
        const MorphPattern *p = ruleOf(text, nth);
        return p ? place[p - esMorphPatterns] : 0;
    };
    EXPECT_EQ(at("^."), 121u);
    EXPECT_EQ(at("^virr"), 217u);
    EXPECT_EQ(
        std::count_if(place.begin(), place.end(), [](size_t n) { return n >= 121 && n <= 217; }),
        97);
    EXPECT_EQ(at("ae"), 241u);
    EXPECT_EQ(at("oe"), 906u);
    EXPECT_EQ(at("\xE6"), 1397u);
    EXPECT_EQ(at("\x9C"), 1582u);
    EXPECT_EQ(at("[a]"), 43u);
    EXPECT_EQ(at("[a]s"), 44u);
    EXPECT_EQ(at("a"), 218u);
    EXPECT_EQ(at("as"), 285u);
    EXPECT_EQ(at("[dlnrsz]"), 85u);
    EXPECT_EQ(at("[dlnrzs]"), 88u);
}

TEST(EsMorphRules, CodesOfTellingRules) {
    const std::vector<std::pair<const char *, std::vector<int>>> cases = {
        {"\x9C", {0}},
        {"oe", {1}},
        {"\xE6", {2}},
        {"ae", {3}},
        {"a", finalA},
        {"[a]", {26}},
        {".[ai]r", {2944, 2950}},
        {"^antirr", {3019}},
        {"^anti", {3021}},
        {"^e", {3058, 3130, 3150, 3164, 3178, 3180}},
        {"^s", {3062, 3182, 3184}},
        {"^[bp]", {3048, 3066, 3096}},
        {"^trans", {3179, 3183, 3187}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(codesOf(ruleOf(text)), expected) << text;
    // The largest actions, each carrying the codes of every line that spells it.
    const std::vector<std::pair<const char *, size_t>> sizes = {
        {"ir", 43},   {"ener", 30}, {"ver", 27},  {"ar", 24},    {"decir", 23},
        {"dar", 21},  {"er", 21},   {"ecir", 20}, {"endir", 18}, {"hacer", 17},
        {"oler", 14}, {"etir", 12}, {"r", 11},    {"usar", 10},  {"[^g]uir", 9},
    };
    for (const auto &[text, size] : sizes)
        EXPECT_EQ(codesOf(ruleOf(text)).size(), size) << text;
    // The size is asserted, not just expected, because front() and back() need a filled vector.
    std::vector<int> any = codesOf(ruleOf("^."));
    ASSERT_EQ(any.size(), 60u);
    EXPECT_EQ(any.front(), 3016);
    EXPECT_EQ(any.back(), 3204);
    EXPECT_EQ(codesOf(ruleOf("^r")).size(), 16u);
    std::vector<int> ar = codesOf(ruleOf("ar"));
    ASSERT_FALSE(ar.empty());
    EXPECT_EQ(ar.front(), 2286);
    // Hits at one place come out in the order of this slice, so ascending codes are what lets the
    // scan tests list each group in ascending order.
    EXPECT_TRUE(std::all_of(esMorphPatterns, esMorphPatterns + esMorphPatternCount,
                            [](const MorphPattern &p) {
                                return std::is_sorted(esMorphPatternCodes + p.first,
                                                      esMorphPatternCodes + p.first + p.count);
                            }));
}

// The replacement is stored with its length in the first byte and the text after it: for record 71
// that is 5, then "orden".
std::string otherForm(const MorphRule &r) {
    return std::string(reinterpret_cast<const char *>(r.replacement + 1), r.replacement[0]);
}

TEST(EsMorphRules, TheTablesInvariants) {
    ASSERT_EQ(esMorphRuleCount, ES_MORPH_RECORDS);
    // Each written code is pushed by exactly one rule, and a reserved code by none.
    std::vector<int> pushed(ES_MORPH_RECORDS, 0);
    size_t total = 0;
    for (size_t i = 0; i < esMorphPatternCount; i++) {
        EXPECT_GT(esMorphPatterns[i].count, 0u);
        // Counting per code exposes a code pushed twice or not at all; the total alone would miss
        // one error making up for the other.
        for (int c : codesOf(&esMorphPatterns[i]))
            pushed[c]++, total++;
    }
    std::map<uint32_t, int> histogram;
    for (size_t i = 0; i < esMorphPatternCount; i++)
        histogram[esMorphPatterns[i].count]++;
    std::cout << esMorphPatternCount << " rules push " << total << " codes; codes per rule:";
    for (const auto &[codes, rules] : histogram)
        std::cout << " " << codes << ":" << rules;
    std::cout << "\n";
    // How many rules push one code, two, and so on up to the 60 of "^.".
    const std::map<uint32_t, int> expected = {
        {1, 1220}, {2, 146}, {3, 45}, {4, 15}, {5, 6},  {6, 16}, {7, 82}, {8, 1},  {9, 1},
        {10, 3},   {11, 23}, {12, 2}, {13, 2}, {14, 2}, {16, 2}, {17, 6}, {18, 1}, {20, 1},
        {21, 2},   {23, 1},  {24, 1}, {27, 1}, {30, 1}, {43, 1}, {60, 1}};
    EXPECT_EQ(histogram, expected);
    // The histogram adds up to 1582 rules and 3206 codes (1220 × 1 + 146 × 2 + ... + 60), so the
    // tables hold 1603 pairs of records.
    EXPECT_EQ(total, static_cast<size_t>(ES_MORPH_RECORDS));
    // Records come in pairs made from one line: the even code has direction 0, the odd one
    // direction 1, and both share context, conditions and line number.
    for (size_t k = 0; k < ES_MORPH_RECORDS; k += 2) {
        const MorphRule &a = esMorphRules[k], &b = esMorphRules[k + 1];
        bool written = a.line != 0;
        EXPECT_EQ(pushed[k], written ? 1 : 0) << k;
        EXPECT_EQ(pushed[k + 1], written ? 1 : 0) << k + 1;
        if (!written)
            continue;
        EXPECT_EQ(a.direction, 0);
        EXPECT_EQ(b.direction, 1);
        EXPECT_EQ(a.offset, b.offset) << k;
        EXPECT_EQ(a.conditions, b.conditions) << k;
        EXPECT_EQ(a.line, b.line) << k;
        // Of a prefix line, a record that only adds is tried on the word alone; one that
        // removes letters may recurse.
        EXPECT_EQ(a.recursive, k < 3016 ? 0 : a.removed ? 1 : 2) << k;
        EXPECT_EQ(b.recursive, k < 3016 ? 0 : b.removed ? 1 : 2) << k;
        EXPECT_EQ(a.conditions == nullptr, a.line == 12) << k;
        EXPECT_LE(a.removed, 9);
        EXPECT_LE(b.removed, 9);
        // The two records undo each other: what one adds, the other removes. Record 3020 adds the
        // 4 letters of "anti", so 3021 must remove 4.
        EXPECT_EQ(a.removed, b.replacement[0]) << k;
        EXPECT_EQ(b.removed, a.replacement[0]) << k;
        // A line without conditions has a null list, and the loop is then skipped.
        for (const MorphTagCondition *p = a.conditions; p; p = p->next)
            EXPECT_EQ(p->useB && !p->useA, a.line == 2505) << k;
    }
    // The prefix lines are all written.
    for (size_t k = 3016; k < ES_MORPH_RECORDS; k++)
        EXPECT_EQ(esMorphRules[k].recursive, esMorphRules[k].removed ? 1 : 2) << k;
}

TEST(EsMorphRules, TellingRecords) {
    struct Case {
        int code;
        int context, form;
        const char *other;
        int line;
        const char *side0Tag, *side1Tag;
    };
    // Context is how much of the match stays, form how much after it is removed, other what is
    // added. Record 2527 on the "aba" of "cantaba" keeps "a", drops "ba" and adds "r", giving
    // "cantar"; 1623 turns "anduve" into "andar". The tags belong to the pair: direction 0 leads
    // from the first tag to the second, direction 1 back.
    const std::vector<Case> cases = {
        {1, 0, 2, "\x9C", 12, nullptr, nullptr},
        {3, 0, 2, "\xE6", 13, "X", "W"},
        {4, 1, 1, "a", 31, "NC.nsm", "NC.nsf"},
        {26, 1, 0, "s", 44, "AQ.sm", "AQ.pm"},
        {71, 0, 7, "orden", 68, "NCons.", "NConp."},
        {108, 0, 5, "ierto", 100, "VOnn", "VOip1s"},
        {809, 1, 4, "odar", 496, "VOnn", "VOip1s"},
        {1019, 2, 2, "er", 618, "VOnn", "VOip1s"},
        {1825, 4, 0, "r", 1503, "VOnn", "VOip3s"},
        {2199, 1, 6, "ar", 1771, "VOnn", "VOm3sc"},
        {1623, 3, 3, "ar", 1261, "VOnn", "VOis1s"},
        {1671, 0, 3, "ener", 1290, "VOnn", "VOis1s"},
        {1735, 2, 3, "acer", 1387, "VOnn", "VOis1s"},
        {2207, 1, 4, "acer", 1845, "VOnn", "AQnsm/NConsm/VOpssm"},
        {2286, 0, 2, "o", 1895, "VOnn", "VOip1s"},
        {2295, 2, 2, "ir", 1901, "VOnn", "VOip1s"},
        {2315, 1, 0, "r", 1911, "VOnn", "VOip3s/VOm2sn"},
        {2527, 1, 2, "r", 2025, "VAenn", "VAeii1s/VAeii3s"},
        {2543, 0, 3, "car", 2048, "VOnn", "VOis1s"},
        {2574, 2, 0, "\xE9", 2090, "VOnn", "VOif1s"},
        {2983, 2, 2, "o", 2489, "NConsm", "NConsf"},
        {3015, 1, 5, "", 2505, "AQ.sf", "RGm"},
        {3019, 0, 5, "", 2518, "AQ...", "AQ..."},
        {3020, 0, 0, "anti", 2519, "AQ...", "AQ..."},
    };
    for (const Case &c : cases) {
        const MorphRule &r = esMorphRules[c.code];
        EXPECT_EQ(r.offset, c.context) << c.code;
        EXPECT_EQ(r.removed, c.form) << c.code;
        EXPECT_EQ(otherForm(r), c.other) << c.code;
        EXPECT_EQ(r.line, c.line) << c.code;
        EXPECT_EQ(r.direction, c.code % 2) << c.code;
        // A null tag marks a record without conditions; the continue keeps the checks below from
        // following the null pointer.
        if (!c.side0Tag) {
            EXPECT_EQ(r.conditions, nullptr);
            continue;
        }
        ASSERT_NE(r.conditions, nullptr) << c.code;
        EXPECT_STREQ(r.conditions->first, c.side0Tag) << c.code;
        EXPECT_STREQ(r.conditions->second, c.side1Tag) << c.code;
    }
    // Line 2505 carries flag B alone; an inflection line flag A alone; a prefix line both.
    auto flags = [](int code) {
        // The flags become decimal digits, A the tens and B the units: 10 is A alone, 1 is B
        // alone, 11 both. Only the first condition is read, and the code must have one.
        const MorphTagCondition *p = esMorphRules[code].conditions;
        return 10 * p->useA + p->useB;
    };
    EXPECT_EQ(flags(3015), 1);
    EXPECT_EQ(flags(2286), 10);
    EXPECT_EQ(flags(3021), 11);
}

} // namespace
