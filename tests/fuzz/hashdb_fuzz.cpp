// Opens an arbitrary file as a hashed record store, read-only and for writing, and walks it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/files/hash_db.h"

using namespace tessivane;

namespace {

void walk(const HashDb *db) {
    uint64_t sum = 0;
    size_t steps = 0;
    for (HashDatum k = hashdb_firstkey(db); k.data; k = hashdb_nextkey(db, k)) {
        HashDatum v = hashdb_fetch(db, k);
        if (!v.data)
            __builtin_trap(); // every key iterated must be found
        for (uint64_t i = 0; i < v.length; i++)
            sum += v.data[i];
        if (++steps > hashdb_recordCount(db))
            __builtin_trap(); // iteration must end
    }
    const uint8_t probe[] = {'a'};
    hashdb_fetch(db, {probe, 1});
    HashDatum h = hashdb_getHeader(db);
    for (uint64_t i = 0; i < h.length; i++)
        sum += h.data[i];
    fuzz::sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string input = fuzz::inputPath();
    const char *path = input.c_str();
    if (HashDb *db = hashdb_open(path, 0, HASHDB_READ, 0, nullptr, nullptr)) {
        walk(db);
        hashdb_close(db);
    }
    if (HashDb *db = hashdb_open(path, 16, HASHDB_WRITE, 0600, nullptr, nullptr)) {
        walk(db);
        hashdb_close(db);
        // What was written back must read back.
        HashDb *again = hashdb_open(path, 0, HASHDB_READ, 0, nullptr, nullptr);
        if (!again)
            __builtin_trap();
        walk(again);
        hashdb_close(again);
    }
    return 0;
}
