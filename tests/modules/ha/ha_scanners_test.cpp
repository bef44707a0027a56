/*
 * Checks the Hausa scanners for morphology, tag guessing and letter-to-sound, along with the
 * tables they read and the kept scanner objects they share. All of them work in place on a buffer
 * that must end in NUL bytes beyond the stated length, and they refuse one that does not. The
 * helpers frame a word, run one scanner and return its finds, tags or transcription in a form that
 * can be compared. The last test compares scanners kept by the thread with scanners made anew for
 * each word, the Zarma letter-to-sound among them.
 */
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/dje/dje_trans.h"
#include "modules/ha/ha_kept_scanner.h"
#include "modules/ha/ha_morph_scanner.h"
#include "modules/ha/ha_tag_scanner.h"
#include "modules/ha/ha_tags.h"
#include "modules/ha/ha_trans.h"
#include "support/capture_trace.h"
#include "support/scanner_runs.h"
#include "support/tag_guess.h"

using namespace tessivane;

namespace {

using test::MorphFind;

// Each find is a record number, a start byte and a length in bytes. In "atad", record 37 covers
// "ata" from byte 0 and record 26 covers "ad" from byte 2. A length that reaches one byte past the
// word, as 3 from byte 1 of "kud", takes in the byte that ends it.
std::vector<MorphFind> morph(const std::string &word) {
    return test::morphFinds(&ha_runMorphScanner, hausaMorphRecords, word);
}

// The tags of a word, "-" for none (the size checked against them).
std::string tag(const std::string &word, Reporter *module = nullptr, int trace = 0) {
    // Both objects are static so that the many calls share one tag set and one silent reporter,
    // used when the caller gives none.
    static const TagSet hausa(hausaTagTree);
    static Reporter quiet(nullptr, "ha_lexique");
    return test::guessTags(&ha_runTagScanner, word, hausa, module ? *module : quiet, trace);
}

test::Transcription trans(const std::string &bytes, Reporter *module = nullptr, int trace = 0) {
    return test::transcribe(&ha_runTransScanner, bytes, module, trace);
}

// The bytes 2 and 3 stand for the start and end of the word. They are scanned like letters and
// take an entry each in the list of rules, but add nothing to the text.
std::string framed(const std::string &word) {
    return "\x02" + word + "\x03";
}

} // namespace

TEST(HaMorph, RecordsPairTheAlternations) {
    // Record 24 takes away one byte and puts in the three bytes of r with a combining tilde.
    // Replacements are counted strings: the first byte is the length and the text starts after it,
    // with no NUL to rely on.
    const MorphRule &r24 = hausaMorphRecords[24];
    EXPECT_EQ(r24.offset, 1);
    EXPECT_EQ(r24.removed, 1);
    EXPECT_EQ(r24.direction, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r24.replacement + 1), r24.replacement[0]),
              "r\xCC\x83");
    EXPECT_EQ(r24.line, 30);
    // Records come in pairs that undo each other, an even number and the odd one after it, so code
    // ^ 1 is the partner: 24 gives 25 and 25 gives 24. What one removes must be as long as what
    // the other puts in, or going there and back would damage the word. A new rule must be added
    // as such a pair.
    for (int code = 0; code < HA_MORPH_RECORDS; code++) {
        const MorphRule &r = hausaMorphRecords[code];
        const MorphRule &partner = hausaMorphRecords[code ^ 1];
        EXPECT_EQ(r.direction, code & 1) << code;
        EXPECT_EQ(r.removed, partner.replacement[0]) << code;
        EXPECT_EQ(r.line, partner.line) << code;
        EXPECT_EQ(r.offset, partner.offset) << code;
        EXPECT_EQ(r.recursive, 0);
        EXPECT_EQ(r.conditions, nullptr);
    }
    EXPECT_EQ(haMorphScanRules, 46);
}

TEST(HaMorph, ReportsEveryMatchLongestFirst) {
    EXPECT_EQ(morph("kud"),
              (std::vector<MorphFind>{{26, 1, 2}, {32, 1, 3}, {13, 1, 2}, {15, 1, 2}, {17, 1, 2}}));
    // A capital first letter is read as its small form, but a word all in capitals matches
    // nothing.
    EXPECT_EQ(morph("Kud"), morph("kud"));
    EXPECT_EQ(morph("KUD"), std::vector<MorphFind>{});
    EXPECT_EQ(morph("mad"), (std::vector<MorphFind>{{26, 1, 2}, {32, 1, 3}}));
    // The r with a tilde brings out only odd records, the reverse direction of the pairs, where
    // the plain "mad" brings out only even ones.
    EXPECT_EQ(morph("mar\xCC\x83"),
              (std::vector<MorphFind>{
                  {25, 1, 4}, {27, 1, 4}, {29, 1, 4}, {31, 1, 5}, {33, 1, 5}, {35, 1, 5}}));
    EXPECT_EQ(morph("atad"),
              (std::vector<MorphFind>{{37, 0, 3}, {43, 0, 3}, {26, 2, 2}, {32, 2, 3}}));
    // The word-initial rules hold at the first byte only.
    EXPECT_EQ(morph("fa\xC9\x97i"), (std::vector<MorphFind>{{9, 0, 2}}));
    EXPECT_EQ(morph("afa"), std::vector<MorphFind>{});
    EXPECT_EQ(morph(""), std::vector<MorphFind>{});
}

