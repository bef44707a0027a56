// The Arabic text chain read as tessivane-g2p reads it, over the test voices of the whole chain
// (a plain Arabic and an Egyptian one): the development list (vowelled words read by the
// letter-to-sound rules, and frequent undiacritised words read through the lexicon) is scored
// against its references, part by part, and ordinary
// undiacritised sentences with numbers, Gregorian and Hijri dates and times read completely
// without an error trace.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "modules/ar/ar_number_words.h"
#include "support/cp1256_text.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The shares of the development list's two parts, in tenths of a percent, read as their
// references: they only rise.
constexpr int kVowelledFloorPermille = 1000;
constexpr int kUndiacritisedFloorPermille = 1000;

// Whether a word, in UTF-8, carries a short vowel, tanwin, shadda or sukun (U+064B to U+0652).
bool isVowelled(const std::string &word) {
    for (size_t i = 0; i + 1 < word.size(); ++i)
        if (word[i] == '\xD9' && static_cast<unsigned char>(word[i + 1]) >= 0x8B &&
            static_cast<unsigned char>(word[i + 1]) <= 0x92)
            return true;
    return false;
}

// The development list's rows of one part.
std::vector<test::WordRow> developmentList(bool vowelled) {
    std::vector<test::WordRow> rows;
    for (test::WordRow &e : test::readWordTable(TESSIVANE_TEST_DATA "/ar/dev_words.tsv"))
        if (isVowelled(e.word) == vowelled)
            rows.push_back(std::move(e));
    return rows;
}

// The lexicon's keys, in cp1256.
std::set<std::string> lexiconKeys() {
    std::set<std::string> keys;
    std::ifstream lexicon(TESSIVANE_TEST_DATA "/../../data/ar/ar_lexicon.txt");
    std::string line;
    while (std::getline(lexicon, line))
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            keys.insert(line.substr(0, line.find('\t')));
    return keys;
}

// The sukun symbol of the transcriptions (the cp1256 sukun) as the reader shows it, in UTF-8.
const std::string kSukun = "\xD9\x92";

// What a reading is scored on: its phonemes, without the sukun, the syllable edges and the
// other marks.
std::string scored(const std::string &reading) {
    std::string out;
    for (size_t i = 0; i < reading.size(); i++) {
        if (reading.compare(i, kSukun.size(), kSukun) == 0) {
            i += kSukun.size() - 1;
            continue;
        }
        const char c = reading[i];
        if (c != '.' && c != '*' && c != '~' && c != '7' && c != '@')
            out += c;
    }
    return out;
}

std::string voicePath(const char *language) {
    return std::string(TESSIVANE_BUILD_DIR) + "/voices-test/ar/voice-text-" + language + ".xml";
}

// A sentence and what it reads: the scored reading of its word written `word` and, where one is
// given, that word's tag; or, without a word, the scored reading of the whole sentence.
struct ReadingCase {
    ReadingCase(const char *sentence, const char *reading) : sentence(sentence), reading(reading) {}
    ReadingCase(const char *sentence, const char *word, const char *reading,
                const char *tag = nullptr)
        : sentence(sentence), word(word), reading(reading), tag(tag) {}
    const char *sentence;
    const char *word = nullptr;
    const char *reading;
    const char *tag = nullptr;
};

class ArabicData : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite() {
        trace.verbosity = 0;
        ASSERT_EQ(TessivaneLibrary::init(&trace), 0);
    }
    static void TearDownTestSuite() { TessivaneLibrary::terminate(); }
    static int errors() { return trace.counts[TessivaneTrace::TRACE_ERROR]; }
    static int warnings() { return trace.counts[TessivaneTrace::TRACE_WARNING]; }

    // Reads a sentence and checks, with no warning traced while it is read, the scored reading
    // of its word written `word` and that word's tag where one is given, or, without a word,
    // the scored reading of the whole sentence.
    static void expectReading(tools::G2pReader &reader, const char *sentence, const char *word,
                              const char *reading, const char *tag = nullptr) {
        const int warningsBefore = warnings();
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
        if (!word) {
            EXPECT_EQ(scored(tools::G2pReader::joinReadings(words)), reading) << sentence;
        } else {
            const tools::WordReading *found = nullptr;
            std::string all;
            for (const auto &w : words) {
                if (w.word == word)
                    found = &w;
                all += w.word + "/" + w.tag + "/" + w.xsc + " ";
            }
            ASSERT_NE(found, nullptr) << sentence << ": " << all;
            EXPECT_EQ(scored(found->xsc), reading) << sentence << ": " << all;
            if (tag) {
                EXPECT_EQ(found->tag, tag) << sentence << ": " << all;
            }
        }
        EXPECT_EQ(warnings(), warningsBefore) << sentence;
    }

    // Reads every case through the voice of the test's parameter, as expectReading does.
    void expectReadings(std::span<const ReadingCase> cases) const {
        tools::G2pReader reader;
        ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
        for (const ReadingCase &c : cases)
            expectReading(reader, c.sentence, c.word, c.reading, c.tag);
    }

    static tools::StderrTrace trace;
};

tools::StderrTrace ArabicData::trace;

