// The voice writer's readers of a work folder and of the French data: the first byte chooses
// the phoneme list, the prompt list, or a phone labels file that is then aligned with a fixed
// reading. Whatever they accept keeps their promises: phoneme names of at most 4 characters and
// one pause, prompt names that stay inside the folder, alignments that visit every phone once.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/voicebuild/corpus.h"
#include "tools/voicebuild/voice_writer.h"

using namespace tessivane::voicebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || !tessivane::fuzz::writeInput(data + 1, size - 1))
        return 0;
    const std::string path = tessivane::fuzz::inputPath();
    std::string error;
    switch (data[0] % 3) {
    case 0: {
        std::vector<VoicePhoneme> phonemes;
        if (readVoicePhonemes(path, phonemes, error)) {
            int pauses = 0;
            for (const VoicePhoneme &ph : phonemes) {
                if (ph.name.empty() || ph.name.size() > 4)
                    __builtin_trap();
                pauses += ph.name == "#";
            }
            if (pauses != 1 || phonemes.size() > 255)
                __builtin_trap();
        }
        break;
    }
    case 1: {
        std::vector<std::pair<std::string, std::string>> prompts;
        if (readPromptList(path, prompts, error))
            for (const auto &[name, text] : prompts)
                if (name.empty() || name[0] == '/' ||
                    ("/" + name + "/").find("/../") != std::string::npos)
                    __builtin_trap();
        break;
    }
    default: {
        std::vector<Phone> labels;
        if (!readPhones(path, labels, error))
            break;
        const std::vector<VoicePhoneme> phonemes = {{"#", 0, 15, 0, 0}, {"A", 2, 5, 1, 10},
                                                    {"I", 2, 1, 1, 10}, {"Y", 1, 8, 1, 8},
                                                    {"S", 1, 4, 0, 4},  {"M", 1, 1, 1, 6}};
        const std::vector<std::string> chain = {"#", "M", "A", "S", "I", "#"};
        std::vector<std::string> names;
        for (const Phone &p : labels)
            names.push_back(p.name);
        AlignmentCounts counts;
        const std::vector<AlignedPair> path = alignPhones(chain, names, phonemes, counts);
        size_t chainSeen = 0, labelSeen = 0;
        for (const AlignedPair &step : path) {
            chainSeen += step.chain >= 0;
            labelSeen += step.label >= 0;
        }
        if (chainSeen != chain.size() || labelSeen != names.size() ||
            static_cast<size_t>(counts.matched + counts.substituted + counts.inserted) !=
                chain.size())
            __builtin_trap();
        break;
    }
    }
    return 0;
}