TEST(HaMorph, RefusesBuffersWithoutTerminatorsAndOverlongWords) {
    LexResultList list;
    list.table = hausaMorphRecords;
    // The scanner wants a newline and two NULs after the word. Here the second NUL is replaced by
    // x, so the buffer is refused and the list stays empty.
    std::string buffer("kud\n\0x", 6);
    EXPECT_EQ(ha_runMorphScanner(buffer.data(), 3, list), 0);
    EXPECT_TRUE(list.results.empty());
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "ha_lexique"};
    list.module = &module;
    // The buffer is properly ended this time, so that the length alone is the ground for refusal.
    // The limit itself is already too long.
    std::string longWord(SCANNER_MAX_INPUT, 'a');
    longWord += std::string("\n\0\0", 3);
    EXPECT_EQ(ha_runMorphScanner(longWord.data(), SCANNER_MAX_INPUT, list), 0);
    EXPECT_TRUE(list.results.empty());
    EXPECT_NE(trace.texts().find("too long"), std::string::npos);
    // One byte below the limit, with letters that give no find. The return value is 0 here as
    // well, so a refusal is recognised by its message and not by the result.
    longWord = std::string(SCANNER_MAX_INPUT - 1, 'b') + std::string("\n\0\0", 3);
    EXPECT_EQ(ha_runMorphScanner(longWord.data(), SCANNER_MAX_INPUT - 1, list), 0);
}

// The guess rests on the end of the word, in either case of letters and with length or tone marks
// on the vowel. Some pairs of marks are accepted and others not: "ko" with two graves is Nsm,
// while a grave followed by an acute gives no tag. Words such as "gida" are left without a guess.
TEST(HaTag, EndingsGiveTheNounsGender) {
    struct Case {
        const char *word, *tags;
    } cases[] = {
        {"ganiya", "Nsf"},
        {"sarauniya", "Nsf"},
        {"Niy\xC4\x81", "Nsf"},
        {"mutumn\xC3\xACy\xC4\x81", "Nsf"},
        {"anya", "Nsf"},
        {"ANYA", "Nsf"},
        {"nanya", "Nsf"},
        {"any\xC4\x81", "Nsf"},
        {"anya\xCC\x84\xCC\x80", "Nsf"},
        {"kare", "Nsm"},
        {"KARE", "Nsm"},
        {"wuri", "Nsm"},
        {"ko\xCC\x80\xCC\x80", "Nsm"},
        {"ko\xCC\x82", "Nsm"},
        {"ko\xCC\x81", "Nsm"},
        {"ko\xCC\x84\xCC\x84", "Nsm"},
        {"gida", ""},
        {"mutum", ""},
        {"tebur", ""},
        {"ko\xCC\x80\xCC\x81", ""},
        {"b\xC3\xB9k\xC4\xAB\xCC\x80", ""},
        {"", ""},
    };
    // The table writes "" for no guess, but the helper answers "-", hence the conversion.
    for (const Case &c : cases)
        EXPECT_EQ(tag(c.word), *c.tags ? c.tags : "-") << c.word;
}

// Three words are traced but only two lines appear: "tebur" matches no tag rule and leaves no
// message. The number in brackets is the one of the rule applied.
TEST(HaTag, TracesOnlyWhenAskedAndRefusesUnterminatedBuffers) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "ha_lexique"};
    tag("ganiya", &module, 1);
    tag("tebur", &module, 1);
    tag("wuri", &module, 1);
    EXPECT_EQ(trace.texts(), "ha_lexique_tagrules (8): rule applied\n"
                             "ha_lexique_tagrules (14): rule applied\n");
    trace.clear();
    tag("kare", &module, 0);
    EXPECT_EQ(trace.texts(), "");
    static const TagSet hausa(hausaTagTree);
    test::expectUnframedBufferLeftAlone(&ha_runTagScanner, "kare", hausa, module);
}