TEST(ArabicDevelopmentList, VowelledWordsAreOutsideTheLexicon) {
    // Each listed word without its marks.
    const std::set<std::string> keys = lexiconKeys();
    ASSERT_FALSE(keys.empty());
    std::set<std::string> seen;
    for (const test::WordRow &e : developmentList(true)) {
        std::string bare;
        for (char c : test::cp1256(e.word)) {
            const auto b = static_cast<unsigned char>(c);
            if (!((b >= 0xF0 && b <= 0xF3) || b == 0xF5 || b == 0xF6 || b == 0xF8 || b == 0xFA))
                bare += c;
        }
        EXPECT_FALSE(keys.count(bare)) << e.word << " is in the lexicon";
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 300u);
}

TEST(ArabicDevelopmentList, UndiacritisedWordsAreLexiconKeysAndHunspellHeadwords) {
    const std::set<std::string> keys = lexiconKeys();
    const std::vector<test::WordRow> rows = developmentList(false);
    std::set<std::string> seen;
    for (const test::WordRow &e : rows) {
        EXPECT_TRUE(keys.count(test::cp1256(e.word))) << e.word << " is not in the lexicon";
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size() + developmentList(true).size(), 1000u);
    // The spellings are hunspell-ar's headwords (the stem before any "/" of a line).
    std::ifstream dictionary("/usr/share/hunspell/ar.dic");
    if (!dictionary)
        GTEST_SKIP() << "hunspell-ar is not installed";
    std::set<std::string> headwords;
    std::string line;
    while (std::getline(dictionary, line))
        headwords.insert(line.substr(0, line.find('/')));
    for (const test::WordRow &e : rows)
        EXPECT_TRUE(headwords.count(e.word)) << e.word << " is not a hunspell-ar headword";
}

TEST(ArabicLexicon, HoldsEveryKeyTheNumberReaderSays) {
    // A key the lexicon lacks is spelled out sign by sign ("1_" as wAXid and the name of "_").
    const std::set<std::string> keys = lexiconKeys();
    std::vector<const char *> said = {AR_ORDINAL_ONE_IN_TENS, AR_TEEN_COMPLETION, AR_ORDINAL_FIRST,
                                      arwords::COMMA};
    for (int i = 1; i < 20; ++i) {
        said.push_back(ar_unitKeys[i]);
        said.push_back(ar_unitOrdinalKeys[i]);
    }
    for (int i = 1; i < 10; ++i)
        said.push_back(ar_compoundUnitKeys[i]);
    for (int i = 2; i < 10; ++i) {
        said.push_back(ar_tensKeys[i]);
        said.push_back(ar_tensOrdinalKeys[i]);
    }
    for (const ArScale &scale : ar_scales)
        for (const char *key : {scale.one, scale.two, scale.oneOrdinal, scale.twoOrdinal})
            said.push_back(key);
    said.push_back(arwords::artime::TWO_MINUTES);
    said.push_back(arwords::artime::TWO_SECONDS);
    for (const char *key : said)
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST_P(ArabicData, TheDevelopmentListReadsAsItsReferences) {
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the references are of the standard language, not of a dialect";
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    const int errorsBefore = errors();
    // A word the lexicon cannot reach is done without exhausting the morphology's work limit.
    const int warningsBefore = warnings();
    const auto same = [](const std::string &reading, const std::string &reference) {
        return scored(reading) == reference;
    };
    const struct {
        bool vowelled;
        const char *name;
        int floor;
    } parts[] = {{true, "Arabic (vowelled, by the rules)", kVowelledFloorPermille},
                 {false, "Arabic (undiacritised, by the lexicon)", kUndiacritisedFloorPermille}};
    for (const auto &part : parts) {
        const std::vector<test::WordRow> entries = developmentList(part.vowelled);
        ASSERT_FALSE(entries.empty());
        test::expectListScore(test::scoreList(reader, entries, same, 40), part.name, part.floor);
    }
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
    EXPECT_EQ(warnings(), warningsBefore) << "warning traces";
}

TEST_P(ArabicData, SentencesWithNumbersDatesAndTimesReadCompletely) {
    const int errorsBefore = errors();
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    const char *const sentences[] = {
        "ذهب الولد إلى المدرسة في الساعة 12:30.", "وصل الوزير إلى المطار يوم 15/3/2016 مساء.",
        "ولد الشاعر في مكة يوم 1/9/1420 هـ.",     "يبدأ الاجتماع في الساعة 9:15 صباحا.",
        "في المدينة 120 مدرسة و 45 مستشفى.",      "قرأ الطالب 12 كتابا في سنة 2015.",
        "كتب الولد الدرس، ثم ذهب إلى البيت.",     "هل تعرف الطريق إلى الجامعة؟",
    };
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
        size_t read = 0;
        for (const auto &w : words) {
            bool letter = false;
            for (unsigned char c : w.word)
                letter = letter || c >= 0x80 || std::isalnum(c);
            if (!letter)
                continue;
            ++read;
            EXPECT_FALSE(w.xsc.empty()) << "no reading for '" << w.word << "' in " << sentence;
        }
        EXPECT_GE(read, 4u) << sentence;
    }
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

TEST_P(ArabicData, TheReadersWordsAndALoneWaReadFromTheLexicon) {
    // The vowelled words and the keys the number, date and time readers say (month names, mi'a,
    // alf, the hours' ordinals ...) are lexicon entries with their tags: read without the sukun
    // symbol the rules leave, and not searched by the morphology through a proclitic (a
    // warning); a lone wa is the conjunction, not "wAw".
    const struct {
        const char *sentence;
        const char *reading;            // a part of the sentence's joined reading
        const char *egyptian = nullptr; // that part in the Egyptian voice, where it differs
    } cases[] = {
        {"\xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9 120 "
         "\xD9\x85\xD8\xAF\xD8\xB1\xD8\xB3\xD8\xA9 \xD9\x88 45 "
         "\xD9\x85\xD8\xB3\xD8\xAA\xD8\xB4\xD9\x81\xD9\x89.",
         "madrasaR2\"uN wa xamsaR2\" wa garbaHUn"},
        {"\xD9\x88\xD9\x84\xD8\xAF \xD8\xA7\xD9\x84\xD8\xB4\xD8\xA7\xD8\xB9\xD8\xB1 "
         "\xD9\x81\xD9\x8A \xD9\x85\xD9\x83\xD8\xA9 \xD9\x8A\xD9\x88\xD9\x85 1/9/1420 "
         "\xD9\x87\xD9\x80.",
         "jawma wAXid ramapAn . galf wa garbaHaR2\" migaR2\"iN wa HiSrUn hiZrI",
         // The Egyptian jim a hard g.
         "jawma wAXid ramapAn . galf wa garbaHaR2\" migaR2\"iN wa HiSrUn hiQrI"},
        {"\xD9\x88\xD8\xB5\xD9\x84 \xD8\xA7\xD9\x84\xD9\x88\xD8\xB2\xD9\x8A\xD8\xB1 "
         "\xD9\x8A\xD9\x88\xD9\x85 15/3/2016 \xD9\x85\xD8\xB3\xD8\xA7\xD8\xA1.",
         "jawma xamsaR2\"a HaSar mAris . galfAn wa sittaR2\"a HaSar"},
        {"\xD8\xB9\xD8\xA7\xD8\xAF \xD9\x8A\xD9\x88\xD9\x85 3/1/1445 \xD9\x87\xD9\x80.",
         "muXarram . galf wa"},
        {"\xD8\xB3\xD8\xA7\xD9\x81\xD8\xB1 \xD9\x81\xD9\x8A 5/12/2010.",
         "xamsaR2\" dIsimbir . galfAn"},
        // The clock's hour keys and the duals of minutes and seconds.
        {"يبدأ الاجتماع في الساعة 9:15 صباحا.", "ssAHaR2\"i ttAsiH warrubH vabAXA"},
        {"وصل في 12:02.", "HaSar HaSar wa da"},
        {"وصل في 3:45.", "rrAbiH gilla rrubH"},
    };
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    for (const auto &c : cases) {
        const int warningsBefore = warnings();
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(c.sentence, words), 0) << c.sentence;
        const std::string reading = tools::G2pReader::joinReadings(words);
        const char *part = c.egyptian && std::string(GetParam()) == "arz" ? c.egyptian : c.reading;
        EXPECT_NE(reading.find(part), std::string::npos) << c.sentence << ": " << reading;
        for (unsigned char b : reading)
            EXPECT_LT(b, 0x80) << c.sentence << ": a byte outside ASCII in " << reading;
        EXPECT_EQ(warnings(), warningsBefore) << c.sentence;
    }
}

