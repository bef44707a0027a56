// The Italian text chain read as tessivane-g2p reads it, over the test voice of the whole chain:
// the development list is scored against its hand-written references, and sentences of ordinary
// text with numbers, dates, times, amounts and abbreviations read completely without an error
// trace, a part of them as their expected readings.
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "support/g2p_checks.h"
#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The share of the development list, in tenths of a percent, read as its reference: it only
// rises.
constexpr int kFloorPermille = 998;

constexpr char VOICE[] = TESSIVANE_BUILD_DIR "/voices-test/it/voice-full.xml";

// What a reading is scored on: its first alternative, its phonemes, the primary stress and the
// length marks. The secondary stress, the prefix and clitic boundaries and the notation of
// alternatives (the first is taken) are dropped.
std::string scored(const std::string &reading) {
    return test::firstAlternativeWithout(reading, ",.-()\xB0");
}

// The same with the open and closed mid vowels made one, for the figure that leaves them out.
std::string midVowelsMerged(std::string s) {
    for (char &c : s)
        c = c == 'E' ? 'e' : c == 'O' ? 'o' : c;
    return s;
}

class ItalianData : public test::G2pSuite<VOICE> {};

TEST(ItalianScoring, TheFirstAlternativeAndItsMarksAreScored) {
    const struct {
        const char *reading, *scored;
    } cases[] = {
        {"parla'vano", "parla'vano"},
        {"ka<z+s>a'", "kaza'"},
        {"<e+E><+'>", "e"},
        {"ri\xB0so'lvere;riso'lvere", "riso'lvere"},
        {"kO,pri\xB0t:e'tto", "kOprit:e'tto"},
        {"da'r.lo", "da'rlo"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scored(c.reading), c.scored) << c.reading;
    EXPECT_EQ(midVowelsMerged("bE'l:O"), "be'l:o");
}

TEST_F(ItalianData, TheVoiceLoadsWithoutAnErrorLine) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
}

TEST_F(ItalianData, TheDevelopmentListReadsAsItsReferences) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/it/dev_words.tsv");
    ASSERT_GE(entries.size(), 1500u);
    const int errorsBefore = errors();
    const int warningsBefore = trace.counts[TessivaneTrace::TRACE_WARNING];
    size_t right = 0, merged = 0, unread = 0, shown = 0;
    std::string failures;
    for (const test::WordRow &e : entries) {
        std::vector<tools::WordReading> words;
        const std::string reading = scored(read(e.word, words));
        const std::string reference = scored(e.reference);
        unread += reading.empty();
        merged += midVowelsMerged(reading) == midVowelsMerged(reference);
        if (reading == reference)
            ++right;
        else if (shown++ < 40)
            failures += "  " + e.word + "\t" + reading + "\t(reference " + e.reference + ")\n";
    }
    printf("Italian development list: %zu of %zu words read as their reference (%.1f %%), "
           "%zu (%.1f %%) with the open and closed e and o made one\n",
           right, entries.size(), 100.0 * right / entries.size(), merged,
           100.0 * merged / entries.size());
    printf("first failures (word, reading, reference):\n%s", failures.c_str());
    EXPECT_GE(static_cast<int>(right * 1000 / entries.size()), kFloorPermille);
    EXPECT_EQ(unread, 0u) << "words without a reading";
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
    // No word's morphological analysis runs out of its work limit.
    EXPECT_EQ(trace.counts[TessivaneTrace::TRACE_WARNING], warningsBefore) << "warnings";
}

