/*
 * Loads a user lexicon into lists of entries held by key and finds the entries for the longest
 * leading run of words that matches a key. A key is one byte with the length of its say-as data,
 * one byte for its variant, the say-as data and then the text. The lists own the entries, while
 * the database and the index hold only list addresses. Loading builds the index and the prefix
 * filter last, because lists added afterwards would not be found through them. Lookups write
 * shared members, so calls on one file must not overlap.
 */
#include "modules/services/exception_lexicon.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "kernel/files/paths.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

// Buckets of a file's in-memory database. Lookups fetch one key per candidate and variant, so
// the chains are kept short even for lexicons of tens of thousands of keys.
constexpr uint32_t DATABASE_BUCKETS = 16384;

// What a URI path may hold unencoded.

// A value above every code point: an undecodable UTF-8 byte, which is one character of its own.
constexpr uint32_t UNDECODABLE = 0x110000;

// One character of text in the charset: its code point and length.
uint32_t decodeIn(const Charset *charset, const char *text, size_t available, size_t *length) {
    if (static_cast<uint8_t>(*text) < 0x80) {
        *length = 1;
        return static_cast<uint8_t>(*text);
    }
    if (!charset->isUtf8()) {
        *length = 1;
        return charset->charToUnicode(static_cast<uint8_t>(*text));
    }
    uint32_t c;
    int n = utf8Decode(text, available, &c);
    // An invalid sequence uses up one byte, so a caller stepping by the length still moves on and
    // tries again at the next byte.
    if (n == 0) {
        *length = 1;
        return UNDECODABLE;
    }
    *length = static_cast<size_t>(n);
    return c;
}

// The base of relative names: the current directory as a file URI.
bool directoryBase(Uri &base) {
    char buffer[260];
    if (!getCurrentDirectory(buffer, sizeof buffer))
        return false;
    std::string path(buffer);
    std::replace(path.begin(), path.end(), '\\', '/');
    // A drive path has no leading slash of its own: C:\data is /C:/data after this step and
    // /C:/data/ after the next.
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    // Resolving a relative name drops whatever follows the last slash of the base, so without this
    // one the directory itself would be lost.
    if (path.back() != '/')
        path.push_back('/');
    std::string text = "file:";
    percentEncode(path, URI_PATH_CHARACTERS, text);
    return base.parseAbsolute(text.c_str()) == 0;
}

} // namespace

// Dropping next destroys the entries linked behind this one, whereas chain is merely forgotten,
// since it points at an entry that a list owns.
void ExceptionEntry::reset() {
    phonemic.reset();
    orthographic.reset();
    category.reset();
    lemma.reset();
    metaKeys.clear();
    audio = ExceptionAudio();
    languageCode = 0;
    countryCode = 0;
    scope = SCOPE_GLOBAL;
    prefer = 0;
    next.reset();
    chain = nullptr;
}

// Copies the entries behind next as well, one recursion per link. The chain link is left out
// because it belongs to the latest lookup over the original's list.
std::unique_ptr<ExceptionEntry> ExceptionEntry::clone() const {
    auto copy = makeOwned<ExceptionEntry>();
    copy->phonemic = phonemic;
    copy->orthographic = orthographic;
    copy->category = category;
    copy->lemma = lemma;
    copy->metaKeys = metaKeys;
    copy->audio = audio;
    copy->languageCode = languageCode;
    copy->countryCode = countryCode;
    copy->scope = scope;
    copy->prefer = prefer;
    if (next)
        copy->next = next->clone();
    return copy;
}

// Compares whole blank-separated tokens: "noun verb" and "adverb verb" share one, "verb" and
// "adverb" do not. A null or blank argument shares nothing.
int sharesToken(const char *a, const char *b) {
    if (!a || !b)
        return 0;
    for (const char *p = a; *p;) {
        while (*p == ' ')
            ++p;
        const char *end = p;
        while (*end && *end != ' ')
            ++end;
        size_t n = static_cast<size_t>(end - p);
        // Trailing blanks leave an empty token, which must not count as a match.
        if (n > 0) {
            for (const char *q = b; *q;) {
                while (*q == ' ')
                    ++q;
                const char *qend = q;
                while (*qend && *qend != ' ')
                    ++qend;
                if (static_cast<size_t>(qend - q) == n && std::memcmp(p, q, n) == 0)
                    return 1;
                q = qend;
            }
        }
        p = end;
    }
    return 0;
}

