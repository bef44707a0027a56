/*
 * Runs a small tokeniser on top of CutterModule and checks how text is gathered into windows, cut
 * into tokens and sent on as items in their order. Text waits in the window until it is full or
 * until a line end, a cutting item, text in another encoding or a flush has it cut by cutText.
 * That method fills the token ring and hands it to finishCut with the place it reached, so that a
 * rest can be cut in another run. The tests compare the recorded windows and the items that left
 * the harness.
 */
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/token_kinds.h"
#include "support/module_harness.h"
#include "support/test_util.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// The zz tokeniser: words of letters, digits, "-" and bytes above 0x7F, ending after an
// apostrophe; every other non-blank byte is a punctuation token, "." ending a sentence. It
// records each window it is handed.
class ZzCutter : public CutterModule {
public:
    // The phonemes are those of code 33 whatever language is passed, and the tags come from the zz
    // tree. Exception words in the tests have their transcriptions and tags judged against these
    // two.
    explicit ZzCutter(const Reporter *owner, LanguageCode language = test::ZZ_LANGUAGE_CODE,
                      int encoding = TESSIVANE_UTF8)
        : CutterModule(owner, language, encoding, &charsetTable[encoding - 1]) {
        alphabet.selectLanguage(33);
        tagSet = TagSet(test::zzTagTree);
    }

    int cutText() override {
        // Copied before anything is cut, so a rest handed back by one run shows up again as the
        // start of the next window.
        windows.emplace_back(window(), windowFill());
        // `c` is a local copy: the new count and write index reach the module only when it is
        // given to finishCut.
        CutScannerContext c = cutContext();
        sayAsSeen.push_back(c.sayAs ? static_cast<const SayAsItem *>(c.sayAs)->interpretAs : 0);
        char *p = window(), *end = window() + windowFill();
        while (p < end) {
            if (*p == ' ' || *p == '\n' || *p == '\t') {
                p++;
                continue;
            }
            // Checked before a slot is written, so `p` still stands on the first byte without a
            // token.
            if (c.count >= CUT_TOKENS_PER_RUN)
                break;
            CutterToken &t = c.ring[c.writeIndex];
            char *q = p;
            if (isWordByte(*p)) {
                // Stays true only while each byte is a digit: "12" becomes a number, "12a" an
                // ordinary word.
                bool digits = true;
                while (q < end && isWordByte(*q)) {
                    digits &= isdigit(static_cast<unsigned char>(*q)) != 0;
                    // The apostrophe is taken in before the loop ends, so "l'avion" gives "l'" and
                    // "avion".
                    if (*q++ == '\'')
                        break;
                }
                t.word.set(p, static_cast<size_t>(q - p));
                t.kind = digits ? TOKEN_NUMBER : TOKEN_LC;
            } else {
                q++;
                t.punct.set(p, 1);
                if (*p == '.')
                    t.eos = "yes";
            }
            // The span points into the window itself, with the end one past the last byte.
            t.start = p;
            t.end = q;
            c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
            c.count++;
            p = q;
        }
        // Null says that the whole window was cut; otherwise the pointer is where the next run has
        // to begin.
        return finishCut(c, p < end ? p : nullptr);
    }

    // Bytes from 0x80 up count as word bytes, which keeps the UTF-8 bytes of a letter such as "é"
    // in one token. The cast matters because isalnum is undefined for negative values.
    static bool isWordByte(char c) {
        auto b = static_cast<unsigned char>(c);
        return isalnum(b) || b >= 0x80 || c == '\'' || c == '-';
    }

    std::vector<std::string> windows;
    std::vector<int> sayAsSeen; // the interpret-as of the SAY_AS in force at each cut
};

std::unique_ptr<TxtItem> txt(const std::string &text, int encoding = TESSIVANE_UTF8) {
    auto t = std::make_unique<TxtItem>();
    t->text = text.c_str();
    t->encoding = encoding;
    return t;
}

std::unique_ptr<SgmItem> sgm(int code, int number) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(number);
    return s;
}

