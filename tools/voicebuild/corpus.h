#pragma once
// The builder's view of a recorded corpus: prompts with their samples, their phones on the
// recording's time line and their pitch marks. Stages fill these in turn; each also reads and
// writes them as files of a work folder, so a stage can be rerun and inspected alone.
#include <cstdint>
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// One phone: its name in the voice's phoneme list ("#" is a pause), its samples [start, end).
struct Phone {
    std::string name;
    int64_t start = 0;
    int64_t end = 0;
};

struct Prompt {
    std::string name;             // the recording's file name without its extension
    std::string text;             // its text, corrected
    int rate = 16000;             // samples per second
    std::vector<int16_t> samples; // mono
    std::vector<Phone> phones;    // in order, each ending where the next starts
    std::vector<int64_t> marks;   // pitch marks (sample indices), increasing
};

} // namespace tessivane::voicebuild

namespace tessivane::voicebuild {

// Phones as text, one a line: "START END NAME" in samples. Reading checks that the phones are in
// order, contiguous and non-empty; a fault gives false and a message naming the line.
bool writePhones(const std::string &path, const std::vector<Phone> &phones, std::string &error);
bool readPhones(const std::string &path, std::vector<Phone> &phones, std::string &error);

// Samples as raw 16-bit little-endian mono.
bool writeSamples(const std::string &path, const std::vector<int16_t> &samples, std::string &error);
bool readSamples(const std::string &path, std::vector<int16_t> &samples, std::string &error);

} // namespace tessivane::voicebuild
