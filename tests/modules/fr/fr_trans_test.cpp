/*
 * Checks the scanner that rewrites a spelt French word as phoneme text, and the tables that go
 * with it. The fixture frames a word between STX and ETX, runs it with an optional tag list, and
 * returns the text with the rule numbers left on the bytes. The tags matter because the word class
 * and the origin marker decide which rules may apply. Other tests take the pieces singly: the
 * origin code read from a tag list, the generated scanner driven by hand, the output table, the
 * trace lines and the refusal of a huge word.
 */
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fr/fr_lex_trans.h"
#include "kernel/core/reporter.h"
#include "modules/fr/fr_trans.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// A small French-like tree: nouns N, type P or C, then four positions; verbs V and two; "."
// stands in every position.
const TagNode frTree[] = {
    /* 0 */ {1, "N", &frTree[1], &frTree[2]},
    /* 1 */ {1, "V", nullptr, &frTree[14]},
    /* 2 */ {1, "P", &frTree[3], &frTree[4]},
    /* 3 */ {1, "C", &frTree[18], &frTree[4]},
    /* 4 */ {1, "o", &frTree[5], &frTree[7]},
    /* 5 */ {1, "m", &frTree[23], &frTree[7]},
    /* 6 */ {1, ".", nullptr, &frTree[7]},
    /* 7 */ {1, "n", &frTree[8], &frTree[10]},
    /* 8 */ {1, "e", &frTree[9], &frTree[10]},
    /* 9 */ {1, ".", nullptr, &frTree[10]},
    /* 10 */ {1, "s", &frTree[11], &frTree[12]},
    /* 11 */ {1, "p", &frTree[19], &frTree[12]},
    /* 12 */ {1, "m", &frTree[13], nullptr},
    /* 13 */ {1, "f", &frTree[20], nullptr},
    /* 14 */ {1, "i", &frTree[15], &frTree[16]},
    /* 15 */ {1, "n", &frTree[21], &frTree[16]},
    /* 16 */ {1, "s", &frTree[17], nullptr},
    /* 17 */ {1, "p", &frTree[22], nullptr},
    /* 18 */ {1, ".", nullptr, &frTree[4]},
    /* 19 */ {1, ".", nullptr, &frTree[12]},
    /* 20 */ {1, ".", nullptr, nullptr},
    /* 21 */ {1, ".", nullptr, &frTree[16]},
    /* 22 */ {1, ".", nullptr, nullptr},
    /* 23 */ {1, "c", &frTree[6], &frTree[7]},
};

// The outcome of one run. The rule array holds a rule's number at the first byte of its match and
// 0 at the bytes that follow; bytes that no rule marked are left out.
struct Result {
    std::string text;
    std::vector<int> rules; // the rule array over STX, the word and ETX
    bool produced = false;
};

class FrTrans : public ::testing::Test {
protected:
    Result run(const std::string &word, const char *tags = nullptr, int traceFlag = 0) {
        std::vector<char> buffer;
        buffer.push_back('\x02');
        buffer.insert(buffer.end(), word.begin(), word.end());
        buffer.push_back('\x03');
        // Taken before the two NULs are added: "chat" has length 6, with STX and ETX, in a buffer
        // of 8 bytes.
        const size_t length = buffer.size();
        buffer.push_back(0);
        buffer.push_back(0);
        // Starts at -1 because 0 already has a meaning, a byte inside a longer match.
        std::vector<int> perByte(length, -1);
        Result r;
        // A marker value that shows whether the scanner wrote a length at all. Zero would not do,
        // since an empty word gives a real length of 0.
        size_t outLength = 12345;
        fr_runTransScanner(buffer.data(), length, &r.text, &outLength, perByte.data(), tags, &tags_,
                           traceFlag, &module);
        r.produced = outLength != 12345;
        if (r.produced) {
            EXPECT_EQ(outLength, r.text.size());
        }
        for (int v : perByte)
            if (v != -1)
                r.rules.push_back(v);
        return r;
    }

    // Declared before the reporter that holds its address, so that it is built first and destroyed
    // last.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "module"};
    TagSet tags_{frTree};
};

// Six bytes give six entries: STX takes 1914, "ch" takes 1455 and 0, "a" takes 1420, and the final
// "t" together with ETX takes 1855 and 0.
TEST_F(FrTrans, ChatGivesItsTextAndOneRulePerMatch) {
    Result r = run("chat");
    EXPECT_EQ(r.text, "CH\"A(T)");
    EXPECT_EQ(r.rules, (std::vector<int>{1914, 1455, 0, 1420, 1855, 0}));
}

