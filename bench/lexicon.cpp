// Look-up speed of a compressed lexicon of 200,000 entries: 100,000 words looked up (nine in ten
// present), and the cost of coding a key alone. Then the cutter base over 10 MB of French-like
// prose in cp1252, through a hand-written tokeniser of the kind a language's scanner is.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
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
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/token_kinds.h"

#include "bench_lexicon.h"

namespace {

using namespace tessivane;

constexpr size_t kEntries = 200000;
// One query in ten is for an absent word, so a pass should find 90,000 of them.
constexpr size_t kLookups = 100000;

// Writes the lexicon to a temporary file, reopens it for reading and keeps the queries beside it.
// The benchmarks share one instance, so its cost is paid once.
struct Lexicon {
    std::string path;
    LexiconStore store{nullptr, &charsetTable[10]};
    std::vector<std::string> queries;
    // Set only at the very end of the constructor. Each failing step returns early and leaves it
    // false, which is how a benchmark learns that the store is unusable.
    bool ok = false;

    Lexicon() {
        char name[] = "/tmp/tessivane-bench-lexicon-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path = name;
        // The writer and the reader are given the same codings, since what one set compresses has
        // to be expanded by the same set.
        const LexiconCodings *codings = &builtinLexiconCodings().codings();
        {
            // The inner block ends the writer's life before the file is opened again for reading.
            LexiconStore writer(nullptr, nullptr);
            if (!writer.open(path.c_str(), "w+", codings, 262144))
                return;
            LexiconEntry entry;
            for (size_t i = 0; i < kEntries; i++) {
                bench::BenchEntry e = bench::entryOf(i);
                // One entry object serves all the words, so it is emptied first and nothing of the
                // previous word is carried over.
                entry.clear();
                entry.setField(LEX_TRANSCRIPTIONS, e.transcriptions.data(),
                               e.transcriptions.size());
                entry.setField(LEX_TAGS, e.tags.data(), e.tags.size());
                entry.setField(LEX_LEMMAS, e.lemmas.data(), e.lemmas.size());
                if (writer.store(e.key.data(), e.key.size(), entry) != 0)
                    return;
            }
            // The result of closing is checked as well, so a lexicon that failed at this last step
            // is not measured.
            if (writer.close() != 0)
                return;
        }
        if (!store.open(path.c_str(), "r", codings))
            return;
        queries = bench::queries(kLookups, kEntries);
        ok = true;
    }
    ~Lexicon() {
        store.close();
        unlink(path.c_str());
    }
};

Lexicon &lexicon() {
    // Built by whichever benchmark asks first, outside its timed loop; the file is removed when
    // the program exits.
    static Lexicon l;
    return l;
}

void lookUpWords(benchmark::State &state) {
    Lexicon &l = lexicon();
    if (!l.ok) {
        state.SkipWithError("lexicon could not be built");
        return;
    }
    // Reused for all look-ups, so the time does not include making a new entry for each word.
    LexiconEntry entry;
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string &q : l.queries)
            found += l.store.lookup(q.data(), q.size(), entry);
        benchmark::DoNotOptimize(entry);
    }
    // The test is for equality, so it catches an absent word reported as found as well as a
    // present one that was missed.
    if (found != state.iterations() * (kLookups - kLookups / 10))
        state.SkipWithError("a word was not found");
    state.counters["lookups/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLookups), benchmark::Counter::kIsRate);
}

// Codes the same queries as lookUpWords without searching for them. Both rates are per word, so
// comparing them shows how much of a look-up goes into coding the key.
void codeKeys(benchmark::State &state) {
    Lexicon &l = lexicon();
    std::vector<uint8_t> coded;
    for (auto _ : state) {
        for (const std::string &q : l.queries)
            l.store.codeKey(q.data(), q.size(), coded);
        benchmark::DoNotOptimize(coded);
    }
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kLookups), benchmark::Counter::kIsRate);
}

// Words of letters, digits, "-" and bytes above 0x7F ending after an apostrophe; other bytes
// are punctuation, "." ending a sentence.
class ProseCutter : public CutterModule {
public:
    explicit ProseCutter(const Reporter *owner)
        : CutterModule(owner, 33, TESSIVANE_CP1252, &charsetTable[TESSIVANE_CP1252 - 1]) {}

    // Cuts the window into tokens written to the ring, until the text ends or the run has its full
    // number of tokens. The context c is a local copy, so its new index and count take effect only
    // through finishCut.
    int cutText() override {
        CutScannerContext c = cutContext();
        char *p = window(), *end = window() + windowFill();
        while (p < end) {
            if (*p == ' ' || *p == '\n') {
                p++;
                continue;
            }
            // Tested after blanks are skipped, so when only blanks follow the last token allowed,
            // p still reaches the end and the text counts as used up.
            if (c.count >= CUT_TOKENS_PER_RUN)
                break;
            CutterToken &t = c.ring[c.writeIndex];
            char *q = p;
            if (isWordByte(*p)) {
                // The apostrophe is taken into the word before the loop stops: "l'homme" gives
                // "l'" and "homme", while "vingt-deux" stays whole.
                while (q < end && isWordByte(*q))
                    if (*q++ == '\'')
                        break;
                t.word.set(p, static_cast<size_t>(q - p));
                // All words get this kind, numbers and capitalised words included; "1995" is not
                // told apart from "maison".
                t.kind = TOKEN_LC;
            } else {
                t.punct.set(p, 1);
                // The increment makes the token one byte long whatever the character is; only a
                // full stop also marks the end of a sentence.
                if (*q++ == '.')
                    t.eos = "yes";
            }
            // The bounds point into the window itself, with the end one past the last byte.
            t.start = p;
            t.end = q;
            c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
            c.count++;
            p = q;
        }
        // A non-null pointer marks where cutting has to resume; null says that the whole window
        // was consumed.
        return finishCut(c, p < end ? p : nullptr);
    }

