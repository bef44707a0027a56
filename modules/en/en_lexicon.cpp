// The English compressed lexicon: header stamps, coded keys and values, decoded records.
#include "modules/en/en_lexicon.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/stat.h>

#include "kernel/core/reporter.h"
#include "kernel/files/hash_db.h"
#include "modules/en/en_lexicon_tables.h"
#include "modules/polyglot/lexicon_codings.h"

namespace tessivane {

const char *const EN_ARITHMETIC_STAMP = "Fri Mar 31 12:14:28 2017";
const char *const EN_TRANSLATE_STAMP = "Fri Mar 31 12:14:15 2017";

const uint8_t *enArithmeticModel() {
    // Held over every context, those past the model as zero counts, which fail as contexts
    // outside it do: the coders then read it without bounds checks.
    static const std::vector<uint8_t> model = [] {
        std::vector<uint8_t> m(LEX_ARITH_MODEL_SIZE, 0);
        std::fill(m.begin(), m.begin() + EN_ARITH_MODEL_SIZE, uint8_t{0x11});
        for (int i = 0; i < kEnModelCountCount; i++)
            m[kEnModelCounts[i].context] = kEnModelCounts[i].counts;
        return m;
    }();
    return model.data();
}

const TranslateRecord *enTranslateTable() {
    static const std::vector<TranslateRecord> table = [] {
        std::vector<TranslateRecord> t(LEX_TRANSLATE_SIZE, TranslateRecord{-1, nullptr});
        for (int i = 0; i < kEnTranslateTextCount; i++)
            t[kEnTranslateTexts[i].code] = {kEnTranslateTexts[i].length, kEnTranslateTexts[i].text};
        return t;
    }();
    return table.data();
}

namespace {

// The longest record a coded value may expand to; records are under 256 bytes.
constexpr size_t kMaxRecord = 1024;

void reportStoreError(void *owner, const char *message) {
    if (owner)
        static_cast<const Reporter *>(owner)->reportError("%s", message);
}

// The header's stamp of a field: null when absent; sets *bad when its code points outside.
const uint8_t *stampOf(HashDatum header, int field, bool *bad) {
    if (header.length < 4)
        return *bad = header.length > 0, nullptr;
    int code = header.data[field];
    if (code == 0)
        return nullptr;
    if (3 + code + EN_LEX_STAMP_SIZE > header.length)
        return *bad = true, nullptr;
    return header.data + 3 + code;
}

// 0 when the stamp agrees with text (up to 24 characters, a shorter stamp padded with NULs).
int stampDiffers(const uint8_t *stamp, const char *text) {
    return strncmp(reinterpret_cast<const char *>(stamp), text, EN_LEX_STAMP_SIZE) != 0;
}

int fieldTest(HashDatum header, int field, const char *text) {
    if (header.length == 0)
        return 0;
    if (field < 0 || field > 3)
        return 1;
    bool bad = false;
    const uint8_t *stamp = stampOf(header, field, &bad);
    if (bad)
        return 1;
    if (!stamp)
        return field == 3 || !text ? 0 : 1;
    return text ? stampDiffers(stamp, text) : 1;
}

// Read-only stores shared by every lexicon of the process that opens the same file (the tagger
// and the transcriber of each engine read one): each file is mapped once, its layout checked at
// open and each chain of records the first time a look-up walks it, and freed with its last
// user. A file is known by its device, inode, size and modification
// time, so a file replaced or rewritten since is opened afresh. A store is only read once open,
// so its users on other threads need no lock; each lexicon keeps its own coding buffers.
struct SharedStore {
    dev_t device;
    ino_t inode;
    off_t size;
    long long modified;
    HashDb *store;
    int users;
};
std::mutex sharedStoresLock;
std::vector<SharedStore> sharedStores;

bool identify(const char *path, SharedStore &s) {
    struct stat st;
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool sameFile(const SharedStore &a, const SharedStore &b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified;
}

// The shared store of the file at path, opened on first use; null when it cannot be opened.
// *shared tells whether the store came from the table (a path that names no plain file, such as
// an archive member, gets a store of its own).
HashDb *acquireStore(const char *path, const Reporter *owner, bool *shared) {
    SharedStore wanted{};
    *shared = identify(path, wanted);
    if (!*shared)
        return hashdb_open(path, 0, HASHDB_READ | HASHDB_CHECK_ON_USE, 0444, reportStoreError,
                           const_cast<Reporter *>(owner));
    std::lock_guard<std::mutex> lock(sharedStoresLock);
    for (SharedStore &s : sharedStores)
        if (sameFile(s, wanted)) {
            s.users++;
            return s.store;
        }
    // Opened under the lock, so that two first users do not both check the file. A read-only
    // store reports only while it opens, to the reporter of the user opening it.
    wanted.store = hashdb_open(path, 0, HASHDB_READ | HASHDB_CHECK_ON_USE, 0444, reportStoreError,
                               const_cast<Reporter *>(owner));
    if (!wanted.store)
        return nullptr;
    wanted.users = 1;
    try {
        sharedStores.push_back(wanted);
    } catch (const std::bad_alloc &) {
        *shared = false;
    }
    return wanted.store;
}

void releaseStore(HashDb *store) {
    std::lock_guard<std::mutex> lock(sharedStoresLock);
    for (size_t k = 0; k < sharedStores.size(); k++)
        if (sharedStores[k].store == store) {
            if (--sharedStores[k].users == 0) {
                hashdb_close(store);
                sharedStores.erase(sharedStores.begin() + static_cast<std::ptrdiff_t>(k));
            }
            return;
        }
}

} // namespace

size_t sharedEnLexiconFiles() {
    std::lock_guard<std::mutex> lock(sharedStoresLock);
    return sharedStores.size();
}

std::unique_ptr<EnLexiconEntry> EnLexiconEntry::allocate() {
    return std::unique_ptr<EnLexiconEntry>(new (std::nothrow) EnLexiconEntry());
}

const char *EnLexiconEntry::textForTag(const char *tag) const {
    if (textLength == 0)
        return nullptr;
    if (tagCount == 0)
        return text;
    int chosen = 0;
    if (tag) {
        size_t want = strlen(tag);
        const char *p = tags;
        for (int k = 0; k < tagCount; k++) {
            const char *end = strchr(p, '/');
            size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
            if (length == want && memcmp(p, tag, want) == 0) {
                chosen = k;
                break;
            }
            p = end ? end + 1 : p + length;
        }
    }
    return textEnd[chosen] == NO_TEXT ? text : text + textStart[chosen];
}

bool EnLexiconEntry::parse(const uint8_t *record, size_t n) {
    clear();
    if (n < 2)
        return false;
    if (record[0] == 0) {
        size_t length = record[1] - 1u;
        if (record[1] == 0 || n != 2 + length || length >= TEXT_SIZE)
            return false;
        memcpy(text, record + 2, length);
        text[length] = 0;
        textLength = static_cast<int>(length + 1);
        return true;
    }
    size_t listLength = record[0] - 1u;
    if (listLength == 0 || listLength > MAX_TAG_LIST || n < 1 + listLength ||
        memchr(record + 1, 0, listLength))
        return false;
    int count = 1 + static_cast<int>(std::count(record + 1, record + 1 + listLength, '/'));
    size_t at = 1 + listLength;
    if (count > MAX_TAGS || n < at + count)
        return false;
    uint8_t ends[MAX_TAGS];
    memcpy(ends, record + at, count);
    at += count;
    // Distinct end offsets in ascending order, and the bytes their texts take.
    uint8_t sorted[MAX_TAGS];
    int distinct = 0;
    for (int k = 0; k < count; k++)
        if (ends[k] != NO_TEXT &&
            std::find(sorted, sorted + distinct, ends[k]) == sorted + distinct)
            sorted[distinct++] = ends[k];
    std::sort(sorted, sorted + distinct);
    size_t need = distinct > 0 ? sorted[distinct - 1] + 1u - distinct : 0;
    if (n != at + need)
        return false;
    size_t start = 0;
    for (int d = 0; d < distinct; d++) {
        size_t end = sorted[d];
        memcpy(text + start, record + at, end - start);
        at += end - start;
        text[end] = 0;
        for (int k = 0; k < count; k++)
            if (ends[k] == end)
                textStart[k] = static_cast<uint8_t>(start);
        start = end + 1;
    }
    memcpy(tags, record + 1, listLength);
    tags[listLength] = 0;
    memcpy(textEnd, ends, count);
    for (int k = 0; k < count; k++)
        if (ends[k] == NO_TEXT)
            textStart[k] = 0;
    tagCount = count;
    textLength = distinct > 0 ? sorted[distinct - 1] + 1 : 0;
    return true;
}

int EnLexicon::open(const char *path, const char *mode) {
    close();
    fileName = path ? path : "";
    int flags = HASHDB_READ, permissions = 0444;
    if (mode && strcmp(mode, "w") == 0)
        flags = HASHDB_WRITE, permissions = 0644;
    else if (mode && strcmp(mode, "w+") == 0)
        flags = HASHDB_TRUNCATE, permissions = 0644;
    else if (mode && strcmp(mode, "r+") == 0)
        flags = HASHDB_CREATE, permissions = 0644;
    if (flags == HASHDB_READ)
        store = acquireStore(path, owner, &shared);
    else
        store = hashdb_open(path, 0, flags, permissions, reportStoreError,
                            const_cast<Reporter *>(owner));
    if (!store) {
        shared = false;
        // The store reports only some of its failures; a missing file would go unnoticed.
        if (owner)
            owner->reportError("cannot open lexicon file '%s'", path ? path : "");
        return 0;
    }
    bool validated = false;
    if ((flags == HASHDB_READ || flags == HASHDB_CREATE) && hashdb_getHeader(store).length > 0) {
        if (!headerValid()) {
            close();
            return 0;
        }
        validated = true;
    }
    if (flags != HASHDB_READ && !validated) {
        writeHeaderField(EN_LEX_HUFFMAN_STAMP, nullptr);
        writeHeaderField(EN_LEX_ARITHMETIC_STAMP, EN_ARITHMETIC_STAMP);
        writeHeaderField(EN_LEX_TRANSLATE_STAMP, EN_TRANSLATE_STAMP);
    }
    return 1;
}

bool EnLexicon::headerValid() {
    HashDatum header = hashdb_getHeader(store);
    bool bad = false;
    for (int field = 0; field < 3; field++)
        stampOf(header, field, &bad);
    const char *message = nullptr;
    if (header.length > EN_LEX_HEADER_MAX || bad)
        message = "lexicon header is incompatible";
    else if (fieldTest(header, EN_LEX_HUFFMAN_STAMP, nullptr))
        message = "HUFFMAN_CODING incompatible";
    else if (fieldTest(header, EN_LEX_ARITHMETIC_STAMP, EN_ARITHMETIC_STAMP))
        message = "ARITHMETIC_CODING incompatible";
    else if (fieldTest(header, EN_LEX_TRANSLATE_STAMP, EN_TRANSLATE_STAMP))
        message = "TRANSLATE_CODING incompatible";
    if (message && owner)
        owner->reportError("%s", message);
    return message == nullptr;
}

int EnLexicon::close() {
    int result = 0;
    if (store && shared)
        releaseStore(store);
    else if (store)
        result = hashdb_close(store);
    store = nullptr;
    shared = false;
    return result;
}

int EnLexicon::checkHeader(int field, const char *text) const {
    return store ? fieldTest(hashdb_getHeader(store), field, text) : 1;
}

int EnLexicon::writeHeaderField(int field, const char *text) {
    if (!store || field < 0 || field > 3)
        return 1;
    HashDatum old = hashdb_getHeader(store);
    bool bad = false;
    auto present = [&](int f) { return stampOf(old, f, &bad) != nullptr; };
    if (field <= 1 ? present(0) || present(1) : present(field))
        return 1;
    if (!text)
        return 0;
    std::vector<uint8_t> header(old.data, old.data + old.length);
    if (header.size() < 4)
        header.assign(4, 0);
    size_t position = header.size();
    if (position + EN_LEX_STAMP_SIZE > EN_LEX_HEADER_MAX)
        return 1;
    header.resize(position + EN_LEX_STAMP_SIZE, 0);
    memcpy(header.data() + position, text, strnlen(text, EN_LEX_STAMP_SIZE));
    header[field] = static_cast<uint8_t>(position - 4 + 1);
    return hashdb_setHeader(store, HashDatum{header.data(), header.size()}, 1);
}

bool EnLexicon::codeKey(const char *word, size_t n) {
    return lexArithEncodeInto(enArithmeticModel(), LEX_ARITH_MODEL_SIZE,
                              reinterpret_cast<const uint8_t *>(word), n, symbols, key) &&
           !key.empty() && key.size() < 256;
}

int EnLexicon::lookup(const char *word, EnLexiconEntry *entry) {
    if (!store || !entry || !word || !*word)
        return 0;
    bool coded = codeKey(word, strlen(word));
    entry->clear();
    if (!coded)
        return 0;
    HashDatum value = hashdb_fetch(store, HashDatum{key.data(), key.size()});
    if (value.length == 0) {
        refuseIfDamaged();
        return 0;
    }
    if (!lexArithDecodeInto(enArithmeticModel(), LEX_ARITH_MODEL_SIZE, value.data, value.length,
                            symbols, translated) ||
        translated.empty() ||
        !lexTranslateDecodeInto(enTranslateTable(), translated.data(), translated.size(),
                                kMaxRecord, expanded))
        return 0;
    return entry->parse(expanded.data(), expanded.size()) ? 1 : 0;
}

int EnLexicon::contains(const char *word) {
    if (!store || !word || !*word || !codeKey(word, strlen(word)))
        return 0;
    int found = hashdb_exists(store, HashDatum{key.data(), key.size()});
    if (!found)
        refuseIfDamaged();
    return found;
}

void EnLexicon::refuseIfDamaged() const {
    // A damaged chain found by a look-up fails as a file found damaged at open fails the
    // transcriber: reported, with the voice data's code, rather than read as an absent word.
    if (hashdb_damaged(store))
        fail(owner, ERR_CONFIG, "lexicon file '%s' is damaged", fileName.c_str());
}

int EnLexicon::storeRecord(const char *word, const uint8_t *record, size_t n) {
    if (!word || !*word || !codeKey(word, strlen(word)))
        return -1;
    EnLexiconEntry check;
    std::vector<uint8_t> translated;
    if (!check.parse(record, n) || !lexTranslateEncode(enTranslateTable(), record, n, translated))
        return -2;
    std::vector<uint8_t> value = lex_arith_encode(enArithmeticModel(), LEX_ARITH_MODEL_SIZE,
                                                  translated.data(), translated.size());
    if (value.empty() || value.size() >= 256)
        return -2;
    // The value must read back as the record it stands for.
    std::vector<uint8_t> back =
        lex_arith_decode(enArithmeticModel(), LEX_ARITH_MODEL_SIZE, value.data(), value.size());
    std::vector<uint8_t> expandedBack;
    if (!lexTranslateDecodeInto(enTranslateTable(), back.data(), back.size(), kMaxRecord,
                                expandedBack) ||
        expandedBack != std::vector<uint8_t>(record, record + n))
        return -2;
    if (!store || hashdb_store(store, HashDatum{key.data(), key.size()},
                               HashDatum{value.data(), value.size()}, 1) != 0)
        return -3;
    return 0;
}

int openEnLexicon(EnLexicon &lexicon, const char *path, const char *mode) {
    return lexicon.open(path, mode);
}
void closeEnLexicon(EnLexicon &lexicon) {
    lexicon.close();
}
int lookupEnLexicon(EnLexicon &lexicon, const char *word, EnLexiconEntry *entry) {
    return lexicon.lookup(word, entry);
}
int enLexiconContains(EnLexicon &lexicon, const char *word) {
    return lexicon.contains(word);
}
int checkEnLexiconHeader(const EnLexicon &lexicon, int field, const char *text) {
    return lexicon.checkHeader(field, text);
}

} // namespace tessivane