// Output texts are stored once and numbered in the order the rules first need them, and a second
// table leads from a rule to its text: rule 250 to entry 103, "%". The rule length is the length
// of that output in bytes, so "<R+r>:" counts 6. Rules without output, and the number 0, must
// count 0, or the size worked out for the text would be too large.
TEST(HaTrans, TablesFollowFirstUse) {
    EXPECT_STREQ(HaTransStrings[0].text, "a");
    EXPECT_STREQ(HaTransStrings[103].text, "%");
    EXPECT_STREQ(HaTransStrings[104].text, "ks");
    EXPECT_STREQ(HaTransStrings[105].text, "");
    EXPECT_EQ(HaTransStringIndex[250], 103);
    EXPECT_EQ(HaTransStringIndex[265], 105);
    EXPECT_EQ(ha_transRuleLength(197), 6); // "<R+r>:"
    EXPECT_EQ(ha_transRuleLength(43), 3);  // tS"
    EXPECT_EQ(ha_transRuleLength(266), 0);
    EXPECT_EQ(ha_transRuleLength(267), 0);
    EXPECT_EQ(ha_transRuleLength(0), 0);
}

// The list of rules has one entry per input byte, the frame included. For framed "sannu" that is
// seven: 161 stands at the first n because it takes both, and the second n holds 0. A 0 thus means
// that the byte belongs to the match begun before it.
TEST(HaTrans, WordsAndTheirRules) {
    test::Transcription t = trans(framed("sannu"));
    EXPECT_EQ(t.text, "san:u");
    EXPECT_EQ(t.size, 5u);
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{266, 202, 1, 161, 0, 210, 266}));
    // The literal is cut in two because a hex escape takes in every hex digit that follows;
    // without the cut the letter a would be read as part of \x99.
    t = trans(framed("\xC6\x99"
                     "as\xC4\x81"));
    EXPECT_EQ(t.text, "Kasa:");
    EXPECT_EQ(t.rules, (std::vector<uint16_t>{266, 132, 0, 1, 202, 9, 0, 266}));
    t = trans(framed("mutum-2"));
    EXPECT_EQ(t.text, "mutum");
    // Bytes 6 and 7 are the hyphen and the digit. They fall to the same rule as the frame bytes,
    // which gives no text.
    EXPECT_EQ(t.rules[6], 266);
    EXPECT_EQ(t.rules[7], 266);
}

