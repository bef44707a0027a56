/*
 * Exercises the phoneme tables and the parser that turns transcription text into a graph of code
 * sequences. A PhonemeAlphabet supplies symbol lookup, syntax checks and comparison, and a
 * TranscriptionParser works from a pointer to one. The order is newGraph, then parse, then
 * enumerate, which hands the paths to a visitor one by one through the caller's buffer, or toText,
 * which writes the graph back. The helper `sequences` wraps that order and serves as the yardstick
 * for round trips. The last tests hold the quick routes, such as find and linearSequence, against
 * slower equivalents.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/transcription_parser.h"

using namespace tessivane;

namespace {
// Language codes that pick a table. French symbols run together, as in BON", while English ones
// are set apart by blanks, as in "h @ l ou".
constexpr int FRENCH = 33, ENGLISH = 44;

// Collects every visited sequence; answers `stopAt` on that visit (1-based), else 0.
class Collector : public Callback {
public:
    // The arguments come untyped: `sequence` points to int32_t codes, while `length` is the count
    // itself carried in a pointer value and must not be dereferenced.
    int call(void *sequence, void *length, void *) override {
        auto *codes = static_cast<int32_t *>(sequence);
        // Copied, so that the sequences stay valid after the visit and after the caller's buffer
        // is gone.
        seen.emplace_back(codes, codes + reinterpret_cast<intptr_t>(length));
        // The size already includes this visit, so stopAt 3 answers 1 on the third one. The
        // default of -1 equals no size and lets the enumeration run on.
        return static_cast<int>(seen.size()) == stopAt ? 1 : 0;
    }
    std::vector<std::vector<int32_t>> seen;
    int stopAt = -1;
};

// Returns the paths of `text` in the order they are visited. The limit argument 0 sets no count of
// its own, and a path may have at most the 64 codes of the buffer.
std::vector<std::vector<int32_t>> sequences(const PhonemeAlphabet &alphabet, const char *text) {
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    parser.parse(text, strlen(text));
    Collector c;
    int32_t buffer[64];
    EXPECT_EQ(parser.enumerate(0, &c, buffer, 64, nullptr), 0);
    return c.seen;
}
} // namespace

TEST(PhonemeAlphabet, TablesHaveTheirRows) {
    const std::pair<int, int> counts[] = {
        {33, 44},  {44, 53},  {49, 76},   {34, 42},  {3, 44},   {39, 38}, {31, 42},  {96, 49},
        {221, 34}, {227, 35}, {2270, 37}, {222, 35}, {254, 33}, {81, 49}, {223, 39}, {48, 31}};
    for (auto [code, rows] : counts) {
        PhonemeAlphabet a(code);
        EXPECT_EQ(a.size(), rows) << code;
        // Index `rows` is one past the last symbol, yet readable, because each table ends with a
        // row of null symbol and class -1 that size() leaves out. For code 33 that is entry 44.
        EXPECT_EQ(a.entries()[rows].symbol, nullptr) << code;
        EXPECT_EQ(a.entries()[rows].phonemeClass, -1) << code;
    }
}

TEST(PhonemeAlphabet, FindsSymbols) {
    PhonemeAlphabet fr(FRENCH);
    int32_t an = fr.find("AN\"");
    ASSERT_GE(an, 0);
    EXPECT_STREQ(fr.symbol(an), "AN\"");
    EXPECT_EQ(fr.phonemeClass(an), 0);
    EXPECT_EQ(fr.place(an), 16);
    EXPECT_EQ(fr.manner(an), 1);
    // A symbol only has to match at the start of the text, so the B that follows does not matter
    // here.
    EXPECT_STREQ(fr.symbol(fr.find("AB")), "A");
    EXPECT_EQ(fr.index(""), -1);

    PhonemeAlphabet en(ENGLISH);
    // With a blank as separator a symbol must reach a blank or the end of the text: "aa " and "aa"
    // match, "aab" does not.
    EXPECT_STREQ(en.symbol(en.find("aa ")), "aa");
    EXPECT_STREQ(en.symbol(en.find("aa")), "aa");
    EXPECT_EQ(en.find("aab"), -1);

    // A code without a table gives an alphabet that finds nothing, so only the empty text passes
    // its syntax check.
    PhonemeAlphabet none(9999);
    EXPECT_EQ(none.find("A"), -1);
    EXPECT_EQ(none.index("a"), -1);
    EXPECT_EQ(none.checkSyntax("A", 1), 0);
    EXPECT_EQ(none.checkSyntax("", 0), 1);

    // Marks have negative codes: -4 reads back as "(" and has no class. -1 has no symbol, as it is
    // also the answer for a failed lookup.
    EXPECT_EQ(fr.phonemeClass(-4), -1);
    EXPECT_STREQ(fr.symbol(-4), "(");
    EXPECT_EQ(fr.symbol(-1), nullptr);
}

TEST(PhonemeAlphabet, CheckSyntax) {
    PhonemeAlphabet fr(FRENCH);
    // "+" is valid only inside <>, "/" and "-" only inside (). Nested parentheses, crossed or
    // unclosed brackets and unknown letters are refused. This is stricter than the parser, which
    // reads "B|A/" and an unclosed "B<A+O" in the tests below.
    const std::pair<const char *, int> cases[] = {
        {"", 1},    {"BON\"", 1}, {"B<A+O>", 1}, {"B(Z/T)", 1}, {"B(Z-)", 1},
        {"B-A", 0}, {"((Z))", 0}, {"<(A>)", 0},  {"B+A", 0},    {"B|A", 0},
        {"<A", 0},  {"A>", 0},    {"(Z", 0},     {"Q", 0},
    };
    for (auto [text, valid] : cases)
        EXPECT_EQ(fr.checkSyntax(text, strlen(text)), valid) << text;
    // The length is given, so the NUL is a byte of the text and makes it invalid instead of ending
    // it after A.
    EXPECT_EQ(fr.checkSyntax("A\0B", 3), 0);
    PhonemeAlphabet en(ENGLISH);
    EXPECT_EQ(en.checkSyntax("h @ l ou", 8), 1);
    EXPECT_EQ(en.checkSyntax("h @ l oux", 9), 0);
}

TEST(PhonemeAlphabet, CompareStrings) {
    PhonemeAlphabet fr(FRENCH);
    EXPECT_EQ(fr.compareStrings("BA", 2, "BA", 2, 2), 0);
    EXPECT_EQ(fr.compareStrings("AN\"", 3, "AB", 2, 1), 1); // a continues inside AN"
    EXPECT_EQ(fr.compareStrings("AB", 2, "AN\"", 3, 1), -1);
    EXPECT_LT(fr.compareStrings("BA", 2, "BO", 2, 2), 0);
    // A text that runs out first ranks after the longer one, the reverse of strcmp.
    EXPECT_EQ(fr.compareStrings("B", 1, "BA", 2, 2), 1);
}

TEST(TranscriptionParser, GroupsAndMarks) {
    PhonemeAlphabet fr(FRENCH);
    const int32_t X = fr.find("B"), A = fr.find("A"), O = fr.find("O"), Z = fr.find("Z");
    using S = std::vector<std::vector<int32_t>>;
    EXPECT_EQ(sequences(fr, "<>"), (S{{}}));
    // Alternatives that spell the same path are visited once, and an empty alternative, as in the
    // next case, is a path of its own.
    EXPECT_EQ(sequences(fr, "<B+B>"), (S{{X}}));
    EXPECT_EQ(sequences(fr, "<B+>"), (S{{X}, {}}));
    EXPECT_EQ(sequences(fr, "B<A+O>"), (S{{X, A}, {X, O}}));
    EXPECT_EQ(sequences(fr, "<BA+BO>"), (S{{X, A}, {X, O}}));
    // Signs inside parentheses do not branch. They become mark codes in the path, so these five
    // characters give five codes.
    EXPECT_EQ(sequences(fr, "B(Z-)"), (S{{X, MARK_OPEN, Z, MARK_CHANGE, MARK_CLOSE}}));
    EXPECT_EQ(sequences(fr, "B|A/"), (S{{X, MARK_WORD, A, MARK_ALTERNATIVE}}));
    // Two choices, one fixed symbol and two choices make 2 * 1 * 2 = 4 paths.
    EXPECT_EQ(sequences(fr, "<A+O>Z<A+O>").size(), 4u);
    EXPECT_EQ(sequences(fr, "B<A+O"), (S{{X, A}, {X, O}})); // unterminated group
}

TEST(TranscriptionParser, EnumerationLimits) {
    PhonemeAlphabet fr(FRENCH);
    // Sixteen groups of two alternatives make 2^16 = 65536 paths of 16 codes each.
    std::string many;
    for (int i = 0; i < 16; ++i)
        many += "<A+O>";
    TranscriptionParser parser(&fr);
    parser.newGraph();
    parser.parse(many.c_str(), many.size());
    int32_t buffer[32];

    // Reaching the caller's own limit is a normal end and answers 0.
    Collector hundred;
    EXPECT_EQ(parser.enumerate(100, &hundred, buffer, 32, nullptr), 0);
    EXPECT_EQ(hundred.seen.size(), 100u);

    // A nonzero answer from the visitor ends the enumeration at once and becomes the result of
    // enumerate.
    Collector third;
    third.stopAt = 3;
    EXPECT_EQ(parser.enumerate(0, &third, buffer, 32, nullptr), 1);
    EXPECT_EQ(third.seen.size(), 3u);

    // With no limit given the enumeration gives up after 65534 visits, two short of the 65536
    // paths, and reports it with -1. The sequences visited until then have been delivered.
    Collector all;
    EXPECT_EQ(parser.enumerate(0, &all, buffer, 32, nullptr), -1);
    EXPECT_EQ(all.seen.size(), 65534u);

    EXPECT_EQ(parser.enumerate(0, nullptr, buffer, 15, nullptr), -1); // one code short
    // An unbound callback does not stop the enumeration, and a buffer of exactly 16 codes is
    // enough: no room for an end mark is needed.
    ModuleCallback unbound;
    EXPECT_EQ(parser.enumerate(10, &unbound, buffer, 16, nullptr), 0);
}

TEST(TranscriptionParser, AModulesTypedVisitorGetsEverySequenceWithItsData) {
    // A module method receives each sequence with the data of the type it asks for; its nonzero
    // answer stops the enumeration; unbound, the visitor sees nothing.
    struct Owner {
        int keep(std::span<const int32_t> sequence, std::vector<std::vector<int32_t>> &out) {
            out.emplace_back(sequence.begin(), sequence.end());
            // 7 can't be mistaken for the 0 or -1 that enumerate gives on its own account.
            return static_cast<int>(out.size()) == stopAt ? 7 : 0;
        }
        int stopAt = -1;
    } owner;
    PhonemeAlphabet fr(FRENCH);
    const char *text = "<A+O>Z<A+O>";
    TranscriptionParser parser(&fr);
    parser.newGraph();
    ASSERT_TRUE(parser.parse(text, strlen(text)));
    int32_t buffer[64];
    MemberSequenceVisitor<Owner, std::vector<std::vector<int32_t>>> visitor(&owner, &Owner::keep);
    std::vector<std::vector<int32_t>> seen;
    EXPECT_EQ(parser.enumerate(0, visitor, buffer, 64, seen), 0);
    EXPECT_EQ(seen, sequences(fr, text));
    EXPECT_EQ(seen.size(), 4u);
    // The visitor reaches the owner through its pointer, so the new stopAt takes effect without
    // binding it again.
    owner.stopAt = 2;
    seen.clear();
    EXPECT_EQ(parser.enumerate(0, visitor, buffer, 64, seen), 7);
    EXPECT_EQ(seen.size(), 2u);
    MemberSequenceVisitor<Owner, std::vector<std::vector<int32_t>>> unbound;
    seen.clear();
    EXPECT_EQ(parser.enumerate(0, unbound, buffer, 64, seen), 0);
    EXPECT_TRUE(seen.empty());
}

TEST(TranscriptionParser, RefusesTextsTooLongOrTooDeeplyNested) {
    PhonemeAlphabet fr(FRENCH);
    // nested(2) gives "<<A>>", which is 2 * depth + 1 bytes.
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '<') + "A" +
               std::string(static_cast<size_t>(depth), '>');
    };
    TranscriptionParser parser(&fr);
    parser.newGraph();
    EXPECT_TRUE(parser.parse(nested(TranscriptionParser::MAX_GROUP_DEPTH).c_str(),
                             nested(TranscriptionParser::MAX_GROUP_DEPTH).size()));
    // Taken before the two refused texts, to show that a failing parse leaves the graph unchanged.
    std::optional<std::string> before = parser.toText();
    std::string deep = nested(TranscriptionParser::MAX_GROUP_DEPTH + 1);
    EXPECT_FALSE(parser.parse(deep.c_str(), deep.size()));
    // The texts of one graph count together.
    std::string rest(TranscriptionParser::MAX_TEXT_LENGTH, 'A');
    // This text alone has just the permitted length, but the nested text already in the graph
    // takes the sum past the limit.
    EXPECT_FALSE(parser.parse(rest.c_str(), rest.size()));
    EXPECT_EQ(parser.toText(), before); // left as it was

    TranscriptionParser fresh(&fr);
    fresh.newGraph();
    EXPECT_TRUE(fresh.parse(rest.c_str(), rest.size()));
    EXPECT_FALSE(fresh.parse("A", 1));
    std::string longer = rest + "A";
    fresh.newGraph();
    EXPECT_FALSE(fresh.parse(longer.c_str(), longer.size()));
    // A graph into which nothing was read has no text form, unlike one that read the empty text,
    // which gives "<>".
    EXPECT_FALSE(fresh.toText().has_value());
}

TEST(TranscriptionParser, WritingBackHasABudget) {
    PhonemeAlphabet fr(FRENCH);
    // The parse has to succeed, so a missing result can only come from the writing.
    auto written = [&](const std::string &text) {
        TranscriptionParser parser(&fr);
        parser.newGraph();
        EXPECT_TRUE(parser.parse(text.c_str(), text.size()));
        return parser.toText();
    };
    // Unclosed groups whose alternatives share no node: each level writes the rest once per
    // alternative, so the work grows exponentially with the levels.
    std::string shared;
    // Each round leaves two groups open. Eight rounds are only 96 bytes, so it is the work of
    // writing that is refused, not the length.
    for (int i = 0; i < 8; ++i)
        shared += "<A+<E++I><E+";
    EXPECT_FALSE(written(shared).has_value());
    // The budget must still let the longest text without groups through, byte for byte.
    std::string longest(TranscriptionParser::MAX_TEXT_LENGTH, 'A');
    EXPECT_EQ(written(longest), longest);
}

TEST(TranscriptionParser, TextForm) {
    PhonemeAlphabet fr(FRENCH);
    const char *texts[] = {"BA", "B<A+O>Z", "<B+>A", "B(Z/T)", "<A+O>Z<A+O>", "<BA+Z>"};
    for (const char *text : texts) {
        TranscriptionParser parser(&fr);
        parser.newGraph();
        parser.parse(text, strlen(text));
        auto written = parser.toText();
        ASSERT_TRUE(written.has_value()) << text;
        // The paths are compared and not the spelling, since the same graph can be written with
        // other groups.
        EXPECT_EQ(sequences(fr, written->c_str()), sequences(fr, text))
            << text << " -> " << *written;
    }
    TranscriptionParser empty(&fr);
    EXPECT_FALSE(empty.toText().has_value());
    empty.newGraph();
    empty.parse("", 0);
    EXPECT_EQ(empty.toText(), std::optional<std::string>("<>"));

    PhonemeAlphabet en(ENGLISH);
    TranscriptionParser english(&en);
    english.newGraph();
    // The blanks around the group signs are separators too. The two paths are "h @ l ou" and "h e
    // l ou".
    english.parse("h < @ + e > l ou", 16);
    auto text = english.toText();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(sequences(en, text->c_str()).size(), 2u) << *text;
}

// find answers, for every table and every text, the first row in order that compareSymbol
// accepts: every symbol alone, followed by another, cut short, and with a stress mark after it.
TEST(PhonemeAlphabet, FindAgreesWithTheRowsInOrder) {
    std::vector<PhonemeAlphabet> alphabets;
    for (int i = 0; i < phonemeTableCount; ++i)
        alphabets.emplace_back(phonemeTables[i].languageCode);
    // Awkward rows for a lookup: row 3 repeats row 0, so 3 is never the right answer, and row 1 is
    // an empty symbol standing before "aa".
    const PhonemeEntry rows[] = {{"a", 0, 0, 0, 0}, {"", 0, 0, 0, 0},  {"aa", 0, 0, 0, 0},
                                 {"a", 0, 0, 0, 0}, {"b", 2, 0, 0, 0}, {nullptr, -1, -1, -1, -1}};
    alphabets.emplace_back(rows, ' ');
    alphabets.emplace_back(rows, '\0');
    for (const PhonemeAlphabet &a : alphabets) {
        // The slow reference: it tries the rows from 0 upwards and answers the first match, or -1.
        auto scan = [&](const std::string &text, size_t length) {
            for (int32_t i = 0; i < a.size(); ++i)
                if (a.compareSymbol(a.entries()[i].symbol, text.data(), length))
                    return i;
            return -1;
        };
        std::vector<std::string> texts = {"", "\"", "x", std::string(1, '\0')};
        for (int32_t i = 0; i < a.size(); ++i) {
            const std::string s = a.entries()[i].symbol;
            for (const char *after : {"", "\"", " ", "a", "a\"", "ab", "''"})
                texts.push_back(s + after);
            // An empty symbol has no last letter to drop, and size() - 1 would wrap around.
            if (!s.empty())
                texts.push_back(s.substr(0, s.size() - 1));
        }
        // Each text is tried at every length from 0 up. The bytes beyond `length` are still in
        // memory, so a find that read too far would differ from the scan.
        for (const std::string &t : texts)
            for (size_t length = 0; length <= t.size(); ++length)
                ASSERT_EQ(a.find(t.data(), length), scan(t, length))
                    << t << " " << length << " separator " << int(a.getSeparator());
    }
}

// One parser taken over text after text (the graph's storage kept, nodes with more neighbours
// than are held in place) reads and writes each as a fresh parser does.
TEST(TranscriptionParser, AReusedParserReadsAndWritesAsAFreshOne) {
    PhonemeAlphabet fr(FRENCH), en(ENGLISH);
    const std::pair<const PhonemeAlphabet *, const char *> texts[] = {
        {&fr, "BA"},         {&fr, "B<A+O+Z+E+I>T"}, {&fr, "<A+O+E+I><A+O+E+I>"},
        {&fr, "KA"},         {&fr, "<BA+BO+BE+BI>"}, {&fr, "B(Z/T)A"},
        {&fr, "<B+Z><A+>T"}, {&en, "h e l ou"},      {&en, "h < @ + e + i + o > l ou"},
        {&en, "k a t"}};
    TranscriptionParser reusedFr(&fr), reusedEn(&en);
    for (auto [alphabet, text] : texts) {
        TranscriptionParser &reused = alphabet == &fr ? reusedFr : reusedEn;
        // Starts the graph afresh; otherwise the text before would still count as part of it.
        reused.newGraph();
        ASSERT_TRUE(reused.parse(text, strlen(text))) << text;
        TranscriptionParser fresh(alphabet);
        fresh.newGraph();
        ASSERT_TRUE(fresh.parse(text, strlen(text))) << text;
        EXPECT_EQ(reused.toText(), fresh.toText()) << text;
        Collector a, b;
        int32_t buffer[64];
        EXPECT_EQ(reused.enumerate(0, &a, buffer, 64, nullptr), 0);
        EXPECT_EQ(fresh.enumerate(0, &b, buffer, 64, nullptr), 0);
        EXPECT_EQ(a.seen, b.seen) << text;
    }
    TranscriptionParser english(&en);
    english.newGraph();
    // The two blanks after h count as one separator and are written back as one.
    english.parse("h  e l ou", 9);
    EXPECT_EQ(english.toText(), std::optional<std::string>("h e l ou"));
}

// A text without groups is read without a graph into the path parsing it gives: symbols of one
// and two letters, marks, bytes that are neither, separators and a NUL among them.
TEST(TranscriptionParser, ALinearTextGivesTheParsedPath) {
    PhonemeAlphabet fr(FRENCH), en(ENGLISH);
    // Held as std::string with explicit lengths, because two of the texts contain a NUL at which a
    // plain C string would end.
    const std::pair<const PhonemeAlphabet *, std::string> texts[] = {
        {&fr, ""},
        {&fr, "BONJOUR"},
        {&fr, "AN\"CH\"ON\""},
        {&fr, "B(Z/T)A-|E"},
        {&fr, "#A$B\xA7\"Q"},
        {&fr, "A\"B"},
        {&fr, std::string("A\0B", 3)},
        {&fr, std::string("AN\0\"B", 5)},
        {&fr, "A=B?N;:"},
        {&fr, "AN\""},
        {&fr, "AN"},
        {&en, "h e l ou"},
        {&en, "  h  e | l ou  "},
        {&en, "aab aa"},
        {&fr, std::string(TranscriptionParser::MAX_TEXT_LENGTH, 'A')}};
    for (const auto &[alphabet, text] : texts) {
        // The 99 must be gone after success: linearSequence replaces what the vector held and does
        // not append to it.
        std::vector<int32_t> ids{99};
        ASSERT_TRUE(TranscriptionParser::linearSequence(alphabet, text.data(), text.size(), ids))
            << text;
        TranscriptionParser parser(alphabet);
        parser.newGraph();
        ASSERT_TRUE(parser.parse(text.data(), text.size())) << text;
        Collector all;
        // A code takes at least one byte of text, so this holds the whole path and is not empty
        // even for the empty text.
        std::vector<int32_t> buffer(text.size() + 2);
        EXPECT_EQ(parser.enumerate(0, &all, buffer.data(), buffer.size(), nullptr), 0);
        ASSERT_EQ(all.seen.size(), 1u) << text;
        EXPECT_EQ(ids, all.seen[0]) << text;
    }
    // Groups need the graph, and a text too long for the parser is refused as it refuses it.
    const std::string refused[] = {"B<A+O>T", "A+B", "A>B", "<>",
                                   std::string(TranscriptionParser::MAX_TEXT_LENGTH + 1, 'A')};
    for (const std::string &text : refused) {
        // Here the 99 must survive, since a refusal leaves the caller's vector as it was.
        std::vector<int32_t> ids{99};
        EXPECT_FALSE(TranscriptionParser::linearSequence(&fr, text.data(), text.size(), ids))
            << text;
        EXPECT_EQ(ids, std::vector<int32_t>{99}) << text;
    }
}
