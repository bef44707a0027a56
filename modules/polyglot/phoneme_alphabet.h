#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane {

// One phoneme of a language's inventory; the id of a phoneme is its row number.
struct PhonemeEntry {
    const char *symbol;   // null on the closing row
    int32_t phonemeClass; // 0 vowel, 1 semivowel, 2 consonant, 3 optional vowel, 4 mark
    int32_t voiceless;
    int32_t place;
    int32_t manner;
};

// Negative codes of transcription marks in phoneme-id sequences.
enum MarkCode : int32_t {
    MARK_NONE = -1,
    MARK_WORD = -2,        // "|"
    MARK_OPEN = -4,        // "("
    MARK_CLOSE = -6,       // ")"
    MARK_ALTERNATIVE = -8, // "/"
    MARK_CHANGE = -10,     // "-"
};

// The mark code of a mark byte, or MARK_NONE.
int32_t markCodeOf(uint8_t c);

struct PhonemeTableRef {
    int32_t languageCode;
    const PhonemeEntry *rows;
    int32_t count;
};
extern const PhonemeTableRef phonemeTables[];
extern const int phonemeTableCount;

class PhonemeAlphabet {
public:
    explicit PhonemeAlphabet(int32_t languageCode) { selectLanguage(languageCode); }
    // An alphabet over the caller's rows, which end with a row without symbol and outlive it.
    PhonemeAlphabet(const PhonemeEntry *rows, char separator);

    void selectLanguage(int32_t languageCode);

    // Id of the first row whose symbol stands at the start of text (NUL-terminated), or -1.
    int32_t find(const char *text) const;
    // The same over a text of the given length, which need not be terminated.
    int32_t find(const char *text, size_t length) const;
    // find over a text of length 1 or more in an alphabet without separator, answered inline
    // where no quote closes a two-byte symbol.
    int32_t findUnseparated(const char *text, size_t length) const {
        return length >= 3 && text[2] == '"' ? find(text, length)
                                             : singleRow[static_cast<uint8_t>(text[0])];
    }
    int32_t index(const char *text) const { return (!text || !*text) ? -1 : find(text); }
    bool compareSymbol(const char *symbol, const char *text) const;
    bool compareSymbol(const char *symbol, const char *text, size_t length) const;

    const char *symbol(int32_t id) const;
    int32_t phonemeClass(int32_t id) const {
        return id < 0 || id >= count ? -1 : table[id].phonemeClass;
    }
    int32_t voiceless(int32_t id) const { return id < 0 || id >= count ? -1 : table[id].voiceless; }
    int32_t place(int32_t id) const { return id < 0 || id >= count ? -1 : table[id].place; }
    int32_t manner(int32_t id) const { return id < 0 || id >= count ? -1 : table[id].manner; }

    // 1 when text is one valid transcription alternative.
    int checkSyntax(const char *text, size_t length) const;
    int compareStrings(const char *a, size_t lengthA, const char *b, size_t lengthB,
                       size_t n) const;

    // Bytes taken by the symbol or mark at text[0], of the remaining length.
    size_t advance(const char *text, size_t remaining) const;

    const PhonemeEntry *entries() const { return table; }
    int32_t size() const { return count; }
    char getSeparator() const { return separator; }

private:
    void buildIndex();

    const PhonemeEntry *table;
    char separator;
    int32_t count = 0;
    // Rows by the first byte of their symbol, in row order, so that find tries only the rows
    // that can match: the first row of each byte, the next row of each row (-1 ends a chain).
    int32_t firstRow[256];
    // Without a separator a one-byte symbol matches where no quote closes a two-byte one: the
    // first such row of each byte, so that find walks a chain only before a quote.
    int32_t singleRow[256];
    std::vector<int32_t> nextRow;
    std::vector<uint32_t> symbolLength;
};

} // namespace tessivane