// The same spelling comes back under several tags to show what each one opens. "roger" reads
// ROJEI" without a tag, ROGEI"<+R> as a proper noun and ROGOE"R once the marker is _eng.
TEST_F(FrTrans, WordsOfTheRuleSet) {
    struct Case {
        const char *word;
        const char *tags;
        const char *text;
    } cases[] = {
        {"rose", nullptr, "RAU\"ZE"},
        {"antiseptique", nullptr, "AN\"TI'SEI\"PTIKE"},
        {"archeologie", nullptr, "ARKEI\"O'LOJI"},
        {"cephalopode", nullptr, "SEI\"FALO'PODE"}, // both parts of variable length
        {"aa", nullptr, "AA"},
        {"aa", "NPmnsm_fra", "A"},
        {"year", "NPmnsm_eng", "YOE\"R"},
        {"", nullptr, ""},
        {"", "NPmnsm_fra", ""},
        {"roger", nullptr, "ROJEI\""},
        {"roger", "NPmnsm", "ROGEI\"<+R>"},
        {"lier", "NPmnsm", "LYEI\""},        // the left context "i" comes first
        {"ler", "NPmnsm", "LEI\"<R+>"},      // proper nouns
        {"ler", "NCmnsm", "LEI\""},          // other words
        {"roger", "NPmnsm_eng", "ROGOE\"R"}, // the English and common blocks only
        {"fontd", nullptr, "FON\"(T)"},
        {"emment", nullptr, "AMAN\"<+(T)>"},
        {"emment", "Vis", "AI\"ME(T)"},           // excluded for verbs: the verb ending instead
        {"club", "NPmnsm", "KLOE\"B"},            // a proper-noun ending
        {"parlez", "Vis", "PARLEI\"(Z)"},         // a verb ending
        {"portions", "Vis", "PORTYON\"(Z)"},      // -tions of a verb
        {"portions", nullptr, "PORSYON\"(Z)"},    // -tions of a noun
        {"nitroamine", nullptr, "NITRO'AMINE"},   // a learned prefix before a vowel
        {"instinct", nullptr, "IN\"STIN\""},      // no -ct after "in"
        {"maison", nullptr, "MAI\"ZON\""},        // s between vowels
        {"antisocial", nullptr, "AN\"TI'SOSYAL"}, // s after a learned prefix
        {"ville", nullptr, "VILE"},
        {"fille", nullptr, "FIYE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.word, c.tags).text, c.text) << c.word << " " << (c.tags ? c.tags : "-");
}

// One rule, 232, takes all four letters of "year". The framing bytes take 1983 in the English word
// but 1914 in the French one.
TEST_F(FrTrans, TheRulesOfAMarkedWord) {
    EXPECT_EQ(run("year", "NPmnsm_eng").rules, (std::vector<int>{1983, 232, 0, 0, 0, 1983}));
    EXPECT_EQ(run("aa", "NPmnsm_fra").rules, (std::vector<int>{1914, 1917, 0, 1914}));
}

// The five bytes leave only four entries, because the newline keeps its -1 and is dropped from the
// result.
TEST_F(FrTrans, ANewlineIsEatenWithoutARuleNumber) {
    Result r = run("a\na");
    EXPECT_EQ(r.text, "AA");
    EXPECT_EQ(r.rules, (std::vector<int>{1914, 1420, 1420, 1914}));
}

// Only the text before the first ";" counts, so the marker in "NCmnsm;NPmnsm_eng" is not seen. It
// must end that text and follow its last "_": "NPmnsm_abcd_eng" gives 9, "NPmnsm_eng/V" does not.
// A list without a known marker gives 19, and "fra" gives 20.
TEST_F(FrTrans, OriginCodes) {
    struct Case {
        const char *tags;
        int code;
    } cases[] = {
        {nullptr, 19},
        {"", 19},
        {";NPmnsm_eng", 19},
        {"NPmnsm_eng", 9},
        {"NCmnsm;NPmnsm_eng", 19},
        {"NPmnsm_abcd_eng", 9},
        {"NP_;x", 19},
        {"NPmnsm_zzz", 19},
        {"NPmnsm_eng/V", 19},
        {"NPmnsm_fra;x", 20},
        {"_deu", 1},
        {"_xxx", 18},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frTransOriginCode(c.tags), c.code) << (c.tags ? c.tags : "null");
    // The order is fixed, as a marker's code is its index plus one: "deu" is 1 and "eng", at index
    // 8, is 9.
    const char *markers[] = {"deu", "ita", "arb", "swe", "afr", "spa", "nld", "hun", "eng",
                             "sla", "pol", "jpn", "eus", "lat", "ron", "cvk", "ell", "xxx"};
    for (int k = 0; k < 18; k++)
        EXPECT_EQ(frTransOriginCode((std::string("N_") + markers[k]).c_str()), k + 1);
}

TEST_F(FrTrans, AnOriginOutsideTheTableScansNothing) {
    // Origin codes run from 1 to 20, so these values lie just outside either end, plus a negative
    // one.
    for (int origin : {0, 21, -1}) {
        // The literal is split because "\x02a" would be read as the single hex escape 0x2A. With
        // the NUL that ends the literal, the array holds the 5 bytes passed below, and the last
        // two are the NULs that flex requires.
        char text[] = "\x02"
                      "a\x03\0";
        TransScannerContext context{&tags_, &module, nullptr, origin, 0};
        yyscan_t scanner;
        ASSERT_EQ(fr_lex_trans_lex_init_extra(&context, &scanner), 0);
        YY_BUFFER_STATE b = fr_lex_trans__scan_buffer(text, 5, scanner);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(fr_lex_trans_lex(scanner), 0);
        // The buffer goes first, since deleting it needs a live scanner. The text itself stays
        // with the test, because flex does not free memory handed to it this way.
        fr_lex_trans__delete_buffer(b, scanner);
        fr_lex_trans_lex_destroy(scanner);
    }
}

// The line of rule n in the rule source, which its trace names.
int lineOfRule(int n) {
    std::ifstream in(std::string(TESSIVANE_TEST_DATA) +
                     "/../../modules/fr/fr_lexique_transrules.tsv");
    // The tab is part of the prefix, so that looking for rule 19 does not stop at the line of rule
    // 1914.
    std::string line, prefix = std::to_string(n) + "\t";
    // Every line counts, whether it holds a rule or not, so the result is a true line number
    // starting at 1.
    for (int k = 1; std::getline(in, line); ++k)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return k;
    // Zero stands for a rule that was not found, and also for a file that could not be opened.
    return 0;
}

TEST_F(FrTrans, TracesNameTheRuleLines) {
    // Only three rules apply here: one for STX, one for "ch" and one for ETX.
    run("ch", nullptr, 1);
    auto traceOf = [](int rule) {
        return "fr_lexique_transrules (" + std::to_string(lineOfRule(rule)) + "): rule applied\n";
    };
    ASSERT_GT(lineOfRule(1914), 0);
    EXPECT_EQ(trace.texts(), traceOf(1914) + traceOf(1455) + traceOf(1914));
}

TEST_F(FrTrans, OutputTable) {
    // Rule 1455 writes CH", the three characters that open the reading of "chat".
    EXPECT_EQ(fr_transRuleLength(1455), 3);
    EXPECT_EQ(fr_transRuleLength(943), std::strlen("GEI\"<+R>"));
    // Rule 1914 matches the framing bytes and adds nothing to the text. The numbers 0 and 1985
    // also give length 0.
    EXPECT_EQ(fr_transRuleLength(1914), 0);
    EXPECT_EQ(fr_transRuleLength(0), 0);
    EXPECT_EQ(fr_transRuleLength(1985), 0);
    // Counts the entries with no text, of which the table must hold exactly one.
    int empty = 0;
    for (size_t k = 0; k < fr_transRuleOutputs.outputCount; k++) {
        const FrTransEntry &e = fr_transRuleOutputs.outputs[k];
        EXPECT_EQ(e.length, std::strlen(e.text));
        empty += e.length == 0;
    }
    EXPECT_EQ(empty, 1);
    // Rule 1983, which takes the framing bytes of a word marked _eng, has no trace line.
    EXPECT_EQ(frTransRuleTraces[1983], nullptr);
}

// A word longer than the scanner's state stack never reaches it.
TEST_F(FrTrans, AHugeWordIsRefusedWithAWarning) {
    Result r = run(std::string(100000, 'a'));
    // The refusal must leave both outputs untouched: the length keeps its marker value and every
    // byte its -1, so no rules are collected.
    EXPECT_FALSE(r.produced);
    EXPECT_TRUE(r.rules.empty());
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
}

} // namespace
