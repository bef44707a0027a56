#pragma once
#include <cstddef>
#include <cstdint>

namespace tessivane {

// A byte string passed to or returned by a store; {null, 0} stands for none.
struct HashDatum {
    const uint8_t *data = nullptr;
    uint64_t length = 0;
};

// A dbm-like store of short keys and values in a hashed file, or in memory only.
struct HashDb;

// Receives the messages of failures that would otherwise go unnoticed or unexplained (a failed
// write-back, the cause of an archive member that cannot be opened).
using HashDbReport = void (*)(void *argument, const char *message);

enum HashDbFlags {
    HASHDB_READ = 1,     // read-only, mapped
    HASHDB_WRITE = 2,    // read and write an existing file
    HASHDB_CREATE = 4,   // read and write, creating the file when missing
    HASHDB_TRUNCATE = 6, // read and write, starting empty
    // With HASHDB_READ: the open checks only the file's layout and how its slots chain; each
    // chain's records (their bounds, keys in their bucket, no key twice) are checked the first
    // time the chain is walked. A chain found damaged then makes every later look-up and the
    // iteration find nothing, and hashdb_damaged tells so.
    HASHDB_CHECK_ON_USE = 8,
};

uint32_t hashdb_hash(const uint8_t *bytes, size_t length);

// A null name makes a memory-only store (not with HASHDB_READ); "archive.tar@member" opens a tar
// member read-only. buckets 0 asks for 65536. Null on every failure.
HashDb *hashdb_open(const char *name, uint32_t buckets, int flags, int permissions,
                    HashDbReport report, void *reportArgument);
// Writes a store opened for writing back (replacing the file only once the new content is
// complete) and frees the store. 0, or -1 when the content could not be written, which is also
// reported through the open's report function.
int hashdb_close(HashDb *db);

// The value, pointing into the store until it changes or closes; {null, 0} when absent.
HashDatum hashdb_fetch(const HashDb *db, HashDatum key);
// 1 when the key has a value of at least one byte.
int hashdb_exists(const HashDb *db, HashDatum key);
// 0 stored; 1 when the key exists and replace is not 1; -1 for 256 bytes or more, a read-only
// store, or memory.
int hashdb_store(HashDb *db, HashDatum key, HashDatum value, int replace);
// 0 removed; -1 when absent or read-only.
int hashdb_delete(HashDb *db, HashDatum key);
// Keys in bucket order; {null, 0} after the last.
HashDatum hashdb_firstkey(const HashDb *db);
HashDatum hashdb_nextkey(const HashDb *db, HashDatum key);
HashDatum hashdb_getHeader(const HashDb *db);
int hashdb_setHeader(HashDb *db, HashDatum header, int replace);

// 1 once a store opened with HASHDB_CHECK_ON_USE found a damaged chain, else 0. A look-up that
// finds nothing, or an iteration that ends, must ask it to tell a damaged file from an absent key.
int hashdb_damaged(const HashDb *db);

// The bucket count in use (for a read-only store, the one in the file) and the record count.
uint32_t hashdb_bucketCount(const HashDb *db);
uint32_t hashdb_recordCount(const HashDb *db);

} // namespace tessivane
