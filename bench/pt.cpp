// Portuguese cutter throughput, the rates of the letter-to-sound, tag and morphology drivers and
// of the lexique, and the chain from the cutter to the phonemes and syllables over 1 MB of prose.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "bench_setup.h"
#include "engine/markup/plain_text.h"
#include "kernel/items/items.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/tagset.h"
#include "modules/pt/pt_cutter.h"
#include "modules/pt/pt_lexique.h"
#include "modules/pt/pt_morph_scanner.h"
#include "modules/pt/pt_tag_scanner.h"
#include "modules/pt/pt_tags.h"
#include "modules/pt/pt_trans.h"
#include "support/module_harness.h"
#include "support/pt_chain.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Running text with numbers, dates, times, amounts, titles, initials and an address.
const char *const PROSE =
    "Em 25/12/2017, \xE0s 10h30, o Sr. Silva pagou 1.234,50 euros na loja da esquina. A "
    "C\xE2mara Municipal de S\xE3o Paulo aprovou ontem o or\xE7"
    "amento para o pr\xF3ximo ano, "
    "que prev\xEA obras em 21 bairros e a constru\xE7\xE3o de 3 escolas. O Dr. Fulano, da "
    "E.U.A. Lda., disse que a taxa subiu 3,5% no 2\xBA trimestre; veja www.exemplo.pt/dados "
    "ou escreva para info@exemplo.pt. Sim... n\xE3o sei! O s\xE9"
    "culo XXI \xE9 dif\xED"
    "cil. \n";

// The cutter module over 10 MB of Portuguese prose per iteration, in the pieces plain text
// input is cut into; the items it makes are dropped as they leave.
void CutterProse(benchmark::State &state) {
    bench::cutProse<PtCutterModule>(state, PROSE, "pt-PT");
}
BENCHMARK(CutterProse)->Unit(benchmark::kMillisecond);

// The words of the prose, letters only.
std::vector<std::string> proseWords() {
    std::vector<std::string> words;
    std::string word;
    for (const char *p = PROSE;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c && (c >= 0xC0 || (c | 0x20) - 'a' < 26u)) {
            word += *p;
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
        if (!c)
            break;
    }
    return words;
}

// The words of the prose, each followed by the given terminators.
std::vector<std::string> framedWords(const std::string &front, const std::string &back) {
    std::vector<std::string> words;
    for (const std::string &w : proseWords())
        words.push_back(front + w + back);
    return words;
}

// The letter-to-sound driver over the words of the prose, each framed by its marks, with the
// rule of each byte asked for as the morphology alignment does; a third carry an origin.
void TransWords(benchmark::State &state) {
    std::vector<std::string> words = framedWords("\x02", "\x03" + std::string(2, '\0'));
    const char *tags[] = {nullptr, "NP.n.._eng", nullptr};
    std::vector<uint16_t> rules(64);
    size_t count = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < words.size(); i++) {
            std::string &w = words[i];
            const size_t length = w.size() - 2;
            char *text = nullptr;
            size_t textLength = 0;
            ptRunTransScanner(w.data(), length, &text, &textLength,
                              length <= rules.size() ? rules.data() : nullptr, tags[i % 3], nullptr,
                              0, nullptr);
            benchmark::DoNotOptimize(textLength);
            delete[] text;
        }
        count += words.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(TransWords);

