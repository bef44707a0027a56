#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/de/de_prosody.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

const std::string PHONEMES = std::string(TESSIVANE_TEST_DATA) + "/voices/de/phonemes.txt";

struct Prosody {
    test::ModuleHarness h{"de-DE"};
    PhonemeList german;
    DeProsodyModule *module = nullptr;

    Prosody() {
        german.load(&h.reporter, PHONEMES.c_str());
        h.phonemeList = &german;
        h.voiceAttribute("phonemes_alphabet");
        module = &h.start<DeProsodyModule>();
    }
    void rtm(int value) {
        auto s = std::make_unique<SgmItem>();
        s->code = SGM_RTM;
        s->number = static_cast<int16_t>(value);
        h.feed(std::move(s));
    }
    void word(const std::string &xsc, const char *text = "w") {
        auto w = std::make_unique<LngstItem>();
        w->encoding = 4;
        w->word = text;
        w->xsc = xsc.c_str();
        h.feed(std::move(w));
    }
    void sgm(int code) {
        auto s = std::make_unique<SgmItem>();
        s->code = static_cast<int16_t>(code);
        h.feed(std::move(s));
    }
    // The syllables of the table: their phonemes joined, then the accent after a slash.
    std::string syllables() {
        std::string out;
        const SyllableTable &t = module->syllables();
        for (int s = 0; s < t.count; s++) {
            out += s ? " " : "";
            for (int j = 0; j < t.syllables[s].phonemeCount; j++)
                out += t.syllables[s].names[j];
            out += "/" + std::to_string(t.syllables[s].accent) + t.syllables[s].marker;
        }
        return out;
    }
    // The output: W a word, name:duration for PHO, S accent for SLB, M value for MEL, Z duration
    // for SIL.
    std::string output(bool pitch = false) const {
        std::string out;
        for (const auto &item : h.output) {
            out += out.empty() ? "" : " ";
            switch (item->type) {
            case ITEM_LNGST:
                out += "W";
                break;
            case ITEM_PHO: {
                const auto *p = static_cast<const PhoItem *>(item.get());
                int duration = 0;
                std::string deltas;
                for (int i = 0; i < p->segmentCount; i++) {
                    duration += p->segments[i].length;
                    deltas += "," + std::to_string(p->segments[i].delta);
                }
                out += std::string(p->label.get()) + ":" + std::to_string(duration);
                if (pitch)
                    out += "@" + std::to_string(p->startValue) + deltas;
                break;
            }
            case ITEM_SGM: {
                const auto *s = static_cast<const SgmItem *>(item.get());
                out += s->code == SGM_SLB   ? "S" + std::to_string(s->number)
                       : s->code == SGM_MEL ? "M" + std::to_string(s->number)
                                            : "SGM" + std::to_string(s->code);
                break;
            }
            case ITEM_SIL:
                out += "Z" + std::to_string(static_cast<const SilItem *>(item.get())->duration);
                break;
            default:
                out += getItemTypeName(item->type);
            }
        }
        return out;
    }
    int count(ItemType type) const {
        int n = 0;
        for (const auto &item : h.output)
            n += item->type == type;
        return n;
    }
};

} // namespace

TEST(DeProsody, Syllables) {
    struct Case {
        const char *pronunciation;
        const char *syllables;
    };
    for (const Case &c : {
             Case{"a.\"n.\"t.\"a.\"", "a.n./0- t.a./0|"},             // two consonants between
             Case{"a.\"n.\"a.\"", "a./0- n.a./0|"},                   // one
             Case{"a.\"n.\"-a.\"", "a.n./0- a./0|"},                  // a boundary after n.
             Case{"a.\"n.\"s.\"t.\"r.\"a.\"", "a.n.s./0- t.r.a./0|"}, // four
             Case{"'h.\"AU\"s.\"", "h.AUs./0|"}, Case{"t.\"s.\"", "t.s./0|"}, // no syllabic phoneme
         }) {
        Prosody p;
        p.module->syllabifyWord(c.pronunciation);
        EXPECT_EQ(p.syllables(), c.syllables) << c.pronunciation;
    }
}

TEST(DeProsody, StressTakesTheAccentOnce) {
    Prosody p;
    p.module->currentAccent = 41;
    p.module->syllabifyWord("^a.\"n.\"^a.\"d.\",e.\"");
    EXPECT_EQ(p.syllables(), "a./41- n.a./1- d.e./1|");
    EXPECT_EQ(p.module->currentAccent, 1);
}

TEST(DeProsody, PhonemesAreCutIntoParts) {
    struct Case {
        const char *name;
        int duration, start, end;
        const char *expected;
    };
    for (const Case &c : {
             Case{"a.", 600, 100, 100, "a.:600@100,0,0,0"},   // three parts of 200 ms
             Case{"a.", 200, 100, 300, "a.:200@100,100,100"}, // 200 Hz needs two
             Case{"a.", 90, 120, 100, "a.:90@120,-20"},
             Case{"s.", 200, 100, 300, "s.:200@0,0"},         // voiceless: no pitch
             Case{"a.", 1000, 100, 100, "a.:1000@100,0,0,0"}, // limited to three, warned
         }) {
        Prosody p;
        p.module->emitPhoneme(c.name, c.duration, c.start, c.end);
        p.h.flush();
        EXPECT_EQ(p.output(true), c.expected);
        const auto *pho = static_cast<const PhoItem *>(p.h.output.at(0).get());
        if (c.duration == 600) {
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(pho->segments[i].length, 200);
        }
        EXPECT_EQ(pho->index, p.german.getPhonemeIndex(c.name));
        EXPECT_EQ(pho->phonemeClass, p.german.getPhonemeClass(c.name));
        EXPECT_EQ(p.h.trace.contains("more than 3 parts required to split phoneme a. [100] 1000 "
                                     "[100]"),
                  c.duration == 1000);
    }
}

