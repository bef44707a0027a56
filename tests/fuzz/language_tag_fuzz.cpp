// BCP 47 language tags: each line of the input is parsed, copied and compared with the others.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kernel/text/language_tag.h"

using namespace tessivane;

// Cuts the input at newlines into at most eight tags, and traps when a parse result or a copy
// breaks a rule. The tags kept are then compared in pairs, each with itself too, so at most 64
// comparisons run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    std::vector<LanguageTag> tags;
    while (!input.empty() && tags.size() < 8) {
        std::string line(fuzz::cut(input, "\n"));
        LanguageTag tag;
        int rc = tag.parse(line.data(), line.size());
        if (rc != 0 && rc != 1)
            __builtin_trap();
        // The second parse gets no length, so a line with a NUL inside could reach it as a shorter
        // text and is left out.
        if (rc == 0 && line.find('\0') == std::string::npos) {
            LanguageTag again;
            if (again.parse(line.c_str()) != 0 || again.compare(tag) != 0)
                __builtin_trap(); // the same text parses the same
        }
        uint64_t sum = static_cast<uint64_t>(tag.languageCode()) + tag.countryCode();
        for (const char *t : {tag.tagText(), tag.languageText(), tag.regionText(),
                              tag.variantText(), tag.privateUseText()})
            sum += t ? std::strlen(t) : 0;
        sum += static_cast<uint64_t>(getMacroLanguageCode(tag));
        fuzz::sink = sum;
        LanguageTag copy(tag);
        // Measured against the tag's own self-comparison, not 0, because tags whose parse gave 1
        // come here too.
        if (copy.compare(tag) != tag.compare(tag))
            __builtin_trap(); // a copy compares as the original
        tags.push_back(copy);
    }
    for (const LanguageTag &a : tags)
        for (const LanguageTag &b : tags)
            fuzz::sink = static_cast<uint64_t>(a.compare(b));
    return 0;
}
