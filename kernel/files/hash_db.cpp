/*
 * Keeps small keyed records either in a chained in-memory table or in a read-only image of the
 * hashed file, with the same look-up and iteration calls for both. An image is a fixed part,
 * bucket heads, slots of record offset and next slot, a header, then the records; opening checks
 * how the slots chain before a look-up follows them. A store opened for writing is first loaded
 * whole into the table, and closing it builds a fresh image and puts that in place of the file.
 * One state value tells the forms apart and decides what look-ups, changes and closing do. Results
 * point into the store, so they end with it.
 */
#include "kernel/files/hash_db.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kernel/files/mapped_file.h"
#include "kernel/platform/file_mapping.h"

namespace tessivane {

namespace {

// A state of 0 or more is the open descriptor of a file being written, so the special states must
// stay negative: the destructor closes whatever is not.
constexpr int STATE_MEMORY = -1;
constexpr int STATE_IMAGE = -2;
constexpr int STATE_CLOSING_MEMORY = -3;
// Bounds the bucket heads of a file to 1 GiB (2^28 heads of 4 bytes) and keeps 32-bit products
// such as 4 * bucket from overflowing.
constexpr uint32_t kMaxBuckets = 1u << 28;
constexpr uint32_t kDefaultBuckets = 65536;
// Bytes before the bucket heads: three 32-bit fields holding the format version, the bucket count
// and the record count.
constexpr uint64_t kFixedSize = 12;

// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t rol(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// Copying the bytes lets p have any alignment, which matters for offsets taken from a file. The
// value is read in the machine's own byte order, and put32 writes it the same way.
inline uint32_t load32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

inline void put32(uint8_t *p, uint32_t v) {
    memcpy(p, &v, 4);
}

// A null pointer is accepted only with length 0, so an empty key or value needs no buffer. Code
// that copies or compares must therefore skip the memory call when the length is 0.
bool validDatum(HashDatum d) {
    return d.data != nullptr || d.length == 0;
}

// The smallest power of two not below n (n at most 2^28), 0 for 0.
uint32_t powerOfTwoAtLeast(uint32_t n) {
    if (n == 0)
        return 0;
    uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// An entry of a table chain. The node comes from new and its record from malloc, so they are
// released by delete and free respectively.
struct Node {
    Node *next;
    uint8_t *record; // key length, value length, key, value
    // May exceed recordSize(record): a shorter value is written in place and the allocation is
    // kept for later growth.
    size_t capacity; // bytes allocated for the record
};

inline uint8_t keyLength(const uint8_t *record) {
    return record[0];
}
inline uint8_t valueLength(const uint8_t *record) {
    return record[1];
}
// Reads both length bytes, so the caller must know that two bytes are there. The result lies
// between 2 and 512 (2 + 255 + 255).
inline size_t recordSize(const uint8_t *record) {
    return 2u + record[0] + record[1];
}

// The lengths are compared first, so memcmp stays inside both keys, and it is skipped for an empty
// key, whose data may be null.
bool sameKey(const uint8_t *record, HashDatum key) {
    return keyLength(record) == key.length &&
           (key.length == 0 || memcmp(record + 2, key.data, key.length) == 0);
}

} // namespace

// Mixes the key three bytes at a time into three words, with unsigned wrap-around as part of the
// result. The low bits choose the bucket, and files store their chains by that choice, so a change
// to any step would make images already written fail their bucket check. An empty key yields the
// start value of z; with 65536 buckets that is bucket 0x13AF, or 5039.
uint32_t hashdb_hash(const uint8_t *bytes, size_t length) {
    uint32_t x = 0x9E3779B9u, y = 0x9E3779B9u, z = 0x238F13AFu;
    if (length == 0)
        return z;
    // Stops with one to three bytes left, which the tail below relies on when it reads bytes[0]
    // unconditionally. A key of 6 bytes takes one round here and leaves 3; a key of 3 bytes takes
    // none.
    while (length > 3) {
        x += bytes[0];
        y += bytes[1];
        z += bytes[2];
        x -= z, x ^= rol(z, 4), z += y;
        y -= x, y ^= rol(x, 6), x += z;
        z -= y, z ^= rol(y, 8), y += x;
        x -= z, x ^= rol(z, 16), z += y;
        y -= x, y ^= rol(x, 19), x += z;
        z -= y, z ^= rol(y, 4), y += x;
        bytes += 3;
        length -= 3;
    }
    if (length == 3)
        z += bytes[2];
    if (length >= 2)
        y += bytes[1];
    x += bytes[0];
    z ^= y, z -= rol(y, 14);
    x ^= z, x -= rol(z, 11);
    y ^= x, y -= rol(x, 25);
    z ^= y, z -= rol(y, 16);
    x ^= z, x -= rol(z, 4);
    y ^= x, y -= rol(x, 14);
    z ^= y, z -= rol(y, 24);
    return z;
}

// Holds either form of a store: an image uses the fields from view to recordsStart, a changeable
// store uses table and header. The counts serve both. Copying is disabled because the destructor
// releases the nodes, the view, the part and the descriptor.
struct HashDb {
    HashDb() = default;
    HashDb(const HashDb &) = delete;
    HashDb &operator=(const HashDb &) = delete;
    ~HashDb();

