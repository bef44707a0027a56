#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/ar/ar_prosod.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// kataba, and a punctuation mark.
const char *const PROSOD_KATABA = "\xDF\xCA\xC8";

std::unique_ptr<LngstItem> prosodWord(const char *xsc, const char *tag = "Vcaes..",
                                      const char *text = PROSOD_KATABA) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_CP1256;
    w->word = text;
    w->xsc = xsc;
    w->tag = tag;
    return w;
}

std::unique_ptr<Item> prosodMark(int code, int value = -1) {
    auto s = std::make_unique<SgmItem>();
    s->code = static_cast<int16_t>(code);
    s->number = static_cast<int16_t>(value);
    return s;
}

std::unique_ptr<Item> prosodSilence(int duration) {
    auto s = std::make_unique<SilItem>();
    s->duration = duration;
    return s;
}

class ArProsod : public ::testing::Test {
protected:
    explicit ArProsod(const char *language = "ar") : h(language) {
        for (const char *p :
             {"k", "t", "b", "d", "r", "s", "m", "n", "w", "a", "i", "u", "A", "I", "U", "R1"})
            phonemes.add(p, 1, 0, 0);
        phonemes.caseFlag = 1;
        h.phonemeList = &phonemes;
        h.voiceAttribute("phonemes_alphabet");
    }
    ArProsodModule &start() { return h.start<ArProsodModule>(); }

    // What left the module: W for a word, M and S with their values for MOT and SLB marks, a
    // phoneme by its label and duration, other marks by their code.
    std::string stream() const {
        std::string out;
        for (const auto &item : h.output) {
            if (!out.empty())
                out += ' ';
            if (item->type == ITEM_LNGST) {
                out += 'W';
            } else if (item->type == ITEM_PHO) {
                const auto &p = static_cast<const PhoItem &>(*item);
                out += std::string(p.label.get()) + std::to_string(p.segments[0].length);
            } else if (item->type == ITEM_SIL) {
                out += "_";
            } else if (item->type == ITEM_SGM) {
                const auto &s = static_cast<const SgmItem &>(*item);
                out += s.code == SGM_MOT   ? "M" + std::to_string(s.number)
                       : s.code == SGM_SLB ? "S" + std::to_string(s.number)
                                           : "G" + std::to_string(s.code);
            }
        }
        return out;
    }

    PhonemeList phonemes;
    test::ModuleHarness h;
};

class ArProsodEgyptian : public ArProsod {
protected:
    ArProsodEgyptian() : ArProsod("arz") {}
};

struct ProsodWordCase {
    const char *xsc;
    const char *out; // after the word item and its opening MOT 0 and SLB 0, up to MOT 1
};

} // namespace

TEST_F(ArProsod, SyllablesAccentsAndDurations) {
    const ProsodWordCase cases[] = {
        {"kataba", "k80 a90 S3 t80 a90 S0 b80 a90 S0"},
        {"kitAb", "k80 i90 S0 t80 A170 b80 S3"},
        {"madrasa", "m80 a90 d80 S3 r80 a90 S0 s80 a90 S0"},
        {"kat*aba", "k80 a90 S0 t80 a90 S3 b80 a90 S0"},
        {"wasa.ma", "w80 a90 S0 s80 a90 S0 m80 a90 S3"},
        {"min", "m80 i90 n80 S3"},
        {"kaa", "k80 S0 a90 S0 a90 S0"},
        // Two consonants ending the word after a short and a long vowel.
        {"katabt", "k80 a90 S0 t80 a90 b80 t80 S3"},
        {"katabtn", "k80 a90 S0 t80 a90 b80 S3 t80 S0 n80 S0"},
        {"bArd", "b80 A170 r80 d80 S3"},
        // ";" is a consonant like any byte outside the vowels; the optional vowel "@" and the
        // marks "7" and "~" leave no phoneme; a quoted symbol is one phoneme.
        {"k;a", "k80 S0 ;80 a90 S3"},
        {"ka@t7a~", "k80 a90 S3 t80 a90 S0"},
        {"R1\"a", "R180 a90 S3"},
        {"gA", "g60 A170 S3"},
        {"", ""},
    };
    start();
    for (const ProsodWordCase &c : cases) {
        h.output.clear();
        h.feed(prosodWord(c.xsc));
        h.feed(prosodSilence(100));
        std::string expected = std::string("W M0 S0 ") + c.out + (*c.out ? " M1 _" : "M1 _");
        EXPECT_EQ(stream(), expected) << c.xsc;
    }
}

TEST_F(ArProsodEgyptian, MadrasaTakesTheAccentOnItsSecondSyllable) {
    ArProsodModule &m = start();
    m.voiceChange(0);
    EXPECT_EQ(m.languageCode(), -9603);
    h.feed(prosodWord("madrasa"));
    h.feed(prosodWord("kataba"));
    h.flush();
    EXPECT_EQ(stream(), "W M0 S0 m80 a90 d80 S2 r80 a90 S3 s80 a90 S0 M1 W k80 a90 S3 t80 a90 S0 "
                        "b80 a90 S0 M2");
}

