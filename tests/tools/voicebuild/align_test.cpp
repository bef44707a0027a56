// The forced aligner against renderings whose phones are known, and its mismatch check.
#include "tools/voicebuild/align.h"
#include "tools/voicebuild/child_process.h"
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/espeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace tessivane::voicebuild;

namespace {

// Checks the forced aligner by rendering the same sentence twice with espeak-ng, carrying the
// first rendering's phones over to the second's audio, and comparing the starts found with those
// espeak-ng reported. The accuracy tests go through measure(), which pools the errors of all the
// sentences into a median and a 90th percentile. The corpus test instead runs runCorpus and then
// runAlign on one work directory, where the second stage reads what the first wrote. Tests that
// need espeak-ng or the installed prompts skip themselves without them, and the French tests rely
// on the French mapping being selected.
const char *kSentences[] = {
    "Bonjour, appuyez sur dièse.",
    "Vous êtes maintenant en ligne.",
    "Veuillez composer votre numéro de poste, suivi du dièse.",
    "La conférence est maintenant terminée.",
    "Pour écouter le message suivant, appuyez sur six.",
    "Désolé, je n'ai pas réussi à localiser la personne que vous désirez joindre.",
    "Des fouineurs ont mangé notre système téléphonique.",
    "Il y a présentement plus de",
    "Votre message temporaire est actuellement en fonction.",
};

// English sentences of the kinds the American prompts hold.
const std::vector<const char *> kEnglishSentences = {
    "Please hold while I try that extension.",
    "The person at extension five is on the phone.",
    "You have no new messages. Press the pound key to continue.",
    "Goodbye, thank you very much.",
    "The number you have dialed is not in service.",
    "Please enter your mailbox number, followed by the pound key.",
    "Your call is important to us; a representative will be with you shortly.",
    "This conference is now locked.",
};

const std::string kFrenchRecipe =
    std::string(TESSIVANE_TEST_DATA) + "/../../voices/fr-prompts/recipe.txt";

// espeak-ng's mapping for one test: the given voice's, French again afterwards.
struct MappingFor {
    // The selection outlives this call, so the destructor has to put French back for tests that
    // render French without selecting a mapping. It also runs when a test returns early.
    explicit MappingFor(const std::string &voice) { selectEspeakMapping(voice); }
    ~MappingFor() { selectEspeakMapping("fr"); }
};

// The recording's own noise: a reference of digital silence against it is what the energy floor
// is for.
std::vector<int16_t> withNoise(std::vector<int16_t> samples) {
    // A fixed seed gives the same noise on every run, so the error limits are tested against
    // unchanging audio. The samples come by value, and the caller's rendering stays as it was.
    uint32_t seed = 12345;
    for (int16_t &s : samples) {
        // The product wraps modulo 2^32, which is well defined for unsigned arithmetic. The upper
        // half is used because the low bits of such a generator repeat quickly. From 12345 the
        // first state is 87628868, its upper half 1337, and 1337 % 61 - 30 adds 26 to the first
        // sample.
        seed = seed * 1664525u + 1013904223u;
        const int noise = static_cast<int>((seed >> 16) % 61) - 30;
        // The sum is an int, so 32760 + 30 reaches the clamp as 32790 and becomes 32767. Narrowed
        // without the clamp it would turn into a large negative sample.
        s = static_cast<int16_t>(std::clamp(s + noise, -32768, 32767));
    }
    return samples;
}

// Both values are in milliseconds, and both stay 0 when no boundary was compared.
struct Errors {
    double median = 0, p90 = 0;
};

// The sentences rendered by the reference voice at 140 words a minute and by the truth voice at
// 175, and the truth's phone starts against those the reference's phones get aligned.
Errors measure(const AlignOptions &options, bool print, const char *what,
               const std::vector<const char *> &sentences = {std::begin(kSentences),
                                                             std::end(kSentences)},
               const char *referenceVoice = "fr+f3", const char *truthVoice = "fr") {
    std::vector<double> errors;
    for (const char *text : sentences) {
        EspeakRendering reference, truth;
        std::string error;
        // These checks are EXPECT because gtest's ASSERT forms work only in functions that return
        // void. A failure is recorded and the loop goes on.
        EXPECT_TRUE(espeakRender(text, referenceVoice, 140, reference, error)) << error;
        // Longer pauses in the truth, as a speaker makes them.
        EXPECT_TRUE(espeakRender(text, truthVoice, 175, truth, error, 250, 400)) << error;
        // Phones are compared by index below, which means something only if both renderings have
        // equally many. A sentence where they differ fails the test but leaves the others
        // measured.
        if (reference.phones.size() != truth.phones.size()) {
            ADD_FAILURE() << text << ": the two renderings have other phones";
            continue;
        }
        // Noise changes sample values, not their positions, so the phone times of the clean truth
        // still hold for the noisy target.
        const std::vector<int16_t> target = withNoise(truth.samples);
        const std::vector<Phone> phones = alignPhones(
            reference.samples, reference.rate, reference.phones, target, truth.rate, options);
        EXPECT_EQ(phones.size(), truth.phones.size());
        for (size_t k = 0; k < phones.size(); ++k) {
            EXPECT_EQ(phones[k].name, truth.phones[k].name);
            EXPECT_LT(phones[k].start, phones[k].end);
            EXPECT_GE(phones[k].start, 0);
            EXPECT_LE(phones[k].end, static_cast<int64_t>(target.size()));
            // The first phone has no boundary before it to judge, so a sentence of n phones adds n
            // - 1 errors. Sharing each boundary with the previous phone also rules out gaps and
            // overlaps.
            if (k > 0) {
                EXPECT_EQ(phones[k].start, phones[k - 1].end);
                // Positions are in samples of the target, hence the division by its rate: 66
                // samples at 22050 Hz are 2.99 ms, just inside the median limit of 3.0.
                errors.push_back(1000.0 *
                                 std::abs(double(phones[k].start - truth.phones[k].start)) /
                                 truth.rate);
            }
        }
    }
    Errors e;
    if (errors.empty())
        return e;
    std::sort(errors.begin(), errors.end());
    e.median = errors[errors.size() / 2];
    // For a list that is not empty the index stays below the size: 100 errors give index 90, a
    // single one gives 0. The early return above keeps the empty list away from both lookups.
    e.p90 = errors[errors.size() * 9 / 10];
    if (print)
        std::printf("aligner, %s: %zu boundaries, median %.1f ms, 90th percentile %.1f ms\n", what,
                    errors.size(), e.median, e.p90);
    return e;
}

TEST(Espeak, RenderingHasItsPhones) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    EspeakRendering r;
    std::string error;
    ASSERT_TRUE(espeakRender("Bonjour, appuyez sur dièse.", "fr+f3", 140, r, error)) << error;
    EXPECT_EQ(r.rate, 22050);
    std::string names;
    for (const Phone &p : r.phones)
        names += (names.empty() ? "" : " ") + p.name;
    EXPECT_EQ(names, "# B ON J OU R # A P UI Y EI S U R D Y AI Z #");
    ASSERT_FALSE(r.phones.empty());
    EXPECT_EQ(r.phones.front().start, 0);
    EXPECT_EQ(r.phones.back().end, static_cast<int64_t>(r.samples.size()));
    // Together with the two checks above, this shows that the phones cover the audio from the
    // first sample to the last without a gap.
    for (size_t k = 1; k < r.phones.size(); ++k) {
        EXPECT_EQ(r.phones[k].start, r.phones[k - 1].end);
        EXPECT_LT(r.phones[k].start, r.phones[k].end);
    }
    EXPECT_FALSE(espeakRender("Bluetooth", "fr+f3", 140, r, error));
}

