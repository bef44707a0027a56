/*
 * Provides memory pools made of chained chunks, newest in front, and a table of recently used
 * texts built on them. The pool_ functions fill a chunk from its top down, the block_ functions
 * from its bottom up, so that a block pool can also be read as one continuous image; a pool must
 * stay with the family that created it. When the newest chunk is full another is put before it,
 * and a reset goes back to the oldest, passing the small ones to a per-thread store for the next
 * growth. Errors of callers go to a reporter set per thread.
 */
#include "modules/en/en_pool.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

namespace {

// Half the range leaves room for the 7 added in roundUp, so a rounded size cannot wrap.
constexpr uint64_t MAX_CHUNK = UINT64_MAX / 2;

// Slots live in pool memory that is released without running destructors.
static_assert(std::is_trivially_destructible_v<StringTable::Slot>);

// The size raised to a multiple of 8; false when that would overflow or leave no room to address.
bool roundUp(uint64_t bytes, uint64_t &rounded) {
    if (bytes > MAX_CHUNK)
        return false;
    rounded = (bytes + 7) & ~uint64_t(7);
    return true;
}

// Gives null when a size is too large or memory runs out. The block is an array of uint64_t to
// align its base to 8 bytes, and its contents are not cleared.
Pool newChunk(uint64_t size, uint64_t growth, bool topDown) {
    uint64_t roundedSize, roundedGrowth;
    if (!roundUp(size, roundedSize) || !roundUp(growth, roundedGrowth))
        return nullptr;
    Pool chunk(new (std::nothrow) PoolChunk);
    if (!chunk)
        return nullptr;
    chunk->block.reset(new (std::nothrow) uint64_t[roundedSize / 8]);
    if (!chunk->block)
        return nullptr;
    chunk->base = reinterpret_cast<std::byte *>(chunk->block.get());
    chunk->size = roundedSize;
    chunk->growth = roundedGrowth;
    chunk->cursor = topDown ? chunk->base + roundedSize : chunk->base;
    return chunk;
}

// Added chunks a reset released, kept by size for the thread's next growths: the English modules
// clear the same records sentence after sentence, and each grows again.
constexpr uint64_t SPARE_CHUNK_SIZE = 4096;
constexpr uint64_t SPARE_CHUNK_BYTES = uint64_t{1} << 20;
struct SpareChunks {
    std::vector<std::pair<uint64_t, std::vector<Pool>>> bySize;
    uint64_t bytes = 0;
    ~SpareChunks();
};
thread_local SpareChunks spareChunks;
// Whether spareChunks still exists: a pool reset as its thread ends frees its chunks instead.
thread_local bool spareChunksAlive = true;
// The flag has no destructor of its own, so code that runs later in the thread's end can still
// read it.
SpareChunks::~SpareChunks() {
    spareChunksAlive = false;
}

std::vector<Pool> *sparesOfSize(uint64_t size) {
    for (auto &entry : spareChunks.bySize)
        if (entry.first == size)
            return &entry.second;
    return nullptr;
}

// Takes the chunk over: one above 4096 bytes, or one that would bring the thread's spares above 1
// MiB, is freed on return. Its older link must already be empty, or the chain behind it would be
// stored along with it.
void recycleChunk(Pool chunk) {
    if (!spareChunksAlive || chunk->size > SPARE_CHUNK_SIZE ||
        spareChunks.bytes + chunk->size > SPARE_CHUNK_BYTES)
        return;
    try {
        std::vector<Pool> *spares = sparesOfSize(chunk->size);
        if (!spares)
            spares = &spareChunks.bySize.emplace_back(chunk->size, std::vector<Pool>()).second;
        spareChunks.bytes += chunk->size;
        spares->push_back(std::move(chunk));
    } catch (const std::bad_alloc &) {
    }
}

// Puts a new chunk of max(growth, request) bytes in front of the pool, a spare one of that size
// when there is one.
bool addChunk(Pool &pool, uint64_t request, bool topDown) {
    uint64_t growth = pool->growth;
    uint64_t size;
    // With a growth of 64, a request of 100 makes a chunk of 104 bytes. Spares are looked up by
    // exactly this rounded size.
    if (!roundUp(growth > request ? growth : request, size))
        return false;
    Pool chunk;
    std::vector<Pool> *spares = spareChunksAlive ? sparesOfSize(size) : nullptr;
    if (spares && !spares->empty()) {
        chunk = std::move(spares->back());
        spares->pop_back();
        spareChunks.bytes -= chunk->size;
        chunk->growth = growth;
        chunk->cursor = topDown ? chunk->base + chunk->size : chunk->base;
    } else {
        chunk = newChunk(size, growth, topDown);
    }
    if (!chunk)
        return false;
    // The pool is untouched up to here, so a failed growth leaves it usable as it was.
    chunk->older = std::move(pool);
    pool = std::move(chunk);
    return true;
}

// Releases every chunk but the oldest, which becomes the pool's only chunk.
void keepOldest(Pool &pool) {
    while (pool && pool->older) {
        // The link is taken out first, so that the recycled chunk does not carry the rest of the
        // pool away.
        Pool older = std::move(pool->older);
        recycleChunk(std::move(pool));
        pool = std::move(older);
    }
}

// Holds only for chunks filled from the bottom up; in a top-down chunk the same difference is the
// free room.
uint64_t usedBytes(const PoolChunk &chunk) {
    return uint64_t(chunk.cursor - chunk.base);
}

thread_local const Reporter *tarchReporter = nullptr;

} // namespace