TEST_F(ArProsod, PhonemeItemsTakeTheListsPhonemeAndAFlatPitch) {
    start();
    h.feed(prosodWord("kaz"));
    h.flush();
    std::vector<const PhoItem *> phos;
    for (const auto &item : h.output)
        if (item->type == ITEM_PHO)
            phos.push_back(static_cast<const PhoItem *>(item.get()));
    ASSERT_EQ(phos.size(), 3u);
    EXPECT_EQ(phos[0]->index, phonemes.getPhonemeIndex("k"));
    EXPECT_EQ(phos[0]->segmentCount, 1);
    EXPECT_EQ(phos[0]->startValue, 120);
    EXPECT_EQ(phos[0]->startAux, 0);
    EXPECT_EQ(phos[1]->segments[0].reference, -1);
    EXPECT_EQ(phos[1]->segments[0].delta, 0);
    EXPECT_EQ(phos[1]->segments[0].aux, 0);
    // "z" is not in the list.
    EXPECT_STREQ(phos[2]->label.get(), "z");
    EXPECT_EQ(phos[2]->index, -1);
    EXPECT_EQ(phos[2]->phonemeClass, -1);
    EXPECT_EQ(phos[2]->subclass, -1);
    EXPECT_EQ(phos[2]->flags, 255);
}

TEST_F(ArProsod, WordsOfABatchAndPunctuation) {
    start();
    // Incoming syllable, foot and word marks are dropped; a punctuation word gets nothing and
    // leaves the counter as it was; an STG mark closes nothing.
    h.feed(prosodWord("min"));
    h.feed(prosodMark(SGM_SLB, 1));
    h.feed(prosodMark(SGM_FOT, 1));
    h.feed(prosodMark(SGM_MOT, 9));
    auto comma = std::make_unique<LngstItem>();
    comma->encoding = TESSIVANE_CP1256;
    comma->punct = "\xA1";
    comma->tag = "F";
    h.feed(std::move(comma));
    h.feed(prosodMark(SGM_STG, 33));
    h.feed(prosodWord("kitAb"));
    EXPECT_TRUE(h.output.empty());
    h.feed(prosodMark(SGM_PHR));
    EXPECT_EQ(stream(), "W M0 S0 m80 i90 n80 S3 M1 W G38 W k80 i90 S0 t80 A170 b80 S3 M2 G48");
    // The next batch counts its marks from 0 again and opens again after a silence, even one of
    // no duration, which closes nothing.
    h.output.clear();
    h.feed(prosodWord("min"));
    h.feed(prosodSilence(0));
    h.feed(prosodWord("min"));
    EXPECT_TRUE(h.output.empty());
    h.flush();
    EXPECT_EQ(stream(), "W M0 S0 m80 i90 n80 S3 M1 _ W M2 S0 m80 i90 n80 S3 M3");
}

TEST_F(ArProsod, PiecesJoinTheWordBeforeThem) {
    start();
    h.feed(prosodWord("kat"));
    auto piece = prosodWord("aba", "-", "\xC8");
    h.feed(std::move(piece));
    // A piece whose input text is empty while it has a word starts a word of its own.
    auto own = prosodWord("min", "-", "\xC8");
    own->inputText = "";
    h.feed(std::move(own));
    h.flush();
    EXPECT_EQ(stream(), "W W M0 S0 k80 a90 S3 t80 a90 S0 b80 a90 S0 M1 W m80 i90 n80 S3 M2")
        << "the first W is the word's first piece, before the opening marks";
}

TEST_F(ArProsod, NonPositiveStgWarnsOnlyWithWordsPending) {
    start();
    h.feed(prosodMark(SGM_STG, 0));
    EXPECT_EQ(h.trace.texts(), "");
    h.feed(prosodWord("min"));
    h.feed(prosodMark(SGM_STG, -3));
    EXPECT_NE(h.trace.texts().find("ignored syntagme marker -3 (<= 0)"), std::string::npos)
        << h.trace.texts();
    // Both marks stay in place; the second waits behind the held word.
    EXPECT_EQ(stream(), "G38");
}

TEST_F(ArProsod, VoiceChangeFlushesOnlyForAnotherLanguage) {
    ArProsodModule &m = start();
    h.feed(prosodWord("min"));
    m.voiceChange(0); // from no language to "ar": the word leaves
    h.feed(prosodSilence(0));
    EXPECT_EQ(stream(), "W M0 S0 m80 i90 n80 S3 M1 _");
    EXPECT_EQ(m.languageCode(), 96);
    h.output.clear();
    h.feed(prosodWord("min"));
    m.voiceChange(0);
    h.feed(prosodSilence(0));
    EXPECT_TRUE(h.output.empty());
    try {
        m.voiceChange(5);
        ADD_FAILURE() << "no failure";
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_NE(h.trace.texts().find("voice language not found for voice index 5"),
              std::string::npos);
}

TEST_F(ArProsod, AfterAPurgeTheNextUtteranceSpeaks) {
    start();
    h.feed(prosodWord("min"));
    h.purge();
    h.feed(prosodWord("kitAb"));
    h.flush();
    EXPECT_EQ(stream(), "W M0 S0 k80 i90 S0 t80 A170 b80 S3 M1");
}

TEST(ArProsodConfig, LettersNeedThePhonemeList) {
    test::ModuleHarness h("ar");
    h.start<ArProsodModule>();
    // A word without letters needs no list.
    h.feed(std::make_unique<LngstItem>());
    h.feed(prosodWord(""));
    h.flush();
    h.feed(prosodWord("min"));
    try {
        h.flush();
        ADD_FAILURE() << "no failure";
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    EXPECT_NE(h.trace.texts().find("phonemes_alphabet"), std::string::npos);
}
