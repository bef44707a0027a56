// espeak-ng's mnemonics in the engine's names.
#include "tools/voicebuild/child_process.h"
#include "tools/voicebuild/espeak.h"
#include "tools/voicebuild/espeak_children.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace tessivane::voicebuild;

namespace {

std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

struct Mapped {
    const char *in, *out;
};
struct Refused {
    const char *in, *named; // the mnemonic the error names
};

// Maps each case under a voice's mapping and checks that each fault is refused with its
// mnemonic named; the French mapping, the builder's default, is selected again at the end.
void expectMapping(const char *voice, std::initializer_list<Mapped> cases,
                   std::initializer_list<Refused> faults) {
    selectEspeakMapping(voice);
    for (const Mapped &c : cases) {
        std::vector<std::string> phones;
        std::string error;
        EXPECT_TRUE(mapEspeakPhonemes(c.in, phones, error)) << voice << ": " << c.in << error;
        EXPECT_EQ(joined(phones), c.out) << voice << ": " << c.in;
    }
    for (const Refused &f : faults) {
        std::vector<std::string> phones;
        std::string error;
        EXPECT_FALSE(mapEspeakPhonemes(f.in, phones, error)) << voice << ": " << f.in;
        EXPECT_NE(error.find(f.named), std::string::npos) << voice << ": " << error;
    }
    selectEspeakMapping("fr+f3");
}

TEST(EspeakMapping, TableOfMnemonics) {
    expectMapping("fr+f3",
                  {
                      {"b|O~|Z|'u|r\n", "# B ON J OU R #"},
                      {"s|y|i|v|'i\n", "# S UI V I #"},      // suivi: [ɥi] is UI
                      {"a|p|y|i|j|'e\n", "# A P UI Y EI #"}, // appuyez
                      {"n|y|'a|Z\n", "# N U A J #"},         // [ɥ] before another vowel
                      {"v|u|z2 E|t\n", "# V OU Z AI T #"},   // vous êtes: liaison
                      {"A~ l|'i|n^\n", "# AN L I NJ #"},     // en ligne
                      {"i|l i|; a\n", "# I L I A #"},        // il y a
                      {"b|O~|Z|'u|r\ns|a|l|'y\n", "# B ON J OU R # S A L U #"}, // two clauses
                      {"l|@ _:|t|r|'E~\n", "# L E # T R IN #"},
                      {"_!a|l _!|u\n", "# A L # OU #"}, // pauses, one glued to a phoneme
                      {"\n\n", "#"},
                  },
                  {});
}

TEST(EspeakMapping, EnglishSwitchAndUnknownAreErrors) {
    expectMapping("fr+f3", {}, {{"(en)|b|l|'u:|t|u:|T|(fr)\n", "(en)"}, {"a|Q|a\n", "'Q'"}});
}

// The English mapping: one voice symbol a mnemonic (what en_ppp writes for the phone), stress
// and length marks dropped, pauses merged; a switch to English is none, another is an error.
TEST(EspeakMapping, EnglishTableOfMnemonics) {
    expectMapping(
        "en-us",
        {
            {"D|@2 t|r|'eI|n t|@ b|'O2|s|t|@|n\n", "# dh a t r ai n t a b o s t a n #"},
            {"p|l|'i:|z h|'oU|l|d\n", "# p l ee z h oa l d #"},
            {"b|'0|t#|@L b|'V|?|n-\n", "# b o d^ L b u 7 N #"}, // tap, syllabic l and n, glottal
            {"T|'a|N|k j|u: v|'E|r|i m|'V|tS\n", "# th aa ng k y uu v e r ee m u ch #"},
            {"dZ|'V|dZ m|'E|Z|3 f|'aI3 k|'A@ m|'o@\n", "# j u j m e zh er f ie k ar m aw #"},
            {"g|U|d|b|'aI\nT|'3:|z|d|eI\n", "# g oo d b ie # th er z d ai #"}, // two clauses
            {"_:|_:'E|n|_:|_: z|'i@|r|oU\n", "# e n # z Er r oa #"},
            {"(en)|h|@|l|'oU|(en)\n", "# h a l oa #"},
        },
        {{"(fr)|b|O~|(en)\n", "(fr)"}, {"a|Q|a\n", "'Q'"}});
    // The helper put the French mapping back.
    std::vector<std::string> phones;
    std::string error;
    EXPECT_TRUE(mapEspeakPhonemes("b|O~|Z|'u|r\n", phones, error)) << error;
    EXPECT_EQ(joined(phones), "# B ON J OU R #");
}

// The Italian mapping: the phonemes of data/it; a geminate espeak-ng writes long is one phone,
// the vowel glide before a tapped r is the r's, an unstressed i or u before a vowel the glide.
TEST(EspeakMapping, ItalianTableOfMnemonics) {
    expectMapping("it",
                  {
                      {"g|'a|t:|o\n", "# g a t o #"},
                      {"t|@-|*|'E|n|o\n", "# t r E n o #"},           // treno
                      {"b|U|'O|n|o t|,U|a\n", "# b w O n o t u a #"}, // buono, tua
                      {"b|i|n|'a|R|i|;|o\n", "# b i n a r j o #"},    // binario
                      {"f|'i|l^|o n^|'O|k:|I S|'E|n|a\n", "# f i L o J O k i S E n a #"},
                      {"'E|ss|e|R|e p|'i|ts2:|a m|'E|dz:|o\n", "# E s e r e p i ts a m E dz o #"},
                      {"e|R|*|'o|R|e\n", "# e r r o r e #"}, // errore: two r
                      {"k|w|'i|n|d|i|tS|I|_| 'O|t:|o\n", "# k w i n d i tS i # O t o #"},
                      {"(it)|t|'a|N|g|o|(it)\n", "# t a n g o #"},
                      {"d|,eI m|e|ss|'a|dZ:|I\n", "# d e m e s a dZ i #"}, // dei messaggi
                  },
                  {{"U|n (en)|b|'i:|p|(it)\n", "(en)"}, {"p|@-|'a\n", "'@-'"}});
}

// The Spanish mapping: a vowel under primary stress is the stressed vowel, the approximants,
// taps and trill are the Spanish phonemes, a falling diphthong is its vowel and its glide.
TEST(EspeakMapping, SpanishTableOfMnemonics) {
    expectMapping(
        "es-419+f3",
        {
            {"b|w|'e|n|o|s D|'i|;|a|s\n", "# B W EE N O S DD II A S #"},     // buenos días
            {"k|,o|n|t|**|a|s|'e|n^|a\n", "# K O N T R A S EE NN A #"},      // contraseña
            {"p|o|r f|a|B|'o|r\n", "# P O R F A BB OO R #"},                 // por favor
            {"s|e|Q|'i|D|a\n", "# S E GG II DD A #"},                        // seguida
            {"p|'e|R2|o J^|'o\n", "# P EE RR O Y OO #"},                     // perro yo
            {"s|'eI|s ,aU|t|o\n", "# S EE J S A W T O #"},                   // seis auto
            {"m|'E|x|i|k|o\nt|'e|k|l|a\n", "# M EE X I K O # T EE K L A #"}, // two clauses
            {"(es)|t|'e|N|g|o|(es)\n", "# T EE NG G O #"},
        },
        {{"(en)|h|@|l|'oU|(es)\n", "(en)"}, {"a|W|a\n", "'W'"}});
}

// A Spanish rendering: a diphthong's glide has its own time, the second half of the diphthong's.
TEST(EspeakMapping, SpanishRenderingTimesTheGlide) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    selectEspeakMapping("es-419+f3");
    EspeakRendering r;
    std::string error;
    const bool rendered = espeakRender("seis", "es-419+f3", 130, r, error);
    selectEspeakMapping("fr+f3");
    ASSERT_TRUE(rendered) << error;
    std::string names;
    for (const Phone &p : r.phones)
        names += (names.empty() ? "" : " ") + p.name;
    ASSERT_EQ(names, "# S EE J S #");
    for (size_t k = 1; k < r.phones.size(); ++k) {
        EXPECT_EQ(r.phones[k].start, r.phones[k - 1].end) << k;
        EXPECT_LT(r.phones[k].start, r.phones[k].end) << k;
    }
    // The vowel and the glide share the diphthong's time in halves.
    EXPECT_LE(
        std::abs((r.phones[2].end - r.phones[2].start) - (r.phones[3].end - r.phones[3].start)), 1);
}

