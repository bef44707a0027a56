#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/files/config_file.h"
#include "kernel/net/uri.h"
#include "kernel/text/charset.h"

namespace tessivane {

class Callback;
class LngstItem;

// What the censor module does to the words of an entry.
enum CensorKind : int32_t {
    CENSOR_GOOD = 0,
    CENSOR_MASK = 1,
    CENSOR_REPLACE = 2,
    CENSOR_SCRAMBLE = 3,
};

// The byte in front of every token text and database key: the field compared and its options.
enum CensorTokenType : uint8_t {
    CENSOR_TOKEN_WORD = 0x10,
    CENSOR_TOKEN_LEMMA = 0x20,
    CENSOR_TOKEN_XSC = 0x40,
    CENSOR_OPTION_CASE = 1,       // "/i": compared lower-cased
    CENSOR_OPTION_DIACRITICS = 2, // "/d": compared without diacritics
};

// The sound of a MASK or REPLACE section: a URI as written, or the key of a module file.
struct CensorAudio {
    std::optional<std::string> source;
    std::optional<std::string> fileKey;
    float gain = 0.0f; // decibels
};

struct CensorEntry {
    int32_t kind = CENSOR_GOOD;
    int32_t rank = 0; // content lines read when the entry was made: earlier entries rank lower
    CensorAudio audio;
    // The tokens after the first, each its type byte followed by its text.
    std::vector<std::string> tokens;
};

// A censorship file loaded into memory: its entries by their first token, and the choice of the
// entry that fits the words a module holds. The format itself is read by a subclass.
class CensorFile : public ConfigFile {
public:
    // Keys (type byte and text) longer than this cannot be stored.
    static constexpr size_t MAX_KEY = 255;
    // Word fields this long or longer never match.
    static constexpr size_t MAX_FIELD = 255;

    // owner reports; encoding and charset are the module's; entryCheck is called with the
    // CensorAudio of each MASK or REPLACE section and the file name and answers nonzero to
    // refuse it.
    CensorFile(const Reporter *owner, int32_t encoding, const Charset *charset,
               Callback *entryCheck, const char *fileName);
    ~CensorFile() override;

    // Opens and loads the file: 0, -1 when it cannot be opened, else the format's result (the
    // entries are then dropped). Misuse is reported and thrown (5), as are line overflows (5),
    // lower-case failures (3) and memory (4).
    int open(const char *fileName);
    // The best entry for the pending words, oldest first, or null.
    const CensorEntry *findBest(const LngstItem *const *words, size_t count);
    void clear();

    // Case and diacritics folding in the module charset, in place. lowerCase gives false when a
    // character's lower-case form would not take the same number of bytes.
    bool lowerCase(std::string &text) const;
    void removeDiacritics(std::string &text) const;

    const Uri &getUri() const { return uri; }
    uint8_t getSummaryFlags() const { return summaryFlags; }
    int32_t getLargestTokenCount() const { return largestTokenCount; }
    const char *getFileName() const { return fileName.c_str(); }
    bool isLoaded() const { return loaded; }
    // The entries stored under a key, in file order; null when none.
    const std::vector<std::unique_ptr<CensorEntry>> *entriesOf(std::string_view key) const;

protected:
    // Reads the open file: 0 when every line was accepted, 1 otherwise.
    virtual int load() = 0;

    // lowerCase, reporting and throwing 3 when a character does not fold in place.
    void lowerCaseOrFail(std::string &text) const;
    // Appends a new entry under its first token and returns it; null (reported) when the key is
    // too long to store.
    CensorEntry *storeEntry(const std::string &key, int32_t kind, int32_t rank,
                            const CensorAudio &audio);

    int32_t encoding;
    const Charset *charset;
    Callback *entryCheck;
    std::string fileName;
    Uri uri;
    uint8_t summaryFlags = 0;
    int32_t largestTokenCount = 0;

private:
    // Appends to the candidates every entry of the key whose further tokens match the words.
    bool matchKey(const std::string &key, const LngstItem *const *words, size_t count);
    // The field of a word a token compares with, folded as the token asks; false when missing
    // or too long.
    bool fieldFor(uint8_t type, const LngstItem *word, std::string &out) const;

    std::unordered_map<std::string, std::vector<std::unique_ptr<CensorEntry>>> entries;
    bool loaded = false;
    std::vector<const CensorEntry *> candidates;
};

} // namespace tessivane
