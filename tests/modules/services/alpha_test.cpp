/*
 * Feeds text items to a module that converts them to the charset named by its "encoding"
 * parameter, and checks what comes out. Each test sets the parameter on a harness, starts the
 * module, feeds items, then reads h.output for the result and h.trace for the messages. Characters
 * the output charset lacks are expected in separator items that stay in UTF-8, while text invalid
 * in its own encoding is dropped with a trace message. Input with encoding 0 needs voiceChange
 * first, because that call derives the default encoding from the voice's language.
 */
#include <gtest/gtest.h>

#include <tessivane/io.h>

#include <string>

#include "kernel/files/xml_reader.h"
#include "kernel/items/items.h"
#include "modules/services/alpha.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// An encoding of 0 means the text carries no label, and the module then reads it in the voice's
// default encoding.
std::unique_ptr<TxtItem> txt(const char *text, int encoding) {
    auto t = std::make_unique<TxtItem>();
    t->text.set(text);
    t->encoding = encoding;
    return t;
}

// Plain copy of an output item, so that a test can compare strings. Items that are neither text
// nor separator get an empty text and encoding 0.
struct Piece {
    int type;
    std::string text;
    int encoding;
};

std::vector<Piece> pieces(const std::vector<std::unique_ptr<Item>> &items) {
    std::vector<Piece> out;
    for (const auto &item : items) {
        // The casts below are unchecked, so the type tag has to be tested first. A null text
        // becomes "", since a std::string must not be built from a null pointer.
        if (item->type == ITEM_TXT) {
            auto *t = static_cast<TxtItem *>(item.get());
            out.push_back({ITEM_TXT, t->text.get() ? t->text.get() : "", t->encoding});
        } else if (item->type == ITEM_PTM_SEPR) {
            auto *t = static_cast<PtmSeprItem *>(item.get());
            out.push_back({ITEM_PTM_SEPR, t->text.get() ? t->text.get() : "", t->encoding});
        } else {
            out.push_back({item->type, "", 0});
        }
    }
    return out;
}

} // namespace

TEST(Alpha, Utf8TextWithinTheOutputCharsetConvertsInOnePiece) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    h.start<AlphaModule>();
    // C3 A9 is é and E2 82 AC is the euro sign. Both have a cp1252 byte, E9 and 80, so nothing has
    // to be split off.
    h.feed(txt("caf\xC3\xA9 \xE2\x82\xAC", TESSIVANE_UTF8));
    auto out = pieces(h.output);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "caf\xE9 \x80");
    EXPECT_EQ(out[0].encoding, TESSIVANE_CP1252);
}

TEST(Alpha, CharactersOutsideTheOutputCharsetTravelInSeparators) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    h.start<AlphaModule>();
    // "Le mot λόγος est grec" (Greek has no byte in cp1252).
    h.feed(txt("Le mot \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 est grec", TESSIVANE_UTF8));
    auto out = pieces(h.output);
    // The text is cut where it stops and starts being encodable. The blanks around the Greek word
    // exist in cp1252, so they stay with the French text and not with the separator.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, ITEM_TXT);
    EXPECT_EQ(out[0].text, "Le mot ");
    EXPECT_EQ(out[0].encoding, TESSIVANE_CP1252);
    EXPECT_EQ(out[1].type, ITEM_PTM_SEPR);
    EXPECT_EQ(out[1].text, "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82");
    // The separator keeps its original bytes, and its own encoding field is what tells a reader
    // that they differ from the neighbouring cp1252 items.
    EXPECT_EQ(out[1].encoding, TESSIVANE_UTF8);
    EXPECT_EQ(out[2].type, ITEM_TXT);
    EXPECT_EQ(out[2].text, " est grec");
}

TEST(Alpha, TextEndingOutsideTheCharsetAndInvalidText) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    h.start<AlphaModule>();
    h.feed(txt("\xCE\xBB", TESSIVANE_UTF8));
    auto out = pieces(h.output);
    // With no encodable text on either side, no empty text item is put before or after the
    // separator.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, ITEM_PTM_SEPR);
    // Cleared so that the emptiness check below speaks of the second item alone.
    h.output.clear();
    // FF cannot occur in UTF-8. The valid "ab" before it is not sent on either: the item is
    // dropped whole and does not linger in the fifo.
    h.feed(txt("ab\xFF", TESSIVANE_UTF8));
    EXPECT_TRUE(h.output.empty());
    EXPECT_TRUE(h.trace.contains("Text encoding error, text left"));
    EXPECT_EQ(h.fifo().isEmpty(), true);
}

