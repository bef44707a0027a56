// Italian cutter throughput, number reading rate, the tag guess's rate, the morphology
// scanner's rate and the letter-to-sound rules' rate; the lexique's rate over the words of the
// prose, and the chain from the cutter to the phonemes and syllables over 1 MB of prose.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "modules/it/it_cutter.h"
#include "modules/it/it_lexique_lire.h"
#include "modules/it/it_morph_scanner.h"
#include "modules/it/it_tag_scanner.h"
#include "modules/it/it_tags.h"
#include "modules/it/it_trans.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/token_kinds.h"
#include "support/it_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Running Italian text with elisions, accents, numbers, dates, times, initials and an address.
const char *const PROSE =
    "Il consiglio comunale ha deciso ieri di proseguire i lavori sul nuovo ponte. Secondo "
    "l'assessore, il cantiere aprir\xE0 la prossima primavera e durer\xE0 circa due anni. Il "
    "25/12/2017 alle 12:30 PERCHE' pag\xF2 1.234,50 \x80? Molti abitanti approvano "
    "l'iniziativa, altri temono rumore e polvere, ecc. e cos\xEC via. La S.p.A. ha sede in via "
    "Roma 5, tel. 06 12345678, www.comune.esempio.it; il 3\xAA volta, nel XIV secolo. \n";

// The cutter module over 10 MB of Italian prose per iteration.
void CutterProse(benchmark::State &state) {
    bench::cutProse<ItCutterModule>(state, PROSE, "it-IT");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// The number readers over a mix of tokens of each kind.
void ReadNumbers(benchmark::State &state) {
    const struct {
        const char *text;
        int kinds;
    } tokens[] = {
        {"2345", TOKEN_NUMBER},
        {"1.234.567,5", TOKEN_REAL_NUMBER},
        {"25/12/2017", TOKEN_DATE},
        {"12:30", TOKEN_TIME},
        {"333 1234567", TOKEN_NUMBER_SEQUENCE},
        {"3,14", TOKEN_DECIMAL},
        {"21\xBA", TOKEN_ORDINAL},
        {"2017bis", TOKEN_ALPHANUM},
    };
    ReadingList list;
    for (auto _ : state) {
        for (const auto &t : tokens) {
            setReadingInput(list, t.text, std::char_traits<char>::length(t.text));
            int kinds = t.kinds;
            benchmark::DoNotOptimize(it_readNumbers(nullptr, list, kinds, nullptr));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(tokens)));
}
BENCHMARK(ReadNumbers);

// The tag guess over words of each kind: small letters, capitalised names of several origins,
// capitals, initials.
void GuessTags(benchmark::State &state) {
    const char *const words[] = {"velocemente", "parlarlo", "cassette",      "sette",
                                 "Smith",       "Moham",    "Schulz",        "Rossi",
                                 "BCD",         "A.B.",     "universit\xE0", "Giardi"};
    std::vector<std::string> framed;
    for (const char *w : words)
        framed.push_back(std::string(w) + std::string("\n\0\0", 3));
    TagSet tagSet{italianTagTree};
    std::string out;
    size_t size = 0;
    for (auto _ : state) {
        for (std::string &w : framed) {
            it_runTagScanner(w.data(), w.size() - 3, &out, &size, &tagSet, 0, nullptr);
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * framed.size()));
}
BENCHMARK(GuessTags);

// The morphology scanner over words of each kind, every match of every rule reported.
void AnalyseMorphology(benchmark::State &state) {
    const char *const words[] = {"parlavano", "casa",      "velocemente", "ridice",
                                 "attore",    "caff\xE8",  "fotografia",  "dimmelo",
                                 "antipasto", "cercheremo"};
    std::vector<std::string> framed;
    for (const char *w : words)
        framed.push_back(std::string(w) + std::string("\n\0\0", 3));
    static const std::vector<MorphRule> records(IT_MORPH_RECORDS);
    LexResultList list;
    list.table = records.data();
    for (auto _ : state) {
        for (std::string &w : framed) {
            list.results.clear();
            it_runMorphScanner(w.data(), w.size() - 3, list);
            benchmark::DoNotOptimize(list.results.size());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * framed.size()));
}
BENCHMARK(AnalyseMorphology);

// The letter-to-sound rules over framed words, without tags, with tags and with origin markers,
// recording the rule of each byte as the alignment of transcriptions does.
void Transcribe(benchmark::State &state) {
    const struct {
        const char *word, *tags;
    } words[] = {{"casa", nullptr},          {"parlavano", "V.ii3p"}, {"dimmi", "V.m2sc"},
                 {"velocemente", nullptr},   {"risalire", "V.nn"},    {"Smith", "NPn.._eng"},
                 {"universit\xE0", "N.n.f"}, {"gnocchi", "N..pm"},    {"cercare", nullptr},
                 {"Blanc", "NPn.._fra"}};
    std::vector<std::string> framed;
    for (const auto &w : words)
        framed.push_back("\x02" + std::string(w.word) + "\x03" + std::string(2, '\0'));
    const TagSet tagSet{italianTagTree};
    uint16_t rules[32];
    size_t length = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < framed.size(); i++) {
            char *text = nullptr;
            it_runTransScanner(framed[i].data(), framed[i].size() - 2, &text, &length, rules,
                               words[i].tags, &tagSet, 0, nullptr);
            delete[] text;
            benchmark::DoNotOptimize(length);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * framed.size()));
}
BENCHMARK(Transcribe);

