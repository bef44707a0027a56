/*
 * Feeds phonemes, syllable marks, MEL codes, breaks and pauses to the French prosodic module and
 * checks the durations and pitches it puts on the phonemes. The module holds items back until a
 * group is complete, so a test first feeds a whole group and then reads the collected output. Most
 * tests run on generated settings whose numbers reveal which table row and column was used; one
 * runs on the real French files. Where several groups go through one module, the output is cleared
 * between them, and flushed too where the state left by the last group would matter.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/fr/fr_prosodial.h"
#include "support/fr_voice_data.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// Settings that make the arithmetic visible: every percentage 100, every intrinsic duration
// 100 ms, a final vowel class 5 (no shortening), and pitch schemes whose start pitch is
// 1000 + 100 row + 10 column + the MEL code, the end pitch 5 above.
struct FlatSettings {
    // Writes the five settings files: 14 rows of percentages, with 5 pairs per row for vowels and
    // 8 for consonants, one duration line for each phoneme of the list, and all MEL codes from 0
    // to 80. The contour file needs rows 0 to 4 for each code, because a gap makes loading fail.
    explicit FlatSettings(const test::ScratchDir &dir, const PhonemeList &list) {
        std::string voy, con, durint, donmark, donmel;
        for (int x = 0; x < 14; ++x) {
            for (int g = 0; g < 5; ++g)
                voy += "100 100 ";
            voy += "\n";
            for (int g = 0; g < 8; ++g)
                con += "100 100 ";
            con += "\n";
        }
        for (int i = 0; i < list.getCount(); ++i)
            durint += list.getPhonemeByIndex(i)->name + " 100 0\n";
        for (int mel = 0; mel <= 80; ++mel) {
            donmark += std::to_string(mel) + " 0 0 5 0\n";
            for (int row = 0; row < 5; ++row) {
                donmel += std::to_string(mel) + " " + std::to_string(row);
                for (int col = 0; col < 5; ++col) {
                    // A pitch can be read back digit by digit: 1443 is row 4, column 4, MEL 3.
                    // This works without overlap only while the code stays below 10; larger codes
                    // spill into the column digit, as in 1139 for row 1, column 0, MEL 39.
                    int start = 1000 + 100 * row + 10 * col + mel;
                    donmel += " " + std::to_string(start) + " " + std::to_string(start + 5);
                }
                donmel += "\n";
            }
        }
        voyPath = dir.write("data.voy", voy);
        conPath = dir.write("data.con", con);
        durintPath = dir.write("durint", durint);
        donmarkPath = dir.write("donmark", donmark);
        donmelPath = dir.write("donmel", donmel);
    }
    std::string voyPath, conPath, durintPath, donmarkPath, donmelPath;
};

// The vowel duration of the flat settings for a rate factor, as the module computes it.
int flatVowel(double rate) {
    // The factor is narrowed to float first and the product is cut, not rounded, to an integer.
    // Double arithmetic or another order of the factors could land one below the module's result.
    return static_cast<int>((static_cast<float>(rate) * 1.0f) * 200.0f * 0.5f);
}

// Holds the French phoneme list and a harness that collects the module's output. The module is not
// started by the constructor, so that a test can choose its settings or leave some out.
class FrProsodial : public ::testing::Test {
protected:
    FrProsodial() { test::loadFrPhonemes(&h.reporter, french); }

    // The phoneme list and all five files have to be registered before the last line, since the
    // module loads its settings while starting.
    FrProsodialModule &start(bool flat = true) {
        h.phonemeList = &french;
        h.voiceAttribute("phonemes_alphabet");
        if (flat) {
            settings = std::make_unique<FlatSettings>(dir, french);
            h.file("data.voy", settings->voyPath.c_str());
            h.file("data.con", settings->conPath.c_str());
            h.file("durint", settings->durintPath.c_str());
            h.file("donmark", settings->donmarkPath.c_str());
            h.file("donmel", settings->donmelPath.c_str());
        } else {
            h.file("data.voy", test::frDataPath("prosody/data.voy").c_str());
            h.file("data.con", test::frDataPath("prosody/data.con").c_str());
            h.file("durint", test::frDataPath("prosody/durint").c_str());
            h.file("donmark", test::frDataPath("prosody/donmark").c_str());
            h.file("donmel", test::frDataPath("prosody/donmel").c_str());
        }
        return h.start<FrProsodialModule>();
    }

    void pho(const char *name) {
        const Phoneme *p = french.getPhoneme(name);
        ASSERT_NE(p, nullptr) << name;
        h.feed(std::make_unique<PhoItem>(*p));
    }
    // The value travels in a 16-bit field, so larger numbers would be cut.
    void sgm(int code, int value) {
        auto s = test::zzBreak(code);
        s->number = static_cast<int16_t>(value);
        h.feed(std::move(s));
    }
    void slb() { sgm(SGM_SLB, 0); }
    // A word of one-vowel syllables, its MEL after it.
    void word(int syllables, int mel, const char *vowel = "A") {
        for (int i = 0; i < syllables; ++i) {
            pho(vowel);
            slb();
        }
        sgm(SGM_MEL, mel);
    }

    // The pointers belong to the items in the harness output and dangle once that is cleared, so
    // call this again after each clear.
    std::vector<const PhoItem *> phonemes() const {
        std::vector<const PhoItem *> out;
        for (const auto &item : h.output)
            if (item->type == ITEM_PHO)
                out.push_back(static_cast<const PhoItem *>(item.get()));
        return out;
    }
    // A phoneme without a segment gives -1, which no expected duration equals.
    static int duration(const PhoItem *p) { return p->segmentCount ? p->segments[0].length : -1; }

    PhonemeList french;
    test::ScratchDir dir;
    std::unique_ptr<FlatSettings> settings;
    // Declared last and so destroyed first, while the phoneme list it points to still exists.
    test::ModuleHarness h;
};

TEST_F(FrProsodial, AGroupIsHeldUntilItsStrongBreak) {
    start();
    sgm(SGM_SLB, -1);
    word(1, 0);
    h.feed(test::zzPause(0)); // a zero pause ends nothing
    pho("A");
    // Two phonemes have been fed by now and neither has left.
    EXPECT_TRUE(h.output.empty());
    slb();
    sgm(SGM_MEL, 0);
    sgm(SGM_STG, 0);
    ASSERT_EQ(phonemes().size(), 2u);
    // Nothing is added or lost: the opening SLB, then A, SLB, MEL, the zero pause, A, SLB, MEL and
    // the STG make nine.
    EXPECT_EQ(h.output.size(), 9u);
    EXPECT_EQ(h.trace.texts(0), "");
}

TEST_F(FrProsodial, AGroupWithoutBreaksLeavesAtAWordEndOnceLong) {
    start();
    const int limit = FrProsodialModule::MAX_GROUP_SYLLABLES;
    // Words of 10 syllables: the group reaches the limit inside a word and leaves at its MEL.
    for (int i = 0; i < limit / 10; ++i)
        word(10, 0);
    EXPECT_TRUE(h.output.empty());
    word(10, 0);
    const size_t first = phonemes().size();
    // With a limit of 95, for instance, nine words would be held and the tenth would release 9 x
    // 10 + 10 = 100 phonemes.
    EXPECT_EQ(first, static_cast<size_t>(limit / 10 * 10 + 10));
    // Three more groups of the same number of words, which shows that the syllable count starts
    // again after each release.
    for (int i = 0; i < 3 * (limit / 10 + 1); ++i)
        word(10, 0);
    EXPECT_EQ(phonemes().size(), 4 * first);
    EXPECT_EQ(h.trace.texts(0), "");
}

// More syllables make a group faster, and the kind of break matters as well: 12 syllables take the
// factor 0.96 before STG, giving 96 ms, but 1.02 before PHR, giving 102 ms.
TEST_F(FrProsodial, TheRateFactorFollowsTheGroupsSyllables) {
    start();
    const struct {
        int syllables;
        int end;
        double rate;
    } cases[] = {
        {1, SGM_STG, 1.1},   {3, SGM_STG, 1.04},  {6, SGM_STG, 1.02}, {9, SGM_STG, 0.98},
        {12, SGM_STG, 0.96}, {12, SGM_PHR, 1.02}, {8, SGM_PHR, 1.04},
    };
    for (const auto &c : cases) {
        // Keeps the phonemes of the case before out of the count below.
        h.output.clear();
        word(c.syllables, 0);
        sgm(c.end, 0);
        std::vector<const PhoItem *> p = phonemes();
        ASSERT_EQ(p.size(), static_cast<size_t>(c.syllables));
        // The first syllable's vowel is not shortened.
        EXPECT_EQ(duration(p[0]), flatVowel(c.rate)) << c.syllables << " " << c.end;
    }
    // One-syllable group, MEL 0, final vowel class 5: 1.1 x 1.0 x 200 x 0.5.
    EXPECT_EQ(flatVowel(1.1), 110);
}

TEST_F(FrProsodial, EveryPhonemeLeavesWithOneSegmentAndAStartPitch) {
    start();
    sgm(SGM_SLB, -1);
    pho("B");
    pho("R");
    pho("A");
    slb();
    pho("P");
    pho("A");
    slb();
    sgm(SGM_MEL, 0);
    sgm(SGM_STG, 0);
    std::vector<const PhoItem *> p = phonemes();
    ASSERT_EQ(p.size(), 5u);
    for (const PhoItem *one : p) {
        ASSERT_EQ(one->segmentCount, 1) << one->label.get();
        EXPECT_EQ(one->segments[0].reference, -1);
        EXPECT_EQ(one->segments[0].aux, 0);
        EXPECT_GT(one->segments[0].length, 0);
        EXPECT_EQ(one->startAux, 0);
    }
    // Two voiced consonants glide from 5 per consonant below the vowel's start (row 1, column
    // 0: 1100) in two steps, and the vowel starts on the contour.
    EXPECT_EQ(p[0]->startValue, 1090);
    EXPECT_EQ(p[0]->segments[0].delta, 5);
    EXPECT_EQ(p[1]->startValue, 1095);
    EXPECT_EQ(p[1]->segments[0].delta, 5);
    EXPECT_EQ(p[2]->startValue, 1100);
    // The contour ends 5 above its start, and the segment carries the difference.
    EXPECT_EQ(p[2]->segments[0].delta, 5);
    // A voiceless phoneme has no pitch and leaves the last pitch alone.
    EXPECT_EQ(p[3]->startValue, 0);
    EXPECT_EQ(p[3]->segments[0].delta, 0);
    // Second syllable of a two-syllable word: row 1, column 1, MEL 0 give 1000 + 100 + 10.
    EXPECT_EQ(p[4]->startValue, 1110);
}

TEST_F(FrProsodial, LongWordsUseTheContourColumnsOfTheirSyllables) {
    start();
    word(6, 0);
    sgm(SGM_STG, 0);
    std::vector<int> starts;
    for (const PhoItem *p : phonemes())
        starts.push_back(p->startValue);
    // Six syllables use row 4, which has only five columns. The first two syllables take columns 0
    // and 1, the third goes back to column 0, and the last three take 2, 3 and 4.
    EXPECT_EQ(starts, (std::vector<int>{1400, 1410, 1400, 1420, 1430, 1440}));
    EXPECT_EQ(FrProsodialModule::syllableColumn(3, 6), 0);
    // Position 6 in a word of 5 gives 5, one past the last column. The pitch still has to come
    // from column 4, which the next test checks through the module.
    EXPECT_EQ(FrProsodialModule::syllableColumn(6, 5), 5);
}

TEST_F(FrProsodial, APhonemeAfterTheLastSyllableMarkTakesTheLastColumn) {
    start();
    for (int i = 0; i < 5; ++i) {
        pho("A");
        slb();
    }
    pho("L"); // voiced, after the fifth syllable's mark
    pho("A");
    sgm(SGM_MEL, 3);
    // The code -1 stands for no exception.
    EXPECT_EQ(test::thrownCode([&] { sgm(SGM_STG, 0); }), -1);
    EXPECT_FALSE(h.trace.contains("Invalid prosodic contour indices")) << h.trace.texts();
    std::vector<const PhoItem *> p = phonemes();
    ASSERT_EQ(p.size(), 7u);
    // Row 4 and the last column, 4, with MEL 3: the start pitch is 1443.
    EXPECT_EQ(p[6]->startValue, 1000 + 400 + 40 + 3);
}

TEST_F(FrProsodial, Mel80IsMel39) {
    start();
    word(2, 80);
    sgm(SGM_STG, 0);
    std::vector<int> with80;
    // Packs pitch and duration into one number so that a single comparison covers both; durations
    // stay far below 100000 and cannot reach the pitch digits.
    for (const PhoItem *p : phonemes())
        with80.push_back(p->startValue * 100000 + duration(p));
    h.output.clear();
    // Puts the module back to its starting state, so that both runs begin alike.
    h.flush();
    word(2, 39);
    sgm(SGM_STG, 0);
    std::vector<int> with39;
    for (const PhoItem *p : phonemes())
        with39.push_back(p->startValue * 100000 + duration(p));
    EXPECT_EQ(with80, with39);
    // Taken from its own row of the flat settings, MEL 80 would have started at 1180.
    EXPECT_EQ(phonemes()[0]->startValue, 1100 + 39);
}

TEST_F(FrProsodial, DanglingAndMissingMelsWarn) {
    start();
    sgm(SGM_MEL, 7);
    word(1, 5);
    sgm(SGM_MEL, 9); // no phoneme since the last MEL
    pho("A");
    slb();
    sgm(SGM_STG, 0);
    EXPECT_TRUE(h.trace.contains("Dangling MEL (no preceding PHOs)."));
    EXPECT_TRUE(h.trace.contains("Missing MEL at end of group."));
    std::vector<const PhoItem *> p = phonemes();
    ASSERT_EQ(p.size(), 2u);
    // Row 0, column 0 and MEL 5: neither the stray 7 before the word nor the 9 after it has
    // replaced the word's own code.
    EXPECT_EQ(p[0]->startValue, 1005);
    EXPECT_EQ(p[1]->startValue, 1000); // MEL 0
    EXPECT_EQ(h.trace.texts(0), "");
}

TEST_F(FrProsodial, APauseEndsTheGroupBeforeTheNextItem) {
    start();
    word(1, 4);
    h.feed(test::zzPause(200));
    // The pause alone releases nothing; the group waits for the item that follows.
    EXPECT_TRUE(phonemes().empty());
    pho("A"); // the pause closes the group before this phoneme
    ASSERT_EQ(phonemes().size(), 1u);
    // The silence leaves with the group it closes, while the new phoneme stays held.
    EXPECT_EQ(h.output.back()->type, ITEM_SIL);
    slb();
    sgm(SGM_MEL, 0);
    // Without a closing break, only the flush lets the second group out.
    h.flush();
    EXPECT_EQ(phonemes().size(), 2u);
}

TEST_F(FrProsodial, TheFrenchSettingsTimeASentence) {
    // The values come from the real data here, so the test checks their range and the absence of
    // messages, not exact numbers.
    start(false);
    sgm(SGM_SLB, -1);
    for (const char *name : {"I", "L"})
        pho(name);
    pho("AI");
    slb();
    sgm(SGM_MEL, 4);
    for (const char *name : {"D", "U"})
        pho(name);
    slb();
    for (const char *name : {"P", "ON"})
        pho(name);
    slb();
    sgm(SGM_MEL, 0);
    h.feed(test::zzPause(450));
    sgm(SGM_PHR, 0);
    std::vector<const PhoItem *> p = phonemes();
    ASSERT_EQ(p.size(), 7u);
    for (const PhoItem *one : p) {
        EXPECT_EQ(one->segmentCount, 1);
        EXPECT_GT(duration(one), 0) << one->label.get();
        // Zero has to be allowed, because the voiceless P carries no pitch.
        EXPECT_GE(one->startValue, 0);
    }
    EXPECT_EQ(h.trace.texts(0), "");
    EXPECT_EQ(h.trace.texts(2), "");
}

TEST_F(FrProsodial, AfterMel6_29Or55TheNextWordKeepsThePauseState) {
    start();
    // At the start the words follow a pause: the first voiced consonant of a word after a
    // pause starts 5 below its contour, otherwise where the word before ended.
    const struct {
        // The code of the first word; the second word has MEL 0 in each case, so its vowel starts
        // at 1000.
        int mel;
        // 995 is 5 below the second word's 1000. The other two are the end pitch of the first
        // word: 1000 + 0 + 5 = 1005 after MEL 0 and 1000 + 41 + 5 = 1046 after MEL 41.
        int consonantStart;
    } cases[] = {{0, 1005}, {6, 995}, {29, 995}, {55, 995}, {40, 995}, {41, 1046}};
    for (const auto &c : cases) {
        h.output.clear();
        // Restores the state after a pause; otherwise the consonant could follow on from the pitch
        // of the case before.
        h.flush();
        word(1, c.mel);
        pho("L");
        pho("A");
        slb();
        sgm(SGM_MEL, 0);
        sgm(SGM_STG, 0);
        std::vector<const PhoItem *> p = phonemes();
        ASSERT_EQ(p.size(), 3u);
        // Index 0 is the vowel of the first word, so index 1 is the L that opens the second.
        EXPECT_EQ(p[1]->startValue, c.consonantStart) << c.mel;
    }
}

// With data.voy as the only file, the start stops and the message names the key of a file that is
// absent.
TEST_F(FrProsodial, MissingSettingsFail) {
    h.phonemeList = &french;
    h.voiceAttribute("phonemes_alphabet");
    h.file("data.voy", test::frDataPath("prosody/data.voy").c_str());
    EXPECT_EQ(test::thrownCode([&] { h.start<FrProsodialModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(h.trace.contains("Missing element <file key=\"data.con\">")) << h.trace.texts();
}

} // namespace
