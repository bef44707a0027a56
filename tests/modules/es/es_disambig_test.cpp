/*
 * Feeds short Spanish sentences, already tagged and transcribed, to the disambiguation module and
 * checks which tag and reading a homograph leaves with. The two table-driven tests pass each
 * sentence through disambiguate(), which builds a new harness for it, so no context leaks from one
 * case to the next, and then judge one word of the result. The first test starts the module itself
 * and pins the shape of its compiled rules, so a change of the rule table shows there as well as
 * in the readings.
 */
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "modules/es/es_disambig.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The alternatives of `tags` and `transcriptions` are separated by ";" and pair up by position: in
// "NCocsm;DDIsm;DDIsf" with "UNO;UN;UNA" the third tag belongs to UNA. A "/" separates tags that
// share one transcription, as in "RG./NCocsf" with "MANNANA".
struct Word {
    const char *text, *tags, *transcriptions;
};

// The words of one sentence through es_disambig: each word's text, tags and readings as they
// leave.
std::vector<std::string> disambiguate(const std::vector<Word> &words) {
    test::ModuleHarness h("es-ES");
    h.param("check", "0");
    h.param("multitrans", "0");
    h.start<EsDisambigModule>();
    for (const Word &word : words) {
        auto w = std::make_unique<LngstItem>();
        w->encoding = TESSIVANE_CP1252;
        w->word = word.text;
        w->tag = word.tags;
        // A word without readings keeps a null xsc instead of an empty string. The output loop
        // prints null as nothing, so the full stop comes back as "./F/".
        if (*word.transcriptions)
            w->xsc = word.transcriptions;
        h.feed(std::move(w));
    }
    // The module lags behind its input (the first test expects a lag of 7), so words of these
    // short sentences can still be held back here; the output is complete only after the flush.
    h.flush();
    std::vector<std::string> out;
    for (const auto &item : h.output)
        if (item->type == ITEM_LNGST) {
            // The cast is valid only because the item's type was tested just before.
            const auto &w = static_cast<const LngstItem &>(*item);
            out.push_back(std::string(w.word.get()) + "/" + w.tag.get() + "/" +
                          (w.xsc.isNull() ? "" : w.xsc.get()));
        }
    return out;
}

TEST(EsDisambig, SixPassesInAWindowOfSevenWithoutQuestions) {
    test::ModuleHarness h("es-ES");
    h.param("check", "0");
    h.param("multitrans", "0");
    EsDisambigModule &m = h.start<EsDisambigModule>();
    EXPECT_STREQ(m.rulesStamp(), "Mon May 22 16:22:59 2017");
    EXPECT_EQ(m.passCount(), 6);
    EXPECT_EQ(m.passInfo().reach, 7);
    EXPECT_EQ(m.passInfo().lag, 7);
    EXPECT_EQ(m.questionCount(), 0);
    std::vector<int32_t> heads(m.passFirstEntry().begin(), m.passFirstEntry().end());
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 3, 6, 81, 84, 87}));
    // 179 entries numbered in order; each pass a guardless pass entry and its end.
    auto exec = m.execEntries();
    // Fatal on a mismatch, because the checks below index the entries up to 178.
    ASSERT_EQ(exec.size(), 179u);
    std::map<int32_t, int> types;
    for (size_t i = 0; i < exec.size(); i++) {
        EXPECT_EQ(exec[i].number, static_cast<int32_t>(i));
        types[exec[i].type]++;
    }
    // The counts add up to the whole table, 6 + 6 + 69 + 49 + 49 = 179, so no entry of another
    // type can hide.
    EXPECT_EQ(types, (std::map<int32_t, int>{{-1, 6}, {1, 6}, {2, 69}, {3, 49}, {6, 49}}));
    // Passes lie end to end: each head in `heads` is the entry after the previous end (2 then 3,
    // 80 then 81), and the last end, 178, is the last of the 179 entries.
    const size_t ends[] = {2, 5, 80, 83, 86, 178};
    for (size_t p = 0; p < 6; p++) {
        EXPECT_EQ(exec[static_cast<size_t>(heads[p])].type, EXEC_PASS) << p;
        EXPECT_EQ(exec[ends[p]].type, EXEC_END) << p;
    }
    // A sentence without homographs leaves in order with its readings.
    EXPECT_EQ(disambiguate({{"la", "DACsf", "LA"}, {"casa", "NCocsf", "KASA"}, {".", "F", ""}}),
              (std::vector<std::string>{"la/DACsf/LA", "casa/NCocsf/KASA", "./F/"}));
}

