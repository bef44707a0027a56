#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_entry.h"

namespace tessivane {

class Reporter;
struct Charset;
struct HashDb;

// Fields of a lexicon header. Stamp fields are 24-byte texts placed after the first 10 bytes;
// the position byte of a stamp starting at offset k is k - 9.
enum LexiconHeaderField : int {
    LEX_WINDOW_SIZE = 0, // byte 3; a lexique requires 3
    LEX_HUFFMAN_STAMP = 1,
    LEX_ARITHMETIC_STAMP = 2,
    LEX_TRANSLATE_STAMP = 3,
    LEX_TRANS_RULES_STAMP = 4,
    LEX_TAG_RULES_STAMP = 5,
    LEX_PRONOUNCE_TEST_STAMP = 6,
    LEX_KEY_LENGTHS = 7, // bytes 0 to 2: longest keys of one, two and three words
};
constexpr size_t LEX_HEADER_FIXED = 10;
constexpr size_t LEX_HEADER_MAX = 130;

// The HashDb header of a lexicon, read safely: every stamp position is checked against the
// header's length.
struct LexiconHeader {
    const uint8_t *bytes = nullptr;
    size_t length = 0;

    bool present() const { return length > 0; }
    // A header whose fixed part and stamps all lie inside it, and no longer than 130 bytes.
    bool wellFormed() const;
    // The 24-byte stamp of a field 1 to 6, null when absent or out of range.
    const char *stamp(int field) const;
    // Nonzero when the field differs from value, as a lexique tests its rule stamps.
    int fieldDiffers(int field, const char *value) const;
};

LexiconHeader lexiconHeaderOf(const HashDb *db);
// The header test on a HashDb (0: no difference; no header differs from nothing).
int headerFieldDiffers(const HashDb *db, int field, const char *value);
// The error callback handed to the HashDb opener: the message is reported as an error of the
// Reporter given as argument.
void reportHashDbError(void *module, const char *message);

// A compressed lexicon over a hashed record file: keys coded with the LZ pass and the HUFFMAN
// code, values with the record, TRANSLATE, LZ and HUFFMAN. Used by one thread at a time.
class LexiconStore {
public:
    // Reports through module; charset is the language's, for the diacritic fallback.
    LexiconStore(const Reporter *module, const Charset *charset);
    LexiconStore(const LexiconStore &) = delete;
    LexiconStore &operator=(const LexiconStore &) = delete;
    ~LexiconStore();

    // Modes: "r" (or null, or anything else) read-only; "r+" read-write, created when missing;
    // "w" read-write on an existing file; "w+" created empty. "r" and "r+" test the header
    // against the codings. buckets sizes the table of a store opened for writing (0: default).
    // 1 when open, 0 otherwise.
    int open(const char *path, const char *mode, const LexiconCodings *codings,
             uint32_t buckets = 0);
    // A writable store first writes the longest key lengths into its header. 0, or -1 when the
    // file could not be written (reported).
    int close();
    bool isOpen() const { return db != nullptr; }

    // 1 and the entry filled when the key is found (directly, or through the forms of its
    // unaccented spelling); 0 and the entry cleared otherwise.
    int lookup(const char *key, LexiconEntry &entry);
    int lookup(const char *key, size_t n, LexiconEntry &entry);
    int contains(const char *key);
    // Nonzero when a header field differs from value (1 when no file is open).
    int checkHeader(int field, const char *value) const;
    // 0 written, 1 when the field may not be written (already set, or nothing open).
    int setHeaderField(int field, const char *value);

    // Stores an entry under a key (replacing one stored before). 0 stored; -1 the key cannot be
    // coded or is too long to be found again; -2 the coded value does not fit a record; -3 the
    // store is read-only or out of memory.
    int store(const char *key, size_t n, const LexiconEntry &entry);
    // The coded form of a key, as lookups fetch it; false when it cannot be coded.
    bool codeKey(const char *key, size_t n, std::vector<uint8_t> &out);
    // The coded form of an entry; false when it cannot be coded into a record.
    bool codeValue(const LexiconEntry &entry, std::vector<uint8_t> &out);

    // The entry of a coded value as the file holds it; 0, leaving the entry clear, when the value
    // does not decode into a record.
    int decodeValue(const uint8_t *value, size_t n, LexiconEntry &entry);
    // The key of a coded key; false when it does not decode.
    bool decodeKey(const uint8_t *coded, size_t n, std::string &key);

    // Builds a filter of the keys the file holds, so that most look-ups of a key it lacks end
    // before the key is coded; look-ups find what they found without it, and a store written to
    // drops it. False, with no filter, when nothing is open or some stored key does not code
    // back to itself.
    bool buildKeyFilter();
    // Builds the key filter of a store opened for reading once its look-ups have outnumbered
    // the keys it holds, about when building it costs what it saves: a long text gets it, a
    // short one does not wait for it.
    void buildKeyFilterLater();
    bool hasKeyFilter() const { return !filterBits.empty(); }
    // False only when lookup certainly finds nothing under the key.
    bool mayFind(const char *key, size_t n);

    // The longest keys of one, two and three words, as the header gives them.
    const uint8_t *maxKeyLengths() const { return keyLengths; }
    const HashDb *hashDb() const { return db; }

private:
    int lookupDirect(const char *key, size_t n, LexiconEntry &entry);
    // The record bytes of a coded value (its lengths and texts), null when it does not decode.
    const uint8_t *decodeRecord(const uint8_t *value, size_t n, size_t &length);
    bool keyMayExist(const char *key, size_t n) const;
    bool testHeader();
    bool filterHolds(const char *key, size_t n) const;
    bool filterHoldsHash(uint64_t h) const;
    // The key's spelling without diacritics into plainKey; false when it is the key itself.
    bool plainDiffers(const char *key, size_t n);

    const Reporter *module;
    const Charset *charset;
    const LexiconCodings *codings = nullptr;
    HashDb *db = nullptr;
    int writable = 0;
    uint8_t keyLengths[3] = {0, 0, 0};
    HuffmanDecoder decoder;
    HuffmanEncoder encoder;
    bool identityTranslate = false; // no substitution: values need no TRANSLATE pass
    // Reused between look-ups.
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> coded, expanded, record;
    std::string plainKey;
    // Bytes that removing diacritics may change or drop; a key without one is its own plain
    // spelling.
    bool plainChanges[256] = {};
    bool asciiPlain = false; // no ASCII byte is in plainChanges
    // The key filter: three bits a key in one word of the table.
    std::vector<uint64_t> filterBits;
    // With buildKeyFilterLater, the look-ups left before the filter is built; 0 for none.
    uint64_t lookupsBeforeFilter = 0;
    // The records of recent found look-ups of a read-only store, one a slot chosen by the key's
    // filter hash: a text repeats its common words, and copying a record costs less than coding
    // the key, fetching and decoding it again.
    struct FoundRecord {
        std::string key;
        std::string record;
    };
    std::vector<FoundRecord> foundRecords;
};

} // namespace tessivane