// The tag guess over the words of the prose, each followed by a newline and two NULs.
void TagWords(benchmark::State &state) {
    std::vector<std::string> words = framedWords("", std::string("\n\0\0", 3));
    const TagSet tagSet(portugueseTagTree);
    std::string out;
    size_t size = 0;
    size_t count = 0;
    for (auto _ : state) {
        for (std::string &w : words) {
            pt_runTagScanner(w.data(), w.size() - 3, &out, &size, &tagSet, 0, nullptr);
            benchmark::DoNotOptimize(size);
        }
        count += words.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(TagWords);

// The morphological analyses of the words of the prose, into one list emptied per word as the
// lexique empties it.
void MorphWords(benchmark::State &state) {
    std::vector<std::string> words = framedWords("", std::string("\n\0\0", 3));
    LexResultList list;
    list.table = ptMorphTable();
    size_t count = 0;
    for (auto _ : state) {
        for (std::string &w : words) {
            list.results.clear();
            pt_runMorphScanner(w.data(), w.size() - 3, list);
            benchmark::DoNotOptimize(list.results.size());
        }
        count += words.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(MorphWords);

// 100,000 words, each followed by a newline and two NULs: verb forms of every conjugation and
// the words of the prose, in turn.
std::vector<std::string> hundredThousandWords() {
    static const char *const verbs =
        "cantarei chega houvesse comecei li\xE7\xF5"
        "es dar estar fizeres pare\xE7o pedi conv\xE9m sorri constr\xF3is sigo dorm\xED"
        "amos mares reuni requer\xEAssemos chegou pediu falaram vendesse partiremos";
    std::vector<std::string> forms;
    for (const char *p = verbs; *p;) {
        const char *e = std::strchr(p, ' ');
        forms.emplace_back(p, e ? e : p + std::strlen(p));
        p = e ? e + 1 : p + std::strlen(p);
    }
    std::vector<std::string> prose = proseWords();
    std::vector<std::string> words;
    const std::string end("\n\0\0", 3);
    for (size_t i = 0; words.size() < 100000; i++) {
        words.push_back(forms[i % forms.size()] + end);
        words.push_back(prose[i % prose.size()] + end);
    }
    return words;
}

// The morphological analyses with the full table over 100,000 words per iteration, one list
// emptied per word.
void MorphHundredThousandWords(benchmark::State &state) {
    std::vector<std::string> words = hundredThousandWords();
    LexResultList list;
    list.table = ptMorphTable();
    size_t count = 0, results = 0;
    for (auto _ : state) {
        for (std::string &w : words) {
            list.results.clear();
            pt_runMorphScanner(w.data(), w.size() - 3, list);
            results += list.results.size();
        }
        count += words.size();
    }
    benchmark::DoNotOptimize(results);
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(MorphHundredThousandWords)->Unit(benchmark::kMillisecond);

// The Portuguese lexique over 100,000 words per iteration: the words and separators the cutter
// makes of the prose, a few infinitives and function words in a lexicon written with the
// Portuguese codings, the others guessed and analysed.
void LexiqueProse(benchmark::State &state) {
    test::ScratchDir dir;
    dir.write("pt.codings.txt", codingsText(ptLexiconCodings()));
    const std::string source = dir.write(
        "pt.lex.txt", "[header]\ncodings = pt.codings.txt\ntransrules = Wed Mar 22 18:27:08 2017\n"
                      "tagrules = Wed Mar 22 18:26:31 2017\npronounce = 26239 $\n[entries]\n"
                      "o\tu\tDACsm\to\na\ta\tDACsf\ta\nde\td@\tSP\tde\n"
                      "pagar\tpag'ar\tV.n/V.sf1s/V.sf3s/V.sf4s/V.z1s/V.z3s/V.z4s\tpagar\n");
    const std::string lexicon = dir.path + "/pt.lex";
    std::string error;
    if (!compileLexiconSource(source, lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    struct Word {
        std::string word, punct, comment, eos;
    };
    std::vector<Word> words;
    {
        test::ModuleHarness cut("pt-BR");
        cut.param("deaccentuate", "0");
        cut.voiceAttribute("language");
        cut.start<PtCutterModule>();
        auto t = std::make_unique<TxtItem>();
        t->text = PROSE;
        t->encoding = TESSIVANE_CP1252;
        cut.feed(std::move(t));
        cut.flush();
        for (const auto &item : cut.output)
            if (item->type == ITEM_LNGST) {
                const auto &w = static_cast<const LngstItem &>(*item);
                auto text = [](const OwnedString &s) { return s ? std::string(s.get()) : ""; };
                words.push_back({text(w.word), text(w.punct), text(w.comment), text(w.eos)});
            }
    }
    if (words.empty()) {
        state.SkipWithError("the cutter made no words");
        return;
    }
    test::ModuleHarness h("pt-BR");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "0");
    h.start<PtLexiqueModule>();
    h.collect = false;
    const size_t total = 100000;
    for (auto _ : state) {
        for (size_t k = 0; k < total; k++) {
            const Word &w = words[k % words.size()];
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
BENCHMARK(LexiqueProse)->Unit(benchmark::kMillisecond);

// The chain of the Brazilian test voice from the cutter to the phonemes and syllables over 1 MB
// of prose per iteration, on one thread.
void ChainToPhonemes(benchmark::State &state) {
    test::ScratchDir dir;
    std::string lexicon = dir.path + "/pt.lex", error;
    if (!test::compilePtSeedLexicon(TESSIVANE_SOURCE_DIR, lexicon, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    test::ModuleHarness h("pt-BR");
    PhonemeList phonemes;
    test::startPtChain(h, TESSIVANE_SOURCE_DIR, lexicon, phonemes);
    bench::chainProse(state, h, PROSE);
}
BENCHMARK(ChainToPhonemes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
