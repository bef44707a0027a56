/*
 * Tests the hash store both through its functions and through the bytes of its file. The file
 * starts with three 4-byte fields, with the bucket count at offset 4 and the record count at 8.
 * Then come 4 bytes per bucket, 8 per record for its slot, a header behind a length byte, and the
 * records. A store is filled in memory and written by hashdb_close; many tests then alter the
 * bytes and check that a damaged file is refused alike when checked at open or on use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/files/hash_db.h"

using namespace tessivane;

namespace {

// Borrows the string's memory without copying it. A temporary string lives until the end of the
// full statement, so it may be passed straight into a call but its datum must not be kept.
HashDatum datum(const std::string &s) {
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

std::string text(HashDatum d) {
    return d.data ? std::string(reinterpret_cast<const char *>(d.data), d.length) : "<none>";
}

std::vector<uint8_t> readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The unnamed stream closes at the end of the statement, so the file is complete when the function
// returns.
void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

// Copies the 4 bytes instead of casting the pointer, since an offset need not be aligned. The
// value is read in the machine's own byte order.
uint32_t field(const std::vector<uint8_t> &bytes, size_t offset) {
    uint32_t v;
    memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void setField(std::vector<uint8_t> &bytes, size_t offset, uint32_t v) {
    memcpy(bytes.data() + offset, &v, 4);
}

// Gives each test a directory of its own and a path in it where no file exists until a test
// creates one. build makes an intact store, readAll tries out altered bytes, and the tests combine
// the two.
class HashDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array that mkdtemp can write to, since it fills in the X characters.
        char dirTemplate[] = "/tmp/tessivane-hashdb-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        path = dir + "/store.db";
    }
    // Removes the whole directory, so archives and other files a test puts beside the store go
    // with it.
    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    // Writes the pairs in order into a new store file.
    void build(const std::vector<std::pair<std::string, std::string>> &pairs,
               const std::string &header = "", uint32_t buckets = 0) {
        HashDb *db = hashdb_open(path.c_str(), buckets, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
        ASSERT_NE(db, nullptr);
        // A result of 0 means newly added, so the pairs handed to build must have distinct keys.
        for (const auto &[k, v] : pairs)
            ASSERT_EQ(hashdb_store(db, datum(k), datum(v), 0), 0);
        if (!header.empty()) {
            ASSERT_EQ(hashdb_setHeader(db, datum(header), 0), 0);
        }
        // Closing is what writes the file, so its result matters as much as those of the store
        // calls.
        ASSERT_EQ(hashdb_close(db), 0);
    }

    // Each step passes the key just returned to get its successor; null data marks the end.
    std::vector<std::string> keysInOrder(const HashDb *db) {
        std::vector<std::string> keys;
        for (HashDatum k = hashdb_firstkey(db); k.data; k = hashdb_nextkey(db, k))
            keys.push_back(text(k));
        return keys;
    }

    // What a read-only open of the bytes reads: the value fetched for each key, then the keys in
    // iteration order. Refused when the open fails or, checking on use, once a walk found a
    // damaged chain; from then on nothing may be found.
    struct Reading {
        bool refused = false;
        std::vector<std::string> values, order;
    };
    // Fetches the keys first, then iterates, and asks for damage last. The iteration walks the
    // chains no fetched key led to, so by then a store checked on use has been looked at as a
    // whole.
    Reading readAll(const std::vector<uint8_t> &bytes, const std::vector<std::string> &keys,
                    int flags) {
        writeBytes(path, bytes);
        Reading r;
        HashDb *db = hashdb_open(path.c_str(), 0, flags, 0, nullptr, nullptr);
        if (!db)
            return r.refused = true, r;
        for (const std::string &k : keys) {
            // Asked before the fetch, because the fetch itself may be the walk that discovers the
            // damage.
            bool damagedBefore = hashdb_damaged(db);
            r.values.push_back(text(hashdb_fetch(db, datum(k))));
            if (damagedBefore)
                EXPECT_EQ(r.values.back(), "<none>") << k << " found in a damaged store";
        }
        r.order = keysInOrder(db);
        r.refused = hashdb_damaged(db) == 1;
        if (r.refused)
            EXPECT_TRUE(r.order.empty());
        // Checked in full at open, a store that did open must not turn out damaged later.
        if (!(flags & HASHDB_CHECK_ON_USE))
            EXPECT_FALSE(r.refused);
        hashdb_close(db);
        return r;
    }
    bool isRefused(const std::vector<uint8_t> &bytes, const std::vector<std::string> &keys,
                   int flags) {
        return readAll(bytes, keys, flags).refused;
    }

    // The two ways of checking a read-only store: everything at open, or each chain when it is
    // first walked. Damage tests run under both.
    static constexpr int kReadModes[] = {HASHDB_READ, HASHDB_READ | HASHDB_CHECK_ON_USE};

    std::string dir, path;
    // Filled by the report functions that tests pass to hashdb_open, through the user argument.
    std::string reported;
};

} // namespace

// The hash decides which bucket a record is in, so a changed result would make the lookups in
// existing files fail. Key lengths 0 to 4 are covered, including the empty key.
TEST(HashDbHash, KnownValues) {
    struct Case {
        const char *key;
        uint32_t hash;
    } cases[] = {
        {"", 0x238F13AFu}, {"a", 0x606743C8u}, {"abc", 0x82C42EBDu}, {"abcd", 0xBCC1C277u}};
    for (const auto &c : cases)
        EXPECT_EQ(hashdb_hash(reinterpret_cast<const uint8_t *>(c.key), strlen(c.key)), c.hash)
            << c.key;
}

TEST_F(HashDbTest, EmptyAndSingleStores) {
    build({});
    auto bytes = readBytes(path);
    // Three fields of 4 bytes and the length byte of the empty header make 13; an empty store has
    // neither buckets nor slots.
    ASSERT_EQ(bytes.size(), 13u);
    EXPECT_EQ(field(bytes, 0), 2u);
    EXPECT_EQ(field(bytes, 4), 0u);
    EXPECT_EQ(field(bytes, 8), 0u);
    HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    // With 0 buckets there is no chain to look into, so lookups must end before choosing one.
    EXPECT_EQ(hashdb_firstkey(db).data, nullptr);
    EXPECT_EQ(hashdb_fetch(db, datum("x")).data, nullptr);
    // Opened for reading, the store refuses changes with -1.
    EXPECT_EQ(hashdb_store(db, datum("x"), datum("y"), 1), -1);
    EXPECT_EQ(hashdb_delete(db, datum("x")), -1);
    hashdb_close(db);

    build({{"k", "v"}}, "head");
    bytes = readBytes(path);
    // build asked for 0 buckets, yet the file holds 1 for its single record. The same request
    // gives 65536 in a store opened for writing, as checked below.
    EXPECT_EQ(field(bytes, 4), 1u);
    db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(text(hashdb_fetch(db, datum("k"))), "v");
    EXPECT_EQ(text(hashdb_getHeader(db)), "head");
    hashdb_close(db);

    // Reopened for writing, the requested bucket count rules.
    db = hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(hashdb_bucketCount(db), 65536u);
    EXPECT_EQ(text(hashdb_fetch(db, datum("k"))), "v");
    EXPECT_EQ(text(hashdb_getHeader(db)), "head");
    hashdb_close(db);
}

TEST_F(HashDbTest, StoreReplaceAndLimits) {
    // A null path makes a store that lives in memory without a file.
    HashDb *db = hashdb_open(nullptr, 8, HASHDB_CREATE, 0, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(hashdb_store(db, datum("key"), datum("old"), 0), 0);
    // With 0 as the last argument an existing key is left alone and 1 is returned; with 1 the
    // value is replaced.
    EXPECT_EQ(hashdb_store(db, datum("key"), datum("new"), 0), 1);
    EXPECT_EQ(text(hashdb_fetch(db, datum("key"))), "old");
    // Replaced by a longer value and then by a shorter one, so that neither direction may leave
    // old text behind.
    EXPECT_EQ(hashdb_store(db, datum("key"), datum("a longer value"), 1), 0);
    EXPECT_EQ(text(hashdb_fetch(db, datum("key"))), "a longer value");
    EXPECT_EQ(hashdb_store(db, datum("key"), datum("s"), 1), 0);
    EXPECT_EQ(text(hashdb_fetch(db, datum("key"))), "s");

    // Lengths are stored in one byte, so 255 is the longest key or value and 256 is refused.
    EXPECT_EQ(hashdb_store(db, datum(std::string(255, 'k')), datum("v"), 0), 0);
    EXPECT_EQ(hashdb_store(db, datum(std::string(256, 'k')), datum("v"), 0), -1);
    EXPECT_EQ(hashdb_store(db, datum("v"), datum(std::string(256, 'v')), 0), -1);

    EXPECT_EQ(hashdb_store(db, datum("empty"), datum(""), 0), 0);
    // The result is the length of the value, so 0 does not show that a key is missing. The data
    // pointer from hashdb_fetch does tell the two apart.
    EXPECT_EQ(hashdb_exists(db, datum("empty")), 0);
    HashDatum empty = hashdb_fetch(db, datum("empty"));
    EXPECT_NE(empty.data, nullptr);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(hashdb_exists(db, datum("key")), 1);

    // Counted are "key", the key of 255 characters and "empty"; replacements and refused calls add
    // nothing.
    EXPECT_EQ(hashdb_recordCount(db), 3u);
    EXPECT_EQ(hashdb_delete(db, datum("key")), 0);
    EXPECT_EQ(hashdb_delete(db, datum("key")), -1);
    EXPECT_EQ(hashdb_recordCount(db), 2u);
    EXPECT_EQ(hashdb_fetch(db, datum("key")).data, nullptr);

    // The last argument works as it does for records: 0 keeps an existing header and returns 1,
    // while 1 replaces it.
    EXPECT_EQ(hashdb_setHeader(db, datum("h1"), 0), 0);
    EXPECT_EQ(hashdb_setHeader(db, datum("h2"), 0), 1);
    EXPECT_EQ(hashdb_setHeader(db, datum("h2"), 1), 0);
    EXPECT_EQ(text(hashdb_getHeader(db)), "h2");
    EXPECT_EQ(hashdb_setHeader(db, datum(std::string(256, 'h')), 1), -1);
    EXPECT_EQ(hashdb_close(db), 0);
}

TEST_F(HashDbTest, OpenModes) {
    EXPECT_EQ(hashdb_open(nullptr, 0, HASHDB_READ, 0, nullptr, nullptr), nullptr);
    // Refused although creating is allowed; this name does not lead to an ordinary file.
    EXPECT_EQ(hashdb_open("shm", 0, HASHDB_CREATE, 0644, nullptr, nullptr), nullptr);
    // Writing without the create mode needs a file that exists, and none does yet.
    EXPECT_EQ(hashdb_open(path.c_str(), 0, HASHDB_WRITE, 0644, nullptr, nullptr), nullptr);
    EXPECT_EQ(hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(hashdb_open(path.c_str(), 0, 3, 0644, nullptr, nullptr), nullptr);
    // One more than 2 to the power of 28; rounding up to a power of two would give 2 to the power
    // of 29.
    EXPECT_EQ(hashdb_open(path.c_str(), (1u << 28) + 1, HASHDB_CREATE, 0644, nullptr, nullptr),
              nullptr);
    // The @ names a member inside an archive, and such a member cannot be created.
    EXPECT_EQ(hashdb_open((path + "@m").c_str(), 0, HASHDB_CREATE, 0644, nullptr, nullptr),
              nullptr);

    HashDb *db = hashdb_open(path.c_str(), 5, HASHDB_CREATE, 0640, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    // The requested 5 is rounded up to the next power of two, which lets a bucket be chosen by
    // masking the hash.
    EXPECT_EQ(hashdb_bucketCount(db), 8u);
    hashdb_store(db, datum("a"), datum("1"), 0);
    EXPECT_EQ(hashdb_close(db), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask can be read only by setting another one, so it is put back at once. A mask of 077
    // would turn the requested 0640 into 0600.
    mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0640u & ~mask);

    // Truncating starts empty; adding to an existing file keeps its records.
    db = hashdb_open(path.c_str(), 0, HASHDB_CREATE, 0644, nullptr, nullptr);
    hashdb_store(db, datum("b"), datum("2"), 0);
    hashdb_close(db);
    db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    // Records a and b: the second open with the create mode added to the file and did not start
    // over.
    EXPECT_EQ(hashdb_recordCount(db), 2u);
    hashdb_close(db);
    db = hashdb_open(path.c_str(), 0, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
    EXPECT_EQ(hashdb_recordCount(db), 0u);
    hashdb_close(db);
    // Opened once more to see that the emptied state was written to the file and did not just
    // exist in memory.
    db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    EXPECT_EQ(hashdb_recordCount(db), 0u);
    hashdb_close(db);
}

TEST_F(HashDbTest, IterationFollowsBucketsAndWritingOrder) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 40; i++)
        pairs.push_back({"word" + std::to_string(i), "value" + std::to_string(i)});
    // 40 records in 16 buckets put at least 3 into some bucket, so the order within a chain is
    // tested too.
    build(pairs, "", 16);
    auto bytes = readBytes(path);
    uint32_t buckets = field(bytes, 4);
    ASSERT_EQ(buckets, 16u);

    // The records in the order the file holds them.
    std::vector<std::string> written;
    // The fixed part, the bucket table and the slots take 12 + 64 + 320 = 396 bytes. The header's
    // length byte follows, and the next line steps over it and the header.
    size_t at = 12 + 4 * buckets + 8 * pairs.size();
    at += 1 + bytes[at];
    while (at < bytes.size()) {
        // A record is its key length, its value length, the key and the value; "word7" with
        // "value7" takes 2 + 5 + 6 = 13 bytes.
        written.emplace_back(reinterpret_cast<const char *>(&bytes[at + 2]), bytes[at]);
        at += 2 + bytes[at] + bytes[at + 1];
    }
    ASSERT_EQ(written.size(), pairs.size());
    // Expected: bucket by bucket; inside a bucket, the record written last first.
    std::vector<std::string> expected;
    for (uint32_t b = 0; b < buckets; b++)
        for (auto it = written.rbegin(); it != written.rend(); ++it)
            if ((hashdb_hash(datum(*it).data, it->size()) & (buckets - 1)) == b)
                expected.push_back(*it);

    HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    // Comparing whole lists also catches a key that is visited twice or left out.
    EXPECT_EQ(keysInOrder(db), expected);
    for (const auto &[k, v] : pairs)
        EXPECT_EQ(text(hashdb_fetch(db, datum(k))), v);
    EXPECT_EQ(hashdb_fetch(db, datum("absent")).data, nullptr);
    hashdb_close(db);
}

TEST_F(HashDbTest, CorruptFilesAreRefusedOrNeverReadPast) {
    build({{"alpha", "1"}, {"beta", "2"}, {"gamma", "3"}}, "hdr");
    const auto good = readBytes(path);
    uint32_t buckets = field(good, 4);

    // Writes the bytes anew for each attempt, so a store opened for writing and closed again
    // cannot affect the next one.
    auto opens = [&](const std::vector<uint8_t> &bytes, int flags) {
        writeBytes(path, bytes);
        HashDb *db = hashdb_open(path.c_str(), 0, flags, 0644, nullptr, nullptr);
        if (db)
            hashdb_close(db);
        return db != nullptr;
    };
    auto bad = good;
    setField(bad, 0, 3);
    EXPECT_FALSE(opens(bad, HASHDB_READ));
    EXPECT_FALSE(opens(bad, HASHDB_WRITE));

    // Each case changes one count in an intact file. A bucket count of 2 to the power of 20 would
    // need 4 MiB for the table and a million records 8 million bytes of slots, far more than the
    // file has.
    struct Case {
        const char *what;
        size_t offset;
        uint32_t value;
    } refused[] = {{"bucket count not a power of two", 4, 3},
                   {"bucket count beyond the file", 4, 1u << 20},
                   {"record count beyond the file", 8, 1000000}};
    for (const auto &c : refused) {
        bad = good;
        setField(bad, c.offset, c.value);
        EXPECT_FALSE(opens(bad, HASHDB_READ)) << c.what;
        EXPECT_FALSE(opens(bad, HASHDB_WRITE)) << c.what;
    }
    // Without its last byte the file ends inside a record, whose stored lengths then reach past
    // the end.
    bad.assign(good.begin(), good.end() - 1);
    EXPECT_FALSE(opens(bad, HASHDB_WRITE)) << "truncated record";
    // The record count occupies bytes 8 to 11, so a file of 10 bytes ends in the middle of it.
    bad.assign(good.begin(), good.begin() + 10);
    EXPECT_FALSE(opens(bad, HASHDB_READ)) << "truncated counts";

    // Offsets inside the image that point elsewhere end the chain instead of being followed.
    const std::vector<std::string> keys = {"alpha", "beta", "gamma"};
    size_t slots = 12 + 4 * buckets;
    for (int flags : kReadModes) {
        // The targets are a place inside a slot, one among the counts, one so near the 32-bit
        // limit that adding a small length wraps around, and the first byte past the end.
        for (size_t target : {size_t{slots + 1}, size_t{3}, size_t{0xFFFFFFF0}, good.size()}) {
            // Goes through the bucket table and then both offsets of the three slots, changing one
            // 4-byte field at a time.
            for (size_t at = 12; at < slots + 8 * 3; at += 4) {
                bad = good;
                setField(bad, at, static_cast<uint32_t>(target));
                EXPECT_TRUE(isRefused(bad, keys, flags))
                    << "offset " << at << " set to " << target << ", flags " << flags;
            }
        }
        // A chain that loops back on itself.
        bad = good;
        // The second half of a slot is the offset of the next one; here each slot names itself.
        for (size_t s = slots; s < slots + 8 * 3; s += 8)
            setField(bad, s + 4, static_cast<uint32_t>(s));
        EXPECT_TRUE(isRefused(bad, keys, flags)) << flags;
    }

    // Keys written twice make the file unusable for writing.
    build({{"x", "1"}});
    auto twice = readBytes(path);
    // A complete record: key length 1, value length 1, key x and value 2. The record count and the
    // slots must be brought into line with it.
    twice.insert(twice.end(), {1, 1, 'x', '2'});
    setField(twice, 8, 2);
    // Makes room for the second slot, right behind the first. The records move back by 8 bytes,
    // which is why the offsets are set again below.
    twice.insert(twice.begin() + 12 + 4 * field(twice, 4) + 8, 8, 0);
    EXPECT_FALSE(opens(twice, HASHDB_WRITE));
    // Read-only, the same key twice in one chain would make iteration cycle.
    uint32_t firstSlot = 12 + 4 * field(twice, 4);
    // Behind the two slots of 8 bytes comes the length byte of the empty header, then the first
    // record.
    uint32_t records = firstSlot + 16 + 1;
    // Builds one chain by hand: the bucket points to the first slot, that one to the second, and a
    // next offset of 0 ends the chain. The second record starts 4 bytes after the first.
    setField(twice, 12, firstSlot);
    setField(twice, firstSlot, records);
    setField(twice, firstSlot + 4, firstSlot + 8);
    setField(twice, firstSlot + 8, records + 4);
    setField(twice, firstSlot + 12, 0);
    // Makes sure the computed offsets hit the two values; otherwise the file might be refused for
    // another reason than the repeated key.
    ASSERT_EQ(twice[records + 3], '1');
    ASSERT_EQ(twice[records + 7], '2');
    for (int flags : kReadModes)
        EXPECT_TRUE(isRefused(twice, {"x"}, flags)) << flags;
}

// Flips the lowest and the highest bit of each byte in turn and compares both ways of checking.
// They must agree on whether the file is refused and, if it is not, on each value and on the order
// of the keys.
TEST_F(HashDbTest, EveryDamagedByteIsRefusedAlikeCheckedAtOpenOrOnUse) {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"alpha", "1"},   {"beta", "22"}, {"gamma", "333"}, {"delta", "4"},
        {"epsilon", "5"}, {"zeta", "66"}, {"eta", "7"},     {"theta", "8"}};
    build(pairs, "hdr", 4);
    const auto good = readBytes(path);
    std::vector<std::string> keys;
    for (const auto &p : pairs)
        keys.push_back(p.first);
    // A key that was not stored, so that unsuccessful lookups are compared as well.
    keys.push_back("absent");
    int refusals = 0, readings = 0;
    for (size_t at = 0; at < good.size(); at++) {
        for (uint8_t mask : {0x01, 0x80}) {
            auto bad = good;
            bad[at] ^= mask;
            Reading atOpen = readAll(bad, keys, HASHDB_READ);
            Reading onUse = readAll(bad, keys, HASHDB_READ | HASHDB_CHECK_ON_USE);
            EXPECT_EQ(atOpen.refused, onUse.refused) << "byte " << at << " ^ " << int(mask);
            // The file holds no checksum, so a flipped bit in a value's text goes unnoticed. Both
            // modes then have to read the same altered content.
            if (!atOpen.refused) {
                readings++;
                EXPECT_EQ(atOpen.values, onUse.values) << "byte " << at << " ^ " << int(mask);
                EXPECT_EQ(atOpen.order, onUse.order) << "byte " << at << " ^ " << int(mask);
                continue;
            }
            refusals++;
            // What was found before the damage showed is what the file was written with.
            for (size_t k = 0; k < pairs.size() && k < onUse.values.size(); k++)
                if (onUse.values[k] != "<none>")
                    EXPECT_EQ(onUse.values[k], pairs[k].second) << "byte " << at;
        }
    }
    // Both outcomes must occur, or one half of the comparison above would have tested nothing.
    EXPECT_GT(refusals, 0);
    EXPECT_GT(readings, 0);
}

TEST_F(HashDbTest, AChainCheckedOnUseRefusesTheStoreWhenFirstWalked) {
    build({{"kept", "yes"}, {"spoilt", "no"}}, "", 2);
    auto bad = readBytes(path);
    ASSERT_EQ(field(bad, 4), 2u);
    // With 2 buckets the lowest bit of the hash selects the bucket.
    auto bucketOf = [](const std::string &k) { return hashdb_hash(datum(k).data, k.size()) & 1; };
    // The test needs one intact and one damaged chain, so the two keys must not share a bucket.
    ASSERT_NE(bucketOf("kept"), bucketOf("spoilt"));
    // A key changed into one of the other bucket: its chain no longer holds its own keys.
    std::string changed = "spoilt";
    // Tries first letters until the key's bucket changes. The length stays the same, so lengths
    // and offsets in the file remain valid and just the bucket is wrong.
    for (char c = 'a'; bucketOf(changed) == bucketOf("spoilt"); c++)
        changed[0] = c;
    const std::string spoilt = "spoilt";
    auto at = std::search(bad.begin(), bad.end(), spoilt.begin(), spoilt.end());
    ASSERT_NE(at, bad.end());
    *at = static_cast<uint8_t>(changed[0]);
    writeBytes(path, bad);

    // Checked at open, the misplaced key is found at once; checked on use, the same file opens.
    EXPECT_EQ(hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr), nullptr);
    HashDb *db =
        hashdb_open(path.c_str(), 0, HASHDB_READ | HASHDB_CHECK_ON_USE, 0, nullptr, nullptr);
    ASSERT_NE(db, nullptr);
    // Walks just the intact chain, so the damage in the other one is not known yet.
    EXPECT_EQ(text(hashdb_fetch(db, datum("kept"))), "yes");
    EXPECT_EQ(hashdb_damaged(db), 0);
    // This walk finds the damage. The call returns 0 as for a missing key, and hashdb_damaged
    // tells the difference.
    EXPECT_EQ(hashdb_exists(db, datum("spoilt")), 0);
    EXPECT_EQ(hashdb_damaged(db), 1);
    // From then on the intact chain is refused too.
    EXPECT_EQ(hashdb_fetch(db, datum("kept")).data, nullptr);
    EXPECT_EQ(hashdb_firstkey(db).data, nullptr);
    EXPECT_EQ(hashdb_damaged(db), 1);
    hashdb_close(db);
    EXPECT_EQ(hashdb_damaged(nullptr), 0);
}

// Four threads share one store while its chains are being checked for the first time, once with an
// intact file and once with a damaged one.
TEST_F(HashDbTest, ChainsCheckedOnUseFromSeveralThreads) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int k = 0; k < 300; k++)
        pairs.push_back({"key" + std::to_string(k), "value" + std::to_string(k)});
    build(pairs, "", 64);
    const auto good = readBytes(path);
    ASSERT_EQ(field(good, 4), 64u);
    // key7's record renamed into another bucket.
    auto bucketOf = [](const std::string &k) { return hashdb_hash(datum(k).data, k.size()) & 63; };
    std::string renamed = "key7";
    for (char c = 'a'; bucketOf(renamed) == bucketOf("key7"); c++)
        renamed[1] = c;
    auto bad = good;
    // Searching with the two length bytes in front finds exactly this record; the record of key70
    // starts with 5 and 7 instead of 4 and 6.
    const std::string record = std::string{4, 6} + "key7value7";
    auto at = std::search(bad.begin(), bad.end(), record.begin(), record.end());
    ASSERT_NE(at, bad.end());
    // Two length bytes precede the key, so its second letter is at index 3.
    at[3] = static_cast<uint8_t>(renamed[1]);

    for (bool damaged : {false, true}) {
        writeBytes(path, damaged ? bad : good);
        HashDb *db =
            hashdb_open(path.c_str(), 0, HASHDB_READ | HASHDB_CHECK_ON_USE, 0, nullptr, nullptr);
        ASSERT_NE(db, nullptr);
        // One counter per thread, read after the joins, so counting needs no lock.
        std::vector<int> found(4, 0), wrong(4, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; t++)
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < pairs.size(); i++) {
                    // The steps 1, 3, 5 and 7 send the threads through the keys in different
                    // orders. Steps 3 and 5 divide 300 and therefore repeat some keys, but each
                    // thread still makes 300 lookups.
                    const auto &[k, v] = pairs[(i * (2 * t + 1)) % pairs.size()];
                    std::string got = text(hashdb_fetch(db, datum(k)));
                    found[t] += got == v;
                    // In a damaged store a lookup may find nothing, depending on timing, but a
                    // value other than the right one is an error in either case.
                    wrong[t] += got != v && got != "<none>";
                }
            });
        for (std::thread &t : threads)
            t.join();
        // The thread with step 1 asks for every key, key7 included, so the damaged chain has
        // surely been walked by now.
        EXPECT_EQ(hashdb_damaged(db), damaged ? 1 : 0);
        for (int t = 0; t < 4; t++) {
            EXPECT_EQ(wrong[t], 0) << t;
            if (!damaged)
                EXPECT_EQ(found[t], 300) << t;
        }
        EXPECT_EQ(hashdb_fetch(db, datum("key7")).data == nullptr, damaged);
        hashdb_close(db);
    }
}

TEST_F(HashDbTest, FailedWriteKeepsTheOldFileAndIsReported) {
    build({{"kept", "yes"}});
    const auto before = readBytes(path);
    HashDb *db = hashdb_open(
        path.c_str(), 0, HASHDB_WRITE, 0644,
        [](void *arg, const char *m) { *static_cast<std::string *>(arg) = m; }, &reported);
    ASSERT_NE(db, nullptr);
    hashdb_store(db, datum("new"), datum("value"), 0);
    // Writing more than a few bytes fails, so the new content cannot be completed.
    struct rlimit saved;
    // The old limit is needed to undo the change, so the test stops here if it cannot be read.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the size limit; ignored, it
    // leaves the write to fail with an error.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Less than the 12 bytes in front of the bucket table. Just the soft limit is lowered, so it
    // can be raised again without special rights.
    tight.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    int result = hashdb_close(db);
    // Limit and signal handling are restored before anything is checked, so a failed check cannot
    // leave them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, -1);
    EXPECT_NE(reported.find(path), std::string::npos) << reported;
    // The old content must be intact byte for byte, so the new content may not be written over it
    // in place.
    EXPECT_EQ(readBytes(path), before);
    // No temporary file is left behind.
    int entries = 0;
    // Has no step of its own: it ends when readdir has no more entries, and does not start if the
    // directory cannot be opened.
    for (auto *d = opendir(dir.c_str()); d;) {
        if (!readdir(d)) {
            closedir(d);
            break;
        }
        entries++;
    }
    EXPECT_EQ(entries, 3); // ".", ".." and the store
}

TEST_F(HashDbTest, StoreInsideArchive) {
    build({{"k1", "v1"}, {"k2", "v2"}}, "hd");
    auto store = readBytes(path);
    // A one-member ustar archive around the store.
    std::vector<uint8_t> tar(512, 0);
    // The 13 characters of the name are copied without a terminator; the zeroed block supplies it.
    memcpy(tar.data(), "data/store.db", 13);
    // The size is stored as 11 octal digits and a terminator.
    snprintf(reinterpret_cast<char *>(tar.data()) + 124, 12, "%011o",
             static_cast<unsigned>(store.size()));
    tar[156] = '0';
    memcpy(tar.data() + 257, "ustar", 6);
    // A tar checksum is computed with its own field filled with blanks, so this has to come before
    // the sum.
    memset(tar.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (uint8_t b : tar)
        sum += b;
    // Six digits and a terminator overwrite seven of the eight blanks, and the last one stays.
    snprintf(reinterpret_cast<char *>(tar.data()) + 148, 8, "%06o", sum);
    tar.insert(tar.end(), store.begin(), store.end());
    // Pads to a multiple of 512 and adds two zero blocks as the end mark; 600 bytes would become
    // 1024 + 1024 = 2048.
    tar.resize((tar.size() + 511) / 512 * 512 + 1024, 0);
    std::string archive = dir + "/voice.tar";
    writeBytes(archive, tar);

    // The archive name is accepted with and without a leading asterisk, and both must lead to the
    // same store.
    for (std::string prefix : {"", "*"}) {
        HashDb *db = hashdb_open((prefix + archive + "@data/store.db").c_str(), 0, HASHDB_READ, 0,
                                 nullptr, nullptr);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(text(hashdb_fetch(db, datum("k2"))), "v2");
        EXPECT_EQ(text(hashdb_getHeader(db)), "hd");
        hashdb_close(db);
    }
    // A missing member makes the open fail, and with no report function given it must do so
    // silently.
    EXPECT_EQ(hashdb_open((archive + "@data/none.db").c_str(), 0, HASHDB_READ, 0, nullptr, nullptr),
              nullptr);
    // The open's report function learns why.
    EXPECT_EQ(hashdb_open((archive + "@data/none.db").c_str(), 0, HASHDB_READ, 0,
                          [](void *arg, const char *m) { *static_cast<std::string *>(arg) = m; },
                          &reported),
              nullptr);
    EXPECT_EQ(reported, "cannot open '" + archive + "@data/none.db': error code 3");
}

TEST_F(HashDbTest, ARepeatedKeyIsFoundInShortAndLongChains) {
    // One bucket: every record in one chain, short (pairs compared) or long (sorted).
    for (int count : {5, 40}) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int k = 0; k < count; k++)
            pairs.push_back({"k" + std::to_string(10 + k), "v"});
        build(pairs, "", 1);
        const auto good = readBytes(path);
        ASSERT_EQ(field(good, 4), 1u);
        HashDb *db = hashdb_open(path.c_str(), 0, HASHDB_READ, 0, nullptr, nullptr);
        ASSERT_NE(db, nullptr) << count;
        for (const auto &[k, v] : pairs)
            EXPECT_EQ(text(hashdb_fetch(db, datum(k))), v) << k;
        hashdb_close(db);
        // Finds where a key's text first occurs in the intact file, which is also its place in the
        // altered copy.
        auto keyAt = [&](int k) {
            std::string key = pairs[k].first;
            auto at = std::search(good.begin(), good.end(), key.begin(), key.end());
            return static_cast<size_t>(at - good.begin());
        };
        std::vector<std::string> keys;
        for (const auto &p : pairs)
            keys.push_back(p.first);
        // The first key copied over others, near and far in the chain.
        for (int other : {1, 2, count - 1}) {
            auto bad = good;
            // Overwrites the key text alone. With a single bucket the key cannot be in the wrong
            // one, so the repetition is the only damage to be found.
            memcpy(bad.data() + keyAt(other), pairs[0].first.data(), 3);
            for (int flags : kReadModes)
                EXPECT_TRUE(isRefused(bad, keys, flags))
                    << count << " keys, key 0 over key " << other << ", flags " << flags;
        }
    }
}