ExceptFile::ExceptFile(const Reporter *module, bool strict, int32_t encoding,
                       const Charset *charset, const MetaTableRef *metaTable, Callback *callback,
                       const char *fileName)
    : stream(module, strict), module(module), strict(strict), encoding(encoding), charset(charset),
      metaTable(metaTable), callback(callback), fileName(fileName ? fileName : "") {}

ExceptFile::~ExceptFile() {
    clear();
}

// Opens path, while name, if given, only replaces it as the source of the base URI. Returns 0 on
// success, a nonzero result of readFile as it is, and -1 when the database cannot be opened or
// reading ends in ERR_WARNING. Other codes thrown while loading are passed on after the lists and
// the stream are released.
int ExceptFile::loadUserdic(const char *path, const char *name, int32_t lexiconId) {
    if (db)
        fail(module, ERR_MISUSE, "Exceptions are already loaded");
    if (!path)
        fail(module, ERR_MISUSE, "No userdic file parameter.");
    Uri base;
    if (!directoryBase(base))
        fail(module, ERR_MISUSE, "failed to get the pathname of the current working directory");
    try {
        stream.open(path);
        std::string converted(name ? name : path);
        if (converted.size() > 260)
            converted.resize(260);
        std::replace(converted.begin(), converted.end(), '\\', '/');
        // Without this case the letter before the colon would read as a URI scheme; "C:\lex\a.xml"
        // becomes "file:/C:/lex/a.xml".
        const bool drive = converted.size() >= 3 && std::isalpha(uint8_t(converted[0])) &&
                           converted[1] == ':' && converted[2] == '/';
        std::string reference = drive ? "file:/" + converted : std::string(name ? name : path);
        // Three attempts in order: the reference as given, its encoded form, and at last the
        // working directory alone, so that baseUri is set in any case.
        if (resolveUri(baseUri, reference.c_str(), base) != 0) {
            // A plain path holding characters a URI may not: its encoded form.
            std::string encoded;
            percentEncode(reference, URI_PATH_CHARACTERS, encoded);
            if (resolveUri(baseUri, encoded.c_str(), base) != 0)
                baseUri = base;
        }
        // These steer lookup and must start afresh for each load: flags selects the variants to
        // try, and a maxPieces of 0 makes lookup gather no words.
        flags = 0;
        maxWords = 0;
        maxPieces = 0;
        id = lexiconId;
        db = hashdb_open(nullptr, DATABASE_BUCKETS, HASHDB_TRUNCATE, 0, nullptr, nullptr);
        if (!db) {
            stream.close();
            return -1;
        }
        int result = readFile(fileName.c_str());
        if (result != 0) {
            clear();
            stream.close();
            return result;
        }
        // Applied only after reading, and resolved against the base found above, so a relative
        // xmlBase works too. One that does not resolve leaves baseUri as it was.
        if (xmlBase) {
            Uri resolved;
            if (resolveUri(resolved, xmlBase, baseUri) == 0)
                baseUri = resolved;
        }
        // Must come before the index is built: the index keeps raw list pointers, and this step
        // destroys the lists it empties.
        dropInternalEntries();
        buildIndex();
        stream.close();
        return 0;
    } catch (int code) {
        clear();
        stream.close();
        if (code == ERR_WARNING)
            return -1;
        throw;
    }
}

// Counts the entries held directly by the lists; those reachable only through next are not
// included.
size_t ExceptFile::entryCount() const {
    size_t n = 0;
    for (const auto &list : lists)
        n += list->size();
    return n;
}

EntryList *ExceptFile::findList(const uint8_t *key, size_t length) const {
    if (!db)
        return nullptr;
    HashDatum value = hashdb_fetch(db, {key, length});
    // The stored value is the address of a list, so any other size, as for an absent key, means
    // there is no list.
    if (value.length != sizeof(StoredList *))
        return nullptr;
    StoredList *list;
    std::memcpy(&list, value.data, sizeof list);
    return list;
}

