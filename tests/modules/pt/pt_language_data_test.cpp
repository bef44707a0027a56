// The Portuguese text chain read as tessivane-g2p reads it, over the pt-BR and pt-PT test
// voices: each variety's development list is scored against its hand-written references, and
// sentences read as their readings written out and checked by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/g2p_suite.h"

using namespace tessivane;

namespace {

// The shares of the development lists, in tenths of a percent, read as their references: they
// only rise.
constexpr int kBrazilianFloorPermille = 1000;
// Permille keeps the floors in whole numbers: 985 asks for 98.5 percent, which is 1970 matching
// words in a list of 2000. The Brazilian floor of 1000 asks for the whole list, so there a single
// word that stops matching its reference falls below it. When the European score improves, raise
// this number with it, because a floor left behind lets a later loss of the same size through.
constexpr int kEuropeanFloorPermille = 985;

// A string literal cannot be a template argument in C++, so the path is a named array with static
// storage that G2pSuite can take as its parameter. The directory macro is itself a string literal,
// joined to the rest at compile time, so the path is fixed when the test is built and does not
// depend on the directory it is run from.
constexpr char BRAZILIAN_VOICE[] = TESSIVANE_BUILD_DIR "/voices-test/pt/voice-BR.xml";
// The voice is looked for in the build tree, so it has to be there before the tests run. Because
// the two paths are two distinct arrays, the suites over them are two distinct fixture types: a
// test chooses its variety by the fixture it names and gets that voice's reader with it.
constexpr char EUROPEAN_VOICE[] = TESSIVANE_BUILD_DIR "/voices-test/pt/voice-PT.xml";

// What a reading is scored on: its first alternative, its phonemes and the primary stress. The
// secondary stress, the end of a stress domain and the notation of alternatives (the first
// branch of a group is taken) are dropped.
std::string scored(const std::string &reading) {
    // The second argument lists the marks to drop: the comma, which is the secondary stress, and
    // byte 0xB0, the end of a stress domain. The primary stress ' is not in it and so stays, as
    // does the double quote in tS"i. Adding a character here makes the score blind to it in both
    // development lists.
    return test::firstAlternativeWithout(reading, ",\xB0");
}

// The comparator handed to the list scoring. It is looser than the plain string equality that the
// sentence and word tests below use, so a reading can count as right here and still fail there
// over a secondary stress.
bool sameScored(const std::string &reading, const std::string &reference) {
    // Both sides go through the same reduction, so a reference may be written with or without the
    // dropped marks: sele,s9n"'w and seles9n"'w are equal here. With two alternatives, a reading
    // x;y matches the reference x but not the reference y, since what follows the first
    // alternative is discarded before the comparison.
    return scored(reading) == scored(reference);
}

using BrazilianData = test::G2pSuite<BRAZILIAN_VOICE>;
using EuropeanData = test::G2pSuite<EUROPEAN_VOICE>;

// Checks the reduction by itself, with no voice and therefore no fixture. If it fails, the
// percentages of the development lists mean nothing, so look here first when both scores move at
// once.
TEST(PtScoring, TheFirstAlternativeAndItsPrimaryStressAreScored) {
    // In a<+'>su'kaX the group has an empty branch and a ' branch, divided by +; taking the first
    // leaves a, and the result is asu'kaX. In the row with a semicolon the part before it is kept
    // and loses its 0xB0, giving awtomO'vew. The row with \xC2\xB0 is the same mark in UTF-8,
    // where both bytes have to go, or a stray 0xC2 would stay in the result. An empty reading
    // stays empty.
    const struct {
        // Take care when adding a row with \xB0: a hexadecimal escape swallows the digits and the
        // letters a to f that follow it, so a phoneme such as 9 or a right behind the mark needs
        // the literal split in two at that point. In the rows here an m follows, which ends the
        // escape.
        const char *reading, *scored;
    } cases[] = {
        {"ka'z9", "ka'z9"},
        {"a<+'>su'kaX", "asu'kaX"},
        {"do,jspon\"'tus", "dojspon\"'tus"},
        {"awto\xB0mO'vew;awtomO'vew", "awtomO'vew"},
        {"awto\xC2\xB0ma'tS\"iku", "awtoma'tS\"iku"},
        {"", ""},
    };
    // The call reaches the function scored although the struct has a member of that name, because
    // the member is visible only through c. The reading is added to the message so that a failing
    // row can be found in the table.
    for (const auto &c : cases)
        EXPECT_EQ(scored(c.reading), c.scored) << c.reading;
}

// Scores a development list through the suite's voice, prints the figures and holds the floor;
// reading it reports no error.
void expectDevelopmentList(tools::G2pReader &reader, int (*errors)(), const char *list,
                           const char *language, int floorPermille) {
    // Each row pairs a word with its hand-written reference. The table is read before anything is
    // scored, so that its size can be checked first.
    const std::vector<test::WordRow> entries = test::readWordTable(list);
    // A truncated or empty list could reach its percentage with hardly a word read, so a minimum
    // size is demanded before the score is taken. ASSERT_GE returns from this helper and not from
    // the test that called it, which is enough because the callers do nothing after the call. It
    // also requires the helper to return void.
    ASSERT_GE(entries.size(), 1500u) << list;
    // The count is taken just before the list is read and compared afterwards, so what counts is
    // the difference. Errors reported earlier, for instance while the voice was loading, do not
    // fail this check; the callers test loadErrors for those.
    const int errorsBefore = errors();
    // scoreList takes sameScored as its measure of a match, so secondary stress and second
    // alternatives do not weigh on the result. The score then goes to expectListScore with the
    // floor in permille, so 985 has to be passed and not 98.5. The language is the label of the
    // printed figures.
    test::expectListScore(test::scoreList(reader, entries, sameScored, 60), language,
                          floorPermille);
    // This has to come after the scoring, since reading the list is what could raise the count. It
    // catches a word that matches its reference, or is lost among the tolerated misses, but makes
    // the reader report an error on the way.
    EXPECT_EQ(errors(), errorsBefore) << "error traces";
}

// The strictest of the list tests: with a floor of 1000 there is no margin, so a change to the
// Brazilian voice that corrects some words and breaks one other still fails. A new word may go
// into the list only once the voice reads it as its reference.
TEST_F(BrazilianData, TheDevelopmentListReadsAsItsReferences) {
    // The reader is dereferenced further down, so the test has to end here if the voice did not
    // load. An EXPECT would go on to the dereference.
    ASSERT_TRUE(loaded);
    // Kept apart from the check above because a voice can be loaded and still have reported errors
    // on the way. Being an EXPECT, it lets the list be scored all the same, so one run shows both
    // the load errors and their effect on the score.
    EXPECT_EQ(loadErrors, 0);
    // errors is passed as a function and not as a number, because the helper has to call it twice,
    // before and after the reading, to get a difference.
    expectDevelopmentList(*reader, errors, TESSIVANE_TEST_DATA "/pt/dev_words_br.tsv",
                          "Brazilian Portuguese", kBrazilianFloorPermille);
}

// The same measure over the other voice and its own list. The floor leaves 1.5 percent, so a word
// may miss its reference without failing the test; a single loss shows up in the printed figures
// before it shows up as a failure.
TEST_F(EuropeanData, TheDevelopmentListReadsAsItsReferences) {
    // Ends the test before reader is used without a voice behind it.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loadErrors, 0);
    // The list, the label and the floor belong together and have to be of the same variety as the
    // fixture: the references of one would score low against the voice of the other, which reads
    // sede with a final @ where Brazil has dZ"i.
    expectDevelopmentList(*reader, errors, TESSIVANE_TEST_DATA "/pt/dev_words_pt.tsv",
                          "European Portuguese", kEuropeanFloorPermille);
}

// The sentences of sentences.txt whose readings were written out and checked word by word read
// as written through the voice of their variety.
void expectSentenceReadings(tools::G2pReader &reader, const char *readings, size_t atLeast) {
    // The same table reader as for the development lists, but here the word column holds a whole
    // sentence and the reference column the reading of that sentence.
    const std::vector<test::WordRow> entries = test::readWordTable(readings);
    // Without a minimum, an empty table would pass, because the loop below would have nothing to
    // check. The size is a parameter because the two tables differ: the callers ask for 90
    // sentences for Brazil and 12 for Portugal.
    ASSERT_GE(entries.size(), atLeast) << readings;
    // sentences.txt is shared by both varieties, while the expected readings are kept in one table
    // for each. The sentences are loaded once, before the loop, and not for each row.
    const std::vector<std::string> sentences =
        test::readDataLines(TESSIVANE_TEST_DATA "/pt/sentences.txt");
    // A set makes the check of each row a lookup instead of a search through the lines. A sentence
    // that stands twice in sentences.txt counts once, which does no harm because only membership
    // is asked.
    const std::set<std::string> listed(sentences.begin(), sentences.end());
    // The checks in this loop are EXPECTs, so one bad sentence does not hide the ones after it,
    // and each message carries the sentence it is about.
    for (const test::WordRow &e : entries) {
        // The match is on the exact text, so a changed comma or capital in one of the two files is
        // enough to fail. A sentence edited in sentences.txt has to be edited in the reading
        // tables as well. The row is still read after a failure here, since its reading can be
        // judged on its own.
        EXPECT_TRUE(listed.count(e.word)) << "not in sentences.txt: " << e.word;
        // Declared inside the loop so that each sentence starts with an empty list and no word of
        // the previous one can end up in the joined reading.
        std::vector<tools::WordReading> words;
        // Zero is the result expected of a successful read. It is checked separately so that a
        // failed read is not mistaken for a wrong pronunciation in the comparison that follows.
        EXPECT_EQ(reader.read(e.word, words), 0) << e.word;
        // The full strings are compared, without the reduction used for the development lists:
        // secondary stress, the notation of alternatives and the way joinReadings separates the
        // words all count. A change to any of these means going over the expected tables too.
        EXPECT_EQ(tools::G2pReader::joinReadings(words), e.reference) << e.word;
    }
}

// Complements the list score: words read alone cannot show how neighbours change a reading,
// whereas here the whole sentence has to come out as written, and no share of misses is allowed.
TEST_F(BrazilianData, SentencesReadAsTheirExpectedReadings) {
    ASSERT_TRUE(loaded);
    // The 90 is a minimum and not the exact size, so sentences can be added without touching this
    // line, while a table that lost many of its rows is noticed.
    expectSentenceReadings(*reader, TESSIVANE_TEST_DATA "/pt/sentence_readings_br.tsv", 90);
}

// The same check against the Lisbon readings. Its table may cover fewer of the shared sentences,
// which is why the minimum is 12. A sentence need not have a reading in both tables.
TEST_F(EuropeanData, SentencesReadAsTheirExpectedReadings) {
    ASSERT_TRUE(loaded);
    // Raise the minimum when the table grows, so that it goes on guarding against lost rows.
    expectSentenceReadings(*reader, TESSIVANE_TEST_DATA "/pt/sentence_readings_pt.tsv", 12);
}

// A homograph in a sentence reads as the words around it choose, each row a sentence, the
// homograph in it and its reading through the voice of each variety.
struct HomographRow {
    // The word has to be written exactly as it stands in the sentence, capital included: "Sede e
    // fome no sertão." is looked up with Sede. For a number it is the piece the reader makes of
    // it, so "Vieram 21.000 pessoas." is looked up with 1. Both readings are given in a row, so
    // that a sentence added for one variety is checked in the other as well.
    const char *sentence, *word, *brazilian, *european;
};
// Much of the table works by contrast, with two sentences that differ in little and read
// differently: "Se puder, almoço." has the verb, open O, and "Se puder, o almoço." the noun,
// closed o; "Eu só jogo aos sábados." has GO'gu and "Um só jogo bastou." Go'gu. When a rule is
// changed to mend one sentence, its counterpart shows whether the rule now reaches too far. Some
// words, such as desejo, read alike as noun and verb, so their rows hold one reading throughout.
const HomographRow HOMOGRAPHS[] = {
    {"Estou morrendo de sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Muitas pessoas passam sede.", "sede", "se'dZ\"i", "se'd@"},
    {"O sal d\u00e1 sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Estamos com fome e sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Sede e fome no sert\u00e3o.", "Sede", "se'dZ\"i", "se'd@"},
    {"A sede e o museu.", "sede", "sE'dZ\"i", "sE'd@"},
    {"A empresa passou a sede para Lisboa.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Eu acordo cedo todos os dias.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Fizemos um acordo de paz.", "acordo", "ako'Xdu", "9ko'rdu"},
    {"Olho para o c\u00e9u.", "Olho", "O'Lu", "O'Lu"},
    {"Esse jogo foi bom.", "jogo", "Go'gu", "Go'gu"},
    {"Ela seca o cabelo.", "seca", "sE'k9", "sE'k9"},
    {"A seca atingiu a regi\u00e3o.", "seca", "se'k9", "se'k9"},
    {"A pol\u00edcia cerca o pr\u00e9dio.", "cerca", "sE'Xk9", "sE'rk9"},
    {"Havia cerca de dez pessoas.", "cerca", "se'Xk9", "se'rk9"},
    {"Ele escova os dentes.", "escova", "eskO'v9", "iSkO'v9"},
    {"Comprei uma escova nova.", "escova", "esko'v9", "iSko'v9"},
    {"A torre \u00e9 alta.", "torre", "to'Ri", "to'R@"},
    {"Talvez interesse a voc\u00eas.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Algo que interesse ao p\u00fablico.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Espero que o interesse seja grande.", "interesse", "in\"tere'si", "in\"t@re's@"},
    {"Caso controle a situa\u00e7\u00e3o, avise.", "controle", "kon\"trO'li", "kon\"trO'l@"},
    {"Ele para o carro na esquina.", "para", "pa'r9", "pa'r9"},
    {"O \u00f4nibus para na esta\u00e7\u00e3o.", "para", "pa'r9", "pa'r9"},
    {"Vou para casa.", "para", "pa'r9", "p9r9"},
    {"O presente \u00e9 para ela.", "para", "pa'r9", "p9r9"},
    {"Unte a forma de bolo.", "forma", "fo'Xm9", "fo'rm9"},
    {"A forma do objeto \u00e9 redonda.", "forma", "fO'Xm9", "fO'rm9"},
    {"Sei a li\u00e7\u00e3o de cor.", "cor", "kO'X", "kO'r"},
    {"Um l\u00e1pis de cor.", "cor", "ko'X", "ko'r"},
    {"Tu deste o livro ao Jo\u00e3o.", "deste", "dE'stS\"i", "dE'St@"},
    {"O livro deste autor \u00e9 bom.", "deste", "de'stS\"i", "de'St@"},
    {"Se ele desse uma resposta.", "desse", "dE'si", "dE's@"},
    {"Do oeste para o este.", "este", "E'stS\"i", "E'St@"},
    {"A linha este-oeste.", "este", "E'stS\"i", "E'St@"},
    {"Junte meia colher de arroz.", "colher", "koLE'X", "kuLE'r"},
    {"Estou a colher flores.", "colher", "koLe'X", "kuLe'r"},
    {"Sei que controle de qualidade \u00e9 essencial.", "controle", "kon\"tro'li", "kon\"tro'l@"},
    {"A casa fora constru\u00edda em 1900.", "fora", "fo'r9", "fo'r9"},
    {"Ela ficou l\u00e1 fora.", "fora", "fO'r9", "fO'r9"},
    {"O livro est\u00e1 sobre a mesa.", "sobre", "so'bri", "so'br@"},
    {"Espero que sobre tempo.", "sobre", "sO'bri", "sO'br@"},
    {"Guardo a comida para que sobre.", "sobre", "sO'bri", "sO'br@"},
    {"Conv\u00e9m lembrar que sobre o assunto nada se disse.", "sobre", "so'bri", "so'br@"},
    {"Corte Suprema decide hoje.", "Corte", "ko'XtS\"i", "ko'rt@"},
    {"Foi julgado em corte marcial.", "corte", "ko'XtS\"i", "ko'rt@"},
    {"Corte de cabelo.", "Corte", "kO'XtS\"i", "kO'rt@"},
    {"Perdi o molho de chaves.", "molho", "mO'Lu", "mO'Lu"},
    {"O molho de tomate.", "molho", "mo'Lu", "mo'Lu"},
    {"Para com isso!", "Para", "pa'r9", "pa'r9"},
    {"Os olhos dela.", "olhos", "O'Lus", "O'LuS"},
    {"Os jogos de hoje.", "jogos", "GO'gus", "GO'guS"},
    {"Um gato sem pelo.", "pelo", "pe'lu", "pe'lu"},
    {"Passou pelo parque.", "pelo", "pe'lu", "p@lu"},
    {"O gato tem pelo macio.", "pelo", "pe'lu", "pe'lu"},
    {"Ele tem pelo menos dez anos.", "pelo", "pe'lu", "p@lu"},
    {"Pelo de cabra.", "Pelo", "pe'lu", "pe'lu"},
    {"Trocou o carro dele pelo do irm\u00e3o.", "pelo", "pe'lu", "p@lu"},
    {"O c\u00e3o perdeu pelos.", "pelos", "pe'lus", "pe'luS"},
    {"Um casaco de pelos lisos.", "pelos", "pe'lus", "pe'luS"},
    {"O dobro do pre\u00e7o.", "dobro", "do'bru", "do'bru"},
    {"Eu dobro a folha.", "dobro", "dO'bru", "dO'bru"},
    {"Eu decoro a li\u00e7\u00e3o.", "decoro", "dekO'ru", "d@kO'ru"},
    {"O decoro da sess\u00e3o.", "decoro", "deko'ru", "d@ko'ru"},
    {"Eu tempero a carne.", "tempero", "ten\"pE'ru", "ten\"pE'ru"},
    {"Falta tempero a esta sopa.", "tempero", "ten\"pe'ru", "ten\"pe'ru"},
    {"O controlo da qualidade.", "controlo", "kon\"tro'lu", "kon\"tro'lu"},
    {"Eu controlo a situa\u00e7\u00e3o.", "controlo", "kon\"trO'lu", "kon\"trO'lu"},
    {"N\u00e3o h\u00e1 acordo que resolva.", "acordo", "ako'Xdu", "9ko'rdu"},
    {"Mas desejo que venhas.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Mas gosto que venhas.", "gosto", "gO'stu", "gO'Stu"},
    {"Mas gosto de ler.", "gosto", "gO'stu", "gO'Stu"},
    {"O gosto de ler.", "gosto", "go'stu", "go'Stu"},
    {"Governo do Estado anuncia medidas.", "Governo", "gove'Xnu", "guve'rnu"},
    {"Come\u00e7o do ano \u00e9 sempre dif\u00edcil.", "Come\u00e7o", "kome'su", "kume'su"},
    {"Gosto do mar.", "Gosto", "gO'stu", "gO'Stu"},
    {"Olho por olho, dente por dente.", "Olho", "o'Lu", "o'Lu"},
    {"\u00c0s vezes olho-me ao espelho.", "olho", "O'Lu", "O'Lu"},
    {"Todos os dias desejo-te sorte.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Todos os dias apoio-te.", "apoio", "apO'ju", "9pO'ju"},
    {"A m\u00e3e escova-lhe o cabelo.", "escova", "eskO'v9", "iSkO'v9"},
    {"O jogo me deixou feliz.", "jogo", "Go'gu", "Go'gu"},
    {"Quando acordo cedo, corro.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Nunca mais jogo com eles.", "jogo", "GO'gu", "GO'gu"},
    {"A roupa fica boa enquanto seca.", "seca", "sE'k9", "sE'k9"},
    {"A tinta seca rapidamente.", "seca", "sE'k9", "sE'k9"},
    {"Com for\u00e7a realmente.", "for\u00e7a", "fo'Xs9", "fo'rs9"},
    {"Mas desejo sinceramente o melhor.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Mas apoio sinceramente o plano.", "apoio", "apO'ju", "9pO'ju"},
    {"Eu s\u00f3 jogo aos s\u00e1bados.", "jogo", "GO'gu", "GO'gu"},
    {"Um s\u00f3 jogo bastou.", "jogo", "Go'gu", "Go'gu"},
    {"H\u00e1 acordo finalmente.", "acordo", "ako'Xdu", "9ko'rdu"},
    {"O posto de gasolina.", "posto", "po'stu", "po'Stu"},
    {"Eu posto fotos todos os dias.", "posto", "pO'stu", "pO'Stu"},
    {"Houve um atropelo na avenida.", "atropelo", "atrope'lu", "9trupe'lu"},
    {"N\u00e3o atropelo ningu\u00e9m.", "atropelo", "atropE'lu", "9trupE'lu"},
    {"O destro\u00e7o do navio.", "destro\u00e7o", "destro'su", "d@Stro'su"},
    {"Os destro\u00e7os do avi\u00e3o.", "destro\u00e7os", "destrO'sus", "d@StrO'suS"},
    {"A borra do caf\u00e9.", "borra", "bo'R9", "bo'R9"},
    {"Ele borra a pintura.", "borra", "bO'R9", "bO'R9"},
    {"Foi uma peleja dura.", "peleja", "pele'G9", "p@l9'G9"},
    {"Ela peleja pela vida.", "peleja", "pelE'G9", "p@lE'G9"},
    {"Ele solta o cachorro.", "solta", "sO'wt9", "sO'lt9"},
    {"A corda se solta.", "solta", "sO'wt9", "sO'lt9"},
    {"Solta o cachorro!", "Solta", "sO'wt9", "sO'lt9"},
    {"A corda est\u00e1 solta.", "solta", "so'wt9", "so'lt9"},
    {"Eu solto o c\u00e3o.", "solto", "sO'wtu", "sO'ltu"},
    {"N\u00e3o seco a roupa.", "seco", "sE'ku", "sE'ku"},
    {"Seco o cabelo.", "Seco", "sE'ku", "sE'ku"},
    {"O pano seco.", "seco", "se'ku", "se'ku"},
    {"Depois do banho seco-me com a toalha.", "seco", "sE'ku", "sE'ku"},
    {"A corda solta-se com o vento.", "solta", "sO'wt9", "sO'lt9"},
    {"O carro para e arranca.", "para", "pa'r9", "pa'r9"},
    {"Tudo o que desejo \u00e9 paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Tudo o que jogo \u00e9 xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"Mas \u00e0s vezes jogo xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"Tudo o que seca ao sol.", "seca", "sE'k9", "sE'k9"},
    {"Sempre que jogo, ganho.", "jogo", "GO'gu", "GO'gu"},
    {"Mas acordo agora.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"O jogo de ontem.", "jogo", "Go'gu", "Go'gu"},
    {"Assim que seca, guardo a roupa.", "seca", "sE'k9", "sE'k9"},
    {"Vou \u00e0 praia com a Maria.", "\u00e0", "a", "a"},
    {"Vou \u00e0 praia com a Maria.", "a", "a", "9"},
    {"Ele olha para o mar.", "olha", "O'L9", "O'L9"},
    {"O piloto do avi\u00e3o.", "piloto", "pilo'tu", "pilo'tu"},
    {"Eu piloto avi\u00f5es.", "piloto", "pilO'tu", "pilO'tu"},
    {"O esgoto da cidade.", "esgoto", "ezgo'tu", "iGgo'tu"},
    {"Jogo de cartas \u00e9 divertido.", "Jogo", "Go'gu", "Go'gu"},
    {"Jogo de novo amanh\u00e3.", "Jogo", "GO'gu", "GO'gu"},
    {"Olho de relance o jornal.", "Olho", "O'Lu", "O'Lu"},
    {"O enredo do filme.", "enredo", "en\"Re'du", "en\"Re'du"},
    {"Eu enredo a trama.", "enredo", "en\"RE'du", "en\"RE'du"},
    {"Guardo um segredo.", "segredo", "segre'du", "s@gre'du"},
    {"Um broto de feij\u00e3o.", "broto", "bro'tu", "bro'tu"},
    {"N\u00e3o esgoto a paci\u00eancia.", "esgoto", "ezgO'tu", "iGgO'tu"},
    {"Isso \u00e9 gosto de cada um.", "gosto", "go'stu", "go'Stu"},
    {"Foi erro meu.", "erro", "e'Ru", "e'Ru"},
    {"Eu mesmo acordo as crian\u00e7as.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Depois almo\u00e7o com a fam\u00edlia.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Por isso jogo xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"A cidade onde almo\u00e7o \u00e9 bonita.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Mas olho tudo com calma.", "olho", "O'Lu", "O'Lu"},
    {"Depois seca ao sol.", "seca", "sE'k9", "sE'k9"},
    {"O pano fica no varal onde seca.", "seca", "sE'k9", "sE'k9"},
    {"O sol forte seca tudo.", "seca", "sE'k9", "sE'k9"},
    {"Acho que interesse p\u00fablico vem primeiro.", "interesse", "in\"tere'si", "in\"t@re's@"},
    {"Espero que lhe sobre tempo.", "sobre", "sO'bri", "sO'br@"},
    {"A pol\u00edcia me para todo dia.", "para", "pa'r9", "pa'r9"},
    {"D\u00e1-me para comer.", "para", "pa'r9", "p9r9"},
    {"O para-brisa partiu.", "para", "pa'r9", "pa'r9"},
    {"Vieram 21.000 pessoas.", "1", "u'm9", "u'm9"},
    {"Vieram 2.000 pessoas.", "2", "du'9s", "du'9S"},
    {"Vieram 200.000 pessoas.", "duzentos", "duzen\"'t9s", "duzen\"'t9S"},
    {"Vieram 250.000 pessoas.", "duzentos", "duzen\"'t9s", "duzen\"'t9S"},
    {"Vieram 222.222 pessoas.", "duzentos", "duzen\"'t9s", "duzen\"'t9S"},
    {"Vieram 222.222 pessoas.", "2", "du'9s", "du'9S"},
    {"Chegaram 999.999 cartas.", "novecentos", "novesen\"'t9s", "nOv@sen\"'t9S"},
    {"Comprei 2 grandes casas.", "2", "du'9s", "du'9S"},
    {"Tenho 1 nova casa.", "1", "u'm9", "u'm9"},
    {"Vi 2 outras pessoas.", "2", "du'9s", "du'9S"},
    {"Comprei 2 grandes carros.", "2", "do'js", "do'jS"},
    {"Ele fora ao mercado.", "fora", "fo'r9", "fo'r9"},
    {"Deste-me o livro.", "Deste", "dE'stS\"i", "dE'St@"},
    {"Corte de Justi\u00e7a decide.", "Corte", "ko'XtS\"i", "ko'rt@"},
    {"A sede de justi\u00e7a do povo.", "sede", "se'dZ\"i", "se'd@"},
    {"A sede do governo.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Quando seco o cabelo, saio.", "seco", "sE'ku", "sE'ku"},
    {"Quando seco, o pano dobra-se.", "seco", "se'ku", "se'ku"},
    {"Depois solta o c\u00e3o.", "solta", "sO'wt9", "sO'lt9"},
    {"N\u00e3o o olho mais.", "olho", "O'Lu", "O'Lu"},
    {"Acho que o jogo foi bom.", "jogo", "Go'gu", "Go'gu"},
    {"Ela a escova todos os dias.", "escova", "eskO'v9", "iSkO'v9"},
    {"N\u00e3o o seco ao sol.", "seco", "sE'ku", "sE'ku"},
    {"Que sede!", "sede", "se'dZ\"i", "se'd@"},
    {"Que sede bonita tem a empresa.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Governo federal anuncia medidas.", "Governo", "gove'Xnu", "guve'rnu"},
    {"Acordo comercial foi assinado.", "Acordo", "ako'Xdu", "9ko'rdu"},
    {"O caso chegou \u00e0 alta corte.", "corte", "ko'XtS\"i", "ko'rt@"},
    {"A casa fora-lhe dada pelo pai.", "fora", "fo'r9", "fo'r9"},
    {"Apoio \u00e9 fundamental.", "Apoio", "apo'ju", "9po'ju"},
    {"Jogo termina empatado.", "Jogo", "Go'gu", "Go'gu"},
    {"Desemprego cresce no pa\u00eds.", "Desemprego", "dezen\"pre'gu", "d@zen\"pre'gu"},
    {"Apoio financeiro chega amanh\u00e3.", "Apoio", "apo'ju", "9po'ju"},
    {"Acordo prev\u00ea aumento.", "Acordo", "ako'Xdu", "9ko'rdu"},
    {"Eu corro e jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Leio e desejo mais.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Leio e jogo mais.", "jogo", "GO'gu", "GO'gu"},
    {"Pe\u00e7o desculpa e olho de novo.", "olho", "O'Lu", "O'Lu"},
    {"Por vezes jogo xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"\u00c0s vezes, jogo futebol.", "jogo", "GO'gu", "GO'gu"},
    {"Depois, almo\u00e7o em casa.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Espero que isso interesse.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Espero que o Estado controle os gastos.", "controle", "kon\"trO'li", "kon\"trO'l@"},
    {"Talvez o tema interesse aos jovens.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Embora o assunto interesse a muitos.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Espero que o n\u00edvel de interesse seja alto.", "interesse", "in\"tere'si", "in\"t@re's@"},
    {"O trabalho e apoio da equipe.", "apoio", "apo'ju", "9po'ju"},
    {"O sol seca e queima.", "seca", "sE'k9", "sE'k9"},
    {"A pol\u00edcia cerca e prende.", "cerca", "sE'Xk9", "sE'rk9"},
    {"Ela lava e seca.", "seca", "sE'k9", "sE'k9"},
    {"Lavo e seco a lou\u00e7a.", "seco", "sE'ku", "sE'ku"},
    {"Primeiro seco e passo a roupa.", "seco", "sE'ku", "sE'ku"},
    {"Em casa, almo\u00e7o e durmo.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"O pano seco e limpo.", "seco", "se'ku", "se'ku"},
    {"A roupa seca e dobrada.", "seca", "se'k9", "se'k9"},
    {"Vieram 1 ou 2 pessoas.", "1", "u'm9", "u'm9"},
    {"Comprei 2 ou 3 camisas.", "2", "du'9s", "du'9S"},
    {"Fiz 1 a 2 viagens.", "1", "u'm9", "u'm9"},
    {"Chegaram 200 ou 300 cartas.", "duzentos", "duzen\"'t9s", "duzen\"'t9S"},
    {"Tenho 2 ou 3 carros.", "2", "do'js", "do'jS"},
    {"Vi 1 das casas.", "1", "u'm9", "u'm9"},
    {"S\u00f3 2 das pessoas vieram.", "2", "du'9s", "du'9S"},
    {"Vi 2 dos carros.", "2", "do'js", "do'jS"},
    {"S\u00e3o 2 e meia.", "2", "du'9s", "du'9S"},
    {"\u00c0 1 e meia.", "1", "u'm9", "u'm9"},
    {"Maria seca bem a lou\u00e7a.", "seca", "sE'k9", "sE'k9"},
    {"A roupa seca depressa.", "seca", "sE'k9", "sE'k9"},
    {"Uma seca bem longa.", "seca", "se'k9", "se'k9"},
    {"O rel\u00f3gio para \u00e0s vezes.", "para", "pa'r9", "pa'r9"},
    {"J\u00e1 seco a lou\u00e7a.", "seco", "sE'ku", "sE'ku"},
    {"O pano j\u00e1 seco.", "seco", "se'ku", "se'ku"},
    {"Saio \u00e0s 2.", "2", "du'9s", "du'9S"},
    {"Trabalho das 2 \u00e0s 4.", "2", "du'9s", "du'9S"},
    {"Chego \u00e0 1.", "1", "u'm9", "u'm9"},
    {"Abre a partir da 1.", "1", "u'm9", "u'm9"},
    {"Vi-os \u00e0s 21.", "1", "u'm9", "u'm9"},
    {"Saio \u00e0s 22.", "2", "du'9s", "du'9S"},
    {"Vi 1 em cada 3 casas.", "1", "u'm9", "u'm9"},
    {"H\u00e1 2 anos.", "2", "do'js", "do'jS"},
    {"Quanto deste por isso?", "deste", "dE'stS\"i", "dE'St@"},
    {"Onde deste com ele?", "deste", "dE'stS\"i", "dE'St@"},
    {"Vi 2 em cada 10 casas.", "2", "du'9s", "du'9S"},
    {"Come com colher.", "colher", "koLE'X", "kuLE'r"},
    {"Mexa com colher de pau.", "colher", "koLE'X", "kuLE'r"},
    {"Nunca fora t\u00e3o feliz.", "fora", "fo'r9", "fo'r9"},
    {"J\u00e1 fora de casa.", "fora", "fO'r9", "fO'r9"},
    {"Fica a este de Lisboa.", "este", "E'stS\"i", "E'St@"},
    {"A cidade fica a este do rio.", "este", "E'stS\"i", "E'St@"},
    {"Dei o livro a este homem.", "este", "e'stS\"i", "e'St@"},
    {"O c\u00e3o tem muito pelo.", "pelo", "pe'lu", "pe'lu"},
    {"Pelo e pele de animais.", "Pelo", "pe'lu", "pe'lu"},
    {"Os gatos largam pelos e penas.", "pelos", "pe'lus", "pe'luS"},
    {"H\u00e1 pelos no sof\u00e1.", "pelos", "pe'lus", "pe'luS"},
    {"H\u00e1 pelos vistos problemas.", "pelos", "pe'lus", "p@luS"},
    {"A pele do rosto.", "pele", "pE'li", "pE'l@"},
    {"A costa este dos Estados Unidos.", "este", "E'stS\"i", "E'St@"},
    {"Na zona este.", "este", "E'stS\"i", "E'St@"},
    {"A costa este ver\u00e3o est\u00e1 cheia.", "este", "e'stS\"i", "e'St@"},
    {"A empresa tem sede social em Lisboa.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Tem sede pr\u00f3pria no centro.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Tenho sede de \u00e1gua.", "sede", "se'dZ\"i", "se'd@"},
    {"Eu c\u00e1 jogo \u00e0 bola.", "jogo", "GO'gu", "GO'gu"},
    {"Deixe o feij\u00e3o de molho.", "molho", "mO'Lu", "mO'Lu"},
    {"O feij\u00e3o fica de molho.", "molho", "mO'Lu", "mO'Lu"},
    {"Um pouco de molho.", "molho", "mo'Lu", "mo'Lu"},
    {"Que interesse tem isso?", "interesse", "in\"tere'si", "in\"t@re's@"},
    {"Que controle temos?", "controle", "kon\"tro'li", "kon\"tro'l@"},
    {"Espero que interesse.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"O vento solta as folhas.", "solta", "sO'wt9", "sO'lt9"},
    {"A m\u00e3o solta a corda.", "solta", "sO'wt9", "sO'lt9"},
    {"Deixei a corda solta ao vento.", "solta", "so'wt9", "so'lt9"},
    {"Gosto n\u00e3o se discute.", "Gosto", "go'stu", "go'Stu"},
    {"Acordo n\u00e3o sai.", "Acordo", "ako'Xdu", "9ko'rdu"},
    {"Desejo n\u00e3o ser incomodado.", "Desejo", "deze'Gu", "d@z9'Gu"},
    {"Apoio total \u00e0 greve.", "Apoio", "apo'ju", "9po'ju"},
    {"Olho vivo.", "Olho", "o'Lu", "o'Lu"},
    {"Erro fatal ou irrecuper\u00e1vel.", "Erro", "e'Ru", "e'Ru"},
    {"Erro grave no sistema.", "Erro", "e'Ru", "e'Ru"},
    {"S\u00f3 1 vez.", "1", "u'm9", "u'm9"},
    {"Foi 1 s\u00f3 vez.", "1", "u'm9", "u'm9"},
    {"Vi 2 mulheres.", "2", "du'9s", "du'9S"},
    {"Vi 2 mulheres.", "mulheres", "muLE'ris", "muLE'r@S"},
    {"Tenho 2 irm\u00e3s.", "2", "du'9s", "du'9S"},
    {"Teve 1 filha.", "1", "u'm9", "u'm9"},
    {"Li 1.001 noites.", "1", "u'm9", "u'm9"},
    {"H\u00e1 2 m\u00e3es.", "2", "du'9s", "du'9S"},
    {"H\u00e1 2 dias.", "2", "do'js", "do'jS"},
    {"Tenho 2 problemas.", "2", "do'js", "do'jS"},
    {"Vi 2 m\u00e3os.", "2", "du'9s", "du'9S"},
    {"Tenho 2 cora\u00e7\u00f5es.", "2", "do'js", "do'jS"},
    {"H\u00e1 2 raz\u00f5es.", "2", "du'9s", "du'9S"},
    {"Tomei 1 decis\u00e3o.", "1", "u'm9", "u'm9"},
    {"Se fora poss\u00edvel, iria.", "fora", "fo'r9", "fo'r9"},
    {"Como se fora um rei.", "fora", "fo'r9", "fo'r9"},
    {"Colher de pau \u00e9 \u00fatil.", "Colher", "koLE'X", "kuLE'r"},
    {"Hora de colher arroz.", "colher", "koLe'X", "kuLe'r"},
    {"Essa op\u00e7\u00e3o for\u00e7a man a exibir tudo.", "for\u00e7a", "fO'Xs9", "fO'rs9"},
    {"A for\u00e7a de um a outro.", "for\u00e7a", "fo'Xs9", "fo'rs9"},
    {"Espero que tamb\u00e9m interesse aos jovens.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Amanh\u00e3 cedo acordo \u00e0s seis.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"A tinta que seca r\u00e1pido.", "seca", "sE'k9", "sE'k9"},
    {"Ela mesma seca a roupa.", "seca", "sE'k9", "sE'k9"},
    {"A mesma for\u00e7a.", "for\u00e7a", "fo'Xs9", "fo'rs9"},
    {"Erro meu.", "Erro", "e'Ru", "e'Ru"},
    {"Jogo nosso.", "Jogo", "Go'gu", "Go'gu"},
    {"O pa\u00eds que governo.", "governo", "govE'Xnu", "guvE'rnu"},
    {"O que sobre fica para voc\u00ea.", "sobre", "sO'bri", "sO'br@"},
    {"De este a oeste.", "este", "E'stS\"i", "E'St@"},
    {"De oeste a este.", "este", "E'stS\"i", "E'St@"},
    {"A leste e a este.", "este", "E'stS\"i", "E'St@"},
    {"Fica a norte e a este.", "este", "E'stS\"i", "E'St@"},
    {"O vento sopra de norte e este.", "este", "E'stS\"i", "E'St@"},
    {"Entre o sul e este, o mar.", "este", "E'stS\"i", "E'St@"},
    {"O norte e este lugar.", "este", "e'stS\"i", "e'St@"},
    {"N\u00e3o desse jeito.", "desse", "de'si", "de's@"},
    {"Sede fortes e corajosos.", "Sede", "se'dZ\"i", "se'd@"},
    {"Leve a forma ao forno.", "forma", "fo'Xm9", "fo'rm9"},
    {"Unte a forma com manteiga.", "forma", "fo'Xm9", "fo'rm9"},
    {"Despeje na forma untada.", "forma", "fo'Xm9", "fo'rm9"},
    {"A vida que desejo \u00e9 simples.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"A comida que almo\u00e7o \u00e9 simples.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Quanto desejo voltar!", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Eu sempre seco o cabelo.", "seco", "sE'ku", "sE'ku"},
    {"Eu mesmo seco.", "seco", "sE'ku", "sE'ku"},
    {"Pelo do gato no sof\u00e1.", "Pelo", "pe'lu", "pe'lu"},
    {"Pelos do c\u00e3o por toda a casa.", "Pelos", "pe'lus", "pe'luS"},
    {"\u00c0 noite, jogo xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"Depois do almo\u00e7o, jogo cartas.", "jogo", "GO'gu", "GO'gu"},
    {"Gosto amargo na boca.", "Gosto", "go'stu", "go'Stu"},
    {"Desejo ardente.", "Desejo", "deze'Gu", "d@z9'Gu"},
    {"Apelo urgente.", "Apelo", "ape'lu", "9pe'lu"},
    {"Acordo cansado.", "Acordo", "akO'Xdu", "9kO'rdu"},
    {"Embora sobre comida, ningu\u00e9m come.", "sobre", "sO'bri", "sO'br@"},
    {"Caso sobre tempo, vamos.", "sobre", "sO'bri", "sO'br@"},
    {"Um caso sobre dinheiro.", "sobre", "so'bri", "so'br@"},
    {"Vento de este.", "este", "E'stS\"i", "E'St@"},
    {"Antes de este ser aprovado.", "este", "e'stS\"i", "e'St@"},
    {"Molho ingl\u00eas.", "Molho", "mo'Lu", "mo'Lu"},
    {"Onde para o \u00f4nibus?", "para", "pa'r9", "pa'r9"},
    {"Veio 1 pessoa.", "1", "u'm9", "u'm9"},
    {"Mudou 1 clima.", "1", "un\"", "un\""},
    {"Vieram 2 poetas.", "2", "do'js", "do'jS"},
    {"Sei que erro \u00e0s vezes.", "erro", "E'Ru", "E'Ru"},
    {"O erro \u00e0s vezes acontece.", "erro", "e'Ru", "e'Ru"},
    {"Toda manh\u00e3 acordo \u00e0s seis.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Amanh\u00e3 de manh\u00e3 apelo ao juiz.", "apelo", "apE'lu", "9pE'lu"},
    {"Aqui jogo eu.", "jogo", "GO'gu", "GO'gu"},
    {"S\u00f3 desejo paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"S\u00f3 jogo xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"Um s\u00f3 desejo.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Sim, apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Governo e oposi\u00e7\u00e3o.", "Governo", "gove'Xnu", "guve'rnu"},
    {"Jogo e canto.", "Jogo", "GO'gu", "GO'gu"},
    {"Foste tu que deste.", "deste", "dE'stS\"i", "dE'St@"},
    {"Gosto mais daquele do que deste.", "deste", "de'stS\"i", "de'St@"},
    {"Quem me dera que desse.", "desse", "dE'si", "dE's@"},
    {"Embora desse trabalho.", "desse", "dE'si", "dE's@"},
    {"Antes que desse tempo.", "desse", "dE'si", "dE's@"},
    {"Prefiro aquele do que desse.", "desse", "de'si", "de's@"},
    {"Pelos grisalhos.", "Pelos", "pe'lus", "pe'luS"},
    {"Dizer de cor.", "cor", "kO'X", "kO'r"},
    {"O que eu mais desejo \u00e9 paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"O que eu mais apoio \u00e9 a paz.", "apoio", "apO'ju", "9pO'ju"},
    {"Por que erro tanto?", "erro", "E'Ru", "E'Ru"},
    {"Nem gosto disso.", "gosto", "gO'stu", "gO'Stu"},
    {"Nem apoio nem critico.", "apoio", "apO'ju", "9pO'ju"},
    {"Mal acordo e j\u00e1 trabalho.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"O mal acordo.", "acordo", "ako'Xdu", "9ko'rdu"},
    {"Ora jogo, ora leio.", "jogo", "GO'gu", "GO'gu"},
    {"Falta 1 parte.", "1", "u'm9", "u'm9"},
    {"Comprei 1 flor.", "1", "u'm9", "u'm9"},
    {"Ouvi 2 vozes.", "vozes", "vO'zis", "vO'z@S"},
    {"Andei 21 km.", "km", "kilo'metrus", "kilo'm@truS"},
    {"Custa 101 \u20ac.", "\u20ac", "e'wrus", "e'wruS"},
    {"Andei 1 km.", "km", "kilo'metru", "kilo'm@tru"},
    {"Sinto uma sede enorme.", "sede", "se'dZ\"i", "se'd@"},
    {"Estou com uma sede!", "sede", "se'dZ\"i", "se'd@"},
    {"Tem uma sede em Lisboa.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Sede bem-vindos.", "Sede", "se'dZ\"i", "se'd@"},
    {"Eu fecho a porta.", "fecho", "fE'Su", "fE'Su"},
    {"O espelho partiu.", "espelho", "espe'Lu", "iSp9'Lu"},
    {"Eu aparelho o barco.", "aparelho", "aparE'Lu", "9p9rE'Lu"},
    {"Isso nos for\u00e7a a agir.", "for\u00e7a", "fO'Xs9", "fO'rs9"},
    {"O medo que nos cerca.", "cerca", "sE'Xk9", "sE'rk9"},
    {"Algo que nos interesse.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Talvez nos interesse.", "interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Era maior do que fora.", "fora", "fo'r9", "fo'r9"},
    {"Ele disse que fora ao m\u00e9dico.", "fora", "fo'r9", "fo'r9"},
    {"Quem dera que fora verdade.", "fora", "fo'r9", "fo'r9"},
    {"Ficaram todos fora.", "fora", "fO'r9", "fO'r9"},
    {"Pelo curto.", "Pelo", "pe'lu", "pe'lu"},
    {"Pelos longos e brilhantes.", "Pelos", "pe'lus", "pe'luS"},
    {"Pelo curto prazo.", "Pelo", "pe'lu", "p@lu"},
    {"Depois seco tudo.", "seco", "sE'ku", "sE'ku"},
    {"Sempre seco o ch\u00e3o.", "seco", "sE'ku", "sE'ku"},
    {"O clima \u00e9 sempre seco.", "seco", "se'ku", "se'ku"},
    {"Um vinho seco bem gelado.", "seco", "se'ku", "se'ku"},
    {"Solta tudo!", "Solta", "sO'wt9", "sO'lt9"},
    {"A coisa que mais desejo \u00e9 paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"A coisa que mais apoio \u00e9 a paz.", "apoio", "apO'ju", "9pO'ju"},
    {"\u00c9 o jogo que menos gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"O clube pelo qual jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Qual jogo?", "jogo", "Go'gu", "Go'gu"},
    {"Coloque a massa na forma.", "forma", "fo'Xm9", "fo'rm9"},
    {"Despeje a mistura numa forma.", "forma", "fo'Xm9", "fo'rm9"},
    {"Leve a forma \u00e0 geladeira.", "forma", "fo'Xm9", "fo'rm9"},
    {"Tire o bolo da forma.", "forma", "fo'Xm9", "fo'rm9"},
    {"O bolo saiu da forma.", "forma", "fo'Xm9", "fo'rm9"},
    {"Ele saiu da forma de pensar antiga.", "forma", "fO'Xm9", "fO'rm9"},
    {"D\u00ea \u00e0 massa a forma de uma bola.", "forma", "fO'Xm9", "fO'rm9"},
    {"D. Manuela chegou.", "D.", "do'n9", "do'n9"},
    {"A D. Rosa chegou.", "D.", "do'n9", "do'n9"},
    {"D. Pedro chegou.", "D.", "don\"", "don\""},
    {"A roupa, a qual seca ao sol.", "seca", "sE'k9", "sE'k9"},
    {"No ver\u00e3o, seca em horas.", "seca", "sE'k9", "sE'k9"},
    {"Qual for\u00e7a?", "for\u00e7a", "fo'Xs9", "fo'rs9"},
    {"Quem a for\u00e7a?", "for\u00e7a", "fO'Xs9", "fO'rs9"},
    {"Ningu\u00e9m a seca.", "seca", "sE'k9", "sE'k9"},
    {"Jogo decisivo hoje.", "Jogo", "Go'gu", "Go'gu"},
    {"Olho m\u00e1gico.", "Olho", "o'Lu", "o'Lu"},
    {"Uma carga de 1 significa isso.", "1", "un\"", "un\""},
    {"Peso ideal.", "Peso", "pe'zu", "pe'zu"},
    {"Gosto musical.", "Gosto", "go'stu", "go'Stu"},
    {"Erro impede vota\u00e7\u00e3o.", "Erro", "e'Ru", "e'Ru"},
    {"Desejo move o mundo.", "Desejo", "deze'Gu", "d@z9'Gu"},
    {"At\u00e9 gosto disso.", "gosto", "gO'stu", "gO'Stu"},
    {"At\u00e9 o jogo.", "jogo", "Go'gu", "Go'gu"},
    {"Por acaso gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"De repente acordo.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"No fundo desejo paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"No fundo apoio a paz.", "apoio", "apO'ju", "9pO'ju"},
    {"Sem querer erro.", "erro", "E'Ru", "E'Ru"},
    {"Interesse-se por isso.", "Interesse", "in\"terE'si", "in\"t@rE's@"},
    {"Controle-se!", "Controle", "kon\"trO'li", "kon\"trO'l@"},
    {"Jogo bola.", "Jogo", "GO'gu", "GO'gu"},
    {"Erro custa caro.", "Erro", "e'Ru", "e'Ru"},
    {"Quanto mais jogo, mais gosto.", "jogo", "GO'gu", "GO'gu"},
    {"Quanto mais jogo, mais gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"Quanto menos erro, melhor.", "erro", "E'Ru", "E'Ru"},
    {"Quanto mais dinheiro, mais apoio.", "apoio", "apo'ju", "9po'ju"},
    {"Eu concordo e apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Eu gosto e jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Eu tenho apoio e desejo.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Eu n\u00e3o apoio nem desejo.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Eu n\u00e3o apoio nem jogo.", "jogo", "GO'gu", "GO'gu"},
    {"N\u00e3o h\u00e1 apoio nem desejo.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Nem jogo nem erro.", "erro", "E'Ru", "E'Ru"},
    {"Com quem almo\u00e7o?", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Quem n\u00e3o para cansa.", "para", "pa'r9", "pa'r9"},
    {"Ele n\u00e3o para por nada.", "para", "pa'r9", "pa'r9"},
    {"Se n\u00e3o fora a chuva.", "fora", "fo'r9", "fo'r9"},
    {"Se n\u00e3o fora daqui.", "fora", "fO'r9", "fO'r9"},
    {"Disse que fora ela.", "fora", "fo'r9", "fo'r9"},
    {"Sopra o vento este.", "este", "E'stS\"i", "E'St@"},
    {"Que sede que eu tenho!", "sede", "se'dZ\"i", "se'd@"},
    {"Que cada um controle o seu.", "controle", "kon\"trO'li", "kon\"trO'l@"},
    {"Mesmo assim, gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"No entanto, desejo paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"No entanto, apoio a paz.", "apoio", "apO'ju", "9pO'ju"},
    {"Com certeza apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Na verdade jogo pouco.", "jogo", "GO'gu", "GO'gu"},
    {"Um jogo de verdade.", "jogo", "Go'gu", "Go'gu"},
    {"Eu, que jogo, sei.", "jogo", "GO'gu", "GO'gu"},
    {"Pelo menos erro pouco.", "erro", "E'Ru", "E'Ru"},
    {"Pelo menos o erro.", "erro", "e'Ru", "e'Ru"},
    {"Solto gargalhadas.", "Solto", "sO'wtu", "sO'ltu"},
    {"Solta gargalhadas.", "Solta", "sO'wt9", "sO'lt9"},
    {"Ficou solto dias.", "solto", "so'wtu", "so'ltu"},
    {"Depois de lavar, seco a roupa.", "seco", "sE'ku", "sE'ku"},
    {"Ao chegar, seco as m\u00e3os.", "seco", "sE'ku", "sE'ku"},
    {"Se puder, solto os c\u00e3es.", "solto", "sO'wtu", "sO'ltu"},
    {"Primeiro lavo, depois seco.", "seco", "sE'ku", "sE'ku"},
    {"Corro, depois solto.", "solto", "sO'wtu", "sO'ltu"},
    {"Lavo, seco.", "seco", "sE'ku", "sE'ku"},
    {"A roupa que seco.", "seco", "sE'ku", "sE'ku"},
    {"O vinho \u00e9 mais doce que seco.", "seco", "se'ku", "se'ku"},
    {"O modo como seco.", "seco", "sE'ku", "sE'ku"},
    {"A forma como solto o c\u00e3o.", "solto", "sO'wtu", "sO'ltu"},
    {"O pano, depois seco, dobra-se.", "seco", "se'ku", "se'ku"},
    {"Aqui almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Aqui apoio n\u00e3o falta.", "apoio", "apo'ju", "9po'ju"},
    {"Em casa almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Aos domingos jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Aos domingos jogo de futebol na TV.", "jogo", "Go'gu", "Go'gu"},
    {"Todos os dias jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Hoje em dia jogo pouco.", "jogo", "GO'gu", "GO'gu"},
    {"Eu, sinceramente, apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Eu, por exemplo, gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"Sinceramente, desejo paz.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Sinceramente, apoio a paz.", "apoio", "apO'ju", "9pO'ju"},
    {"Certamente apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Infelizmente, erro meu.", "erro", "e'Ru", "e'Ru"},
    {"O comboio para \u00e0s seis.", "para", "pa'r9", "pa'r9"},
    {"O rel\u00f3gio para ao meio-dia.", "para", "pa'r9", "pa'r9"},
    {"Vem para ao p\u00e9 de mim.", "para", "pa'r9", "p9r9"},
    {"A m\u00e1quina para sozinha.", "para", "pa'r9", "pa'r9"},
    {"Agora que almo\u00e7o em casa.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Depois que o jogo acabou.", "jogo", "Go'gu", "Go'gu"},
    {"Se calhar jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Afinal, gosto.", "gosto", "gO'stu", "gO'Stu"},
    {"Afinal gosto disso.", "gosto", "gO'stu", "gO'Stu"},
    {"Gosto bastante.", "Gosto", "gO'stu", "gO'Stu"},
    {"Gosto bastante amargo.", "Gosto", "go'stu", "go'Stu"},
    {"Se puder, almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Como disse, apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"De qualquer modo, jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Se puder, o almo\u00e7o.", "almo\u00e7o", "awmo'su", "almo'su"},
    {"Se puder, almo\u00e7o em casa.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Quando posso, jogo com eles.", "jogo", "GO'gu", "GO'gu"},
    {"Se puder, almo\u00e7o de neg\u00f3cios.", "almo\u00e7o", "awmo'su", "almo'su"},
    {"Aquilo fora um erro.", "fora", "fo'r9", "fo'r9"},
    {"Isso fora de quest\u00e3o.", "fora", "fO'r9", "fO'r9"},
    {"O que antes fora uma aldeia.", "fora", "fo'r9", "fo'r9"},
    {"Antes fora pior.", "fora", "fo'r9", "fo'r9"},
    {"Sei-o de cor.", "cor", "kO'X", "kO'r"},
    {"Como jogo isto?", "jogo", "GO'gu", "GO'gu"},
    {"Como erro tanto?", "erro", "E'Ru", "E'Ru"},
    {"Como jogo, prefiro o xadrez.", "jogo", "Go'gu", "Go'gu"},
    {"O modo como jogo.", "jogo", "GO'gu", "GO'gu"},
    {"A maneira como almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"O jeito como apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Tudo quanto desejo.", "desejo", "deze'Gu", "d@z9'Gu"},
    {"Tudo quanto jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Eu cedo o meu lugar.", "cedo", "sE'du", "sE'du"},
    {"Nunca cedo.", "cedo", "sE'du", "sE'du"},
    {"N\u00e3o cedo \u00e0s press\u00f5es.", "cedo", "sE'du", "sE'du"},
    {"Eu lhe cedo a vez.", "cedo", "sE'du", "sE'du"},
    {"Cedo-lhe o lugar.", "Cedo", "sE'du", "sE'du"},
    {"Eu acordo cedo.", "cedo", "se'du", "se'du"},
    {"Deito-me cedo.", "cedo", "se'du", "se'du"},
    {"N\u00e3o acordo cedo.", "cedo", "se'du", "se'du"},
    {"\u00c9 cedo demais.", "cedo", "se'du", "se'du"},
    {"Eu escovo os dentes.", "escovo", "eskO'vu", "iSkO'vu"},
    {"Eu nego tudo.", "nego", "nE'gu", "nE'gu"},
    {"Eu prezo a verdade.", "prezo", "prE'zu", "prE'zu"},
    {"Eu rezo todos os dias.", "rezo", "RE'zu", "RE'zu"},
    {"O vento sopra forte.", "sopra", "sO'pr9", "sO'pr9"},
    {"Tanto quanto jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Tanto quanto o jogo.", "jogo", "Go'gu", "Go'gu"},
    {"Do que gosto, nada sobra.", "gosto", "gO'stu", "gO'Stu"},
    {"Mais do que gosto, \u00e9 amor.", "gosto", "go'stu", "go'Stu"},
    {"Olho direito.", "Olho", "o'Lu", "o'Lu"},
    {"Peso morto.", "Peso", "pe'zu", "pe'zu"},
    {"Erro humano.", "Erro", "e'Ru", "e'Ru"},
    {"Desejo secreto.", "Desejo", "deze'Gu", "d@z9'Gu"},
    {"Controlo remoto.", "Controlo", "kon\"tro'lu", "kon\"tro'lu"},
    {"Controlo remoto da televis\u00e3o.", "Controlo", "kon\"tro'lu", "kon\"tro'lu"},
    {"Peso bruto.", "Peso", "pe'zu", "pe'zu"},
    {"Peso l\u00edquido.", "Peso", "pe'zu", "pe'zu"},
    {"Erro comum.", "Erro", "e'Ru", "e'Ru"},
    {"Emprego fixo.", "Emprego", "en\"pre'gu", "en\"pre'gu"},
    {"Vi 1 planeta.", "1", "un\"", "un\""},
    {"Comprei 1 garrafa de vinho.", "1", "u'm9", "u'm9"},
    {"Falta 1 cadeira.", "1", "u'm9", "u'm9"},
    {"Vi 1 ave.", "1", "u'm9", "u'm9"},
    {"Vi 1 nuvem.", "1", "u'm9", "u'm9"},
    {"Comi 1 ma\u00e7\u00e3.", "1", "u'm9", "u'm9"},
    {"H\u00e1 1 problema.", "1", "un\"", "un\""},
    {"Em 1945 havia 2 mil pessoas.", "novecentos", "novesen\"'tus", "nOv@sen\"'tuS"},
    {"Em 2017 havia 16 alunos.", "2", "do'js", "do'jS"},
    {"S\u00e1bado jogo.", "jogo", "GO'gu", "GO'gu"},
    {"S\u00e1bado jogo de futebol.", "jogo", "Go'gu", "Go'gu"},
    {"Esta noite jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Esta noite h\u00e1 jogo.", "jogo", "Go'gu", "Go'gu"},
    {"Uma vez por semana jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Ao fim de semana jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Depois do almo\u00e7o jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Depois do meu jogo, descanso.", "jogo", "Go'gu", "Go'gu"},
    {"Antes do jantar jogo.", "jogo", "GO'gu", "GO'gu"},
    {"\u00c0s sete acordo.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"\u00c0s sete o jogo come\u00e7a.", "jogo", "Go'gu", "Go'gu"},
    {"\u00c0s seis da manh\u00e3 acordo.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Por volta das sete acordo.", "acordo", "akO'Xdu", "9kO'rdu"},
    {"Desde crian\u00e7a jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Desde o jogo, nada mudou.", "jogo", "Go'gu", "Go'gu"},
    {"H\u00e1 muito tempo jogo.", "jogo", "GO'gu", "GO'gu"},
    {"H\u00e1 muito tempo o jogo acabou.", "jogo", "Go'gu", "Go'gu"},
    {"Em janeiro jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Em janeiro o jogo recome\u00e7a.", "jogo", "Go'gu", "Go'gu"},
    {"No Brasil jogo.", "jogo", "GO'gu", "GO'gu"},
    {"No Brasil jogo de cintura \u00e9 essencial.", "jogo", "Go'gu", "Go'gu"},
    {"No pr\u00f3ximo s\u00e1bado jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Na pr\u00f3xima semana jogo.", "jogo", "GO'gu", "GO'gu"},
    {"No pr\u00f3ximo s\u00e1bado h\u00e1 jogo.", "jogo", "Go'gu", "Go'gu"},
    {"Pela manh\u00e3 jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Pela manh\u00e3 o almo\u00e7o atrasa.", "almo\u00e7o", "awmo'su", "almo'su"},
    {"Ao meio-dia almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Daqui a pouco almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Daqui a uma hora almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Dentro de uma hora almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Daqui a pouco o jogo come\u00e7a.", "jogo", "Go'gu", "Go'gu"},
    {"Em breve jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Em breve o jogo come\u00e7a.", "jogo", "Go'gu", "Go'gu"},
    {"Com eles jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Com os amigos jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Com o meu jogo, ganho.", "jogo", "Go'gu", "Go'gu"},
    {"Com muito apoio, vencemos.", "apoio", "apo'ju", "9po'ju"},
    {"Neste momento almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Nesta altura jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Neste momento o jogo para.", "jogo", "Go'gu", "Go'gu"},
    {"Este fim de semana jogo.", "jogo", "GO'gu", "GO'gu"},
    {"Este fim de semana h\u00e1 jogo.", "jogo", "Go'gu", "Go'gu"},
    {"Tanto jogo como leio.", "jogo", "GO'gu", "GO'gu"},
    {"Tanto almo\u00e7o como janto.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Ela olha e for\u00e7a.", "for\u00e7a", "fO'Xs9", "fO'rs9"},
    {"Ele pede e for\u00e7a.", "for\u00e7a", "fO'Xs9", "fO'rs9"},
    {"O jogo e for\u00e7a.", "for\u00e7a", "fo'Xs9", "fo'rs9"},
    {"Sei l\u00e1 que jogo \u00e9.", "jogo", "Go'gu", "Go'gu"},
    {"Quem sabe que jogo \u00e9?", "jogo", "Go'gu", "Go'gu"},
    {"Pergunto que erro foi.", "erro", "e'Ru", "e'Ru"},
    {"O que jogo \u00e9 xadrez.", "jogo", "GO'gu", "GO'gu"},
    {"Jogo limpo.", "Jogo", "Go'gu", "Go'gu"},
    {"Jogo sujo.", "Jogo", "Go'gu", "Go'gu"},
    {"Estou sem sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Fiquei sem sede.", "sede", "se'dZ\"i", "se'd@"},
    {"A empresa ficou sem sede.", "sede", "sE'dZ\"i", "sE'd@"},
    {"A \u00e1gua sacia a sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Bebi para saciar a sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Uma sede insaci\u00e1vel.", "sede", "se'dZ\"i", "se'd@"},
    {"Eu n\u00e3o cedo.", "cedo", "sE'du", "sE'du"},
    {"N\u00e3o cedo nada.", "cedo", "sE'du", "sE'du"},
    {"Cedo o meu lugar.", "Cedo", "sE'du", "sE'du"},
    {"Cedo a palavra ao deputado.", "Cedo", "sE'du", "sE'du"},
    {"Chegou cedo a casa.", "cedo", "se'du", "se'du"},
    {"Cedo ou tarde.", "Cedo", "se'du", "se'du"},
    {"N\u00e3o cedo demais.", "cedo", "se'du", "se'du"},
    {"Tenho 1 foto.", "1", "u'm9", "u'm9"},
    {"Tenho 2 fotos.", "2", "du'9s", "du'9S"},
    {"Vi 2 tribos.", "2", "du'9s", "du'9S"},
    {"Tenho 2 motos.", "2", "du'9s", "du'9S"},
    {"Prezo e apoio a liberdade.", "apoio", "apO'ju", "9pO'ju"},
    {"Escovo e almo\u00e7o.", "almo\u00e7o", "awmO'su", "almO'su"},
    {"Nego e erro.", "erro", "E'Ru", "E'Ru"},
    {"O jogo e o apoio.", "apoio", "apo'ju", "9po'ju"},
    {"Escovo e seco o cabelo.", "seco", "sE'ku", "sE'ku"},
    {"Talvez desse.", "desse", "dE'si", "dE's@"},
    {"Caso desse erro, avisava.", "desse", "dE'si", "dE's@"},
    {"Talvez desse modo.", "desse", "de'si", "de's@"},
    {"No ver\u00e3o jogo t\u00e9nis.", "jogo", "GO'gu", "GO'gu"},
    {"No meu jogo t\u00e9nis.", "jogo", "Go'gu", "Go'gu"},
    {"Gosto, sim.", "Gosto", "gO'stu", "gO'Stu"},
    {"Gosto, muito.", "Gosto", "gO'stu", "gO'Stu"},
    {"Tenho 1 foto.", "foto", "fO'tu", "fO'tu"},
    {"O sal provoca sede.", "sede", "se'dZ\"i", "se'd@"},
    {"O calor causa sede.", "sede", "se'dZ\"i", "se'd@"},
    {"A empresa causa problemas na sede.", "sede", "sE'dZ\"i", "sE'd@"},
    {"A sede aperta.", "sede", "se'dZ\"i", "se'd@"},
    {"A sede mudou.", "sede", "sE'dZ\"i", "sE'd@"},
    {"Estou cheio de sede.", "sede", "se'dZ\"i", "se'd@"},
    {"Que Deus o controle.", "controle", "kon\"trO'li", "kon\"trO'l@"},
    {"Quero que o controle funcione.", "controle", "kon\"tro'li", "kon\"tro'l@"},
    {"J\u00e1 o apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Ainda o apoio.", "apoio", "apO'ju", "9pO'ju"},
    {"Sempre o apoio em tudo.", "apoio", "apO'ju", "9pO'ju"},
    {"Sempre o apoio da fam\u00edlia.", "apoio", "apo'ju", "9po'ju"},
    {"J\u00e1 o apoio \u00e9 pouco.", "apoio", "apo'ju", "9po'ju"},
    {"Forre a forma com papel.", "forma", "fo'Xm9", "fo'rm9"},
};

// The reading of `word` in the reading of `sentence`, or "(missing)".
std::string readingOf(tools::G2pReader &reader, const char *sentence, const char *word) {
    // The sentence is read whole, even though a single word is wanted, because the choice depends
    // on the neighbours. In "Comprei 2 grandes casas." the 2 is du'9s and in "Comprei 2 grandes
    // carros." do'js: the noun decides, across the adjective between them.
    std::vector<tools::WordReading> words;
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns a string. After a failed read the search still runs over whatever words were
    // filled in.
    EXPECT_EQ(reader.read(sentence, words), 0) << sentence;
    // The first word that is equal wins, so a row speaks for the first occurrence in its sentence.
    // The comparison is exact: in "Vou à praia com a Maria." the entry a passes over à and finds
    // the later a, and in "Olho por olho, dente por dente." the entry Olho finds the first word,
    // not the second. To test a later occurrence, write a sentence in which it comes first or is
    // spelt differently.
    for (const tools::WordReading &w : words)
        if (w.word == word)
            return w.xsc;
    // No row expects this text, so a word that is not found fails the comparison and shows the
    // reason in the message. It usually means that the row spells the word differently from the
    // reader's list, or that the reader divided the text in another way.
    return "(missing)";
}

// Takes the Brazilian column. Some pairs cannot tell a right choice from a wrong one here: para is
// pa'r9 as verb and as preposition, and pelo is pe'lu as noun and as contraction. For those the
// European test below is the one that checks the decision.
TEST_F(BrazilianData, HomographsReadAsTheirSentenceChooses) {
    ASSERT_TRUE(loaded);
    // Every row is tried even after a failure, so one run shows how many sentences a changed rule
    // affects. Two rows can share a sentence, as "Quanto mais jogo, mais gosto." does for jogo and
    // gosto; the expected reading in the message then tells which of them failed.
    for (const HomographRow &r : HOMOGRAPHS)
        EXPECT_EQ(readingOf(*reader, r.sentence, r.word), r.brazilian) << r.sentence;
}

// Takes the European column, where para is p9r9 as a preposition and pa'r9 as a verb, and pelo is
// p@lu as a contraction and pe'lu as a noun. Numbers are checked here too: the hundreds agree with
// a counted noun, nOv@sen"'t9S in "Chegaram 999.999 cartas.", but not in the year of "Em 1945
// havia 2 mil pessoas.", nOv@sen"'tuS.
TEST_F(EuropeanData, HomographsReadAsTheirSentenceChooses) {
    ASSERT_TRUE(loaded);
    // The same sentences as for Brazil, judged by the last column. A row that fails in both tests
    // points to the choice of homograph, one that fails in a single test rather to the sounds of
    // that variety.
    for (const HomographRow &r : HOMOGRAPHS)
        EXPECT_EQ(readingOf(*reader, r.sentence, r.word), r.european) << r.sentence;
}

// The pronouns that follow a preposition are stressed and keep their vowel in Lisbon, where the
// clitic before a verb reduces its own (para ti, em si; te vejo).
const HomographRow PRONOUNS[] = {
    {"Isto \u00e9 para ti.", "ti", "tS\"i'", "ti'"},
    {"Penso em ti e em si.", "si", "si'", "si'"},
    {"Eu te vejo.", "te", "tS\"i", "t@"},
};

// In Brazil the two pronouns differ by the stress mark alone: ti is tS"i' and te is tS"i. The
// comparison therefore has to keep the stress, which it does because readingOf returns the word's
// reading unreduced.
TEST_F(BrazilianData, PronounsAfterAPrepositionKeepTheirStress) {
    ASSERT_TRUE(loaded);
    // Uses the sentence lookup and not a lone word, since it is the preposition in front, para or
    // em, that the row is about.
    for (const HomographRow &r : PRONOUNS)
        EXPECT_EQ(readingOf(*reader, r.sentence, r.word), r.brazilian) << r.sentence;
}

// In Lisbon the vowel changes as well: ti' after the preposition against t@ before the verb. A
// clitic rule that reached too far would turn ti into a reduced form, and the first two rows would
// show it.
TEST_F(EuropeanData, PronounsAfterAPrepositionKeepTheirStress) {
    ASSERT_TRUE(loaded);
    for (const HomographRow &r : PRONOUNS)
        EXPECT_EQ(readingOf(*reader, r.sentence, r.word), r.european) << r.sentence;
}

// A vowel before a consonant the spelling dropped, mute in Lisbon (acção, direcção, adoptar), stays
// open in pt-PT, a not reduced; pt-BR says it closed; the old spelling reads as the new. The same
// letters where no consonant was lost (nação, nativo, concentração, atum, proteger, colete) are
// reduced, and a stressed vowel keeps its own rule (seleto, direto).
struct DroppedConsonantRow {
    // The word is read alone, with no sentence around it. The later tables of adverbs and of open
    // vowels use the same struct, though no consonant was dropped in their words: what they share
    // is the word and its two readings.
    const char *word, *brazilian, *european;
};
// The comma is part of what is compared, so the vowel before the lost consonant is expected to
// carry a secondary stress, as in s@lE,s9n"'w. Words that look alike guard the other side: fração
// keeps a in Lisbon, fra,s9n"'w, while nação has 9, n9s9n"'w. A word in both spellings, such as
// diretor and director or atual and actual, has the same two readings in both rows; a change to
// one of them has to be made in the other.
const DroppedConsonantRow DROPPED_CONSONANTS[] = {
    {"sele\u00e7\u00e3o", "sele,s9n\"'w", "s@lE,s9n\"'w"},
    {"diretor", "dZ\"ire,to'X", "dirE,to'r"},
    {"cole\u00e7\u00e3o", "kole,s9n\"'w", "kulE,s9n\"'w"},
    {"objetivo", "obGe,tS\"i'vu", "ObGE,ti'vu"},
    {"efetivo", "efe,tS\"i'vu", "ifE,ti'vu"},
    {"prote\u00e7\u00e3o", "prote,s9n\"'w", "prutE,s9n\"'w"},
    {"rece\u00e7\u00e3o", "Rese,s9n\"'w", "R@sE,s9n\"'w"},
    {"eletricidade", "ele,trisida'dZ\"i", "ilE,trisida'd@"},
    {"setor", "se,to'X", "sE,to'r"},
    {"adotar", "ado,ta'X", "9dO,ta'r"},
    {"a\u00e7\u00e3o", "a,s9n\"'w", "a,s9n\"'w"},
    {"rea\u00e7\u00e3o", "Rea,s9n\"'w", "Rja,s9n\"'w"},
    {"ativo", "a,tS\"i'vu", "a,ti'vu"},
    {"atual", "a,tua'w", "a,twa'l"},
    {"exatamente", "eza,tamen\"'tS\"i", "iza,t9men\"'t@"},
    {"fator", "fa,to'X", "fa,to'r"},
    {"atra\u00e7\u00e3o", "atra,s9n\"'w", "9tra,s9n\"'w"},
    {"fra\u00e7\u00e3o", "fra,s9n\"'w", "fra,s9n\"'w"},
    {"reda\u00e7\u00e3o", "Reda,s9n\"'w", "R@da,s9n\"'w"},
    {"batizar", "ba,tS\"iza'X", "ba,tiza'r"},
    {"na\u00e7\u00e3o", "nas9n\"'w", "n9s9n\"'w"},
    {"nativo", "natS\"i'vu", "n9ti'vu"},
    {"concentra\u00e7\u00e3o", "kon\"sen\"tras9n\"'w", "kon\"sen\"tr9s9n\"'w"},
    {"atum", "atun\"'", "9tun\"'"},
    {"proteger", "proteGe'X", "prut@Ge'r"},
    {"colete", "kole'tS\"i", "kule't@"},
    {"seleto", "selE'tu", "s@lE'tu"},
    {"direto", "dZ\"irE'tu", "dirE'tu"},
    // The pre-reform spellings of Portugal: the consonant mute, the vowel as above. Brazil writes
    // and says the c of infecção and the p of recepção.
    {"ac\u00e7\u00e3o", "a,s9n\"'w", "a,s9n\"'w"},
    {"selec\u00e7\u00e3o", "sele,s9n\"'w", "s@lE,s9n\"'w"},
    {"selecciona", "sele,sio'n9", "s@lE,sjO'n9"},
    {"director", "dZ\"ire,to'X", "dirE,to'r"},
    {"actual", "a,tua'w", "a,twa'l"},
    {"adoptar", "ado,ta'X", "9dO,ta'r"},
    {"baptizar", "ba,tS\"iza'X", "ba,tiza'r"},
    {"\u00f3ptimo", "O'tS\"imu", "O'timu"},
    {"objecto", "obGE'tu", "ObGE'tu"},
    {"projecto", "proGE'tu", "pruGE'tu"},
    {"exacto", "eza'tu", "iza'tu"},
    {"directa", "dZ\"irE't9", "dirE't9"},
    {"acto", "a'tu", "a'tu"},
    // Where Lisbon says the k, it stays.
    {"facto", "fa'ktu", "fa'ktu"},
    {"contacto", "kon\"ta'ktu", "kon\"ta'ktu"},
    {"aspecto", "aspE'ktu", "9SpE'ktu"},
    {"infec\u00e7\u00e3o", "in\"feks9n\"'w", "in\"fEks9n\"'w"},
    {"recep\u00e7\u00e3o", "Reseps9n\"'w", "R@s@ps9n\"'w"},
};

// Reads a word as a text of its own and returns the complete reading. Unlike readingOf it searches
// for nothing: if the reader splits the word, the pieces are joined and the difference shows in
// the comparison, instead of one piece being picked out.
std::string readingOfWord(tools::G2pReader &reader, const char *word) {
    // A new list for each call, so the joined result holds this word and nothing from the row
    // before.
    std::vector<tools::WordReading> words;
    // Checked here, so the tests that call this need only compare the reading. A failed read is
    // reported with the word, and the comparison in the caller then runs as well.
    EXPECT_EQ(reader.read(word, words), 0) << word;
    // The reading is returned with its secondary stress, which the tables below write out. Passing
    // it through scored would make a, and a the same, and the rows on dropped consonants could no
    // longer show the secondary stress.
    return tools::G2pReader::joinReadings(words);
}

// Here the closed vowel is what is tested: seleção is sele,s9n"'w with e, where Lisbon has E. The
// rows with an a, such as ação or fração, read a in both varieties, so for Brazil they check the
// secondary stress and the rest of the word.
TEST_F(BrazilianData, AVowelOfADroppedConsonantIsClosed) {
    ASSERT_TRUE(loaded);
    // The word is the message, which is enough to find the row, since each word stands once in
    // this table.
    for (const DroppedConsonantRow &r : DROPPED_CONSONANTS)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.brazilian) << r.word;
}

// Checks two opposite errors in one pass. A voice that reduces too much would give setor a reduced
// vowel instead of sE,to'r; one that opens too much would give proteger an open one instead of
// prut@Ge'r. The words that say their k, such as facto, fa'ktu, fail if the consonant is dropped
// too widely.
TEST_F(EuropeanData, AVowelOfADroppedConsonantStaysOpen) {
    ASSERT_TRUE(loaded);
    // If a word fails here in one spelling and passes in the other, the fault lies in how the old
    // spelling is brought to the new, not in the vowel rule, because the expected readings of such
    // a pair are equal.
    for (const DroppedConsonantRow &r : DROPPED_CONSONANTS)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.european) << r.word;
}

// Each list is spelt as its variety's word list spells it and holds a word once.
// An adverb in -mente keeps the quality of its base's stressed vowel, which Lisbon does not
// reduce (rápida, fácil, grave, séria, óbvia), where a base stressed on another vowel reduces
// its a (sabida, política) and a before a nasal stays nasal (dinâmica, franca). The final e of
// the base is i in Brazil, as in the base (grave, recente, simples).
const DroppedConsonantRow ADVERBS[] = {
    {"rapidamente", "Ra,pidamen\"'tS\"i", "Ra,pid9men\"'t@"},
    {"facilmente", "fa,siwmen\"'tS\"i", "fa,silmen\"'t@"},
    {"adequadamente", "adekwa,damen\"'tS\"i", "9d@kwa,d9men\"'t@"},
    {"praticamente", "pra,tS\"ikamen\"'tS\"i", "pra,tik9men\"'t@"},
    {"necessariamente", "nesesa,riamen\"'tS\"i", "n@s@sa,rj9men\"'t@"},
    {"particularmente", "paXtS\"ikula,Xmen\"'tS\"i", "p9rtikula,rmen\"'t@"},
    {"gravemente", "gra,vimen\"'tS\"i", "gra,v@men\"'t@"},
    {"seriamente", "sEriamen\"'tS\"i", "sErj9men\"'t@"},
    {"obviamente", "Obviamen\"'tS\"i", "Obvj9men\"'t@"},
    {"sabidamente", "sabidamen\"'tS\"i", "s9bid9men\"'t@"},
    {"politicamente", "politS\"ikamen\"'tS\"i", "pulitik9men\"'t@"},
    {"francamente", "fr9n\"kamen\"'tS\"i", "fr9n\"k9men\"'t@"},
    {"recentemente", "Resen\"tS\"imen\"'tS\"i", "R@sen\"t@men\"'t@"},
    {"simplesmente", "sin\"plizmen\"'tS\"i", "sin\"pl@Gmen\"'t@"},
};

// The bases lose their primary stress to the ending, where the rows expect men"'tS"i. What is left
// of the base's stress is a comma in some rows, as in Ra,pidamen"'tS"i, and none in others, as in
// sEriamen"'tS"i, so a row has to be written with or without it exactly.
TEST_F(BrazilianData, AnAdverbKeepsItsBasesStressedVowel) {
    ASSERT_TRUE(loaded);
    // The joined reading is compared as it is, so the final vowel of the base is checked too: the
    // e of grave has to come out as i in gra,vimen"'tS"i.
    for (const DroppedConsonantRow &r : ADVERBS)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.brazilian) << r.word;
}

// The contrast is between rapidamente, Ra,pid9men"'t@, where the first a was stressed in the base
// and stays a, and sabidamente, s9bid9men"'t@, where the stress was on the i and the first a is
// reduced to 9. A rule that looked at the position of the a alone would get one of the two wrong.
TEST_F(EuropeanData, AnAdverbKeepsItsBasesStressedVowel) {
    ASSERT_TRUE(loaded);
    // Besides the kept vowel, this column checks that the rest is still reduced: the a before the
    // ending is 9 and the e of gravemente is @, where Brazil has a and i.
    for (const DroppedConsonantRow &r : ADVERBS)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.european) << r.word;
}

// A stressed o or e that Lisbon opens where Brazil closes it: the stem of tomar in every form
// stressed on it, come, consome and some in the second and third persons, fome, homem, telefone
// and planeta; como, tomo the volume, soma, Roma, nome and cometa stay closed in both.
const DroppedConsonantRow OPEN_IN_LISBON[] = {
    {"toma", "to'm9", "tO'm9"},
    {"tomam", "to'm9n\"w", "tO'm9n\"w"},
    {"come", "ko'mi", "kO'm@"},
    {"comem", "ko'men\"j", "kO'm9n\"j"},
    {"consome", "kon\"so'mi", "kon\"sO'm@"},
    {"retoma", "Reto'm9", "R@tO'm9"},
    {"fome", "fo'mi", "fO'm@"},
    {"homens", "o'men\"js", "O'm9n\"jS"},
    {"telefone", "telefo'ni", "t@l@fO'n@"},
    {"planeta", "plane't9", "pl9nE't9"},
    {"como", "ko'mu", "ko'mu"},
    {"tomo", "to'mu", "to'mu"},
    {"soma", "so'm9", "so'm9"},
    {"nome", "no'mi", "no'm@"},
    {"cometa", "kome't9", "kume't9"},
};

// The first nine rows are closed here and open in the European column, so a rule for Lisbon that
// leaked into the Brazilian voice would turn to'm9 into tO'm9 and be caught. The remaining rows
// have the closed vowel in both.
TEST_F(BrazilianData, AStressedVowelBeforeANasalIsClosed) {
    ASSERT_TRUE(loaded);
    // Words are read alone, so a form that could belong to two words, such as tomo, is checked in
    // the reading it gets without a sentence to decide it.
    for (const DroppedConsonantRow &r : OPEN_IN_LISBON)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.brazilian) << r.word;
}

// The last five rows set the limit of the opening: como, tomo and soma have the same reading in
// both columns, and nome and cometa keep a closed stressed vowel although other vowels in them
// change, as in no'm@ against no'mi. Opening every stressed o before m would pass toma, tO'm9, and
// fail soma, so'm9.
TEST_F(EuropeanData, AStressedVowelOpenInLisbonIsOpen) {
    ASSERT_TRUE(loaded);
    // Where the two varieties differ in more than the stressed vowel, the row checks that as well:
    // comem is kO'm9n"j in Lisbon and ko'men"j in Brazil, with another vowel in the ending.
    for (const DroppedConsonantRow &r : OPEN_IN_LISBON)
        EXPECT_EQ(readingOfWord(*reader, r.word), r.european) << r.word;
}

// Checks the test data and not the voices, so it needs no fixture. A misspelt entry would
// otherwise be scored like a real word and shift the percentage that the floors hold.
TEST(PtWordLists, TheDevelopmentListsAreSpeltAsTheWordLists) {
    // Each list is paired with the system dictionary of its own variety. The pairing matters,
    // because the spellings differ: a word correct in Lisbon may be unknown to the Brazilian
    // dictionary, and the other way round.
    const struct {
        const char *list, *words;
    } lists[] = {
        {TESSIVANE_TEST_DATA "/pt/dev_words_br.tsv", "/usr/share/dict/brazilian"},
        {TESSIVANE_TEST_DATA "/pt/dev_words_pt.tsv", "/usr/share/dict/portuguese"},
    };
    for (const auto &l : lists) {
        // Loaded into a set, since it is asked once for each entry of a list with at least 1500
        // words.
        const std::set<std::string> known = test::readWordList(l.words);
        // An empty set is taken to mean that the dictionary is not there. Without this check each
        // entry would be reported as misspelt on a machine that lacks the package. GTEST_SKIP
        // leaves the whole test and not just this round, so both dictionaries have to be installed
        // for both lists to be checked.
        if (known.empty())
            GTEST_SKIP() << l.words << " is not installed";
        // Declared inside the loop, so it starts empty for each list: a word may stand in the
        // Brazilian and in the European list, but once in each.
        std::set<std::string> seen;
        for (const test::WordRow &e : test::readWordTable(l.list)) {
            // The spelling has to match exactly, accents and capitals included. Being an EXPECT,
            // it goes on to the next entry, so one run names all the words to correct in this
            // list.
            EXPECT_TRUE(known.count(e.word)) << e.word;
            // insert reports in second whether the word was new, which checks and records it in
            // one step. A repeated word would weigh twice in the score: in a list of 2000 rows,
            // one wrong reading would count as two misses.
            EXPECT_TRUE(seen.insert(e.word).second) << e.word << " twice";
        }
        // Counts distinct words, where the check before the scoring counts rows. A list of 1500
        // rows with one word repeated passes that check, but gives 1499 here and falls short.
        EXPECT_GE(seen.size(), 1500u) << l.list;
    }
}

} // namespace
