/*
 * Runs the Fula and Swahili letter-to-sound scanners on byte strings and checks the text they
 * give, its length and the rule number recorded for the input bytes. Most cases go through one
 * helper, which adds the two NULs the drivers need and frees the text they return. Further tests
 * look up output lengths by rule number and check the trace lines written as rules apply. Fula
 * words are given in UTF-8 and Swahili words in cp1252, which is why their accented letters are
 * written differently.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/ff/ff_trans.h"
#include "modules/sw/sw_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

using Driver = void (*)(char *, size_t, char **, size_t *, uint16_t *, const char *, const TagSet *,
                        int, Reporter *);

// Starts with values that reveal a driver that wrote nothing: written separates an empty text from
// no text at all, and 99 is no length the cases expect.
struct Transcription {
    bool written = false;
    std::string text;
    size_t size = 99;
    std::vector<uint16_t> rules; // the rule recorded at each byte
};

// The bytes as given (frame them where the case needs it) with their two NULs; the buffer
// must come back unchanged.
Transcription transcribe(Driver driver, const std::string &bytes, Reporter *module = nullptr,
                         int trace = 0) {
    // A copy, because the driver takes a writable buffer.
    std::string input = bytes;
    input.append(2, '\0');
    const std::string before = input;
    Transcription t;
    // 0xFFFF marks the entries the driver leaves untouched.
    t.rules.assign(bytes.size(), 0xFFFF);
    char *text = nullptr;
    driver(input.data(), bytes.size(), &text, &t.size, t.rules.data(), nullptr, nullptr, trace,
           module);
    // The returned text belongs to the caller and is released with delete[].
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input, before);
    return t;
}

std::string fula(const std::string &word) {
    return transcribe(&ff_runTransScanner, word).text;
}

std::string swahili(const std::string &word) {
    return transcribe(&sw_runTransScanner, word).text;
}

} // namespace

// A rule that takes several bytes is recorded at its first byte, with 0 at the following ones. In
// "mbaal" the rules are 39 for m, 3 for b, 2 for "aa" with a 0 for its second a, and 37 for l.
TEST(FfTrans, RulesAreRecordedByteByByte) {
    Transcription t = transcribe(&ff_runTransScanner, "mbaal");
    EXPECT_EQ(t.text, "mba:l");
    EXPECT_EQ(t.size, 5u);
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{39, 3, 2, 0, 37}));
    // The frame bytes fall to the catch-all, which gives nothing but is recorded.
    t = transcribe(&ff_runTransScanner, "\x02pullo\x03");
    EXPECT_EQ(t.text, "pul:o");
    EXPECT_EQ(t.size, 5u);
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{95, 53, 63, 38, 0, 51, 95}));
    t = transcribe(&ff_runTransScanner, "12'");
    EXPECT_TRUE(t.written);
    EXPECT_EQ(t.text, "");
    EXPECT_EQ(t.size, 0u);
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{95, 95, 95}));
}

TEST(FfTrans, LettersAndDigraphs) {
    // Letters are grouped from the left, so "aaa" is "aa" then "a" and gives "a:a", and "tyy" is
    // "ty" then "y" and gives "cj". Doubling does not lengthen every consonant: "tt" gives "t:"
    // but "ff" gives "f".
    struct Case {
        const char *word, *text;
    } cases[] = {
        {"Mbaal", "mba:l"},
        {"ɓɓ", "B:"},
        {"bbh", "B:"},
        {"bhh", "Bh"},
        {"ɲɲ", "NY\""},
        {"nny", "NY\":"},
        {"ggn", "NY\":"},
        {"ŋŋ", "NG\":"},
        {"ff", "f"},
        {"ss", "s"},
        {"rr", "r"},
        {"tt", "t:"},
        {"ll", "l:"},
        {"aaa", "a:a"},
        {"ouu", "uu"},
        {"tyy", "cj"},
        {"AA", "a:"},
        {"aA", "a:"},
        {"v", "f"},
        {"ÿ", "j"},
        {"œ", "o"},
        {"ç", "s"},
        {"ddy", "J:"},
        {"dhiɗɗo", "DiD:o"},
        {"gnaaŋ", "NY\"a:NG\""},
        // Letters outside the table, capitals beyond ASCII among them, give nothing.
        {"à", ""},
        {"é", ""},
        {"ë", ""},
        {"ó", ""},
        {"ñ", ""},
        {"ƴ", ""},
        {"Ɓ", ""},
        {"Ɗ", ""},
        {"Ŋ", ""},
        {"Ɲ", ""},
        {"Á", ""},
        {"1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fula(c.word), c.text) << c.word;
}

TEST(SwTrans, LettersAndDigraphs) {
    // Unlike in Fula, a doubled vowel stays two letters here. "cck" is read as "c" then "ck",
    // hence "kk".
    struct Case {
        const char *word, *text;
    } cases[] = {
        {"ngombe", "NG\"gOmbE"},
        {"ng'ombe", "NG\"OmbE"},
        {"NG'OMBE", "NG\"OmbE"},
        // Only the straight apostrophe joins "ng'"; the cp1252 right quote gives nothing.
        {"ng\x92ombe", "NG\"gOmbE"},
        {"njia", "NY\"Jia"},
        {"nyumba", "NY\"umba"},
        {"shule", "SulE"},
        {"thelathini", "TElaTini"},
        {"khabari", "xabari"},
        {"ghali", "Gali"},
        {"chakula", "cakula"},
        {"dhahabu", "dhahabu"},
        {"ck", "k"},
        {"cck", "kk"},
        {"q", "k"},
        {"x", "ks"},
        {"xx", "ksks"},
        {"saa", "saa"},
        {"\x9C", "O"}, // œ
        {"\x8C", ""},  // Œ
        {"\xE9", ""},  // é has no rule
        {"caf\xE8", "kafE"},
        {"'", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(swahili(c.word), c.text) << c.word;
    // The apostrophe and the digit fall to rule 57, and "ck" takes rule 3 with a 0 at its second
    // byte.
    Transcription t = transcribe(&sw_runTransScanner, "'ck9");
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{57, 3, 0, 57}));
}

// The length counts the characters a rule gives. Zero and numbers past the last rule, 96 for Fula
// and 58 for Swahili, are accepted and give 0.
TEST(FfTrans, RuleLengths) {
    EXPECT_EQ(ff_transRuleLength(2), 2);  // a:
    EXPECT_EQ(ff_transRuleLength(43), 3); // NG"
    EXPECT_EQ(ff_transRuleLength(44), 4); // NG":
    EXPECT_EQ(ff_transRuleLength(95), 0);
    EXPECT_EQ(ff_transRuleLength(0), 0);
    EXPECT_EQ(ff_transRuleLength(96), 0);
    EXPECT_EQ(sw_transRuleLength(33), 2); // ks
    EXPECT_EQ(sw_transRuleLength(18), 4); // NG"g
    EXPECT_EQ(sw_transRuleLength(57), 0);
    EXPECT_EQ(sw_transRuleLength(58), 0);
    EXPECT_EQ(FfTransStrings[51].length, 0);
    EXPECT_EQ(SwTransStrings[33].length, 0);
}

TEST(FfTrans, TracesNameTheRulesLines) {
    test::CaptureTrace trace;
    // The name at the head of a trace line does not come from this reporter: the Swahili driver,
    // given the same one, writes "sw_lexique".
    Reporter module{&trace, 3, nullptr, "ff_lexique"};
    transcribe(&ff_runTransScanner, "mbaal", &module, 1);
    // Four lines for five bytes, since "aa" is one rule. The number is the rule plus 20 here: 39
    // gives 59 and 3 gives 23. For the catch-all rules it is plus 23, so 95 gives 118 and 57 gives
    // 80.
    EXPECT_EQ(trace.texts(), "ff_lexique_transrules (59): rule applied\n"
                             "ff_lexique_transrules (23): rule applied\n"
                             "ff_lexique_transrules (22): rule applied\n"
                             "ff_lexique_transrules (57): rule applied\n");
    // Emptied so that the next comparison sees only its own lines.
    trace.clear();
    transcribe(&ff_runTransScanner, "mbaal", &module, 0);
    EXPECT_EQ(trace.texts(), "");
    // The first and last rule of each range of lines.
    transcribe(&ff_runTransScanner, "a", &module, 1);
    transcribe(&ff_runTransScanner, "yy", &module, 1);
    transcribe(&ff_runTransScanner, "á", &module, 1);
    transcribe(&ff_runTransScanner, "1", &module, 1);
    transcribe(&sw_runTransScanner, "a", &module, 1);
    transcribe(&sw_runTransScanner, "z", &module, 1);
    transcribe(&sw_runTransScanner, "\xE1", &module, 1);
    transcribe(&sw_runTransScanner, "1", &module, 1);
    EXPECT_EQ(trace.texts(), "ff_lexique_transrules (21): rule applied\n"
                             "ff_lexique_transrules (91): rule applied\n"
                             "ff_lexique_transrules (95): rule applied\n"
                             "ff_lexique_transrules (118): rule applied\n"
                             "sw_lexique_transrules (21): rule applied\n"
                             "sw_lexique_transrules (55): rule applied\n"
                             "sw_lexique_transrules (59): rule applied\n"
                             "sw_lexique_transrules (80): rule applied\n");
}

TEST(FfTrans, DriversSharedPaths) {
    // Both drivers must agree on these paths; the rule numbers compared work for both because "a"
    // is rule 1 in each.
    for (Driver driver : {&ff_runTransScanner, &sw_runTransScanner}) {
        // The frame alone gives an empty text.
        Transcription t = transcribe(driver, "\x02\x03");
        EXPECT_TRUE(t.written);
        EXPECT_EQ(t.text, "");
        EXPECT_EQ(t.size, 0u);
        // A newline gives nothing and no entry: the later entries stand one place early.
        t = transcribe(driver, "ab\nba");
        EXPECT_EQ(t.text, "abba");
        EXPECT_EQ(t.rules[0], 1);
        EXPECT_EQ(t.rules[2], t.rules[1]);
        EXPECT_EQ(t.rules[3], 1);
        // Four entries were written for five bytes, so the last keeps its fill value.
        EXPECT_EQ(t.rules[4], 0xFFFF);
        // No two NULs after the text: nothing written.
        std::string input("ab\0x", 4);
        // The starting values null, 99 and 7 must all survive the call.
        char *text = nullptr;
        size_t size = 99;
        uint16_t rules[1] = {7};
        // With length 1, the two bytes after the text are "b" and a NUL, not two NULs.
        driver(input.data(), 1, &text, &size, rules, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(size, 99u);
        EXPECT_EQ(rules[0], 7);
        // Without an out text the text is freed; its length is still given.
        std::string word("aba\0\0", 5);
        driver(word.data(), 3, nullptr, &size, nullptr, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ(size, 3u);
        driver(word.data(), 3, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    }
}