TEST(Alpha, DefaultEncodingFollowsTheVoiceLanguage) {
    // The expected value is how unlabelled input is read, which depends on the language and not on
    // the output charset, "utf-8" in every case here.
    struct Case {
        const char *language;
        int expected;
    } cases[] = {{"nl-NL", TESSIVANE_UTF8},   {"pl-PL", TESSIVANE_CP1250},
                 {"fr-FR", TESSIVANE_CP1252}, {"ar-EG", TESSIVANE_CP1256},
                 {"pt-PT", TESSIVANE_UTF8},   {"sw-KE", TESSIVANE_CP1252}};
    for (const Case &c : cases) {
        // The language is fixed when the harness is built, so each case needs a new one.
        test::ModuleHarness h(c.language);
        h.param("encoding", "utf-8");
        AlphaModule &m = h.start<AlphaModule>();
        m.voiceChange(0);
        EXPECT_EQ(m.getDefaultEncoding(), c.expected) << c.language;
    }
}

TEST(Alpha, Utf8TextInTheDefaultEncodingIsWarnedOncePerUtterance) {
    test::ModuleHarness h("fr-FR");
    h.param("encoding", "cp1252");
    AlphaModule &m = h.start<AlphaModule>();
    m.voiceChange(0);
    const char *warning = "reads as UTF-8; set the input's text encoding to UTF-8";
    h.feed(txt("caf\xE9", 0)); // cp1252 text: no warning
    // ASCII bytes mean the same in UTF-8 and cp1252, so they give no ground for a warning.
    h.feed(txt("plain ascii", 0));
    EXPECT_FALSE(h.trace.contains(warning));
    // C3 A9 is valid in both encodings: é in UTF-8, two characters in cp1252. That ambiguity is
    // what sets off the warning.
    h.feed(txt("caf\xC3\xA9", 0));
    h.feed(txt("d\xC3\xA9j\xC3\xA0", 0));
    EXPECT_NE(h.trace.texts().find("(CP1252 for the voice's language)"), std::string::npos);
    // Two suspicious texts were fed but only the first is reported, until the flush below ends the
    // utterance and lets the warning appear again.
    EXPECT_EQ(h.trace.records.size(), 1u);
    h.flush();
    h.feed(txt("caf\xC3\xA9", 0));
    EXPECT_EQ(h.trace.records.size(), 2u);
    // Text whose encoding is given is never second-guessed.
    h.feed(txt("caf\xC3\xA9", TESSIVANE_CP1252));
    EXPECT_EQ(h.trace.records.size(), 2u);
}

// Before voiceChange there is no default to read encoding 0 with. The item is then traced and
// passed on with its encoding still 0, rather than dropped or answered with an exception.
TEST(Alpha, DefaultEncodingBeforeAnyVoiceChangeIsRefused) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    AlphaModule &m = h.start<AlphaModule>();
    h.feed(txt("caf\xC3\xA9", 0));
    ASSERT_EQ(h.output.size(), 1u);
    EXPECT_TRUE(h.trace.contains("unsupported item text encoding (default)")) << h.trace.texts();
    EXPECT_EQ(static_cast<TxtItem *>(h.output[0].get())->encoding, 0);
    // After the voice change, encoding 0 is taken as the voice's (cp1252 for French).
    m.voiceChange(0);
    h.feed(txt("caf\xE9", 0));
    // Index 1, because the item refused earlier is still in the output at index 0.
    EXPECT_EQ(static_cast<TxtItem *>(h.output[1].get())->encoding, TESSIVANE_CP1252);
}

// Each block has its own harness, so a message traced by one failure cannot satisfy the check of
// another.
TEST(Alpha, ConfigurationAndVoiceFailures) {
    {
        test::ModuleHarness h;
        h.param("encoding", "cp437");
        EXPECT_EQ(test::thrownCode([&] { h.start<AlphaModule>(); }), ERR_CONFIG);
        EXPECT_TRUE(h.trace.contains("Unsupported output text encoding 'cp437'"));
    }
    {
        // No "encoding" parameter is set: the module has no fallback and refuses to start.
        test::ModuleHarness h;
        EXPECT_EQ(test::thrownCode([&] { h.start<AlphaModule>(); }), ERR_CONFIG);
    }
    {
        test::ModuleHarness h;
        h.param("encoding", "UTF-8");
        AlphaModule &m = h.start<AlphaModule>();
        // An index without a voice is the caller's mistake, hence ERR_MISUSE. In the next block
        // the voice exists but its language is not supported, which counts as ERR_CONFIG.
        EXPECT_EQ(test::thrownCode([&] { m.voiceChange(4); }), ERR_MISUSE);
        EXPECT_TRUE(h.trace.contains("voice language not found for voice index 4"));
    }
    {
        test::ModuleHarness h("qq");
        h.param("encoding", "utf-8");
        AlphaModule &m = h.start<AlphaModule>();
        EXPECT_EQ(test::thrownCode([&] { m.voiceChange(0); }), ERR_CONFIG);
        EXPECT_TRUE(h.trace.contains("Unsupported voice language 'qq'")) << h.trace.texts();
    }
}

