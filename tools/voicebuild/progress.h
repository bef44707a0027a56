#pragma once
// The progress of a stage of the voice builder over its prompts, on standard error: a line such
// as "align: labels 350/1428 prompts, 12 s" at most every few seconds while the stage runs and
// once at its end, so that a build of many minutes shows where it is.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace tessivane::voicebuild {

// The CPU time of this process (all its threads) and of its children waited for, in seconds.
struct CpuTimes {
    double user = 0, system = 0, childUser = 0, childSystem = 0;
};
CpuTimes cpuTimes();
// "STAGE CPU: builder U s user, S s system; children U s user, S s system" since `from`, with
// `extra` appended ("; 9000 espeak-ng runs"), on `out`: where a stage's time goes.
void printCpuSince(const std::string &stage, const CpuTimes &from, const std::string &extra = "",
                   FILE *out = stderr);

class Progress {
public:
    Progress(std::string stage, size_t total, double intervalSeconds = 5.0, FILE *out = stderr);
    // One prompt done; safe from any thread.
    void advance();
    // The closing line, once.
    void finish();

private:
    void print(size_t done);
    double elapsed() const;

    std::string stage;
    size_t total;
    std::chrono::steady_clock::duration interval;
    FILE *out;
    std::chrono::steady_clock::time_point start;
    std::atomic<size_t> done{0};
    std::atomic<int64_t> nextPrint; // steady clock ticks
    std::mutex printing;
    bool finished = false;
};

} // namespace tessivane::voicebuild