// Registers an empty list under the key. The caller must have checked that the key is new, as
// appendEntry does with findList.
EntryList *ExceptFile::createList(const std::string &key) {
    if (!db || key.empty() || key.size() > MAX_KEY_LENGTH)
        return nullptr;
    auto list = makeOwned<StoredList>();
    list->key = key;
    // The list lives on the heap, so this address stays valid while the vector of lists grows.
    StoredList *address = list.get();
    uint8_t value[sizeof address];
    std::memcpy(value, &address, sizeof address);
    lists.push_back(std::move(list));
    if (hashdb_store(db, {reinterpret_cast<const uint8_t *>(key.data()), key.size()},
                     {value, sizeof value}, 0) != 0) {
        // A list the database does not know could never be found, so it is given up again.
        lists.pop_back();
        return nullptr;
    }
    return address;
}

// Entries with the same key stay in the order they were appended, which is also the order lookup
// chains them in. On failure the entry is destroyed with the parameter.
bool ExceptFile::appendEntry(const std::string &key, std::unique_ptr<ExceptionEntry> entry) {
    EntryList *list = findList(reinterpret_cast<const uint8_t *>(key.data()), key.size());
    if (!list)
        list = createList(key);
    if (!list)
        return false;
    list->push_back(std::move(entry));
    return true;
}

// Internal entries can be found while the file is read and are gone afterwards. A list left empty
// goes too, along with its key.
void ExceptFile::dropInternalEntries() {
    std::erase_if(lists, [&](const std::unique_ptr<StoredList> &stored) {
        StoredList &list = *stored;
        std::erase_if(list, [](const std::unique_ptr<ExceptionEntry> &entry) {
            return entry->scope == SCOPE_INTERNAL;
        });
        if (!list.empty())
            return false;
        // The key must leave the database while the list still exists, since its bytes are read
        // from the list and the stored address is about to dangle.
        hashdb_delete(db, {reinterpret_cast<const uint8_t *>(list.key.data()), list.key.size()});
        return true;
    });
}

// Leaves the file empty and ready for another load; a null db is also what makes lookup and
// findList return nothing.
void ExceptFile::clear() {
    index.clear();
    prefixFilter.clear();
    lists.clear();
    if (db) {
        hashdb_close(db);
        db = nullptr;
    }
}

// Trims the text in place, turns each inner run of blanks into one space and returns the new
// length. A run of alphanumerics is one piece, and so is each other character and each inner gap:
// "  New  York-2 " becomes "New York-2" with 2 words and 5 pieces (New, gap, York, hyphen, 2).
size_t ExceptFile::normaliseKeyText(char *text, size_t length, int *words, int *pieces) const {
    size_t out = 0;
    bool lastUndecodable = false;
    int wordCount = 1;
    int pieceCount = 0;
    bool inBlank = false, inAlnum = false, started = false;
    for (size_t i = 0; i < length;) {
        size_t n;
        uint32_t c = decodeIn(charset, text + i, length - i, &n);
        // A blank is only noted here and written once another character follows, which is how
        // leading and trailing blanks vanish.
        if (uisspace(c)) {
            if (started)
                inBlank = true;
            inAlnum = false;
            i += n;
            continue;
        }
        if (inBlank) {
            text[out++] = ' ';
            ++wordCount;
            ++pieceCount;
            inBlank = false;
        }
        lastUndecodable = c == UNDECODABLE;
        bool alnum = uisalnum(c) != 0;
        if (!alnum || !inAlnum)
            ++pieceCount;
        inAlnum = alnum;
        started = true;
        // Source and target may overlap; the write position never passes the read position, as a
        // gap of at least one byte shrinks to one.
        std::memmove(text + out, text + i, n);
        out += n;
        i += n;
    }
    // The bytes freed at the end become blanks, so the buffer keeps its full length without stale
    // characters.
    std::fill(text + out, text + length, ' ');
    // The flag is set anew by each non-blank character, so only the last one decides; an
    // undecodable byte before it is kept.
    if (lastUndecodable)
        fail(module, ERR_CONFIG, "error in charset conversion '%.*s'", static_cast<int>(out),
             shown(text));
    if (words)
        *words = out ? wordCount : 0;
    if (pieces)
        *pieces = pieceCount;
    return out;
}

