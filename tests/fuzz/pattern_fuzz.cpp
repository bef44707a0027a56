// Pattern programs as language data loads them: the first byte gives the program's length, the
// program follows and the rest is the subject. A program that loads is matched and split.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/polyglot/pattern.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    size_t length = data[0];
    if (length > size - 1)
        length = size - 1;
    std::vector<uint8_t> program;
    try {
        program = loadPattern(&fuzz::reporter(), data + 1, length);
    } catch (int code) {
        if (code != ERR_CONFIG)
            __builtin_trap();
        return 0;
    }
    // The subject stops at its first NUL, as a word does.
    std::string subject(fuzz::asText(data + 1 + length, size - 1 - length));
    subject.resize(std::strlen(subject.c_str()));
    PatternGroups groups{};
    const char *start = nullptr;
    const char *end = nullptr;
    const char *first = subject.c_str();
    const char *last = first + subject.size();
    if (matchPattern(groups, first, program.data(), &start, &end, &fuzz::reporter())) {
        if (!start || !end || start < first || end < start || end > last)
            __builtin_trap(); // a match lies inside its subject
        if (groups.count < 0 || groups.count > 10)
            __builtin_trap();
    } else if (end) {
        __builtin_trap();
    }
    OwnedList pieces;
    if (splitByPattern(&fuzz::reporter(), first, pieces, program.data())) {
        const char *previous = first;
        for (auto *node = pieces.head; node; node = node->next) {
            if (node->value.end < first || node->value.end > last)
                __builtin_trap(); // pieces end inside the subject
            previous = node->value.end;
        }
        fuzz::sink = static_cast<uint64_t>(previous - first);
    }
    return 0;
}
