// Transcriptions: the first byte chooses the language's phoneme alphabet; the rest is split at
// ";" into alternatives, each syntax-checked and parsed into one graph whose sequences are
// enumerated and written back as text.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/transcription_parser.h"

using namespace tessivane;

namespace {

class Visitor : public Callback {
public:
    explicit Visitor(const PhonemeAlphabet &alphabet) : alphabet(alphabet) {}
    int call(void *sequence, void *length, void *) override {
        auto *ids = static_cast<const int32_t *>(sequence);
        intptr_t n = reinterpret_cast<intptr_t>(length);
        if (n < 0 || n > 256)
            __builtin_trap(); // never more than the buffer holds
        for (intptr_t i = 0; i < n; ++i)
            if (ids[i] >= alphabet.size() || (ids[i] < 0 && ids[i] < MARK_CHANGE))
                __builtin_trap(); // a phoneme id or a mark code
        return ++visits >= 2000 ? 1 : 0;
    }
    const PhonemeAlphabet &alphabet;
    int visits = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    PhonemeAlphabet alphabet(phonemeTables[data[0] % phonemeTableCount].languageCode);
    std::string_view input = fuzz::asText(data + 1, size - 1);
    TranscriptionParser parser(&alphabet);
    parser.newGraph();
    uint64_t sum = 0;
    while (!input.empty()) {
        std::string alternative(fuzz::cut(input, ";"));
        sum += alphabet.checkSyntax(alternative.data(), alternative.size());
        for (size_t i = 0; i < alternative.size();) {
            size_t step = alphabet.advance(alternative.data() + i, alternative.size() - i);
            if (step == 0 || step > alternative.size() - i)
                __builtin_trap(); // every symbol or mark takes bytes of what is left
            i += step;
        }
        parser.parse(alternative.data(), alternative.size());
    }
    int32_t buffer[256];
    Visitor visitor(alphabet);
    int rc = parser.enumerate(0, &visitor, buffer, 256, nullptr);
    if (rc != 0 && rc != 1 && rc != -1)
        __builtin_trap();
    std::optional<std::string> text = parser.toText();
    if (text)
        sum += text->size();
    if (fuzz::trace().verbose)
        fprintf(stderr, "text: %s\n", text ? text->c_str() : "(none)");
    fuzz::sink = sum;
    return 0;
}