// The number pieces of the readers and the signs take the reading the noun after them asks.
TEST(EsDisambig, NumbersAgreeWithTheNounTheyCount) {
    // The numeral 1 has three alternatives, UNO standing alone, UN before a masculine noun and UNA
    // before a feminine one. The hundreds have no form for standing alone, so after a numbering
    // noun they fall to the masculine.
    const Word one = {"1", "NCocsm;DDIsm;DDIsf", "UNO;UN;UNA"};
    const Word twenty = {"veinti1", "NCocsm;DDIpm;DDIpf", "BEJNTIUNO;BEJNTIUN;BEJNTIUNA"};
    const Word hundreds = {"_200", "DDIpm;DDIpf", "DOSZJENTOS;DOSZJENTAS"};
    const Word mil = {"mil", "DDIp.", "MIL"}, y = {"y", "CC", "I"},
               trenta = {"treinta", "DDIp.", "TREJNTA"};
    const Word horas = {"horas", "NCocpf", "ORAS"}, personas = {"personas", "NCocpf", "PERSONAS"};
    const Word anyo = {"a\xF1o", "NCocsm", "ANNO"}, millones = {"millones", "NCocpm", "MILL\"ONES"};
    const Word de = {"_de", "SP", "DE"}, stop = {".", "F", ""};
    const Word euro = {"\x80", "NCocsm;NCocpm", "EWRO;EWROS"}, doce = {"doce", "DDIp.", "DOZE"};
    const Word percent = {"%", "NCocsm", "PORZJEENTO"}, la = {"la", "DACsf", "LA"};
    const Word capitulo = {"cap\xEDtulo", "NCocsm", "KAPII\"TULO"},
               explica = {"explica", "NConsf/VOip3s", "EKSPLIKA"};
    // `at` is the index of the word judged; the others are context. With _200 at 0, "mil personas"
    // lets the feminine of personas through to give DOSZJENTAS, while "millones de personas" gives
    // DOSZJENTOS, since millones is the noun counted.
    const struct {
        std::vector<Word> words;
        size_t at;
        const char *reading;
    } cases[] = {
        {{twenty, horas, stop}, 0, "veinti1/DDIpf/BEJNTIUNA"},    // veintiuna horas
        {{hundreds, personas, stop}, 0, "_200/DDIpf/DOSZJENTAS"}, // doscientas personas
        {{hundreds, mil, personas, stop}, 0, "_200/DDIpf/DOSZJENTAS"},
        {{hundreds, millones, de, personas, stop}, 0, "_200/DDIpm/DOSZJENTOS"},
        {{trenta, y, one, personas, stop}, 2, "1/DDIsf/UNA"},
        {{one, anyo, stop}, 0, "1/DDIsm/UN"},
        {{twenty, {"euros", "NCocpm", "EWROS"}, stop}, 0, "veinti1/DDIpm/BEJNTIUN"},
        {{one, stop}, 0, "1/NCocsm/UNO"}, // alone: the numeral
        {{one, percent, stop}, 0, "1/NCocsm/UNO"},
        {{la, one, stop}, 1, "1/DDIsf/UNA"}, // la una
        // After a numbering noun a number names: it counts no noun after it.
        {{capitulo, trenta, y, one, explica, stop}, 3, "1/NCocsm/UNO"},
        {{capitulo, mil, {",", "F", ""}, twenty, explica, stop}, 3, "veinti1/NCocsm/BEJNTIUNO"},
        {{capitulo, hundreds, explica, stop}, 1, "_200/DDIpm/DOSZJENTOS"},
        {{anyo, y, trenta, y, one, personas, stop}, 4, "1/DDIsf/UNA"},
        {{doce, euro, stop}, 1, "\x80/NCocpm/EWROS"},
        {{one, euro, stop}, 1, "\x80/NCocsm/EWRO"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> out = disambiguate(c.words);
        // Stops before an index past the end if words were lost. The failure message also reads
        // the word after the judged one, so a case must not judge its last word.
        ASSERT_GT(out.size(), c.at);
        EXPECT_EQ(out[c.at], c.reading)
            << c.words[c.at].text << " before " << c.words[c.at + 1].text;
    }
}

// Homographs of the lexicon, and of the classes guessed tags leave open, by their neighbours.
TEST(EsDisambig, HomographsTakeTheReadingTheirNeighboursShow) {
    const Word det = {"la", "DACsf", "LA"}, el = {"el", "DACsm", "EL"}, stop = {".", "F", ""};
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "a" after \xF1 would become part of the escape.
    const Word manana = {"ma\xF1"
                         "ana",
                         "RG./NCocsf", "MANNANA"};
    const Word poder = {"poder", "VOnn/NCocsm", "PODER"}, quiere = {"quiere", "VOip3s", "KJERE"};
    const Word lo = {"lo", "DACs./PD3sm", "LO"}, bueno = {"bueno", "AQnsm", "BWENO"};
    const Word veo = {"veo", "VOip1s", "BEO"}, yo = {"yo", "PA1s.", "YO"};
    const Word era = {"era", "VAsii1s/VAsii3s", "ERA"};
    const struct {
        std::vector<Word> words;
        size_t at;
        const char *tags;
    } cases[] = {
        {{det, manana, stop}, 1, "NCocsf"},
        {{manana, {"llego", "VOip1s", "LL\"EGO"}, stop}, 0, "RG./NCocsf"},
        {{el, poder, stop}, 1, "NCocsm"},
        {{quiere, poder, stop}, 1, "VOnn"},
        {{lo, bueno, stop}, 0, "DACs."},
        {{lo, veo, stop}, 0, "PD3sm"},
        {{yo, era, stop}, 1, "VAsii1s"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> out = disambiguate(c.words);
        ASSERT_GT(out.size(), c.at);
        const std::string &w = out[c.at];
        // Cuts out what stands between the first and the last "/", not the second, because the
        // tags may hold a "/" themselves: before llego, manana stays open and must give
        // "RG./NCocsf" whole.
        EXPECT_EQ(w.substr(w.find('/') + 1, w.rfind('/') - w.find('/') - 1), c.tags)
            << c.words[c.at].text << " after " << (c.at ? c.words[c.at - 1].text : "");
    }
}

} // namespace
