#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_tashkeel.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// A tag trigram model: a sentence opens with a noun "N", a verb "V" follows a noun, a particle
// "P" follows a noun and a verb. "A" and "B" tie: no n-gram names either.
const char *const MODEL = "[header]\nkind = model\n"
                          "[symbols]\n<s>\t-1\n</s>\t-1\nN\t-2\nV\t-2\nP\t-2\nA\t-3\nB\t-3\n"
                          "[bigrams]\n<s>\tN\t-0.5\nN\tV\t-0.5\n"
                          "[trigrams]\n<s>\t<s>\tN\t-0.1\n<s>\tN\tV\t-0.1\nN\tV\tP\t-0.1\n";

// Words in cp1256 of two bytes or more.
const char *const W1 = "\xDF\xCA\xC8";
const char *const W2 = "\xE3\xE4";
const char *const W3 = "\xDD\xED";

struct Word {
    const char *word;
    const char *tag;
    const char *xsc = nullptr;
    const char *lemma = nullptr;
};

class ArTashkeel : public ::testing::Test {
protected:
    ArTashkeelModule &start(const char *source = MODEL) {
        std::string out = dir.path + "/tags.db";
        std::string error;
        EXPECT_TRUE(compileNgramSource(dir.write("tags.txt", source), out, &error)) << error;
        h.file("modelFile", out.c_str());
        return h.start<ArTashkeelModule>();
    }
    void feed(const Word &w, int encoding = TESSIVANE_CP1256) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = encoding;
        item->word = w.word;
        item->tag = w.tag;
        item->xsc = w.xsc;
        item->lemma = w.lemma;
        h.feed(std::move(item));
    }
    void feedSgm(int code) {
        auto item = std::make_unique<SgmItem>();
        item->code = static_cast<int16_t>(code);
        h.feed(std::move(item));
    }
    // Each item that left: a word as tag|xsc|lemma, an SGM as "SGM".
    std::vector<std::string> output() {
        std::vector<std::string> out;
        for (const auto &item : h.output) {
            if (item->type == ITEM_SGM) {
                out.push_back("SGM");
                continue;
            }
            const auto &w = static_cast<const LngstItem &>(*item);
            auto text = [](const OwnedString &s) { return s.isNull() ? "" : std::string(s.get()); };
            out.push_back(text(w.tag) + "|" + text(w.xsc) + "|" + text(w.lemma));
        }
        return out;
    }

    test::ScratchDir dir;
    test::ModuleHarness h{"ar-SA"};
};

using Texts = std::vector<std::string>;

TEST_F(ArTashkeel, KeepsTheBestTrigramsReadingsFromTheSentenceStart) {
    start();
    // The first word is scored after two sentence starts, the second after one and the first;
    // each tag group keeps its transcription group.
    feed({W1, "N;V", "n;v"});
    feed({W2, "N;V", "n;v"});
    EXPECT_TRUE(h.output.empty());
    feedSgm(SGM_STG);
    EXPECT_TRUE(h.output.empty());
    // A third word releases the first; it keeps both of its tied readings.
    feed({W3, "A;B", "a;b"});
    EXPECT_EQ(output(), (Texts{"N|n|"}));
    // After a verb and a tie every reading backs off alike: nothing changes.
    feed({W1, "N/V/P", "n1;n2"});
    feedSgm(SGM_PHR);
    EXPECT_EQ(output(), (Texts{"N|n|", "V|v|", "SGM", "A;B|a;b|", "N/V/P|n1;n2|", "SGM"}));
}

TEST_F(ArTashkeel, ExemptsNumbersShortWordsAndOtherEncodings) {
    start();
    feed({"7\xDF", "N;V", "n;v"});
    feed({"\xDF", "N;V"});
    feed({W1, "N;V", "n;v"}, TESSIVANE_CP1252);
    // The exempt words were narrowed as context: the last word follows "N" "V".
    feed({W2, "V;P", "v;p"});
    h.flush();
    EXPECT_EQ(output(), (Texts{"N;V|n;v|", "N;V||", "N;V|n;v|", "P|p|"}));
}

TEST_F(ArTashkeel, AContinuationPartGetsItsShareOfTheChoice) {
    start("[header]\nkind = model\n[symbols]\n<s>\t-1\n</s>\t-1\na\t-1\nb\t-3\nc\t-3\n");
    feed({W1, "a/b;c", "x1;x2", "l1@4;l2@3"});
    feed({"\xE5", "-", "y1;y2", "m"});
    feedSgm(SGM_PHR);
    // The part keeps its lemma although the word's last lemma group is dropped.
    EXPECT_EQ(output(), (Texts{"a|x1|l1", "-|y1|m", "SGM"}));
    // A part arriving in an empty window is a word of its own.
    h.output.clear();
    feed({"\xE5", "-", "y1"});
    h.flush();
    EXPECT_EQ(output(), (Texts{"-|y1|"}));
}

