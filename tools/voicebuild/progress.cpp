#include "tools/voicebuild/progress.h"

namespace tessivane::voicebuild {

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

void Progress::finish() {
    if (finished)
        return;
    finished = true;
    print(done.load());
}

} // namespace tessivane::voicebuild