TEST(EspeakMapping, RealRendering) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    std::vector<std::string> phones;
    std::string error;
    ASSERT_TRUE(espeakPhonemes("Bonjour, appuyez sur dièse.", "fr+f3", 140, phones, error))
        << error;
    EXPECT_EQ(joined(phones), "# B ON J OU R # A P UI Y EI S U R D Y AI Z #");
    EXPECT_FALSE(espeakPhonemes("Bluetooth", "fr+f3", 140, phones, error));
    ASSERT_TRUE(espeakPhonemes("-pour quitter", "fr+f3", 140, phones, error)) << error;
}

// An Italian rendering: every phone found, the r with its glide one phone, the clauses apart.
TEST(EspeakMapping, ItalianRendering) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    EspeakRendering r;
    std::string error;
    selectEspeakMapping("it");
    const bool rendered = espeakRender("Il treno è partito, grazie.", "it", 150, r, error);
    selectEspeakMapping("fr+f3");
    ASSERT_TRUE(rendered) << error;
    std::vector<std::string> names;
    for (size_t k = 0; k < r.phones.size(); ++k) {
        names.push_back(r.phones[k].name);
        EXPECT_LT(r.phones[k].start, r.phones[k].end) << k;
        if (k > 0) {
            EXPECT_EQ(r.phones[k].start, r.phones[k - 1].end) << k;
        }
    }
    EXPECT_EQ(joined(names), "# i l t r E n o e p a r t i t o # g r a ts j e #");
    EXPECT_EQ(r.phones.back().end, static_cast<int64_t>(r.samples.size()));
}

