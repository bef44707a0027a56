// Look-up speed of a read-only hashed record file of 200,000 word-like keys with 20-byte values.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/files/hash_db.h"

namespace {

using namespace tessivane;

constexpr size_t kKeys = 200000;

// The datum borrows the string's bytes without copying them, so the string must stay alive and
// unchanged while the datum is in use.
HashDatum datum(const std::string &s) {
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

// Pronounceable keys of 4 to 12 letters, distinct by construction (the index is spelled in).
std::vector<std::string> wordKeys() {
    static const char *syllables[] = {"ba", "ce", "di", "fo", "gu", "la", "me", "ni",
                                      "po", "ru", "sa", "te", "vi", "zo", "qu", "an"};
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    for (size_t i = 0; i < kKeys; i++) {
        std::string w;
        // Spells i in base 16, lowest digit first, one syllable per digit: 35 is 3 + 2 × 16,
        // giving "fo" then "di", so "fodi".
        for (size_t n = i;; n /= 16) {
            w += syllables[n % 16];
            if (n < 16)
                break;
        }
        // Indexes below 16 yield a single syllable and are padded, 0 becoming "baer". As "er" is
        // not in the table, no longer key can match.
        if (w.size() < 4)
            w += "er";
        keys.push_back(w);
    }
    return keys;
}

struct Store {
    std::string path;
    std::vector<std::string> keys;
    HashDb *db = nullptr;

    Store() {
        char name[] = "/tmp/tessivane-bench-XXXXXX";
        int fd = mkstemp(name);
        // Only the unique name is needed; the file is opened again by path below.
        if (fd >= 0)
            close(fd);
        path = name;
        keys = wordKeys();
        HashDb *writer = hashdb_open(path.c_str(), 0, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
        std::string value(20, 'v');
        for (size_t i = 0; i < keys.size(); i++) {
            // Nineteen digits and the terminating null fill the 20 bytes exactly, so the null is
            // part of the stored value.
            snprintf(value.data(), value.size() + 1, "%019zu", i);
            hashdb_store(writer, datum(keys[i]), datum(value), 0);
        }
        // The writer is closed before the file is reopened for reading.
        hashdb_close(writer);
        db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    }
    ~Store() {
        hashdb_close(db);
        unlink(path.c_str());
    }
};

Store &store() {
    // Built on first use, before the caller's timed loop, and removed at exit.
    static Store s;
    return s;
}

void fetchEveryKey(benchmark::State &state) {
    Store &s = store();
    if (!s.db) {
        state.SkipWithError("store could not be built");
        return;
    }
    // Made ahead of the loop so that only fetches are timed.
    std::vector<HashDatum> keys;
    for (const auto &k : s.keys)
        keys.push_back(datum(k));
    size_t found = 0;
    for (auto _ : state) {
        for (const HashDatum &k : keys) {
            HashDatum v = hashdb_fetch(s.db, k);
            found += v.length;
            benchmark::DoNotOptimize(v);
        }
    }
    // Each pass should add 200,000 × 20 = 4,000,000 bytes; another total means a fetch went wrong.
    if (found != state.iterations() * keys.size() * 20)
        state.SkipWithError("a key was not found");
    state.counters["fetches/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * keys.size()), benchmark::Counter::kIsRate);
}

void buildStore(benchmark::State &state) {
    auto keys = wordKeys();
    std::string value(20, 'v');
    // Keys and value are ready beforehand, so each iteration times opening, storing and closing.
    for (auto _ : state) {
        HashDb *db = hashdb_open(nullptr, 0, HASHDB_CREATE, 0, nullptr, nullptr);
        for (const auto &k : keys)
            hashdb_store(db, datum(k), datum(value), 0);
        hashdb_close(db);
    }
}

} // namespace

BENCHMARK(fetchEveryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(buildStore)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
