/*
 * Exercises a text-rewriting module by feeding it items through a test harness and looking at what
 * leaves it. Rules come from small XML files written to a scratch directory, loaded either at
 * start through the configuration or later through lexicon items. The module holds text back so
 * that a rule can match across item borders, so a test feeds, then flushes or sends a
 * sentence-type item, and only then reads the harness output. Failures are checked twice, by the
 * thrown code and by the traced message.
 */
#include <gtest/gtest.h>

#include <tessivane/io.h>

#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/services/textprocess.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

std::string textRuleSet(const std::string &rules) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<normaliser xmlns=\"http://tessivane.org/ssml-ext\" version=\"1.0\">\n" +
           rules + "</normaliser>\n";
}

std::string textRule(const std::string &pattern, const std::string &replacement) {
    return "<replace><pattern>" + pattern + "</pattern><replacement>" + replacement +
           "</replacement></replace>\n";
}

// The encoding is only a label here: the bytes are stored as given, which lets a test pair a text
// with an encoding it must be refused for.
std::unique_ptr<TxtItem> txt(const std::string &text, int encoding = TESSIVANE_UTF8) {
    auto t = std::make_unique<TxtItem>();
    t->text.set(text.c_str());
    t->encoding = encoding;
    return t;
}

std::unique_ptr<SgmItem> sgm(int code) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    return s;
}

// "TXT:text" or the type name for each item that left the module.
std::vector<std::string> describe(const std::vector<std::unique_ptr<Item>> &items) {
    std::vector<std::string> out;
    for (const auto &item : items) {
        if (item->type == ITEM_TXT)
            out.push_back("TXT:" + std::string(static_cast<TxtItem *>(item.get())->text.get()));
        else if (item->type == ITEM_PTM_SEPR)
            out.push_back("SEPR:" +
                          std::string(static_cast<PtmSeprItem *>(item.get())->text.get()));
        else
            out.push_back(getItemTypeName(item->type));
    }
    return out;
}

// A voice-specific textprocess with one rule set.
struct VoiceFixture {
    test::ScratchDir dir;
    test::ModuleHarness h;
    TextProcess *module = nullptr;

    // The parameters and the file must be in place before start, because the rule file is loaded
    // while the module starts; a file that cannot be loaded makes start throw.
    explicit VoiceFixture(const std::string &rules) {
        std::string path = dir.write("rules.xml", textRuleSet(rules));
        h.param("textprocess.file.nb", "1");
        h.file("textprocess.file.1", path.c_str());
        module = &h.start<TextProcess>();
    }
};

// The "normaliser" module, with a fetcher for file URIs.
struct NormaliserFixture {
    test::ScratchDir dir;
    test::ModuleHarness h;
    // Declared after h because its initialiser takes the address of h.reporter, and members are
    // built in order of declaration.
    UriFetcher fetcher{&h.reporter, UriFetcherSettings()};
    TextProcess *module = nullptr;

    NormaliserFixture() {
        // Swaps the harness configuration for one named "normaliser", the name under which user
        // rule sets are tested, and sets the fetcher, both before the module starts.
        h.config = h.voice->addModule(3, "normaliser", "textprocess", nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
        h.context.uriFetcher = &fetcher;
        module = &h.start<TextProcess>();
    }
    // A null uri leaves the item without one; with id -1 that form empties the loaded rule sets,
    // as the lookup marker test shows.
    void lexicon(const char *uri, int id) {
        auto item = std::make_unique<LexiconItem>();
        if (uri)
            item->uri.set(uri);
        item->id = id;
        h.feed(std::move(item));
    }
    // A rule set's id opens the stretch of text it applies to, and -1 closes it.
    void lookup(int id) {
        auto item = std::make_unique<LookupItem>();
        item->id = id;
        h.feed(std::move(item));
    }
};

} // namespace

TEST(TextProcess, UnchangedItemsPassAsTheyAre) {
    VoiceFixture f(textRule("zzz", "y"));
    f.h.feed(txt("Bonjour "));
    auto sepr = std::make_unique<PtmSeprItem>();
    sepr->text.set("-");
    sepr->encoding = TESSIVANE_UTF8;
    // Kept to compare addresses after ownership has moved: an untouched item must come out as the
    // same object, not as a rebuilt copy.
    Item *raw = sepr.get();
    f.h.feed(std::move(sepr));
    // Nothing may leave yet, since a rule could still match across the text and the separator; the
    // item fed next ends the wait.
    EXPECT_TRUE(f.h.output.empty());
    f.h.feed(sgm(SGM_PHR));
    ASSERT_EQ(f.h.output.size(), 3u);
    EXPECT_EQ(f.h.output[1].get(), raw);
    EXPECT_EQ(describe(f.h.output), (std::vector<std::string>{"TXT:Bonjour ", "SEPR:-", "SGM"}));
    EXPECT_TRUE(f.h.trace.contains("Loaded voice-specific text processor file"));
}