TEST(EspeakMapping, VoiceByPathRendersTheSameSamples) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    const std::string path = espeakVoicePath("fr+f3");
    EXPECT_EQ(path.substr(path.find('/') + 1), "fr+f3");
    EXPECT_NE(path.find('/'), std::string::npos);
    EXPECT_EQ(espeakVoicePath("zz-none+f3"), "zz-none+f3");
    // Names in another case than the file's: en-us is gmw/en-US.
    EXPECT_NE(espeakVoicePath("en-us+f3").find("/en-US+f3"), std::string::npos);
    EXPECT_EQ(espeakVoicePath("roa/fr"), "roa/fr");
    EspeakRendering byName, byPath;
    std::string error;
    ASSERT_TRUE(espeakRender("Bonjour, au revoir.", "fr+f3", 140, byName, error)) << error;
    ASSERT_TRUE(espeakRender("Bonjour, au revoir.", path, 140, byPath, error)) << error;
    EXPECT_EQ(byName.samples, byPath.samples);
    ASSERT_EQ(byName.phones.size(), byPath.phones.size());
    for (size_t i = 0; i < byName.phones.size(); ++i)
        EXPECT_EQ(byName.phones[i].start, byPath.phones[i].start) << i;
}

// A clause met again takes the starts found the first time: a repeated clause keeps its phones'
// lengths, and the same text at another rate is found afresh, as a fresh voice name finds it.
TEST(EspeakMapping, ClausesMetAgainKeepTheirStarts) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    const std::string text = "Bonjour, au revoir, bonjour.";
    EspeakRendering slow, fast, fastByPath;
    std::string error;
    ASSERT_TRUE(espeakRender(text, "fr+f3", 140, slow, error)) << error;
    ASSERT_TRUE(espeakRender(text, "fr+f3", 180, fast, error)) << error;
    ASSERT_TRUE(espeakRender(text, espeakVoicePath("fr+f3"), 180, fastByPath, error)) << error;
    EXPECT_EQ(fast.samples, fastByPath.samples);
    ASSERT_EQ(fast.phones.size(), fastByPath.phones.size());
    for (size_t i = 0; i < fast.phones.size(); ++i)
        EXPECT_EQ(fast.phones[i].start, fastByPath.phones[i].start) << i;
    EXPECT_LT(fast.samples.size(), slow.samples.size());
    // "# B ON J OU R # ... # B ON J OU R #": the first and last clauses' phones last as long.
    std::vector<int64_t> lengths;
    for (const Phone &p : slow.phones)
        if (p.name != "#")
            lengths.push_back(p.end - p.start);
    ASSERT_GE(lengths.size(), 10u);
    for (size_t i = 0; i + 1 < 5; ++i)
        EXPECT_EQ(lengths[i], lengths[lengths.size() - 5 + i]) << i;
}

TEST(ChildProcess, EnvironmentAndAWatcherThatStopsTheChild) {
    std::string out, error;
    ChildOptions options;
    options.environment = {"TESSIVANE_PROBE=given", "HOME=elsewhere"};
    ASSERT_TRUE(runChild({"sh", "-c", "echo \"$TESSIVANE_PROBE $HOME\"; test -n \"$PATH\""}, out,
                         error, options))
        << error;
    EXPECT_EQ(out, "given elsewhere\n");
    // A child that would write forever ends once the watcher has seen enough, and that counts as
    // done; one that fails on its own still fails.
    options = {};
    size_t calls = 0;
    options.watch = [&](const std::string &so_far) {
        return ++calls < 3 && so_far.size() < 100000;
    };
    ASSERT_TRUE(runChild({"yes", "a long line of output"}, out, error, options)) << error;
    EXPECT_LE(calls, 3u);
    EXPECT_FALSE(out.empty());
    EXPECT_FALSE(runChild({"sh", "-c", "exit 3"}, out, error, options));
}

