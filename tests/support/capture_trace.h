/*
 * Each message is formatted as it arrives and added to a list that the tests search or join
 * afterwards. One mutex guards the list in every method, so messages may come from several
 * threads.
 */
#pragma once
// A trace sink that records every message, formatted, for the tests.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <tessivane/trace.h>

namespace tessivane::test {

struct TraceRecord {
    int level;
    int engineNumber;
    std::string name;
    const void *userData;
    std::string format;
    std::string text;
};

class CaptureTrace : public TessivaneTrace {
public:
    void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                const char *format, va_list args) override {
        // Formatting happens here because the arguments are valid only during the call. Text
        // beyond 4095 characters is cut.
        char buffer[4096];
        vsnprintf(buffer, sizeof buffer, format, args);
        std::lock_guard<std::mutex> lock(mutex);
        // A null name is stored as an empty string, since a std::string can't be built from null.
        records.push_back({level, engineNumber, name ? name : "", userData, format, buffer});
    }

    // Every recorded text at the given level (-1: all levels), one per line.
    std::string texts(int level = -1) const {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out;
        for (const auto &r : records)
            if (level < 0 || r.level == level)
                out += r.text + "\n";
        return out;
    }

    bool contains(const std::string &piece) const {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &r : records)
            if (r.text.find(piece) != std::string::npos)
                return true;
        return false;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        records.clear();
    }

    // Mutable so that the const readers can lock it. Code that reads records directly goes without
    // the lock.
    mutable std::mutex mutex;
    std::vector<TraceRecord> records;
};

} // namespace tessivane::test
