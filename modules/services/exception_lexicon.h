#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/config_file.h"
#include "kernel/files/hash_db.h"
#include "kernel/items/items.h"
#include "kernel/net/uri.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/callback.h"

namespace tessivane {

struct Charset;

// The largest say-as text a key or an except module keeps.
inline constexpr size_t MAX_SAYAS_DATA = 32;
// Keys are HashDb keys: at most 255 bytes, say-as header included.
inline constexpr size_t MAX_KEY_LENGTH = 255;
// The candidate text a lookup gathers.
inline constexpr size_t MAX_CANDIDATE_TEXT = 253;

// Key variants (byte 1 of a key).
enum KeyVariant : uint8_t {
    VARIANT_AS_WRITTEN = 0,
    VARIANT_LOWER = 1,
    VARIANT_NO_DIACRITICS = 2,
};

// Database summary flags and the lookup modes of the PLS reader's passes.
enum ExceptFileFlags : uint8_t {
    EXCEPT_LOWER_KEYS = 1,
    EXCEPT_DIACRITIC_KEYS = 2,
    EXCEPT_SAYAS_KEYS = 4,
    EXCEPT_MODE_PHONEMIC_ONLY = 0x10, // pass over entries without phonemic or of scope external
    EXCEPT_MODE_NO_AUDIO = 0x20,      // pass over entries with audio
};

// Flags of a pending piece of text.
enum PieceFlags : uint8_t {
    PIECE_LNGST_FIRST = 2,
    PIECE_LNGST_LAST = 4,
    PIECE_LNGST_INNER = 8, // a piece of a LNGST item other than its last
    PIECE_REDUNDANT_BLANK = 0x10,
};

enum EntryScope : int32_t { SCOPE_INTERNAL = 0, SCOPE_EXTERNAL = 1, SCOPE_GLOBAL = 2 };

struct ExceptionAudio {
    OwnedString src; // a URI reference
    OwnedString ref; // a file key of the except module
    float gain = 0.0f;
    float speed = 100.0f;
    float tempo = 100.0f;

    bool present() const { return !src.isNull() || !ref.isNull(); }
};

// What an exception lexicon says about one written form.
struct ExceptionEntry {
    OwnedString phonemic;     // words separated by "##"
    OwnedString orthographic; // words separated by single blanks
    OwnedString category;     // blank-separated roles
    OwnedString lemma;        // several lemmas joined by ";"
    std::vector<uint32_t> metaKeys;
    ExceptionAudio audio;
    int32_t languageCode = 0;
    int32_t countryCode = 0;
    int32_t scope = SCOPE_GLOBAL;
    uint8_t prefer = 0;
    std::unique_ptr<ExceptionEntry> next; // the next part of a multi-part entry
    ExceptionEntry *chain = nullptr;      // the matches of the latest lookup

    void reset();
    // A copy of the entry and of its parts (chain cleared).
    std::unique_ptr<ExceptionEntry> clone() const;
};

// The entries of one key, alternatives in the order they were added.
using EntryList = std::vector<std::unique_ptr<ExceptionEntry>>;

// One piece of text pending in the except module.
struct PendingWord {
    std::string text;
    Item *heldItem = nullptr;  // the item whose last piece this is, still locked
    LngstItem *word = nullptr; // the LNGST item the piece comes from
    uint8_t flags = 0;         // PieceFlags
    OwnedString tag;           // the tag lookups must respect
    int32_t level = 0;         // the lookup level that reserved the piece
    uint64_t serial = 0;       // the order in which the module cut its pieces
    bool blank = false;        // a run of blanks
};

// 1 when the two blank-separated token lists have a token in common.
int sharesToken(const char *a, const char *b);

// One loaded exceptions file: a stream over the file while it is read, then a memory-only
// database of entries keyed by normalised text. Messages go through the owning module.
class ExceptFile {
public:
    ExceptFile(const Reporter *module, bool strict, int32_t encoding, const Charset *charset,
               const MetaTableRef *metaTable, Callback *callback, const char *fileName);
    virtual ~ExceptFile();
    ExceptFile(const ExceptFile &) = delete;
    ExceptFile &operator=(const ExceptFile &) = delete;

    // Reads the open stream into the database; the readers' results are documented there.
    virtual int readFile(const char *fileName) = 0;

    // Opens path, reads it and keeps the entries: 0 loaded, -1 failure reported, otherwise the
    // reader's result (the database is then empty). name is the file's name for its base URI.
    int loadUserdic(const char *path, const char *name, int32_t id);

    // The chain of entries for the longest candidate made of the first words, or null; see
    // the source for the rules. pieces, when given, has count entries.
    ExceptionEntry *lookup(const char *const *words, const char *categories,
                           const PendingWord *const *pieces, int count, const char *sayAs,
                           size_t sayAsLength, int *matchedCount, std::string *matchedText,
                           int level);