    static bool isWordByte(char c) {
        // The cast is needed because isalnum is undefined for negative values, and \xe9 is
        // negative where char is signed.
        auto b = static_cast<unsigned char>(c);
        return isalnum(b) || b >= 0x80 || c == '\'' || c == '-';
    }
};

// Paragraphs of about 600 bytes, each ending with a line feed, 10 MB in all.
std::vector<std::string> prose() {
    // Some words are split because a hex escape takes in the hex digits after it: \xe8 followed
    // directly by "bre" would be read as \xe8b.
    static const char *words[] = {"le",
                                  "la",
                                  "les",
                                  "un",
                                  "une",
                                  "de",
                                  "du",
                                  "et",
                                  "est",
                                  "dans",
                                  "sur",
                                  "avec",
                                  "pour",
                                  "maison",
                                  "jardin",
                                  "soleil",
                                  "rivi\xe8re",
                                  "\xe9t\xe9",
                                  "for\xea"
                                  "t",
                                  "ch\xe2teau",
                                  "village",
                                  "l'homme",
                                  "l'arbre",
                                  "d'hiver",
                                  "qu'elle",
                                  "regarde",
                                  "marchait",
                                  "lentement",
                                  "c\xe9l\xe8"
                                  "bre",
                                  "na\xefve",
                                  "fen\xea"
                                  "tre",
                                  "gar\xe7on",
                                  "\xe0",
                                  "o\xf9",
                                  "tr\xe8s",
                                  "1995",
                                  "12",
                                  "vingt-deux"};
    // With a fixed seed and plain remainders instead of a library distribution, the text is the
    // same on each run, so timings can be compared.
    std::mt19937 random(9);
    std::vector<std::string> paragraphs;
    size_t total = 0;
    while (total < 10 * 1000 * 1000) {
        std::string p;
        // Whole sentences of 4 to 15 words are added until 600 bytes are reached, so a paragraph
        // runs somewhat over that size.
        while (p.size() < 600) {
            int n = 4 + static_cast<int>(random() % 12);
            for (int k = 0; k < n; k++) {
                std::string w = words[random() % (sizeof words / sizeof *words)];
                if (k == 0)
                    w[0] = static_cast<char>(toupper(static_cast<unsigned char>(w[0])));
                p += w;
                p += random() % 9 == 0 ? ", " : " ";
            }
            // Overwrites the space left after the last word, then adds a new one to separate the
            // next sentence.
            p.back() = '.';
            p += ' ';
        }
        // The last separating space becomes the line feed, so the paragraph ends in ".\n".
        p.back() = '\n';
        total += p.size();
        paragraphs.push_back(p);
    }
    return paragraphs;
}

// Counts the items that leave the cutter and lets them go.
class CountingSink : public ItemSink {
public:
    // The comparison adds 1 for a word item and 0 for others. The sink owns the item, which is
    // freed on return.
    void accept(std::unique_ptr<Item> item) override { words += item->type == ITEM_LNGST; }
    size_t words = 0;
};

// Builds a one-stage voice chain by hand round ProseCutter, then feeds it all the paragraphs in
// each iteration. The prose is made and the chain set up before the timed loop.
void cutProse(benchmark::State &state) {
    std::vector<std::string> paragraphs = prose();
    size_t bytes = 0;
    for (const std::string &p : paragraphs)
        bytes += p.size();
    Reporter reporter(nullptr, 1, nullptr, "TessivaneEngine");
    VoiceConfigSet voices(&reporter);
    VoiceSettings settings;
    settings.name = settings.tessivanename = "bench";
    settings.language = settings.accent = "fr-FR";
    settings.gender = "female";
    settings.version = "1";
    VoiceConfig *voice = voices.addVoice(1, settings, "/tmp");
    ModuleConfig *config =
        voice->addModule(2, "cutter", "fr_cutter", nullptr, nullptr, nullptr, nullptr, nullptr);
    config->addParam(3, "deaccentuate", "0");
    PhonemeList phonemes;
    EngineContext context;
    context.voices = &voices;
    // Declared after the reporter, voices, phonemes and context that its stage points to, so it is
    // destroyed before them.
    VoiceChain chain;
    ChainStage stage;
    stage.module = ModulePtr(new ProseCutter(&reporter));
    // Taken before the stage is moved into the chain; the move hands over ownership but leaves the
    // module at the same address.
    ProcessingModule *module = stage.module.get();
    stage.config = config;
    stage.node = std::make_unique<ModuleNode>(&reporter, "cutter", &context, config, &phonemes);
    module->node = stage.node.get();
    module->config = config;
    chain.stages.push_back(std::move(stage));
    // Called once the node and the configuration, with its "deaccentuate" parameter, are attached
    // to the module.
    module->init();
    CountingSink sink;
    for (auto _ : state) {
        for (const std::string &p : paragraphs) {
            auto item = std::make_unique<TxtItem>();
            item->text = p.c_str();
            // Must match the cp1252 bytes that prose writes.
            item->encoding = TESSIVANE_CP1252;
            chain.feed(std::move(item), sink);
        }
        // Ends the text within the iteration, so words still held back are counted with it.
        chain.flush(sink);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    // The sink counts over all iterations, so the total is divided to give the words of one pass.
    state.counters["words"] = static_cast<double>(sink.words) / state.iterations();
}

} // namespace

BENCHMARK(lookUpWords)->Unit(benchmark::kMillisecond);
BENCHMARK(codeKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(cutProse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
