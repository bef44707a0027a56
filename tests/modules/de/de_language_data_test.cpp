// The German language data read through the whole German text chain (cutter, morphology over
// the real two-level files, parser, prosody): the files load without an error line, the
// development list is scored against its hand-written references, sentences of ordinary text
// read completely, and the readings the number, title and unit readers give come out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read exactly: it only rises.
constexpr int kFloorPermille = 926;
// The same share weighted by the words' counts in the German manual pages.
constexpr int kWeightedFloorPermille = 963;

constexpr char kVoice[] = TESSIVANE_TEST_DATA "/voices/de/voice-DE-text.xml";

using Entry = test::WordRow;

// The word list of Debian's wngerman (igerman98), read where the package installs it; empty
// when it is not installed.
std::set<std::string> wordList() {
    return test::readWordList("/usr/share/dict/ngerman");
}

// Whether the word list knows the lower-case word, as it stands or with a capital (nouns).
bool listed(const std::set<std::string> &known, const std::string &word) {
    if (known.count(word))
        return true;
    std::string capital = word;
    if (!capital.empty() && capital[0] >= 'a' && capital[0] <= 'z')
        capital[0] = static_cast<char>(capital[0] - 32);
    else if (capital.compare(0, 2, "\xC3\xA4") == 0 || capital.compare(0, 2, "\xC3\xB6") == 0 ||
             capital.compare(0, 2, "\xC3\xBC") == 0)
        capital[1] = static_cast<char>(capital[1] - 32);
    return known.count(capital) > 0;
}

// The words of the German manual pages of manpages-de with their counts, lower-cased: the
// pages are decompressed by gzip, troff requests and font escapes dropped, and words are runs of
// letters (the umlauts and sharp s included). Empty when the pages are not installed.
std::unordered_map<std::string, long> manualPageWords() {
    std::unordered_map<std::string, long> counts;
    std::ifstream probe("/usr/share/man/de/man1/man.1.gz");
    if (!probe)
        return counts;
    std::unique_ptr<FILE, int (*)(FILE *)> pages(
        popen("gzip -dc /usr/share/man/de/man*/*.gz 2>/dev/null", "r"), pclose);
    if (!pages)
        return counts;
    auto letter = [](const std::string &line, size_t i, size_t &length) {
        const auto c = static_cast<unsigned char>(line[i]);
        length = 1;
        if (std::isalpha(c))
            return true;
        // ä ö ü Ä Ö Ü ß in UTF-8.
        const auto d = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        length = 2;
        return c == 0xC3 && (d == 0xA4 || d == 0xB6 || d == 0xBC || d == 0x84 || d == 0x96 ||
                             d == 0x9C || d == 0x9F);
    };
    char buffer[4096];
    std::string line;
    while (fgets(buffer, sizeof buffer, pages.get())) {
        line = buffer;
        // A comment, or a request's name: the text after a request is kept.
        if (line.compare(0, 3, ".\\\"") == 0 || line.compare(0, 3, "'\\\"") == 0)
            continue;
        size_t i = 0;
        if (!line.empty() && (line[0] == '.' || line[0] == '\''))
            while (i < line.size() && line[i] != ' ')
                i++;
        std::string word;
        while (i <= line.size()) {
            size_t length = 0;
            if (i < line.size() && line[i] == '\\') {
                // An escape: \fB and its kind, \(xx, \*x; it ends the word.
                i += i + 1 < line.size() && line[i + 1] == '(' ? 4 : 3;
            } else if (i < line.size() && letter(line, i, length)) {
                word.append(line, i, length);
                i += length;
                continue;
            } else {
                i++;
            }
            if (word.size() > 1) {
                for (size_t k = 0; k < word.size(); k++) {
                    auto &c = reinterpret_cast<unsigned char &>(word[k]);
                    if (c == 0xC3 && k + 1 < word.size()) {
                        auto &d = reinterpret_cast<unsigned char &>(word[k + 1]);
                        if (d == 0x84 || d == 0x96 || d == 0x9C)
                            d = static_cast<unsigned char>(d + 0x20);
                        k++;
                    } else {
                        c = static_cast<unsigned char>(std::tolower(c));
                    }
                }
                ++counts[word];
            }
            word.clear();
        }
    }
    return counts;
}

