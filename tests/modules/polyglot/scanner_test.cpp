/*
 * Exercises the cut, tag, trans and morph flex scanners together with the library helpers that
 * check their input, allocate their memory and collect their matches. The drivers share one order
 * of calls: copy the text into a zero-ended buffer, init a scanner, attach a context as its extra
 * data, scan the buffer in place, then delete the buffer state and destroy the scanner. Failures
 * travel as thrown int codes, which thrownCode turns into a value to compare, negative when
 * nothing was thrown.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/polyglot/pattern.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"
#include "support/capture_trace.h"
#include "support/zz_language.h"
#include "tests/modules/polyglot/scanners/zz_test_tokens.h"
// Each generated header defines the extra type of its own scanner.
#include "zz_cut_yy.h"
#undef YY_EXTRA_TYPE
#include "zz_morph_yy.h"
#undef YY_EXTRA_TYPE
#include "zz_tag_yy.h"
#undef YY_EXTRA_TYPE
#include "support/test_util.h"
#include "zz_trans_yy.h"

using namespace tessivane;

// The exhaustion tests ask for impossible sizes: under AddressSanitizer and ThreadSanitizer they
// must fail, not abort.
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}
extern "C" const char *__tsan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using tessivane::test::thrownCode;

// flex scans this buffer in place and needs its last two bytes to be zero, or it yields no buffer
// state. It also writes into the text while matching, hence a mutable copy: "ab" becomes the four
// bytes a, b, 0, 0.
std::vector<char> scannerInput(const std::string &text) {
    std::vector<char> v(text.begin(), text.end());
    v.push_back(0);
    v.push_back(0);
    return v;
}

// The cut driver: runs until the scanner has consumed the window, emitting at most 126 tokens
// per run and moving the unconsumed rest to the front.
std::vector<std::string> cutWindow(Reporter *module, const std::string &text, int &runs) {
    std::vector<std::string> out;
    std::vector<char> window = scannerInput(text);
    CutterToken ring[CUT_RING_SIZE];
    // One context serves all the runs: writeIndex carries on round the ring from run to run, while
    // count is cleared after each harvest.
    CutScannerContext context{module, ring, 0, 0, nullptr, nullptr};
    runs = 0;
    for (;;) {
        yyscan_t scanner;
        if (zz_cut_yy_lex_init(&scanner) != 0)
            return out;
        zz_cut_yy_set_extra(&context, scanner);
        if (!scannerBufferValid(window.data(), window.size())) {
            zz_cut_yy_lex_destroy(scanner);
            return out;
        }
        YY_BUFFER_STATE buffer = zz_cut_yy__scan_buffer(window.data(), window.size(), scanner);
        int stopped = zz_cut_yy_lex(scanner);
        // A nonzero return means an early stop, with the scanner's text at the first byte to keep.
        // The offset is taken now, while the scanner still exists; at the end of input it is the
        // size less the two zeros.
        size_t rest = stopped ? zz_cut_yy_get_text(scanner) - window.data() : window.size() - 2;
        zz_cut_yy__delete_buffer(buffer, scanner);
        zz_cut_yy_lex_destroy(scanner);
        ++runs;
        // The oldest token lies count places behind writeIndex, and adding the ring size keeps the
        // left side of % from going negative. With writeIndex 2 and count 5, reading starts three
        // places before the ring's end and wraps.
        int first = (context.writeIndex - context.count + CUT_RING_SIZE) % CUT_RING_SIZE;
        for (int i = 0; i < context.count; ++i)
            out.push_back(ring[(first + i) % CUT_RING_SIZE].word.get());
        context.count = 0;
        if (!stopped)
            return out;
        // Erasing moves the bytes that the tokens' start and end point to, so the words have to be
        // copied out before this. The two closing zeros shift along and end the shorter window
        // too.
        window.erase(window.begin(), window.begin() + rest);
    }
}

class Scanners : public ::testing::Test {
protected:
    // Declared before module, which takes its address, so that it is built first and destroyed
    // last.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "zz_lexique"};
};

} // namespace

TEST_F(Scanners, BufferAndInputChecks) {
    EXPECT_EQ(scannerBufferValid("ab\0\0", 4), 1);
    // The length given decides: these three bytes end in one zero only, and the literal's own
    // terminator is not counted.
    EXPECT_EQ(scannerBufferValid("ab\0", 3), 0);
    EXPECT_EQ(scannerBufferValid("\0", 1), 0);
    EXPECT_EQ(scannerBufferValid(nullptr, 4), 0);
    EXPECT_TRUE(scannerInputFits(&module, 100, 3));
    EXPECT_FALSE(scannerInputFits(&module, 16384, 3));
    // The accepted size leaves no record; the refused one leaves exactly one warning.
    EXPECT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, TessivaneTrace::TRACE_WARNING);
}

TEST_F(Scanners, AllocationHooksThrowFour) {
    // Half the size_t range cannot be granted, so both allocation hooks must throw 4 rather than
    // hand flex a null pointer.
    EXPECT_EQ(thrownCode([] { scannerAlloc(~size_t(0) / 2); }), 4);
    void *block = scannerAlloc(16);
    EXPECT_EQ(thrownCode([&] { scannerRealloc(block, ~size_t(0) / 2); }), 4);
    EXPECT_EQ(thrownCode([&] { scannerFatalError(&module, "flex scanner jammed"); }), 5);
    EXPECT_TRUE(trace.contains("flex scanner jammed"));
    EXPECT_EQ(trace.records.back().level, TessivaneTrace::TRACE_ERROR);
}

TEST_F(Scanners, CutWindowInSeveralRuns) {
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; i < 300; ++i) {
        // Gives "az", "bzz", "czzz", "dz" and so on, words of 2 to 4 letters.
        words.push_back(std::string(1, 'a' + i % 26) + std::string(1 + i % 3, 'z'));
        text += words.back() + " ";
    }
    int runs = 0;
    EXPECT_EQ(cutWindow(&module, text, runs), words);
    // 300 words at no more than 126 a run: 126 + 126 + 48.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(cutWindow(&module, "one two", runs), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(runs, 1);
}

TEST_F(Scanners, TagGroupsWithGuardsAndSuccessors) {
    // Test 0: the word ends in "n\n"; test 1: it holds a "q".
    const uint8_t endsInN[] = {0x00, PAT_LITERAL, 'n', PAT_LITERAL, '\n', PAT_END, PAT_ACCEPT};
    const uint8_t holdsQ[] = {0x00, PAT_LITERAL, 'q', PAT_ACCEPT};
    const uint8_t *programs[] = {endsInN, holdsQ};
    // {0, 0} asks that test 0 hold, while {1, 1} asks that test 1 fail, as "qation" shows below.
    const TagGuard guard0[] = {{0, 0}};
    const TagGuard guard1[] = {{1, 1}};
    const TagGuard *guards[] = {guard0, guard1};
    const int guardCounts[] = {1, 1};
    const int successors[] = {0, 1};
    // Each length must agree with its text (6, 11 and 8 characters). Rules count from 1, so rule 1
    // takes the first entry and rule 3 the last.
    const TagRuleList lists[] = {{6, "NCtesf"}, {11, "NC..sm/VCnn"}, {8, "NCtesf;F"}};
    TagRuleTable table{2, guards, guardCounts, successors, lists, 3, programs, 2};
    TagSet tags(test::zzTagTree);

    auto tagWord = [&](const std::string &word) {
        std::vector<char> input = scannerInput(word + "\n");
        TagScannerContext context{0, &module, 0};
        yyscan_t scanner;
        EXPECT_EQ(zz_tag_yy_lex_init(&scanner), 0);
        zz_tag_yy_set_extra(&context, scanner);
        TextBuffer *result = newTextBuffer();
        // Each call scans the same bytes from the start with a new buffer state. The scanner sees
        // the group through its extra pointer, so it must be set before zz_tag_yy_lex runs.
        auto lex = [&](int group) {
            context.group = group;
            YY_BUFFER_STATE b = zz_tag_yy__scan_buffer(input.data(), input.size(), scanner);
            int rule = 0;
            try {
                rule = zz_tag_yy_lex(scanner);
            } catch (...) {
                // The buffer state is released on this path too, before the code travels on
                // through collectTagRules to thrownCode.
                zz_tag_yy__delete_buffer(b, scanner);
                throw;
            }
            zz_tag_yy__delete_buffer(b, scanner);
            return rule;
        };
        std::string text;
        int code = thrownCode([&] { collectTagRules(table, tags, input.data(), lex, *result); });
        if (code < 0 && result->data())
            text = result->data();
        zz_tag_yy_lex_destroy(scanner);
        result->release(nullptr);
        return code < 0 ? text : "code " + std::to_string(code);
    };
    // Group 0 fires rule 1, group 1 adds only the F of "NCtesf;F".
    EXPECT_EQ(tagWord("nation"), "NCtesf;F");
    // A q fails the guard of group 1: only group 0 runs.
    EXPECT_EQ(tagWord("qation"), "NCtesf");
    // Group 0's guard fails; group 1 fires.
    EXPECT_EQ(tagWord("chats"), "NCtesf;F");
    // A byte no rule matches jams the scanner: reported, then code 5.
    EXPECT_EQ(tagWord("na\x01tion"), "code 5");
    EXPECT_TRUE(trace.contains("flex scanner jammed"));
}

TEST_F(Scanners, TagListThatCannotGrowThrowsFour) {
    // With no guard the single group runs, and the stub scanner answers rule 1, which selects the
    // only list.
    const TagGuard *guards[] = {nullptr};
    const int guardCounts[] = {0};
    const TagRuleList lists[] = {{SIZE_MAX, "NC"}}; // a length no buffer can hold
    TagRuleTable table{1, guards, guardCounts, nullptr, lists, 1, nullptr, 0};
    TagSet tags(test::zzTagTree);
    TextBuffer result;
    auto lex = [](int) { return 1; };
    EXPECT_EQ(thrownCode([&] { collectTagRules(table, tags, "nation", lex, result); }), 4);
    EXPECT_EQ(result.size(), 0u);
}

TEST_F(Scanners, TransRulesPerByteAndOrigin) {
    const OriginCode origins[] = {{"fra", 2}, {"eng", 1}, {nullptr, 0}};
    EXPECT_EQ(readOriginMarker("NCs_eng", 7, origins, 0), 1);
    // Only the first ";" group is read: its closing "_fra" counts, the later "_eng" does not.
    EXPECT_EQ(readOriginMarker("NCs/VCnn_fra;F_eng", 18, origins, 0), 2);
    EXPECT_EQ(readOriginMarker("NCs;F_eng", 9, origins, 0), 0);
    // The code has to match up to the group's end, so "englais" is not taken for "eng".
    EXPECT_EQ(readOriginMarker("NCs_englais", 11, origins, 0), 0);
    EXPECT_EQ(readOriginMarker("NCs_eng/VCnn", 12, origins, 0), 0); // the marker ends the group
    EXPECT_EQ(readOriginMarker(nullptr, 0, origins, 7), 7);

    // Indexed by rule number. flex returns 0 at the end of input, which ends the loop below, so
    // the first entry only fills its place.
    const char *phonemes[] = {"", "CH\"", "A", "J", "DJ\""};
    auto transcribe = [&](const char *word, const char *tagText, std::vector<int> &perByte) {
        std::vector<char> input = scannerInput(word);
        TransScannerContext context{nullptr, &module, tagText,
                                    readOriginMarker(tagText, strlen(tagText), origins, 0), 0};
        yyscan_t scanner;
        zz_trans_yy_lex_init(&scanner);
        zz_trans_yy_set_extra(&context, scanner);
        YY_BUFFER_STATE b = zz_trans_yy__scan_buffer(input.data(), input.size(), scanner);
        std::string out;
        perByte.assign(strlen(word), -1);
        while (int rule = zz_trans_yy_lex(scanner)) {
            out += phonemes[rule];
            // The scan is in place, so the distance from the buffer's start is the byte index in
            // the word.
            recordRulePerByte(perByte.data(), zz_trans_yy_get_text(scanner) - input.data(),
                              zz_trans_yy_get_leng(scanner), rule);
        }
        zz_trans_yy__delete_buffer(b, scanner);
        zz_trans_yy_lex_destroy(scanner);
        return out;
    };
    std::vector<int> perByte;
    EXPECT_EQ(transcribe("chaj", "NCs", perByte), "CH\"AJ");
    // "ch" is one match of rule 1: its first byte takes the rule number and its second 0, then "a"
    // gives 2 and "j" 3.
    EXPECT_EQ(perByte, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(transcribe("chaj", "NCs_eng", perByte), "CH\"ADJ\"");
}

TEST_F(Scanners, MorphRejectGathersEveryAnalysis) {
    auto analyse = [&](const std::string &word, LexResultList &list) {
        std::vector<char> input = scannerInput(word + "\n");
        MorphScannerContext context{&list};
        yyscan_t scanner;
        zz_morph_yy_lex_init(&scanner);
        zz_morph_yy_set_extra(&context, scanner);
        YY_BUFFER_STATE b = zz_morph_yy__scan_buffer(input.data(), input.size(), scanner);
        // Catching the code here lets the buffer state and the scanner be released even when an
        // action throws.
        int code = thrownCode([&] { zz_morph_yy_lex(scanner); });
        zz_morph_yy__delete_buffer(b, scanner);
        zz_morph_yy_lex_destroy(scanner);
        return code;
    };
    LexResultList list;
    list.module = &module;
    list.table = zz::ruleRecords;
    EXPECT_EQ(analyse("uns", list), -1);
    bool prefix = false, plural = false, whole = false;
    for (const auto &r : list.results) {
        const auto rule = r.record - zz::ruleRecords;
        // In "uns\n" rule 1 covers "un", rule 3 "uns" and rule 2 all four bytes, newline included.
        // Neither the order of the results nor extra ones are checked.
        prefix |= rule == 1 && r.length == 2;
        plural |= rule == 2 && r.length == 4;
        whole |= rule == 3 && r.length == 3;
    }
    EXPECT_TRUE(prefix && plural && whole);
    LexResultList failing;
    failing.module = &module;
    failing.table = zz::ruleRecords;
    EXPECT_EQ(analyse("boom", failing), 4);
}
