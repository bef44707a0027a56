#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/ar/ar_trans.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

struct Transcription {
    bool written = false;
    std::string text;
    size_t length = 99;
    std::vector<uint16_t> rules;
};

// The framed word with its two NULs; the buffer must come back as it was.
Transcription transcribe(const std::string &word, const char *tags = nullptr,
                         Reporter *module = nullptr, int trace = 0) {
    std::string input = "\x02" + word + "\x03";
    const std::string framed = input;
    input.append(2, '\0');
    Transcription t;
    t.rules.assign(framed.size(), 0xFFFF);
    char *text = nullptr;
    ar_runTransScanner(input.data(), framed.size(), &text, &t.length, t.rules.data(), tags, nullptr,
                       trace, module);
    EXPECT_EQ(input, framed + std::string(2, '\0'));
    if (text) {
        t.written = true;
        t.text = text;
        EXPECT_EQ(t.length, t.text.size());
        delete[] text;
    }
    return t;
}

using Rules = std::vector<uint16_t>;

} // namespace

TEST(ArTrans, ArabicScriptRules) {
    // ba with shadda: the doubled letter, the framing bytes taken by the catch-all.
    Transcription bb = transcribe("\xC8\xF8");
    EXPECT_EQ(bb.text, "bb");
    EXPECT_EQ(bb.rules, (Rules{278, 176, 0, 278}));
    // kitab: kaf, kasra, ta, fatha with alef as the long vowel, ba.
    Transcription kitab = transcribe("\xDF\xF6\xCA\xF3\xC7\xC8");
    EXPECT_EQ(kitab.text, "kitAb");
    EXPECT_EQ(kitab.rules, (Rules{278, 257, 266, 238, 153, 0, 232, 278}));
    Transcription empty = transcribe("");
    EXPECT_TRUE(empty.written);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(empty.rules, (Rules{278, 278}));
    // A final yeh with shadda after a consonant; the sukun is a symbol of its own.
    EXPECT_EQ(transcribe("\xC8\xED\xF8").text, "bijj");
    EXPECT_EQ(transcribe("\xCB\xF8").text, "TT");
    EXPECT_EQ(transcribe("\xC8\xFA").text, "b\xFA");
    // The silent alef of mi'a, bare or with the kasra written on its mim.
    EXPECT_EQ(transcribe("\xE3\xC7\xC6\xC9").text.substr(0, 3), "mig");
    EXPECT_EQ(transcribe("\xE3\xF6\xC7\xC6\xF3\xC9").text.substr(0, 4), "miga");
    // The tanwin on the alif maqsura, written after it (rule 149) or before it (144), and after
    // the letter's fatha (150): one aN, not the long vowel and the tanwin (hudan, fatan).
    const std::string hudan = "\xE5\xF5\xCF\xEC\xF0", hudan2 = "\xE5\xF5\xCF\xF0\xEC";
    const std::string fatan = "\xDD\xF3\xCA\xF3\xEC\xF0";
    EXPECT_EQ(transcribe(hudan).text, "hudaN");
    EXPECT_EQ(transcribe(hudan).rules[4], 149);
    EXPECT_EQ(transcribe(hudan2).text, "hudaN");
    EXPECT_EQ(transcribe(hudan2).rules[4], 144);
    EXPECT_EQ(transcribe(fatan).text, "fataN");
    EXPECT_EQ(transcribe(fatan).rules[4], 150);
    // The ya after a kasra is a consonant before the accusative tanwin's alif (qaadiyan, rule
    // 151), the long vowel before a consonant (qaadii).
    const std::string qadiyan = "\xDE\xF3\xC7\xD6\xF6\xED\xC7\xF0";
    EXPECT_EQ(transcribe(qadiyan).text, "qApijaN");
    EXPECT_EQ(transcribe(qadiyan).rules[5], 151);
    EXPECT_EQ(transcribe("\xDE\xF3\xC7\xD6\xF6\xED").text, "qApI");
    // The bare alif of a first-form imperative whose stem vowel is u takes u, the imperative
    // ending in its sukun, -uu or -ii (udkhuluu, uktub; rule 110); before i it takes i (ijlis),
    // and so does ism with its endings (ismuhu).
    const struct {
        const char *word, *reading;
    } alifs[] = {
        {"\xC7\xCF\xFA\xCE\xF5\xE1\xF5\xE6\xC7", "gud\xFAxulU"},
        {"\xC7\xDF\xFA\xCA\xF5\xC8\xFA", "guk\xFAtub\xFA"},
        {"\xC7\xCC\xFA\xE1\xF6\xD3\xFA", "giZ\xFAlis\xFA"},
        {"\xC7\xD3\xFA\xE3\xF5\xE5\xF5", "gis\xFAmuhu"},
    };
    for (const auto &a : alifs)
        EXPECT_EQ(transcribe(a.word).text, a.reading) << a.reading;
    // Tag conditions: the article at the word start takes rule 66 with a proclitic tag and
    // rule 67 without; the syllable boundary of the start byte only for the tags it names.
    EXPECT_EQ(transcribe("\xC7\xE1\xC8").rules, (Rules{67, 0, 0, 232, 278}));
    EXPECT_EQ(transcribe("\xC7\xE1\xC8", "Cp.").rules, (Rules{66, 0, 0, 232, 278}));
    EXPECT_EQ(transcribe("\xC7\xE1\xC8", "Cp.").text, "galb");
    EXPECT_EQ(transcribe("\xC8", "Ndanpssm").text, ".b");
    EXPECT_EQ(transcribe("\xC8", "Vcacs..").text, "b");
}

