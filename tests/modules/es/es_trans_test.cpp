/*
 * Runs the Spanish transcription scanner on single words and checks the phonetic text, its length,
 * the rule recorded at each byte and the trace. The fixture's helper frames a word with its marks
 * and two closing NULs, passes the tags that select an origin's rules, and collects the results.
 * The last test calls the scanner directly, because it needs badly framed and oversized buffers
 * that the helper cannot build.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/es/es_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

class EsTrans : public ::testing::Test {
protected:
    struct Result {
        std::string text;
        std::vector<int> rules; // per byte of the framed word
    };
    // Transcribes the word framed by its start and end marks.
    Result run(const std::string &word, const char *tags = nullptr, int traceFlag = 0) {
        // The two NULs must follow the end mark but are not counted in the length: chico takes 9
        // bytes in all and is passed with length 7.
        std::string framed = "\x02" + word + "\x03";
        framed.push_back('\0');
        framed.push_back('\0');
        const size_t length = framed.size() - 2;
        Result r;
        // Zeros are laid down first because the scanner writes a rule only at the byte where a
        // match starts; the other bytes of the match keep 0.
        r.rules.assign(length, 0);
        // 99 matches no result here, so a scan that returned without setting the length would fail
        // the size check below, even for an empty word.
        size_t outLength = 99;
        es_runTransScanner(framed.data(), length, &r.text, &outLength, r.rules.data(), tags,
                           nullptr, traceFlag, &module);
        EXPECT_EQ(outLength, r.text.size());
        return r;
    }

    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "es_lexique"};
};

TEST_F(EsTrans, OriginCodes) {
    // Only the first tag's suffix counts, so X;Y_eng gives the same 19 as no tags at all. The
    // suffix is what follows the last underscore, as X_a_deu shows, and must match whole: X_engl
    // falls back to 19. An explicit _spa gives 20, not 19, which is why cielo below reads
    // differently with and without it.
    struct Case {
        const char *tags;
        int code;
    } cases[] = {{nullptr, 19}, {"X_eng", 9},    {"X_fra;Y", 1}, {"X;Y_eng", 19}, {"X_engl", 19},
                 {"X_abc", 19}, {"X_a_deu", 12}, {"X_spa", 20},  {"NP_xxx", 18}};
    for (const Case &c : cases)
        EXPECT_EQ(esTransOriginCode(c.tags), c.code) << (c.tags ? c.tags : "(none)");
}

TEST_F(EsTrans, WordsAndTheirRules) {
    Result chico = run("chico");
    EXPECT_EQ(chico.text, "CH\"IKO");
    // One rule takes both letters of ch, so the h keeps 0; the first and last entries belong to
    // the marks.
    EXPECT_EQ(chico.rules, (std::vector<int>{931, 879, 0, 890, 876, 900, 931}));
    Result y = run("y");
    EXPECT_EQ(y.text, "I");
    // Here a single rule takes the start mark together with the y, leaving 0 on the letter itself.
    EXPECT_EQ(y.rules, (std::vector<int>{925, 0, 931}));
    Result empty = run("");
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.rules, (std::vector<int>{931, 931}));
    struct Case {
        const char *word;
        const char *tags;
        const char *text;
    } cases[] = {
        {"hoy", nullptr, "OJ"},
        {"muy", nullptr, "MWI"},
        // Capitals are read as their small letters, accented ones too.
        {"HOY", nullptr, "OJ"},
        {"\xC1ngel", nullptr, "AA\"NXEL"},
        {"\xE1ngel", nullptr, "AA\"NXEL"},
        {"xenon", nullptr, "SENON"},
        {"cielo", nullptr, "ZIELO"},
        {"cielo", "NC_spa", "ZJELO"},
        {"banc", "NP_fra", "BAN<K+>"},
        {"bloc", "NP_fra", "BLOK"},
        {"beaucoup", "NP_fra", "BOKU<+P>"},
        {"ouest", "NP_fra", "UEST"},
        {"cinco\nveces", nullptr, "ZINKOBEZES"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.word, c.tags).text, c.text) << c.word;
    // A right context of variable length is tested, not consumed: "st" is read after "oue".
    EXPECT_EQ(run("ouest", "NP_fra").rules[1], 376);
}

// The trill at the word start and after l, n, s; y before a vowel; foreign vowels and letters;
// and names read by the rules of their origin's block.
TEST_F(EsTrans, NativeLettersAndLoanwordBlocks) {
    // Some literals are split after an escape because a following a would be read as another
    // hexadecimal digit of it.
    struct Case {
        const char *word;
        const char *tags;
        const char *text;
    } cases[] = {
        {"rosa", nullptr, "RR\"OSA"},
        {"honra", nullptr, "ONRR\"A"},
        {"alrededor", nullptr, "ALRR\"EDEDOR"},
        {"israel", nullptr, "ISRR\"AEL"},
        {"pero", nullptr, "PERO"},
        {"perro", nullptr, "PERR\"O"},
        {"yo", nullptr, "YO"},
        {"playa", nullptr, "PLAYA"},
        {"ley", nullptr, "LEJ"},
        {"psicolog\xED"
         "a",
         nullptr, "SIKOLOXII\"A"},
        {"ping\xFCino", nullptr, "PINGUINO"},
        {"gu\xED"
         "a",
         nullptr, "GII\"A"},
        {"ni\xF1o", nullptr, "NINN\"O"},
        {"cr\xEApe", nullptr, "KREPE"},
        {"gar\xE7on", nullptr, "GARSON"},
        {"shaw", "NP_eng", "CH\"AW"},
        {"smith", "NP_eng", "ESMIT"},
        {"jackson", "NP_eng", "YAKSON"},
        {"mike", "NP_eng", "MIK"},
        {"chanel", "NP_fra", "CH\"ANEL"},
        {"moreau", "NP_fra", "MORO"},
        {"giuseppe", "NP_ita", "YUSEPE"},
        {"cellini", "NP_ita", "CH\"ELINI"},
        {"schweitzer", "NP_deu", "CH\"BAJTSER"},
        {"rodr\xEDguez", "NP_spa", "RR\"ODRII\"GEZ"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.word, c.tags).text, c.text) << c.word;
}

TEST_F(EsTrans, EachRuleAppliedIsTraced) {
    run("ch", nullptr, 1);
    // Three matches: the start mark, ch as one unit, and the end mark. The numbers traced are not
    // those of the rules array, where the marks show 931.
    EXPECT_EQ(trace.texts(), "es_lexique_transrules (1055): rule applied\n"
                             "es_lexique_transrules (1000): rule applied\n"
                             "es_lexique_transrules (1055): rule applied\n");
    trace.clear();
    run("a\nb", nullptr, 1);
    EXPECT_EQ(trace.records.size(), 4u); // the newline is dropped without a trace
}

TEST_F(EsTrans, RuleLengths) {
    // Rule 879 starts on the c of chico and the next rule two bytes later, so this 3 is not the
    // number of letters consumed.
    EXPECT_EQ(es_transRuleLength(879), 3);
    EXPECT_EQ(es_transRuleLength(889), 0);
    EXPECT_EQ(es_transRuleLength(984), 5);
    // 0 is also what the rules array holds where no match starts.
    EXPECT_EQ(es_transRuleLength(0), 0);
    EXPECT_EQ(es_transRuleLength(996), 0);
}

TEST_F(EsTrans, RefusedTextsLeaveTheOutputsUntouched) {
    std::string out = "kept";
    size_t length = 7;
    // Not followed by two NULs.
    const char unterminated[] = {'\x02', 'a', '\x03', 'x', '\0', '\0'};
    // With length 3 the byte after the end mark is x, so the scan is refused, and without a
    // warning.
    es_runTransScanner(unterminated, 3, &out, &length, nullptr, nullptr, nullptr, 0, &module);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(length, 7u);
    EXPECT_TRUE(trace.records.empty());
    // A word of 100,000 letters is refused with a warning.
    std::string huge = "\x02" + std::string(100000, 'a') + "\x03";
    huge.append(2, '\0');
    es_runTransScanner(huge.data(), huge.size() - 2, &out, &length, nullptr, nullptr, nullptr, 0,
                       &module);
    EXPECT_EQ(out, "kept");
    // The warning comes even with the trace flag at 0.
    EXPECT_EQ(trace.records.size(), 1u);
    // No text wanted: the length still comes.
    std::string word = "\x02sol\x03";
    word.append(2, '\0');
    es_runTransScanner(word.data(), 5, nullptr, &length, nullptr, nullptr, nullptr, 0, &module);
    EXPECT_EQ(length, 3u);
    // The explicit size of 7 keeps the two closing NULs in the comparison.
    EXPECT_EQ(word, std::string("\x02sol\x03\0\0", 7)); // scanned as it was
}

} // namespace