    int state = STATE_MEMORY;
    // Set only for a store opened for writing; closing uses it as the target and in failure
    // messages.
    std::string path;
    HashDbReport report = nullptr;
    void *reportArgument = nullptr;

    // Read-only image: a mapped view, a read copy or a tar member's part.
    MappedView view;
    std::unique_ptr<uint8_t[]> copy;
    std::unique_ptr<FileRef> ref;
    FilePart part;
    // Borrowed from view, copy or part, whichever holds the bytes, and so never freed through this
    // pointer. Null for an empty file that was opened by its plain name.
    const uint8_t *image = nullptr;
    uint64_t imageSize = 0;
    // Offsets from the start of the image. With 4 buckets, 3 records and a header of 5 bytes, the
    // slots start at 12 + 16 = 28, the header's length byte is at 28 + 24 = 52 and the records
    // start at 52 + 1 + 5 = 58.
    uint64_t slotsStart = 0;
    uint64_t headerOffset = 0;
    uint64_t recordsStart = 0;

    // Zero or a power of two. With zero there is no bucket to look in, so key look-ups and changes
    // must test for it before they call bucketOf.
    uint32_t bucketCount = 0;
    uint32_t recordCount = 0;
    // Opened with HASHDB_CHECK_ON_USE: a bit a bucket, set once its chain's records passed their
    // check, and whether one failed. Atomic because a read-only store may be read by several
    // threads at once; two threads checking one chain reach the same verdict.
    bool checkOnUse = false;
    std::unique_ptr<std::atomic<uint64_t>[]> checkedChains;
    // Mutable because look-ups are const, yet may be the ones to discover the damage. Once set it
    // is not cleared.
    mutable std::atomic<bool> damaged{false};
    // The chain heads of a changeable store, bucketCount of them; left empty for an image.
    std::vector<Node *> table;
    std::unique_ptr<uint8_t[]> header; // length byte and bytes

    bool isImage() const { return state == STATE_IMAGE; }
    // The mask stands in for a remainder and is right only for a power of two: with 8 buckets it
    // is 7, and a hash of 29 goes to bucket 5.
    uint32_t bucketOf(HashDatum key) const {
        return hashdb_hash(key.data, key.length) & (bucketCount - 1);
    }

    // Image access; every offset read from the file is checked before it is followed.
    uint32_t imageHead(uint32_t bucket) const { return load32(image + kFixedSize + 4u * bucket); }
    // Slots are 8 bytes apart from slotsStart. With slotsStart 28 and headerOffset 52, only 28, 36
    // and 44 pass; the 0 that ends a chain does not, so callers test for it first.
    bool validSlot(uint64_t slot) const {
        return slot >= slotsStart && slot < headerOffset && (slot - slotsStart) % 8 == 0;
    }
    // The two length bytes must lie inside the image before recordSize may read them; only then
    // can the end of the whole record be compared with the image size. Null means that one of the
    // two checks failed.
    const uint8_t *imageRecord(uint64_t slot) const {
        uint64_t r = load32(image + slot);
        if (r < recordsStart || r + 2 > imageSize)
            return nullptr;
        const uint8_t *record = image + r;
        return r + recordSize(record) <= imageSize ? record : nullptr;
    }