TEST(TextProcess, AbbreviationInsideOneItemIsReplaced) {
    VoiceFixture f(textRule("\\bM\\. ", "Monsieur ") + textRule("km\\b", "kilomètres"));
    f.h.feed(txt("M. Dupont a fait 3 km."));
    f.h.flush();
    // An ASSERT, because the unchecked cast below needs the item to exist.
    ASSERT_EQ(f.h.output.size(), 1u);
    auto *t = static_cast<TxtItem *>(f.h.output[0].get());
    // The replacement is written as è in the rule and as its two UTF-8 bytes here, so the match
    // proves the trip through code points and back.
    EXPECT_STREQ(t->text.get(), "Monsieur Dupont a fait 3 kilom\xC3\xA8tres.");
    EXPECT_EQ(t->encoding, TESSIVANE_UTF8);
    EXPECT_TRUE(f.h.fifo().isEmpty());
}

TEST(TextProcess, LongTextIsReleasedUpToABreakKeepingATail) {
    VoiceFixture f(textRule("zzz", "y"));
    // 1500 code points: words of four letters and a blank; the last break at or before 1244 is
    // the blank at 1244 itself (positions 4, 9, ... are blanks).
    std::string text;
    // Each pass adds five characters, so the loop ends at exactly 1500.
    while (text.size() < 1500)
        text += "abcd ";
    f.h.feed(txt(text));
    ASSERT_EQ(f.h.output.size(), 1u);
    EXPECT_EQ(std::string(static_cast<TxtItem *>(f.h.output[0].get())->text.get()),
              text.substr(0, 1245));
    // The 255 code points after the blank stay pending, so that a match beginning near the end can
    // still be completed by later text; the flush then releases them.
    EXPECT_EQ(f.module->getPendingCount(), 1500u - 1245u);
    f.h.flush();
    ASSERT_EQ(f.h.output.size(), 2u);
    EXPECT_EQ(std::string(static_cast<TxtItem *>(f.h.output[1].get())->text.get()),
              text.substr(1245));
}

TEST(TextProcess, ReplacementAcrossTwoItemsSplitsWhereTheAlignmentSays) {
    // The match "12 h 30" covers the end of the first item and the start of the second, so the new
    // text has to be shared out between both.
    VoiceFixture f(textRule("(\\d+) h (\\d+)", "$1 heures $2"));
    f.h.feed(txt("A 12 h "));
    f.h.feed(txt("30 ce soir"));
    f.h.flush();
    ASSERT_EQ(f.h.output.size(), 2u);
    std::string first = static_cast<TxtItem *>(f.h.output[0].get())->text.get();
    std::string second = static_cast<TxtItem *>(f.h.output[1].get())->text.get();
    EXPECT_EQ(first + second, "A 12 heures 30 ce soir");
    // "heures " replaces "h " and stays with the first item, while "30", carried over by the
    // second group, stays in the item it came from.
    EXPECT_EQ(first, "A 12 heures ");
}

TEST(TextProcess, InsertionsAreKept) {
    // A lookahead matches without consuming anything, so each "#" is a pure insertion with no
    // source character to align with.
    VoiceFixture f(textRule("(?=\\d)", "#"));
    f.h.feed(txt("a1"));
    f.h.feed(txt("b2"));
    f.h.flush();
    std::string all;
    for (const auto &item : f.h.output)
        all += static_cast<TxtItem *>(item.get())->text.get();
    // Only the joined text is compared; which item an insertion at the border falls into is left
    // open.
    EXPECT_EQ(all, "a#1b#2");
}