// The shortcuts espeak-ng's children run with (the stand-in audio library, a data folder of the
// voice's files alone) leave its phonemes and samples as they are, in both languages.
TEST(EspeakMapping, ChildShortcutsRenderTheSameBytes) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    namespace fs = std::filesystem;
    for (const std::string voice : {"fr+f3", "en-us+f3"}) {
        const std::string path = espeakVoicePath(voice);
        std::string folder;
        const ChildOptions quick = espeakChildOptionsWith(path, true, true, folder);
        ASSERT_EQ(quick.environment.size(), 2u) << voice;
        ASSERT_FALSE(folder.empty());
        // The folder holds the voice's file and its variant, not the other voices.
        size_t voiceFiles = 0;
        for (const auto &e : fs::recursive_directory_iterator(fs::path(folder) / "espeak-ng-data"))
            voiceFiles += e.path().string().find("/lang/") != std::string::npos &&
                          !fs::is_directory(e.path());
        EXPECT_EQ(voiceFiles, 1u) << voice;
        EXPECT_TRUE(fs::exists(fs::path(folder) / "espeak-ng-data" / "voices" / "!v" / "f3"));
        for (const std::vector<std::string> &mode :
             {std::vector<std::string>{"-q", "-x", "--sep=|"}, {"--stdout"}}) {
            std::vector<std::string> argv = {"espeak-ng"};
            argv.insert(argv.end(), mode.begin(), mode.end());
            argv.insert(argv.end(), {"-v", path, "-s", "140", "Bonjour, 12 h 30. Hello there!"});
            std::string plain, shortcut, error;
            ASSERT_TRUE(runChild(argv, plain, error)) << error;
            ASSERT_TRUE(runChild(argv, shortcut, error, quick)) << error;
            EXPECT_FALSE(plain.empty());
            EXPECT_TRUE(plain == shortcut) << voice << " " << mode.back();
        }
        // The builder's own choice for the voice is the same pair of shortcuts.
        EXPECT_EQ(espeakChildOptions(path).environment.size(), 2u) << voice;
    }
}

} // namespace

// The grouped search of phone starts gives every start the one-run-a-phoneme search gives, with
// fewer renderings, under voices with and without espeak-ng's echo, a clause-final nasal and
// liquids whose amplitude alone changes nothing ("madame", "numéro", "number"), and clauses long
// enough for grouped runs that cannot be read whole, whose first starts are taken all the same.
TEST(EspeakMapping, GroupedStartsAreTheOneRunStarts) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    struct Case {
        const char *voice;
        int rate;
        const char *text;
    };
    const Case cases[] = {
        {"fr+f3", 140, "Veuillez entrer votre numéro, madame."},
        {"en-us+f3", 150, "Please enter your agent number."},
        {"it", 190, "Il numero selezionato non è raggiungibile."},
        {"fr+f3", 140,
         "Le numéro que vous avez demandé n'est pas attribué actuellement dans notre réseau."},
        {"it", 190, "Il servizio richiesto non è disponibile in questo momento per il suo numero."},
    };
    size_t firstOfRejected = 0;
    for (const Case &c : cases) {
        selectEspeakMapping(c.voice);
        EspeakRendering one, grouped;
        std::string error;
        setEspeakStartSearch(EspeakStartSearch::OneRunAPhoneme);
        const EspeakRunCounts before = espeakRunCounts();
        ASSERT_TRUE(espeakRender(c.text, c.voice, c.rate, one, error)) << c.voice << error;
        setEspeakStartSearch(EspeakStartSearch::Grouped);
        const EspeakRunCounts middle = espeakRunCounts();
        ASSERT_TRUE(espeakRender(c.text, c.voice, c.rate, grouped, error)) << c.voice << error;
        const EspeakRunCounts after = espeakRunCounts();
        EXPECT_EQ(one.samples, grouped.samples) << c.voice;
        EXPECT_EQ(one.estimated, grouped.estimated) << c.voice;
        ASSERT_EQ(one.phones.size(), grouped.phones.size()) << c.voice;
        for (size_t k = 0; k < one.phones.size(); ++k) {
            EXPECT_EQ(one.phones[k].name, grouped.phones[k].name) << c.voice << ' ' << k;
            EXPECT_EQ(one.phones[k].start, grouped.phones[k].start) << c.voice << ' ' << k;
            EXPECT_EQ(one.phones[k].end, grouped.phones[k].end) << c.voice << ' ' << k;
        }
        // Both searched every clause afresh (their starts are kept apart).
        EXPECT_EQ(after.phonemes - middle.phonemes, middle.phonemes - before.phonemes) << c.voice;
        EXPECT_GT(after.groupRuns - middle.groupRuns, after.groupsRejected - middle.groupsRejected)
            << c.voice;
        EXPECT_LT(after.runs - middle.runs, middle.runs - before.runs) << c.voice;
        firstOfRejected += after.firstOfRejected - middle.firstOfRejected;
    }
    EXPECT_GT(firstOfRejected, 0u);
    selectEspeakMapping("fr+f3");
}