TEST_P(ArabicData, AClockTimeWithSecondsReadsAsHoursMinutesAndSeconds) {
    // The hour's ordinal as in 9:15, zero minutes or seconds unsaid, a leading zero silent, the
    // seconds counted as the minutes are; without a warning. After fi the article's hamza drops
    // and the long vowel shortens.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"وصل في 10:00:02.", "wavala fi lHASir wa TAnijatAn"},
        {"وصل في 12:30:00.", "wavala fi TTAnijaHaSar HaSar wannivf"},
        {"وصل في 10:00:05.", "wavala fi lHASir wa xamsaR2\" TawAnij"},
        {"وصل في 14:05:10.", "wavala fi TTAnI wa xamsaR2\" daqAgiq wa HaSaraR2\" TawAnij masAgA"},
        {"وصل في 9:15:30.", "wavala fi ttAsiH warrubH wa TalATIn TAnijah"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, AVerbAndNounSpellingKeepsBothGroupsForTheDisambiguation) {
    // walad "boy" and wulida "was born" share their spelling: the lexicon's verb group reaches
    // the disambiguation, which reads a verb at a sentence start before a noun (verb-subject
    // order) and the noun elsewhere.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const struct {
        const char *sentence;
        const char *reading;
    } cases[] = {
        {"ولد الشاعر في مكة.", "wulida SSAHiru fI"},
        {"ولد الطالب في المدينة.", "wulida PPAlibu fi"},
        {"ذهب ولد إلى المدرسة.", "Dahaba waladuN gila"},
    };
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(c.sentence, words), 0) << c.sentence;
        const std::string reading = tools::G2pReader::joinReadings(words);
        EXPECT_EQ(reading.rfind(c.reading, 0), 0u) << c.sentence << ": " << reading;
    }
}