std::unique_ptr<LngstItem> exceptionWord(const char *word, const char *xsc = nullptr,
                                         const char *tag = nullptr) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    w->word = word;
    w->xsc = xsc;
    w->tag = tag;
    return w;
}

// One short text per item: words as themselves, punctuation as "P.", separators as "_",
// brackets as themselves, SGM items as "SGM<code>:<number>", others by type name.
std::string describe(const Item &item) {
    switch (item.type) {
    case ITEM_LNGST: {
        const auto &w = static_cast<const LngstItem &>(item);
        if (w.word)
            return w.word.get();
        if (w.punct)
            return std::string("P") + w.punct.get();
        return w.bracket ? w.bracket.get() : "LNGST";
    }
    case ITEM_PTM_SEPR:
        return "_";
    case ITEM_SGM: {
        const auto &s = static_cast<const SgmItem &>(item);
        return "SGM" + std::to_string(s.code) + ":" + std::to_string(s.number);
    }
    default:
        return getItemTypeName(item.type);
    }
}

class Cutter : public ::testing::Test {
protected:
    // The parameter must be set before the module starts, since a start without it fails with
    // ERR_CONFIG.
    ZzCutter &start(const char *deaccentuate = "0",
                    LanguageCode language = test::ZZ_LANGUAGE_CODE) {
        h.param("deaccentuate", deaccentuate);
        return h.start<ZzCutter>(language);
    }

    std::vector<std::string> output(bool withSeparators = true) const {
        std::vector<std::string> out;
        for (const auto &item : h.output)
            if (withSeparators || item->type != ITEM_PTM_SEPR)
                out.push_back(describe(*item));
        return out;
    }

    // The words and punctuation that left, joined by blanks.
    std::string wordsOut() const {
        std::string out;
        for (const auto &item : h.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                if (const char *text = w.word ? w.word.get() : w.punct.get())
                    out += (out.empty() ? "" : " ") + std::string(text);
            }
        return out;
    }

    // Gives the expected counterpart of wordsOut: blanks and line ends become single blanks. The
    // blank added to the text pushes out the last word.
    static std::string words(const std::string &text) {
        std::string out, word;
        for (char c : text + " ") {
            if (c == ' ' || c == '\n') {
                if (!word.empty())
                    out += (out.empty() ? "" : " ") + word;
                word.clear();
            } else {
                word += c;
            }
        }
        return out;
    }

    test::ModuleHarness h;
};

using Items = std::vector<std::string>;

} // namespace

TEST_F(Cutter, LongTextIsReadInPiecesCutAfterABlankNotFollowingADigit) {
    ZzCutter &m = start();
    std::string text;
    for (int k = 0; text.size() < 400; k++)
        text += k % 5 == 3 ? "12 345 678 " : "parole" + std::to_string(k % 3 == 0) + "x ";
    text.resize(400);
    ASSERT_EQ(text.find('\n'), std::string::npos);
    h.feed(txt(text));
    h.flush();
    std::string joined;
    for (size_t k = 0; k < m.windows.size(); k++) {
        const std::string &w = m.windows[k];
        joined += w;
        if (k + 1 == m.windows.size()) {
            // The text has no line end of its own, so the one closing the last window was added by
            // the flush.
            EXPECT_EQ(w.back(), '\n');
            break;
        }
        EXPECT_LE(w.size(), CutterModule::WINDOW_TEXT);
        ASSERT_GE(w.size(), 2u);
        EXPECT_EQ(w.back(), ' ') << w;
        // A blank after a digit may lie inside a number, and a cut there would make two numbers of
        // it.
        EXPECT_FALSE(isdigit(static_cast<unsigned char>(w[w.size() - 2]))) << w;
    }
    EXPECT_GE(m.windows.size(), 3u);
    EXPECT_EQ(joined, text + "\n"); // nothing lost or repeated
    EXPECT_EQ(wordsOut(), words(text));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Cutter, DigitGroupsAtTheWindowLimitAreCutBeforeTheNumber) {
    ZzCutter &m = start();
    // 17 * 8 = 136 bytes of words, after which the 25 bytes of digit groups run across the window
    // limit. The cut has to fall back to the blank before the number.
    std::string prefix;
    for (int k = 0; k < 17; k++)
        prefix += "abcdefg ";
    h.feed(txt(prefix + "1 234 567 890 123 456 789 end\n"));
    h.flush();
    ASSERT_GE(m.windows.size(), 2u);
    EXPECT_EQ(m.windows[0], prefix);
}

