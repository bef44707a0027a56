/*
 * Drives the syllable-marking module through a small zz subclass: words, pauses and boundaries go
 * into a module harness, and what leaves is flattened to one string for comparison. Words wait
 * until a melodic boundary, a pause longer than 0 ms or a flush; the waiting group then passes
 * through checkWordEdges as one array of phoneme entries, and its words leave ahead of their
 * phonemes and marks. The last test calls the inherited helpers directly on an array built by
 * hand.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/phonsyl.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_chain.h"
#include "support/zz_phonetics.h"

using namespace tessivane;

namespace {

// The zz phonsyl: a syllable runs to its vowel (an "s" after it joins it); consonants after the
// last vowel of a word join the syllable before; marks follow the words.
class ZzPhonsyl : public test::ZzPhonsylBase {
public:
    explicit ZzPhonsyl(const Reporter *owner) : ZzPhonsylBase(owner) {}

    void prepare() override { prepared++; }
    // An entry with an item starts a word and the entries after it without one belong to the same
    // word, which is how the outer loop finds word ends. The syllable number runs on across the
    // words of the group: "pasita" takes 0 to 2 and "ok" after it takes 3.
    void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) override {
        lastTexts = texts;
        checkSilenceEdges(entries, count);
        int32_t value = 0;
        for (size_t start = 0; start < count;) {
            size_t end = start + 1;
            while (end < count && !entries[end].item)
                ++end;
            // This pass comes before any numbering and its result serves just to move on. The + 1
            // steps over the phoneme where the scan stopped, so the loop advances even if the scan
            // returns the index it was given.
            for (size_t i = start; i < end;) {
                size_t nuclei = 0;
                i = scanWordPhonemes(entries, end, i, nuclei) + 1;
            }
            for (size_t i = start; i < end;) {
                size_t vowel = i;
                while (vowel < end && classOf(entries[vowel]) != PHONSYL_NUCLEUS)
                    ++vowel;
                // No vowel is left, so the rest joins the syllable numbered last: in "ok" the "o"
                // took 3 and value became 4, so "k" gets 4 - 1 = 3. When the group has no syllable
                // yet, the consonants take 0 and value moves to 1, so that the next vowel does not
                // reuse 0.
                if (vowel == end) {
                    markSyllable(entries, end, value > 0 ? value - 1 : 0, i, end - 1);
                    if (value == 0)
                        value = 1;
                    break;
                }
                markSyllable(entries, end, value++, i, vowel);
                // markSyllable may number an "s" beyond the vowel it was given. Skipping entries
                // that already have a number keeps that "s" out of the next syllable: in "pasita"
                // the second one starts at "i", index 3.
                i = vowel + 1;
                while (i < end && entries[i].syllable >= 0)
                    ++i;
            }
            start = end;
        }
    }

    using PhonsylModule::classOf;
    int prepared = 0;
    // The transcriptions of the last group, joined without a separator, as in "pastak".
    std::string lastTexts;
};

class Phonsyl : public ::testing::Test {
protected:
    ZzPhonsyl &start() {
        h.voiceAttribute("phonemes_alphabet");
        return h.start<ZzPhonsyl>();
    }

    // What left: "w:" words, phoneme labels, "|n" syllable marks, other items by type.
    std::string output() {
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += ' ';
            if (item->type == ITEM_LNGST)
                out += std::string("w:") + static_cast<const LngstItem &>(*item).word.get();
            else if (item->type == ITEM_PHO)
                out += static_cast<const PhoItem &>(*item).label.get();
            else if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == SGM_SLB)
                out += "|" + std::to_string(static_cast<const SgmItem &>(*item).number);
            else
                out += getItemTypeName(item->type);
        }
        // Emptying the harness output makes each call report just what left since the call before.
        h.output.clear();
        return out;
    }

    test::ModuleHarness h;
};

TEST_F(Phonsyl, WordsWaitForAMelodicBoundaryOrAPause) {
    ZzPhonsyl &m = start();
    EXPECT_EQ(m.prepared, 1);
    h.feed(test::zzWord("pas", "pas"));
    h.feed(test::zzPause(0));
    h.feed(test::zzWord("tak", "tak"));
    EXPECT_EQ(output(), "");
    h.feed(test::zzBreak(SGM_MEL));
    EXPECT_EQ(output(), "w:pas SIL w:tak |-1 p a s |0 t a k |1 SGM");
    EXPECT_EQ(m.lastTexts, "pastak");
    // Not the start of an utterance: no opening mark until a pause.
    h.feed(test::zzWord("pi", "pi"));
    h.feed(test::zzPause(100));
    EXPECT_EQ(output(), "w:pi p i |0 SIL");
    h.feed(test::zzWord("po", "po"));
    h.flush();
    EXPECT_EQ(output(), "w:po |-1 p o |0");
}

TEST_F(Phonsyl, AFollowerAfterASyllableTakesItsNumberAndSyllablesCountOn) {
    start();
    h.feed(test::zzWord("w", "pasita"));
    h.feed(test::zzWord("w", "ok"));
    h.flush();
    EXPECT_EQ(output(), "w:w w:w |-1 p a s |0 i |1 t a |2 o k |3");
}

// The unknown symbol is dropped and "p" and "a" still form syllable 0. A word left with no phoneme
// at all makes the flush throw.
TEST_F(Phonsyl, ATranscriptionWithoutKnownSymbolStopsAndAnUnknownSymbolOnlyWarns) {
    start();
    h.feed(test::zzWord("w", "pTS\"a"));
    h.flush();
    EXPECT_EQ(output(), "w:w |-1 p a |0");
    EXPECT_TRUE(h.trace.contains("Phoneme 'TS' not found in phonemes list ''")) << h.trace.texts();
    h.feed(test::zzWord("x", "TS\"TS\""));
    EXPECT_EQ(test::thrownCode([&] { h.flush(); }), ERR_MISUSE);
    EXPECT_TRUE(h.trace.contains("found word without phonemes : 'TS\"TS\"'"));
}

TEST_F(Phonsyl, SilencesAtTheEdgesOrInsideAWordAreRefused) {
    struct Case {
        const char *xsc;
        const char *message;
    };
    const Case cases[] = {
        {"_pa", "first phoneme of the word 'w' is a silence"},
        {"pa_", "last phoneme of the word 'w' is a silence"},
        {"pa_pa", "found silence phoneme in current word"},
    };
    // A harness for each case keeps the trace of one refusal from satisfying the check of the
    // next.
    for (const Case &c : cases) {
        test::ModuleHarness local;
        local.voiceAttribute("phonemes_alphabet");
        local.start<ZzPhonsyl>();
        local.feed(test::zzWord("w", c.xsc));
        EXPECT_EQ(test::thrownCode([&] { local.flush(); }), ERR_MISUSE) << c.xsc;
        EXPECT_TRUE(local.trace.contains(c.message)) << local.trace.texts();
    }
}

TEST_F(Phonsyl, AWordWithoutTranscriptionIsLetGo) {
    start();
    h.feed(test::zzWord("w", nullptr));
    h.feed(test::zzWord("v", "pa"));
    h.feed(test::zzBreak(SGM_MEL));
    EXPECT_EQ(output(), "w:w w:v |-1 p a |0 SGM");
}

TEST_F(Phonsyl, TheHelpersSpreadAndMarkSyllables) {
    ZzPhonsyl &m = start();
    const PhonemeList &list = h.phonemes;
    // p a s t a s: classes 2 1 3 2 1 3
    std::vector<PhonsylEntry> e;
    for (const char *s : {"p", "a", "s", "t", "a", "s"})
        e.push_back({list.getPhoneme(s), -1, nullptr});
    // Index 0 lies before the range and keeps -1.
    m.spreadSyllables(e.data(), e.size(), 5, 1, 4, 1);
    std::vector<int> numbers;
    for (const auto &x : e)
        numbers.push_back(x.syllable);
    // "a" and its "s" close syllable 4; "t a" and the "s" past the range take 5.
    EXPECT_EQ(numbers, std::vector<int>({-1, 4, 4, 5, 5, 5}));
    // The scan from "a" at 1 takes its "s" and returns 3, the index of "t"; from "a" at 4 it
    // reaches the end and returns 6, the size. The nucleus count is added to, not reset, hence 1
    // and then 2.
    size_t nuclei = 0;
    EXPECT_EQ(m.scanWordPhonemes(e.data(), e.size(), 1, nuclei), 3u);
    EXPECT_EQ(nuclei, 1u);
    EXPECT_EQ(m.scanWordPhonemes(e.data(), e.size(), 4, nuclei), 6u);
    EXPECT_EQ(nuclei, 2u);
}

} // namespace
