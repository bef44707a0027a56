#pragma once
// Forced alignment of a recording to a rendering of its text whose phones are known: dynamic time
// warping over log-mel features, boundaries mapped at the midpoints of the matched frames, then
// stop starts moved back to their closure and vowel-to-pause edges to the energy drop.
#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/features.h"
#include "tools/voicebuild/recipe.h"

#include <string>
#include <utility>
#include <vector>

namespace tessivane::voicebuild {

struct AlignOptions {
    FeatureOptions features;
    double stepPenalty = 3.0;    // added to horizontal and vertical steps (weight 1; diagonal 2)
    bool midpointMapping = true; // else a boundary goes to the mean of the matched frames
    bool trim = true;            // align only the recording's speech (40 dB) plus 100 ms
    bool corrections = true;     // stop closures and vowel-to-pause edges
    PhoneClasses classes;        // the phonemes the corrections look for
};

// The warping path from (0, 0) to (n-1, m-1) of reference frames against target frames, as pairs
// (reference frame, target frame). Back-pointers take two bits a cell.
std::vector<std::pair<int, int>> warpingPath(const Features &reference, const Features &target,
                                             double stepPenalty);

// Maps the reference's phones (samples at referenceRate) onto the target (targetCount samples at
// targetRate). The phones returned are contiguous, each at least one sample, from 0 to
// targetCount.
std::vector<Phone> alignPhones(const std::vector<int16_t> &reference, int referenceRate,
                               const std::vector<Phone> &referencePhones,
                               const std::vector<int16_t> &target, int targetRate,
                               const AlignOptions &options = {});

// Seconds of active speech: frames within 35 dB of the loudest.
double activeSpeechSeconds(const std::vector<int16_t> &samples, int rate);

// Why a prompt's recording does not match its text, from the ratio of its active speech to its
// rendering's and the corpus median of that ratio; "" when it matches.
std::string mismatchReason(double ratio, double medianRatio, double referenceSeconds);

// align --work DIR --recipe FILE [--voice V] [--rate WPM] [--threads N]
// The espeak-ng voice, its rate and the phone classes are the recipe's unless given. Reads
// DIR/prompts.tsv and DIR/audio, writes DIR/labels/NAME.lab for every prompt kept and adds the
// prompts left out to DIR/excluded.txt.
int runAlign(const std::vector<std::string> &args);

} // namespace tessivane::voicebuild