TEST(TextProcess, RefusedInputs) {
    {
        // The label alone is enough for refusal: text marked as other than UTF-8 is not converted.
        VoiceFixture f(textRule("a", "b"));
        EXPECT_EQ(test::thrownCode([&] { f.h.feed(txt("caf\xE9", TESSIVANE_CP1252)); }),
                  ERR_MISUSE);
        EXPECT_TRUE(f.h.trace.contains("TextProcess::traiterTexte - input text item encoding "
                                       "(CP1252) found, expected UTF-8"))
            << f.h.trace.texts();
    }
    {
        VoiceFixture f(textRule("a", "b"));
        // The byte FF cannot occur in UTF-8, so conversion fails although the label is right, and
        // the message shows the byte in hexadecimal.
        EXPECT_EQ(test::thrownCode([&] { f.h.feed(txt("a\xFF")); }), ERR_MISUSE);
        EXPECT_TRUE(f.h.trace.contains("Unable to convert utf-8 to unicode : a<ff>"));
    }
    {
        test::ModuleHarness h;
        h.config = h.voice->addModule(3, "normaliser", "textprocess", nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
        // Under the "normaliser" name even the file count parameter is refused at start; no file
        // needs to be named.
        h.config->addParam(4, "textprocess.file.nb", "1");
        EXPECT_EQ(test::thrownCode([&] { h.start<TextProcess>(); }), ERR_CONFIG);
        EXPECT_TRUE(h.trace.contains("module 'normaliser' does not accept voice-specific text "
                                     "processor files in configuration"));
    }
    {
        test::ScratchDir dir;
        test::ModuleHarness h;
        // An unclosed group makes the pattern invalid, and one bad rule fails the whole start.
        std::string path = dir.write("bad.xml", textRuleSet(textRule("(", "x")));
        h.param("textprocess.file.nb", "1");
        h.file("textprocess.file.1", path.c_str());
        EXPECT_EQ(test::thrownCode([&] { h.start<TextProcess>(); }), ERR_CONFIG);
        EXPECT_TRUE(h.trace.contains("error during loading of text processor file"));
    }
}

TEST(TextProcess, UserRuleSetAppliesBetweenItsLookupMarkers) {
    NormaliserFixture f;
    std::string path = f.dir.write("user.xml", textRuleSet(textRule("chat", "chien")));
    f.lexicon(("file://" + path).c_str(), 5);
    ASSERT_EQ(f.module->getRuleSets().size(), 1u);
    // Loading a set with an id does not activate it; the scope list stays empty until a lookup
    // item names that id.
    EXPECT_EQ(f.module->getScopes().size(), 0u);
    f.h.feed(txt("un chat "));
    f.lookup(5);
    f.h.feed(txt("le chat "));
    // Closes the scope, so the third text keeps its "chat". The markers also keep the three texts
    // apart, which is why they come out as separate items.
    f.lookup(-1);
    f.h.feed(txt("mon chat"));
    f.h.flush();
    std::vector<std::string> texts;
    for (const auto &item : f.h.output)
        if (item->type == ITEM_TXT)
            texts.push_back(static_cast<TxtItem *>(item.get())->text.get());
    EXPECT_EQ(texts, (std::vector<std::string>{"un chat ", "le chien ", "mon chat"}));
    // The lexicon item itself is passed on, first in the output, with used set to 1 once its file
    // has been loaded.
    EXPECT_EQ(static_cast<LexiconItem *>(f.h.output[0].get())->used, 1);
    // No scope is open any more, so this end marker only draws a warning and does not throw.
    f.lookup(-1);
    EXPECT_TRUE(f.h.trace.contains("lookup end marker cannot find corresponding start marker"));
    f.lexicon(nullptr, -1);
    EXPECT_TRUE(f.module->getRuleSets().empty());
}

TEST(TextProcess, UserRuleSetWithoutIdAppliesToAllLaterText) {
    NormaliserFixture f;
    std::string path = f.dir.write("user.xml", textRuleSet(textRule("chat", "chien")));
    f.lexicon(("file://" + path).c_str(), -1);
    f.h.feed(txt("un chat"));
    f.h.flush();
    EXPECT_STREQ(static_cast<TxtItem *>(f.h.output.back().get())->text.get(), "un chien");
    // A purge drops user rule sets as well as pending text, so rules do not carry over to what is
    // fed next.
    f.h.purge();
    EXPECT_TRUE(f.module->getRuleSets().empty());
}

TEST(TextProcess, RunawayUserPatternEndsWithAWarning) {
    NormaliserFixture f;
    std::string path =
        f.dir.write("user.xml", textRuleSet(textRule("(x+x+)+y|q", "z") + textRule("a", "b")));
    // The nested repetition can split a run of x in exponentially many ways, and without a y each
    // would have to be tried. Id -1 puts the set in force without a lookup.
    f.lexicon(("file://" + path).c_str(), -1);
    f.h.feed(txt(std::string(3000, 'x') + " a"));
    f.h.flush();
    std::string all;
    for (const auto &item : f.h.output)
        if (item->type == ITEM_TXT)
            all += static_cast<TxtItem *>(item.get())->text.get();
    // The abandoned rule leaves the text as it was, and the rule after it still runs and turns "a"
    // into "b".
    EXPECT_EQ(all, std::string(3000, 'x') + " b");
    EXPECT_TRUE(f.h.trace.contains("gave up on this text")) << f.h.trace.texts();
}

TEST(TextProcess, SayAsSelectsRulesAndTooLongOnesAreRefused) {
    VoiceFixture f("<replace><pattern say-as=\"date\">1</pattern><replacement>un</replacement>"
                   "</replace>\n");
    auto sayAs = [&](const char *text) {
        auto item = std::make_unique<SayAsItem>();
        item->sayAs.set(text);
        f.h.feed(std::move(item));
    };
    f.h.feed(txt("1 "));
    sayAs("date");
    f.h.feed(txt("1 "));
    // One character more than the 32 allowed.
    sayAs(std::string(33, 'd').c_str());
    f.h.feed(txt("1"));
    f.h.flush();
    std::vector<std::string> texts;
    for (const auto &item : f.h.output)
        if (item->type == ITEM_TXT)
            texts.push_back(static_cast<TxtItem *>(item.get())->text.get());
    // The last "1" stays, so the refused item does not leave the earlier "date" in force.
    EXPECT_EQ(texts, (std::vector<std::string>{"1 ", "un ", "1"}));
    EXPECT_TRUE(f.h.trace.contains("too long"));
}