// Unlinks the chain in a loop, each chunk losing its link before it is destroyed. Left to nested
// destructors, a long chain could exhaust the stack.
PoolChunk::~PoolChunk() {
    Pool next = std::move(older);
    while (next)
        next = std::move(next->older);
}

Pool pool_new_chunk(uint64_t size, uint64_t growth) {
    return newChunk(size, growth, true);
}

// Gives uncleared memory aligned to 8 bytes, or null when there is no pool or it cannot grow. Only
// the newest chunk is tried, so room left in an older one stays unused until a reset.
void *pool_alloc(uint64_t bytes, Pool &pool) {
    uint64_t request;
    if (!pool || !roundUp(bytes, request))
        return nullptr;
    if (uint64_t(pool->cursor - pool->base) >= request) {
        pool->cursor -= request;
        return pool->cursor;
    }
    if (!addChunk(pool, request, true))
        return nullptr;
    pool->cursor -= request;
    return pool->cursor;
}

// The first allocations lie at the top of the oldest chunk, and these are what kept preserves: in
// a chunk of 1024 bytes, a kept of 100 is raised to 104 and the cursor goes to byte 920. Whatever
// was allocated after them is given up.
void pool_reset(Pool &pool, uint64_t kept) {
    keepOldest(pool);
    if (!pool)
        return;
    uint64_t keep;
    if (!roundUp(kept, keep) || keep > pool->size)
        keep = pool->size;
    pool->cursor = pool->base + pool->size - keep;
}

void pool_free(Pool &pool) {
    pool.reset();
}

Pool block_new_chunk(uint64_t size, uint64_t growth) {
    return newChunk(size, growth, false);
}

void *block_alloc(uint64_t bytes, Pool &pool) {
    uint64_t request;
    if (!pool || !roundUp(bytes, request))
        return nullptr;
    if (pool->size - usedBytes(*pool) < request && !addChunk(pool, request, false))
        return nullptr;
    void *address = pool->cursor;
    pool->cursor += request;
    return address;
}

// The counterpart of pool_reset for bottom-up chunks: the kept bytes are the first ones from the
// base of the oldest chunk.
void block_reset(Pool &pool, uint64_t kept) {
    keepOldest(pool);
    if (!pool)
        return;
    uint64_t keep;
    if (!roundUp(kept, keep) || keep > pool->size)
        keep = pool->size;
    pool->cursor = pool->base + keep;
}

int64_t block_offset(const void *address, const Pool &pool) {
    if (!address)
        return -1;
    // The image holds the oldest chunk first: the offset of an address is its place in its chunk
    // plus the used bytes of every older chunk.
    auto at = reinterpret_cast<uintptr_t>(address);
    for (const PoolChunk *chunk = pool.get(); chunk; chunk = chunk->older.get()) {
        auto begin = reinterpret_cast<uintptr_t>(chunk->base);
        // The range ends at the used bytes, not at the chunk's size. With 40 bytes used in the
        // only older chunk, byte 16 of the newer one has offset 56.
        if (at < begin || at >= begin + usedBytes(*chunk))
            continue;
        uint64_t offset = at - begin;
        for (const PoolChunk *older = chunk->older.get(); older; older = older->older.get())
            offset += usedBytes(*older);
        return int64_t(offset);
    }
    return -1;
}

uint64_t block_used(const Pool &pool) {
    uint64_t used = 0;
    for (const PoolChunk *chunk = pool.get(); chunk; chunk = chunk->older.get())
        used += usedBytes(*chunk);
    return used;
}

// The destination must have room for block_used(pool) bytes.
void block_copy_out(const Pool &pool, void *destination) {
    // Newest first in the chain, so each chunk's part lands after the parts of its older ones.
    auto *end = static_cast<std::byte *>(destination) + block_used(pool);
    for (const PoolChunk *chunk = pool.get(); chunk; chunk = chunk->older.get()) {
        uint64_t used = usedBytes(*chunk);
        end -= used;
        if (used)
            std::memcpy(end, chunk->base, used);
    }
}