    // Trims the text and turns blank runs into one space, counting words and pieces; returns the
    // new length. A text whose last character does not decode is reported and thrown (3).
    size_t normaliseKeyText(char *text, size_t length, int *words, int *pieces) const;
    // The last character that is not blank decodes in the module charset.
    bool lastCharacterDecodes(const char *text, size_t length) const;
    // In-place key variants from a byte offset of the key (the say-as header is skipped).
    // toLowerCase reports a character whose lower case has another length and returns false.
    bool toLowerCase(std::string &key, size_t offset) const;
    void removeDiacritics(std::string &key, size_t offset) const;
    // UTF-8 text into the module charset: 1 whole, -1 something replaced, 0 stopped (stop then
    // holds the output position).
    int fromUtf8(std::string &text, size_t *stop) const;

    // Adds an entry to the list of key, creating the list; false when the key cannot be stored.
    bool appendEntry(const std::string &key, std::unique_ptr<ExceptionEntry> entry);
    // The list of key, or null.
    EntryList *findList(const uint8_t *key, size_t length) const;
    // A new empty list under key; null when the key exists or cannot be stored.
    EntryList *createList(const std::string &key);
    void dropInternalEntries();
    void clear();

    const char *getFileName() const { return fileName.c_str(); }
    int32_t getId() const { return id; }
    uint8_t getMaxPieces() const { return maxPieces; }
    uint8_t getMaxWords() const { return maxWords; }
    uint8_t getFlags() const { return flags; }
    Uri &getBaseUri() { return baseUri; }
    const Reporter *getModule() const { return module; }
    bool isStrict() const { return strict; }
    // The text quoted in a message about the file's content: the text itself, or nothing for a
    // lexicon named by the input, whose content may be any local file.
    const char *shown(const char *text) const { return strict ? text : "..."; }
    size_t entryCount() const;
    // Calls f(key bytes, key length, list) for every key.
    template <class F> void forEachKey(F &&f) {
        for (auto &stored : lists)
            f(stored->key, *stored);
    }

protected:
    struct StoredList : EntryList {
        std::string key;
    };

    ConfigFile stream;
    const Reporter *module;
    bool strict;
    int32_t id = -1;
    int32_t encoding;
    const Charset *charset;
    const MetaTableRef *metaTable;
    Callback *callback;
    std::string fileName;
    HashDb *db = nullptr;
    std::vector<std::unique_ptr<StoredList>> lists; // the database values point at them
    Uri baseUri;
    uint8_t flags = 0;
    uint8_t maxWords = 0;
    uint8_t maxPieces = 0;
    OwnedString xmlBase;

private:
    // A look-up fetches one key per candidate and variant, and nearly all of them are absent:
    // once the file is read, an open-addressing index of the database's keys answers them in
    // one probe of a flat table (the database itself stays the store of the keys).
    void buildIndex();
    // The list of the key in the first of the variants (bits 0 to 3) whose key exists; the
    // variant byte of key is not read.
    EntryList *findVariants(const uint8_t *key, size_t length, unsigned variants) const;
    struct IndexSlot {
        uint64_t hash = 0; // 0 for an empty slot
        StoredList *list = nullptr;
    };
    // The text lower-cased into out (at most room bytes); returns its length.
    size_t lowerCopy(const char *text, size_t length, char *out, size_t room) const;

    std::vector<uint16_t> keyOffsets; // lookup scratch: candidate length through each word
    std::vector<IndexSlot> index;
    size_t indexMask = 0;
    // A bit filter of the byte prefixes of the keys' first words.
    bool mayStartKey(const char *piece, size_t length) const;
    std::vector<uint64_t> prefixFilter;
    size_t prefixMask = 0;
    // Lookup scratch: the candidate lower-cased, without diacritics, and both.
    struct Variants {
        char text[3][MAX_KEY_LENGTH + 1];
        size_t length[3];
        std::vector<uint16_t> offsets[3];
    } variants;
};

// The three readers, in the order the except module tries them.
class ExceptExcFile : public ExceptFile {
public:
    using ExceptFile::ExceptFile;
    // 0 every line accepted; 1 no or unsupported encoding line, a refused line or an unknown
    // directive; -1 say-as data too long.
    int readFile(const char *fileName) override;

    // One entry line (escapes and options of the text form): 0 stored, 1 ignored, 2 directive
    // (name and argument given back), -1 refused, -2 say-as data too long (both reported).
    int parseEntryLine(std::string line, std::string *directive, std::string *argument);
};

class ExceptBinFile : public ExceptFile {
public:
    using ExceptFile::ExceptFile;
    // 0 loaded; 1 another format; 2 content refused; -1 read error or insertion failure.
    int readFile(const char *fileName) override;

private:
    bool readExact(void *out, size_t n);
    // 1 read (null for a zero length), 0 at the end of the file, -1 malformed.
    int readString(OwnedString &out);
};

// The entry check the except module hands to its files: a = the entry, b = the file name;
// returns 1 to reject the entry.
inline int checkEntryThrough(Callback *callback, const ExceptionEntry &entry, const char *name) {
    return callback ? callback->call(const_cast<ExceptionEntry *>(&entry), const_cast<char *>(name),
                                     nullptr)
                    : 0;
}

} // namespace tessivane
