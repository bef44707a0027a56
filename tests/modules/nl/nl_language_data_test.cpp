// The Dutch text chain read as tessivane-g2p reads it, over the test voice of the whole chain:
// the development, test and regression lists are scored against their hand-written references, and
// sentences of ordinary text with numbers, dates, times and amounts read completely without an
// error trace.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read as its reference (stress
// included) and read with the reference's phonemes: they only rise.
constexpr int kFloorPermille = 986;
constexpr int kPhonemeFloorPermille = 988;

constexpr char kVoice[] = TESSIVANE_BUILD_DIR "/voices-test/nl/voice-NL-text.xml";

// What a reading is scored on: its phonemes and its primary stress. The other marks
// (syllables, secondary stresses, the length before r) are dropped, as are what the chain's
// rewriting adds or drops by context: the glottal stop before a vowel and the n of a final -en.
// A two-letter symbol keeps its closing double quote, so EU" never reads as E and U.
std::string scored(const std::string &reading, bool stress = true) {
    std::string out;
    for (char c : reading)
        if (c != '.' && c != ',' && c != ':' && c != '%' && (stress || c != '\''))
            out += c;
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "@n") == 0)
        out.pop_back();
    return out;
}

// A scored reference with every n before a labial stop read m and before a velar read NG": the
// place assimilation the Netherlands' rewriting adds at a morpheme's edge (aanbod, ongeveer,
// aankoop), optional in speech (Booij 1995), which the references do not write.
std::string assimilated(const std::string &scoredReference) {
    std::string out;
    for (size_t i = 0; i < scoredReference.size(); ++i) {
        const char next = i + 1 < scoredReference.size() ? scoredReference[i + 1] : 0;
        if (scoredReference[i] == 'n' && next && std::strchr("pb", next))
            out += 'm';
        else if (scoredReference[i] == 'n' && next && std::strchr("kgX", next))
            out += "NG\"";
        else
            out += scoredReference[i];
    }
    return out;
}

using Entry = test::WordRow;

// A reading is right when it is the reference, or the reference with its nasals assimilated.
bool sameScored(const std::string &reading, const std::string &reference) {
    return reading == reference || reading == assimilated(reference);
}

bool sameWithStress(const std::string &reading, const std::string &reference) {
    return sameScored(scored(reading), scored(reference));
}

bool samePhonemes(const std::string &reading, const std::string &reference) {
    return sameScored(scored(reading, false), scored(reference, false));
}

// The test list's figures, never tuned on: the rules were not written to read its words.
constexpr int kTestFloorPermille = 726;
constexpr int kTestPhonemeFloorPermille = 806;

// The regression list's figures: it was held out once, and its failures were read since.
constexpr int kRegressionFloorPermille = 936;
constexpr int kRegressionPhonemeFloorPermille = 950;

// Debian's wdutch word list, where the package installs it; empty when it is not installed.
std::set<std::string> wordList() {
    return test::readWordList("/usr/share/dict/dutch");
}

class DutchData : public test::G2pSuite<kVoice> {};