TEST_F(Cutter, OnlyDigitGroupsAreCutAtTheirFirstBlank) {
    ZzCutter &m = start();
    // Here each blank follows a digit, so no fit place exists. The window is then cut at its first
    // blank, after 4 bytes, and the text still has to move on without loss.
    std::string digits;
    while (digits.size() < 160)
        digits += "123 ";
    h.feed(txt(digits));
    h.flush();
    ASSERT_GE(m.windows.size(), 2u);
    EXPECT_EQ(m.windows[0], "123 ");
    EXPECT_EQ(wordsOut(), words(digits));
}

TEST_F(Cutter, CutItemsAndTheTagThatDoesNotCut) {
    // Each case gives an item placed between two texts and the windows that must result. A cutting
    // item closes the first window with an added line end and leaves " trois" to the next; the
    // others let both texts share one window. The number of a tag and the country code of a
    // language item decide which it is.
    struct Case {
        std::unique_ptr<Item> (*make)();
        Items windows;
    } cases[] = {
        {[]() -> std::unique_ptr<Item> { return sgm(SGM_TAG, 12); }, {"un deux trois\n"}},
        {[]() -> std::unique_ptr<Item> { return sgm(SGM_TAG, 5); }, {"un deux\n", " trois\n"}},
        {[]() -> std::unique_ptr<Item> { return sgm(SGM_PHR, 1); }, {"un deux\n", " trois\n"}},
        {[]() -> std::unique_ptr<Item> { return sgm(SGM_MOT, 1); }, {"un deux trois\n"}},
        {[]() -> std::unique_ptr<Item> { return std::make_unique<LanguageItem>(); },
         {"un deux trois\n"}},
        {[]() -> std::unique_ptr<Item> {
             auto l = std::make_unique<LanguageItem>();
             l->countryCode = 250;
             return l;
         },
         {"un deux\n", " trois\n"}},
    };
    for (const Case &c : cases) {
        // A fresh harness for each case, so that no windows or items are left over from the one
        // before.
        test::ModuleHarness harness;
        harness.param("deaccentuate", "0");
        ZzCutter &m = harness.start<ZzCutter>();
        harness.feed(txt("un deux"));
        std::unique_ptr<Item> cut = c.make();
        // Named now, because the next step gives the item away.
        std::string name = describe(*cut);
        harness.feed(std::move(cut));
        harness.feed(txt(" trois\n"));
        harness.flush();
        EXPECT_EQ(m.windows, c.windows) << name;
        // The item stays between the words it came between.
        std::vector<std::string> out;
        for (const auto &item : harness.output)
            if (item->type != ITEM_PTM_SEPR)
                out.push_back(describe(*item));
        EXPECT_EQ(out, (Items{"un", "deux", name, "trois"})) << name;
    }
}

TEST_F(Cutter, SentenceEndsAreNumberedFromOneUntilABreakLeaves) {
    start();
    h.feed(txt("un. deux. trois\n"));
    h.feed(sgm(SGM_PHR, 7));
    h.feed(txt("quatre.\n"));
    h.flush();
    // The two periods produce breaks 1 and 2. The fed break keeps its 7 and restarts the count, so
    // the period after "quatre" gives 1 again.
    EXPECT_EQ(output(false), (Items{"un", "P.", "SGM48:1", "deux", "P.", "SGM48:2", "trois",
                                    "SGM48:7", "quatre", "P.", "SGM48:1"}));
}

TEST_F(Cutter, AnElidedArticleAndItsNounFormOneGroup) {
    start();
    h.feed(txt("l'avion vole\n"));
    h.flush();
    // No blank lies between "l'" and "avion", so the two tokens are bracketed as a group, while
    // the blank before "vole" becomes a separator.
    EXPECT_EQ(output(), (Items{"(", "l'", "avion", ")", "_", "vole"}));
}

