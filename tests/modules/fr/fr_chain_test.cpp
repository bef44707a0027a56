// The French chain from text to timed phonemes without the phrasing modules: fr_cutter,
// fr_lexique over the seed lexicon, fr_phonsyl and fr_prosodial with the settings of data/fr.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/fr/fr_cutter.h"
#include "modules/fr/fr_lexique.h"
#include "modules/fr/fr_phonsyl.h"
#include "modules/fr/fr_prosodial.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/fr_voice_data.h"
#include "support/module_harness.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Items = std::vector<std::unique_ptr<Item>>;

// Feeds the items in order and then flushes, so that anything a module holds back until the end of
// input comes out too. Ownership passes along: the inputs move into the harness and its output
// moves to the caller.
Items run(test::ModuleHarness &h, Items in) {
    for (auto &item : in)
        h.feed(std::move(item));
    h.flush();
    return std::move(h.output);
}

class FrChain : public ::testing::Test {
protected:
    FrChain() {
        // Phonsyl and prosodial both get a pointer to this one list, so it is loaded before either
        // starts.
        test::loadFrPhonemes(&phonsyl.reporter, french);
        std::string error;
        lexicon = dir.path + "/fr.lex";
        // The seed lexicon is compiled into the scratch directory first, as the lexique is given
        // the path of the compiled file. The check is non-fatal because gtest's ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(compileLexiconSource(test::frDataPath("fr_lexicon.txt"), lexicon, &error))
            << error;
        cutter.param("deaccentuate", "0");
        cutter.start<FrCutterModule>();
        lexique.file("lexiconFile", lexicon.c_str());
        lexique.param("recursive.morphology", "1");
        lexique.param("accentuation", "1");
        lexique.start<FrLexiqueModule>();
        phonsyl.phonemeList = &french;
        phonsyl.voiceAttribute("phonemes_alphabet");
        phonsyl.param("ignoreE", "1");
        phonsyl.start<FrPhonsylModule>();
        prosodial.phonemeList = &french;
        prosodial.voiceAttribute("phonemes_alphabet");
        // A key doubles as a file name: "durint" is read from prosody/durint.
        for (const char *key : {"data.voy", "data.con", "durint", "donmark", "donmel"})
            prosodial.file(key, test::frDataPath((std::string("prosody/") + key).c_str()).c_str());
        prosodial.start<FrProsodialModule>();
    }

    // The nested calls run from the inside out: cutter, lexique, phonsyl, prosodial. The text is
    // declared as CP1252, so a test writes an accented letter as one byte, such as \xE9.
    Items speak(const std::string &text) {
        auto t = std::make_unique<TxtItem>();
        t->text = text.c_str();
        t->encoding = TESSIVANE_CP1252;
        Items in;
        in.push_back(std::move(t));
        return run(prosodial, run(phonsyl, run(lexique, run(cutter, std::move(in)))));
    }

    // Joins the four traces so that one comparison with an empty string covers the whole chain.
    std::string errors() const {
        return cutter.trace.texts(0) + lexique.trace.texts(0) + phonsyl.trace.texts(0) +
               prosodial.trace.texts(0);
    }

    // Members are destroyed in reverse order, so the harnesses go before the phoneme list they
    // point to and before the directory that holds the compiled lexicon.
    test::ScratchDir dir;
    std::string lexicon;
    PhonemeList french;
    test::ModuleHarness cutter, lexique, phonsyl, prosodial;
};

// Every phoneme is timed once and has a start pitch; the first one follows an opening mark.
void expectTimed(const Items &out) {
    size_t phonemes = 0;
    bool opened = false;
    for (const auto &item : out) {
        if (item->type == ITEM_SGM) {
            const auto &s = static_cast<const SgmItem &>(*item);
            // The mark counts only while no phoneme has been seen, so one that arrives late does
            // not satisfy the check below.
            if (s.code == SGM_SLB && s.number == -1 && phonemes == 0)
                opened = true;
        }
        if (item->type != ITEM_PHO)
            continue;
        const auto &p = static_cast<const PhoItem &>(*item);
        EXPECT_TRUE(opened) << "a phoneme before the opening mark";
        // Fatal because the next check reads segments[0]; it leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(p.segmentCount, 1) << p.label.get();
        EXPECT_GT(p.segments[0].length, 0) << p.label.get();
        EXPECT_NE(p.startValue, -1) << p.label.get();
        ++phonemes;
    }
    // Without this floor an output with no phonemes would pass, as the checks in the loop would
    // not run.
    EXPECT_GT(phonemes, 10u);
}

TEST_F(FrChain, ASentenceBecomesTimedPhonemes) {
    Items out = speak("Il est 12h30 et M. Dupont arrive.");
    expectTimed(out);
    EXPECT_EQ(errors(), "");
    // Without the phrasing modules no word carries a melodic break.
    EXPECT_TRUE(prosodial.trace.contains("Missing MEL at end of group."));
    std::string labels;
    for (const auto &item : out)
        if (item->type == ITEM_PHO)
            labels += static_cast<const PhoItem &>(*item).label.get();
    // Labels are joined without separators, so this finds the start of "douze" and shows that the
    // 12 of 12h30 was read as a number.
    EXPECT_NE(labels.find("DUZ"), std::string::npos) << labels;
}

TEST_F(FrChain, AVeryLongWordInASentence) {
    Items out = speak("C'est anticonstitutionnellement fait.");
    expectTimed(out);
    EXPECT_EQ(errors(), "");
    EXPECT_FALSE(prosodial.trace.contains("Invalid prosodic contour indices"));
}

TEST_F(FrChain, AWordWithoutVowelIsSpelledAndTimed) {
    Items out = speak("La TV arrive.");
    expectTimed(out);
    std::string tv;
    bool inTv = false;
    for (const auto &item : out) {
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            // The flag is set anew at every such item, so phonemes are collected from "TV" up to
            // the next one; an item without word text also ends the stretch.
            inTv = w.word && std::string(w.word.get()) == "TV";
        } else if (inTv && item->type == ITEM_PHO) {
            tv += std::string(tv.empty() ? "" : " ") +
                  static_cast<const PhoItem &>(*item).label.get();
        }
    }
    EXPECT_EQ(tv, "T EI V EI");
    EXPECT_EQ(errors(), "");
}

// Words the lexicon lacks are tagged by the tagging scanner as the lexique hands them over: an
// unknown capitalised surname and a foreign-looking name become proper names with their origin.
TEST_F(FrChain, UnknownNamesAreTaggedAsProperNamesWithTheirOrigin) {
    Items out = speak("Madame Vaudr\xE9mont parle avec Papadopoulos.");
    std::string vaudremont, papadopoulos;
    for (const auto &item : out) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        std::string word = w.word ? w.word.get() : "";
        if (word == "Vaudr\xE9mont")
            vaudremont = w.tag ? w.tag.get() : "";
        else if (word == "Papadopoulos")
            papadopoulos = w.tag ? w.tag.get() : "";
    }
    // The tags are searched for parts, not compared whole: "NP" marks the proper name, and the
    // endings are ISO 639 codes, "fra" for French and "ell" for Greek.
    EXPECT_NE(vaudremont.find("NP"), std::string::npos) << vaudremont;
    EXPECT_NE(vaudremont.find("_fra"), std::string::npos) << vaudremont;
    EXPECT_NE(papadopoulos.find("_ell"), std::string::npos) << papadopoulos;
    EXPECT_EQ(errors(), "");
}

} // namespace