TEST(DutchScoring, MarksAndTheContextualSoundsAreDropped) {
    const struct {
        const char *reading, *scored;
    } cases[] = {
        {"b@.lA'NG\".rEjk", "b@lA'NG\"rEjk"},
        {"dri,kwA'rt", "drikwA'rt"},
        {"dEU\":'r", "dEU\"'r"},
        {"ma'.k@n", "ma'k@"},
        {"%o'.X@n", "o'X@"},
        {"X@.ko'.m@n.de", "X@ko'm@nde"}, // only a final n goes
        {"@n", "@"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scored(c.reading), c.scored) << c.reading;
    EXPECT_EQ(scored("ma'.k@n", false), "mak@");
}

// The nasal's place assimilation is let go, and only it: n read m before p or b, NG" before k,
// g or the velar fricative; not m or NG" where the reference has another consonant, nor an n
// read where the reference writes m or NG" itself (lamp, bank).
TEST(DutchScoring, OnlyTheNasalsAssimilationIsLetGo) {
    const struct {
        const char *reading, *reference;
        bool same;
    } cases[] = {
        {"%ONG\"X@ve:'r", "On.X@.ve:'r", true},
        {"a'NG\"kop", "a'n.kop", true},
        {"a'm.bOt", "a'n.bOt", true},
        {"a'n.bOt", "a'n.bOt", true},
        {"I'm.m@", "I'n.m@", false},
        {"lA'np", "lA'mp", false},
        {"bA'nk", "bA'NG\"k", false},
        {"a'm.dOt", "a'n.dOt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameWithStress(c.reading, c.reference), c.same) << c.reading;
}

TEST_F(DutchData, TheVoiceLoadsWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

TEST_F(DutchData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<Entry> entries = test::readWordTable(TESSIVANE_TEST_DATA "/nl/dev_words.tsv");
    ASSERT_GE(entries.size(), 1000u);
    const int errorsBefore = errors();
    test::expectListScore(test::scoreList(*reader, entries, sameWithStress, 40), "Dutch",
                          kFloorPermille);
    printf("phonemes only: ");
    test::expectListScore(test::scoreList(*reader, entries, samePhonemes, 0), "Dutch",
                          kPhonemeFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The test list is scored without showing its failures: its words are not read to mend rules.
TEST_F(DutchData, TheTestListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<Entry> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/nl/test_words.tsv");
    ASSERT_EQ(entries.size(), 300u);
    const int errorsBefore = errors();
    printf("test list: ");
    test::expectListScore(test::scoreList(*reader, entries, sameWithStress, 0), "Dutch",
                          kTestFloorPermille);
    printf("test list, phonemes only: ");
    test::expectListScore(test::scoreList(*reader, entries, samePhonemes, 0), "Dutch",
                          kTestPhonemeFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

TEST_F(DutchData, TheRegressionListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<Entry> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/nl/regression_words.tsv");
    ASSERT_GE(entries.size(), 300u);
    const int errorsBefore = errors();
    printf("regression list: ");
    test::expectListScore(test::scoreList(*reader, entries, sameWithStress, 0), "Dutch",
                          kRegressionFloorPermille);
    printf("regression list, phonemes only: ");
    test::expectListScore(test::scoreList(*reader, entries, samePhonemes, 0), "Dutch",
                          kRegressionPhonemeFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

TEST(DutchWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    const std::set<std::string> known = wordList();
    if (known.empty())
        GTEST_SKIP() << "wdutch is not installed";
    std::set<std::string> seen;
    for (const Entry &e : test::readWordTable(TESSIVANE_TEST_DATA "/nl/dev_words.tsv")) {
        EXPECT_TRUE(known.count(e.word)) << e.word;
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 1000u);
    // The regression and test words: in the word list, in neither the development list nor
    // each other.
    for (const char *list : {"/nl/regression_words.tsv", "/nl/test_words.tsv"})
        for (const Entry &e : test::readWordTable(TESSIVANE_TEST_DATA + std::string(list))) {
            EXPECT_TRUE(known.count(e.word)) << e.word;
            EXPECT_TRUE(seen.insert(e.word).second) << e.word << " in another list or twice";
        }
}

// The test words are as their selection took them: lower-case letters only, 4 to 12 letters
// (that none stands in the lexicon or the development list, nl.test_list checks).
TEST(DutchWordList, TheTestWordsAreAsTheirSelectionTookThem) {
    const std::vector<Entry> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/nl/test_words.tsv");
    ASSERT_EQ(entries.size(), 300u);
    for (const Entry &e : entries) {
        size_t letters = 0;
        bool plain = true;
        for (size_t i = 0; i < e.word.size(); ++i, ++letters) {
            const unsigned char c = static_cast<unsigned char>(e.word[i]);
            if (c == 0xC3 && i + 1 < e.word.size()) { // ë, ï or é in UTF-8
                const unsigned char next = static_cast<unsigned char>(e.word[++i]);
                plain = plain && (next == 0xAB || next == 0xAF || next == 0xA9);
            } else {
                plain = plain && c >= 'a' && c <= 'z';
            }
        }
        EXPECT_TRUE(plain && letters >= 4 && letters <= 12) << e.word;
    }
}

// A homograph is read as the disambiguation chose: the inseparable voorkomen after te, the
// adjective voornaam before a noun, the noun voornaam elsewhere, een stressed as the numeral.
TEST_F(DutchData, HomographsReadAsTheirContextTells) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *sentence, *word, *reading;
    } cases[] = {
        {"Dat is moeilijk te voorkomen.", "voorkomen", "vo:r.ko'.m@n"},
        {"Dat kan voorkomen.", "voorkomen", "vo:'r.ko.m@n"},
        {"Het is een voornaam gebouw.", "voornaam", "vo:r.na'm"},
        {"Mijn voornaam is Jan.", "voornaam", "vo:'r.nam"},
        // een: the article before its noun, the numeral where the context counts.
        {"Hij is een goede man.", "een", "@n"},
        {"We hebben een beetje tijd.", "een", "@n"},
        {"Ik heb slechts een boek.", "een", "e'n"},
        {"Het kost een of twee euro.", "een", "e'n"},
        {"Een van de kinderen huilt.", "Een", "e'n"},
        {"Ik wil er nog een.", "een", "e'n"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        read(c.sentence, words);
        std::string reading;
        for (const auto &w : words)
            if (w.word == c.word)
                reading = w.xsc;
        EXPECT_EQ(scored(reading), scored(c.reading)) << c.sentence << ": " << reading;
    }
}

// A compound whose second member is a frequent noun is read member by member, each as a word:
// the first member's final obstruent devoiced (broodmes, not bro:dmEs), its -en a schwa
// (kippensoep), a vowel opening the second after the join (kinderarts), like sonorants at the
// join both kept (huurrecht), the stress on the first.
TEST_F(DutchData, CompoundMembersReadAsWords) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"kinderarts", "kI'n.d@r.Arts"}, {"huisarts", "hOE\"j's.Arts"},
        {"broodmes", "bro't.mEs"},       {"wandelschoen", "wA'n.d@l.sxun"},
        {"kippensoep", "kI'.p@n.sup"},   {"schoenmaker", "sxu'n.ma.k@r"},
        {"huurrecht", "hy:'r.rExt"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        read(c.word, words);
        ASSERT_EQ(words.size(), 1u) << c.word;
        EXPECT_EQ(scored(words[0].xsc), scored(c.reading)) << c.word << ": " << words[0].xsc;
    }
}

// The lexicon writes ui as the development list does, its glide j after OE" (huis hOE"j's):
// duizend and uit once read without it.
TEST(DutchLexicon, UiIsWrittenWithItsGlide) {
    size_t entries = 0;
    for (const std::string &line :
         test::readDataLines(TESSIVANE_TEST_DATA "/../../data/nl/nl_lexicon.txt")) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        ++entries;
        const std::string readings = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        for (size_t at = readings.find("OE\""); at != std::string::npos;
             at = readings.find("OE\"", at + 3))
            EXPECT_EQ(readings.substr(at + 3, 1), "j") << line;
    }
    EXPECT_GE(entries, 200u);
}

// Ordinary sentences with numbers, dates, times and amounts: every word has a reading, and
// nothing is reported as an error.
TEST_F(DutchData, SentencesWithNumbersReadCompletely) {
    ASSERT_TRUE(loaded);
    const char *const sentences[] = {
        "Op 25 december 2016 om 14:30 uur kwam de trein aan.",
        "De vergadering begint op maandag 3 april om 9.15 uur in zaal 12.",
        "Het kaartje kost 12,50 euro en de reis duurt 2 uur.",
        "In 2015 woonden er 17 miljoen mensen in Nederland.",
        "Hij betaalde 1.250 euro voor een nieuwe fiets met 21 versnellingen.",
        "Op 1 januari werd de prijs met 3,5 procent verhoogd.",
        "De winkel is geopend van 8:00 tot 18:00 uur, behalve op zondag.",
        "Zij heeft 3 kinderen, 2 katten en een hond van 12 jaar oud.",
    };
    const int errorsBefore = errors();
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        read(sentence, words);
        size_t withLetters = 0;
        for (const auto &w : words) {
            bool hasLetter = false;
            for (unsigned char c : w.word)
                hasLetter = hasLetter || c >= 0x80 || std::isalpha(c);
            if (!hasLetter)
                continue;
            ++withLetters;
            EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
        }
        EXPECT_GE(withLetters, 8u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

} // namespace
