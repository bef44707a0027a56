#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/it/it_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Transcription {
    bool written = false;
    std::string text;
    size_t length = 99;
    std::vector<uint16_t> rules;
};

// The trace line of a rule, to name rules by their lines in the rule source.
std::string lineOf(uint16_t rule) {
    if (rule == 0 || rule > IT_TRANS_RULES || !itTransRuleTraces[rule - 1])
        return std::to_string(rule);
    std::string trace = itTransRuleTraces[rule - 1];
    size_t open = trace.find('(');
    return trace.substr(open + 1, trace.find(')') - open - 1);
}

// The word between the marks with its two NULs; rule entries start at 0xFFFF to show the ones
// the call leaves alone. rules holds the lines of the rules ("0" on the bytes they go on over).
Transcription transcribe(const std::string &word, const char *tags = nullptr,
                         Reporter *module = nullptr, int trace = 0) {
    std::string input = "\x02" + word + "\x03";
    const std::string before = input;
    input.append(2, '\0');
    Transcription t;
    t.rules.assign(before.size(), 0xFFFF);
    char *text = nullptr;
    it_runTransScanner(input.data(), before.size(), &text, &t.length, t.rules.data(), tags, nullptr,
                       trace, module);
    if (text) {
        t.written = true;
        t.text = text;
        delete[] text;
    }
    EXPECT_EQ(input.substr(0, before.size()), before) << "the buffer is given back unchanged";
    return t;
}

std::string lines(const Transcription &t) {
    std::string out;
    for (uint16_t r : t.rules)
        out += (out.empty() ? "" : " ") + (r == 0xFFFF ? std::string("-") : lineOf(r));
    return out;
}

} // namespace

TEST(ItTrans, OriginCodeFromTheEndOfTheFirstTagGroup) {
    struct Case {
        const char *tags;
        int origin;
    } cases[] = {
        {nullptr, 19},
        {"", 19},
        {"NPn.._eng", 9},
        {"NPn.._eng/NPn..", 19}, // a marker followed by a further tag
        {"NPn..;NPn.._eng", 19}, // a marker in a later group
        {"NPn.._eng;NPn.._ita", 9},
        {"NPn.._abc", 19},
        {"NPn.._englo", 19},
        {"NPn.._ENG", 19},
        {"NPn.._ita", 20},
        {"NPn.._xxx", 18},
        {"NPn.._ell", 17},
        {"NPn.._spa", 1},
        {"N_fra/N_arb", 16}, // of several markers the last decides
    };
    for (const Case &c : cases)
        EXPECT_EQ(itOriginCode(c.tags), c.origin) << (c.tags ? c.tags : "(null)");
}

TEST(ItTrans, CasaThroughTheNativeRules) {
    test::CaptureTrace trace;
    Reporter module{&trace, 3, nullptr, "it_lexique"};
    Transcription casa = transcribe("casa", nullptr, &module, 1);
    EXPECT_EQ(casa.text, "ka<+'><z+s>a");
    EXPECT_EQ(casa.length, 12u);
    EXPECT_EQ(lines(casa), "1315 1211 1204 1278 1203 0");
    // Line 941 is tried for the "a" and rejected without tags: no trace names it.
    EXPECT_EQ(trace.texts(), "it_lexique_transrules.r (1315): rule applied\n"
                             "it_lexique_transrules.r (1211): rule applied\n"
                             "it_lexique_transrules.r (1204): rule applied\n"
                             "it_lexique_transrules.r (1278): rule applied\n"
                             "it_lexique_transrules.r (1203): rule applied\n");
    // With a tag that line 941 accepts, it takes "as" with the final vowel as its context.
    EXPECT_EQ(lines(transcribe("casa", "N..sf")), "1315 1211 941 0 1203 0");
    // Only the first tag group is read, for the tests as for the marker.
    struct Case {
        const char *tags, *text;
    } cases[] = {
        {"N..sf", "ka'za"},
        {"V.ip3s/N..sf", "ka'za"},
        {"R;N..sf", "ka<+'><z+s>a"},
        {"R/V.ip1p", "ka'<z+s>a"}, // not line 941: the ending rule for a verb
    };
    for (const Case &c : cases)
        EXPECT_EQ(transcribe("casa", c.tags).text, c.text) << c.tags;
}