    bool chainUsable(uint32_t bucket) const;
    template <class Visit> bool walkImageChain(uint32_t bucket, Visit visit) const;
    const uint8_t *findRecord(HashDatum key) const;
    const uint8_t *firstRecordFrom(uint32_t bucket) const;
    const uint8_t *nextRecord(HashDatum key) const;
    void freeNodes();
};

// Writes nothing back: that is left to hashdb_close, so a failed open can drop the store without
// touching the file's content. The part is released while the FileRef that supplied it still
// exists.
HashDb::~HashDb() {
    freeNodes();
    unmapView(view);
    if (ref)
        ref->releasePart(part);
    if (state >= 0)
        close(state);
}

// Each head is moved on before its node is deleted, so the table ends up with null heads and a
// second call finds nothing to free.
void HashDb::freeNodes() {
    for (Node *&head : table) {
        while (head) {
            Node *n = head;
            head = n->next;
            free(n->record);
            delete n;
        }
    }
}

namespace {

// Whether two of the keys are equal: a short list is compared pair by pair, a long one sorted.
bool repeatsKey(std::string_view *keys, size_t count) {
    // Up to 16 keys need at most 120 comparisons and no sorting. Above that, sorting brings equal
    // keys next to each other; it reorders the caller's array, which only holds views of the keys.
    if (count <= 16) {
        for (size_t i = 1; i < count; i++)
            for (size_t j = 0; j < i; j++)
                if (keys[i] == keys[j])
                    return true;
        return false;
    }
    std::sort(keys, keys + count);
    return std::adjacent_find(keys, keys + count) != keys + count;
}

// The records of a chain whose slots are known to be sound: each whole inside the image, its key
// in this bucket, no key twice (the keys of a chain share its bucket, so a key repeated anywhere
// in the file is repeated within one chain). A failed allocation refuses the chain, as it refuses
// the file at open.
bool chainRecordsSound(const HashDb &db, uint32_t bucket, std::vector<std::string_view> &keys) {
    // Chains of up to 16 records are checked without a heap allocation. The 17th key moves the
    // first 16 into the vector, whose assign also drops what an earlier chain left there; the
    // caller passes one vector for many chains so that its memory is reused.
    std::string_view few[16];
    size_t count = 0;
    uint64_t slot = db.imageHead(bucket);
    for (uint32_t steps = 0; slot != 0; steps++) {
        // No chain can hold more records than the file does, so this bound ends a walk round a
        // cycle.
        if (steps >= db.recordCount || !db.validSlot(slot))
            return false;
        const uint8_t *record = db.imageRecord(slot);
        if (!record)
            return false;
        HashDatum key{record + 2, keyLength(record)};
        if (db.bucketOf(key) != bucket)
            return false;
        std::string_view text(reinterpret_cast<const char *>(key.data), key.length);
        if (count < 16) {
            few[count] = text;
        } else {
            try {
                if (count == 16)
                    keys.assign(few, few + 16);
                keys.push_back(text);
            } catch (const std::bad_alloc &) {
                return false;
            }
        }
        count++;
        slot = load32(db.image + slot + 4);
    }
    return !repeatsKey(count <= 16 ? few : keys.data(), count);
}

} // namespace

// A chain may be walked unless the file was found damaged; a store that checks on use checks
// the chain's records the first time, and a failure refuses the whole store from then on.
bool HashDb::chainUsable(uint32_t bucket) const {
    if (!checkOnUse)
        return true;
    if (damaged.load(std::memory_order_relaxed))
        return false;
    // One word covers 64 buckets: bucket 130 has bit 2 of word 2. The bit is set by an atomic OR
    // so that threads marking other buckets in the same word do not lose each other's marks.
    // Relaxed order is enough because the bits announce no other written data; the image itself is
    // not changed.
    std::atomic<uint64_t> &word = checkedChains[bucket / 64];
    uint64_t bit = uint64_t{1} << (bucket % 64);
    if (word.load(std::memory_order_relaxed) & bit)
        return true;
    std::vector<std::string_view> keys;
    if (!chainRecordsSound(*this, bucket, keys)) {
        damaged.store(true, std::memory_order_relaxed);
        return false;
    }
    word.fetch_or(bit, std::memory_order_relaxed);
    return true;
}

// Calls visit(record) along the chain until it returns true; a chain that leaves the slot area,
// names a record outside the image or runs longer than the record count ends there.
template <class Visit> bool HashDb::walkImageChain(uint32_t bucket, Visit visit) const {
    if (!chainUsable(bucket))
        return false;
    // The result is true only when visit stopped the walk. A refused chain, a broken one and one
    // that ran to its end all give false, so callers take their finding from a variable that visit
    // captured.
    uint64_t slot = imageHead(bucket);
    for (uint32_t steps = 0; slot != 0 && steps < recordCount; steps++) {
        if (!validSlot(slot))
            return false;
        const uint8_t *record = imageRecord(slot);
        if (!record)
            return false;
        if (visit(record))
            return true;
        slot = load32(image + slot + 4);
    }
    return false;
}

// A key above 255 bytes cannot have been stored, as its length has one byte in the record, so it
// is absent without a search. The pointer returned leads into the image or into a node's record.
const uint8_t *HashDb::findRecord(HashDatum key) const {
    if (bucketCount == 0 || !validDatum(key) || key.length > 255)
        return nullptr;
    uint32_t bucket = bucketOf(key);
    if (isImage()) {
        const uint8_t *found = nullptr;
        walkImageChain(bucket, [&](const uint8_t *record) {
            if (!sameKey(record, key))
                return false;
            found = record;
            return true;
        });
        return found;
    }
    for (Node *n = table[bucket]; n; n = n->next)
        if (sameKey(n->record, key))
            return n->record;
    return nullptr;
}

// Starts at the given bucket and passes over empty ones; a start equal to bucketCount gives null,
// which ends an iteration. In a store found damaged each walk is refused, so the loop runs out and
// gives null too.
const uint8_t *HashDb::firstRecordFrom(uint32_t bucket) const {
    for (; bucket < bucketCount; bucket++) {
        if (isImage()) {
            const uint8_t *first = nullptr;
            walkImageChain(bucket, [&](const uint8_t *record) {
                first = record;
                return true;
            });
            if (first)
                return first;
        } else if (table[bucket]) {
            return table[bucket]->record;
        }
    }
    return nullptr;
}

// Iteration keeps no cursor: the previous key is hashed and found again in its chain, and the
// record behind it is the answer. When the key is last in its chain, or is not there, the search
// goes on with the next bucket.
const uint8_t *HashDb::nextRecord(HashDatum key) const {
    if (bucketCount == 0 || !validDatum(key) || key.length > 255)
        return nullptr;
    uint32_t bucket = bucketOf(key);
    if (isImage()) {
        bool seen = false;
        const uint8_t *following = nullptr;
        walkImageChain(bucket, [&](const uint8_t *record) {
            if (seen) {
                following = record;
                return true;
            }
            seen = sameKey(record, key);
            return false;
        });
        if (following)
            return following;
    } else {
        for (Node *n = table[bucket]; n; n = n->next) {
            if (sameKey(n->record, key)) {
                if (n->next)
                    return n->next->record;
                break;
            }
        }
    }
    return firstRecordFrom(bucket + 1);
}

namespace {

// The end of an iteration shows as null data, not as length 0: an empty key has length 0 but a
// pointer into its record.
HashDatum keyOf(const uint8_t *record) {
    if (!record)
        return {};
    return {record + 2, keyLength(record)};
}

// Sets bucketCount only once the table exists. A request of 0 takes the default, and other
// requests are rounded up, for example 100 to 128.
bool allocateTable(HashDb &db, uint32_t requested) {
    uint32_t count = requested == 0 ? kDefaultBuckets : powerOfTwoAtLeast(requested);
    if (requested > kMaxBuckets)
        return false;
    try {
        db.table.assign(count, nullptr);
    } catch (const std::bad_alloc &) {
        return false;
    }
    db.bucketCount = count;
    return true;
}

// Every slot must belong to exactly one chain and name a record that starts inside the image:
// otherwise look-ups would miss records and iteration could cycle. Only the bucket heads and the
// slots are read, not the records.
bool validateSlots(const HashDb &db) {
    // One bit a slot, rounded up to whole words: 130 records need 3. The sum is made in 64 bits
    // because a count near 2^32 would wrap in 32.
    uint64_t words = (uint64_t{db.recordCount} + 63) / 64;
    std::unique_ptr<uint64_t[]> seen(new (std::nothrow) uint64_t[words]());
    if (!seen)
        return false;
    const uint8_t *image = db.image;
    // Offsets below the slots wrap round to large values and fail the one comparison.
    const uint64_t slotsStart = db.slotsStart, slotsLength = db.headerOffset - db.slotsStart;
    // A record needs at least its two length bytes. The subtraction cannot wrap, since adoptImage
    // has refused images of fewer than 13 bytes.
    const uint64_t recordsStart = db.recordsStart, lastRecord = db.imageSize - 2;
    uint64_t visited = 0;
    for (uint32_t bucket = 0; bucket < db.bucketCount; bucket++) {
        uint64_t slot = load32(image + kFixedSize + 4ull * bucket);
        while (slot != 0) {
            uint64_t offset = slot - slotsStart;
            if (offset >= slotsLength || (offset & 7) != 0)
                return false;
            uint64_t index = offset / 8, bit = uint64_t{1} << (index % 64);
            // A slot met twice means that two chains join or one runs in a circle; stopping here
            // also guarantees that the loop ends.
            if (seen[index / 64] & bit)
                return false;
            seen[index / 64] |= bit;
            visited++;
            uint64_t record = load32(image + slot);
            if (record < recordsStart || record > lastRecord)
                return false;
            slot = load32(image + slot + 4);
        }
    }
    // With repeats already refused, equal counts prove that every slot was reached; a lower count
    // means that some record hangs on no chain and could not be found.
    return visited == db.recordCount;
}

// The slots, then unless the records are checked on use, every chain's records.
bool validateChains(const HashDb &db) {
    if (!validateSlots(db))
        return false;
    if (db.checkOnUse)
        return true;
    std::vector<std::string_view> keys;
    for (uint32_t bucket = 0; bucket < db.bucketCount; bucket++)
        if (db.imageHead(bucket) != 0 && !chainRecordsSound(db, bucket, keys))
            return false;
    return true;
}

// Checks an image before use: version, a power-of-two bucket count, bucket heads, slots and
// header inside the image, how the slots chain and, unless they are checked on use, every
// chain's records.
bool adoptImage(HashDb &db, const uint8_t *image, uint64_t size) {
    // Sets the fields in the order the checks need them: validateChains reads the offsets and
    // counts from db, so they are stored just before it runs. The caller must drop the store when
    // the result is false.
    db.image = image;
    db.imageSize = size;
    db.state = STATE_IMAGE;
    // An empty file is a valid store without records. Its zero bucket count keeps look-ups and
    // iteration from reading the image, which may be null here.
    if (size == 0) {
        db.bucketCount = 0;
        db.recordCount = 0;
        return true;
    }
    if (size < kFixedSize + 1 || load32(image) != 2)
        return false;
    uint32_t buckets = load32(image + 4);
    uint32_t records = load32(image + 8);
    // Zero passes the power-of-two test, so the next test is needed to refuse records that no
    // bucket could lead to.
    if (buckets > kMaxBuckets || (buckets & (buckets - 1)) != 0)
        return false;
    if (buckets == 0 && records != 0)
        return false;
    // Computed in 64 bits, as the record count comes from the file and 8 * records may exceed 32
    // bits. The comparison after it makes sure that the header's length byte can be read.
    uint64_t headerOffset = kFixedSize + 4ull * buckets + 8ull * records;
    if (headerOffset + 1 > size)
        return false;
    uint64_t recordsStart = headerOffset + 1 + image[headerOffset];
    // The order matters: recordsStart must not exceed size before the subtraction, or the
    // difference would wrap. Two bytes a record is the least that the records can occupy.
    if (recordsStart > size || 2ull * records > size - recordsStart)
        return false;
    db.bucketCount = buckets;
    db.recordCount = records;
    db.slotsStart = kFixedSize + 4ull * buckets;
    db.headerOffset = headerOffset;
    db.recordsStart = recordsStart;
    if (db.checkOnUse) {
        // The parentheses start every bit at 0, so no chain counts as checked yet.
        db.checkedChains.reset(new (std::nothrow) std::atomic<uint64_t>[(buckets + 63) / 64]());
        if (!db.checkedChains)
            return false;
    }
    return validateChains(db);
}

// Inside a catch handler: hands the open's report function what was caught.
void reportOpenFailure(const HashDb &db, const char *name) {
    if (!db.report)
        return;
    char message[512];
    try {
        // Throws the exception being handled once more, so that one place can sort it by type.
        // With no exception in flight this would end the program.
        throw;
    } catch (int code) {
        snprintf(message, sizeof message, "cannot open '%s': error code %d", name, code);
    } catch (const std::bad_alloc &) {
        snprintf(message, sizeof message, "cannot open '%s': memory exhausted", name);
    } catch (const std::exception &e) {
        snprintf(message, sizeof message, "cannot open '%s': %s", name, e.what());
    } catch (...) {
        snprintf(message, sizeof message, "cannot open '%s': unknown exception", name);
    }
    db.report(db.reportArgument, message);
}

// Gets the bytes of the image in one of three ways and lets adoptImage judge them. A name with '@'
// goes through FileRef, whose part stays held until the store is destroyed; another file is
// mapped, or read whole when mapping fails.
bool openImage(HashDb &db, const char *name) {
    if (strchr(name, '@')) {
        try {
            db.ref = std::make_unique<FileRef>(nullptr, true);
            db.ref->open(name, false);
            db.part = db.ref->getPart(0, db.ref->getSize());
        } catch (...) {
            reportOpenFailure(db, name);
            return false;
        }
        return adoptImage(db, db.part.data, db.part.size);
    }
    int fd = openFileForReading(name);
    if (fd < 0)
        return false;
    int64_t size = openFileSize(fd);
    bool ok = size >= 0;
    // Size 0 is not mapped and leaves both view and copy empty, which adoptImage accepts as an
    // empty store. A read that delivers fewer bytes than the size fails the open.
    if (ok && size > 0 && mapView(fd, 0, static_cast<size_t>(size), db.view) != 0) {
        db.copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
        ok = db.copy && readAt(fd, db.copy.get(), static_cast<size_t>(size), 0) == size;
    }
    closeFile(fd);
    if (!ok)
        return false;
    const uint8_t *image = db.view.data ? db.view.data : db.copy.get();
    return adoptImage(db, image, static_cast<uint64_t>(size));
}

// Loads an existing file into the in-memory table; the stored bucket count is not used.
bool loadForWriting(HashDb &db) {
    int64_t size = openFileSize(db.state);
    if (size < 0)
        return false;
    if (size == 0)
        return true;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (readAt(db.state, bytes.data(), bytes.size(), 0) != size)
        return false;
    uint64_t end = bytes.size();
    if (end < kFixedSize || load32(bytes.data()) != 2)
        return false;
    uint64_t records = load32(bytes.data() + 8);
    // Offset of the header's length byte. For 4 buckets and 3 records it is 12 + 16 + 24 = 52. The
    // sum is made in 64 bits, so even the largest counts cannot wrap and slip past the comparison
    // with end.
    uint64_t at = kFixedSize + 4ull * load32(bytes.data() + 4) + 8ull * records;
    if (at + 1 > end || at + 1 + bytes[at] > end)
        return false;
    if (bytes[at] > 0 && hashdb_setHeader(&db, {bytes.data() + at + 1, bytes[at]}, 1) != 0)
        return false;
    at += 1 + bytes[at];
    for (uint64_t i = 0; i < records; i++) {
        if (at + 2 > end)
            return false;
        const uint8_t *record = bytes.data() + at;
        if (at + recordSize(record) > end)
            return false;
        if (keyLength(record) == 0 && valueLength(record) == 0)
            return false;
        HashDatum key{record + 2, keyLength(record)};
        HashDatum value{record + 2 + keyLength(record), valueLength(record)};
        // With replace 0 a key that is already present returns 1, so a file that holds a key twice
        // is refused instead of losing one of the values.
        if (hashdb_store(&db, key, value, 0) != 0)
            return false;
        at += recordSize(record);
    }
    return true;
}

// The reason comes from errno, so call this before anything else can change it; a failure that
// sets no errno needs one set first.
void reportFailure(const HashDb &db, const char *what) {
    if (!db.report)
        return;
    std::string message = std::string(what) + " '" + db.path + "': " + strerror(errno);
    db.report(db.reportArgument, message.c_str());
}

// The whole file content of a store opened for writing; the memory nodes are freed as they are
// copied.
bool buildImage(HashDb &db, std::vector<uint8_t> &out) {
    // Uses no more heads than the records call for: 5 records in a table of 65536 buckets are
    // written with 8. With no records there are no heads at all, and the mask buckets - 1 below is
    // not reached.
    uint32_t n = db.recordCount;
    uint32_t buckets = n < db.bucketCount ? powerOfTwoAtLeast(n) : db.bucketCount;
    uint64_t headerLength = db.header ? db.header[0] : 0;
    uint64_t size = kFixedSize + 4ull * buckets + 8ull * n + 1 + headerLength;
    for (Node *head : db.table)
        for (Node *node = head; node; node = node->next)
            size += recordSize(node->record);
    try {
        // The zero fill matters: a head of 0 is an empty chain, and the first record of a bucket
        // copies that 0 as its end mark. A failure here comes before any node is freed.
        out.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    uint8_t *image = out.data();
    put32(image, 2);
    put32(image + 4, buckets);
    put32(image + 8, n);
    uint64_t slot = kFixedSize + 4ull * buckets;
    uint64_t header = slot + 8ull * n;
    image[header] = static_cast<uint8_t>(headerLength);
    if (headerLength)
        memcpy(image + header + 1, db.header.get() + 1, headerLength);
    uint64_t record = header + 1 + headerLength;
    // The head is taken by reference, so each freed node also leaves the table and the destructor
    // does not free it again. The store has lost its records afterwards and is only fit to be
    // destroyed.
    for (Node *&head : db.table) {
        while (head) {
            Node *node = head;
            head = node->next;
            size_t length = recordSize(node->record);
            memcpy(image + record, node->record, length);
            uint32_t bucket =
                hashdb_hash(node->record + 2, keyLength(node->record)) & (buckets - 1);
            uint8_t *headSlot = image + kFixedSize + 4ull * bucket;
            // The new slot takes the old head as its next and becomes the head. With 2 buckets the
            // slots start at 20: if both records fall in one bucket, slot 20 gets next 0, slot 28
            // gets next 20, and the head ends as 28.
            put32(image + slot, static_cast<uint32_t>(record));
            put32(image + slot + 4, load32(headSlot));
            put32(headSlot, static_cast<uint32_t>(slot));
            slot += 8;
            record += length;
            free(node->record);
            delete node;
        }
    }
    return true;
}

// Writes the content to a temporary file beside the target and renames it over the target, so
// that a failed write leaves the old file as it was.
bool replaceFile(HashDb &db, const std::vector<uint8_t> &content) {
    std::string target = db.path;
    // Resolves symbolic links, because rename would otherwise replace the link and leave the file
    // it points to unchanged. If the name cannot be resolved, it is used as given.
    if (char *resolved = realpath(db.path.c_str(), nullptr)) {
        target = resolved;
        free(resolved);
    }
    struct stat st;
    // The descriptor of the old file must still be open here. mkstemp creates its file for the
    // owner only, so the old permissions have to be set on the new one.
    mode_t permissions = fstat(db.state, &st) == 0 ? (st.st_mode & 07777) : 0644;
    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        reportFailure(db, "cannot create a temporary file to write");
        return false;
    }
    // The content is flushed to disk before the rename, so that the name does not come to stand
    // for data not yet written. An error from close counts as a failed write as well.
    bool ok = fchmod(fd, permissions) == 0 && writeAll(fd, content.data(), content.size()) == 0 &&
              fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        // Reported before unlink, which could overwrite the errno that the message is made from.
        reportFailure(db, "cannot write");
        unlink(temporary.c_str());
    }
    return ok;
}

} // namespace

HashDb *hashdb_open(const char *name, uint32_t buckets, int flags, int permissions,
                    HashDbReport report, void *reportArgument) {
    bool checkOnUse = (flags & HASHDB_CHECK_ON_USE) != 0;
    // Leaves the access mode alone, so that 9 (read with check on use) compares equal to
    // HASHDB_READ below.
    flags &= 7;
    // Owns the store until release: each early return destroys it, which closes the descriptor and
    // frees the nodes without writing to the file.
    std::unique_ptr<HashDb> db(new (std::nothrow) HashDb);
    if (!db)
        return nullptr;
    db->report = report;
    db->reportArgument = reportArgument;
    try {
        if (!name) {
            if (flags == HASHDB_READ || !allocateTable(*db, buckets))
                return nullptr;
            db->state = STATE_MEMORY;
            return db.release();
        }
        if (strcmp(name, "shm") == 0)
            return nullptr;
        db->checkOnUse = checkOnUse && flags == HASHDB_READ;
        if (flags == HASHDB_READ)
            return openImage(*db, name) ? db.release() : nullptr;
        if (strchr(name, '@'))
            return nullptr;
        int openFlags = O_RDWR | O_CLOEXEC;
        if (flags == HASHDB_CREATE || flags == HASHDB_TRUNCATE)
            openFlags |= O_CREAT;
        else if (flags != HASHDB_WRITE)
            return nullptr;
        db->path = name;
        // Done before the file is opened, so a refused bucket count does not leave a newly created
        // file behind.
        if (!allocateTable(*db, buckets))
            return nullptr;
        // The old content is kept on disk until close writes the new one.
        int fd = ::open(name, openFlags, static_cast<mode_t>(permissions));
        if (fd < 0)
            return nullptr;
        // From here on the destructor closes the descriptor, also when loading fails.
        db->state = fd;
        if (flags != HASHDB_TRUNCATE && !loadForWriting(*db))
            return nullptr;
        return db.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

int hashdb_close(HashDb *db) {
    if (!db)
        return -1;
    // Takes the store over at once, so it is freed on every path from here, a failed write
    // included; the caller must not use the pointer again. A read-only or memory store has nothing
    // to write and is just freed.
    std::unique_ptr<HashDb> owned(db);
    if (db->state == STATE_IMAGE)
        return 0;
    if (db->state == STATE_MEMORY) {
        db->state = STATE_CLOSING_MEMORY;
        return 0;
    }
    std::vector<uint8_t> content;
    if (!buildImage(*db, content)) {
        // reportFailure takes its reason from errno, which a failed container allocation need not
        // set.
        errno = ENOMEM;
        reportFailure(*db, "cannot build the content to write");
        return -1;
    }
    return replaceFile(*db, content) ? 0 : -1;
}

HashDatum hashdb_fetch(const HashDb *db, HashDatum key) {
    const uint8_t *record = db ? db->findRecord(key) : nullptr;
    if (!record)
        return {};
    return {record + 2 + keyLength(record), valueLength(record)};
}

// A key stored with an empty value counts as not existing here, although hashdb_fetch returns a
// non-null pointer with length 0 for it.
int hashdb_exists(const HashDb *db, HashDatum key) {
    const uint8_t *record = db ? db->findRecord(key) : nullptr;
    return record && valueLength(record) > 0 ? 1 : 0;
}

int hashdb_store(HashDb *db, HashDatum key, HashDatum value, int replace) {
    if (!db || db->isImage() || !validDatum(key) || !validDatum(value) || key.length > 255 ||
        value.length > 255 || db->bucketCount == 0)
        return -1;
    uint32_t bucket = db->bucketOf(key);
    for (Node *n = db->table[bucket]; n; n = n->next) {
        if (!sameKey(n->record, key))
            continue;
        if (replace != 1)
            return 1;
        // The record is reallocated only when it outgrows its capacity. A 3-byte key with a
        // 10-byte value takes 15 bytes; a later 4-byte value needs 9 and is written in place, with
        // the capacity still 15. A failed allocation leaves the old value as it was.
        size_t needed = 2 + key.length + value.length;
        if (needed > n->capacity) {
            auto *grown = static_cast<uint8_t *>(malloc(needed));
            if (!grown)
                return -1;
            memcpy(grown, n->record, 2 + key.length);
            free(n->record);
            n->record = grown;
            n->capacity = needed;
        }
        n->record[1] = static_cast<uint8_t>(value.length);
        if (value.length)
            memcpy(n->record + 2 + key.length, value.data, value.length);
        return 0;
    }
    size_t needed = 2 + key.length + value.length;
    auto *record = static_cast<uint8_t *>(malloc(needed));
    // The node is linked into the table only after both allocations succeeded and the record is
    // filled, so a failure leaves chain and count unchanged. New records go to the front of their
    // chain.
    Node *node = record ? new (std::nothrow) Node{db->table[bucket], record, needed} : nullptr;
    if (!node) {
        free(record);
        return -1;
    }
    record[0] = static_cast<uint8_t>(key.length);
    record[1] = static_cast<uint8_t>(value.length);
    if (key.length)
        memcpy(record + 2, key.data, key.length);
    if (value.length)
        memcpy(record + 2 + key.length, value.data, value.length);
    db->table[bucket] = node;
    db->recordCount++;
    return 0;
}

int hashdb_delete(HashDb *db, HashDatum key) {
    if (!db || db->isImage() || db->bucketCount == 0 || !validDatum(key) || key.length > 255)
        return -1;
    // p points at the link that leads to the node, either the table head or the next field of the
    // node before it, so removing the first node needs no special case.
    for (Node **p = &db->table[db->bucketOf(key)]; *p; p = &(*p)->next) {
        if (sameKey((*p)->record, key)) {
            Node *n = *p;
            *p = n->next;
            free(n->record);
            delete n;
            db->recordCount--;
            return 0;
        }
    }
    return -1;
}

HashDatum hashdb_firstkey(const HashDb *db) {
    return db ? keyOf(db->firstRecordFrom(0)) : HashDatum{};
}

HashDatum hashdb_nextkey(const HashDb *db, HashDatum key) {
    return db ? keyOf(db->nextRecord(key)) : HashDatum{};
}

HashDatum hashdb_getHeader(const HashDb *db) {
    if (!db)
        return {};
    if (db->isImage()) {
        // The size is tested first because an empty image has no length byte to read.
        if (db->imageSize == 0 || db->image[db->headerOffset] == 0)
            return {};
        return {db->image + db->headerOffset + 1, db->image[db->headerOffset]};
    }
    if (!db->header || db->header[0] == 0)
        return {};
    return {db->header.get() + 1, db->header[0]};
}

int hashdb_setHeader(HashDb *db, HashDatum header, int replace) {
    if (!db || db->isImage() || !validDatum(header) || header.length > 255)
        return -1;
    // Only a non-empty header is protected: one of length 0 counts as none and may be set without
    // replace being 1.
    if (db->header && db->header[0] > 0 && replace != 1)
        return 1;
    // The new header is complete before it takes the old one's place, so a failed allocation keeps
    // the old one. The length byte in front is the same form that buildImage writes to the file.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[1 + header.length]);
    if (!copy)
        return -1;
    copy[0] = static_cast<uint8_t>(header.length);
    if (header.length)
        memcpy(copy.get() + 1, header.data, header.length);
    db->header = std::move(copy);
    return 0;
}

int hashdb_damaged(const HashDb *db) {
    return db && db->damaged.load(std::memory_order_relaxed) ? 1 : 0;
}

// For a changeable store this is the size of the table in memory, which can differ from the count
// that closing writes to the file.
uint32_t hashdb_bucketCount(const HashDb *db) {
    return db ? db->bucketCount : 0;
}
uint32_t hashdb_recordCount(const HashDb *db) {
    return db ? db->recordCount : 0;
}

} // namespace tessivane