class GermanData : public test::G2pSuite<kVoice> {
protected:
    // Each word or text of the table reads as its reference.
    template <size_t N> static void expectReadings(const Entry (&cases)[N]) {
        for (const Entry &c : cases) {
            std::vector<tools::WordReading> words;
            EXPECT_EQ(read(c.word, words), c.reference) << c.word;
        }
    }
};

TEST_F(GermanData, TheFilesLoadWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

TEST_F(GermanData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<Entry> entries = test::readWordTable(TESSIVANE_TEST_DATA "/de/dev_words.tsv");
    ASSERT_GE(entries.size(), 1500u);
    const int errorsBefore = errors();
    test::expectListScore(test::scoreList(*reader, entries, test::sameReading), "German",
                          kFloorPermille);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The reading of running text, as tessivane-g2p --text prints it: the ordinal is read in the
// dative after "am", and every word but the unstressed function words carries a stress.
TEST_F(GermanData, RunningTextReadsWithItsOrdinalAndStresses) {
    ASSERT_TRUE(loaded);
    std::vector<tools::WordReading> words;
    int errorsBefore = errors();
    std::string line = read("Am 3. Mai um 14:30 Uhr kostet die Fahrkarte 12,50\u20ac.", words);
    EXPECT_NE(line.find("d.\"r.\"^I.\"t.\"@.\"n.\""), std::string::npos) << line;
    const std::vector<std::string> unstressed = {"am", "um", "die"};
    for (const auto &w : words) {
        if (w.xsc.empty() || w.word.empty() || w.word == "(" || w.word == ")")
            continue;
        bool functionWord = false;
        for (const auto &u : unstressed)
            functionWord = functionWord || w.word == u || w.word == "Am";
        if (!functionWord) {
            EXPECT_NE(w.xsc.find('^'), std::string::npos) << w.word << " " << w.xsc;
        }
    }
    EXPECT_EQ(errors(), errorsBefore);
}

// Words of no lexicon of the chain and outside the development list: a loan word is stressed on
// its final suffix with the tense short vowels of the open syllables before it; über-, unter-
// and durch- are unstressed before a verb stem and keep the stress before a noun.
TEST_F(GermanData, LoanWordsAndInseparablePrefixesTakeTheirStress) {
    ASSERT_TRUE(loaded);
    const Entry cases[] = {
        {"sonate", "z.\"o.\"n.\"^a.\"t.\"@.\""},
        {"granate", "g.\"r.\"a.\"n.\"^a.\"t.\"@.\""},
        {"projekt", "p.\"r.\"o.\"j.\"^E.\"k.\"t.\""},
        {"dozent", "d.\"o.\"ts\"^E.\"n.\"t.\""},
        {"kapelle", "k.\"a.\"p.\"^E.\"l.\"@.\""},
        {"parole", "p.\"a.\"r.\"^o.\"l.\"@.\""},
        {"methoden", "m.\"e.\"t.\"^o.\"d.\"@.\"n.\""},
        {"übersetzen", "Hy\"b.\"R.\"z.\"^E.\"ts\"@.\"n.\""},
        {"überweisung", "Hy\"b.\"R.\"v.\"^AI\"z.\"U.\"ng\""},
        {"unterbrechen", "HU\"n.\"t.\"R.\"b.\"r.\"^E.\"ch\"@.\"n.\""},
        {"überblick", "^Hy\"b.\"R.\"b.\"l.\",I.\"k.\""},
        {"unterricht", "^HU\"n.\"t.\"R.\"r.\",I.\"ch\"t.\""},
    };
    expectReadings(cases);
}

// Words no lexicon lists that keep the stress on the closed syllable before their last schwa
// syllable, as Kartoffel does, in the plural too; a loan word's initial sp is [ʃp].
TEST_F(GermanData, TheSyllableBeforeAFinalSchwaSyllableTakesTheStress) {
    ASSERT_TRUE(loaded);
    const Entry cases[] = {
        {"kartoffel", "k.\"A.\"r.\"t.\"^O.\"f.\"@.\"l.\""},
        {"kartoffeln", "k.\"A.\"r.\"t.\"^O.\"f.\"@.\"l.\"n.\""},
        {"pantoffel", "p.\"A.\"n.\"t.\"^O.\"f.\"@.\"l.\""},
        {"karotte", "k.\"a.\"r.\"^O.\"t.\"@.\""},
        {"holunder", "h.\"o.\"l.\"^U.\"n.\"d.\"R.\""},
        {"semester", "z.\"e.\"m.\"^E.\"s.\"t.\"R.\""},
        {"spirale", "sh\"p.\"i.\"r.\"^a.\"l.\"@.\""},
        {"sprotte", "sh\"p.\"r.\"^O.\"t.\"@.\""},
    };
    expectReadings(cases);
}

// The signs the cutter leaves as words read by their names, and a word with a hyphen inside
// reads as one word, without an error trace.
TEST_F(GermanData, SignsAndHyphenatedWordsRead) {
    ASSERT_TRUE(loaded);
    const Entry cases[] = {
        {"+", "p.\"l.\"^U.\"s.\""},
        {"=", "g.\"l.\"^AI\"ch\""},
        {"/", "sh\"r.\"^ae\"k.\"sh\"t.\"r.\",I.\"ch\""},
        {"@", "^HE\"t.\""},
        {"&", "HU\"n.\"t.\""},
    };
    int errorsBefore = errors();
    expectReadings(cases);
    for (const char *text : {"Schicken Sie eine E-Mail.", "Die Copyright-Bedingungen gelten."}) {
        std::vector<tools::WordReading> words;
        read(text, words);
        for (const auto &w : words) {
            if (!w.word.empty() && isalpha(static_cast<unsigned char>(w.word[0]))) {
                EXPECT_FALSE(w.xsc.empty()) << w.word << " in " << text;
            }
        }
    }
    EXPECT_EQ(errors(), errorsBefore);
}

// The readings the cutter and its number readers give (titles, units, fixed readings, amounts,
// number words) come out of the whole chain as given, each word with its transcription.
TEST_F(GermanData, TheCuttersReadingsComeOutOfTheChain) {
    ASSERT_TRUE(loaded);
    const Entry cases[] = {
        {"Dr. Meier", "Doktor Meier"},
        {"Frl. M\u00fcller", "Fräulein Müller"},
        {"Prof. Dr. Xaver", "Professor Doktor Xaver"},
        {"3,5 kg", "dr^ei komma f^ünf kilogramm"},
        {"2,5 t", "zw^ei komma f^ünf tonnen"},
        {"3,5 std", "dr^ei komma f^ünf stunden"},
        {"5 kg", "f^ünf kilogramm"},
        {"2 h", "zw^ei stunden"},
        {"120 km/h", "^ein_h^undert_zw^anzig kilometer pro stunde"},
        {"20 \u00b0C", "zw^anzig grad celsius"},
        {"5,50\u20ac", "f^ünf euro f^ünfzig cents"},
        {"1,01\u20ac", "^eins euro und ^eins cent"},
        {"2500", "f^ünf_und_zw^anzig_h^undert"},
        {"1.000.000", "eine milli^on"},
        {"-5", "minus f^ünf"},
        {"am 3. Mai", "am dr^itten Mai"},
        {"24.12.", "v^ier_und_zw^anzigster zw^ölfter"},
        {"12:30 Uhr", "zw^ölf Uhr dr^eißig"},
        {"z.B. hier", "zum beispiel hier"},
    };
    int errorsBefore = errors();
    for (const Entry &c : cases) {
        std::vector<tools::WordReading> words;
        read(c.word, words);
        std::string joined;
        for (const auto &w : words) {
            if (w.xsc.empty())
                continue;
            joined += (joined.empty() ? "" : " ") + w.word;
        }
        EXPECT_EQ(joined, c.reference) << c.word;
    }
    EXPECT_EQ(errors(), errorsBefore);
}

// An unstressed -er is the vocalic r before a consonant or at the end, and schwa and r before a
// vowel; an r after a long vowel before a glottal onset needs no joint to be read.
TEST_F(GermanData, AnUnstressedErReadsByWhatFollows) {
    ASSERT_TRUE(loaded);
    const Entry cases[] = {
        {"wanderung", "v.\"^A.\"n.\"d.\"@.\"r.\"U.\"ng\""},
        {"sicherer", "z.\"^I.\"ch\"@.\"r.\"R.\""},
        {"wunderbar", "v.\"^U.\"n.\"d.\"R.\"b.\"a.\"AR\""},
        {"fenstern", "f.\"^E.\"n.\"s.\"t.\"R.\"n.\""},
    };
    int errorsBefore = errors();
    expectReadings(cases);
    for (const char *word : {"vorangestellt", "herunterfahren", "zimmerei"}) {
        std::vector<tools::WordReading> words;
        EXPECT_FALSE(read(word, words).empty()) << word;
    }
    EXPECT_EQ(errors(), errorsBefore);
}

// Every sentence of the sentence list reads without an error trace and with a reading for
// every word; the table gives the whole reading of 40 of them.
TEST_F(GermanData, TheSentenceListReadsCompletely) {
    ASSERT_TRUE(loaded);
    std::ifstream in(TESSIVANE_TEST_DATA "/de/sentences.txt");
    std::string sentence;
    size_t sentences = 0;
    int errorsBefore = errors();
    while (std::getline(in, sentence)) {
        if (sentence.empty() || sentence[0] == '#')
            continue;
        ++sentences;
        std::vector<tools::WordReading> words;
        read(sentence, words);
        size_t read = 0;
        for (const auto &w : words) {
            bool hasLetter = false;
            for (unsigned char c : w.word)
                hasLetter = hasLetter || c >= 0x80 || isalpha(c);
            if (hasLetter) {
                EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
                ++read;
            }
        }
        EXPECT_GT(read, 0u) << sentence;
    }
    EXPECT_GE(sentences, 100u);
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The development list is spelt as the German word list of Debian's wngerman (igerman98) spells
// it, read where the package installs it.
TEST(GermanWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    const std::set<std::string> known = wordList();
    if (known.empty())
        GTEST_SKIP() << "wngerman is not installed";
    size_t checked = 0;
    for (const Entry &e : test::readWordTable(TESSIVANE_TEST_DATA "/de/dev_words.tsv")) {
        // The list is lower case; the word list writes nouns with a capital.
        EXPECT_TRUE(listed(known, e.word)) << e.word;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST_F(GermanData, SentencesReadAsTheirTable) {
    ASSERT_TRUE(loaded);
    std::vector<Entry> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/de/sentence_readings.tsv");
    ASSERT_GE(entries.size(), 40u);
    for (const Entry &e : entries) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(e.word, words), e.reference) << e.word;
    }
}

// The development list against the word counts of the German manual pages, made here from the
// installed pages: the most frequent words the word list knows are mostly in the list, and the
// list's score weighted by those counts holds its floor.
TEST_F(GermanData, TheManualPagesWeighTheDevelopmentList) {
    ASSERT_TRUE(loaded);
    const std::set<std::string> known = wordList();
    const std::unordered_map<std::string, long> counts = manualPageWords();
    if (known.empty() || counts.empty())
        GTEST_SKIP() << "wngerman or manpages-de is not installed";
    std::vector<std::pair<long, std::string>> frequent;
    for (const auto &[word, count] : counts)
        if (listed(known, word))
            frequent.emplace_back(-count, word);
    std::sort(frequent.begin(), frequent.end());
    const std::vector<Entry> entries = test::readWordTable(TESSIVANE_TEST_DATA "/de/dev_words.tsv");
    std::set<std::string> words;
    for (const Entry &e : entries)
        words.insert(e.word);
    size_t covered = 0;
    std::string missing;
    const size_t top = std::min<size_t>(100, frequent.size());
    for (size_t i = 0; i < top; i++) {
        if (words.count(frequent[i].second))
            ++covered;
        else
            missing += " " + frequent[i].second;
    }
    printf("%zu of the %zu most frequent words of the manual pages are in the list; not:%s\n",
           covered, top, missing.c_str());
    EXPECT_GE(covered * 100, top * 80);
    long total = 0, right = 0;
    for (const Entry &e : entries) {
        auto found = counts.find(e.word);
        if (found == counts.end())
            continue;
        std::vector<tools::WordReading> read;
        total += found->second;
        if (reader->read(e.word, read) == 0 && tools::G2pReader::joinReadings(read) == e.reference)
            right += found->second;
    }
    ASSERT_GT(total, 0);
    const long permille = right * 1000 / total;
    printf("German development list weighted by the manual pages' counts: %.1f %%\n",
           permille / 10.0);
    EXPECT_GE(permille, kWeightedFloorPermille);
}

} // namespace
