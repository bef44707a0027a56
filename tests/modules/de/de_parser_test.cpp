#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "modules/de/de_parser.h"
#include "modules/de/de_prosody_tables.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

struct Parser {
    test::ModuleHarness h{"de-DE"};
    DeParserModule &module = h.start<DeParserModule>();

    // A word of de_morph: its pronunciation and category.
    LngstItem *word(const std::string &xsc, const char *text = "w") {
        auto w = std::make_unique<LngstItem>();
        w->encoding = 4;
        w->word = text;
        w->xsc = xsc.c_str();
        LngstItem *raw = w.get();
        h.feed(std::move(w));
        return raw;
    }
    // A punctuation word of de_morph (its xsc a copy of the punct), or a separator (no punct).
    void punctuation(const char *mark, bool separator = false) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = 4;
        if (!separator)
            w->punct = mark;
        w->xsc = mark;
        h.feed(std::move(w));
    }
    // The output: "RTM n" for accents, "word:xsc/tag" for words, "[marker]" for phrase items,
    // "(punct)" for punctuation words.
    std::string output() const {
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += " ";
            if (item->type == ITEM_SGM) {
                const auto *s = static_cast<const SgmItem *>(item.get());
                out += (s->code == SGM_RTM ? "RTM " : "SGM ") + std::to_string(s->number);
                continue;
            }
            const auto *w = static_cast<const LngstItem *>(item.get());
            if (w->word)
                out += std::string(w->word.get()) + ":" + (w->xsc ? w->xsc.get() : "") + "/" +
                       (w->tag ? w->tag.get() : "");
            else if (w->punct)
                out += std::string("(") + w->punct.get() + (w->xsc ? " xsc" : "") + ")";
            else
                out += "[" + std::string(w->xsc ? w->xsc.get() : "") + "]";
        }
        return out;
    }
};

} // namespace

TEST(DeParser, WordsGetAccentTagAndPhraseMarker) {
    Parser p;
    p.word("d.e.r. %I", "der");
    p.word("x. $", "x");
    p.word("ts.u.k. %L", "zug");
    p.punctuation(",");
    p.word("f.e.r.t. %V", "fährt");
    p.punctuation(".");
    p.h.flush();
    // Classes: %I 26, $ 2, %L 32, %V 35; the trees leave articles and separators unaccented,
    // accent a noun before punctuation (50) more than a verb there (31), and end a phrase at
    // punctuation.
    EXPECT_EQ(p.output(), "RTM 11 der:d.e.r./%0 RTM 11 x:x./  RTM 50 zug:ts.u.k./%0 [ ,] (,) "
                          "RTM 31 fährt:f.e.r.t./%0 [ .] (.)");
    EXPECT_EQ(p.h.trace.texts(), "");
}

TEST(DeParser, QuestionMarkers) {
    struct Case {
        const char *second;
        const char *marker;
    };
    for (const Case &c : {Case{"%H", "%"}, Case{"%V", "?"}}) {
        Parser p;
        p.word("a. %I");
        p.word(std::string("b. ") + c.second);
        p.word("c. %V");
        p.punctuation("?");
        p.h.flush();
        // The "?" enters the trees as "." (a "?" there would give the phrase category ",").
        // An interrogative is accented 40, a verb before punctuation 31, an article not.
        std::string second = c.second == std::string("%H") ? "40" : "30";
        EXPECT_EQ(p.output(), "RTM 11 w:a./%0 RTM " + second + " w:b./%0 RTM 31 w:c./%0 [ " +
                                  c.marker + "] (?)")
            << c.second;
    }
}

TEST(DeParser, InterrogativeInsideAQuestion) {
    Parser p;
    std::vector<LngstItem *> words;
    for (const char *category : {"%I", "%A", "%V", "%@", "%A", "%M"})
        words.push_back(p.word(std::string("a. ") + category));
    p.punctuation("?");
    p.module.attachRecords();
    EXPECT_STREQ(p.module.classifySentence(), "*");
    auto record = [&](int i) { return p.module.getPrivateDataAs<WordParseRecord>(words[i]); };
    EXPECT_EQ(record(2)->marked, 1);
    EXPECT_EQ(record(3)->marked, 0);
    // The interrogative enters the trees as %K.
    p.module.slotCount = DeParserModule::CENTRE;
    p.module.fillWindow(words[3]);
    EXPECT_EQ(p.module.slotClass[10], findWordClass("%K", deWordClassNames, DE_WORD_CLASSES));
    EXPECT_EQ(p.module.slotClass[12], findWordClass("%M", deWordClassNames, DE_WORD_CLASSES));
    EXPECT_EQ(p.module.slotClass[13], -1);
    EXPECT_EQ(p.module.slotPunctuation[12], 0); // the "?" counted as "."
    p.h.purge();
    EXPECT_TRUE(p.h.output.empty());

    Parser q;
    for (const char *category : {"%I", "%A", "%V", "%@", "%A", "%M"})
        q.word(std::string("a. ") + category);
    q.punctuation("?");
    q.h.flush();
    // The word before the interrogative is marked "+" (the tree gives no marker there).
    EXPECT_EQ(q.output(), "RTM 11 w:a./%0 RTM 30 w:a./%0 RTM 30 w:a./%0 [ +] RTM 12 w:a./%0 "
                          "RTM 30 w:a./%0 RTM 12 w:a./%0 [ *] (?)");
}

TEST(DeParser, WindowOfEachSentenceStartsEmpty) {
    Parser p;
    for (int i = 0; i < 12; i++)
        p.word("a. %A");
    p.h.flush();
    p.word("a. %V");
    p.h.flush();
    // The one word of the second sentence moved into slot 9; before it nothing of the first.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(p.module.slotClass[i], -1) << i;
    EXPECT_EQ(p.module.slotClass[9], findWordClass("%V", deWordClassNames, DE_WORD_CLASSES));
}

TEST(DeParser, LastPunctuationOfTheSentenceFillsSlotTwenty) {
    Parser p;
    std::vector<LngstItem *> words;
    for (int i = 0; i < 12; i++)
        words.push_back(p.word("a. %A"));
    p.punctuation(";");
    p.punctuation(":");
    p.module.attachRecords();
    p.module.slotCount = DeParserModule::CENTRE;
    p.module.fillWindow(words[0]);
    EXPECT_EQ(p.module.slotPunctuation[19], -1);
    EXPECT_EQ(p.module.slotPunctuation[20], 4); // ":"
    p.h.purge();
}

TEST(DeParser, CategoriesOutsideTheTable) {
    Parser p;
    p.word("a. %ZZ");
    p.word("b.");
    p.word("c. " + std::string(24, 'A'));
    p.punctuation(".", true); // a separator of de_morph: no word, no punct
    p.punctuation("-", true); // other separators stay words of class 0
    p.h.flush();
    EXPECT_EQ(p.h.trace.texts(2), "word class '%ZZ' not found in code table\nword class '" +
                                      std::string(24, 'A') + "' not found in code table\n");
    // The separator "." is punctuation of the word before it, and deleted.
    EXPECT_EQ(p.output(), "RTM 11 w:a./ RTM 11 w:b./ RTM 11 w:c./ [ .] RTM 11 [-]");
}