TEST_P(ArabicData, AProcliticIsCutOffAStemTheLexiconVowels) {
    // Words outside the lexicon made of a proclitic (wa-, fa-, bi-, li-, ka-, wa-bi-, sa-) and a
    // stem the lexicon holds: the proclitic and the stem read as two pieces, each vowelled, the
    // article's hamza dropped after the proclitic's vowel; the last word in pause.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"والبيت", "wa lbajt"},
        {"بالمدرسة", "bi lmadrasah"},
        {"بمدرسة", "bi madrasah"},
        {"كالبيت", "ka lbajt"},
        {"وذهب", "wa Dahab"},
        {"فذهب", "fa Dahab"},
        {"وبالمدرسة", "wabi lmadrasah"},
        {"ويعمل", "wa jaHmal"},
        {"سيبدأ", "sa jabdag"},
        // li- before the article, written with the article's alif dropped (li-l-madrasa), alone
        // and after wa-; a lam-initial stem without the article stays li- and the stem.
        {"للمدرسة", "li lmadrasah"},
        {"للبيت", "li lbajt"},
        {"وللمدرسة", "wali lmadrasah"},
        {"لمدرسة", "li madrasah"},
        // li- before an article word the lexicon lacks: the article's word read by the rules,
        // not the letters spelled.
        {"للشمس", "li SSms"},
        {"وللشمس", "wali SSms"},
        // li- before akh or ab and a suffix (li-akhiihaa), the letters a stem and suffix that the
        // rules read without vowels before.
        {"لأخيها", "li gaxIhA"},
        {"ولأبيه", "wali gabIh"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, APronounSuffixIsCutOffAStemTheLexiconVowels) {
    // Undiacritised words outside the lexicon made of a stem the lexicon holds and a pronoun
    // suffix, after a proclitic or not: one word, the suffix joined to a perfect verb by its -a,
    // to a noun and an imperfect verb by the nominative's and the indicative's -u; in pause the
    // suffix's last vowel drops. After a perfect, -naa is the subject's "we", no object.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"فسأله المعلم عن الدرس.", "فسأله", "fasagalahu"},
        {"فسأله", "فسأله", "fasagalah"},
        {"سأله المعلم.", "سأله", "sagalahu"},
        {"قرأه الطالب في البيت.", "قرأه", "qaragahu"},
        {"فبدأها أمس.", "فبدأها", "fabadagahA"},
        // A long vowel at the word's end shortens before the article's cluster.
        {"فبدأها الوزير.", "فبدأها", "fabadagaha"},
        {"هذا مشروعي.", "مشروعي", "maSrUHI"},
        {"قال إن مشروعه كبير.", "مشروعه", "maSrUHuhu"},
        {"هذا برنامجنا.", "برنامجنا", "barnAmaZunA"},
        {"ما هدفكم؟", "هدفكم", "hadafukum"},
        {"وتعرفه المدينة.", "وتعرفه", "wataHrifuhu"},
        // Without a proclitic the imperfect verb and its suffix are one word read whole.
        {"يعرفه الجميع.", "يعرفه", "jaHrifuhu"},
        {"هل تعرفها؟", "تعرفها", "taHrifuhA"},
        {"الطالب يعملهما.", "يعملهما", "jaHmaluhumA"},
        {"ذهبنا إلى البحر.", "ذهبنا", "DahabnA"},
        // The ta marbuta written as ta before the suffix: the stem the lexicon holds with it.
        {"ذهب إلى مدرسته مع أخيه.", "مدرسته", "madrasaR2\"uhu"},
        {"هذه مدرستها.", "مدرستها", "madrasaR2\"uhA"},
        {"وشركته كبيرة.", "وشركته", "waSarikaR2\"uhu"},
        // A preposition ending in -a takes the suffix as it is, after wa- too.
        {"جلس أمامه.", "أمامه", "gamAmah"},
        {"عندها سيارة جديدة.", "عندها", "HindahA"},
        {"وصل بعدهم.", "بعدهم", "baHdahum"},
        {"وبينهم صديق قديم.", "وبينهم", "wabajnahum"},
        {"هو مثلك.", "مثلك", "miTlak"},
        // A noun the lexicon holds only with the article: its stem in construct before the
        // suffix, indefinite before the alif of the accusative.
        {"سألته عن عمله فقال إنه مشغول.", "عمله", "Hamaluhu"},
        {"هذا بابه.", "بابه", "bAbuh"},
        {"كتب الولد رسالة إلى صديقه.", "صديقه", "vadIquh"},
        {"وجد بابا كبيرا.", "بابا", "bAbaN"},
        // After a perfect, the suffix t and a pronoun: -at, as a bare t reads.
        {"سألته المعلمة عن الدرس.", "سألته", "sagalathu"},
        {"فسألته.", "فسألته", "fasagalath"},
        // A stem's own ta stays (waqt, not waqa).
        {"ليس لدي وقتك.", "وقتك", "waqtuk"},
        {"هذه أختكم.", "أختكم", "guxtukum"},
        // akh and ab: their case the long vowel written before the suffix.
        {"رأى أخاه في المدينة.", "أخاه", "gaxAhu"},
        {"قال أبوه إنه مشغول.", "أبوه", "gabUhu"},
        {"ذهب مع أخيه إلى المدرسة.", "أخيه", "gaxIhi"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, FrequentWordsOfOrdinaryProseReadFromTheLexicon) {
    // Bare words of the tagged corpus that the lexicon knew in no form, which the rules spelled
    // or read without vowels: nouns and adjectives, indefinite or with the article, and verbs.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        // Indefinite nouns.
        {"هذا بحر كبير.", "بحر", "baXruN"},
        {"هذه حملة جديدة.", "حملة", "XamlaR2\"uN"},
        // With the article, its hamza dropped after a vowel, its l assimilated to a sun letter.
        {"ذهبنا إلى البحر.", "البحر", "lbaXr"},
        {"الطقس بارد.", "الطقس", "gaPPaqsu"},
        {"تبدأ الحملة غدا.", "الحملة", "lXamlaR2\"u"},
        {"شرب الولد الحليب.", "الحليب", "lXalIb"},
        {"هذا هو المعلم.", "المعلم", "lmuHallim"},
        {"وجدت الشرطة السيارة.", "الشرطة", "SSurPaR2\"u"},
        {"يحب الناس البحر في الصيف.", "الصيف", "vvajf"},
        // Number words before their counted noun, in construct; words the rules spelled.
        {"يعمل منذ عشر سنوات.", "عشر", "HaSru"},
        {"قرأ خمس كلمات.", "خمس", "xamsu"},
        {"هذه كلمة جديدة.", "كلمة", "kalimaR2\"uN"},
        {"هذا مهندس.", "مهندس", "muhandis"},
        {"هذه المدينة أكبر من القرية.", "أكبر", "gakbaru"},
        {"هدأت الريح.", "هدأت", "hadagati"},
        // A verb.
        {"سأل المعلم الطالب.", "سأل", "sagala"},
        // The accusative tanwin written as a bare alif after a noun's stem, in pause -aa.
        {"لم يكن الجو باردا اليوم.", "باردا", "bAridani"},
        {"رأيت ولدا.", "ولدا", "waladA"},
        {"رأيت بيتا وولدا.", "وولدا", "wawaladA"},
        // qad, lam, laa, lan, hattaa and mundhu with wa- or la- written as one word, and
        // al-raghm of 'alaa r-raghmi and bi-r-raghmi, in the genitive.
        {"جاء الولد وقد ذهب المعلم.", "وقد", "waqad"},
        {"لقد ذهب الولد.", "لقد", "laqad"},
        {"ذهب الولد ولم يرجع.", "ولم", "walam"},
        {"ولا يعمل الطالب.", "ولا", "walA"},
        {"ذهب الولد وحتى صديقه.", "وحتى", "waXattA"},
        // The separate pronouns written as one word with wa- or fa-.
        {"ذهب الولد وهو في البيت.", "وهو", "wahuwa"},
        {"وهم في البيت.", "وهم", "wahum"},
        {"قال إنه مشغول فأنا هنا.", "فأنا", "faganA"},
        {"جلس على الرغم من المطر.", "الرغم", "rraGmi"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, BareWordsWithoutAVowelLetterReadAsWords) {
    // Frequent words written with consonant letters only, which a lexicon lacking them spelled
    // letter by letter; and the imperfect of the first and second persons and the third
    // feminine, read from the ya- form the lexicon holds, whole, after a proclitic, before a
    // pronoun suffix and with the fatha of the subjunctive written.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"هذا خطر كبير.", "خطر", "xaParuN"},
        {"نجح الطالب في الامتحان.", "نجح", "naZaXa"},
        {"سجل اللاعب هدفا.", "سجل", "saZZala"},
        {"هذا شخص جديد.", "شخص", "SaxvuN"},
        // fard, bard, kurd and ward, not a proclitic before radd.
        {"هذا برد شديد.", "برد", "barduN"},
        {"هذا فرد من العائلة.", "فرد", "fardum"},
        {"وصل كرد كثيرون إلى المدينة.", "كرد", "kurduN"},
        {"ورد في التقرير خبر.", "ورد", "warada"},
        {"نحن ندرس اللغة العربية.", "ندرس", "nadrusu", "Vnacs.."},
        {"أكتب رسالة إلى صديقي.", "أكتب", "gaktubu"},
        {"تكتب البنت رسالة.", "تكتب", "taktubu"},
        {"ونكتب الدرس.", "نكتب", "naktubu"},
        {"سأكتب رسالة غدا.", "أكتب", "gaktubu"},
        {"نعرفه جيدا.", "نعرفه", "naHrifuhu"},
        {"أريد أن أكتبَ رسالة.", "أكتبَ", "gaktuba", "Vsacs.."},
        // Words with a prefix's letter first that the lexicon reads otherwise: a noun, an
        // elative, a perfect of form IV.
        {"هذه أقدم مدينة في البلد.", "أقدم", "gaqdamu"},
        {"أظهرت الدراسة نتائج جديدة.", "أظهرت", "gaVharati"},
        {"هذا أصل قديم.", "أصل", "gavluN"},
        {"أعلن الوزير الخبر.", "أعلن", "gaHlana"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, AWrittenCaseEndingIsCutOffTheStemAndJoinedAgain) {
    // A partly vowelled word whose bare form the lexicon holds: the ending it writes (a tanwin,
    // a short vowel, the alif with the fathatan, a perfect verb's fatha) is cut off the stem, the
    // stem read from the lexicon's stem group, and the two joined again into one word, vowelled as
    // written; in pause the ending drops (the accusative tanwin over the ta marbuta whole). The
    // bare word keeps the whole word's reading.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"مدرسةً", "madrasah"},
        {"مدرسة", "madrasah"},
        {"زار الوزير مدرسةً كبيرةً.", "zAra lwazIru madrasaR2\"aN kabIrah"},
        {"هذه مدرسةٌ كبيرةٌ.", "hADihi madrasaR2\"uN kabIrah"},
        {"يعمل في شركةٍ كبيرةٍ.", "jaHmalu fI SarikaR2\"iN kabIrah"},
        {"وصل الوزيرُ إلى المطارِ.", "wavala lwazIru gila lmaPAr"},
        // Nouns ending in hamza (the tanwin merged into min's m), and walad beside the verb
        // wulida.
        {"هذا جزءٌ من الدرس.", "hADA Zuzgum mina ddars"},
        {"هذا ولدٌ صغير.", "hADA waladuN vaGIr"},
        {"قرأ الطالب الدرسَ في المدرسةِ.", "qaraga PPAlibu ddarsa fi lmadrasah"},
        {"سافر الوزير يومَ الأحدِ.", "sAfara lwazIru jawma lgaXad"},
        // A perfect verb's written fatha.
        {"ذهبَ الولد إلى المدرسة.", "Dahaba lwaladu gila lmadrasah"},
        {"قرأَ الطالب الدرس.", "qaraga PPAlibu ddars"},
        // After a proclitic: the three pieces are one word, the article's hamza dropped.
        {"سافر بالطائرةِ.", "sAfara biPPAgirah"},
        {"وذهبَ الولد.", "waDahaba lwalad"},
        // An imperfect verb's mood ending after a proclitic: the indicative's damma, the
        // subjunctive's fatha after li- of purpose.
        {"ويعملُ الطالب في المكتبة.", "wajaHmalu PPAlibu fi lmaktabah"},
        {"سيبدأُ الاجتماع غدا.", "sajabdagu liZtimAHu GdA"},
        {"سافر الوزير ليشاركَ في الاجتماع.", "sAfara lwazIru lijuSArika fi liZtimAH"},
        {"ويعملُ", "wajaHmal"},
        // Without a proclitic, the whole word from the verb's stem and its ending.
        {"يعملُ الطالب.", "jaHmalu PPAlib"},
        {"لن يعملَ الطالب.", "lan jaHmala PPAlib"},
        {"يحبُ الولد المدرسة.", "juXibbu lwaladu lmadrasah"},
        {"يعملُ", "jaHmal"},
        {"ويعمل الطالب.", "wa jaHmalu PPAlib"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, AWrittenCaseEndingJoinsAStemTheRulesRead) {
    // A bare stem the lexicon lacks before the case ending written on it: the stem is read by the
    // letter-to-sound rules and tagged a noun stem by its ending (tanwin indefinite, a short
    // vowel after the article definite, without it the construct state), and the two are one
    // word with the stem's tag.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        // A stem the lexicon holds with the article only: its reading without the article,
        // vowelled, of the entry's gender, after a proclitic too.
        {"هذا بيتٌ.", "بيتٌ", "bajt", "Nianss.m"},
        {"هذا بيتٌ قديم.", "بيتٌ", "bajtuN", "Nianss.m"},
        {"ذهب إلى بيتِ الوزير.", "بيتِ", "bajti", "Nsanss.m"},
        {"هذه بنتٌ صغيرة.", "بنتٌ", "bintuN", "Nianss.f"},
        {"رأيت طالباً جديدا.", "طالباً", "PAlibaN", "Nianss.m"},
        {"هذا درسٌ جديد.", "درسٌ", "darsuN", "Nianss.m"},
        {"هذا بيت وبيتٌ آخر.", "وبيتٌ", "wabajtuN", nullptr},
        // A fa'iil stem whose fa'iila the lexicon holds: the feminine's reading, masculine.
        {"ذهب إلى بيتٍ كبيرٍ.", "كبيرٍ", "kabIr", "Nianss.m"},
        {"هذا كتابٌ جديدٌ قديمٌ.", "جديدٌ", "ZadIduN", "Nianss.m"},
        {"رأيت بيتاً كبيراً.", "كبيراً", "kabIrA", "Nianss.m"},
        {"هذا رجلٌ كبيرُ السنِّ.", "كبيرُ", "kabIru", "Nsanss.m"},
        {"وصل بعد وقتٍ طويلٍ.", "طويلٍ", "PawIl", "Nianss.m"},
        {"هذا بيت صغير وبيتٌ كبيرٌ وجديدٌ.", "وجديدٌ", "waZadId", nullptr},
        // With the article, its l assimilated to a sun letter, after a proclitic too.
        {"في البيتِ الكبيرِ.", "الكبيرِ", "lkabIr", "Ndanss.m"},
        {"في الطريقِ الطويلِ.", "الطويلِ", "PPawIl", "Ndanss.m"},
        {"البيتُ الكبيرُ والجديدُ.", "والجديدُ", "walZadId", nullptr},
        {"مع الطويلِ والصغيرِ.", "والصغيرِ", "wavvaGIr", nullptr},
        // A nisba of the lexicon with its ya's shadda and its ending written, in either order,
        // or with the shadda alone: the stem group's reading and the ending (the word shown
        // with the shadda first).
        {"هذا كتابٌ عربي\xD9\x8C\xD9\x91 جديد.", "عربي\xD9\x91\xD9\x8C", "HarabijjuN", "Nianes.m"},
        {"هذا كتابٌ عربي\xD9\x91\xD9\x8C جديد.", "عربي\xD9\x91\xD9\x8C", "HarabijjuN", "Nianes.m"},
        {"في المؤتمرِ الدوليِّ.", "الدوليِّ", "dduwalijj", "Ndanes.m"},
        {"هذا الكتاب عربي\xD9\x91\xD9\x8F الأصلِ.", "عربي\xD9\x91\xD9\x8F", "Harabijju", "Nsanes.m"},
        {"رأيت رجلاً مصريّاً.", "مصريّاً", "mivrijjA", "Nianes.m"},
        {"هذا كتابٌ عربيّ.", "عربيّ", "Harabijj", nullptr},
        // Not a stem of another noun's entry: al-mar'a's stem is imra'a.
        {"هذه مرأةٌ.", "مرأةٌ", "mrgh", "Nianss.f"},
        // The fathatan on the final alif or alif maqsura of a word the lexicon holds read with
        // that tanwin: the entry's reading (written on either side of the alif maqsura), after
        // a proclitic too.
        {"قرأ الطالب كتاباً.", "كتاباً", "kitAbA", "Nianes.m"},
        {"قرأ الطالب كتاباً جديداً.", "كتاباً", "kitAbaN", "Nianes.m"},
        {"قرأ رسالة وكتاباً.", "وكتاباً", "wakitAbA", nullptr},
        {"هذا مستشفىً.", "مستشفىً", "mustaSfA", "Nianes.m"},
        {"هذا مستشفًى كبير.", "مستشفًى", "mustaSfaN", "Nianes.m"},
        {"رأيت مستوىً جديدا.", "مستوىً", "mustawaN", "Nianes.m"},
        // A stem outside the lexicon: the rules read the alif maqsura and its tanwin as one.
        {"هذا فتىً.", "فتىً", "ftA", nullptr},
        // Its letters the shape of faa'il or fa'iil, with the ta marbuta too: their vowels.
        {"في حديقةٍ كبيرة.", "حديقةٍ", "XadIqaR2\"iN", "Nianss.f"},
        {"ذهب إلى حديقةِ المدينة.", "حديقةِ", "XadIqaR2\"i", "Nsanss.f"},
        {"هذا صديقٌ قديم.", "صديقٌ", "vadIquN", "Nianss.m"},
        {"رأيت كاتباً جديدا.", "كاتباً", "kAtibaN", "Nianss.m"},
        {"في قاعدةٍ كبيرة.", "قاعدةٍ", "qAHidaR2\"iN", "Nianss.f"},
        {"بابُ البيت مفتوح.", "بابُ", "bAbu", "Nsanss.m"},
        {"جلس أمام بابِ المدرسة.", "بابِ", "bAbi", "Nsanss.m"},
        {"ذهب إلى الجبالِ.", "الجبالِ", "lZbAl", "Ndanss.m"},
        // The article before a wasl word takes its kasra (al-istiqlaal), its hamza dropped.
        {"في الاستقلالِ.", "الاستقلالِ", "listqlAl", "Ndanss.m"},
        {"قال كلاماً جميلا.", "كلاماً", "klAmaN", "Nianss.m"},
        {"شرب الولد ماءً.", "ماءً", "mAgA", "Nianss.m"},
        {"شرب ماءً كثيرا.", "ماءً", "mAgaN", "Nianss.m"},
        // A stem without a vowel letter, which the rules would spell alone.
        {"في مزرعةٍ كبيرة.", "مزرعةٍ", "mzrHR2\"iN", "Nianss.f"},
        {"هذا جبلٌ جديد.", "جبلٌ", "ZbluN", "Nianss.m"},
        // Such a stem that the lexicon holds with the article.
        {"في مكتبةٍ كبيرة.", "مكتبةٍ", "maktabaR2\"iN", "Nianss.f"},
        {"هذا قلمٌ جديد.", "قلمٌ", "qalamuN", "Nianss.m"},
        // A stem the lexicon holds only in the accusative, with the alif (kitaaban): that
        // reading, before the other tanwin and a case ending.
        {"هذا كتابٌ جديد.", "كتابٌ", "kitAbuN", "Nianss.m"},
        {"هذا كتابٌ.", "كتابٌ", "kitAb", "Nianss.m"},
        {"في كتابِ الولد.", "كتابِ", "kitAbi", "Nsanss.m"},
        // A word's own l before a sun letter is not the article: the tanwin before it stays.
        {"في بيتٍ لطيف.", "بيتٍ", "bajtiN", nullptr},
        // A first letter that could be a proclitic stays the stem's (kataba, not ka-tab-a).
        {"كتبَ الولد رسالة.", "كتبَ", "ktba", nullptr},
        // A fathatan on a final alif: the alif is the ending's (ghad and -an).
        {"سيذهب الوزير غداً.", "غداً", "GdA", "Nianss.m"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, ABareWordTheLexiconKnowsInAnotherFormIsNotSpelled) {
    // Undiacritised words without a vowel letter, which the lexicon lacks as written: a perfect
    // verb's stem of the lexicon and the suffix t are the third person feminine (-at), alone or
    // after a proclitic, the t taking its helping vowel before the article; a noun the lexicon
    // holds with the article only is the whole indefinite noun, nominative, as the lexicon
    // writes one (the tanwin dropped in pause), after a proclitic too.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"أعلنت", nullptr, "gaHlanat", nullptr},
        {"أعلنت الوزارة.", "أعلنت", "gaHlanati", "Vcacs.."},
        {"وأعلنت الوزارة.", nullptr, "wa gaHlanati lwizArah", nullptr},
        {"فذهبت إلى المدرسة.", nullptr, "fa Dahabat gila lmadrasah", nullptr},
        {"هذه بنت صغيرة.", "بنت", "bintuN", "Nianes.f"},
        {"بنت", nullptr, "bint", nullptr},
        {"في بيت وبنت.", nullptr, "fI bajtuN wa bint", nullptr},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, AWordWithAWrittenEndingStaysOneWord) {
    // In either voice a word that writes its ending is one word of the reading, its proclitic,
    // stem and ending joined, whether the stem comes from the lexicon or from the rules, and
    // whatever proclitic its first letter might be (the sentences' bare words have none).
    const char *const sentences[] = {
        "كتبَ الولد رسالةً طويلةً.",
        "في البيتِ كتابٌ جديدٌ.",
        "بابُ البيتِ مفتوحٌ.",
        "شرب الولد ماءً.",
        "يصل الوزير غداً.",
        "ويعملُ الطالب.",
        "لن يعملَ الطالب.",
        "هذا قلمٌ.",
        "جلس ببابِ المدرسة.",
        "وبابُ البيت مفتوح.",
        "رأيت الولد ورجلاً.",
        "هذا مفتاح لبابِ المدرسة.",
        "ذهب إلى البيت ومدرسةِ القرية.",
        "يعمل في مدرسة وبمدرسةٍ أخرى.",
        "ذهب إلى بيتِ الوزير وبيتٍ آخر.",
        "رأيت طالباً ودرساً.",
        "هذا مستشفىً كبير وكتاباً.",
        "ذهب إلى بيتٍ كبيرٍ وطريقٍ طويلٍ.",
        "في البيتِ الكبيرِ والطريقِ الطويلِ.",
        "هذا كتابٌ عربيٌّ ومؤتمرٌ دوليٌّ.",
    };
    tools::G2pReader reader;
    ASSERT_EQ(reader.loadVoice(voicePath(GetParam())), 0);
    for (const char *sentence : sentences) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
        std::string all;
        std::vector<std::string> read;
        for (const auto &w : words) {
            all += w.word + "/" + w.xsc + " ";
            if (!w.xsc.empty() && w.tag != "F")
                read.push_back(w.word);
        }
        std::vector<std::string> written;
        std::string text(sentence);
        text.pop_back(); // the full stop
        for (size_t at = 0; at != std::string::npos;) {
            const size_t blank = text.find(' ', at);
            written.push_back(text.substr(at, blank == std::string::npos ? blank : blank - at));
            at = blank == std::string::npos ? blank : blank + 1;
        }
        EXPECT_EQ(read, written) << sentence << ": " << all;
    }
}

TEST_P(ArabicData, TheNameOfGodInItsPhrases) {
    // Its long a open and back (C) after a or u, plain after i; lillaahi from the lexicon.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"الحمد لله", "galXamdu lillAh"},
        {"عبد الله", "Habdu llCh"},
        {"إن شاء الله", "ginna SAga llCh"},
        {"بالله", "bi llAh"},
    };
    expectReadings(cases);
}

TEST_P(ArabicData, TheSuperscriptAlifIsTheLongAOfItsWord) {
    // cp1256 lacks the superscript alif: it reads as the alif it stands for, or as nothing after
    // an alif maqsura, and never cuts its word in two.
    if (std::string(GetParam()) != "ar")
        GTEST_SKIP() << "the readings are of the standard language";
    const ReadingCase cases[] = {
        {"\u0647\u0670\u0630\u0627", "hADA"},
        {"\u0647\u064E\u0670\u0630\u064E\u0627", "hADA"},
        {"\u0630\u0670\u0644\u0650\u0643\u064E", "DAlik"},
        {"\u0644\u0627 \u0625\u0644\u0670\u0647", "lA gilAh"},
        {"\u0627\u0644\u0631\u0651\u064E\u062D\u0652\u0645\u0670\u0646\u0650", "garraXmAn"},
        {"\u0639\u064E\u0644\u064E\u0649\u0670", "HalA"},
    };
    expectReadings(cases);
}

INSTANTIATE_TEST_SUITE_P(Voices, ArabicData, ::testing::Values("ar", "arz"));

} // namespace
