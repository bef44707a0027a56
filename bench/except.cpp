// Exception matching speed: 10 MB of text through the except module against an exceptions file
// of 10,000 entries (one- and two-word keys, some of them case-insensitive).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/chain.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "modules/services/except.h"
#include <tessivane/io.h>

namespace {

using namespace tessivane;

// Besides sizing the exceptions file, this is the offset that gives a two-word key its second
// word, and the text draws its words from three times this range.
constexpr size_t kEntries = 10000;
constexpr size_t kTextBytes = 10 * 1000 * 1000;
constexpr size_t kItemBytes = 4000;

// Pronounceable words, distinct by construction (the index is spelled in).
std::string wordOf(size_t i) {
    static const char *syllables[] = {"ba", "ce", "di", "fo", "gu", "la", "me", "ni",
                                      "po", "ru", "sa", "te", "vi", "zo", "qu", "an"};
    std::string w;
    // Spells the index in base 16, lowest digit first, one syllable a digit. For 35 the digits are
    // 3 then 2, which gives "fodi". The test for the last digit comes after the append, so 0 still
    // yields "ba".
    for (size_t n = i;; n /= 16) {
        w += syllables[n % 16];
        if (n < 16)
            break;
    }
    return w;
}

class Counter : public ItemSink {
public:
    // The item is destroyed when the parameter goes out of scope, so memory does not grow with the
    // output.
    void accept(std::unique_ptr<Item>) override { ++items; }
    size_t items = 0;
};

struct Fixture {
    std::string lexicon;
    std::vector<std::string> texts;

    Fixture() {
        // mkstemp writes the final name over the X's, so this must be a writable array and is
        // copied to lexicon only after the call.
        char name[] = "/tmp/tessivane-bench-except-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        lexicon = name;
        std::string content = "utf-8\n";
        for (size_t i = 0; i < kEntries; ++i) {
            // Every fifth key has two words; every third is case-insensitive.
            std::string key = wordOf(i);
            std::string ortho = "W" + key;
            // Both are taken from the first word, before a second one is added to the key. Entry 0
            // becomes "ba bacenidi : <Wba X> [ba##x] /i", and entry 1 is just "ce : <Wce> [ce]".
            std::string phon = key;
            if (i % 5 == 0) {
                key += " " + wordOf(i + kEntries);
                ortho += " X";
                phon += "##x";
            }
            content += key + " : <" + ortho + "> [" + phon + "]" + (i % 3 == 0 ? " /i" : "") + "\n";
        }
        if (FILE *f = fopen(lexicon.c_str(), "wb")) {
            fwrite(content.data(), 1, content.size(), f);
            fclose(f);
        }
        // Words of the lexicon and twice as many others, with commas and full stops.
        std::string text;
        // A fixed seed gives the same text on each run, so that timings can be compared.
        unsigned seed = 12345;
        while (text.size() < kTextBytes) {
            seed = seed * 1103515245u + 12345u;
            // The shift leaves out the low bits, which repeat with short periods in this kind of
            // generator. Picks below kEntries are the first word of some key.
            size_t pick = (seed >> 8) % (3 * kEntries);
            text += wordOf(pick);
            // A comma has precedence: a value divisible by both 11 and 17 gives ", ".
            text += (seed >> 4) % 11 == 0 ? ", " : (seed >> 4) % 17 == 0 ? ". " : " ";
        }
        // The cut is by byte count and can split a word between two items. The syllables are
        // ASCII, so no character is split.
        for (size_t at = 0; at < text.size(); at += kItemBytes)
            texts.push_back(text.substr(at, kItemBytes));
    }
    ~Fixture() { unlink(lexicon.c_str()); }
};

void BM_ExceptMatching(benchmark::State &state) {
    // Static, so that the file and the text are built once, outside the timed loop, and the file
    // is removed at program exit.
    static Fixture fixture;
    Reporter reporter(nullptr, 1, nullptr, "TessivaneEngine");
    VoiceConfigSet voices(&reporter);
    VoiceSettings settings;
    settings.name = settings.tessivanename = "bench";
    settings.language = settings.accent = "fr-FR";
    settings.gender = "female";
    settings.version = "1";
    VoiceConfig *voice = voices.addVoice(1, settings, "/tmp");
    ModuleConfig *config =
        voice->addModule(2, "except", "except", nullptr, nullptr, nullptr, nullptr, nullptr);
    config->addVoiceAttribute(3, "language");
    config->addParam(3, "exception.file.nb", "1");
    config->addFile(3, "exception.file.1", fixture.lexicon.c_str());
    // Declared before the chain, like the context, and so destroyed after it, since the node is
    // given the addresses of both. Nothing is loaded into this list.
    PhonemeList phonemes;
    EngineContext context;
    context.voices = &voices;

    VoiceChain chain;
    ChainStage stage;
    stage.module = ModulePtr(new ExceptModule(&reporter));
    stage.config = config;
    stage.node = std::make_unique<ModuleNode>(&reporter, "except", &context, config, &phonemes);
    // Moving the stage into the chain leaves the node at its address, so this pointer stays good
    // afterwards.
    stage.module->node = stage.node.get();
    stage.module->config = config;
    chain.stages.push_back(std::move(stage));
    chain.stages[0].module->init();
    chain.voiceChange(0);

    Counter sink;
    for (auto _ : state) {
        for (const std::string &text : fixture.texts) {
            auto item = std::make_unique<TxtItem>();
            item->text = text.c_str();
            item->encoding = TESSIVANE_UTF8;
            chain.feed(std::move(item), sink);
        }
        // Flushed inside the timed loop, so each pass pays for its own ending.
        chain.flush(sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.texts.size() * kItemBytes));
    // The sink counts over all passes; the division gives the items of one pass.
    state.counters["items"] = static_cast<double>(sink.items) / state.iterations();
}

BENCHMARK(BM_ExceptMatching)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
