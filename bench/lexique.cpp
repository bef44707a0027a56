// The lexique base over 100,000 words with a 200,000-entry lexicon (nine words in ten known),
// through a minimal language: a fixed tag guess and a letter-for-letter transcription.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <tessivane/io.h>

#include "engine/chain.h"
#include "kernel/core/reporter.h"
#include "kernel/text/charset.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"

namespace {

using namespace tessivane;

constexpr size_t kEntries = 200000;
constexpr size_t kWords = 100000;
constexpr const char *kStamp = "Fri Jan 15 18:23:26 2016";

std::string wordOf(size_t i) {
    static const char *syllables[] = {"ba",  "che", "di",  "fon", "gue", "la",  "me", "ni",
                                      "po",  "ru",  "sa",  "te",  "vi",  "zon", "qu", "an",
                                      "ter", "lle", "men", "eau", "rai", "oi",  "ch", "tion"};
    std::string w;
    for (size_t n = i;; n /= 24) {
        w += syllables[n % 24];
        if (n < 24)
            break;
    }
    if (w.size() < 5)
        w += "re";
    return w;
}

class BenchLexique : public LexiqueModule {
public:
    explicit BenchLexique(const Reporter *owner)
        : LexiqueModule(owner, 33, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1],
                        &builtinLexiconCodings().codings()) {
        for (int c = 0; c < 256; c++) {
            names[c][0] = static_cast<char>(c);
            names[c][1] = '\0';
            codes[c] = names[c];
        }
    }
    const char *cutRulesStamp() override { return kStamp; }
    const CutRule *cutRules() override { return nullptr; }
    const char *diacrRulesStamp() override { return kStamp; }
    const DiacrRule *diacrRules() override { return nullptr; }
    int readNumbers(ReadingList &, const LexiqueWord &, int) override { return 0; }
    const char *morphRulesStamp() override { return kStamp; }
    const MorphRule *morphTable() override { return nullptr; }
    int runMorphScanner(const char *, size_t, LexResultList &) override { return 0; }
    const char *morphTagPatterns() override { return "NCms/F"; }
    const char *const *codeStrings() override { return codes; }
    const char *tagRulesStamp() override { return kStamp; }
    size_t runTagScanner(const char *, size_t, char *out, size_t size) override {
        return static_cast<size_t>(snprintf(out, size, "NCms"));
    }
    const char *punctuationTag(const char *, size_t) override { return "F"; }
    const char *transRulesStamp() override { return kStamp; }
    size_t runTransScanner(const char *word, size_t length, char *out, size_t size, int *,
                           const char *) override {
        size_t n = 0;
        for (size_t i = 0; i < length && n + 1 < size; i++)
            if (word[i] != '\x02' && word[i] != '\x03')
                out[n++] = word[i];
        out[n] = '\0';
        return n;
    }
    int transRuleLength(int) override { return 1; }
    const char *pronounceTestRevision() override { return "7"; }
    int isPronounceable(const char *, size_t, const char *) override { return 1; }
    int hasVowelLetter(const char *text, size_t length, const char *) override {
        for (size_t i = 0; i < length; i++)
            if (std::strchr("aeiou", text[i]))
                return 1;
        return 0;
    }

private:
    char names[256][2];
    const char *codes[256];
};

class CountingSink : public ItemSink {
public:
    void accept(std::unique_ptr<Item> item) override { words += item->type == ITEM_LNGST; }
    size_t words = 0;
};

void lexiqueWords(benchmark::State &state) {
    char directory[] = "/tmp/tessivane-bench-lexique-XXXXXX";
    if (!mkdtemp(directory)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string source = std::string(directory) + "/bench.lex.txt";
    std::string lexicon = std::string(directory) + "/bench.lex";
    {
        std::ofstream out(source, std::ios::binary);
        out << "[header]\ntransrules = " << kStamp << "\ntagrules = " << kStamp
            << "\npronounce = 7\n[entries]\n";
        for (size_t i = 0; i < kEntries; i++) {
            std::string w = wordOf(i);
            out << w << '\t' << w << '\t' << (i % 3 ? "NCms;Vmip3s" : "Afms") << '\t' << w << '\n';
        }
    }
    std::string error;
    if (!compileLexiconSource(source, lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::mt19937 random(5);
    std::vector<std::string> words;
    for (size_t i = 0; i < kWords; i++)
        words.push_back(i % 10 == 9 ? wordOf(random() % kEntries) + "x"
                                    : wordOf(random() % kEntries));

    Reporter reporter(nullptr, 1, nullptr, "TessivaneEngine");
    VoiceConfigSet voices(&reporter);
    VoiceSettings settings;
    settings.name = settings.tessivanename = "bench";
    settings.language = settings.accent = "fr-FR";
    settings.gender = "female";
    settings.version = "1";
    VoiceConfig *voice = voices.addVoice(1, settings, "/tmp");
    ModuleConfig *config =
        voice->addModule(2, "lexique", "fr_lexique", nullptr, nullptr, nullptr, nullptr, nullptr);
    config->addFile(3, "lexiconFile", lexicon.c_str());
    config->addParam(3, "recursive.morphology", "1");
    config->addParam(3, "accentuation", "0");
    PhonemeList phonemes;
    EngineContext context;
    context.voices = &voices;
    {
        VoiceChain chain;
        ChainStage stage;
        stage.module = ModulePtr(new BenchLexique(&reporter));
        ProcessingModule *module = stage.module.get();
        stage.config = config;
        stage.node =
            std::make_unique<ModuleNode>(&reporter, "lexique", &context, config, &phonemes);
        module->node = stage.node.get();
        module->config = config;
        chain.stages.push_back(std::move(stage));
        module->init();
        CountingSink sink;
        for (auto _ : state) {
            for (const std::string &w : words) {
                auto item = std::make_unique<LngstItem>();
                item->encoding = TESSIVANE_UTF8;
                item->word = w.c_str();
                chain.feed(std::move(item), sink);
            }
            chain.flush(sink);
        }
        state.counters["words/s"] = benchmark::Counter(
            static_cast<double>(state.iterations() * kWords), benchmark::Counter::kIsRate);
        if (sink.words != state.iterations() * kWords)
            state.SkipWithError("words were lost");
    }
    unlink(lexicon.c_str());
    unlink(source.c_str());
    rmdir(directory);
}

} // namespace

BENCHMARK(lexiqueWords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