// The stressed e and o of words outside the development list, open or closed by their ending:
// open three vowels from the end but in the families that keep a closed one (mettere, -ondere,
// the e before v of -ere verbs and imperfects, -sero, -ssero, -scere, -orrere), open before i and a
// vowel, -nd-, -ns-, -rd-, -rz- and -otto, closed in -ezza, -oso, -zione, -mento and the diminutive
// -etto.
TEST_F(ItalianData, OpenAndClosedMidVowelsByTheirEnding) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"tecnico", "tE'kniko"},
        {"povero", "pO'vero"},
        {"comodo", "kO'modo"},
        {"promettere", "prome't:ere"},
        {"rispondere", "rispo'ndere"},
        {"bevono", "be'vono"},
        {"potevano", "pote'vano"},
        {"negozio", "negO'ts\":jo"},
        {"criterio", "kritE'rjo"},
        {"rimedio", "rimE'djo"},
        {"tenda", "tE'nda"},
        {"pensa", "pE'nsa"},
        {"poco", "pO'ko"},
        {"ricordo", "rikO'rdo"},
        {"sforzo", "sfO'rts\"o"},
        {"salotto", "salO't:o"},
        {"pietra", "pjE'tra"},
        {"verde", "ve'rde"},
        {"bellezza", "bel:e'ts\":a"},
        {"famoso", "famo'zo"},
        {"nazione", "nats\":jo'ne"},
        {"foglietto", "foL:e't:o"},
        {"credette", "krede't:e"},
        {"voto", "vo'to"},
        {"costretta", "kostre't:a"},
        {"presero", "pre'zero"},
        {"decisero", "detS\"i'zero"},
        {"avessero", "ave's:ero"},
        {"fossero", "fo's:ero"},
        {"conoscere", "kono'S:ere"},
        {"crescere", "kre'S:ere"},
        {"corrono", "ko'r:ono"},
        {"corretto", "kor:E't:o"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// Stress of endings outside the development list: three vowels from the end in -dera, -nera,
// -voca, four in -ificano, on the i of -metria and -tropia, on the a of au before a consonant
// other than r and l (whose u is then a glide, as it is unstressed), not in the hiatus of paura.
TEST_F(ItalianData, StressOfEndingsAndOfAu) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"desidero", "dezi'dero"},
        {"considera", "konsi'dera"},
        {"tenero", "tE'nero"},
        {"evoca", "E'voka"},
        {"equivoco", "ekwi'voko"},
        {"verificano", "veri'fikano"},
        {"classificano", "klas:i'fikano"},
        {"simmetria", "sim:etri'a"},
        {"filantropia", "filantropi'a"},
        {"pausa", "pa'wza"},
        {"applauso", "ap:la'wzo"},
        {"autunno", "awtu'n:o"},
        {"paura", "pau'ra"},
        {"baule", "bau'le"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// Word families whose stressed e or o no ending tells, each with the forms of its family and the
// look-alikes that keep the ending's vowel.
TEST_F(ItalianData, MidVowelsOfWordFamilies) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"riesce", "rjE'S:e"},         {"escono", "E'skono"},     {"svolta", "zvO'lta"},
        {"raccolta", "rak:O'lta"},     {"sciolta", "SO'lta"},     {"ascolta", "asko'lta"},
        {"molta", "mo'lta"},           {"sepolta", "sepo'lta"},   {"abbrevi", "ab:rE'vi"},
        {"incompleta", "inkomplE'ta"}, {"ricreano", "rikrE'ano"}, {"specchio", "spE'k:jo"},
        {"invecchia", "invE'k:ja"},    {"orecchio", "ore'k:jo"},  {"apparecchio", "ap:are'k:jo"},
        {"sposto", "spO'sto"},         {"supposta", "sup:o'sta"}, {"proposta", "propo'sta"},
        {"costo", "kO'sto"},           {"accosta", "ak:O'sta"},   {"arrosto", "ar:O'sto"},
        {"scoppio", "skO'p:jo"},       {"doppio", "do'p:jo"},     {"zone", "dz\"O'ne"},
        {"greci", "grE'tS\"i"},        {"norma", "nO'rma"},       {"terze", "tE'rts\"e"},
        {"accoda", "ak:o'da"},         {"moda", "mO'da"},         {"vera", "ve'ra"},
        {"davvero", "dav:e'ro"},       {"severo", "sevE'ro"},     {"prevedano", "preve'dano"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// The present of verbs in -are stressed three vowels from the end (four in -ano), whose forms
// the endings would read as nouns, beside the participles and nouns that keep the stress of
// their ending; the third plural of the verbs in -entare.
// The i of the prefixes ri- and bio- before a vowel is a vowel, not a glide (biondo and riesco
// keep theirs); the Greek -ia of -logia, -rgia, -algia, -plegia and the -sia of poesia and its
// like carry the stress, where valigia and frangia keep it before the gi; the u before a final i
// of fui, altrui and buio is stressed, where continui and segui keep theirs; so is the i of
// inviare, avviare and deviare before their endings. A prefix ending in a vowel keeps its vowel
// apart from the next (sottoinsieme, reinserire, semiaperto), and ri- leaves the e of entrare and
// empire closed; the Greek and learned -ia of simpatia, democrazia and teoria carries the stress.
TEST_F(ItalianData, HiatusAndStressNextToAnotherVowel) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"riassunto", "rias:u'nto"},
        {"riunione", "riunjo'ne"},
        {"riuscire", "riuS:i're"},
        {"riesco", "rjE'sko"},
        {"biografia", "biografi'a"},
        {"biondo", "bjo'ndo"},
        {"biologia", "biolodZ\"i'a"},
        {"energia", "enerdZ\"i'a"},
        {"nostalgia", "nostaldZ\"i'a"},
        {"paraplegia", "parapledZ\"i'a"},
        {"valigia", "vali'dZ\"a"},
        {"frangia", "fra'ndZ\"a"},
        {"poesia", "poezi'a"},
        {"cortesia", "kortezi'a"},
        {"gelosia", "dZ\"elozi'a"},
        {"fui", "fu'j"},
        {"altrui", "altru'j"},
        {"buio", "bu'jo"},
        {"continui", "konti'nwi"},
        {"avviano", "av:i'ano"},
        {"devia", "devi'a"},
        {"inviare", "invja're"},
        {"sottoinsieme", "sot:oinsjE'me"},
        {"controindicazione", "kontroindikats\":jo'ne"},
        {"autoironico", "awtoirO'niko"},
        {"reinserire", "reinseri're"},
        {"reietto", "rejE't:o"},
        {"preistoria", "preistO'rja"},
        {"semiaperto", "semiapE'rto"},
        {"semiologia", "semjolodZ\"i'a"},
        {"multiuso", "multiu'zo"},
        {"rientro", "rie'ntro"},
        {"riempie", "rie'mpje"},
        {"riebbe", "riE'b:e"},
        {"simpatia", "simpati'a"},
        {"democrazia", "demokrats\":i'a"},
        {"sinfonia", "sinfoni'a"},
        {"teoria", "teori'a"},
        {"strategia", "stratedZ\"i'a"},
        {"Germania", "dZ\"erma'nja"},
        {"cerimonia", "tS\"erimo'nja"},
        {"grazia", "gra'ts\":ja"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// An infinitive in -ere with si, ci, mi, ti, vi or ne after it keeps the infinitive's stress and
// vowel; the adjectives, nouns and present tenses of those endings are not read as verbs. An
// infinitive or a gerund with two pronouns after it keeps its stress too.
TEST_F(ItalianData, InfinitivesWithSiOrCiKeepTheirStress) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"mettersi", "me't:ersi"},
        {"prendersi", "prE'ndersi"},
        {"esserci", "E's:ertS\"i"},
        {"connettersi", "kon:E't:ersi"},
        {"scriversi", "skri'versi"},
        {"muoversi", "mwO'versi"},
        {"chiudersi", "kju'dersi"},
        {"riceverci", "ritS\"e'vertS\"i"},
        {"nascondersi", "nasko'ndersi"},
        {"conoscersi", "kono'S:ersi"},
        {"vedersi", "vede'rsi"},
        {"averci", "ave'rtS\"i"},
        {"diversi", "divE'rsi"},
        {"universi", "univE'rsi"},
        {"persi", "pE'rsi"},
        {"attraversi", "at:ravE'rsi"},
        {"metterti", "me't:erti"},
        {"prenderne", "prE'nderne"},
        {"averne", "ave'rne"},
        {"conoscermi", "kono'S:ermi"},
        {"aperti", "apE'rti"},
        {"moderne", "modE'rne"},
        {"nervi", "nE'rvi"},
        {"confermi", "konfe'rmi"},
        {"emersi", "emE'rsi"},
        {"dirtelo", "di'rtelo"},
        {"portarglielo", "porta'rLelo"},
        {"andarsene", "anda'rsene"},
        {"vedercelo", "vede'rtS\"elo"},
        {"mettercelo", "me't:ertS\"elo"},
        {"prendersela", "prE'ndersela"},
        {"accorgersene", "ak:O'rdZ\"ersene"},
        {"dicendoglielo", "ditS\"E'ndoL:elo"},
        {"dandoselo", "da'ndozelo"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// The a of -aio, -aia and of a final -ai, and the e of a final -ei, carry the stress, but in
// -anei and atei; vendere and scendere keep a closed e; a gerund keeps its stress before a
// pronoun, as an imperative in -ate, -ete or -ite does; the e of -essimo, -resti and -reste is
// closed.
TEST_F(ItalianData, StressAndMidVowelsOfEndings) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"notaio", "nota'jo"},          {"operaia", "opera'ja"},
        {"abbaia", "ab:a'ja"},          {"parlai", "parla'j"},
        {"mangiai", "mandZ\"a'j"},      {"calzolai", "kalts\"ola'j"},
        {"venderai", "vendera'j"},      {"mai", "ma'j"},
        {"europei", "ewropE'j"},        {"musei", "muzE'j"},
        {"temporanei", "tempora'nej"},  {"atei", "a'tej"},
        {"vendere", "ve'ndere"},        {"scendono", "Se'ndono"},
        {"piacevole", "pjatS\"e'vole"}, {"sapessimo", "sape's:imo"},
        {"pessimo", "pE's:imo"},        {"vorresti", "vor:e'sti"},
        {"fareste", "fare'ste"},        {"arresti", "ar:E'sti"},
        {"foreste", "forE'ste"},        {"guardatemi", "gwarda'temi"},
        {"ditemi", "di'temi"},          {"ragnatela", "raJ:atE'la"},
        {"borsaioli", "borsajO'li"},    {"figliuolo", "fiL:wO'lo"},
        {"prendo", "prE'ndo"},          {"stirandosi", "stira'ndozi"},
        {"vedendoti", "vedE'ndoti"},    {"dandogli", "da'ndoL:i"},
        {"quando", "kwa'ndo"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

TEST_F(ItalianData, VerbsStressedThreeVowelsFromTheEnd) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"germina", "dZ\"E'rmina"},
        {"determinano", "detE'rminano"},
        {"sterminano", "stE'rminano"},
        {"elimina", "eli'mina"},
        {"discrimina", "diskri'mina"},
        {"nomina", "nO'mina"},
        {"predomina", "predO'mina"},
        {"illumina", "il:u'mina"},
        {"facilita", "fatS\"i'lita"},
        {"abilitano", "abi'litano"},
        {"stabilita", "stabili'ta"},
        {"individuano", "indi'vidwano"},
        {"ignoro", "iJ:O'ro"},
        {"interpreti", "intE'rpreti"},
        {"insolito", "insO'lito"},
        {"dollari", "dO'l:ari"},
        {"sottolinea", "sot:oli'nea"},
        {"separano", "sE'parano"},
        {"diventano", "divE'ntano"},
        {"presentano", "prezE'ntano"},
        {"commentano", "kom:e'ntano"},
        {"aumentano", "awme'ntano"},
        {"tentano", "tE'ntano"},
        {"considerano", "konsi'derano"},
        {"scompaiono", "skompa'jono"},
        {"muoiono", "mwO'jono"},
        {"muoio", "mwO'jo"},
        {"dialogo", "dja'logo"},
        {"psicologi", "psikO'lodZ\"i"},
        {"epilogo", "epi'logo"},
        {"logo", "lo'go"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// Imperatives with one pronoun, stressed within the host with its open or closed vowel, beside
// the nouns and adjectives of the same endings.
TEST_F(ItalianData, ImperativesWithAPronounAndTheirLookAlikes) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *word, *reading;
    } cases[] = {
        {"scusami", "sku'zami"},    {"spiegami", "spjE'gami"},  {"svegliami", "zve'L:ami"},
        {"girami", "dZ\"i'rami"},   {"scrivilo", "skri'vilo"},  {"chiudila", "kju'dila"},
        {"aprilo", "a'prilo"},      {"compralo", "ko'mpralo"},  {"trovalo", "trO'valo"},
        {"prendilo", "prE'ndilo"},  {"leggilo", "lE'dZ\":ilo"}, {"portaci", "pO'rtatS\"i"},
        {"pensaci", "pE'nsatS\"i"}, {"esami", "eza'mi"},        {"regalo", "rega'lo"},
        {"asilo", "azi'lo"},        {"profilo", "profi'lo"},    {"capaci", "kapa'tS\"i"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.word, words)), c.reading) << c.word;
    }
}

