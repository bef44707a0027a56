#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessivane {

class Reporter;
struct HashDb;

// Stamp fields of the English lexicon header.
enum EnLexiconField : int {
    EN_LEX_HUFFMAN_STAMP = 0,
    EN_LEX_ARITHMETIC_STAMP = 1,
    EN_LEX_TRANSLATE_STAMP = 2,
    EN_LEX_RULES_STAMP = 3,
};
constexpr size_t EN_LEX_HEADER_MAX = 76;
constexpr size_t EN_LEX_STAMP_SIZE = 24;

// One decoded record: the tag list and the pronunciation of each tag. Reused from look-up to
// look-up.
struct EnLexiconEntry {
    static constexpr size_t TEXT_SIZE = 255;
    static constexpr size_t MAX_TAG_LIST = 254;
    static constexpr int MAX_TAGS = 16;
    static constexpr uint8_t NO_TEXT = 255;

    char text[TEXT_SIZE];
    char tags[MAX_TAG_LIST + 1];
    uint8_t textStart[MAX_TAGS];
    uint8_t textEnd[MAX_TAGS]; // NO_TEXT: the tag has no text of its own
    int textLength = 0;        // used bytes of text with the NULs; 0: no text
    int tagCount = 0;          // 0: the plain form

    // An empty entry, or null when its storage cannot be had.
    static std::unique_ptr<EnLexiconEntry> allocate();
    static void release(std::unique_ptr<EnLexiconEntry> &entry) { entry.reset(); }

    void clear() {
        textLength = 0;
        tagCount = 0;
    }
    // The text of the first tag equal to tag (the first tag's when none is, or without a
    // tag); the single text of the plain form; null without text. A tag without a text of its
    // own gives the first text.
    const char *textForTag(const char *tag) const;
    // The tag list of the tagged form; null for the plain form.
    const char *tagList() const { return tagCount > 0 ? tags : nullptr; }
    // Fills the entry from a decoded record; false, leaving it empty, when the record is
    // malformed or does not fit.
    bool parse(const uint8_t *record, size_t n);
};

// The English compressed lexicon over a HashDb file. Keys are coded with the English
// ARITHMETIC model, values with the English TRANSLATE table and then the model.
class EnLexicon {
public:
    explicit EnLexicon(const Reporter *owner) : owner(owner) {}
    EnLexicon(const EnLexicon &) = delete;
    EnLexicon &operator=(const EnLexicon &) = delete;
    ~EnLexicon() { close(); }

    // Modes: "w" an existing file read-write, "w+" created empty, "r+" created when missing;
    // anything else (or null) read-only and mapped, the file's store shared with every other
    // lexicon of the process that has it open read-only. 1 open, 0 on failure (reported).
    int open(const char *path, const char *mode);
    // 0, or -1 when a writable store could not be written back (reported).
    int close();
    bool isOpen() const { return store != nullptr; }

    // 1 found, 0 not. A read-only file's chains are checked as look-ups first walk them: one
    // found damaged is reported and fails this and every later look-up with ERR_CONFIG.
    int lookup(const char *word, EnLexiconEntry *entry);
    int contains(const char *word);
    // 0 when the header agrees with text for the field, nonzero otherwise; 1 with nothing open.
    int checkHeader(int field, const char *text) const;
    // 0 written (or nothing to write), 1 refused, else the store's result.
    int writeHeaderField(int field, const char *text);

    // Stores a record under a word (for the compiler). 0 stored; -1 the word cannot be coded;
    // -2 the record does not fit an entry or cannot be coded; -3 the store refused it.
    int storeRecord(const char *word, const uint8_t *record, size_t n);

private:
    bool codeKey(const char *word, size_t n);
    bool headerValid();
    void refuseIfDamaged() const;

    const Reporter *owner;
    HashDb *store = nullptr;
    std::string fileName;
    bool shared = false; // a read-only store held with the other lexicons of the same file
    // Buffers reused from look-up to look-up.
    std::vector<uint8_t> key, translated, expanded;
    std::vector<uint16_t> symbols;
};

// The files whose read-only stores the process's lexicons share now.
size_t sharedEnLexiconFiles();

int openEnLexicon(EnLexicon &lexicon, const char *path, const char *mode);
void closeEnLexicon(EnLexicon &lexicon);
int lookupEnLexicon(EnLexicon &lexicon, const char *word, EnLexiconEntry *entry);
int enLexiconContains(EnLexicon &lexicon, const char *word);
int checkEnLexiconHeader(const EnLexicon &lexicon, int field, const char *text);

} // namespace tessivane