// The longest match wins, and scanning goes on after it: "aaa" is a long a and then a short one,
// and "shh" is S and h. Doubling does not always mean length: "jj" gives a long consonant but "cc"
// gives the same one twice. Tones join only from high to low: acute and grave make a long falling
// vowel, grave and acute stay two vowels.
TEST(HaTrans, LettersMarksAndLongestMatches) {
    struct Case {
        const char *word, *text;
    } cases[] = {
        {"r\xC3\xACg\xC4\x81", "<R+r>i`ga:"},
        {"'yar", "Ja<R+r>"},
        {"'", "%"},
        {"GIDA", "gida"},
        {"SH", "S"},
        {"\xC3\x82", ""},
        {"\xC6\x81", ""},
        {"aaa", "a:a"},
        {"\xC3\xA1\xC3\xA0", "a:^"},
        {"\xC3\xA0\xC3\xA1", "a`a'"},
        {"ch", "tS\"h"},
        {"ng", "ng"},
        {"cc", "tS\"tS\""},
        {"shh", "Sh"},
        {"ii", "i:"},
        {"\xC4\xAB", "i:"},
        {"ts", "ts\""},
        {"tts", "ts\":"},
        {"jj", "dZ\":"},
        {"rr\xCC\x83", "r:"},
        {"k'y", "Kj"},
        {"x", "ks"},
        {"\xC5\x93", "o"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trans(c.word).text, c.text) << c.word;
}

TEST(HaTrans, TracesEmptyTextsAndRefusals) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "ha_lexique"};
    trans("ab", &module, 1);
    EXPECT_EQ(trace.texts(), "ha_lexique_transrules (23): rule applied\n"
                             "ha_lexique_transrules (55): rule applied\n");
    trace.clear();
    trans("\xC3\xA4p", &module, 1);
    EXPECT_EQ(trace.texts(), "ha_lexique_transrules (277): rule applied\n"
                             "ha_lexique_transrules (287): rule applied\n");
    // Digits and signs only: an allocated empty text of size 0.
    test::Transcription t = trans(framed("12.5"));
    EXPECT_TRUE(t.written);
    EXPECT_EQ(t.text, "");
    EXPECT_EQ(t.size, 0u);
    // Only one NUL follows the word, so the scanner must return before touching its outputs. The
    // size starts at 99 so that a stray write, even of 0, would show.
    std::string input("ab\0x", 4);
    char *text = nullptr;
    size_t size = 99;
    ha_runTransScanner(input.data(), 2, &text, &size, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 99u);
    // With no place given for the text the scanner still works out the size, so a caller can ask
    // for the length alone.
    std::string word("aba\0\0", 5);
    ha_runTransScanner(word.data(), 3, nullptr, &size, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(size, 3u);
    // Nothing to scan but the NULs.
    std::string empty(2, '\0');
    ha_runTransScanner(empty.data(), 0, &text, &size, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(size, 0u);
    // The text is allocated by the scanner and belongs to the caller, who frees it as an array.
    delete[] text;
}

// These stand at global scope because the kept-scanner traits below name them with a leading "::";
// declared inside a namespace they would be other functions.
TESSIVANE_SCANNER(ha_lex_tag, tessivane::TagScannerContext *)
void ha_lex_tag_set_extra(tessivane::TagScannerContext *context, void *scanner);
void ha_lex_trans_set_extra(tessivane::TransScannerContext *context, void *scanner);

namespace {

// The letter-to-sound drivers over scanners made and destroyed for each word.
template <class T, const TransRuleOutputs &Rules>
void transAlone(char *word, size_t length, char **outText, size_t *outLength, uint16_t *rules,
                const char *tags, const TagSet *tagSet, int trace, Reporter *module) {
    runTransRulesWithoutOrigin<T>(Rules, word, length, outText, outLength, rules, tags, tagSet,
                                  trace, module);
}

} // namespace

// The scanners the thread keeps read each word as new ones do, word after word (empty and framed
// words among them), and a run made while the kept scanner is in a run reads as it does.
TEST(HaTrans, KeptScannersReadAsNewOnes) {
    const char *const words[] = {
        "sannu", "ƙasā",         "r\xC3\xACg\xC4\x81",         "'yar",    "GIDA", "kaa", "tsuntsu",
        "",      "\x02gida\x03", "h\xC3\xA3\xC3\xA3r\xC3\xAC", "NIYAMEY", "uwa",
    };
    // Each pair holds one language's kept driver and the driver that makes its scanner anew. Both
    // have the same signature, so one function type serves for all four.
    const struct {
        test::TransDriver kept, alone;
    } drivers[] = {
        {&ha_runTransScanner, &transAlone<ha_lex_trans_traits, ha_transRuleOutputs>},
        {&dje_runTransScanner, &transAlone<dje_lex_trans_traits, dje_transRuleOutputs>},
    };
    auto same = [](test::TransDriver a, test::TransDriver b, const char *word) {
        const test::Transcription x = test::transcribe(a, word), y = test::transcribe(b, word);
        return x.written == y.written && x.text == y.text && x.size == y.size && x.rules == y.rules;
    };
    // The tag scanner has no second driver to compare with, so its first answers, taken in the
    // order of the list, serve as the reference.
    std::vector<std::string> tags;
    for (const char *w : words)
        tags.push_back(tag(w));
    // The words are now taken from last to first. Each follows a different word than before, so
    // anything a kept scanner carried over would show as a difference.
    for (const auto &d : drivers)
        for (size_t i = 0; i < std::size(words); i++) {
            const char *w = words[std::size(words) - 1 - i];
            EXPECT_TRUE(same(d.kept, d.alone, w)) << w;
            EXPECT_EQ(tag(w), tags[std::size(words) - 1 - i]) << w;
        }
    using KeptTag = KeptScannerTraits<ha_lex_tag_traits, ::ha_lex_tag_set_extra>;
    using KeptTrans = KeptScannerTraits<ha_lex_trans_traits, ::ha_lex_trans_set_extra>;
    // The contexts are declared before the runs that point to them, so they are still alive when
    // the runs end.
    TagScannerContext tagContext{0, nullptr, 0};
    TransScannerContext transContext{nullptr, nullptr, nullptr, 0, 0};
    // These two runs stay open until the end of the test and occupy the thread's kept scanners, so
    // the calls below have to manage while those are in use.
    ScannerRun<KeptTag> heldTag(&tagContext);
    ScannerRun<KeptTrans> heldTrans(&transContext);
    ASSERT_TRUE(heldTag.created() && heldTrans.created());
    // Only the Hausa pair is repeated, since only Hausa scanners are held.
    for (size_t i = 0; i < std::size(words); i++) {
        EXPECT_TRUE(same(drivers[0].kept, drivers[0].alone, words[i])) << words[i];
        EXPECT_EQ(tag(words[i]), tags[i]) << words[i];
    }
}