// A plural in -ati, -ali, -iti ... is an imperative with its pronoun where it opens its sentence
// before a "!" or a comma, opens it or follows a comma before an adverb of place or of the
// moment, or follows a comma at the end of a sentence that asks nothing; elsewhere, or alone, the
// participle or adjective.
TEST_F(ItalianData, ImperativesWithAPronounByTheirPlaceInTheSentence) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *text, *reading;
    } cases[] = {
        {"Alzati!", "a'lts\"ati"},
        {"Siediti, per favore.", "sjE'diti pe'r favo're"},
        {"Mandali, subito.", "ma'ndali su'bito"},
        {"Alzati! Siediti!", "a'lts\"ati sjE'diti"},
        {"I ragazzi alzati presto.", "i raga'ts\":i alts\"a'ti prE'sto"},
        {"usati", "uza'ti"},
        {"Amici!", "ami'tS\"i"},
        {"Siediti qui.", "sjE'diti kwi"},
        {"Se li trovi, mandali.", "se li trO'vi ma'ndali"},
        {"Se arrivano, mandali subito.", "se ar:i'vano ma'ndali su'bito"},
        {"Vieni qui, siediti l\xC3\xAC.", "vjE'ni kwi sjE'diti li'"},
        {"I libri usati qui costano meno.", "i li'bri uza'ti kwi kO'stano me'no"},
        {"Sono arrivati, mandali?", "so'no ar:iva'ti manda'li"},
        {"I vestiti, usati, costano meno.", "i vesti'ti uza'ti kO'stano me'no"},
        {"Siediti.", "sjedi'ti"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.text, words)), c.reading) << c.text;
    }
}