// Makes the same judgement as normaliseKeyText without changing the text; an empty or blank text
// counts as decodable.
bool ExceptFile::lastCharacterDecodes(const char *text, size_t length) const {
    bool decodes = true;
    for (size_t i = 0; i < length;) {
        size_t n;
        uint32_t c = decodeIn(charset, text + i, length - i, &n);
        if (!uisspace(c))
            decodes = c != UNDECODABLE;
        i += n;
    }
    return decodes;
}

// Rewrites the key in place from offset on. When it returns false, the characters before the
// failing one are already in lower case.
bool ExceptFile::toLowerCase(std::string &key, size_t offset) const {
    for (size_t i = offset; i < key.size();) {
        size_t n;
        uint32_t c = decodeIn(charset, key.data() + i, key.size() - i, &n);
        uint32_t lower = utolower(c);
        if (lower != c) {
            char encoded[4];
            size_t m = 0;
            if (charset->isUtf8()) {
                m = static_cast<size_t>(utf8Encode(lower, encoded, sizeof encoded));
            } else if (uint8_t b = charset->unicodeToChar(lower)) {
                encoded[0] = static_cast<char>(b);
                m = 1;
            }
            // The lower case has to fill exactly the bytes of the original. A length of 0 means
            // the charset cannot write it, and a three-byte character with a one-byte lower case
            // fails as well.
            if (m != n) {
                module->reportError("%s (%d): \"%.*s\" error in lower case conversion",
                                    "modules/services/exception_lexicon.cpp", __LINE__,
                                    static_cast<int>(key.size() - offset),
                                    shown(key.c_str() + offset));
                return false;
            }
            std::memcpy(key.data() + i, encoded, n);
        }
        i += n;
    }
    return true;
}

void ExceptFile::removeDiacritics(std::string &key, size_t offset) const {
    if (offset > key.size())
        return;
    size_t length = key.size() - offset;
    charset->removeDiacritics(key.data() + offset, &length);
    key.resize(offset + length);
}

// Returns 1 when the whole text was converted, 0 when conversion stopped at a position, which then
// goes to stop, and -1 otherwise. The text is cut to the converted length in all three cases.
int ExceptFile::fromUtf8(std::string &text, size_t *stop) const {
    size_t length = text.size();
    size_t position = SIZE_MAX;
    int result = charset->fromUtf8(text.data(), &length, &position);
    text.resize(length);
    if (position != SIZE_MAX) {
        if (stop)
            *stop = position;
        return 0;
    }
    return result == 1 ? 1 : -1;
}

// Returns the number of bytes written. Unlike toLowerCase it writes to a separate buffer, so a
// lower case of another length is no problem.
size_t ExceptFile::lowerCopy(const char *text, size_t length, char *out, size_t room) const {
    size_t o = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            // Every charset writes ASCII as itself.
            if (o >= room)
                return o;
            out[o++] = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
            ++i;
            continue;
        }
        size_t m;
        uint32_t c = decodeIn(charset, text + i, length - i, &m);
        uint32_t lower = c == UNDECODABLE ? c : utolower(c);
        char encoded[4];
        size_t e = 0;
        if (lower != c && charset->isUtf8()) {
            e = static_cast<size_t>(utf8Encode(lower, encoded, sizeof encoded));
        } else if (lower != c) {
            if (uint8_t b = charset->unicodeToChar(lower)) {
                encoded[0] = static_cast<char>(b);
                e = 1;
            }
        }
        // A lower case that cannot be written keeps the character: the variant only misses.
        const char *from = e ? encoded : text + i;
        size_t size = e ? e : m;
        // A character that does not fit whole ends the copy, so the output is never cut inside
        // one.
        if (o + size > room)
            return o;
        std::memcpy(out + o, from, size);
        o += size;
        i += m;
    }
    return o;
}