TEST_F(ArTashkeel, WordsWithoutTextLeaveInStreamOrder) {
    start();
    feed({W1, "N/V"});
    auto blank = std::make_unique<LngstItem>();
    blank->encoding = TESSIVANE_CP1256;
    blank->punct = "";
    blank->tag = "N/V";
    h.feed(std::move(blank));
    feed({W2, "N/V"});
    feed({W3, "N/V/P"});
    EXPECT_EQ(output(), (Texts{"N||", "N/V||"}));
    feedSgm(SGM_PHR);
    EXPECT_EQ(output(), (Texts{"N||", "N/V||", "V||", "P||", "SGM"}));
}

TEST_F(ArTashkeel, TooManyAlternativesAreLeftWhole) {
    start();
    std::string tags = "N";
    for (int i = 0; i < 64; i++)
        tags += "/V";
    feed({W1, tags.c_str()});
    h.flush();
    EXPECT_TRUE(h.trace.contains("tag filter size 64 is insufficient")) << h.trace.texts();
    EXPECT_EQ(output(), (Texts{tags + "||"}));
}

TEST_F(ArTashkeel, AfterAPurgeASecondUtteranceSpeaks) {
    start();
    feed({W1, "N/V"});
    feed({W2, "N/V"});
    h.purge();
    h.output.clear();
    feed({W1, "N/V"});
    feed({W2, "N/V"});
    feed({W3, "N/V"});
    h.flush();
    EXPECT_EQ(output(), (Texts{"N||", "V||", "N/V||"}));
}

TEST_F(ArTashkeel, ModelFilesThatCannotServe) {
    {
        test::ModuleHarness harness("ar-SA");
        EXPECT_EQ(test::thrownCode([&] { harness.start<ArTashkeelModule>(); }), ERR_CONFIG);
    }
    {
        test::ModuleHarness harness("ar-SA");
        std::string path = dir.write("not-a-model", "plain text");
        harness.file("modelFile", path.c_str());
        EXPECT_EQ(test::thrownCode([&] { harness.start<ArTashkeelModule>(); }), ERR_CONFIG);
        EXPECT_TRUE(harness.trace.contains("cannot load language model from \"" + path + "\""))
            << harness.trace.texts();
    }
}

ArTashkeelModule::Word choice(const char *tags, const char *xsc, const char *lemma, uint64_t mask) {
    ArTashkeelModule::Word w;
    w.tags = tags;
    if (xsc)
        w.xsc = xsc;
    if (lemma)
        w.lemma = lemma;
    w.alternativeCount = 1;
    for (const char *p = tags; *p; p++)
        w.alternativeCount += *p == '/' || *p == ';';
    w.chosenMask = mask;
    return w;
}

} // namespace

TEST(ArTashkeelChoice, KeepsTheChosenAlternativesAndTheirGroups) {
    struct Case {
        const char *tags, *xsc, *lemma;
        uint64_t mask;
        const char *outTags, *outXsc, *outLemma; // null: none
    } cases[] = {
        {"a/b;c/d", "x1;x2", nullptr, 0b1001, "a;d", "x1;x2", nullptr},
        {"a/b;c/d", "x1;x2", nullptr, 0b0110, "b;c", "x1;x2", nullptr},
        {"a/b;c/d", "x1;x2", nullptr, 0b1000, "a", "x1", nullptr},
        {"a/b;c/d", "x1;x2", nullptr, 0b0001, "d", "x2", nullptr},
        // Lemma ids over three alternatives: re-coded over the kept ones, dropped when they
        // share none, removed when they cover all the kept ones.
        {"a/b/c", "x", "l1@6;l2@1", 0b011, "b/c", "x", "l1@2;l2@1"},
        {"a/b/c", "x", "l1@6;l2@1", 0b100, "a", "x", "l1"},
        {"a/b/c", nullptr, "l1;l2@1", 0b100, "a", nullptr, "l1"},
        {"a/b/c", nullptr, "l2@1", 0b100, "a", nullptr, nullptr},
        // Groups that do not line up leave the word whole.
        {"a/b;c", "x1;x2;x3", "l@4", 0b100, "a/b;c", "x1;x2;x3", "l@4"},
        // No choice, no change.
        {"a/b;c", "x1;x2", "l@4", 0, "a/b;c", "x1;x2", "l@4"},
    };
    for (const Case &c : cases) {
        ArTashkeelModule::Word w = choice(c.tags, c.xsc, c.lemma, c.mask);
        ArTashkeelModule::applyChoice(w);
        EXPECT_EQ(w.tags.value_or("(none)"), c.outTags) << c.tags << " " << c.mask;
        EXPECT_EQ(w.xsc.value_or("(none)"), c.outXsc ? c.outXsc : "(none)") << c.tags;
        EXPECT_EQ(w.lemma.value_or("(none)"), c.outLemma ? c.outLemma : "(none)") << c.lemma;
        EXPECT_EQ(w.chosenMask, 0u);
    }
}