// Number words drop the tens word's vowel before uno and otto; Roman numerals read as ordinals
// where a name, a title word or "secolo" shows one, feminine after a woman's name or a feminine
// title, even those that spell a word (I, VI), but for a capital I before a plural noun.
TEST_F(ItalianData, NumbersAndRomanNumeralsInContext) {
    ASSERT_TRUE(loaded);
    const struct {
        const char *text, *reading;
    } cases[] = {
        {"21", "ventu'no"},
        {"38", "trentO't:o"},
        {"23", "ventitre'"},
        {"Papa Giovanni XXIII", "pa'pa dZ\"ova'n:i ventitreE'zimo"},
        {"il secolo XX", "i'l sE'kolo ventE'zimo"},
        {"capitolo IV", "kapi'tolo kwa'rto"},
        {"regina Elisabetta II", "redZ\"i'na elizabe't:a seko'nda"},
        {"la regina Matilde II", "la redZ\"i'na mati'lde seko'nda"},
        {"scena III", "Se'na tE'rts\"a"},
        {"Vittorio Emanuele II", "vit:O'rjo emanwe'le seko'ndo"},
        // Numerals that spell a word read as ordinals all the same; the article stays one.
        {"Umberto I", "umbE'rto pri'mo"},
        {"Caterina I", "kateri'na pri'ma"},
        {"capitolo I", "kapi'tolo pri'mo"},
        {"Pio VI", "pjo sE'sto"},
        {"I bambini", "i bambi'ni"},
        {"e I bambini", "e i bambi'ni"},
        // After a capitalised word a capital I is the article before a plural noun or
        // adjective, an ordinal before any other word.
        {"Vedo I bambini", "ve'do i bambi'ni"},
        {"Amo I libri", "a'mo i li'bri"},
        {"Umberto I fu re", "umbE'rto pri'mo fu re"},
        {"capitolo I del libro", "kapi'tolo pri'mo de'l li'bro"},
        {"Carlo I, bambini", "ka'rlo pri'mo bambi'ni"},
    };
    for (const auto &c : cases) {
        std::vector<tools::WordReading> words;
        EXPECT_EQ(scored(read(c.text, words)), c.reading) << c.text;
    }
}

