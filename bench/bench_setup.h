#pragma once
// What the speech and cutter benchmarks share: process timers and memory figures, a text input
// over a string, the choice of the voice, the cutter loops over repeated prose and the
// letter-to-sound loop over word parts.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <tessivane/io.h>
#include <tessivane/tessivane.h>

#include "engine/markup/plain_text.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/tagset.h"
#include "support/module_harness.h"
#include "support/test_util.h"

namespace tessivane::bench {

// Process CPU time (every thread counts) and monotonic wall time, in seconds.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
inline double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in kB, or -1.
inline long statusKb(const char *field) {
    FILE *f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            value = strtol(line + n + 1, nullptr, 10);
            break;
        }
    fclose(f);
    return value;
}

// UTF-8 text read from a string the caller keeps.
class StringInput : public InputText {
public:
    explicit StringInput(const std::string &text,
                         TESSIVANE_PARSING parsing = TESSIVANE_PARSING_PLAIN)
        : InputText(parsing, TESSIVANE_UTF8), text(text) {}
    int readText(char *buffer, int size) override {
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    const std::string &text;
    size_t position = 0;
};

// The voice to speak with: the one the command line names, else the default while it is built,
// else the fallback (the synthetic voice), which is said on standard error.
struct VoiceChoice {
    std::string voice; // the default until an argument names one
    bool given = false;