TEST(DeProsody, GlottalOnsetVowels) {
    for (int duration : {120, 9}) {
        Prosody p;
        SyllableTable &t = p.module->syllables();
        t.count = 1;
        DeSyllable &s = t.syllables[0];
        s.phonemeCount = 1;
        std::strcpy(s.names[0], "Hi");
        s.durations[0] = duration;
        s.f0[0] = 100;
        s.f0[1] = 120;
        s.setMarker("|");
        p.module->emitWord(0, 1);
        p.h.flush();
        EXPECT_EQ(p.output(true),
                  duration == 120 ? "%:12@0,0 i.:108@100,20 S0 M0" : "i.:9@100,20 S0 M0");
    }
}

TEST(DeProsody, SentenceOfTwoWords) {
    Prosody p;
    p.rtm(60);
    p.word("d.\"^e.\"r.\"");
    auto phrase = std::make_unique<LngstItem>();
    phrase->encoding = 4;
    phrase->xsc = " ,";
    p.h.feed(std::move(phrase));
    p.rtm(50);
    p.word("ts\"^u.\"k.\"");
    p.sgm(SGM_PHR);
    // The "," phrase marker: a 150 ms pause after its syllable, the MEL (3, its index) before
    // it; the sentence end "." (4): 450 ms.
    const std::string out = p.output();
    EXPECT_EQ(p.h.trace.texts(), "");
    std::string shape;
    for (const auto &item : p.h.output)
        shape += item->type == ITEM_PHO ? "P" : item->type == ITEM_LNGST ? "W" : "";
    EXPECT_EQ(shape, "WPPPWPPP");
    EXPECT_NE(out.find("S60 M3 Z150 W"), std::string::npos) << out;
    EXPECT_NE(out.find("S60 M4 Z450 SGM48"), std::string::npos) << out;
    for (const auto &item : p.h.output)
        if (item->type == ITEM_PHO) {
            const auto *pho = static_cast<const PhoItem *>(item.get());
            EXPECT_GT(pho->segments[0].length, 0);
            if (std::strcmp(pho->label, "e.") == 0 || std::strcmp(pho->label, "u.") == 0) {
                EXPECT_GE(pho->startValue, 76);
            }
        }
}

TEST(DeProsody, VeryLongSentencesKeepEverySyllable) {
    // 200 words of three syllables: the table fills in the middle of word 167.
    Prosody p;
    const std::string word = "t.\"a.\"t.\"a.\"t.\"a.\"";
    for (int i = 0; i < 200; i++)
        p.word(word);
    p.sgm(SGM_PHR);
    EXPECT_EQ(p.count(ITEM_PHO), 1200);
    EXPECT_EQ(p.count(ITEM_LNGST), 200);
    EXPECT_TRUE(p.h.trace.contains("encountered a very long sentence"));
    // Each word is followed by its own six phonemes, three syllable marks and its MEL.
    int after = -1, words = 0;
    for (const auto &item : p.h.output) {
        if (item->type == ITEM_LNGST) {
            if (after >= 0) {
                EXPECT_EQ(after, 10) << "word " << words;
            }
            after = 0;
            words++;
        } else if (item->type == ITEM_PHO || item->type == ITEM_SGM) {
            after++;
        }
    }

    // One word of 600 syllables is written in two parts after its item.
    Prosody q;
    std::string giant;
    for (int i = 0; i < 600; i++)
        giant += "a.\"";
    q.word(giant);
    q.sgm(SGM_PHR);
    EXPECT_EQ(q.count(ITEM_PHO), 600);
    EXPECT_EQ(q.h.output.front()->type, ITEM_LNGST);
    EXPECT_EQ(q.count(ITEM_SGM), 600 + 1 + 1); // SLBs, one MEL, the PHR

    // Outside a sentence there is no item to write after: the table starts again.
    Prosody r;
    r.module->syllabifyWord(giant.c_str());
    EXPECT_EQ(r.module->syllables().count, 100);
}

TEST(DeProsody, PurgeAbandonsTheSentence) {
    Prosody p;
    p.rtm(60);
    p.word("d.\"e.\"r.\"");
    p.h.purge();
    p.h.flush();
    EXPECT_TRUE(p.h.output.empty());
    // The next sentence starts afresh.
    p.word("d.\"e.\"r.\"");
    p.h.flush();
    EXPECT_EQ(p.output(), "W d.:74 e.:170 r.:85 S60 M4 Z450");
}

TEST(DeProsody, PhoneticTextTakesThePlaceOfTheAnalysis) {
    Prosody p;
    auto w = std::make_unique<LngstItem>();
    w->encoding = 4;
    w->xsc = "d.\"e.\"r.\"";
    w->phonetic = "a.\"";
    p.h.feed(std::move(w));
    p.h.flush();
    EXPECT_EQ(p.output(), "W a.:170 S60 M4 Z450");
    const auto *word = static_cast<const LngstItem *>(p.h.output.at(0).get());
    EXPECT_STREQ(word->xsc, "a.\"");
    EXPECT_TRUE(word->phonetic.isNull());
    EXPECT_EQ(word->pronType, 2);
}