TEST_F(ItalianData, TheSentencesReadCompletely) {
    ASSERT_TRUE(loaded);
    const std::vector<std::string> sentences =
        test::readDataLines(TESSIVANE_TEST_DATA "/it/sentences.txt");
    ASSERT_GE(sentences.size(), 100u);
    for (const std::string &sentence : sentences) {
        const int errorsBefore = errors();
        std::vector<tools::WordReading> words;
        read(sentence, words);
        size_t spoken = 0;
        EXPECT_EQ(test::wordsWithoutReading(words, &spoken), std::vector<std::string>{})
            << sentence;
        EXPECT_GE(spoken, 3u) << sentence;
        EXPECT_EQ(errors(), errorsBefore) << sentence;
    }
}

TEST_F(ItalianData, SentencesReadAsTheirExpectedReadings) {
    ASSERT_TRUE(loaded);
    const std::vector<test::WordRow> entries =
        test::readWordTable(TESSIVANE_TEST_DATA "/it/sentence_readings.tsv");
    ASSERT_GE(entries.size(), 40u);
    const std::vector<std::string> sentences =
        test::readDataLines(TESSIVANE_TEST_DATA "/it/sentences.txt");
    const std::set<std::string> listed(sentences.begin(), sentences.end());
    for (const test::WordRow &e : entries) {
        EXPECT_TRUE(listed.count(e.word)) << "not in sentences.txt: " << e.word;
        std::vector<tools::WordReading> words;
        EXPECT_EQ(read(e.word, words), e.reference) << e.word;
    }
}

TEST(ItalianWordList, TheDevelopmentListIsSpeltAsTheWordList) {
    const std::set<std::string> known = test::readWordList("/usr/share/dict/italian");
    if (known.empty())
        GTEST_SKIP() << "witalian is not installed";
    std::set<std::string> seen;
    for (const test::WordRow &e : test::readWordTable(TESSIVANE_TEST_DATA "/it/dev_words.tsv")) {
        EXPECT_TRUE(known.count(e.word)) << e.word;
        EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
    }
    EXPECT_GE(seen.size(), 1500u);
}

} // namespace