// Another voice and rate of espeak-ng as the truth: boundaries within a few milliseconds.
// Without the energy floor it does worse, and worse again without the step penalty.
TEST(Align, KnownTruthAccuracy) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    AlignOptions options;
    options.corrections = false; // the truth is espeak-ng's own convention
    const Errors good = measure(options, true, "fr+f3 140 -> fr 175");
    EXPECT_LT(good.median, 3.0);
    EXPECT_LT(good.p90, 10.0);

    // Starts from a copy of the options, so the corrections stay off here too and the floor is the
    // only difference between the two runs.
    AlignOptions noFloor = options;
    noFloor.features.floor = false;
    const Errors bad = measure(noFloor, true, "no energy floor");
    EXPECT_GT(bad.median, good.median);

    AlignOptions bare = noFloor;
    bare.stepPenalty = 0;
    // The settings add up: this run lacks both the floor and the penalty. Its errors are compared
    // with those of the full settings, not with the run before.
    const Errors worse = measure(bare, true, "no energy floor, no step penalty");
    EXPECT_GT(worse.median, good.median);
    EXPECT_GT(worse.p90, good.p90);
}

// The same for English: espeak-ng en-us, the English voices' reference, against its male voice
// at another rate.
TEST(Align, KnownTruthAccuracyEnglish) {
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this line and
    // French would be back before the first rendering.
    MappingFor english("en-us");
    AlignOptions options;
    options.corrections = false;
    const Errors good =
        measure(options, true, "en-us+f3 140 -> en-us 175", kEnglishSentences, "en-us+f3", "en-us");
    EXPECT_LT(good.median, 3.0);
    EXPECT_LT(good.p90, 10.0);
}

// An empty reason means the prompt is kept. With 1.10 as the second argument and a reference of 5
// seconds, 0.64 is flagged and 0.95 is not, 1.70 is kept and 3.0 is flagged. At 0.8 seconds even
// 0.50 passes.
TEST(Align, MismatchThresholds) {
    struct Case {
        double ratio, referenceSeconds;
        bool flagged;
    } cases[] = {{1.10, 5, false}, {0.95, 5, false},   {1.70, 5, false}, {0.62, 5, true},
                 {0.64, 5, true},  {0.50, 0.8, false}, {3.0, 5, true}};
    for (const Case &c : cases)
        EXPECT_EQ(!mismatchReason(c.ratio, 1.10, c.referenceSeconds).empty(), c.flagged)
            << c.ratio << " " << c.referenceSeconds;
}

} // namespace