TEST_F(Cutter, UnbalancedClosingBracketWarnsAndLeavesNoItem) {
    start();
    auto close = std::make_unique<LngstItem>();
    close->encoding = TESSIVANE_UTF8;
    close->bracket = ")";
    // The warning comes on feeding, without a flush, and the item is dropped.
    h.feed(std::move(close));
    EXPECT_TRUE(h.trace.contains("unbalanced closing bracket encountered")) << h.trace.texts();
    EXPECT_TRUE(h.output.empty());
    // Balanced brackets pass.
    for (const char *b : {"(", ")"}) {
        auto item = std::make_unique<LngstItem>();
        item->encoding = TESSIVANE_UTF8;
        item->bracket = b;
        h.feed(std::move(item));
    }
    h.flush();
    EXPECT_EQ(output(), (Items{"(", ")"}));
}

TEST_F(Cutter, ExceptionWordsWithBadFieldsLoseThemAndGoOn) {
    start();
    // Three kinds of loss follow: a transcription and tag that don't fit together both go, an
    // unknown transcription goes alone, and so does an unknown tag. The word itself stays each
    // time.
    h.feed(exceptionWord("chat", "A;E", "NCtesm"));
    h.feed(txt(" "));
    h.feed(exceptionWord("chien", "QQ", "NCtesm"));
    h.feed(txt(" "));
    h.feed(exceptionWord("loup", "LU", "Xyz"));
    h.flush();
    EXPECT_TRUE(h.trace.contains(
        "ignored incoherent transcription A;E and grammatical tag NCtesm in exception"))
        << h.trace.texts();
    EXPECT_TRUE(h.trace.contains("unrecognised transcription QQ for \"chien\" in exception"));
    EXPECT_TRUE(h.trace.contains("ignored unrecognised transcription QQ in exception"));
    EXPECT_TRUE(h.trace.contains("ignored unrecognised grammatical tag Xyz in exception"));
    ASSERT_EQ(output(false), (Items{"chat", "chien", "loup"}));
    std::vector<const LngstItem *> w;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            w.push_back(static_cast<const LngstItem *>(item.get()));
    EXPECT_EQ(w[0]->xsc.get(), nullptr);
    EXPECT_EQ(w[0]->tag.get(), nullptr);
    EXPECT_EQ(w[0]->pronType, -1);
    EXPECT_EQ(w[1]->xsc.get(), nullptr);
    EXPECT_STREQ(w[1]->tag.get(), "NCtesm");
    EXPECT_STREQ(w[2]->xsc.get(), "LU");
    EXPECT_EQ(w[2]->tag.get(), nullptr);
}

TEST_F(Cutter, AdjacentExceptionWordsSplitTheTokenTheyShare) {
    start();
    // With no blanks between them the words reach the tokeniser as "chatchienloupgarou", a single
    // token, which has to be split again at the borders of the exceptions.
    h.feed(exceptionWord("chat"));
    h.feed(exceptionWord("chien", "CHIN\"", "NCtesm"));
    h.feed(exceptionWord("loup"));
    h.feed(txt("garou\n"));
    h.flush();
    EXPECT_EQ(wordsOut(), "chat chien loup garou");
}

TEST_F(Cutter, ExceptionWordsTakeTheTokensOfTheirText) {
    start();
    h.feed(txt("une "));
    h.feed(exceptionWord("pomme de terre", "POMDETER", "NCtesm"));
    h.feed(txt(" et du "));
    h.feed(exceptionWord("bon jour"));
    h.feed(txt(" fin\n"));
    h.flush();
    // The exception with a transcription and tag becomes one word over its three tokens. "bon
    // jour" has neither, so its tokens stay separate and are only bracketed.
    EXPECT_EQ(output(false),
              (Items{"une", "pomme de terre", "et", "du", "(", "bon", "jour", ")", "fin"}));
    // Index 2, since the output counts the separator after "une".
    const auto *potato = static_cast<const LngstItem *>(h.output[2].get());
    ASSERT_EQ(describe(*potato), "pomme de terre");
    EXPECT_STREQ(potato->comment.get(), "_LC_");
    EXPECT_STREQ(potato->xsc.get(), "POMDETER");
}

