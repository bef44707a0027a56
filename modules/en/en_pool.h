#pragma once
// Chunk pools of the English tree library, the recent-word table, and the library's misuse
// reporting.
//
// Records taken from a pool are never freed one by one: the whole pool is reset or freed. The
// tree-library pool hands memory out from the top of a chunk downwards, the block pool from the
// bottom upwards; a block pool can be flattened into one image (block_offset, block_copy_out).
#include <cstdint>
#include <memory>

namespace tessivane {

class Reporter;

// One chunk of a pool. A pool is the owning pointer to its newest chunk; each chunk owns the next
// older one. Every size is a multiple of 8, so every address handed out is 8-byte aligned.
struct PoolChunk {
    std::unique_ptr<uint64_t[]> block; // the chunk's memory
    std::byte *base = nullptr;         // start of block
    std::byte *cursor = nullptr; // tree pool: lowest address handed out; block pool: first free
    uint64_t size = 0;
    uint64_t growth = 0; // size of the next chunk to add
    std::unique_ptr<PoolChunk> older;

    PoolChunk() = default;
    PoolChunk(const PoolChunk &) = delete;
    PoolChunk &operator=(const PoolChunk &) = delete;
    // Releases the older chunks one after the other, not by recursion.
    ~PoolChunk();
};

using Pool = std::unique_ptr<PoolChunk>;

// Tree-library pool (top down). Null when the chunk cannot be made or a size would overflow.
Pool pool_new_chunk(uint64_t size, uint64_t growth);
// Memory for bytes (raised to a multiple of 8) from the newest chunk, adding a chunk of
// max(growth, request) bytes when it does not fit; null when that chunk cannot be made.
void *pool_alloc(uint64_t bytes, Pool &pool);
// Frees every chunk but the oldest, which hands memory out again from its top, keeping its top
// kept bytes (raised to a multiple of 8) allocated.
void pool_reset(Pool &pool, uint64_t kept);
// Frees every chunk (either flavour).
void pool_free(Pool &pool);

// Block pool (bottom up).
Pool block_new_chunk(uint64_t size, uint64_t growth);
void *block_alloc(uint64_t bytes, Pool &pool);
// Frees every chunk but the oldest and rewinds it to base + kept (raised to a multiple of 8).
void block_reset(Pool &pool, uint64_t kept);
// Offset of the address in the image block_copy_out makes; -1 when it lies in no chunk's used part.
int64_t block_offset(const void *address, const Pool &pool);
// Used bytes of all chunks together.
uint64_t block_used(const Pool &pool);
// Copies the used part of every chunk, oldest first, into destination (block_used bytes).
void block_copy_out(const Pool &pool, void *destination);

// The recent-word table: a ring of the n texts most recently entered or moved to the front.
struct StringTable {
    struct Slot {
        char mark = 'n'; // 'n' never used, 'u' in use, 'b' emptied by a move to the front
        const std::byte *text = nullptr;
        uint64_t length = 0;
        uint64_t values[2] = {0, 0}; // the caller's value words
    };

    Pool pool; // holds the slots and the copied texts
    uint32_t count = 0;
    uint32_t front = 0; // slot the next entered text takes; moves down, wrapping
    Slot *slots = nullptr;
};

using StringTablePtr = std::unique_ptr<StringTable>;

// A table of n slots whose pool starts with room for the slots and n × (text + value) bytes and
// grows by 5 × (text + value); null when it cannot be made.
StringTablePtr strtab_create(uint32_t n, uint64_t textSize, uint64_t valueSize);
// 0 when the text was absent (it is entered now), 1 when it is the most recent entry, k when it
// was the k-th most recent (it moves to the front). values, when not null, receives the entry's
// value words.
uint32_t strtab_lookup(StringTable *table, const void *text, uint64_t length,
                       uint64_t **values = nullptr);
// Forgets every entry and releases the copied texts; n - 1.
uint32_t strtab_reset(StringTable *table);
void strtab_free(StringTablePtr &table);

// The tree library's misuse messages: printf-style, sent as warnings to the reporter bound to the
// calling thread, dropped when none is bound.
void tarch_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Binds a reporter for tarch_error on this thread while it lives; the previous binding comes
// back afterwards.
class ScopedTarchReporter {
public:
    explicit ScopedTarchReporter(const Reporter *reporter);
    ~ScopedTarchReporter();
    ScopedTarchReporter(const ScopedTarchReporter &) = delete;
    ScopedTarchReporter &operator=(const ScopedTarchReporter &) = delete;

private:
    const Reporter *previous;
};

} // namespace tessivane
