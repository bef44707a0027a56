#pragma once
// A synthetic work folder for the voice writer: for each text, a recording made of one signal a
// phone (pulses through a resonance for voiced phones, noise for the others, zeros for pauses),
// its labels and its pitch marks, following a phone sequence given by the caller.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/pitchmarks.h"
#include "tools/voicebuild/voice_writer.h"

namespace tessivane::test {

struct SyntheticPrompt {
    std::string name, text;
    std::vector<std::string> phones; // the phones the recording holds, "#" for pauses
    std::vector<int> durationsMs;    // one per phone
};

// Writes WORK/prompts.tsv, WORK/audio, WORK/labels and WORK/marks; false when a file cannot be
// written. Every sample and mark depends only on the prompts.
inline bool writeSyntheticWork(const std::string &work, const std::vector<SyntheticPrompt> &prompts,
                               const std::vector<voicebuild::VoicePhoneme> &phonemes) {
    using namespace voicebuild;
    constexpr int rate = 16000;
    std::error_code failed;
    for (const char *sub : {"/audio", "/labels", "/marks"})
        if (!std::filesystem::create_directories(work + sub, failed) && failed)
            return false;
    std::ofstream list(work + "/prompts.tsv");
    uint32_t noise = 12345;
    auto nextNoise = [&](int amplitude) {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<int>((noise >> 16) % (2 * amplitude + 1)) - amplitude;
    };
    for (const SyntheticPrompt &p : prompts) {
        list << p.name << '\t' << p.text << '\n';
        std::vector<int16_t> samples;
        std::vector<Phone> labels;
        std::vector<int64_t> marks;
        std::vector<uint8_t> voicedMarks;
        for (size_t k = 0; k < p.phones.size(); ++k) {
            int kind = 0, index = 0;
            for (size_t i = 0; i < phonemes.size(); ++i)
                if (phonemes[i].name == p.phones[k])
                    kind = phonemeKind(phonemes[i]), index = static_cast<int>(i);
            const bool voiced = kind == 1 || kind == 2 ||
                                (kind == 3 && (phonemes[static_cast<size_t>(index)].flags & 1));
            const int64_t start = static_cast<int64_t>(samples.size());
            const int64_t length = static_cast<int64_t>(p.durationsMs[k]) * rate / 1000;
            // The pitch falls from 220 to 160 Hz over the prompt.
            int64_t t = 0;
            while (t < length) {
                double f0 =
                    220.0 - 60.0 * static_cast<double>(k) / static_cast<double>(p.phones.size());
                int period = voiced ? static_cast<int>(rate / f0) : rate / 200;
                marks.push_back(start + t);
                voicedMarks.push_back(voiced ? 1 : 0);
                double resonance = 500.0 + 90.0 * index, gain = kind == 1 ? 9000 : 4000;
                for (int s = 0; s < period && t < length; ++s, ++t) {
                    double v = 0;
                    if (voiced)
                        v = gain * std::exp(-s * 0.004 * 10) *
                            std::sin(2 * M_PI * resonance * s / rate);
                    else if (kind == 3)
                        v = nextNoise(2500);
                    else
                        v = nextNoise(20);
                    samples.push_back(static_cast<int16_t>(std::lround(v)));
                }
            }
            labels.push_back({p.phones[k], start, static_cast<int64_t>(samples.size())});
        }
        std::string error;
        if (!writeSamples(work + "/audio/" + p.name + ".raw", samples, error) ||
            !writePhones(work + "/labels/" + p.name + ".lab", labels, error) ||
            !writeMarks(work + "/marks/" + p.name + ".pm", marks, voicedMarks, error))
            return false;
    }
    return static_cast<bool>(list.flush());
}

} // namespace tessivane::test
