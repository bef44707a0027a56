/*
 * Looks symbols and sequences of their ids up in one read-only hashed record file and turns stored
 * values into log scores. A caller opens the file, trades symbol texts for ids, then asks for
 * scores, group data or existence by id; the ids are packed low byte first into the lookup keys.
 * Id 0 means unknown throughout. A 3-gram without a record falls back to the 2-gram and then to
 * the unigram, each step costing a fixed penalty.
 */
#include "modules/polyglot/ngram_model.h"

#include <cstring>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "modules/polyglot/lexicon_store.h"

namespace tessivane {

namespace {

void put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t load16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A larger stored value means a less likely event: 8192 gives -1.0 and 65535, the largest, about
// -8.0.
float logScore(uint16_t stored) {
    return -(static_cast<float>(stored) * NGRAM_SCORE_SCALE);
}

} // namespace

int NgramModel::open(const char *path) {
    // The old file is closed first, so a failed open leaves the model closed and not on its
    // previous file.
    close();
    if (!path)
        return 0;
    db = hashdb_open(path, 0, HASHDB_READ, 0444, reportHashDbError, const_cast<Reporter *>(module));
    return db ? 1 : 0;
}

void NgramModel::close() {
    if (db)
        hashdb_close(db);
    db = nullptr;
}

NgramSymbol NgramModel::symbolRecord(const char *text, size_t length) const {
    if (!db || !text || length == 0)
        return {};
    HashDatum v = hashdb_fetch(db, {reinterpret_cast<const uint8_t *>(text), length});
    if (!v.data)
        return {};
    // The value is an id followed by a unigram score. symbolId demands a bare 2-byte id instead,
    // so the lookup has to suit the kind of file that is open.
    if (v.length != 4)
        fail(module, ERR_MISUSE, "size of symbol index data is incorrect");
    return {load16(v.data), load16(v.data + 2)};
}

uint16_t NgramModel::symbolId(const char *text, size_t length) const {
    if (!db || !text || length == 0)
        return 0;
    HashDatum v = hashdb_fetch(db, {reinterpret_cast<const uint8_t *>(text), length});
    if (!v.data)
        return 0;
    if (v.length != 2)
        fail(module, ERR_MISUSE, "size of symbol index data is incorrect");
    return load16(v.data);
}

int NgramModel::hasUnigram(uint16_t id) const {
    if (!db || id == 0)
        return 0;
    uint8_t key[2];
    put16(key, id);
    return hashdb_exists(db, {key, 2});
}

int NgramModel::hasBigram(uint16_t id1, uint16_t id2) const {
    if (!db || id1 == 0 || id2 == 0)
        return 0;
    uint8_t key[4];
    put16(key, id1);
    put16(key + 2, id2);
    return hashdb_exists(db, {key, 4});
}

int NgramModel::groupData(uint16_t id1, uint16_t id2, uint16_t id3, char *output) const {
    if (!db || id1 == 0 || id2 == 0 || id3 == 0)
        return 0;
    uint8_t key[6];
    put16(key, id1);
    put16(key + 2, id2);
    put16(key + 4, id3);
    HashDatum v = hashdb_fetch(db, {key, 6});
    if (!v.data)
        return 0;
    // At most 63 bytes pass, which leaves room for the NUL in the caller's 64.
    if (v.length >= NGRAM_GROUP_DATA_SIZE)
        fail(module, ERR_MISUSE, "size of 3-gram group data too large (%d)",
             static_cast<int>(v.length));
    memcpy(output, v.data, static_cast<size_t>(v.length));
    output[v.length] = '\0';
    return 1;
}

float NgramModel::score2(NgramSymbol a, NgramSymbol b) const {
    if (a.id == 0)
        return logScore(b.unigram);
    if (b.id == 0)
        return logScore(a.unigram);
    uint8_t key[4];
    put16(key, a.id);
    put16(key + 2, b.id);
    // A closed model is treated like one without records, so a score still comes out by back-off.
    HashDatum v = db ? hashdb_fetch(db, {key, 4}) : HashDatum{};
    if (!v.data)
        return logScore(b.unigram) - NGRAM_BACKOFF;
    if (v.length != 2)
        fail(module, ERR_MISUSE, "size of 2-gram model data is incorrect");
    return logScore(load16(v.data));
}

float NgramModel::score3(NgramSymbol a, NgramSymbol b, NgramSymbol c) const {
    if (a.id == 0)
        return score2(b, c);
    if (c.id == 0)
        return score2(a, b);
    uint8_t key[6];
    put16(key, a.id);
    put16(key + 2, b.id);
    put16(key + 4, c.id);
    HashDatum v = db ? hashdb_fetch(db, {key, 6}) : HashDatum{};
    // With known symbols, neither n-gram stored and c.unigram at 8192, the result is -1.0 - 1.5 -
    // 1.5 = -4.0.
    if (!v.data)
        return score2(b, c) - NGRAM_BACKOFF;
    if (v.length != 2)
        fail(module, ERR_MISUSE, "size of 3-gram model data is incorrect");
    return logScore(load16(v.data));
}

} // namespace tessivane
