// Renders prompt texts with espeak-ng twice, finding the phone starts with one rendering a phoneme
// and then grouped, and checks that both give the same samples, phones and estimated starts:
//   espeak-starts-check VOICE RATE THREADS PROMPTS.tsv...
// (PROMPTS.tsv as the corpus stage writes it: a name, a tab, the text). Prints the runs each
// search took and exits 1 at the first difference.
#include "tools/voicebuild/espeak.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace tessivane::voicebuild;

namespace {

// The outcome for one text; a failure keeps its message so that both searches can be compared on
// failures too.
struct Result {
    bool ok = false;
    std::string error;
    EspeakRendering rendering;
};

std::vector<Result> renderAll(const std::vector<std::string> &texts, const std::string &voice,
                              int rate, unsigned threads) {
    // Sized before the threads start, so the vector does not move while they write, and each
    // result sits at its text's index whichever thread rendered it.
    std::vector<Result> results(texts.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // The atomic increment hands each index to one thread only, so the slots need no lock.
            // A thread stops when the index it draws is past the end; slow texts therefore do not
            // hold up the others.
            for (size_t i; (i = next++) < texts.size();)
                results[i].ok =
                    espeakRender(texts[i], voice, rate, results[i].rendering, results[i].error);
        });
    for (std::thread &t : pool)
        t.join();
    return results;
}

// CPU seconds of the children waited for so far (the espeak-ng runs).
double childSeconds() {
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, and it sums over
    // the whole process, so callers take the difference of two readings. 3 s and 250,000 µs read
    // as 3.25.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void print(const char *name, const EspeakRunCounts &before, const EspeakRunCounts &after,
           double seconds, double cpu) {
    // The run counters also grow over the whole process; subtracting the earlier snapshot leaves
    // the runs of this search alone.
    std::printf("%s: %zu clauses, %zu phonemes, %zu espeak-ng runs (%zu for one phoneme, %zu "
                "grouped, %zu of them not read, %zu of those read for their first start), %.1f s, "
                "espeak-ng %.1f CPU-s\n",
                name, after.clauses - before.clauses, after.phonemes - before.phonemes,
                after.runs - before.runs, after.singleRuns - before.singleRuns,
                after.groupRuns - before.groupRuns, after.groupsRejected - before.groupsRejected,
                after.firstOfRejected - before.firstOfRejected, seconds, cpu);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: espeak-starts-check VOICE RATE THREADS PROMPTS.tsv...\n");
        return 2;
    }
    const std::string voice = argv[1];
    const int rate = std::stoi(argv[2]);
    // At least one thread, as with none renderAll would return its default results without
    // rendering anything.
    const unsigned threads = static_cast<unsigned>(std::max(1, std::stoi(argv[3])));
    std::vector<std::string> texts;
    for (int a = 4; a < argc; ++a) {
        std::ifstream in(argv[a]);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            // Lines without a tab are skipped. The text starts after the first tab, and later tabs
            // stay part of it.
            if (tab != std::string::npos)
                texts.push_back(line.substr(tab + 1));
        }
    }
    // The mapping holds for the whole process and must be chosen before the first rendering, so it
    // is set here, ahead of any thread.
    selectEspeakMapping(voice);
    std::vector<Result> results[2];
    const EspeakStartSearch searches[2] = {EspeakStartSearch::OneRunAPhoneme,
                                           EspeakStartSearch::Grouped};
    const char *names[2] = {"one run a phoneme", "grouped"};
    for (int m = 0; m < 2; ++m) {
        // Safe to switch between rounds because renderAll has joined its threads by the time it
        // returns.
        setEspeakStartSearch(searches[m]);
        const EspeakRunCounts before = espeakRunCounts();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = childSeconds();
        results[m] = renderAll(texts, voice, rate, threads);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        print(names[m], before, espeakRunCounts(), took.count(), childSeconds() - cpu);
        // Shows the first search's figures while the second is still running, even when the output
        // goes to a pipe.
        std::fflush(stdout);
    }
    size_t phones = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Result &a = results[0][i], &b = results[1][i];
        // Two failures with the same message count as the same. Samples and estimated counts must
        // match exactly, with no tolerance.
        bool same = a.ok == b.ok && a.error == b.error &&
                    a.rendering.samples == b.rendering.samples &&
                    a.rendering.estimated == b.rendering.estimated &&
                    a.rendering.phones.size() == b.rendering.phones.size();
        // Entered only if the phone counts agree, so the index is valid in both lists; it stops at
        // the first phone that differs.
        for (size_t p = 0; same && p < a.rendering.phones.size(); ++p) {
            const Phone &x = a.rendering.phones[p], &y = b.rendering.phones[p];
            same = x.name == y.name && x.start == y.start && x.end == y.end;
        }
        if (!same) {
            std::printf("DIFFERENT: %s\n", texts[i].c_str());
            return 1;
        }
        phones += a.rendering.phones.size();
    }
    std::printf("%zu texts, %zu phones: the same\n", texts.size(), phones);
    return 0;
}