namespace {

const char *kSounds = "/usr/share/asterisk/sounds/fr";
const char *kTexts = "/usr/share/doc/asterisk-core-sounds-fr/core-sounds-fr.txt.gz";

// A file that cannot be opened reads as an empty string, so its absence shows up in the checks on
// the content. Binary mode keeps the bytes exact for the comparison of two runs.
std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A few prompts of the corpus through both stages: the prompt whose text merges two prompts
// and the one whose recording stops after its first sentence are left out; a long prompt and
// single words are aligned, their labels readable and inside their recordings.
TEST(Align, CorpusPromptsAndMismatches) {
    namespace fs = std::filesystem;
    if (!fs::exists(kTexts) || !fs::exists(std::string(kSounds) + "/digits/1.g722"))
        GTEST_SKIP() << "the asterisk-core-sounds-fr(-g722) corpus is not installed";
    if (!programExists("espeak-ng"))
        GTEST_SKIP() << "espeak-ng is not installed";
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path work =
        fs::temp_directory_path() / ("tessivane-align-" + std::to_string(::getpid()));
    const std::string fixes =
        std::string(TESSIVANE_TEST_DATA) + "/../../voices/fr-prompts/fixes.txt";
    ASSERT_EQ(runCorpus({"--work", work.string(), "--sounds", kSounds, "--texts", kTexts, "--fixes",
                         fixes}),
              0);
    const std::set<std::string> chosen = {
        "vm-mismatch",    "vm-record-prepend", "vm-instructions", "digits/5",    "vm-goodbye",
        "conf-full",      "vm-msgsaved",       "conf-locked",     "vm-tooshort", "auth-thankyou",
        "vm-nobodyavail", "queue-thankyou",    "vm-tempgreeting", "vm-deleted"};
    std::string kept;
    std::istringstream prompts(readAll((work / "prompts.tsv").string()));
    // The name is what stands before the first tab. Only the fourteen chosen prompts go on to the
    // aligner, which keeps the test short.
    for (std::string line; std::getline(prompts, line);)
        if (chosen.count(line.substr(0, line.find('\t'))))
            kept += line + "\n";
    {
        // The inner block closes the stream, so the shortened list is on disk before runAlign
        // reads it.
        std::ofstream out(work / "prompts.tsv", std::ios::binary | std::ios::trunc);
        out << kept;
    }
    ASSERT_EQ(runAlign({"--work", work.string(), "--recipe", kFrenchRecipe, "--threads", "4"}), 0);
    const std::string excluded = readAll((work / "excluded.txt").string());
    EXPECT_NE(excluded.find("vm-mismatch\ttext and recording do not match"), std::string::npos)
        << excluded;
    EXPECT_NE(excluded.find("vm-record-prepend\ttext and recording do not match"),
              std::string::npos);
    // This line was written by runCorpus, so finding it now shows that runAlign keeps the earlier
    // exclusions when it adds its own.
    EXPECT_NE(excluded.find("beeperr\tnot speech"), std::string::npos); // the corpus stage's
    for (const char *name : {"vm-instructions", "digits/5", "vm-goodbye", "auth-thankyou"}) {
        std::vector<Phone> phones;
        std::vector<int16_t> samples;
        std::string error;
        ASSERT_TRUE(
            readPhones((work / "labels" / (std::string(name) + ".lab")).string(), phones, error))
            << error;
        ASSERT_TRUE(
            readSamples((work / "audio" / (std::string(name) + ".raw")).string(), samples, error));
        // The least a spoken prompt can have: silence, one phone, silence.
        ASSERT_GE(phones.size(), 3u) << name;
        EXPECT_EQ(phones.front().name, "#");
        EXPECT_EQ(phones.back().name, "#");
        EXPECT_EQ(phones.front().start, 0);
        // Label times count samples of the raw recording, so the last phone must end exactly at
        // its length.
        EXPECT_EQ(phones.back().end, static_cast<int64_t>(samples.size()));
        EXPECT_EQ(excluded.find(std::string(name) + "\t"), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(work / "labels" / "vm-mismatch.lab"));
    // The same input gives the same bytes.
    const std::string first = readAll((work / "labels" / "vm-instructions.lab").string());
    // Two threads instead of four: the labels may not depend on how the work is divided.
    ASSERT_EQ(runAlign({"--work", work.string(), "--recipe", kFrenchRecipe, "--threads", "2"}), 0);
    EXPECT_EQ(readAll((work / "labels" / "vm-instructions.lab").string()), first);
    // Equality also means that a second run does not append its exclusions again to those already
    // listed.
    EXPECT_EQ(readAll((work / "excluded.txt").string()), excluded);
    fs::remove_all(work);
}

} // namespace
