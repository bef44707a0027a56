// Censorship files: the input is loaded for a cp1252 and for a UTF-8 module, and its blank-
// separated pieces, as words, lemmas and transcriptions, are looked up in what was loaded.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <tessivane/io.h>
#include <tessivane/trace.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/polyglot/callback.h"
#include "modules/services/censor_bad_file.h"

using namespace tessivane;

namespace {

volatile uint64_t sink = 0;

// Formats every message, so that a bad format argument shows up, and drops it.
class Trace : public TessivaneTrace {
public:
    void output(TraceLevel, int, const char *, const void *, const char *format,
                va_list args) override {
        char buffer[2048];
        sink = sink + static_cast<uint64_t>(vsnprintf(buffer, sizeof buffer, format, args));
    }
};

// Refuses the file key "x", as a module without that file would.
class Check : public Callback {
public:
    int call(void *audio, void *, void *) override {
        const CensorAudio *a = static_cast<const CensorAudio *>(audio);
        return a->fileKey && *a->fileKey == "x" ? 1 : 0;
    }
};

// The input as a file, one per process, removed at exit.
struct InputFile {
    std::string path = "/tmp/tessivane-fuzz-censor-" + std::to_string(getpid());
    ~InputFile() { unlink(path.c_str()); }
};

const std::string &inputPath() {
    static const InputFile file;
    return file.path;
}

bool writeInput(const uint8_t *data, size_t size) {
    FILE *f = fopen(inputPath().c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::vector<std::unique_ptr<LngstItem>> wordsOf(const uint8_t *data, size_t size) {
    std::vector<std::unique_ptr<LngstItem>> words;
    std::string piece;
    for (size_t i = 0; i <= size && words.size() < 8; ++i) {
        if (i < size && data[i] != ' ' && data[i] != '\n' && data[i] != '"' && data[i] != '*') {
            piece += static_cast<char>(data[i]);
            continue;
        }
        if (piece.empty())
            continue;
        auto w = std::make_unique<LngstItem>();
        w->word.set(piece.c_str());
        if (words.size() % 2)
            w->lemma.set(piece.c_str());
        if (words.size() % 3 == 0)
            w->xsc.set(piece.c_str());
        words.push_back(std::move(w));
        piece.clear();
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!writeInput(data, size))
        return 0;
    static Trace trace;
    static Reporter reporter(&trace, 0, nullptr, "fuzz");
    Check check;
    auto words = wordsOf(data, size);
    std::vector<const LngstItem *> pointers;
    for (auto &w : words)
        pointers.push_back(w.get());
    for (const char *encoding : {"cp1252", "utf-8"}) {
        int value = 0;
        const Charset *charset = nullptr;
        findCharsetByName(encoding, &value, &charset);
        CensorBadFile file(&reporter, value, charset, &check, inputPath().c_str());
        try {
            int result = file.open(inputPath().c_str());
            if (result != 0 && file.isLoaded())
                __builtin_trap(); // a refused file keeps no entry
            if (result != 0)
                continue;
            for (size_t n = 1; n <= pointers.size(); ++n) {
                const CensorEntry *best = file.findBest(pointers.data(), n);
                if (!best)
                    continue;
                // An entry covers no more words than are pending nor than the longest line.
                if (best->tokens.size() + 1 > n ||
                    static_cast<int32_t>(best->tokens.size()) + 1 > file.getLargestTokenCount())
                    __builtin_trap();
                sink = sink + best->tokens.size() + static_cast<uint64_t>(best->kind);
            }
        } catch (int) {
        }
    }
    return 0;
}
