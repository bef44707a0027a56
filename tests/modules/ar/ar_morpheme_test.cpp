/*
 * Tests how neighbouring tagged words are joined into one when an n-gram model knows their tag
 * sequence. The fixture compiles a model from text, starts the module on it, feeds items and
 * renders what leaves as strings. Words are held back while a group could still form, so a test
 * sees them only after later words, a strong break or a flush. Other items pass the held words,
 * which is why the order of the output can differ from that of the input.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_morpheme.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// A grouping model: a conjunction, a verb or noun stem, and an object pronoun form one word;
// so do two conjunctions before a stem of unknown tag class "X".
const char *const GROUPS = "[header]\nkind = group\n"
                           "[symbols]\nCpc\nVcaes..\nNdanes.m\nCem\nX\n"
                           "[unigrams]\nCpc\n"
                           "[bigrams]\nCpc\tVcaes..\nCpc\tNdanes.m\nCpc\tCpc\n"
                           "[trigrams]\nCpc\tVcaes..\tCem\tVcaes.._hu\n"
                           "Cpc\tNdanes.m\tCem\tNdanes.m_hu\n"
                           "Cpc\tCpc\tX\tX\n";

// The fields of one input word; a null pointer stands for a field without text. Alternatives are
// parted by semicolons in tag and xsc, and a number after @ in lemma is a bit mask of the
// alternatives that lemma belongs to.
struct Word {
    const char *word, *tag, *xsc, *lemma;
    const char *input = nullptr;
};

const Word WA = {"\xE6", "Cpc", "wa", nullptr, "w"};
// Two readings side by side: Vcaes.. goes with katab and Ndanes.m with kutub. The highest mask bit
// is the first alternative, so @2 (binary 10) ties the first lemma to katab and @1 ties the second
// to kutub.
const Word KTB = {"\xDF\xCA\xC8", "Vcaes..;Ndanes.m", "katab;kutub",
                  "\xDF\xCA\xC8@2;\xDF\xCA\xC7\xC8@1", "ktb"};
const Word HU = {"\xE5", "Cem", "hu", nullptr, "h"};
// The model knows X only as the third piece after two Cpc, so this word serves to push held words
// out without joining them.
const Word FI = {"\xDD\xED", "X", "fI", "\xDD\xED", nullptr};

class ArMorpheme : public ::testing::Test {
protected:
    ArMorphemeModule &start(const char *source = GROUPS) {
        std::string out = dir.path + "/groups.db";
        std::string error;
        EXPECT_TRUE(compileNgramSource(dir.write("groups.txt", source), out, &error)) << error;
        h.file("groupFile", out.c_str());
        return h.start<ArMorphemeModule>();
    }
    void feed(const Word &w, int encoding = TESSIVANE_CP1256) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = encoding;
        item->word = w.word;
        item->tag = w.tag;
        item->xsc = w.xsc;
        item->lemma = w.lemma;
        item->inputText = w.input;
        // Grouping does not depend on this mark: WhichWindowsGroup feeds words without it and they
        // still join.
        item->comment = "_CUT_";
        h.feed(std::move(item));
    }
    void feedBracket(const char *which) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_CP1256;
        item->bracket = which;
        h.feed(std::move(item));
    }
    void feedSgm(int code) {
        auto item = std::make_unique<SgmItem>();
        item->code = static_cast<int16_t>(code);
        h.feed(std::move(item));
    }
    // Each item that left: a word as word|tag|xsc|lemma|input, others by kind.
    std::vector<std::string> output() {
        std::vector<std::string> out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_SGM) {
                out.push_back("SGM");
                continue;
            }
            const auto &w = static_cast<const LngstItem &>(*item);
            // Brackets are told apart first, since they carry no word and would otherwise render
            // as bare bars.
            if (!w.bracket.isNull()) {
                out.push_back(w.bracket.get());
                continue;
            }
            auto text = [](const OwnedString &s) { return s.isNull() ? "" : s.get(); };
            out.push_back(std::string(text(w.word)) + "|" + text(w.tag) + "|" + text(w.xsc) + "|" +
                          text(w.lemma) + "|" + text(w.inputText));
        }
        return out;
    }

    test::ScratchDir dir;
    test::ModuleHarness h{"ar-SA"};
};

using Texts = std::vector<std::string>;

TEST_F(ArMorpheme, ThreePiecesTheModelKnowsBecomeOneWord) {
    start();
    feed(WA);
    feed(KTB);
    feed(HU);
    EXPECT_TRUE(h.output.empty()); // the grouped word waits for two more words
    feed(FI);
    feed(FI);
    // Texts are joined piece by piece for each alternative: wa + katab + hu gives wakatabhu, wa +
    // kutub + hu gives wakutubhu, and w + ktb + h gives wktbh. The tags come from the fourth
    // column of the matching trigrams, and the lemmas stay those of the stem.
    EXPECT_EQ(output(), Texts({"\xE6\xDF\xCA\xC8\xE5|Vcaes.._hu;Ndanes.m_hu|wakatabhu;wakutubhu|"
                               "\xDF\xCA\xC8@2;\xDF\xCA\xC7\xC8@1|wktbh"}));
    h.flush();
    EXPECT_EQ(output().size(), 3u);
    EXPECT_EQ(output()[1], "\xDD\xED|X|fI|\xDD\xED|");
    EXPECT_FALSE(h.trace.contains("[warning]"));
    EXPECT_FALSE(h.trace.contains("[error]"));
}

TEST_F(ArMorpheme, EachCombinationTakesItsGroupsTranscriptionAndItsAlternativesLemmas) {
    // The stem's third alternative lies in a second group its one transcription lacks; lemma A
    // belongs to the first alternative, B to the second, C to all; in the grouped word C
    // belongs to both groups and so needs no mask.
    start("[header]\nkind = group\n[symbols]\nCpc\nVcaes..\nNsaep..f\nCem\n"
          "[unigrams]\nCpc\n[bigrams]\nCpc\tVcaes..\nCpc\tNsaep..f\n"
          "[trigrams]\nCpc\tVcaes..\tCem\tVcaes.._hu\nCpc\tNsaep..f\tCem\tNsaep..f_hu\n");
    feed(WA);
    feed({"\xDF\xCA\xC8", "Vcaes../Ndanes.m;Nsaep..f", "katab", "A@4;B@2;C", "ktb"});
    feed(HU);
    h.flush();
    // Of the stem's three alternatives the trigrams lack Ndanes.m, so it drops out and takes lemma
    // B with it. Two remain, and the mask of A shrinks from 4 (binary 100) to 2 (binary 10), still
    // the first. The second group has no transcription of its own, so only wa + hu is left, giving
    // wahu.
    EXPECT_EQ(output(), Texts({"\xE6\xDF\xCA\xC8\xE5|Vcaes.._hu;Nsaep..f_hu|wakatabhu;wahu|"
                               "A@2;C|wktbh"}));
}

TEST_F(ArMorpheme, WhichWindowsGroup) {
    const Word untagged = {"\xE6", nullptr, "wa", nullptr, nullptr};
    const Word unknown = {"\xE6", "Cpn", "wa", nullptr, nullptr};
    const std::string wa = "\xE6", ktb = "\xDF\xCA\xC8", hu = "\xE5", fi = "\xDD\xED";
    struct Case {
        const char *name;
        std::vector<Word> words;
        std::vector<std::string> out;
    } cases[] = {
        {"two words", {WA, KTB}, {wa, ktb}},
        {"a word without tag", {untagged, KTB, HU}, {wa, ktb, hu}},
        {"a tag the model lacks", {unknown, KTB, HU}, {wa, ktb, hu}},
        // The grouped word and the two words after it are never grouped together.
        {"a group, then another", {WA, WA, FI, WA, KTB, HU}, {wa + wa + fi, wa + ktb + hu}},
        {"a word between groups", {WA, WA, FI, FI, WA, KTB, HU}, {wa + wa + fi, fi, wa + ktb + hu}},
    };
    // One compiled model serves all the cases, while each case gets its own harness so that no
    // held word carries over.
    std::string model = dir.path + "/groups.db";
    std::string error;
    ASSERT_TRUE(compileNgramSource(dir.write("groups.txt", GROUPS), model, &error)) << error;
    for (const Case &c : cases) {
        test::ModuleHarness harness("ar-SA");
        harness.file("groupFile", model.c_str());
        harness.start<ArMorphemeModule>();
        for (const Word &w : c.words) {
            auto item = std::make_unique<LngstItem>();
            item->encoding = TESSIVANE_CP1256;
            item->word = w.word;
            item->tag = w.tag;
            item->xsc = w.xsc;
            harness.feed(std::move(item));
        }
        harness.flush();
        std::vector<std::string> words;
        // Only words with text are fed here, so the cast and the string built from get() hold
        // without a check.
        for (const auto &item : harness.output)
            words.push_back(static_cast<const LngstItem &>(*item).word.get());
        EXPECT_EQ(words, c.out) << c.name;
    }
}

TEST_F(ArMorpheme, BracketsWeakBoundariesAndOtherEncodingsNeitherEnterNorSeparate) {
    start();
    feed(WA);
    feedBracket("(");
    feedSgm(SGM_STG);
    feed(FI, TESSIVANE_CP1252);
    feed(KTB);
    feed(HU);
    h.flush();
    // WA is still held when the bracket, the boundary and the cp1252 word arrive, so these three
    // leave first, in their own order. The grouped word follows last, although its first piece was
    // fed before them.
    Texts out = output();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "(");
    EXPECT_EQ(out[1], "SGM");
    EXPECT_EQ(out[2].substr(0, 4), "\xDD\xED|X");
    EXPECT_EQ(out[3].substr(0, 6), "\xE6\xDF\xCA\xC8\xE5|");
}

TEST_F(ArMorpheme, AStrongBreakReleasesTheHeldWordsUngrouped) {
    start();
    feed(WA);
    feed(KTB);
    feedSgm(SGM_PHR);
    feed(HU);
    h.flush();
    Texts out = output();
    // The break itself comes third, after both held words, so the order around it is kept. HU then
    // stands alone on the far side and leaves at the flush.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "\xE6|Cpc|wa||w");
    EXPECT_EQ(out[2], "SGM");
    EXPECT_EQ(out[3], "\xE5|Cem|hu||h");
}

TEST_F(ArMorpheme, AfterAPurgeASecondUtteranceSpeaks) {
    start();
    feed(WA);
    feed(KTB);
    h.purge();
    h.output.clear();
    feed(WA);
    feed(KTB);
    feed(HU);
    h.flush();
    // A single word proves that the purge dropped the first WA and KTB; had they stayed, they
    // would have come out as well. The output is cleared after the purge so that only the second
    // utterance is counted.
    EXPECT_EQ(output().size(), 1u);
}

TEST_F(ArMorpheme, ModelFilesThatCannotServe) {
    {
        test::ModuleHarness harness("ar-SA");
        // Without a group file the module does not start at all, rather than running with grouping
        // switched off.
        EXPECT_EQ(test::thrownCode([&] { harness.start<ArMorphemeModule>(); }), ERR_CONFIG);
    }
    {
        test::ModuleHarness harness("ar-SA");
        std::string path = dir.write("not-a-model", "plain text");
        harness.file("groupFile", path.c_str());
        EXPECT_EQ(test::thrownCode([&] { harness.start<ArMorphemeModule>(); }), ERR_CONFIG);
        // The error names the path, so a bad model can be told from a missing setting, which ends
        // in the same code.
        EXPECT_TRUE(harness.trace.contains("cannot load morpheme grouping from \"" + path + "\""))
            << harness.trace.texts();
    }
}

} // namespace
