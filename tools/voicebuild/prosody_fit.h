#pragma once
// Fitting the French prosody settings (fr_prosodial's durint, data.voy, data.con and donmel) to
// the voice's own speaker, over the aligned corpus. Which duration class and which pitch-scheme
// entry the text chain gave each phone is read back from two probe readings of every prompt,
// with settings that encode them: every intrinsic duration 5000 ms and every class 100 % (the
// rate and vowel factors alone), then class x at 100 + 10x % (x is the ratio of the two); the
// pitch schemes give each entry a number of its own. The durations are then fitted by
// alternating medians of the recorded phone lengths (intrinsic duration per phoneme, class
// factor per class and category), the pitch schemes by the medians of the recorded F0 at the
// start and end of the vowels of each entry, and entries too rarely seen by a least-squares
// line from the default schemes to the speaker's register.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/voicebuild/voice_writer.h"

namespace tessivane::voicebuild {

// One prompt as the writer aligned it: its text, the chain's phones (pauses merged as the writer
// merges them) and for each labelled phone the chain phone it times, with its samples.
struct FitPhone {
    int chain = -1;
    int64_t start = 0, end = 0;
};
struct FitPrompt {
    std::string text;
    const std::vector<ChainPhone> *chain = nullptr;
    std::vector<FitPhone> phones;
    const std::vector<int64_t> *marks = nullptr; // pitch marks, 16 kHz
    const std::vector<int> *voicing = nullptr;   // per mark
};

// The settings files, as fr_prosodial reads them.
struct FrProsodySettings {
    struct Phoneme {
        std::string name;
        int duration = 0, category = 0;
    };
    std::vector<Phoneme> durint;
    std::vector<std::vector<int>> vowels, consonants; // per class: low, high per category
    std::vector<std::vector<int>> donmel;             // mel, row, then start, end per column
    std::string durintHead, vowelsHead, consonantsHead, donmelHead; // the comment lines
};

bool readFrProsody(const std::string &folder, FrProsodySettings &settings, std::string &error);
bool writeFrProsody(const std::string &folder, const FrProsodySettings &settings,
                    std::string &error);

// Fits the settings in VOICE_DIR/prosody (the defaults the recipe copied there) to the prompts,
// reading the probes through `reader` with configurations written beside ANALYSIS_DIR/voice.xml,
// and writes the fitted files in their place. The fit's residuals go to `log`.
bool fitFrProsody(ChainReader &reader, const std::string &analysisDir, const std::string &voiceDir,
                  const std::vector<FitPrompt> &prompts, FILE *log, std::string &error);

} // namespace tessivane::voicebuild