TEST(ArTrans, OriginMarkersChooseTheRuleSet) {
    EXPECT_EQ(arOriginCode(nullptr), 3);
    EXPECT_EQ(arOriginCode("W_eng"), 1);
    EXPECT_EQ(arOriginCode("N.anes.m_fra"), 2);
    EXPECT_EQ(arOriginCode("N.anes.m_arb"), 4);
    EXPECT_EQ(arOriginCode("Nsanes.m_eng/N.anes.m"), 3); // only the group's last alternative
    EXPECT_EQ(arOriginCode("N.anes.m;W_eng"), 3);        // only the first group
    EXPECT_EQ(arOriginCode("W_deu"), 3);
    EXPECT_EQ(transcribe("Paris", "W_eng").text, "baris");
    EXPECT_EQ(transcribe("Paris", "W_fra").text, "baris");
    EXPECT_EQ(transcribe("chateau", "W_fra").text, "Satu");
    EXPECT_EQ(transcribe("Box", "W_eng").text, "buks");
    // Latin letters are nothing to the Arabic rules.
    Transcription paris = transcribe("Paris");
    EXPECT_EQ(paris.text, "");
    EXPECT_EQ(paris.rules, Rules(7, 278));
    EXPECT_EQ(transcribe("Paris", "W_deu").text, "");
    // Marked arb or not, an Arabic word reads alike.
    EXPECT_EQ(transcribe("\xDF\xF6\xCA\xF3\xC7\xC8", "N.anes.m_arb").text, "kitAb");
}

TEST(ArTrans, TracesAndRefusal) {
    test::CaptureTrace trace;
    Reporter module{&trace, 1, nullptr, "ar_lexique"};
    transcribe("\xDF\xF6\xCA\xF3\xC7\xC8", nullptr, &module, 1);
    EXPECT_EQ(trace.texts(), "ar_lexique_transrules.r (392): rule applied\n"
                             "ar_lexique_transrules.r (363): rule applied\n"
                             "ar_lexique_transrules.r (375): rule applied\n"
                             "ar_lexique_transrules.r (344): rule applied\n"
                             "ar_lexique_transrules.r (241): rule applied\n"
                             "ar_lexique_transrules.r (338): rule applied\n"
                             "ar_lexique_transrules.r (392): rule applied\n");
    trace.records.clear();
    transcribe("Paris", "W_eng", &module, 0);
    EXPECT_TRUE(trace.records.empty());
    // A buffer without its two NULs: nothing written.
    std::string input = std::string("\x02\xC8\x03\0x", 5);
    char *text = nullptr;
    size_t length = 99;
    uint16_t rules[3] = {7, 7, 7};
    ar_runTransScanner(input.data(), 3, &text, &length, rules, nullptr, nullptr, 0, &module);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(rules[0], 7);
    // Rule lengths.
    EXPECT_EQ(ar_transRuleLength(2), 1);
    EXPECT_EQ(ar_transRuleLength(27), 2);
    EXPECT_EQ(ar_transRuleLength(66), 3);
    EXPECT_EQ(ar_transRuleLength(6), 0);
    EXPECT_EQ(ar_transRuleLength(278), 0);
    EXPECT_EQ(ar_transStrings[ar_transStringIndex[266]].length, 1); // the sukun's byte
}