// A word item has a single encoding for all its strings, so a lemma that cp1252 cannot hold needs
// an item of its own. That UTF-8 item comes out first, followed by the converted word with an
// empty lemma.
TEST(Alpha, WordWithAnUnencodableLemmaIsSplit) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    h.start<AlphaModule>();
    auto word = std::make_unique<LngstItem>();
    word->encoding = TESSIVANE_UTF8;
    word->word.set("\xC3\xA9t\xC3\xA9");
    word->inputText.set("\xC3\xA9t\xC3\xA9");
    word->lemma.set("\xCE\xBB");
    word->tag.set("NC");
    h.feed(std::move(word));
    ASSERT_EQ(h.output.size(), 2u);
    auto *moved = static_cast<LngstItem *>(h.output[0].get());
    auto *kept = static_cast<LngstItem *>(h.output[1].get());
    EXPECT_STREQ(moved->lemma.get(), "\xCE\xBB");
    // Strings that were set on the original are emptied in the split-off item, while punct, which
    // never had a value, stays null.
    EXPECT_STREQ(moved->word.get(), "");
    EXPECT_STREQ(moved->inputText.get(), "");
    EXPECT_STREQ(moved->tag.get(), "");
    EXPECT_TRUE(moved->punct.isNull());
    EXPECT_EQ(moved->encoding, TESSIVANE_UTF8);
    EXPECT_STREQ(kept->word.get(), "\xE9t\xE9");
    EXPECT_STREQ(kept->inputText.get(), "\xE9t\xE9");
    EXPECT_STREQ(kept->lemma.get(), "");
    EXPECT_STREQ(kept->tag.get(), "NC");
    EXPECT_EQ(kept->encoding, TESSIVANE_CP1252);
}

TEST(Alpha, NamespacedTagIsConvertedPartByPart) {
    test::ModuleHarness h;
    h.param("encoding", "cp1252");
    h.start<AlphaModule>();
    auto word = std::make_unique<LngstItem>();
    word->encoding = TESSIVANE_UTF8;
    word->word.set("a");
    // Byte FF parts the namespace from the tag name. As it is invalid in UTF-8, converting the
    // string in one go would fail, so the name is converted apart: "d\xC3\xA9" becomes "d\xE9" and
    // the FF is kept.
    std::string tag = std::string(EXTENSION_NAMESPACE_URI) + "\xFF" + "d\xC3\xA9";
    word->tag.set(tag.c_str());
    h.feed(std::move(word));
    ASSERT_EQ(h.output.size(), 1u);
    auto *w = static_cast<LngstItem *>(h.output[0].get());
    EXPECT_EQ(std::string(w->tag.get()), std::string(EXTENSION_NAMESPACE_URI) + "\xFF" + "d\xE9");
}

TEST(Alpha, SeparatorsAndCp1252ToUtf8) {
    test::ModuleHarness h;
    h.param("encoding", "utf-8");
    h.start<AlphaModule>();
    auto sepr = std::make_unique<PtmSeprItem>();
    sepr->text.set("\x80");
    sepr->encoding = TESSIVANE_CP1252;
    h.feed(std::move(sepr));
    h.feed(txt("d\xE9j\xE0", TESSIVANE_CP1252));
    h.feed(txt("\x81", TESSIVANE_CP1252)); // undefined in cp1252
    auto out = pieces(h.output);
    // Three items went in and two came out, as the undefined byte costs its whole item. The second
    // text grows from 4 bytes to 6, since é and à take two bytes each in UTF-8.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].text, "\xE2\x82\xAC");
    EXPECT_EQ(out[0].encoding, TESSIVANE_UTF8);
    EXPECT_EQ(out[1].text, "d\xC3\xA9j\xC3\xA0");
    EXPECT_TRUE(h.trace.contains("Text encoding error")) << h.trace.texts();
}