StringTablePtr strtab_create(uint32_t n, uint64_t textSize, uint64_t valueSize) {
    if (n == 0 || textSize > MAX_CHUNK || valueSize > MAX_CHUNK - textSize)
        return nullptr;
    uint64_t perEntry = textSize + valueSize;
    uint64_t slotBytes = uint64_t(n) * sizeof(StringTable::Slot);
    // Keeps the sizes computed below from wrapping: the bytes for n entries, the growth of 5
    // entries, and the slots and entries together.
    if ((perEntry && n > MAX_CHUNK / perEntry) || perEntry > MAX_CHUNK / 5 ||
        slotBytes > MAX_CHUNK - n * perEntry)
        return nullptr;
    StringTablePtr table(new (std::nothrow) StringTable);
    if (!table)
        return nullptr;
    table->pool = block_new_chunk(slotBytes + n * perEntry, 5 * perEntry);
    if (!table->pool)
        return nullptr;
    // The slots must be the pool's first allocation, because strtab_reset keeps just that many
    // bytes from the start of the oldest chunk.
    void *slots = block_alloc(slotBytes, table->pool);
    if (!slots)
        return nullptr;
    table->slots = static_cast<StringTable::Slot *>(slots);
    for (uint32_t i = 0; i < n; ++i)
        new (&table->slots[i]) StringTable::Slot();
    table->count = n;
    table->front = n - 1;
    return table;
}

// Finds a text and makes it the most recent one, returning how recent it was: 1 for the latest, 0
// for a new text. The slots form a ring in which front is the next to be written and front + 1 the
// latest. With 4 slots, "a" goes to slot 3 and "b" to slot 2; looking up "a" then returns 2,
// copies it to slot 1 and leaves front at 0. Bad arguments or a failed copy also return 0, with
// *values null.
uint32_t strtab_lookup(StringTable *table, const void *text, uint64_t length, uint64_t **values) {
    if (values)
        *values = nullptr;
    if (!table || (!text && length))
        return 0;
    uint32_t n = table->count;
    uint32_t f = table->front;
    StringTable::Slot *slots = table->slots;
    uint32_t found = 0;
    uint32_t distance = 0;
    for (uint32_t k = 1; k <= n; ++k) {
        uint32_t at = (f + k) % n;
        const StringTable::Slot &slot = slots[at];
        // A slot marked 'n' ends the search, while one marked 'b' is a hole left by a move and is
        // passed over.
        if (slot.mark == 'n')
            break;
        if (slot.mark == 'u' && slot.length == length &&
            (length == 0 || std::memcmp(slot.text, text, length) == 0)) {
            found = at;
            distance = k;
            break;
        }
    }
    if (distance == 1) {
        if (values)
            *values = slots[found].values;
        return 1;
    }
    if (distance > 1) {
        StringTable::Slot moved = slots[found];
        slots[f] = moved;
        slots[f].mark = 'u';
        // Without the hole the text would stand in the ring twice. When the search had to go all
        // the way round, found is f itself and must keep its 'u'.
        if (found != f)
            slots[found].mark = 'b';
    } else {
        // A copy that cannot be made leaves the table as it was: the text counts as new.
        void *copy = block_alloc(length, table->pool);
        if (!copy && length)
            return 0;
        if (length)
            std::memcpy(copy, text, length);
        slots[f].text = static_cast<const std::byte *>(copy);
        slots[f].length = length;
        slots[f].mark = 'u';
    }
    if (values)
        *values = slots[f].values;
    // Once the ring has been filled, the slot written next holds the least recent entry or a hole,
    // so a new text pushes out the one unused for longest. The bytes of that text stay in the pool
    // until strtab_reset.
    table->front = f == 0 ? n - 1 : f - 1;
    return distance;
}

uint32_t strtab_reset(StringTable *table) {
    if (!table)
        return 0;
    uint32_t n = table->count;
    // Drops the texts and added chunks but keeps the slots, which the loop below still walks and
    // clears.
    block_reset(table->pool, uint64_t(n) * sizeof(StringTable::Slot));
    for (uint32_t k = 1; k <= n; ++k) {
        StringTable::Slot &slot = table->slots[(table->front + k) % n];
        if (slot.mark == 'n')
            break;
        slot = StringTable::Slot();
    }
    table->front = n - 1;
    return n - 1;
}

void strtab_free(StringTablePtr &table) {
    table.reset();
}

// Reports through the reporter that a ScopedTarchReporter has set on this thread; with none set,
// the message is dropped.
void tarch_error(const char *format, ...) {
    const Reporter *reporter = tarchReporter;
    if (!reporter)
        return;
    va_list args;
    va_start(args, format);
    reporter->vreport(TraceLevel::TRACE_WARNING, format, args);
    va_end(args);
}

// Scopes can nest, each restoring the reporter it replaced, so they must end in reverse order and
// on the thread that made them.
ScopedTarchReporter::ScopedTarchReporter(const Reporter *reporter) : previous(tarchReporter) {
    tarchReporter = reporter;
}

ScopedTarchReporter::~ScopedTarchReporter() {
    tarchReporter = previous;
}

} // namespace tessivane