    // Takes an argument that is no option as the voice.
    bool take(const std::string &argument) {
        if (argument.empty() || argument[0] == '-')
            return false;
        voice = argument;
        given = true;
        return true;
    }
    std::string resolve(const char *program, const char *fallback) const {
        if (!given && access(voice.c_str(), R_OK) != 0 && *fallback) {
            fprintf(stderr, "%s: %s is not built; speaking with the synthetic voice\n", program,
                    voice.c_str());
            return fallback;
        }
        return voice;
    }
};

// prose repeated up to at least size bytes.
inline std::string repeatProse(const char *prose, size_t size) {
    std::string text;
    while (text.size() < size)
        text += prose;
    return text;
}

// The text fed to the started chain in h once per iteration, in the pieces plain text input is
// cut into, as TXT items in encoding; the items the chain makes are dropped as they leave.
inline void feedProse(benchmark::State &state, test::ModuleHarness &h, const std::string &text,
                      int encoding = TESSIVANE_CP1252) {
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, false, pieces);
    h.collect = false;
    for (auto _ : state) {
        for (std::string_view piece : pieces) {
            auto t = std::make_unique<TxtItem>();
            t->text.set(piece.data(), piece.size());
            t->encoding = encoding;
            h.feed(std::move(t));
        }
        h.flush();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The cutter module Cutter over 10 MB of prose per iteration, through the engine's scheduling:
// the text arrives in the pieces plain text input is cut into, and the items the module makes are
// dropped as they leave, as the next module would take them. With languageAttribute the voice's
// language is also given to the module as its attribute; the prose is in encoding.
template <class Cutter>
void cutProse(benchmark::State &state, const char *prose, const char *language,
              bool languageAttribute = true, int encoding = TESSIVANE_CP1252) {
    test::ModuleHarness h(language);
    h.param("deaccentuate", "0");
    if (languageAttribute)
        h.voiceAttribute("language");
    h.template start<Cutter>();
    feedProse(state, h, repeatProse(prose, 10u << 20), encoding);
}

// A started chain in h over 1 MB of prose per iteration, in the pieces plain text input is cut
// into; the items it makes are dropped as they leave.
inline void chainProse(benchmark::State &state, test::ModuleHarness &h, const char *prose,
                       int encoding = TESSIVANE_CP1252) {
    feedProse(state, h, repeatProse(prose, 1u << 20), encoding);
}

// The text chain of the test voices (test::TextChain's modules and parameters) started in h as
// one chain of modules, each item passed on as it is made, as a voice runs it: the cutter, the
// transliteration (Transliterate void where the language has none), the lexique over lexicon,
// the disambiguation (Disambig void where the language has none), promot (promotArgs after its
// owner), rewrite and phonsyl over the phoneme list at phonemePath.
template <class Cutter, class Transliterate, class Lexique, class Disambig, class Promot,
          class Rewrite, class Phonsyl, class... PromotArgs>
void startTransliteratedTextChain(test::ModuleHarness &h, const char *language,
                                  const std::string &lexicon, const std::string &phonemePath,
                                  PhonemeList &phonemes, bool recursiveMorphology,
                                  PromotArgs &&...promotArgs) {
    phonemes.load(&h.reporter, phonemePath.c_str());
    h.phonemeList = &phonemes;
    int line = 10;
    auto next = [&](const char *id) {
        h.config =
            h.voice->addModule(line++, id, language, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.template start<Cutter>();
    if constexpr (!std::is_void_v<Transliterate>) {
        next("transliterate");
        h.template start<Transliterate>();
    }
    next("lexique");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", recursiveMorphology ? "1" : "0");
    h.param("accentuation", "0");
    h.template start<Lexique>();
    if constexpr (!std::is_void_v<Disambig>) {
        next("disambig");
        h.param("check", "0");
        h.param("multitrans", "0");
        h.template start<Disambig>();
    }
    next("promot");
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "0.5");
    h.param("maxBreathGroupSyllables", "20");
    h.template start<Promot>(std::forward<PromotArgs>(promotArgs)...);
    next("rewrite");
    h.param("multitrans", "0");
    h.param("profile", "");
    h.template start<Rewrite>().voiceChange(0);
    next("phonsyl");
    h.voiceAttribute("phonemes_alphabet");
    h.template start<Phonsyl>();
}

// The same chain without a transliteration.
template <class Cutter, class Lexique, class Disambig, class Promot, class Rewrite, class Phonsyl,
          class... PromotArgs>
void startTextChain(test::ModuleHarness &h, const char *language, const std::string &lexicon,
                    const std::string &phonemePath, PhonemeList &phonemes, bool recursiveMorphology,
                    PromotArgs &&...promotArgs) {
    startTransliteratedTextChain<Cutter, void, Lexique, Disambig, Promot, Rewrite, Phonsyl>(
        h, language, lexicon, phonemePath, phonemes, recursiveMorphology,
        std::forward<PromotArgs>(promotArgs)...);
}

// A started module-after-module chain (a type with run(text) giving the items it made) over text
// once per iteration, counted in bytes.
template <class Chain>
void runChain(benchmark::State &state, Chain &chain, const std::string &text) {
    size_t items = 0;
    for (auto _ : state) {
        items += chain.run(text).size();
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The lexicon source data/<language>/<language>_lexicon.txt of the tree compiled into dir;
// empty, with the error given to state, when it does not compile.
inline std::string dataLexicon(benchmark::State &state, const test::ScratchDir &dir,
                               const std::string &language) {
    const std::string lexicon = dir.path + "/" + language + ".lex";
    std::string error;
    if (!compileLexiconSource(std::string(TESSIVANE_SOURCE_DIR) + "/data/" + language + "/" +
                                  language + "_lexicon.txt",
                              lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return "";
    }
    return lexicon;
}

// A cut scanner alone over 1 MB of prose in windows the size of the cutter's: scan(ring, buffer,
// n) cuts the n bytes at buffer (two NULs follow) and returns the tokens it stored, which are
// dropped after each run.
template <class Scan> void cutScannerProse(benchmark::State &state, const char *prose, Scan scan) {
    const std::string text = repeatProse(prose, 1u << 20);
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    const size_t window = CutterModule::WINDOW_TEXT;
    std::vector<char> buffer(window + 2);
    for (auto _ : state) {
        for (size_t at = 0; at < text.size(); at += window) {
            size_t n = std::min(window, text.size() - at);
            std::copy(text.begin() + at, text.begin() + at + n, buffer.begin());
            buffer[n] = buffer[n + 1] = 0;
            const int count = scan(ring.data(), buffer.data(), n);
            for (int k = 0; k < count; k++)
                ring[k].clear();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The words and separators a cutter module Cutter makes of prose, kept as texts so that a
// lexique benchmark can feed them again and again.
struct CutWord {
    std::string word, punct, comment, eos;
};
template <class Cutter> std::vector<CutWord> cutterWords(const char *prose, const char *language) {
    std::vector<CutWord> words;
    test::ModuleHarness cut(language);
    cut.param("deaccentuate", "0");
    cut.voiceAttribute("language");
    cut.template start<Cutter>();
    auto t = std::make_unique<TxtItem>();
    t->text = prose;
    t->encoding = TESSIVANE_CP1252;
    cut.feed(std::move(t));
    cut.flush();
    for (const auto &item : cut.output)
        if (item->type == ITEM_LNGST) {
            const auto &w = static_cast<const LngstItem &>(*item);
            auto text = [](const OwnedString &s) { return s ? std::string(s.get()) : ""; };
            words.push_back({text(w.word), text(w.punct), text(w.comment), text(w.eos)});
        }
    return words;
}

// A lexique module, started on h, over total words per iteration, taken in turn from words.
inline void feedWords(benchmark::State &state, test::ModuleHarness &h,
                      const std::vector<CutWord> &words, size_t total) {
    h.collect = false;
    for (auto _ : state) {
        for (size_t k = 0; k < total; k++) {
            const CutWord &w = words[k % words.size()];
            auto item = std::make_unique<LngstItem>();
            item->encoding = TESSIVANE_CP1252;
            if (!w.word.empty())
                item->word = w.word.c_str();
            if (!w.punct.empty())
                item->punct = w.punct.c_str();
            if (!w.comment.empty())
                item->comment = w.comment.c_str();
            if (!w.eos.empty())
                item->eos = w.eos.c_str();
            h.feed(std::move(item));
        }
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * total));
}

// A letter-to-sound driver (the signature of the languages' trans drivers) over count word
// parts taken in turn from words, each framed by STX and ETX and followed by two NULs, with its
// rule record; the text freed.
using TransDriver = void (*)(char *, size_t, char **, size_t *, uint16_t *, const char *,
                             const TagSet *, int, Reporter *);
inline void transWords(benchmark::State &state, TransDriver driver,
                       const std::vector<const char *> &words, const char *name,
                       int count = 100000) {
    std::vector<std::string> framed;
    for (const char *w : words)
        framed.push_back(std::string("\x02") + w + std::string("\x03\0\0", 3));
    Reporter module(nullptr, name);
    std::vector<uint16_t> rules;
    for (auto _ : state) {
        for (int i = 0; i < count; i++) {
            std::string &w = framed[i % framed.size()];
            rules.resize(w.size());
            char *text = nullptr;
            size_t size = 0;
            driver(w.data(), w.size() - 2, &text, &size, rules.data(), nullptr, nullptr, 0,
                   &module);
            benchmark::DoNotOptimize(text);
            delete[] text;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

} // namespace tessivane::bench
