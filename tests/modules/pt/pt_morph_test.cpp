/*
 * Runs the Portuguese morphology scanner on single words and checks its rule table, the records it
 * pushes and the candidate word that each record yields. A rule's code is its index in the table:
 * an even code and the odd one after it are the two directions of one relation, which is why
 * ranges of codes step by two. Scanning tests mostly go through analyse, which rebuilds candidates
 * from the pushed records without any lexicon or tag filter, so a candidate need not be a real
 * word. A line inserted into the rules shifts the codes behind it, and the numbers expected here
 * must shift with them.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_morph_scanner.h"
#include "modules/pt/pt_tags.h"

using namespace tessivane;

namespace {

// One pushed record: code indexes the rule table, position is the byte where the match starts,
// length is the number of bytes matched, and candidate is the word after the rewrite.
struct Entry {
    int code;
    int position;
    uint64_t length;
    std::string candidate;
};

std::string replacement(const MorphRule &r) {
    // The first byte of a replacement holds its length and the text follows, so the string is
    // built from a count and does not rely on a closing zero.
    return std::string(reinterpret_cast<const char *>(r.replacement) + 1, r.replacement[0]);
}

// The analyses of a word in the order the scanner pushes them, each with its candidate.
std::vector<Entry> analyse(const std::string &word) {
    // The scanner gets a writable copy that ends in a newline and two zero bytes, while the length
    // passed to it counts the word alone.
    std::vector<char> buffer(word.begin(), word.end());
    buffer.push_back('\n');
    buffer.push_back(0);
    buffer.push_back(0);
    LexResultList list;
    list.table = ptMorphTable();
    EXPECT_EQ(pt_runMorphScanner(buffer.data(), word.size(), list), 0);
    // The scan must leave the buffer byte for byte as it found it. The explicit 3 is needed
    // because a plain string literal would stop at its first zero.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    std::vector<Entry> out;
    for (const LexResult &r : list.results) {
        const MorphRule &m = *r.record;
        // The offset counts matched bytes that stay in the word. "homens" by code 35 matches at 3
        // with offset 1, so kept is 4: "home" stays, the two bytes "ns" go and "m" is added,
        // giving "homem".
        size_t kept = r.position + m.offset;
        std::string candidate = word.substr(0, kept) + replacement(m);
        // substr throws when its start lies beyond the end, so the tail is added only when the
        // removed part ends inside the word or exactly at its end.
        if (kept + m.removed <= word.size())
            candidate += word.substr(kept + m.removed);
        // The code is recovered by pointer distance, so records must point into the very table
        // that was set on the list before the scan.
        out.push_back({static_cast<int>(r.record - list.table), r.position, r.length, candidate});
    }
    return out;
}

std::vector<int> codes(const std::vector<Entry> &entries) {
    std::vector<int> out;
    for (const Entry &e : entries)
        out.push_back(e.code);
    return out;
}

// Rules that add an ending to whatever the last byte is, such as 18, which keeps that byte and
// adds "s".
const std::vector<int> appended = {18, 4576, 4588, 4596, 4602, 4640, 4686, 4694, 4710};

// The even codes of the hundred prefix lines, (4440 - 4242) / 2 + 1 = 100. The odd code behind
// each one removes the same prefix.
std::vector<int> additions() {
    std::vector<int> out;
    for (int c = 4242; c <= 4440; c += 2)
        out.push_back(c);
    return out;
}

TEST(PtMorph, TheRecordTable) {
    ASSERT_EQ(ptMorphRuleCount, 4720u);
    int neither = 0, aOnly = 0, both = 0, bOnly = 0, given = 0;
    for (size_t c = 0; c < ptMorphRuleCount; c++) {
        const MorphRule &r = ptMorphRules[c];
        EXPECT_EQ(r.direction, c % 2) << c;
        EXPECT_EQ(r.recursive, 0) << c;
        EXPECT_NE(r.line, 0) << c;
        given++;
        // Flipping the lowest bit gives the other direction of the line, as 6 and 7. The even size
        // of the table keeps this index in bounds for the last record too.
        EXPECT_EQ(r.conditions, ptMorphRules[c ^ 1].conditions) << c; // one list per line
        // The first three lines, codes 0 to 5, carry no tag conditions.
        EXPECT_EQ(r.conditions == nullptr, c < 6) << c;
        for (const MorphTagCondition *m = r.conditions; m; m = m->next)
            (m->useA ? (m->useB ? both : aOnly) : (m->useB ? bOnly : neither))++;
    }
    EXPECT_EQ(given, 2 * 2360);
    const TagSet tagSet(portugueseTagTree);
    for (size_t c = 0; c < ptMorphRuleCount; c += 2)
        for (const MorphTagCondition *m = ptMorphRules[c].conditions; m; m = m->next)
            for (std::string list : {m->first, m->second})
                for (size_t at = 0; at <= list.size();) {
                    // Tags in a list are separated by slashes. With no further slash, find gives
                    // npos and min cuts it to the list's size, so the last tag is checked too and
                    // the next start lies past the end, which stops the loop.
                    size_t end = std::min(list.find('/', at), list.size());
                    std::string tag = list.substr(at, end - at);
                    EXPECT_EQ(tagSet.isValid(tag.c_str(), tag.size()), 1)
                        << tag << " of line " << ptMorphRules[c].line;
                    at = end + 1;
                }
    // These totals count each node twice, since both directions of a line walk the same list: the
    // four add up to 5388 for 2694 nodes.
    EXPECT_EQ(neither, 2238);
    EXPECT_EQ(aOnly, 2130);
    EXPECT_EQ(both, 988);
    EXPECT_EQ(bOnly, 32);

    struct Line {
        int code, line, kept, removed;
        const char *replacement;
    };
    // The columns are code, source line, bytes kept, bytes removed and replacement. Pairs such as
    // 18 and 19 show one line both ways: one adds "s" behind a kept byte, the other removes it.
    const Line lines[] = {
        {0, 12, 0, 1, "\xE9"},      {7, 28, 0, 1, "o"},        {18, 47, 1, 0, "s"},
        {19, 47, 0, 1, ""},         {32, 62, 1, 1, "ises"},    {35, 64, 1, 2, "m"},
        {36, 66, 1, 1, "ns"},       {71, 103, 0, 9, "el"},     {79, 108, 0, 6, "o"},
        {4242, 2978, 0, 0, "aero"}, {4243, 2978, 0, 4, ""},    {4441, 3077, 0, 4, ""},
        {4529, 3146, 0, 2, "o"},    {4539, 3156, 1, 2, ""},    {4588, 3205, 1, 0, "ismo"},
        {4606, 3225, 2, 0, "ia"},   {4659, 3287, 0, 4, "a"},   {4717, 3362, 2, 4, "\xE1"},
        {80, 124, 3, 0, "ei"},      {81, 124, 3, 2, ""},       {131, 155, 1, 2, "\xE1"},
        {1937, 1370, 3, 2, "ce"},   {2631, 1868, 0, 3, "oge"}, {2691, 1906, 4, 1, ""},
        {2803, 1983, 1, 2, "ge"},   {3007, 2122, 3, 3, "uiu"}, {3455, 2411, 4, 5, "iu"},
        {3675, 2555, 1, 3, "ere"},  {3773, 2618, 5, 0, "u"},   {3863, 2676, 2, 4, "iu"},
        {3983, 2754, 2, 2, ""},     {4241, 2961, 1, 2, "r"},
    };
    for (const Line &l : lines) {
        const MorphRule &r = ptMorphRules[l.code];
        EXPECT_EQ(r.line, l.line) << l.code;
        EXPECT_EQ(r.offset, l.kept) << l.code;
        EXPECT_EQ(r.removed, l.removed) << l.code;
        EXPECT_EQ(replacement(r), l.replacement) << l.code;
    }
    // A prefix line carries three mappings, both sides base forms; "des" none for nouns.
    auto mappings = [](int code) {
        // A question mark follows a mapping whose node does not have both flags set. It does not
        // tell which flag is missing, so the flags of 4659 are checked directly further down.
        std::string out;
        for (const MorphTagCondition *m = ptMorphRules[code].conditions; m; m = m->next)
            out += std::string(m->first) + ">" + m->second + (m->useA && m->useB ? " " : "? ");
        return out;
    };
    EXPECT_EQ(mappings(4242), "A....>A.... N....>N.... V..>V.. ");
    EXPECT_EQ(mappings(4242 + 2 * 16), "A....>A.... V..>V.. ");
    EXPECT_EQ(mappings(4659), "VOip3s/VOip4s/VOm2s>AQons.? ");
    EXPECT_FALSE(ptMorphRules[4659].conditions->useA);
    EXPECT_TRUE(ptMorphRules[4659].conditions->useB);
    // Verb lines: several nodes on a few lines, one elsewhere.
    EXPECT_EQ(mappings(3983), "AQ..s.>AQ..p.? N..s.>N..p. "
                              "V.n/V.sf1s/V.sf3s/V.sf4s/V.z1s/V.z3s/V.z4s>V.sf2s? ");
    EXPECT_EQ(mappings(3773), "V.is3s/V.is4s>V.is1s? V.is3s/V.is4s>V.m2p? ");
    EXPECT_EQ(mappings(658), "V.n/V.z1s/V.z3s/V.z4s>AQ.nsm/NConsm/V.pssm ");
    int nodes = 0;
    // Stepping over even codes visits each verb line once, since the odd code shares its list.
    for (size_t c = 80; c < 4242; c += 2) {
        int n = 0;
        for (const MorphTagCondition *m = ptMorphRules[c].conditions; m; m = m->next)
            n++;
        nodes += n;
        EXPECT_EQ(n > 1,
                  std::set<int>({1546, 1609, 1719, 2072, 2184, 2240, 2618, 2649, 2754, 2787, 2904})
                          .count(ptMorphRules[c].line) == 1)
            << ptMorphRules[c].line;
    }
    EXPECT_EQ(nodes, 2081 + 10 + 2);
}

TEST(PtMorph, TheEmptyWordAndARefusedBuffer) {
    EXPECT_TRUE(analyse("").empty());
    // The bytes behind the newline are letters instead of zeros, so the scanner refuses the
    // buffer. It still returns 0, which means the return value does not reveal a refusal; the
    // result planted in the list shows that nothing was added or cleared.
    std::string buffer = "casa\nxx";
    LexResultList list;
    list.table = ptMorphTable();
    list.results.push_back({ptMorphTable() + 3, 7, 1});
    EXPECT_EQ(pt_runMorphScanner(buffer.data(), 4, list), 0);
    ASSERT_EQ(list.results.size(), 1u); // left as it was
    EXPECT_EQ(list.results[0].position, 7);
}

TEST(PtMorph, OneLetterGivesTheAppendedEndingsThenTheAdditions) {
    std::vector<Entry> a = analyse("a");
    // Guards the slices below: nine codes from the front and a hundred from the back need at least
    // 109 entries to be in bounds and not overlap.
    ASSERT_GT(a.size(), 109u);
    std::vector<int> all = codes(a);
    EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 9), appended);
    EXPECT_EQ(std::vector<int>(all.end() - 100, all.end()), additions());
    for (const Entry &e : a) {
        EXPECT_EQ(e.position, 0);
        EXPECT_EQ(e.length, 1u);
    }
    // The records of the ending "a" come between.
    EXPECT_EQ(a.size(), 161u);
    EXPECT_EQ(a[0].candidate, "as");
    EXPECT_EQ(a.back().candidate, "vicea");
}

TEST(PtMorph, CapitalsAndOtherBytesGetOnlyTheAppendedEndingsAndTheAdditions) {
    // In "KASA" the first and last bytes differ, so the additions at position 0 come first. In "k"
    // both groups fall on the same byte, and there the appended endings lead.
    for (const char *word : {"KASA", "k"}) {
        std::vector<int> got = codes(analyse(word));
        std::vector<int> expected = appended;
        std::vector<int> add = additions();
        // At the first byte the additions, at the last byte the appended endings.
        if (std::string(word).size() == 1)
            expected.insert(expected.end(), add.begin(), add.end());
        else
            expected.insert(expected.begin(), add.begin(), add.end());
        EXPECT_EQ(got, expected) << word;
    }
}

TEST(PtMorph, WorkedReadings) {
    struct Case {
        const char *word;
        int code;
        const char *candidate;
    };
    const Case cases[] = {
        {"bonita", 7, "bonito"},
        {"homens", 35, "homem"},
        {"casa", 18, "casas"},
        {"fidel\xEDssimo", 71, "fiel"},
        {"riqu\xEDssimas", 69, "rico"},
        {"comun\xEDssimo", 55, "comum"},
        {"id\xE9ia", 1, "id\xE8ia"},
        {"pa\xEDs", 32, "pa\xEDises"}, // kept as the relation gives it
        {"livr\xE3o", 4529, "livro"},
        {"livro", 4528, "livr\xE3o"},
        {"barca\xE7"
         "a",
         4539, "barca"},
        {"canadense", 4717, "canad\xE1"},
        {"realismo", 4589, "real"},
        {"real", 4588, "realismo"},
        {"ador\xE1vel", 4659, "adora"},
        {"reitor", 4606, "reitoria"},
        {"reitor", 4608, "reitora"},
        {"livr\xF5"
         "es",
         27, "livr\xE3o"},
        {"rapidamente", 4709, "rapidaa"}, // kept as the relation gives it
    };
    for (const Case &c : cases) {
        std::vector<Entry> got = analyse(c.word);
        // Code and candidate must match in the same entry, because one rule can fire at several
        // positions and give a different candidate at each.
        auto hit = std::find_if(got.begin(), got.end(), [&](const Entry &e) {
            return e.code == c.code && e.candidate == c.candidate;
        });
        EXPECT_NE(hit, got.end()) << c.word << " by " << c.code;
    }
}

// Both ends are included, so evens(80, 108) gives fifteen codes.
std::vector<int> evens(int first, int last) {
    std::vector<int> out;
    for (int c = first; c <= last; c += 2)
        out.push_back(c);
    return out;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A word's entries at one position whose codes lie in [first, last], in push order.
std::vector<int> codesAt(const std::string &word, int position, int first, int last) {
    std::vector<int> out;
    for (const Entry &e : analyse(word))
        if (e.position == position && e.code >= first && e.code <= last)
            out.push_back(e.code);
    return out;
}

TEST(PtMorph, VerbAnalysesInPushOrder) {
    struct Case {
        const char *word;
        int position, first, last;
        std::vector<int> codes;
    };
    // These two lists are used for more than one position or word: "dar" from its first byte and
    // "estar" from byte 2 must give the same sixteen codes.
    const std::vector<int> gaPresent = joined(evens(326, 342), evens(354, 374));
    const std::vector<int> dtar = joined(evens(80, 108), {128});
    // The position is where the matched ending starts, including letters that are kept. "cantarei"
    // matches "tarei" at 3, and code 81 keeps three bytes and removes two, giving "cantar".
    const Case cases[] = {
        {"cantarei", 3, 80, 4241, {81}},
        {"chega", 3, 80, 4241, gaPresent},
        {"houvesse", 1, 80, 4241, {829}},
        {"comecei", 4, 80, 4241, {487}},
        {"li\xE7\xF5"
         "es",
         3,
         0,
         4241,
         {27, 569}},
        {"dar", 0, 80, 131, dtar},
        {"estar", 2, 80, 131, dtar},
        {"fizeres", 1, 80, 4241, {979, 1219}},
        {"pare\xE7o", 1, 80, 4241, {1937}},
        {"pare\xE7o", 3, 80, 4241, {1961, 2131}},
        {"pedi", 1, 2130, 2217, {2161}},
        {"conv\xE9m", 4, 6, 4241, joined({36}, evens(1972, 1994))},
        {"sorri", 3, 2564, 2629, joined(evens(2564, 2588), evens(2596, 2604))},
        {"constr\xF3is", 3, 80, 4241, {3007}},
        {"sigo", 1, 80, 4241, {1177, 2919}},
        {"dorm\xED"
         "amos",
         0,
         80,
         4241,
         {3455}},
        {"mares", 1, 3906, 3993, {3983}},
        {"reuni", 0, 80, 4241, {3773}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codesAt(c.word, c.position, c.first, c.last), c.codes) << c.word;
    // The longer ending, which starts one byte earlier at "v", has its own records, separate from
    // those of "ém" at position 4.
    EXPECT_EQ(codesAt("conv\xE9m", 3, 0, 4241).size(), 7u);
    for (int code : codesAt("conv\xE9m", 3, 0, 4241))
        EXPECT_TRUE(code >= 1996 && code <= 2041 && code % 2 == 0) << code;
    // dormíamos: the whole word, then "íamos" and "amos" further on, each in record order.
    std::vector<int> later;
    for (const Entry &e : analyse("dorm\xED"
                                  "amos"))
        if (e.position > 0 && e.code >= 80 && e.code <= 4241)
            later.push_back(e.code);
    std::vector<int> named;
    for (int c : later)
        if (c == 4019 || c == 4195 || c == 3473 || c == 3909 || c == 4145)
            named.push_back(c);
    // The fall from 4195 to 3473 marks where one run of records ends and the next begins. Sorting
    // all entries by code would break this order.
    EXPECT_EQ(named, (std::vector<int>{4019, 4195, 3473, 3909, 4145}));
}

TEST(PtMorph, VerbCandidates) {
    struct Case {
        const char *word;
        int code;
        const char *candidate;
    };
    // One record can serve several spellings: 2803 keeps the vowel before "jo" and writes "ge", so
    // "protejo" gives "protege" and "exijo" gives "exige". Results such as "siz" are pushed as
    // well, since the scanner does not look words up.
    const Case cases[] = {
        {"cantarei", 81, "cantar"},
        {"nadar", 80, "nadarei"},
        {"comecei", 487,
         "come\xE7"
         "a"},
        {"fujo", 2631, "foge"},
        {"fugir\xE1", 2691, "fugir"},
        {"protejo", 2803, "protege"},
        {"exijo", 2803, "exige"},
        {"constr\xF3is", 3007, "construiu"},
        {"sigo", 2919, "seguiu"},
        {"sigo", 1177, "siz"},
        {"dorm\xED"
         "amos",
         3455, "dormiu"},
        {"prefiro", 3675, "prefere"},
        {"atribu\xEDmos", 3863, "atribuiu"},
        {"mares", 3983, "mar"},
        {"reuni", 3773, "reuniu"},
        {"pare\xE7o", 2131, "parede"},
    };
    for (const Case &c : cases) {
        std::vector<Entry> got = analyse(c.word);
        auto hit = std::find_if(got.begin(), got.end(), [&](const Entry &e) {
            return e.code == c.code && e.candidate == c.candidate;
        });
        EXPECT_NE(hit, got.end()) << c.word << " by " << c.code;
    }
}

TEST(PtMorph, KeptPartsCompareBytes) {
    // Codes 34 and 36 both turn a final "m" into "ns", but one keeps a plain "e" and the other the
    // byte 0xE9. Neither may fire on the other's vowel.
    std::set<int> tambem;
    for (const Entry &e : analyse("tamb\xE9m"))
        tambem.insert(e.code);
    EXPECT_TRUE(tambem.count(36));
    EXPECT_FALSE(tambem.count(34));
    std::set<int> homem;
    for (const Entry &e : analyse("homem"))
        homem.insert(e.code);
    EXPECT_TRUE(homem.count(34));
    EXPECT_FALSE(homem.count(36));
}

TEST(PtMorph, PrefixesAtTheStartOnly) {
    // "contra": its removal first (the longer match), then "co", then the additions.
    std::vector<Entry> got = analyse("contra");
    std::vector<Entry> removals;
    // Odd codes in this range remove a prefix; the even ones, which add one, are left out here.
    for (const Entry &e : got)
        if (e.code >= 4243 && e.code <= 4441 && e.code % 2)
            removals.push_back(e);
    ASSERT_EQ(removals.size(), 2u);
    EXPECT_EQ(removals[0].code, 4243 + 2 * 15);
    EXPECT_EQ(removals[0].length, 6u);
    EXPECT_EQ(removals[0].candidate, ""); // refused later by the length test
    EXPECT_EQ(removals[1].code, 4243 + 2 * 14);
    EXPECT_EQ(removals[1].candidate, "ntra");
    // No prefix may be removed when it stands behind other letters or starts with a capital.
    for (const char *word : {"reanti", "Anti"})
        for (const Entry &e : analyse(word))
            EXPECT_FALSE(e.code >= 4243 && e.code <= 4441 && e.code % 2) << word;
    std::set<int> seen;
    for (const Entry &e : analyse("p\xF3steroinferior"))
        seen.insert(e.code);
    EXPECT_TRUE(seen.count(4243 + 2 * 78) && seen.count(4243 + 2 * 79)); // "pós", "póstero"
}

TEST(PtMorph, VariantsAtEveryOccurrence) {
    struct Case {
        const char *word;
        int code;
        std::vector<int> positions;
    };
    // After a match the scan goes on from later bytes, so a variant that occurs twice in a word is
    // pushed once for each place.
    const Case cases[] = {
        {"maeae", 5, {1, 3}},
        {"\x9C"
         "uvre\x9C",
         2,
         {0, 5}},
        {"id\xE9i\xE9", 1, {2, 4}},
    };
    for (const Case &c : cases) {
        std::vector<int> at;
        for (const Entry &e : analyse(c.word))
            if (e.code == c.code)
                at.push_back(e.position);
        EXPECT_EQ(at, c.positions) << c.word;
    }
}

TEST(PtMorph, TheStateBufferIsKeptBetweenWords) {
    // A first scan makes sure that a kept block exists before the test borrows it.
    analyse("casa");
    void *first = scannerAllocKept(16);
    void *other = scannerAllocKept(16); // the kept block is in use: one from the heap
    EXPECT_NE(other, first);
    // A scan while the block is in use takes its own and finds the same analyses.
    std::vector<int> lent = codes(analyse("livros"));
    scannerFreeKept(other);
    scannerFreeKept(first);
    EXPECT_EQ(codes(analyse("livros")), lent);
    void *again = scannerAllocKept(16);
    // Getting the same address back shows that freeing the kept block only marks it as available
    // again.
    EXPECT_EQ(again, first);
    // Without this release the block would stay in use for every later scan in the process.
    scannerFreeKept(again);
}

TEST(PtMorph, EntriesComePositionByPosition) {
    std::vector<Entry> got = analyse("cantarolava");
    // The comparison is strict, so several entries may share a position; their order within it is
    // not tested here.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const Entry &a, const Entry &b) {
        return a.position < b.position;
    }));
}

} // namespace