TEST_F(Cutter, EnglishWordsLoseTheirDiacriticsUnlessAccentuationIsKept) {
    // Language 44 loses its diacritics even with the parameter at "0". The options item then stops
    // this for the text and the exception words after it.
    ZzCutter &m = start("0", 44);
    (void)m;
    h.feed(txt("café crème\n"));
    auto options = std::make_unique<OptionsItem>();
    options->accentuation = 1; // NONE
    h.feed(std::move(options));
    h.feed(txt("café\n"));
    h.feed(exceptionWord("naïve", nullptr, nullptr));
    h.flush();
    EXPECT_EQ(output(false), (Items{"cafe", "creme", "OPTIONS", "café", "naïve"}));
    const auto *cafe = static_cast<const LngstItem *>(h.output[0].get());
    // The spelling as it was fed is kept beside the stripped word.
    EXPECT_STREQ(cafe->inputText.get(), "café");
}

TEST_F(Cutter, OtherLanguagesKeepDiacriticsUnlessAsked) {
    {
        test::ModuleHarness harness;
        harness.param("deaccentuate", "0");
        harness.start<ZzCutter>();
        harness.feed(txt("café\n"));
        harness.flush();
        EXPECT_EQ(describe(*harness.output.at(0)), "café");
    }
    // With "1" the zz language loses its diacritics as well, in exception words as in plain text.
    start("1");
    h.feed(txt("café\n"));
    h.feed(exceptionWord("été"));
    h.flush();
    EXPECT_EQ(output(false), (Items{"cafe", "ete"}));
}

TEST_F(Cutter, TextInAnotherEncodingFlushesTheWindowAndPassesUntouched) {
    start();
    h.feed(txt("abc def"));
    // Without a line end the text is still waiting. The foreign text then forces it out first,
    // which keeps the order.
    EXPECT_TRUE(h.output.empty());
    h.feed(txt("xyz\xe9", TESSIVANE_CP1252));
    ASSERT_EQ(output(false), (Items{"abc", "def", "TXT"}));
    EXPECT_STREQ(static_cast<const TxtItem &>(*h.output.back()).text.get(), "xyz\xe9");
}

TEST_F(Cutter, OtherItemsKeepTheirPlaceInTheText) {
    start();
    h.feed(txt("un deux "));
    h.feed(std::make_unique<MarkerItem>());
    h.feed(txt("trois\n"));
    h.flush();
    EXPECT_EQ(output(false), (Items{"un", "deux", "MARKER", "trois"}));
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Cutter, AWordLongerThanTheWindowIsCutBetweenCharacters) {
    ZzCutter &m = start();
    std::string word;
    // One-byte and two-byte letters mixed, 67 + 2 * 133 = 333 bytes without a blank, so the window
    // has to be cut inside the word, where a limit counted in bytes could split a letter.
    for (int k = 0; k < 200; k++)
        word += k % 3 ? "é" : "a";
    h.feed(txt(word + " fin\n"));
    h.flush();
    ASSERT_GE(m.windows.size(), 2u);
    std::string joined;
    for (const std::string &w : m.windows) {
        EXPECT_LE(w.size(), CutterModule::WINDOW_CONTENT);
        // Every window holds whole characters.
        for (size_t k = 0; k < w.size();) {
            uint32_t c;
            int n = utf8Decode(w.data() + k, w.size() - k, &c);
            // Must stop the test: with no bytes decoded `k` would not advance and the loop would
            // not end.
            ASSERT_GT(n, 0) << "split character at " << k;
            k += static_cast<size_t>(n);
        }
        joined += w;
    }
    EXPECT_EQ(joined, word + " fin\n");
    std::string pieces;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST)
            pieces += static_cast<const LngstItem &>(*item).word.get();
    EXPECT_EQ(pieces, word + "fin");
}

