/*
 * Finds and stores lexicon entries under coded keys in a hashed record file. A look-up tries cheap
 * refusals first (longest key lengths, then the key filter if built), then a small table of
 * records found before, and only then codes the key, fetches its value and decodes it; a miss is
 * tried again under the spelling without diacritics. Storing codes key and value the opposite way
 * and raises the key lengths, which reach the file's header only at close. The coding steps share
 * member buffers, so bytes handed back by one step last only until another step reuses its buffer.
 */
#include "modules/polyglot/lexicon_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "kernel/text/charset.h"

namespace tessivane {

namespace {

// Bound on a value's LZ expansion: a record is at most LEX_RECORD_SIZE bytes, and no sound
// coding of one expands to more before its TRANSLATE pass.
constexpr size_t kMaxExpanded = 2048;
// Slots of the found records (a power of two): the common words of a text, at a few tens of
// kilobytes.
constexpr size_t kFoundSlots = 512;

HashDatum datum(const void *bytes, size_t n) {
    return {static_cast<const uint8_t *>(bytes), n};
}

// The filter's hash of a key: eight bytes a step, the rest as FNV-1a, then a finalising mix so
// that every bit depends on every byte.
uint64_t filterHash(const char *key, size_t n) {
    // Seeding with the length separates keys that differ only in trailing zero bytes. The chunks
    // are read in the machine's byte order, so hash values suit a table in memory but must not be
    // written to a file.
    uint64_t h = 0xcbf29ce484222325ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) { // eight bytes a step
        uint64_t chunk;
        std::memcpy(&chunk, key + i, 8);
        h = (h ^ chunk) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    for (; i < n; i++) {
        h ^= static_cast<uint8_t>(key[i]);
        h *= 0x100000001b3ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// Three six-bit slices of the hash, from bits 40, 46 and 52, each choose a bit of a 64-bit word;
// the low bits of the hash choose the word itself. Slices may coincide: 5, 5 and 9 give the mask
// 0x220 with two bits set, which still works because building and testing use the same mask.
uint64_t filterBitsOf(uint64_t h) {
    return (uint64_t(1) << ((h >> 40) & 63)) | (uint64_t(1) << ((h >> 46) & 63)) |
           (uint64_t(1) << ((h >> 52) & 63));
}

int blankCount(const char *key, size_t n) {
    int blanks = 0;
    for (size_t k = 0; k < n; k++)
        if (key[k] == ' ')
            blanks++;
    return blanks;
}

} // namespace

bool LexiconHeader::wellFormed() const {
    if (length < LEX_HEADER_FIXED || length > LEX_HEADER_MAX)
        return false;
    // A position byte of 0 means the stamp is absent. Otherwise it is the stamp's offset less 9,
    // so 1 stands for offset 10 and needs a header of at least 1 + 9 + 24 = 34 bytes.
    for (int field = LEX_HUFFMAN_STAMP; field <= LEX_PRONOUNCE_TEST_STAMP; field++) {
        size_t position = bytes[3 + field];
        if (position != 0 && position + 9 + LEX_STAMP_SIZE > length)
            return false;
    }
    return true;
}

const char *LexiconHeader::stamp(int field) const {
    if (field < LEX_HUFFMAN_STAMP || field > LEX_PRONOUNCE_TEST_STAMP ||
        length <= static_cast<size_t>(3 + field))
        return nullptr;
    size_t position = bytes[3 + field];
    if (position == 0 || position + 9 + LEX_STAMP_SIZE > length)
        return nullptr;
    // The text fills its 24 bytes and need not end in a zero byte, so callers must bound what they
    // read by LEX_STAMP_SIZE.
    return reinterpret_cast<const char *>(bytes + position + 9);
}

// Answers 0 when there is no header at all, so an unstamped file passes any test. Key lengths are
// data rather than a compatibility mark and never differ; an unknown field always does.
int LexiconHeader::fieldDiffers(int field, const char *value) const {
    if (!present())
        return 0;
    if (field == LEX_WINDOW_SIZE) {
        uint8_t wanted = value ? static_cast<uint8_t>(value[0]) : 0;
        return length <= 3 || bytes[3] != wanted;
    }
    if (field == LEX_KEY_LENGTHS)
        return 0;
    if (field < LEX_HUFFMAN_STAMP || field > LEX_PRONOUNCE_TEST_STAMP)
        return 1;
    size_t position = length > static_cast<size_t>(3 + field) ? bytes[3 + field] : 0;
    // A missing HUFFMAN, arithmetic or TRANSLATE stamp differs from a value that is given, since
    // those decide how bytes are decoded. A missing stamp of fields 4 to 6 is accepted whatever
    // the value.
    if (position == 0)
        return field <= LEX_TRANSLATE_STAMP ? value != nullptr : 0;
    const char *text = stamp(field);
    if (!text || !value)
        return 1;
    // Only the first 24 bytes count, which matches setHeaderField: it cuts longer stamps to that
    // size and pads shorter ones with zeros.
    return strncmp(text, value, LEX_STAMP_SIZE) != 0;
}

LexiconHeader lexiconHeaderOf(const HashDb *db) {
    HashDatum h = hashdb_getHeader(db);
    return {h.data, static_cast<size_t>(h.length)};
}

int headerFieldDiffers(const HashDb *db, int field, const char *value) {
    return lexiconHeaderOf(db).fieldDiffers(field, value);
}

void reportHashDbError(void *module, const char *message) {
    if (module)
        static_cast<const Reporter *>(module)->reportError("%s", message);
}

LexiconStore::LexiconStore(const Reporter *module, const Charset *charset)
    : module(module), charset(charset) {
    // ASCII passes through every charset's diacritic removal but where a byte table says
    // otherwise; other bytes are taken as changing.
    for (int b = 0; b < 256; b++) {
        char byte = static_cast<char>(b);
        size_t length = 1;
        if (charset && b < 0x80)
            charset->removeDiacritics(&byte, &length);
        // A byte counts as changing when the removal drops it, lengthens it or replaces it.
        // Marking one that in fact stays the same costs only time, because plainDiffers compares
        // the results at the end.
        plainChanges[b] = b >= 0x80 || length != 1 || byte != static_cast<char>(b);
    }
    asciiPlain = std::none_of(plainChanges, plainChanges + 0x80, [](bool b) { return b; });
}

LexiconStore::~LexiconStore() {
    close();
}

int LexiconStore::open(const char *path, const char *mode, const LexiconCodings *newCodings,
                       uint32_t buckets) {
    // The file open before is closed first, so a failed open leaves the store closed rather than
    // still on the old file.
    close();
    filterBits.clear();
    if (!path || !newCodings || !newCodings->huffmanCodes || !newCodings->translate)
        return 0;
    int flags = HASHDB_READ, permissions = 0444;
    bool testing = true;
    std::string_view m = mode ? mode : "r";
    if (m == "r+") {
        flags = HASHDB_CREATE;
    } else if (m == "w") {
        flags = HASHDB_WRITE;
        testing = false;
    } else if (m == "w+") {
        flags = HASHDB_TRUNCATE;
        testing = false;
    }
    if (flags != HASHDB_READ)
        permissions = 0644;
    if (!decoder.build(newCodings->huffmanTree, newCodings->huffmanNodeCount) ||
        !encoder.build(newCodings->huffmanCodes)) {
        if (module)
            module->reportError("lexicon codings have no valid HUFFMAN code");
        return 0;
    }
    // A negative length marks a byte without substitution. When the whole table is like that,
    // decodeRecord can skip the TRANSLATE pass and return the expanded bytes directly.
    identityTranslate = true;
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++)
        if (newCodings->translate[c].length >= 0)
            identityTranslate = false;
    expanded.resize(kMaxExpanded);
    db = hashdb_open(path, buckets, flags, permissions, reportHashDbError,
                     const_cast<Reporter *>(module));
    if (!db)
        return 0;
    // Only the pointer is kept, so the codings must outlive the open store.
    codings = newCodings;
    writable = flags != HASHDB_READ;
    LexiconHeader header = lexiconHeaderOf(db);
    if (testing && header.present()) {
        if (!testHeader()) {
            // Clearing this first keeps close from writing key lengths into the header of a file
            // that has just been refused.
            writable = 0; // nothing of ours to write back
            close();
            return 0;
        }
        return 1;
    }
    // The key lengths of an existing file are kept, or its longer keys would be lost.
    if (header.present() && header.length >= 3)
        memcpy(keyLengths, header.bytes, 3);
    if (writable) {
        setHeaderField(LEX_HUFFMAN_STAMP, codings->huffmanStamp);
        setHeaderField(LEX_TRANSLATE_STAMP, codings->translateStamp);
    }
    return 1;
}

// Checks all the codings before giving its verdict, so one attempt reports each mismatch. The form
// test comes first because it guarantees the ten fixed bytes that the direct reads below rely on.
bool LexiconStore::testHeader() {
    LexiconHeader header = lexiconHeaderOf(db);
    if (!header.wellFormed()) {
        if (module)
            module->reportError("lexicon header is incompatible");
        return false;
    }
    bool ok = true;
    if (header.fieldDiffers(LEX_HUFFMAN_STAMP, codings->huffmanStamp)) {
        if (module)
            module->reportError("HUFFMAN_CODING incompatible");
        ok = false;
    }
    // Byte 5 is the position of the arithmetic stamp (3 + 2); a nonzero one means values coded in
    // a way this class has no decoder for.
    if (header.bytes[5] != 0) {
        if (module)
            module->reportError("ARITHMETIC_CODING incompatible");
        ok = false;
    }
    if (header.fieldDiffers(LEX_TRANSLATE_STAMP, codings->translateStamp)) {
        if (module)
            module->reportError("TRANSLATE_CODING incompatible");
        ok = false;
    }
    memcpy(keyLengths, header.bytes, 3);
    return ok;
}

int LexiconStore::close() {
    if (!db)
        return 0;
    // The header must be written while db and writable are still set, since setHeaderField refuses
    // otherwise. All that follows belongs to the file being closed: kept filter bits or found
    // records would give answers from it after another open.
    if (writable)
        setHeaderField(LEX_KEY_LENGTHS, reinterpret_cast<const char *>(keyLengths));
    int result = hashdb_close(db);
    db = nullptr;
    writable = 0;
    codings = nullptr;
    filterBits.clear();
    foundRecords.clear();
    lookupsBeforeFilter = 0;
    memset(keyLengths, 0, sizeof keyLengths);
    return result;
}

int LexiconStore::checkHeader(int field, const char *value) const {
    if (!db)
        return 1;
    return lexiconHeaderOf(db).fieldDiffers(field, value);
}

// Builds the new header in a local string and hands it over whole, so a refused field leaves the
// file's header as it was. Stamps can be set once; the window size and key lengths can be
// overwritten.
int LexiconStore::setHeaderField(int field, const char *value) {
    if (!db || !writable || field < LEX_WINDOW_SIZE || field > LEX_KEY_LENGTHS)
        return 1;
    LexiconHeader current = lexiconHeaderOf(db);
    std::string header(LEX_HEADER_FIXED, '\0');
    if (current.present()) {
        header.assign(reinterpret_cast<const char *>(current.bytes), current.length);
        if (header.size() < LEX_HEADER_FIXED)
            header.resize(LEX_HEADER_FIXED, '\0');
    }
    auto has = [&](int f) { return header[3 + f] != '\0'; };
    // HUFFMAN and arithmetic coding exclude each other, so either stamp blocks both fields.
    if ((field == LEX_HUFFMAN_STAMP || field == LEX_ARITHMETIC_STAMP) &&
        (has(LEX_HUFFMAN_STAMP) || has(LEX_ARITHMETIC_STAMP)))
        return 1;
    if (field >= LEX_TRANSLATE_STAMP && field <= LEX_PRONOUNCE_TEST_STAMP && has(field))
        return 1;
    if (!value)
        return 0;
    if (field == LEX_WINDOW_SIZE) {
        header[3] = value[0];
    } else if (field == LEX_KEY_LENGTHS) {
        memcpy(header.data(), value, 3);
    } else {
        // With 10 fixed bytes and 24 a stamp, five stamps reach the limit exactly: 10 + 5 * 24 =
        // 130.
        if (header.size() + LEX_STAMP_SIZE > LEX_HEADER_MAX)
            return 1;
        // The position is taken before the stamp is appended. In an empty header the first stamp
        // starts at 10 and gets 1, the second starts at 34 and gets 25.
        header[3 + field] = static_cast<char>(header.size() - 9);
        std::string stampField(value, strnlen(value, LEX_STAMP_SIZE));
        stampField.resize(LEX_STAMP_SIZE, '\0');
        header += stampField;
    }
    return hashdb_setHeader(db, datum(header.data(), header.size()), 1) == 0 ? 0 : 1;
}

// With longest lengths 12, 20 and 25, a 10-byte key passes at once, a 15-byte key with one blank
// passes against 20, and one without blanks is refused against 12. Keys of three or more blanks
// always pass, as no length is recorded for them. A length of 0 refuses every nonempty key of that
// blank count.
bool LexiconStore::keyMayExist(const char *key, size_t n) const {
    // A key no longer than each longest length passes whatever its blanks; else its blanks are
    // counted up to three.
    if (n <= std::min({keyLengths[0], keyLengths[1], keyLengths[2]}))
        return true;
    int blanks = 0;
    for (const char *at = key, *end = key + n; blanks <= 2; blanks++) {
        at = static_cast<const char *>(std::memchr(at, ' ', static_cast<size_t>(end - at)));
        if (!at)
            break;
        at++;
    }
    return blanks > 2 || n <= keyLengths[blanks];
}

bool LexiconStore::codeKey(const char *key, size_t n, std::vector<uint8_t> &out) {
    if (!codings)
        return false;
    lexLzCompressInto(reinterpret_cast<const uint8_t *>(key), n, symbols);
    return encoder.encode(symbols.data(), symbols.size(), out) && out.size() <= 255;
}

// Applies record, TRANSLATE, LZ and HUFFMAN in the order decodeRecord undoes them. It overwrites
// record and symbols but not coded, which lets store keep its coded key there meanwhile.
bool LexiconStore::codeValue(const LexiconEntry &entry, std::vector<uint8_t> &out) {
    std::vector<uint8_t> translated;
    if (!codings || !entry.encode(record) ||
        !lexTranslateEncode(codings->translate, record.data(), record.size(), translated))
        return false;
    lexLzCompressInto(translated.data(), translated.size(), symbols);
    return encoder.encode(symbols.data(), symbols.size(), out) && out.size() <= 255;
}

int LexiconStore::lookupDirect(const char *key, size_t n, LexiconEntry &entry) {
    entry.clear();
    // The count reaches zero once, so a build that fails is not tried again at each look-up. The
    // key may lie in plainKey here, which building the filter must therefore leave untouched.
    if (lookupsBeforeFilter && --lookupsBeforeFilter == 0)
        buildKeyFilter();
    if (!db || !keyMayExist(key, n))
        return 0;
    const uint64_t h = filterHash(key, n);
    if (!filterBits.empty() && !filterHoldsHash(h))
        return 0;
    FoundRecord *slot = nullptr;
    // Found records are kept only for a read-only store; in a writable one, a later store could
    // replace the value and leave a stale copy here.
    if (!writable) {
        if (foundRecords.empty())
            foundRecords.resize(kFoundSlots);
        slot = &foundRecords[(h >> 20) & (kFoundSlots - 1)];
        // Different keys can share a slot, so the whole key is compared, and an empty record marks
        // a slot not in use. A newer find simply replaces the slot's previous one.
        if (slot->key.size() == n && !slot->record.empty() &&
            std::memcmp(slot->key.data(), key, n) == 0 &&
            entry.decode(reinterpret_cast<const uint8_t *>(slot->record.data()),
                         slot->record.size()))
            return 1;
    }
    if (!codeKey(key, n, coded))
        return 0;
    HashDatum value = hashdb_fetch(db, datum(coded.data(), coded.size()));
    if (!value.data)
        return 0;
    size_t length = 0;
    const uint8_t *bytes = decodeRecord(value.data, static_cast<size_t>(value.length), length);
    if (bytes && entry.decode(bytes, length)) {
        if (slot) {
            try {
                slot->key.assign(key, n);
                slot->record.assign(reinterpret_cast<const char *>(bytes), length);
            } catch (const std::bad_alloc &) {
                // The key may already have been replaced when the record's copy fails, and the old
                // record must not answer for the new key. The entry itself is decoded, so the
                // look-up still succeeds.
                slot->record.clear(); // the slot stays empty
            }
        }
        return 1;
    }
    entry.clear();
    if (module)
        module->reportWarning("corrupt lexicon entry for '%.*s'", static_cast<int>(n), key);
    return 0;
}

// The result points into expanded or record, depending on the path taken, and lasts until the next
// decoding or coding that uses them. SIZE_MAX from the decoder means failure.
const uint8_t *LexiconStore::decodeRecord(const uint8_t *value, size_t n, size_t &length) {
    if (!codings)
        return nullptr;
    length = decoder.decodeExpand(value, n, expanded.data(), expanded.size());
    if (length == SIZE_MAX)
        return nullptr;
    // Without the TRANSLATE pass, which is given the record size as its bound, that bound has to
    // be checked here.
    if (identityTranslate)
        return length <= LEX_RECORD_SIZE ? expanded.data() : nullptr;
    if (!lexTranslateDecodeInto(codings->translate, expanded.data(), length, LEX_RECORD_SIZE,
                                record))
        return nullptr;
    length = record.size();
    return record.data();
}

int LexiconStore::decodeValue(const uint8_t *value, size_t n, LexiconEntry &entry) {
    entry.clear();
    size_t length = 0;
    const uint8_t *bytes = decodeRecord(value, n, length);
    return bytes && entry.decode(bytes, length) ? 1 : 0;
}

bool LexiconStore::decodeKey(const uint8_t *value, size_t n, std::string &key) {
    key.clear();
    size_t length =
        codings ? decoder.decodeExpand(value, n, expanded.data(), expanded.size()) : SIZE_MAX;
    if (length == SIZE_MAX)
        return false;
    key.assign(expanded.begin(), expanded.begin() + static_cast<long>(length));
    return true;
}

// When the key itself is missing, the entry of its plain spelling serves only as a list of forms.
// The forms that equal the key apart from diacritics are put into a cleared entry, so a match
// found this way carries LEX_FORMS and nothing else from that entry.
int LexiconStore::lookup(const char *key, size_t n, LexiconEntry &entry) {
    if (!key) {
        entry.clear();
        return 0;
    }
    if (lookupDirect(key, n, entry))
        return 1;
    if (!charset || !db)
        return 0;
    if (!plainDiffers(key, n) || !lookupDirect(plainKey.data(), plainKey.size(), entry))
        return 0;
    std::string forms(entry.field(LEX_FORMS), entry.fieldLength(LEX_FORMS));
    entry.clear();
    size_t start = 0;
    // Empty pieces are skipped: "ab;;cd" gives pieces at 0 to 2, 3 to 3 and 4 to 6, and the next
    // start, 7, passes the size and ends the loop.
    while (start <= forms.size()) {
        size_t end = forms.find(';', start);
        if (end == std::string::npos)
            end = forms.size();
        if (end > start &&
            charset->equalsIgnoringDiacritics(key, n, forms.data() + start, end - start))
            entry.addAlternative(LEX_FORMS, forms.data() + start, end - start);
        start = end + 1;
    }
    return entry.fieldLength(LEX_FORMS) > 0 ? 1 : 0;
}

bool LexiconStore::plainDiffers(const char *key, size_t n) {
    size_t i = 0;
    if (asciiPlain) // eight bytes a step up to the first that is not ASCII
        for (uint64_t chunk; i + 8 <= n; i += 8) {
            std::memcpy(&chunk, key + i, 8);
            // The mask tests the top bit of all eight bytes at once. The byte loop below then
            // finds the exact position, and also covers a tail shorter than eight bytes.
            if (chunk & 0x8080808080808080ull)
                break;
        }
    while (i < n && !plainChanges[static_cast<uint8_t>(key[i])])
        i++;
    if (i == n)
        return false;
    // The bytes before i are ASCII that the removal leaves as they are, one by one: only the
    // rest goes through it.
    std::string &plain = plainKey; // reused between look-ups
    try {
        plain.assign(key, n);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    size_t restLength = n - i;
    charset->removeDiacritics(plain.data() + i, &restLength);
    plain.resize(i + restLength);
    return restLength != n - i || std::memcmp(plain.data() + i, key + i, restLength) != 0;
}

bool LexiconStore::filterHolds(const char *key, size_t n) const {
    return filterHoldsHash(filterHash(key, n));
}

// Needs a filter that is not empty, since the table size less one is the index mask. It can answer
// true for a key that was never entered, but not false for one that was.
bool LexiconStore::filterHoldsHash(uint64_t h) const {
    uint64_t want = filterBitsOf(h);
    return (filterBits[h & (filterBits.size() - 1)] & want) == want;
}

bool LexiconStore::buildKeyFilter() {
    filterBits.clear();
    if (!db || !codings)
        return false;
    // At least 16 bits a key, a power of two words.
    size_t words = 1;
    // For 1000 records this stops at 256 words, as 256 * 4 = 1024; that is 16384 bits, a little
    // over 16 a key.
    while (words * 4 < hashdb_recordCount(db))
        words <<= 1;
    std::vector<uint64_t> bits(words, 0);
    std::string key;
    std::vector<uint8_t> recoded;
    for (HashDatum k = hashdb_firstkey(db); k.data; k = hashdb_nextkey(db, k)) {
        // Look-ups reach a record by coding their key. If a stored key does not code back to the
        // same bytes, another spelling might reach it, and the filter would wrongly refuse that
        // spelling; so the whole filter is given up.
        if (!decodeKey(k.data, static_cast<size_t>(k.length), key) ||
            !codeKey(key.data(), key.size(), recoded) || recoded.size() != k.length ||
            std::memcmp(recoded.data(), k.data, recoded.size()) != 0)
            return false;
        uint64_t h = filterHash(key.data(), key.size());
        bits[h & (words - 1)] |= filterBitsOf(h);
    }
    // Installed only once complete, so the early return above leaves no filter rather than a
    // partial one.
    filterBits = std::move(bits);
    return true;
}

// A store of 1000 keys gets a count of 1001, so the filter is built at the start of the 1001st
// direct look-up. The fallback to the plain spelling counts as a look-up of its own.
void LexiconStore::buildKeyFilterLater() {
    lookupsBeforeFilter =
        db && codings && !writable && filterBits.empty() ? uint64_t(hashdb_recordCount(db)) + 1 : 0;
}

bool LexiconStore::mayFind(const char *key, size_t n) {
    if (!db || !key)
        return false;
    // Without a filter the answer is true, even for a key that is too long. True is no promise
    // that lookup succeeds.
    if (filterBits.empty() || (keyMayExist(key, n) && filterHolds(key, n)))
        return true;
    return charset && plainDiffers(key, n) && keyMayExist(plainKey.data(), plainKey.size()) &&
           filterHolds(plainKey.data(), plainKey.size());
}

int LexiconStore::lookup(const char *key, LexiconEntry &entry) {
    return lookup(key, key ? strlen(key) : 0, entry);
}

// Tests for the exact key only: there is no fallback to the plain spelling, and the value is not
// decoded. Its answer can therefore differ from that of lookup.
int LexiconStore::contains(const char *key) {
    if (!db || !key)
        return 0;
    size_t n = strlen(key);
    if (!keyMayExist(key, n) || !codeKey(key, n, coded))
        return 0;
    return hashdb_exists(db, datum(coded.data(), coded.size()));
}

int LexiconStore::store(const char *key, size_t n, const LexiconEntry &entry) {
    if (!db || !writable)
        return -3;
    // Dropped before anything is written, because a filter built earlier lacks the new key and
    // would make look-ups miss it.
    filterBits.clear();
    lookupsBeforeFilter = 0;
    int blanks = blankCount(key, n);
    // Lengths of keys with up to two blanks are kept in one byte, hence the limit of 255. Longer
    // phrases are bounded only by their coded size.
    if ((blanks <= 2 && n > 255) || !codeKey(key, n, coded))
        return -1;
    std::vector<uint8_t> value;
    if (!codeValue(entry, value))
        return -2;
    if (hashdb_store(db, datum(coded.data(), coded.size()), datum(value.data(), value.size()), 1) !=
        0)
        return -3;
    // Without this, keyMayExist would refuse the key just stored. Storing "ice cream", 9 bytes
    // with one blank, raises a second length of 7 to 9; lengths do not shrink when shorter keys
    // follow.
    if (blanks <= 2)
        keyLengths[blanks] = std::max<uint8_t>(keyLengths[blanks], static_cast<uint8_t>(n));
    return 0;
}

} // namespace tessivane
