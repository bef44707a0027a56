// The corpus reader: text fixes, prompt lines, non-speech, and the G.722 decoder.
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/g722.h"

#include <gtest/gtest.h>
#include <spandsp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace tessivane::voicebuild;

namespace {

// Checks how prompt texts and recordings are read for the voice builder. Fix files are parsed into
// replacements, drops and renames and then applied to texts; prompt lists are split into names and
// texts, and those without speech get a reason. The G.722 decoder is measured against a generated
// signal, and a last test runs the whole stage on the installed Debian prompts. In these fix lines
// the fields are separated by tabs: an empty third field of a fix deletes the pattern, while the
// third field of a drop is its reason.
const char *kFixes = "# comment\n"
                     "fix\tetes\têtes\n"
                     "fix\tce tte\tcette\n"
                     "fix\t(emphase)\t\n"
                     "fix\t“\t\n"
                     "fix\tAsterisk\tAstérisque\n"
                     "drop\tspy-skinny\tEnglish word\n";

TEST(TextFixes, AppliesOnWordEdgesOnly) {
    TextFixes fixes;
    std::string error;
    ASSERT_TRUE(parseTextFixes(kFixes, fixes, error)) << error;
    // The comment line counts as neither: five fixes and one drop remain of the seven lines.
    ASSERT_EQ(fixes.replaces.size(), 5u);
    ASSERT_EQ(fixes.drops.size(), 1u);
    // An apostrophe or a hyphen is a word edge, so "d'Asterisk" changes, while the f before "etes"
    // blocks the match in "fetes". The opening quote goes although a letter follows it directly.
    // Deleting "(emphase)" also takes away the space that would be left at the end.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"Vous etes sur", "Vous êtes sur"},
        {"Vous êtes sur", "Vous êtes sur"},
        {"les fetes", "les fetes"}, // inside a word: untouched
        {"enregistrer ce tte conférence", "enregistrer cette conférence"},
        {"Pour (emphase)", "Pour"},
        {"“Pour activer", "Pour activer"},
        {"projet libre Asterisk.", "projet libre Astérisque."},
        {"d'Asterisk", "d'Astérisque"},
        {"Inter-Asterisk Exchange", "Inter-Astérisque Exchange"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyTextFixes(c.in, fixes), c.out) << c.in;
}

// A fix whose replacement holds its own pattern doubles the text it is given; twenty of them
// stay within the growth limit, and each later fix still applies to what the earlier left.
TEST(TextFixes, GrowthIsBounded) {
    std::string lines;
    // Without a limit, twenty doublings would turn the one hyphen into 2^20, that is 1048576 of
    // them.
    for (int k = 0; k < 20; ++k)
        lines += "fix\t-\t--\n";
    // Comes after the doublings, so the final letter shows whether a fix still runs once growth
    // has been stopped.
    lines += "fix\tb\tc\n";
    TextFixes fixes;
    std::string error;
    ASSERT_TRUE(parseTextFixes(lines, fixes, error)) << error;
    const std::string fixed = applyTextFixes("a-b", fixes);
    // The limit is derived from the length of the input, here the 3 bytes of "a-b".
    EXPECT_LE(fixed.size(), textFixLimit(3));
    // Guards against a limit so tight that it stops ordinary fixes: seven doublings give 128
    // hyphens and two letters, 130 bytes.
    EXPECT_GT(fixed.size(), 128u);
    EXPECT_EQ(fixed.front(), 'a');
    EXPECT_EQ(fixed.back(), 'c');
    // Searching from index 1, the first character that is not a hyphen has to be the last one, so
    // nothing else got in between.
    EXPECT_EQ(fixed.find_first_not_of('-', 1), fixed.size() - 1);
}

// A mislabelled line goes to the recording it is the text of; a line of the same name with
// another text, and a rename of a line that is not there, change nothing.
TEST(TextFixes, RenamesMoveOneLineToItsRecording) {
    TextFixes fixes;
    std::string error;
    // The fields are the name in the list, the text the line must have, and the new name. The
    // third rename asks for "ocho" where the list has "siete", so it finds no line.
    ASSERT_TRUE(parseTextFixes("rename\tdigits/0\tdiez\tdigits/10\n"
                               "rename\tdigits/1f\tuna\tdigits/1F\n"
                               "rename\tdigits/7\tocho\tdigits/8\n",
                               fixes, error))
        << error;
    std::vector<PromptText> prompts =
        parsePromptTexts("digits/0: cero\ndigits/0: diez\ndigits/1f: una\ndigits/7: siete\n");
    applyRenames(prompts, fixes);
    std::string names;
    for (const PromptText &p : prompts)
        names += p.name + "=" + p.text + " ";
    // The result is in the order of the input: a renamed line keeps its place, and "cero" stays
    // under digits/0 because only "diez" was asked for.
    EXPECT_EQ(names, "digits/0=cero digits/10=diez digits/1F=una digits/7=siete ");
    // A rename needs all three fields, and the next line shows that an empty new name is refused
    // like a missing one.
    EXPECT_FALSE(parseTextFixes("rename\tdigits/0\tdiez\n", fixes, error));
    EXPECT_FALSE(parseTextFixes("rename\tdigits/0\tdiez\t\n", fixes, error));
}

TEST(TextFixes, BadLinesAreNamed) {
    TextFixes fixes;
    std::string error;
    EXPECT_FALSE(parseTextFixes("fix\tonly-one\n", fixes, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    // Comment lines count in the line number, so the number in the message matches what an editor
    // shows for the fix file.
    EXPECT_FALSE(parseTextFixes("# ok\nswap\ta\tb\n", fixes, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    // A drop has to give its reason.
    EXPECT_FALSE(parseTextFixes("drop\tname\t\n", fixes, error));
}

TEST(PromptTexts, LinesAndNonSpeech) {
    auto prompts = parsePromptTexts("; Core Asterisk Sounds in French\n\nactivated: activé\r\n"
                                    "digits/1: un\ndir-welcome:\nbeeperr: (ahooga)\n"
                                    "no colon here\nascending-2tone: [ascending tones]\n");
    // Five prompts out of eight lines: the comment, the blank line and the line without a colon
    // are passed over, while a name with nothing after the colon is kept.
    ASSERT_EQ(prompts.size(), 5u);
    EXPECT_EQ(prompts[0].name, "activated");
    // The carriage return at the end of this input line must not end up in the text.
    EXPECT_EQ(prompts[0].text, "activé");
    EXPECT_EQ(prompts[1].name, "digits/1");
    EXPECT_EQ(nonSpeechReason(prompts[1].text), "");
    EXPECT_EQ(nonSpeechReason(prompts[2].text), "empty text");
    EXPECT_EQ(nonSpeechReason(prompts[3].text), "not speech");
    EXPECT_EQ(nonSpeechReason(prompts[4].text), "not speech");
    // Punctuation alone has nothing to speak, so it counts as empty.
    EXPECT_EQ(nonSpeechReason("..."), "empty text");
}

// The Italian texts open with a byte order mark, which is no part of the first line; the Italian
// voice's fixes restore the accented letters the file lost as "?" and leave questions alone.
TEST(PromptTexts, ByteOrderMarkAndTheItalianFixes) {
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow, and the "a" of "activated" would be read as part of it.
    auto prompts = parsePromptTexts("\xEF\xBB\xBF"
                                    "activated: Attivato.\n");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].name, "activated");
    std::string content, error;
    ASSERT_TRUE(readWholeFile(
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/it-prompts/fixes.txt", content, error))
        << error;
    TextFixes fixes;
    ASSERT_TRUE(parseTextFixes(content, fixes, error)) << error;
    // A lost letter can be inside the sentence's last word, at a word's end or a word by itself,
    // as in "La conferenza ? piena.", so the fixes have to go by the words around it. "cartella?"
    // is a real question and must come out unchanged.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"Al segnale acustico, il tempo sar? esattamente..",
         "Al segnale acustico, il tempo sarà esattamente.."},
        {"La chiamata non pu? essere completata cos? come composta.",
         "La chiamata non può essere completata così come composta."},
        {"Perpiacere riprova ancora la tua chiamata pi? tardi.",
         "Per piacere riprova ancora la tua chiamata più tardi."},
        {"La conferenza ? piena.", "La conferenza è piena."},
        {"Cambia verso quale cartella?", "Cambia verso quale cartella?"},
        {"E' in uso.", "È in uso."},
        {"Ciao mondo.", "Ciao mondo."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyTextFixes(c.in, fixes), c.out) << c.in;
    bool tones = false;
    for (const TextFixes::Drop &d : fixes.drops)
        tones = tones || d.name == "ascending-2tone";
    EXPECT_TRUE(tones);
}

TEST(PromptTexts, Utf8Check) {
    EXPECT_TRUE(validUtf8("présentement à l'écoute"));
    // 0xE9 is a Latin-1 "é". In UTF-8 it opens a three-byte sequence, and the "s" after it cannot
    // continue one.
    EXPECT_FALSE(validUtf8("pr\xe9sent"));
    // The text ends after the first byte of a two-byte sequence.
    EXPECT_FALSE(validUtf8("abc\xc3"));
    // An overlong form of "/", which UTF-8 forbids although its bits would decode.
    EXPECT_FALSE(validUtf8("\xc0\xaf"));
}

// A chirp through libspandsp's encoder and our decoder: two samples a byte, the codec's 22-sample
// lag, and a clean signal at that lag; the 56 kbit/s decoding of the same bytes is not.
TEST(G722, RoundTripLagAndNoise) {
    const int n = 16000;
    std::vector<int16_t> chirp(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / 16000.0; // 100 Hz rising to 3500 Hz
        // The frequency heard is the derivative of the phase, 100 + 3400 t, so the factor 1700 is
        // half the rise: at t = 1 it reaches 3500 Hz.
        chirp[i] = static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * (100.0 + 1700.0 * t) * t));
    }
    auto snrAt = [&](const std::vector<int16_t> &out, int lag) {
        double s = 0, e = 0;
        // The first 200 samples are left out so that the codec's start does not count as noise.
        // The bound on i + lag keeps the index inside the decoded signal, which has n samples.
        for (int i = 200; i + lag < n; ++i) {
            s += double(chirp[i]) * chirp[i];
            const double d = double(out[i + lag]) - chirp[i];
            e += d * d;
        }
        // The floor on the error avoids a division by zero for an exact match. 30 dB means an
        // error energy of a thousandth of the signal's.
        return 10 * std::log10(s / std::max(e, 1e-9));
    };
    for (int options : {0, static_cast<int>(G722_PACKED)}) {
        const std::vector<uint8_t> bytes = encodeG722(chirp, 64000, options);
        ASSERT_EQ(bytes.size(), size_t(n / 2));
        const std::vector<int16_t> out = decodeG722With(bytes.data(), bytes.size(), 64000, options);
        ASSERT_EQ(out.size(), 2 * bytes.size());
        int best = 0;
        double bestSnr = -1e9;
        // Tries each shift from 0 to 63 samples and keeps the one with the highest ratio; on a tie
        // the smaller shift stays.
        for (int lag = 0; lag < 64; ++lag)
            if (double snr = snrAt(out, lag); snr > bestSnr)
                bestSnr = snr, best = lag;
        EXPECT_EQ(best, 22) << "options " << options;
        EXPECT_GT(bestSnr, 30.0) << "options " << options;
        std::printf("G.722 round trip (options %d): lag %d, SNR %.1f dB\n", options, best, bestSnr);
    }
    const std::vector<uint8_t> bytes = encodeG722(chirp);
    // Pins the defaults: without further arguments both helpers work at 64 kbit/s with options 0.
    EXPECT_EQ(decodeG722(bytes.data(), bytes.size()),
              decodeG722With(bytes.data(), bytes.size(), 64000, 0));
    const std::vector<int16_t> wrong = decodeG722With(bytes.data(), bytes.size(), 56000, 0);
    double wrongBest = -1e9;
    for (int lag = 0; lag < 64; ++lag)
        wrongBest = std::max(wrongBest, snrAt(wrong, lag));
    EXPECT_LT(wrongBest, 10.0);
}

} // namespace

namespace {

const char *kCorpusSounds = "/usr/share/asterisk/sounds/fr";
const char *kCorpusTexts = "/usr/share/doc/asterisk-core-sounds-fr/core-sounds-fr.txt.gz";

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The Debian corpus read whole: the texts left out and why, and a decoded recording.
TEST(Corpus, ReadsTheDebianPrompts) {
    namespace fs = std::filesystem;
    if (!fs::exists(kCorpusTexts) || !fs::exists(std::string(kCorpusSounds) + "/digits/1.g722"))
        GTEST_SKIP() << "the asterisk-core-sounds-fr(-g722) corpus is not installed";
    const fs::path work =
        fs::temp_directory_path() / ("tessivane-corpus-" + std::to_string(::getpid()));
    const std::string fixes =
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/fr-prompts/fixes.txt";
    ASSERT_EQ(runCorpus({"--work", work.string(), "--sounds", kCorpusSounds, "--texts",
                         kCorpusTexts, "--fixes", fixes}),
              0);
    const std::string prompts = readText(work / "prompts.tsv");
    const std::string excluded = readText(work / "excluded.txt");
    // Counts line ends, which is the number of prompts since each takes one line.
    const auto lines = [](const std::string &s) { return std::count(s.begin(), s.end(), '\n'); };
    // The number depends on both the installed texts and the French fix file, so a drop added
    // there changes it.
    EXPECT_EQ(lines(prompts), 502);
    // The line end belongs to each pattern, so the reason has to match to its end and not just at
    // its beginning.
    struct Case {
        const char *line;
    } cases[] = {{"beeperr\tnot speech\n"},
                 {"tt-monkeys\tnot speech\n"},
                 {"dir-welcome\tempty text\n"},
                 {"phonetic/m_p\tEnglish word\n"},
                 {"spy-jingle\tnot speech (a jingle)\n"}};
    for (const Case &c : cases)
        EXPECT_NE(excluded.find(c.line), std::string::npos) << c.line;
    EXPECT_NE(prompts.find("agent-alreadyon\tCet agent est présentement en ligne."),
              std::string::npos);
    EXPECT_NE(prompts.find("digits/h-16\tseizième\n"), std::string::npos);
    // Searches the whole list, so a single prompt the fixes failed to rewrite is enough to fail
    // here.
    EXPECT_EQ(prompts.find("Asterisk"), std::string::npos);
    EXPECT_EQ(prompts.find("“"), std::string::npos);
    // 5,998 bytes of G.722 give 11,996 samples.
    EXPECT_EQ(fs::file_size(work / "audio" / "digits" / "1.raw"),
              4 * fs::file_size(std::string(kCorpusSounds) + "/digits/1.g722"));
    fs::remove_all(work);
}

} // namespace
