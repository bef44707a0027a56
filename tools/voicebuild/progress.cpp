/*
 * Takes CPU usage as snapshots and reports the difference between two of them, so a caller needs
 * one snapshot from before the stage. Worker threads bump a shared atomic count, and whichever of
 * them passes the deadline prints it. The closing line goes through the same locked print.
 */
#include "tools/voicebuild/progress.h"

#include <sys/resource.h>

namespace tessivane::voicebuild {

CpuTimes cpuTimes() {
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(self.ru_utime), seconds(self.ru_stime), seconds(children.ru_utime),
            seconds(children.ru_stime)};
}

void printCpuSince(const std::string &stage, const CpuTimes &from, const std::string &extra,
                   FILE *out) {
    const CpuTimes now = cpuTimes();
    std::fprintf(out,
                 "%s CPU: builder %.1f s user, %.1f s system; children %.1f s user, %.1f s "
                 "system%s\n",
                 stage.c_str(), now.user - from.user, now.system - from.system,
                 now.childUser - from.childUser, now.childSystem - from.childSystem, extra.c_str());
    std::fflush(out);
}

// nextPrint is computed from start and interval, so both must stay declared before it in the
// class: members are initialised in declaration order.
Progress::Progress(std::string stage, size_t total, double intervalSeconds, FILE *out)
    : stage(std::move(stage)), total(total),
      interval(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(intervalSeconds))),
      out(out), start(std::chrono::steady_clock::now()),
      nextPrint((start + interval).time_since_epoch().count()) {}

double Progress::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Progress::advance() {
    size_t now = ++done;
    // The swap moves the deadline to now plus the interval and fails for a thread whose deadline
    // is stale.
    int64_t due = nextPrint.load(std::memory_order_relaxed);
    int64_t ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // One thread prints when the time comes; the others go on.
    if (ticks < due || !nextPrint.compare_exchange_strong(due, ticks + interval.count()))
        return;
    print(now);
}

void Progress::print(size_t count) {
    std::lock_guard<std::mutex> lock(printing);
    std::fprintf(out, "%s %zu/%zu prompts, %.0f s\n", stage.c_str(), count, total, elapsed());
    std::fflush(out);
}

// The flag is a plain bool, so this belongs on one thread, after the workers are done.
void Progress::finish() {
    if (finished)
        return;
    finished = true;
    print(done.load());
}

} // namespace tessivane::voicebuild
