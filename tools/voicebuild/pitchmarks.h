#pragma once
// Pitch marks from a recording: an F0 track by normalised autocorrelation, then marks on the
// negative peaks of an F0-band signal in voiced stretches and pseudo-marks every 5 ms elsewhere.
// Marks keep one polarity for the whole voice, so a unit's marks sit at the same cycle phase
// whichever prompt it comes from.
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// F0 every `hop` samples: frame i is centred on sample i * hop and spans 40 ms.
struct F0Track {
    int rate = 0;
    int hop = 0;
    std::vector<float> f0;          // Hz, 0 when unvoiced
    std::vector<float> peak;        // normalised autocorrelation at the chosen lag
    std::vector<uint8_t> octave;    // 1 where the octave check flagged the frame
    std::vector<uint8_t> octaveFix; // 1 where a flagged frame was fixed by x2 or /2 (else unvoiced)
};

F0Track trackF0(const std::vector<int16_t> &samples, int rate);

struct PitchMarks {
    std::vector<int64_t> marks;  // strictly increasing, first 0, last samples.size() - 1
    std::vector<uint8_t> voiced; // per mark: 1 on a glottal cycle, 0 for a pseudo-mark
    F0Track f0;
};

PitchMarks markPitch(const std::vector<int16_t> &samples, int rate);

// The marks alone; `voiced`, when given, receives the per-mark voicing.
std::vector<int64_t> pitchMarks(const std::vector<int16_t> &samples, int rate,
                                std::vector<uint8_t> *voiced = nullptr);

// A marks file (NAME.pm) is plain text, one mark a line: "SAMPLE VOICED", the sample index in
// decimal and VOICED 1 for a mark on a glottal cycle or 0 for a pseudo-mark. The indices are
// strictly increasing. Reading checks every line; a fault gives false and names the line.
bool writeMarks(const std::string &path, const std::vector<int64_t> &marks,
                const std::vector<uint8_t> &voiced, std::string &error);
bool parseMarks(const std::string &text, std::vector<int64_t> &marks, std::vector<uint8_t> &voiced,
                std::string &error);
bool readMarks(const std::string &path, std::vector<int64_t> &marks, std::vector<uint8_t> &voiced,
               std::string &error);

// The "marks" stage: args are WORK [--jobs N]. For every "name<TAB>text" line of
// WORK/prompts.tsv, reads WORK/audio/NAME.raw (16 kHz, 16-bit little-endian mono) and writes
// WORK/marks/NAME.pm, prompts in parallel. Returns 0, 1 when a prompt fails (messages on
// standard error), 2 on a usage error.
int runMarks(const std::vector<std::string> &args);

} // namespace tessivane::voicebuild