namespace {

// The index hash of a key leaves its variant byte out, so that the variants of one text share
// a probe; never 0, the mark of an empty slot.
uint64_t indexHash(const uint8_t *key, size_t length) {
    // Byte 0, the say-as length, does enter the hash; only byte 1 is skipped.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i)
        if (i != 1)
            h = (h ^ key[i]) * 1099511628211ull;
    return (h ^ (h >> 29)) | 1;
}

constexpr uint64_t PREFIX_SEED = 1469598103934665603ull;

// Extends the hash of a prefix by one byte, so all prefixes of a word cost a single pass over it.
uint64_t prefixStep(uint64_t h, uint8_t byte) {
    return (h ^ byte) * 1099511628211ull;
}

uint64_t prefixFinal(uint64_t h) {
    return h ^ (h >> 31);
}

// Picks two bits of a 64-bit word from the low 12 bits of the hash: 0x0C5 gives bits 5 and 3. The
// word itself is chosen from bit 12 upwards, so the two choices do not repeat each other.
uint64_t prefixBits(uint64_t f) {
    return (uint64_t(1) << (f & 63)) | (uint64_t(1) << ((f >> 6) & 63));
}

} // namespace

// Sizes the table to a power of two with at least two slots per list, so 5000 lists get 16384. At
// least half the slots stay empty, which is what ends the probing loops here and in findVariants.
void ExceptFile::buildIndex() {
    size_t size = 16;
    while (size < 2 * lists.size())
        size *= 2;
    index.assign(size, IndexSlot());
    indexMask = size - 1;
    for (const auto &list : lists) {
        const uint64_t h =
            indexHash(reinterpret_cast<const uint8_t *>(list->key.data()), list->key.size());
        size_t i = h & indexMask;
        while (index[i].hash)
            i = (i + 1) & indexMask;
        index[i] = {h, list.get()};
    }

    // Every byte prefix of every key's first word: a candidate can only match when its first
    // piece, in some variant, is one of them (a piece holds no blank, and a candidate ends only
    // where a piece ends).
    size_t prefixes = 0;
    for (const auto &list : lists) {
        // The text starts behind the two header bytes and the say-as data, whose length is byte 0.
        const size_t start = 2 + static_cast<uint8_t>(list->key[0]);
        const size_t space = list->key.find(' ', start);
        prefixes += (space == std::string::npos ? list->key.size() : space) - start;
    }
    size_t words = 16;
    // Aims at four prefixes or fewer per word, up to 2^18 words: 100000 prefixes give 32768 words.
    // Beyond the limit the filter only lets more candidates through.
    while (words * 4 < prefixes && words < (size_t(1) << 18))
        words *= 2;
    prefixFilter.assign(words, 0);
    prefixMask = words - 1;
    for (const auto &list : lists) {
        const std::string &key = list->key;
        uint64_t h = PREFIX_SEED;
        for (size_t i = 2 + static_cast<uint8_t>(key[0]); i < key.size() && key[i] != ' '; ++i) {
            h = prefixStep(h, static_cast<uint8_t>(key[i]));
            const uint64_t f = prefixFinal(h);
            prefixFilter[(f >> 12) & prefixMask] |= prefixBits(f);
        }
    }
}

// False is certain, true is only a maybe, because different prefixes can set the same bits. The
// filter knows neither variant nor say-as data, so a true may come from a key of another kind.
bool ExceptFile::mayStartKey(const char *piece, size_t length) const {
    uint64_t h = PREFIX_SEED;
    for (size_t i = 0; i < length; ++i)
        h = prefixStep(h, static_cast<uint8_t>(piece[i]));
    const uint64_t f = prefixFinal(h);
    const uint64_t bits = prefixBits(f);
    return (prefixFilter[(f >> 12) & prefixMask] & bits) == bits;
}

// Finds the list of the lowest variant whose bit is set in variants. The variant byte in key is
// ignored, but the key must hold both header bytes.
EntryList *ExceptFile::findVariants(const uint8_t *key, size_t length, unsigned variants) const {
    if (index.empty()) {
        // While the file is read: the database itself, one variant after the other.
        uint8_t probe[MAX_KEY_LENGTH + 1];
        std::memcpy(probe, key, length);
        for (uint8_t v = 0; v < 4; ++v) {
            if (!(variants & (1u << v)))
                continue;
            probe[1] = v;
            if (EntryList *list = findList(probe, length))
                return list;
        }
        return nullptr;
    }
    const uint64_t h = indexHash(key, length);
    StoredList *best = nullptr;
    for (size_t i = h & indexMask; index[i].hash; i = (i + 1) & indexMask) {
        const IndexSlot &slot = index[i];
        // Comparing hash and length first spares most slots the look at their key bytes.
        if (slot.hash != h || slot.list->key.size() != length)
            continue;
        const std::string &stored = slot.list->key;
        const uint8_t v = static_cast<uint8_t>(stored[1]);
        if (v > 3 || !(variants & (1u << v)) || stored[0] != static_cast<char>(key[0]) ||
            std::memcmp(stored.data() + 2, key + 2, length - 2) != 0)
            continue;
        // Variants of one text lie in the same probe run in no fixed order, so the run is followed
        // to its empty slot before the lowest is known.
        if (!best || v < static_cast<uint8_t>(best->key[1]))
            best = slot.list;
    }
    return best;
}

