#pragma once
// Pieces the command-line tools share: engine messages on standard error and a text held in
// memory as the input of one utterance. Only the public headers are used, as any host does.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tessivane/tessivane.h>

namespace tessivane::tools {

inline const char *levelName(int level) {
    static const char *const names[] = {"error", "info", "warning", "trace"};
    return level >= 0 && level <= 3 ? names[level] : "?";
}

// Engine messages go to standard error, up to the chosen verbosity: errors, then warnings,
// then information, then traces. Every message is counted by its level, shown or not: a checker
// sets verbosity 0 and reads counts[0] for whether an error came.
class StderrTrace : public TessivaneTrace {
public:
    int verbosity = 1;
    int counts[4] = {0, 0, 0, 0};
    void output(TraceLevel level, int engineNumber, const char *name, const void *,
                const char *format, va_list args) override {
        static const int rank[] = {0, 2, 1, 3};
        if (level < 0 || level > 3)
            return;
        ++counts[level];
        if (rank[level] > verbosity)
            return;
        fprintf(stderr, "[%s] %s #%d: ", levelName(level), name ? name : "?", engineNumber);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
};

// 16-bit samples kept in memory, as a checker reads them back.
class SampleBuffer : public OutputSignal {
public:
    explicit SampleBuffer(int rate) : OutputSignal(TESSIVANE_PCM, rate) {}
    std::vector<int16_t> samples;
    int writeSignal(const void *data, int bytes) override {
        const auto *s = static_cast<const int16_t *>(data);
        samples.insert(samples.end(), s, s + bytes / 2);
        return 0;
    }
};

class TextSource : public InputText {
public:
    TextSource(std::string text, TESSIVANE_PARSING parsing, TESSIVANE_TEXT_ENCODING encoding,
               const char *modules)
        : InputText(parsing, encoding, 0, modules), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    std::string text;
    size_t position = 0;
};

} // namespace tessivane::tools