TEST_F(Cutter, AnExceptionWordThatDoesNotFitKeepsTheTextBeforeIt) {
    start();
    std::string text;
    // 35 * 4 = 140 bytes of waiting text leave too little room for the 31 bytes of the exception.
    // The text has to be cut first, and the exception follows whole, still with its transcription.
    for (int k = 0; k < 35; k++)
        text += "mot ";
    h.feed(txt(text));
    h.feed(exceptionWord("exceptionnellement-exceptionnel", "E", "NCtesm"));
    h.feed(txt(" fin\n"));
    h.flush();
    EXPECT_EQ(wordsOut(), words(text) + " exceptionnellement-exceptionnel fin");
    const LngstItem *exception = nullptr;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST && describe(*item) == "exceptionnellement-exceptionnel")
            exception = static_cast<const LngstItem *>(item.get());
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->xsc.get(), "E");
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Cutter, AnExceptionWordLongerThanTheWindowIsReadAsText) {
    start();
    std::string phrase;
    for (int k = 0; k < 25; k++)
        phrase += "longue" + std::to_string(k) + " ";
    phrase += "fin";
    // The phrase has 218 bytes, so no window can hold it as one exception. It is read as text with
    // a message in the trace, and none of its words may be lost.
    ASSERT_GT(phrase.size(), CutterModule::WINDOW_TEXT);
    h.feed(exceptionWord(phrase.c_str(), "E", "NCtesm"));
    h.feed(txt(" suite\n"));
    h.flush();
    EXPECT_TRUE(h.trace.contains("read as plain text")) << h.trace.texts();
    EXPECT_EQ(wordsOut(), words(phrase) + " suite");
    EXPECT_TRUE(h.fifo().isEmpty());
}

TEST_F(Cutter, MoreTokensThanOneRunHoldsAreCutInSeveralRuns) {
    ZzCutter &m = start();
    h.feed(txt(std::string(150, ',') + "\n"));
    h.flush();
    EXPECT_EQ(m.windows.size(), 2u);
    // The first run stops at CUT_TOKENS_PER_RUN commas, and the second window begins with exactly
    // those left over.
    EXPECT_EQ(m.windows[1], std::string(150 - CUT_TOKENS_PER_RUN, ',') + "\n");
    std::string commas;
    for (int k = 0; k < 150; k++)
        commas += k ? " ," : ",";
    EXPECT_EQ(wordsOut(), commas);
}

TEST_F(Cutter, PurgeAbandonsPendingTextAndFlushReleasesEverything) {
    start();
    h.feed(txt("un deux"));
    h.feed(std::make_unique<MarkerItem>());
    // Drops both the unfinished text and the marker waiting behind it, so the later flush gives
    // only what was fed after the purge.
    h.purge();
    EXPECT_TRUE(h.output.empty());
    h.feed(txt("trois\n"));
    h.flush();
    EXPECT_EQ(output(false), (Items{"trois"}));
}

TEST_F(Cutter, MissingDeaccentuateParameterFailsInit) {
    // Starts the module directly instead of through the fixture's start, which would set the
    // parameter.
    EXPECT_EQ(test::thrownCode([&] { h.start<ZzCutter>(); }), ERR_CONFIG);
}

TEST_F(Cutter, TheScannerSeesTheSayAsInForceAndVerboseModulesTraceTheirWindows) {
    // Set before the start, so that the module comes up with verbose at "1" and traces each window
    // between ">>>" and "<<<".
    h.config = h.voice->addModule(4, "verbose", "test", nullptr, nullptr, nullptr, nullptr, "1");
    ZzCutter &m = start();
    auto sayAs = std::make_unique<SayAsItem>();
    sayAs->interpretAs = 3;
    sayAs->sayAs = "cardinal";
    h.feed(std::move(sayAs));
    h.feed(txt("12\n"));
    h.feed(std::make_unique<SayAsItem>()); // interpret-as 0 ends it
    h.feed(txt("13\n"));
    // One entry for each cut, without a flush, since each text ends its line: 3 under the first
    // say-as, then 0 after the empty one.
    EXPECT_EQ(m.sayAsSeen, (std::vector<int>{3, 0}));
    EXPECT_TRUE(h.trace.contains(">>>12\n<<<")) << h.trace.texts();
}