// Returns the first entry of the best group for the longest matching candidate, with the rest of
// that group behind it through chain. The links hold until the next lookup that reaches the same
// list, and the entries stay owned by the file.
ExceptionEntry *ExceptFile::lookup(const char *const *words, const char *categories,
                                   const PendingWord *const *pieces, int count, const char *sayAs,
                                   size_t sayAsLength, int *matchedCount, std::string *matchedText,
                                   int level) {
    if (!db || !words || count <= 0 || lists.empty())
        return nullptr;
    // Rejects most texts before any candidate is built. The test needs a first word without a
    // space, since the filter holds prefixes of first words only, and it is passed over while the
    // filter is still empty.
    if (!prefixFilter.empty() && words[0] && !std::strchr(words[0], ' ')) {
        const char *first = words[0];
        const size_t n = std::strlen(first);
        if (n == 0 || n > MAX_CANDIDATE_TEXT)
            return nullptr;
        bool possible = mayStartKey(first, n);
        char folded[MAX_CANDIDATE_TEXT + 1];
        char plain[MAX_CANDIDATE_TEXT + 1];
        size_t m = n;
        // Each form a key may have is tried, as rejecting on the written form alone would lose
        // keys stored in lower case or without diacritics.
        if (!possible && (flags & EXCEPT_LOWER_KEYS))
            possible = mayStartKey(folded, lowerCopy(first, n, folded, MAX_CANDIDATE_TEXT));
        if (!possible && (flags & EXCEPT_DIACRITIC_KEYS)) {
            std::memcpy(plain, first, n);
            charset->removeDiacritics(plain, &m);
            possible = mayStartKey(plain, m);
            if (!possible && (flags & EXCEPT_LOWER_KEYS))
                possible = mayStartKey(folded, lowerCopy(plain, m, folded, MAX_CANDIDATE_TEXT));
        }
        if (!possible)
            return nullptr;
    }
    // Both sets of offsets grow together and never shrink, so repeated lookups reuse the memory.
    if (keyOffsets.size() < static_cast<size_t>(count)) {
        keyOffsets.resize(static_cast<size_t>(count));
        for (auto &offsets : variants.offsets)
            offsets.resize(static_cast<size_t>(count));
    }

    // The candidate text, word by word, and its case and diacritic variants as the database
    // has keys of them (each character changes on its own, so prefixes stay prefixes).
    char text[MAX_CANDIDATE_TEXT + 1];
    size_t length = 0;
    const bool lowerKeys = flags & EXCEPT_LOWER_KEYS;
    const bool plainKeys = flags & EXCEPT_DIACRITIC_KEYS;
    Variants &var = variants;
    var.length[0] = var.length[1] = var.length[2] = 0;
    // Appends one piece to each variant in use: 0 is lower case, 1 is without diacritics, 2 is
    // both, made by lowering the stripped piece. Text beyond the key length is dropped.
    auto addVariants = [&](const char *piece, size_t n) {
        char plain[MAX_KEY_LENGTH + 1];
        size_t m = std::min(n, MAX_KEY_LENGTH);
        if (lowerKeys)
            var.length[0] +=
                lowerCopy(piece, m, var.text[0] + var.length[0], MAX_KEY_LENGTH - var.length[0]);
        if (plainKeys) {
            std::memcpy(plain, piece, m);
            charset->removeDiacritics(plain, &m);
            size_t room = MAX_KEY_LENGTH - var.length[1];
            std::memcpy(var.text[1] + var.length[1], plain, std::min(m, room));
            var.length[1] += std::min(m, room);
            if (lowerKeys)
                var.length[2] += lowerCopy(plain, m, var.text[2] + var.length[2],
                                           MAX_KEY_LENGTH - var.length[2]);
        }
    };
    int gathered = 0;
    int idleBlanks = 0; // blank words that added nothing
    int spaces = 0;
    for (int i = 0; i < count; ++i) {
        const char *word = words[i];
        // Blank words that added nothing do not use up the piece limit. With a limit of 3, the
        // words "New", " ", " ", "York" all get in and still give "New York".
        if (!word || !*word || gathered >= maxPieces + idleBlanks)
            break;
        size_t n = std::strlen(word);
        bool blank = true;
        if (pieces) {
            blank = pieces[i]->blank;
        } else {
            for (size_t j = 0; j < n && blank;) {
                size_t k;
                blank = uisspace(decodeIn(charset, word + j, n - j, &k)) != 0;
                j += k;
            }
        }
        if (blank) {
            // Keys begin with a non-blank character, so no candidate can start here.
            if (i == 0)
                return nullptr;
            if (length > 0 && text[length - 1] == ' ') {
                ++idleBlanks;
            } else {
                // One more blank would start a word beyond the longest key: with maxWords 2 the
                // first blank passes and the second stops the gathering.
                if (maxWords > 0 && spaces + 1 >= maxWords)
                    break;
                if (length + 1 > MAX_CANDIDATE_TEXT)
                    break;
                text[length++] = ' ';
                addVariants(" ", 1);
                ++spaces;
            }
        } else {
            // A piece holds no blank, so it stands in the candidate as it is.
            bool boundary = pieces && i > 0 &&
                            ((pieces[i]->flags & PIECE_LNGST_FIRST) ||
                             (pieces[i - 1]->flags & PIECE_LNGST_LAST));
            // A boundary between pieces counts as a space even where the text has none, unless one
            // has just been written.
            bool space = boundary && length > 0 && text[length - 1] != ' ';
            if (length + n + (space ? 1 : 0) > MAX_CANDIDATE_TEXT)
                break;
            if (space) {
                text[length++] = ' ';
                addVariants(" ", 1);
            }
            std::memcpy(text + length, word, n);
            length += n;
            addVariants(word, n);
        }
        // Records where the candidate ends after this word, in the written text and in each
        // variant, whose lengths can differ. Shorter candidates are then cut from the same
        // buffers.
        keyOffsets[static_cast<size_t>(i)] = static_cast<uint16_t>(length);
        for (int v = 0; v < 3; ++v)
            var.offsets[v][static_cast<size_t>(i)] = static_cast<uint16_t>(var.length[v]);
        ++gathered;
    }
    int usable = gathered;
    if (pieces) {
        // Pieces are used only up to the first one above the requested level, even if lower ones
        // follow it.
        usable = 0;
        while (usable < gathered && pieces[usable]->level <= level)
            ++usable;
    }

    uint8_t key[MAX_KEY_LENGTH + 1];
    const size_t saved = sayAs ? std::min(sayAsLength, MAX_SAYAS_DATA) : 0;
    // Keys with say-as data go first over all lengths, so a say-as key for "12" wins over a plain
    // key for "12 34".
    for (int pass = 0; pass < 2; ++pass) {
        size_t L = 0;
        if (pass == 0) {
            if (!(flags & EXCEPT_SAYAS_KEYS) || saved == 0)
                continue;
            L = saved;
        }
        // From the longest candidate down, so the first hit is the longest within its pass.
        for (int k = usable - 1; k >= 0; --k) {
            if (pieces && (pieces[k]->flags & PIECE_LNGST_INNER))
                continue;
            size_t n = keyOffsets[static_cast<size_t>(k)];
            // Normalised keys do not end in a blank, so a candidate that does cannot match. The
            // length limit also keeps L within the one byte that stores it.
            if (n == 0 || L + 2 + n >= 256 || text[n - 1] == ' ')
                continue;
            key[0] = static_cast<uint8_t>(L);
            if (L)
                std::memcpy(key + 2, sayAs, L);
            // The variants in their order; those of identical text share one probe.
            auto variantText = [&](uint8_t v, size_t *m) -> const char * {
                if (v == 0) {
                    *m = n;
                    return text;
                }
                *m = var.offsets[v - 1][static_cast<size_t>(k)];
                return var.text[v - 1];
            };
            unsigned allowed = 1;
            if (flags & EXCEPT_LOWER_KEYS)
                allowed |= 1u << VARIANT_LOWER;
            if (flags & EXCEPT_DIACRITIC_KEYS)
                allowed |= 1u << VARIANT_NO_DIACRITICS;
            if ((flags & EXCEPT_LOWER_KEYS) && (flags & EXCEPT_DIACRITIC_KEYS))
                allowed |= 1u << (VARIANT_LOWER | VARIANT_NO_DIACRITICS);
            EntryList *list = nullptr;
            unsigned tried = 0;
            for (uint8_t v = 0; v < 4 && !list; ++v) {
                if (!(allowed & (1u << v)) || (tried & (1u << v)))
                    continue;
                size_t m;
                const char *variant = variantText(v, &m);
                if (m == 0 || L + 2 + m > MAX_KEY_LENGTH) {
                    tried |= 1u << v;
                    continue;
                }
                unsigned mask = 1u << v;
                // If lower keys exist, "paris" equals its own lower case, so variants 0 and 1 go
                // into one mask and one probe; "Paris" needs a probe for each.
                for (uint8_t w = v + 1; w < 4; ++w) {
                    size_t o;
                    if ((allowed & (1u << w)) && !(tried & (1u << w))) {
                        const char *other = variantText(w, &o);
                        if (o == m && std::memcmp(other, variant, m) == 0)
                            mask |= 1u << w;
                    }
                }
                tried |= mask;
                key[1] = v;
                std::memcpy(key + 2 + L, variant, m);
                list = findVariants(key, 2 + L + m, mask);
            }
            // The search stops at the first variant that has a list. If the filters below then
            // reject all its entries, the next shorter candidate is tried, not the remaining
            // variants.
            if (!list)
                continue;

            // Entry selection: the first non-empty group of 1 to 4.
            bool filter = categories != nullptr;
            for (int j = 0; pieces && j <= k && !filter; ++j)
                filter = !pieces[j]->tag.isNull();
            ExceptionEntry *heads[4] = {}, *tails[4] = {};
            for (auto &stored : *list) {
                ExceptionEntry *entry = stored.get();
                // Clears the link left by an earlier lookup, even for entries skipped below, so
                // that the new chain ends where it should.
                entry->chain = nullptr;
                if ((flags & EXCEPT_MODE_PHONEMIC_ONLY) &&
                    (entry->phonemic.isNull() || entry->scope == SCOPE_EXTERNAL))
                    continue;
                if ((flags & EXCEPT_MODE_NO_AUDIO) && entry->audio.present())
                    continue;
                int group;
                // Entries with a category that does not fit are dropped, while those without one
                // stay as a fallback. For categories "noun", a noun entry is returned ahead of a
                // preferred entry that has no category.
                if (filter && entry->category) {
                    bool kept;
                    if (categories) {
                        kept = sharesToken(categories, entry->category);
                    } else {
                        // Without categories the filter can only come from a tag, so pieces is set
                        // here. Each tagged piece of the candidate has to share a token with the
                        // entry.
                        kept = true;
                        for (int j = 0; j <= k && kept; ++j)
                            if (pieces[j]->tag)
                                kept = sharesToken(pieces[j]->tag, entry->category);
                    }
                    if (!kept)
                        continue;
                    group = entry->prefer ? 0 : 1;
                } else {
                    group = entry->prefer ? 2 : 3;
                }
                if (tails[group])
                    tails[group]->chain = entry;
                else
                    heads[group] = entry;
                tails[group] = entry;
            }
            for (ExceptionEntry *head : heads) {
                if (!head)
                    continue;
                // Reports the candidate as written, not the variant that matched; the count
                // includes blank words.
                if (matchedText)
                    matchedText->assign(text, n);
                if (matchedCount)
                    *matchedCount = k + 1;
                return head;
            }
        }
    }
    return nullptr;
}

} // namespace tessivane
