/*
 * Runs words through a module that holds them until it knows whether they begin a listed run, then
 * scrambles their transcription or puts audio items around them. It waits until as many words are
 * pending as the longest entry has, settles the oldest ones and lets them go; a flush settles the
 * rest. The Censor fixture prepares a harness with a censorship file and the "beep" key, and
 * leaves starting to the test, which may change the setup first. Scrambling draws on the random
 * generator in the harness context, so tests seed it to get repeatable results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "modules/services/censor.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// The longest entry has three words, so the module holds words until three are pending. "mask"
// alone is masked, but "mask fine" is a longer GOOD entry that exempts it.
constexpr const char *CENSORSHIP = "utf-8\n"
                                   "SCRAMBLE\n"
                                   "\"bad\"\n"
                                   "MASK [beep] -3dB\n"
                                   "\"mask\"\n"
                                   "REPLACE sounds/bell.wav\n"
                                   "\"two\" \"words\"\n"
                                   "GOOD\n"
                                   "\"mask\" \"fine\"\n"
                                   "\"a\" \"b\" \"c\"\n";

struct Censor {
    explicit Censor(const std::string &text = CENSORSHIP, const char *language = "fr-FR")
        : h(language) {
        h.param("encoding", "cp1252");
        h.voiceAttribute("phonemes_alphabet");
        h.voiceAttribute("language");
        // An empty text stands for a voice without censorship: neither the file count nor a file
        // is declared.
        if (!text.empty()) {
            h.param("censorship.file.nb", "1");
            h.file("censorship.file.1", dir.write("censor.txt", text).c_str());
        }
        // Declares the key that [beep] refers to. No clip is written there, since the tests look
        // at the path and not at the sound.
        h.file("beep", (dir.path + "/beep.wav").c_str());
    }
    // Kept out of the constructor so that a test can set the fetcher, playsAudio or further
    // parameters before the module reads them, or expect the start to fail.
    CensorModule &start() { return h.start<CensorModule>(); }

    // Encoding 4 is one the module examines when set to cp1252; a word with another value, such as
    // 11, goes by unexamined.
    void feed(const char *text, const char *xsc = nullptr, int encoding = 4) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = encoding;
        w->word.set(text);
        w->xsc.set(xsc);
        h.feed(std::move(w));
    }

    // What left the module: "word" for a word, the AUDIO kind for audio items.
    std::vector<std::string> out() const {
        // Indexed by the kind of the audio item. The empty strings hold the places of kinds 2 and
        // 3, so that StartMask and EndMask land on 4 and 5.
        static const char *const kinds[] = {"StartAudio", "EndAudio",  "",
                                            "",           "StartMask", "EndMask"};
        std::vector<std::string> seen;
        for (const auto &item : h.output) {
            if (item->type == ITEM_LNGST)
                seen.push_back(static_cast<const LngstItem &>(*item).word.get());
            else if (item->type == ITEM_AUDIO)
                seen.push_back(kinds[static_cast<const AudioItem &>(*item).kind]);
            else
                seen.push_back("?");
        }
        return seen;
    }
    // The cast is unchecked, so the index must be a position where out() shows an audio item.
    const AudioItem &audioAt(size_t i) const {
        return static_cast<const AudioItem &>(*h.output.at(i));
    }

    // Declared before the harness, so the directory is destroyed after it.
    test::ScratchDir dir;
    test::ModuleHarness h;
};

using Seen = std::vector<std::string>;

} // namespace

TEST(Censor, WithoutFilesEveryWordPassesAtOnce) {
    Censor c("");
    CensorModule &m = c.start();
    EXPECT_TRUE(c.h.trace.contains("No voice-specific censorship files loaded"));
    // With a longest entry of 0 there is nothing to wait for, and each word leaves as it comes.
    EXPECT_EQ(m.getLongestEntry(), 0);
    c.feed("one");
    EXPECT_EQ(c.out(), Seen({"one"}));
}

TEST(Censor, WordsWaitForTheLongestEntry) {
    Censor c;
    CensorModule &m = c.start();
    EXPECT_TRUE(c.h.trace.contains("Loaded voice-specific censorship file '"));
    EXPECT_EQ(m.getLongestEntry(), 3);
    c.feed("x");
    c.feed("y");
    EXPECT_TRUE(c.out().empty());
    EXPECT_EQ(m.pendingCount(), 2u);
    c.feed("z"); // no entry: only the oldest goes
    EXPECT_EQ(c.out(), Seen({"x"}));
    c.h.flush();
    EXPECT_EQ(c.out(), Seen({"x", "y", "z"}));
    EXPECT_EQ(m.pendingCount(), 0u);
}

TEST(Censor, MaskAndReplaceBracketTheirWords) {
    Censor c;
    UriFetcherSettings settings;
    UriFetcher fetcher(&c.h.reporter, settings);
    c.h.context.uriFetcher = &fetcher;
    c.start();
    for (const char *w : {"mask", "x", "y", "two", "words", "z"})
        c.feed(w);
    c.h.flush();
    // A run of two words gets one pair of items around it, not a pair for each word. The words
    // themselves stay in the output for REPLACE as well as for MASK.
    EXPECT_EQ(c.out(), Seen({"StartMask", "mask", "EndMask", "x", "y", "StartAudio", "two", "words",
                             "EndAudio", "z"}));
    const AudioItem &mask = c.audioAt(0);
    EXPECT_EQ(std::string(mask.src.get()), "file:" + c.dir.path + "/beep.wav");
    EXPECT_FLOAT_EQ(mask.gain, -3.0f);
    // The clip is already being fetched when the item leaves the module.
    EXPECT_NE(mask.fetchHandle, nullptr);
    EXPECT_FLOAT_EQ(mask.speed, 100.0f);
    EXPECT_FLOAT_EQ(mask.repeatCount, 1.0f);
    // The closing item carries no source; only the opening one does.
    EXPECT_EQ(c.audioAt(2).src.get(), nullptr);
    // A relative source comes out as a path in the directory that holds the censorship file.
    EXPECT_EQ(std::string(c.audioAt(5).src.get()), "file:" + c.dir.path + "/sounds/bell.wav");
    EXPECT_FLOAT_EQ(c.audioAt(5).gain, 0.0f);
}

TEST(Censor, AChainThatPlaysNoAudioFetchesNoClip) {
    Censor c;
    UriFetcherSettings settings;
    UriFetcher fetcher(&c.h.reporter, settings);
    c.h.context.uriFetcher = &fetcher;
    // Must be set along with the fetcher: the fetcher is there, so a null handle can only come
    // from this flag. The item still names its source.
    c.h.context.playsAudio = false;
    c.start();
    for (const char *w : {"mask", "x"})
        c.feed(w);
    c.h.flush();
    const AudioItem &mask = c.audioAt(0);
    EXPECT_EQ(std::string(mask.src.get()), "file:" + c.dir.path + "/beep.wav");
    EXPECT_EQ(mask.fetchHandle, nullptr);
}

TEST(Censor, ALongerGoodEntryKeepsTheWords) {
    Censor c;
    c.start();
    for (const char *w : {"mask", "fine", "a", "b", "c"})
        c.feed(w);
    c.h.flush();
    // "mask fine" has more tokens than "mask", so the GOOD entry wins and no audio items appear.
    // "a b c" passes the same way.
    EXPECT_EQ(c.out(), Seen({"mask", "fine", "a", "b", "c"}));
}

TEST(Censor, OtherWordsPassWithoutBeingHeld) {
    Censor c;
    CensorModule &m = c.start();
    c.feed("mask", nullptr, 11);             // another encoding
    c.h.feed(std::make_unique<LngstItem>()); // no word, lemma nor transcription
    c.h.feed(std::make_unique<SilItem>());
    // All three leave at once, although the module would hold a word of its own encoding until two
    // more arrive.
    EXPECT_EQ(c.h.output.size(), 3u);
    EXPECT_EQ(m.pendingCount(), 0u);
}

TEST(Censor, ScrambleChangesEveryPhonemeThatHasAClassMate) {
    // zz phonemes: vowels a e i o u, stops p t k, and s and _ alone in their classes.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // Many seeds are tried because a draw that could return the same phoneme would only show
        // now and then.
        Censor c;
        c.start();
        // Seeded before the flush, which is when the held word is scrambled.
        c.h.context.random.seed(seed);
        c.feed("bad", "pa-t_s.ki");
        c.h.flush();
        ASSERT_EQ(c.h.output.size(), 1u);
        std::string x = static_cast<const LngstItem &>(*c.h.output[0]).xsc.get();
        // One-letter symbols are replaced by one-letter symbols, so the length stays 9 and
        // positions can be compared one by one.
        ASSERT_EQ(x.size(), 9u) << x;
        const std::string from = "pa-t_s.ki";
        for (size_t i = 0; i < x.size(); ++i) {
            char a = from[i], b = x[i];
            if (std::string("-_s.").find(a) != std::string::npos) {
                EXPECT_EQ(a, b) << x; // not a phoneme, or alone in its class
            } else {
                EXPECT_NE(a, b) << x;
                // A replacement comes from the same class: a vowel for a vowel, a stop for a stop.
                bool vowel = std::string("aeiou").find(a) != std::string::npos;
                EXPECT_NE(std::string(vowel ? "aeiou" : "ptk").find(b), std::string::npos) << x;
            }
        }
    }
}

TEST(Censor, ScrambleReadsTwoLetterSymbols) {
    Censor c("");
    CensorModule &m = c.start();
    // Puts "ch" in the class of p, t and k. It is added after the start, so the module has to see
    // later additions to the phoneme table.
    c.h.phonemes.add("ch", 2, 0, 0);
    // Outside English a two-letter symbol carries a closing quote, kept on output.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        c.h.context.random.seed(seed);
        std::string x = m.scrambleTranscription("ch\"a");
        EXPECT_NE(x.substr(0, 3), "ch\"") << x;
        EXPECT_EQ(x.find('"'), std::string::npos) << x; // the stops are one letter
    }
    // The opposite direction: p may now turn into t, k or ch, and the last must be written with
    // its quote.
    bool sawTwoLetters = false;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        c.h.context.random.seed(seed);
        std::string x = m.scrambleTranscription("p");
        if (x == "ch\"")
            sawTwoLetters = true;
        EXPECT_NE(x, "p");
    }
    EXPECT_TRUE(sawTwoLetters);
}

TEST(Censor, EnglishSymbolsAreBlankSeparated) {
    Censor c("", "en-GB");
    CensorModule &m = c.start();
    // Here blanks mark where a symbol ends, so the two-letter vowel needs no closing quote.
    c.h.phonemes.add("ou", 1, 0, 0);
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        c.h.context.random.seed(seed);
        std::string x = m.scrambleTranscription("p ou s");
        // The shortest possible result is one letter, a blank, one letter, a blank and "s", which
        // makes 5.
        ASSERT_GE(x.size(), 5u) << x;
        EXPECT_NE(x[0], 'p') << x;
        EXPECT_EQ(x[1], ' ') << x;
        EXPECT_NE(x.substr(2, 2), "ou") << x;
        EXPECT_EQ(x.substr(x.size() - 2), " s") << x;
        EXPECT_EQ(x.find('"'), std::string::npos) << x;
    }
}

TEST(Censor, ALonePhonemeIsKept) {
    Censor c("");
    CensorModule &m = c.start();
    // The s has no class mate to change into, so it must come back unchanged.
    EXPECT_EQ(m.scrambleTranscription("s_s"), "s_s");
}

TEST(Censor, InitFailures) {
    // Built without the Censor fixture, which would set a valid encoding itself.
    test::ModuleHarness bad;
    bad.param("encoding", "ebcdic");
    bad.voiceAttribute("phonemes_alphabet");
    bad.voiceAttribute("language");
    EXPECT_EQ(test::thrownCode([&] { bad.start<CensorModule>(); }), ERR_CONFIG);
    EXPECT_TRUE(bad.trace.contains("Unsupported text encoding 'ebcdic'"));

    Censor refused("utf-8\nMASK [nothing]\n\"w\"\n");
    // A section refused by the key check fails the file, and a failed file fails the start, so
    // each level leaves its own message in the trace.
    EXPECT_EQ(test::thrownCode([&] { refused.start(); }), ERR_CONFIG);
    EXPECT_TRUE(refused.h.trace.contains("censor.txt: undefined reference 'nothing'"));
    EXPECT_TRUE(refused.h.trace.contains("error in 'MASK [nothing]'"));
    EXPECT_TRUE(refused.h.trace.contains("error during loading of censorship file '"));

    Censor undeclared("");
    undeclared.h.config->addParam(9, "censorship.file.nb", "1");
    EXPECT_EQ(test::thrownCode([&] { undeclared.start(); }), ERR_CONFIG); // no file 1
}

TEST(Censor, AVoiceWithoutLanguageCannotCensor) {
    Censor c(CENSORSHIP, "");
    c.start();
    // The start succeeds without a language; the failure comes only once words are examined. Three
    // are fed because the longest entry has three and fewer would just be held.
    EXPECT_EQ(test::thrownCode([&] {
                  c.feed("a");
                  c.feed("b");
                  c.feed("c");
              }),
              ERR_MISUSE);
    EXPECT_TRUE(c.h.trace.contains("language must be defined, but is not"));
}

TEST(Censor, PurgeForgetsTheHeldWords) {
    Censor c;
    CensorModule &m = c.start();
    c.feed("x");
    // Unlike a flush, a purge discards the held word: "x" does not show up in the output below,
    // and the module works on as usual afterwards.
    c.h.purge();
    EXPECT_EQ(m.pendingCount(), 0u);
    EXPECT_TRUE(c.h.fifo().isEmpty());
    c.feed("mask");
    c.h.flush();
    EXPECT_EQ(c.out(), Seen({"StartMask", "mask", "EndMask"}));
}
