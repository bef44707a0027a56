// Opens an arbitrary file as a hashed record store, read-only (checked whole at open and checked
// on use) and for writing, and walks it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/files/hash_db.h"

using namespace tessivane;

namespace {

// Everything a walk reads, keys and values in iteration order, then a probe and the header.
std::string walk(const HashDb *db) {
    std::string read;
    size_t steps = 0;
    for (HashDatum k = hashdb_firstkey(db); k.data; k = hashdb_nextkey(db, k)) {
        HashDatum v = hashdb_fetch(db, k);
        if (!v.data)
            __builtin_trap(); // every key iterated must be found
        read.append(reinterpret_cast<const char *>(k.data), k.length).push_back('=');
        read.append(reinterpret_cast<const char *>(v.data), v.length).push_back('\n');
        if (++steps > hashdb_recordCount(db))
            __builtin_trap(); // iteration must end
    }
    const uint8_t probe[] = {'a'};
    HashDatum p = hashdb_fetch(db, {probe, 1});
    read.append(reinterpret_cast<const char *>(p.data), p.length).push_back('\n');
    HashDatum h = hashdb_getHeader(db);
    read.append(reinterpret_cast<const char *>(h.data), h.length);
    fuzz::sink = fuzz::sink + read.size();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzz::writeInput(data, size))
        return 0;
    const std::string input = fuzz::inputPath();
    const char *path = input.c_str();
    // Checked whole at open or chain by chain as walked, a file reads alike: a store the whole
    // check refuses is found damaged by the walk, one it accepts reads the same.
    HashDb *whole = hashdb_open(path, 0, HASHDB_READ, 0, nullptr, nullptr);
    HashDb *onUse = hashdb_open(path, 0, HASHDB_READ | HASHDB_CHECK_ON_USE, 0, nullptr, nullptr);
    if (whole && !onUse)
        __builtin_trap();
    std::string read = whole ? walk(whole) : "";
    if (onUse) {
        std::string readOnUse = walk(onUse);
        if (hashdb_damaged(onUse) != (whole ? 0 : 1) || (whole && readOnUse != read))
            __builtin_trap();
    }
    hashdb_close(whole);
    hashdb_close(onUse);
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