TEST(ArTrans, TwoProcliticsBeforeTheArticle) {
    // wa- or fa- before bi- or ka- and the article, without vowels or with them: the article's l
    // before a sun letter doubles that letter, before a moon letter it stays (it was read letter
    // by letter, the alif as a long vowel).
    const struct {
        const char *word;
        const char *text;
    } cases[] = {
        {"\xE6\xC8\xC7\xE1\xD4\xE3\xD3", "wabiSSms"},                            // wabishshams
        {"\xDD\xC8\xC7\xE1\xCA\xDD\xC7\xCD", "fabittfAX"},                       // fabittuffaah
        {"\xE6\xDF\xC7\xE1\xC8\xED\xCA", "wakalbjt"},                            // wakalbayt
        {"\xDD\xDF\xC7\xE1\xD1\xCC\xE1", "fakarrZl"},                            // fakarrajul
        {"\xE6\xF3\xC8\xF6\xC7\xE1\xD4\xF3\xE3\xFA\xD3\xF6", "wabiSSam\xFAsi"},  // wabishshamsi
        {"\xDD\xF3\xC8\xF6\xC7\xE1\xDF\xF6\xCA\xF3\xC7\xC8\xF6", "fabilkitAbi"}, // fabilkitaabi
        // One proclitic, as before.
        {"\xE6\xC7\xE1\xD4\xE3\xD3", "waSSms"},
        // li- before the article and a lam, or the name of God: the one lam written with its
        // shadda is doubled (li-l-layli, lillaahi; rule 54).
        {"\xE1\xF6\xE1\xF8\xF3\xED\xFA\xE1\xF6", "lillaj\xFAli"},
        {"\xE1\xF6\xE1\xF8\xF3\xE5\xF6", "lillahi"},
        {"\xC8\xC7\xE1\xC8\xED\xCA", "bilbjt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transcribe(c.word).text, c.text) << c.text;
}

TEST(ArTrans, TheBareAlifOfHamzatAlWaslIsSilent) {
    // The article before a wasl word with the kasra written on its alif, wa- or fa- before a
    // wasl word whose cluster writes its sukun, and the alif after the plural's waw; an alif
    // after wa- before a vowelled consonant is the long vowel (waahid).
    const struct {
        const char *word;
        const char *text;
    } cases[] = {
        {"\xC7\xE1\xC7\xF6\xCC\xFA\xCA\xF6\xE3\xF3\xC7\xDA\xF5", "galiZ\xFAtimAHu"},
        {"\xE6\xF3\xC7\xE1\xC7\xF6\xCC\xFA\xCA\xF6\xE3\xF3\xC7\xDA\xF5", "waliZ\xFAtimAHu"},
        {"\xE6\xF3\xC7\xD3\xFA\xE3\xF5\xE5\xF5", "was\xFAmuhu"},
        {"\xDD\xF3\xC7\xD3\xFA\xCA\xF3\xCE\xFA\xCF\xF3\xE3\xF3", "fas\xFAtax\372dama"},
        {"\xD1\xF3\xE3\xF3\xE6\xFA\xC7", "ramaw\xFA"},
        // So with the kasra written on the lam before it: the article's, after wa-, bi- or li-,
        // and bi- or li- before a wasl word.
        {"\xC7\xE1\xF6\xC7\xD3\xFA\xCA\xF6\xDE\xFA\xE1\xF3\xC7\xE1\xF5",
         "galis\xFAtiq\xFAlAlu"}, // al-istiqlaalu
        {"\xE6\xF3\xC7\xE1\xF6\xC7\xCC\xFA\xCA\xF6\xE3\xF3\xC7\xDA\xF5",
         "waliZ\xFAtimAHu"}, // wa-l-ijtimaa'u
        {"\xC8\xF6\xC7\xE1\xF6\xC7\xD3\xFA\xCA\xF6\xDE\xFA\xE1\xF3\xC7\xE1\xF6",
         "bilis\xFAtiq\xFAlAli"}, // bi-l-istiqlaali
        {"\xE1\xF6\xE1\xF6\xC7\xE3\xFA\xCA\xF6\xCD\xF3\xC7\xE4\xF6",
         "lilim\xFAtiXAni"}, // li-l-imtihaani
        {"\xE1\xF6\xC7\xD3\xFA\xCA\xF6\xCE\xFA\xCF\xF3\xC7\xE3\xF6",
         "lis\xFAtix\372dAmi"},                        // li-stikhdaami
        {"\xC8\xF6\xC7\xD3\xFA\xE3\xF6", "bis\xFAmi"}, // bi-smi
        // So after the waw with the damma of its helping vowel (ra'awu l-qamar; rule 111).
        {"\xD1\xF3\xC3\xF3\xE6\xF5\xC7", "ragawu"},
        {"\xE6\xF3\xC7\xCD\xF6\xCF\xF1", "wAXiduN"},
        // The relative pronoun written with one lam and its shadda, before or after the fatha.
        {"\xC7\xE1\xF8\xF3\xD0\xF6\xED\xE4\xF3", "gallaDIna"},
        {"\xC7\xE1\xF3\xF8\xCA\xF6\xED", "gallatI"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transcribe(c.word).text, c.text) << c.text;
}

TEST(ArTrans, AProcliticBeforeTheWaslOfFormsEightAndTen) {
    // Unvowelled: wa-, fa-, bi- or li- before a bare alif, a consonant and t; the alif a long
    // vowel before t itself, w, y or l (baatat, baayt).
    const struct {
        const char *word;
        const char *text;
    } cases[] = {
        {"\xC8\xC7\xD3\xCA\xCE\xCF\xC7\xE3", "bistxdAm"}, // bi-stikhdaam
        {"\xE1\xC7\xD3\xCA\xDE\xC8\xC7\xE1", "listqbAl"}, // li-stiqbaal
        {"\xE6\xC7\xCC\xCA\xE3\xDA", "waZtmH"},           // wa-jtama'a
        {"\xDD\xC7\xD3\xCA\xE3\xDA", "fastmH"},           // fa-stama'a
        {"\xC8\xC7\xCA\xCA", "bAtt"},                     // baatat
        {"\xC8\xC7\xED\xCA", "bAjt"},                     // baayt
        {"\xE6\xC7\xCD\xCF", "wAXd"},                     // waahid
    };
    for (const auto &c : cases)
        EXPECT_EQ(transcribe(c.word).text, c.text) << c.text;
}