// The seed lexicon compiled into dir; empty, with the error given to state, when it fails.
std::string seedLexicon(benchmark::State &state, const test::ScratchDir &dir) {
    std::string lexicon = dir.path + "/it.lex", error;
    if (!test::compileItSeedLexicon(TESSIVANE_SOURCE_DIR, lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return "";
    }
    return lexicon;
}

// The lexique over 100,000 words per iteration: the cutter's words of the prose, looked up in
// the seed lexicon, numbers read, the others tagged and transcribed by rule.
void LexiqueWords(benchmark::State &state) {
    test::ScratchDir dir;
    std::string lexicon = seedLexicon(state, dir);
    if (lexicon.empty())
        return;
    // The fields of the cutter's words that the lexique reads.
    struct Word {
        std::string word, punct, comment, eos;
    };
    std::vector<Word> words;
    {
        test::ModuleHarness cut("it-IT");
        cut.param("deaccentuate", "0");
        cut.voiceAttribute("language");
        cut.start<ItCutterModule>();
        auto t = std::make_unique<TxtItem>();
        t->text = PROSE;
        t->encoding = TESSIVANE_CP1252;
        cut.feed(std::move(t));
        cut.flush();
        auto text = [](const OwnedString &f) { return f ? std::string(f.get()) : std::string(); };
        for (const auto &item : cut.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                words.push_back({text(w.word), text(w.punct), text(w.comment), text(w.eos)});
            }
    }
    test::ModuleHarness h("it-IT");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "1");
    h.start<ItLexiqueModule>();
    h.collect = false;
    const size_t total = 100000;
    for (auto _ : state) {
        for (size_t k = 0; k < total; k++) {
            const Word &w = words[k % words.size()];
            auto item = std::make_unique<LngstItem>();
            item->encoding = TESSIVANE_CP1252;
            for (auto [field, value] : {std::pair{&item->word, &w.word},
                                        {&item->punct, &w.punct},
                                        {&item->comment, &w.comment},
                                        {&item->eos, &w.eos}})
                if (!value->empty())
                    *field = value->c_str();
            h.feed(std::move(item));
        }
        h.flush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * total));
}
BENCHMARK(LexiqueWords)->Unit(benchmark::kMillisecond);

// The chain of the Italian test voice from the cutter to the phonemes and syllables over 1 MB of
// prose per iteration, on one thread.
void ChainToPhonemes(benchmark::State &state) {
    test::ScratchDir dir;
    std::string lexicon = seedLexicon(state, dir);
    if (lexicon.empty())
        return;
    test::ModuleHarness h("it-IT");
    PhonemeList phonemes;
    test::startItChain(h, TESSIVANE_SOURCE_DIR, lexicon, phonemes);
    bench::chainProse(state, h, PROSE);
}
BENCHMARK(ChainToPhonemes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
