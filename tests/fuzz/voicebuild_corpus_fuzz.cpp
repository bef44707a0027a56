// The voice builder's readers of outside data: prompt text lines, the text fixes (applied to the
// rest of the input), espeak-ng's phoneme mnemonics and WAV stream, and G.722 recordings. The
// first byte chooses the reader.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/espeak.h"
#include "tools/voicebuild/g722.h"

using namespace tessivane::voicebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 5) {
    case 0:
        for (const PromptText &p : parsePromptTexts(input))
            if (p.name.empty() || p.name.find('\n') != std::string::npos)
                __builtin_trap(); // names are non-empty single lines
        break;
    case 1: {
        const size_t split = input.find('\x01');
        TextFixes fixes;
        if (parseTextFixes(input.substr(0, split), fixes, error) && split != std::string::npos) {
            const std::string text = input.substr(split + 1);
            const std::string fixed = applyTextFixes(text, fixes);
            if (!fixed.empty() && (fixed.front() == ' ' || fixed.back() == ' '))
                __builtin_trap(); // spaces are trimmed
            if (fixed.size() > textFixLimit(text.size()))
                __builtin_trap(); // the fixes' growth is bounded
        }
        break;
    }
    case 2: {
        std::vector<std::string> phones;
        if (mapEspeakPhonemes(input, phones, error) &&
            (phones.empty() || phones.front() != "#" || phones.back() != "#"))
            __builtin_trap(); // a mapping starts and ends with a pause
        break;
    }
    case 3: {
        const std::vector<int16_t> samples =
            decodeG722(reinterpret_cast<const uint8_t *>(input.data()), input.size());
        if (samples.size() != 2 * input.size())
            __builtin_trap(); // two samples a byte
        break;
    }
    default: {
        EspeakRendering r;
        if (parseEspeakWav(input, r, error) && r.samples.size() > input.size() / 2)
            __builtin_trap(); // samples come from the bytes given
        break;
    }
    }
    (void)validUtf8(input);
    return 0;
}