TEST(ItTrans, PatternsContextsAndTests) {
    struct Case {
        const char *word, *tags, *text, *lines;
    } cases[] = {
        // The capitals of CASA are read as small letters, but the left context of line 1278
        // asks for a small vowel: the plain "s" of line 1279 reads it.
        {"CASA", nullptr, "ka<+'>sa", "1315 1211 1204 1279 1203 0"},
        {"ce", nullptr, "tS\"<e+E><+'>", "1315 1213 1223 1315"},
        {"che", nullptr, "k<e+E><+'>", "1315 1209 0 1223 1315"},
        {"cc", nullptr, "k:", "1315 1214 0 1315"},
        {"cc", "X_eng", "k:", "1388 1325 0 1388"},
        {"agna", nullptr, "a<+'>J:a", "1315 1204 1237 0 1203 0"},
        {"gna", nullptr, "Ja", "1315 1238 0 1203 0"}, // no vowel before: no long J
        {"e`", nullptr, "E'", "1315 1226 0 1315"},
        {"risa", nullptr, "ri\xB0sa", "644 0 0 0 1203 0"},
        {"ris", nullptr, "ri<+'>s", "1315 1259 1242 1279 1315"}, // no vowel behind the s
        {"copri", "N..sm", "kO,pri\xB0", "755 0 0 0 0 0 1315"},
        {"dimmi", "V.m2sc", "di'm:i<+'>", "1315 1217 1190 1248 0 1242 1315"}, // mm is one
        {"dami", "V.m2sc", "da.mi<+'>", "1315 1217 762 781 1242 1315"},
        // The clitics after a host: its last vowel is left unstressed and a boundary goes
        // before each pronoun, so the stress is counted within the host.
        // The host's o before rt is open, as in porta, its e before nd as in prende.
        {"portami", "V.m2sc", "pOrta.mi<+'>", "1315 1254 774 1259 1280 762 781 1242 1315"},
        {"prendilo", "V.m2sc", "prEndi.l<o+O><+'>",
         "1315 1254 1259 777 1249 1217 763 765 1253 1315"},
        {"diglielo", "V.m2sc", "di.L:e.l<o+O><+'>", "1315 1217 763 772 0 0 764 765 1253 1315"},
        {"dammelo", "V.m2sc", "dam:.e.l<o+O><+'>", "1315 1217 762 773 0 764 765 1253 1315"},
        {"portami", "N..pf", "p<o+O><+'>rta'mi<+'>",
         "1315 1254 1253 1259 1280 1188 1247 1242 1315"},
        {"amo", "V.ip1p", "a'm<o+O><+'>", "1315 857 1247 1253 1315"},
        {"ce", "NPn.._spa", "s", "1388 44 1388 1388"},
        {"caf\xE9", "NPn.._fra", "e'", "1388 1388 1388 1388 89 0"},
        {"a&b", nullptr, "a<+'>eb", "1315 1204 1201 1206 1315"},
    };
    for (const Case &c : cases) {
        Transcription t = transcribe(c.word, c.tags);
        EXPECT_EQ(t.text, c.text) << c.word;
        EXPECT_EQ(t.length, t.text.size()) << c.word;
        EXPECT_EQ(lines(t), c.lines) << c.word;
    }
}

TEST(ItTrans, LeftContextAndTagTestsTogether) {
    // Line 864: e before "mo" at the end after "dr" or "er", for V.if1p.
    EXPECT_EQ(lines(transcribe("dremo", "V.if1p")), "1315 1217 1259 864 1247 1253 1315");
    EXPECT_EQ(transcribe("dremo", "V.if1p").text, "dre'm<o+O><+'>");
    // Other tags or left contexts: the ending rule before one vowel (line 1189) reads the e.
    EXPECT_EQ(lines(transcribe("dremo", "V.ip1p")), "1315 1217 1259 1189 1247 1253 1315");
    EXPECT_EQ(transcribe("dumo", "V.if1p").text, "du'm<o+O><+'>");
    // Line 1186, the negated test: it applies without tags and for other tags, never after n.
    EXPECT_EQ(transcribe("tomi").text, "tO'mi<+'>");
    EXPECT_EQ(transcribe("tomi", "N..sm").text, "tO'mi<+'>");
    EXPECT_EQ(transcribe("tomi", "V.gc").text, "to.mi<+'>"); // the enclitic rule takes the m
    EXPECT_EQ(transcribe("nomi").text, "n<o+O><+'>mi<+'>");
}

TEST(ItTrans, EmptyWordsLineFeedsAndRefusedBuffers) {
    struct Case {
        const char *tags, *lines;
    } empties[] = {{nullptr, "1315 1315"}, {"X_ita", "1315 1315"}, {"X_eng", "1388 1388"}};
    for (const Case &c : empties) {
        Transcription empty = transcribe("", c.tags);
        EXPECT_TRUE(empty.written);
        EXPECT_EQ(empty.text, "");
        EXPECT_EQ(empty.length, 0u);
        EXPECT_EQ(lines(empty), c.lines);
    }
    // Digits are read by the catch-all alone.
    EXPECT_EQ(lines(transcribe("42")), "1315 1315 1315 1315");
    // A line feed yields no record: the entries behind it move up and the last is left alone.
    EXPECT_EQ(lines(transcribe("c\nc")), "1315 1211 1211 1315 -");

    // No marks at all: no text is handed over.
    char nothing[2] = {0, 0};
    char *text = reinterpret_cast<char *>(1);
    size_t length = 7;
    it_runTransScanner(nothing, 0, &text, &length, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 0u);

    char refused[] = "\x02"
                     "a\x03"
                     "x";
    text = nullptr;
    length = 7;
    uint16_t rules[3] = {9, 9, 9};
    it_runTransScanner(refused, 3, &text, &length, rules, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(rules[0], 9);

    // A framed word of 16384 bytes or more is refused with a warning.
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "it_lexique"};
    EXPECT_FALSE(transcribe(std::string(16382, 'a'), nullptr, &module).written);
    EXPECT_TRUE(trace.contains("too long"));
    EXPECT_EQ(transcribe(std::string(16380, 'a')).length, 16379u * 5 + 1);

    // Without an out text the text is freed, its length still given.
    std::string input = "\x02"
                        "casa\x03";
    input.append(2, '\0');
    it_runTransScanner(input.data(), 6, nullptr, &length, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(it_transRuleLength(0), 0);
    EXPECT_EQ(it_transRuleLength(1), 1); // "s"
    EXPECT_EQ(it_transRuleLength(IT_TRANS_RULES), 0);
}
