/*
 * Runs the Wolof transcription scanner on marked words and checks the phoneme text, its size and
 * the rule number recorded at each byte. The helper marks and pads the word, calls the scanner,
 * and copies then frees the text it returns. Optional tags give the word's origin, which changes
 * the rules that apply. Further tests cover the origin codes, the rule tables, the traces and the
 * inputs that are refused.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/wo/wo_tags.h"
#include "modules/wo/wo_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Transcription {
    bool written = false;
    std::string text;
    // Stays 99 when the scanner refuses the word.
    size_t size = 99;
    std::vector<uint16_t> rules; // the rule recorded at each byte of the marked word
};

// The word between the marks with its two NULs; the buffer must come back unchanged.
Transcription transcribe(const std::string &word, const char *tags = nullptr,
                         Reporter *module = nullptr, int trace = 0) {
    static const TagSet wolof(wolofTagTree);
    std::string input = "\x02" + word + "\x03";
    const std::string before = input;
    // The NULs are added after the copy is taken, so before.size() is the word plus its two marks:
    // 7 for "dakar". That is the length passed to the scanner and the number of entries in rules.
    input.append(2, '\0');
    Transcription t;
    // The filler differs from both 0 and the rule numbers expected below, so a byte the scanner
    // left unwritten would fail the comparison.
    t.rules.assign(before.size(), 0xFFFF);
    char *text = nullptr;
    wo_runTransScanner(input.data(), before.size(), &text, &t.size, t.rules.data(), tags, &wolof,
                       trace, module);
    // The scanner hands over an array that the caller must release with delete[]. The pointer
    // stays null when the word is refused.
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input.substr(0, before.size()), before);
    return t;
}

// The rules recorded, in byte order, without the zeros.
std::vector<uint16_t> applied(const Transcription &t) {
    // Only zeros are dropped; the 0xFFFF filler of a refused word would remain in the list.
    std::vector<uint16_t> out;
    for (uint16_t r : t.rules)
        if (r)
            out.push_back(r);
    return out;
}

} // namespace

TEST(WoTrans, RulesAreRecordedAtTheirOwnBytes) {
    // Without a marker the silent rule drops both marks: the rules stand on bytes 1 to 5.
    Transcription t = transcribe("dakar");
    EXPECT_EQ(t.text, "d9k9r");
    EXPECT_EQ(t.size, 5u);
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{0, 188, 173, 223, 173, 263, 0}));
    t = transcribe("dakar", "N_wol");
    EXPECT_EQ(t.text, "d9k9r");
    // With an origin tag the marks at bytes 0 and 6 record rule 394 instead of 0, while the text
    // stays the same.
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{394, 188, 173, 223, 173, 263, 394}));
    // One rule over several bytes: the others it took hold 0.
    t = transcribe("baay");
    EXPECT_EQ(t.text, "b9:j");
    // Rule 170 stands on byte 2 and takes both a's, so byte 3 holds 0 and the y has its own rule
    // on byte 4.
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{0, 180, 170, 0, 277, 0}));
    t = transcribe("ly", "NC");
    EXPECT_EQ(t.text, "li");
    // The noun rule starts on the opening mark, so its number is at byte 0 and both letters hold
    // 0.
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{167, 0, 0, 0}));
}

TEST(WoTrans, WordsReadByTheirOrigin) {
    // The same spelling can read differently by its tags: "hawa" loses its h without tags and
    // gives "9w9", but keeps a sound for it under "N_wol", giving "%9w9".
    struct Case {
        const char *word, *tags, *text;
    } cases[] = {
        {"baay", nullptr, "b9:j"},
        {"ñaari", nullptr, "N9:ri"},
        {"jàng", nullptr, "JaGg"},
        {"dëkk", nullptr, "d@k:"},
        {"taha", nullptr, "t9%9"},
        {"guéye", nullptr, "gEjE"},
        {"stade", nullptr, "Est9dE"},
        {"aaa", nullptr, "9:"},
        {"hawa", nullptr, "9w9"},
        {"hawa", "N_wol", "%9w9"},
        {"DAKAR", nullptr, "d9k9r"}, // ASCII letters in either case
        {"ly", nullptr, "lj"},
        {"ly", "V;NC", "lj"}, // the noun tag must stand in the first group
        {"ly", "NC;V", "li"},
        {"xale", "N_fra", "x9l"},
        {"aaa", "N_fra", "999"},
        {"water", "N_eng", "w9t@r"},
        {"washington", "NP._eng", "wosintOn"},
        {"ciao", "N_eng", "siEO"},
        {"aciao", "N_eng", "Es:EO"},
        {"widen", "V_eng", "w9jdin"},
        {"b''le", "N_wol", "b@lE"},
        {"5", nullptr, ""},
    };
    for (const Case &c : cases) {
        Transcription t = transcribe(c.word, c.tags);
        EXPECT_TRUE(t.written) << c.word;
        EXPECT_EQ(t.text, c.text) << c.word << " " << (c.tags ? c.tags : "");
        // The size leaves out the closing NUL, unlike the size from the tag scanner, which is one
        // more than the text.
        EXPECT_EQ(t.size, t.text.size()) << c.word;
    }
    // One rule, 159, reads all five letters of "water"; the two 394s around it belong to the
    // marks.
    EXPECT_EQ(applied(transcribe("water", "N_eng")), (std::vector<uint16_t>{394, 159, 394}));
    EXPECT_EQ(applied(transcribe("ciao", "N_eng")), (std::vector<uint16_t>{394, 91, 69, 328, 394}));
}

TEST(WoTrans, OriginCodesAndTables) {
    // The code comes from the end of the first group, before any semicolon: "N_fra;V" gives 1 but
    // "N;V_fra" gives 3. A slash does not end the group, so "N_fra/V" gives 3, as do unlisted,
    // shortened or capital endings.
    struct Case {
        const char *tags;
        int origin;
    } cases[] = {
        {"N_eng", 2}, {"NP._fra", 1}, {"N_wol", 4},   {nullptr, 3},   {"", 3},     {"N_FRA", 3},
        {"N_deu", 3}, {"N;V_fra", 3}, {"N_fra;V", 1}, {"N_fra/V", 3}, {"N_fr", 3}, {"N_x_eng", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(woTransOriginCode(c.tags), c.origin) << (c.tags ? c.tags : "null");
    EXPECT_EQ(wo_transRuleLength(1), 1);
    EXPECT_EQ(wo_transRuleLength(81), 7); // "bo<r+>d"
    EXPECT_EQ(wo_transRuleLength(15), 0);
    EXPECT_EQ(wo_transRuleLength(395), 0);
    EXPECT_EQ(wo_transRuleLength(0), 0);
    EXPECT_EQ(WoTransStrings[13].length, 0);
    EXPECT_STREQ(woTransRuleTraces[0], "wo_lexique_transrules (29): rule applied");
    EXPECT_STREQ(woTransRuleTraces[393], "wo_lexique_transrules (481): rule applied");
    EXPECT_STREQ(woTransRuleTraces[231], "wo_lexique_transrules (312): rule applied");
    // A null entry follows the last text, at index 393.
    EXPECT_EQ(woTransRuleTraces[394], nullptr);
}

TEST(WoTrans, TracesNameTheRulesLines) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "wo_lexique"};
    transcribe("ly", "NC", &module, 1);
    transcribe("xa", nullptr, &module, 1);
    // "ly" as a noun fires one rule and "xa" one for each letter. The marks of the untagged word
    // add no line.
    EXPECT_EQ(trace.texts(), "wo_lexique_transrules (209): rule applied\n"
                             "wo_lexique_transrules (356): rule applied\n"
                             "wo_lexique_transrules (252): rule applied\n");
}

TEST(WoTrans, RefusedInputsWriteNothing) {
    // No two NULs after the word.
    std::string input = "\x02xam\x03x\0";
    // The byte after the closing mark is 'x', with a single NUL behind it.
    char *text = nullptr;
    size_t size = 99;
    uint16_t rules[5] = {7, 7, 7, 7, 7};
    wo_runTransScanner(input.data(), 5, &text, &size, rules, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 99u);
    // The sevens show that the rule array is left alone as well.
    EXPECT_EQ(rules[0], 7);
    // A run of a's longer than the scanner's state stack is refused before the scan.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "wo_lexique"};
    // With its marks this word is 16386 bytes and is refused; the one below is 16382 and passes.
    Transcription t = transcribe(std::string(16384, 'a'), nullptr, &module);
    EXPECT_FALSE(t.written);
    EXPECT_EQ(t.size, 99u);
    EXPECT_TRUE(trace.contains("too long"));
    // Just within it, the run is one rule.
    t = transcribe(std::string(16380, 'a'));
    EXPECT_EQ(t.text, "9:");
    // The same rule took the two a's of "baay", so the length of the run changes neither the rule
    // nor the text.
    EXPECT_EQ(t.rules[1], 170);
}
