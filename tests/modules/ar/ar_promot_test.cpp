#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "modules/ar/ar_promot.h"
#include "tests/modules/ar/ar_phrasing_items.h"

using namespace tessivane;
using test::arMark;
using test::arSgm;
using test::arWord;
using test::Strings;

namespace {

class ArPromot : public ::testing::Test {
protected:
    void SetUp() override {
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", "0.5");
        h.param("maxBreathGroupSyllables", "30");
        h.start<ArPromotModule>();
    }
    test::ModuleHarness h{"ar"};
};

// bayt, kataba, fii, huwa; kayfa without and with its vowels.
const char *const BAYT = "\xC8\xED\xCA";
const char *const KATABA = "\xDF\xCA\xC8";
const char *const FII = "\xDD\xED";
const char *const HUWA = "\xE5\xE6";
const char *const KAYFA = "\xDF\xED\xDD";

} // namespace

TEST_F(ArPromot, StgValuesGiveLevelsAndPauses) {
    // 18, 31, 33, 35 and 48: levels 6, 4, 4, 4 and 3, pauses of 50 ms a unit.
    h.feed(arWord(BAYT, "Ns.nes.m"));
    h.feed(arMark("\xA1"));
    h.feed(arSgm(SGM_STG, 33));
    h.feed(arWord(KATABA, "Vcaes.."));
    h.feed(arSgm(SGM_STG, 31));
    h.feed(arWord(FII, "Prcs"));
    h.feed(arSgm(SGM_STG, 35));
    h.feed(arWord(HUWA, "Rics"));
    h.feed(arMark("\xBF"));
    h.feed(arSgm(SGM_STG, 48));
    h.feed(arWord(BAYT, "Ns.nes.m"));
    h.feed(arMark("."));
    h.feed(arSgm(SGM_STG, 18));
    h.feed(arSgm(SGM_PHR));
    EXPECT_EQ(test::streamTexts(h),
              (Strings{BAYT,   "MEL2",  "\xA1",  "MEL4",   "SIL150", "STG33",   KATABA,
                       "MEL4", "SIL50", "STG31", FII,      "MEL4",   "SIL250",  "STG35",
                       HUWA,   "MEL1",  "\xBF",  "MEL3",   "SIL400", "STG48",   BAYT,
                       "MEL2", ".",     "MEL6",  "SIL400", "STG18",  "SGM48/-1"}));
}

TEST_F(ArPromot, QuestionWordsAndValuesWithoutLevels) {
    // kayfa has no strength of its own and raises the question's end from 3 to 6; the values
    // 100 to 1005 give neither a level nor a pause, so the words keep their tags' strengths.
    h.feed(arWord(KAYFA, "Rics"));
    h.feed(arWord(KATABA, "Vcaes.."));
    h.feed(arMark("\xBF"));
    h.feed(arSgm(SGM_STG, 48));
    h.feed(arWord(BAYT, "Ns.nes.m"));
    h.feed(arSgm(SGM_STG, 110));
    h.feed(arWord(FII, "Prcs"));
    h.feed(arSgm(SGM_STG, 1005));
    h.feed(arSgm(SGM_PHR));
    Strings out = test::streamTexts(h);
    EXPECT_EQ(out, (Strings{KAYFA, KATABA, "MEL2", "\xBF", "MEL6", "SIL400", "STG48", BAYT, "MEL2",
                            "STG110", FII, "MEL1", "STG1005", "SGM48/-1"}))
        << out.size();
}

TEST(ArPromotQuestionWords, RaiseTheQuestionsEndWrittenPlainOrEscaped) {
    // kayfa as its text, with a letter escaped by a backslash (compared unescaped), and a word
    // that only begins as kayfa does.
    const struct {
        const char *text;
        const char *end;
    } cases[] = {{KAYFA, "MEL6"}, {"\xDF\\\xED\xDD", "MEL6"}, {"\xDF\xED\xDD\xC9", "MEL3"}};
    for (const auto &c : cases) {
        test::ModuleHarness h{"ar"};
        h.param("pause.level", "syntagma");
        h.param("bisectionWeight", "0.5");
        h.param("maxBreathGroupSyllables", "30");
        h.start<ArPromotModule>();
        h.feed(arWord(c.text, "Rics"));
        h.feed(arWord(KATABA, "Vcaes.."));
        h.feed(arMark("\xBF"));
        h.feed(arSgm(SGM_STG, 48));
        h.feed(arSgm(SGM_PHR));
        const Strings out = test::streamTexts(h);
        const auto mark = std::find(out.begin(), out.end(), "\xBF");
        ASSERT_NE(mark, out.end()) << c.text;
        ASSERT_NE(mark + 1, out.end()) << c.text;
        EXPECT_EQ(mark[1], c.end) << c.text;
    }
}
