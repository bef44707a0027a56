#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

struct Phoneme {
    std::string name;
    int32_t index = 0;
    int32_t phonemeClass = 0;
    int32_t subclass = 0;
    int32_t flags = 0;
    int16_t viseme = 0; // the mouth shape shown while the phoneme sounds
};

// The phoneme set of a voice. Lookups never fail: they give -1 or null.
class PhonemeList {
public:
    PhonemeList() = default;
    PhonemeList(const PhonemeList &) = delete;
    PhonemeList &operator=(const PhonemeList &) = delete;

    // Reads a phoneme alphabet file (see docs/voice-files.md); failures are reported through
    // the owner and thrown (3 for the contents, the file codes otherwise).
    void load(const Reporter *owner, const char *path);
    // Appends a phoneme with the next index.
    void add(const char *name, int32_t phonemeClass, int32_t subclass, int32_t flags,
             int16_t viseme = 0);

    int32_t getPhonemeIndex(const char *name) const;
    const Phoneme *getPhonemeByIndex(int32_t index) const;
    // Exact when the case flag is set, otherwise ignoring ASCII case.
    const Phoneme *getPhoneme(const char *name) const;
    // The same for the name of the first length bytes at name, up to a NUL among them.
    const Phoneme *getPhoneme(const char *name, size_t length) const;
    const Phoneme *findPhonemeByClass(int32_t phonemeClass, int32_t subclass) const;
    int32_t getPhonemeClass(const char *name) const;
    int32_t getPhonemeSubclass(const char *name) const;
    int32_t getPhonemeFlags(const char *name) const;

    int32_t getCount() const { return static_cast<int32_t>(phonemes.size()); }
    uint32_t caseFlag = 0;

private:
    const Phoneme *findExact(const char *name) const;
    // A name of one or two bytes (length), exact or ASCII-lowered (folded), from the short
    // names' chains.
    const Phoneme *findShort(const char *name, size_t length, bool folded) const;
    void addShort(const std::string &name, const Phoneme *phoneme, bool folded);
    const Phoneme *findIgnoringCase(const char *name) const;
    std::vector<std::unique_ptr<Phoneme>> phonemes; // in increasing index order

    // Names looked up by hashing, as readers look up every phoneme of every word.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    template <class V>
    using NameIndex = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    NameIndex<const Phoneme *> byName;                // the first phoneme of each name
    NameIndex<std::vector<const Phoneme *>> byFolded; // the phonemes of each ASCII-lowered name
    bool asciiNames = true;                           // no name holds a byte above 127
    // Names of one or two bytes, which readers look up one symbol at a time, chained by their
    // first byte (second 0 for a one-byte name), the first phoneme of each name only: as
    // written, and ASCII-lowered.
    struct ShortName {
        uint8_t second;
        int32_t next;
        const Phoneme *phoneme;
    };
    int32_t exactShort_[256];
    int32_t foldedShort_[256];
    std::vector<ShortName> shortNames_;
    bool shortReady_ = false;
};

struct MetaEntry {
    uint32_t key = 0;
    std::string name;
};

// A table of hexadecimal keys and names read from a phonemes meta file, shared by every
// module that loads the same file name.
class MetaTable {
public:
    const char *findName(uint32_t key) const;
    uint32_t findKey(const char *name, size_t length) const;
    // Reads the file; the reporting owner is the loading module.
    void read(const Reporter *owner, const char *fileName);

    // The modules that hold this table (taken under the cache's lock).
    int32_t getReferenceCount() const;
    size_t getEntryCount() const { return entries.size(); }
    const std::string &getFileName() const { return fileName; }

private:
    std::string fileName;
    std::vector<MetaEntry> entries;
};

// A module's hold on a shared table.
class MetaTableRef {
public:
    explicit MetaTableRef(const Reporter *owner) : owner(owner) {}
    MetaTableRef(const MetaTableRef &) = delete;
    MetaTableRef &operator=(const MetaTableRef &) = delete;
    ~MetaTableRef();

    const char *findName(uint32_t key) const { return table ? table->findName(key) : nullptr; }
    uint32_t findKey(const char *name, size_t length) const {
        return table ? table->findKey(name, length) : 0;
    }

    const Reporter *owner;
    MetaTable *table = nullptr;
};

class VoiceConfig;
// The phoneme list of a voice, read from its phonemes_alphabet file; null when it names none.
std::unique_ptr<PhonemeList> loadVoicePhonemeList(const VoiceConfig &voice);

// Takes one reference to the cached table of that exact file name, reading it on first use.
// Holders that load the same name at once wait for the one read; failures cache nothing.
void loadPhonemesMeta(MetaTableRef &ref, const char *fileName);
// Drops the reference; the last one frees the table.
void releasePhonemesMeta(MetaTableRef &ref);

} // namespace tessivane
