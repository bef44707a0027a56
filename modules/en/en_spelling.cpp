/*
 * Turns a token into a string of spoken pieces in a bounded output area. spellWord cuts the token
 * into runs of digits, letters and other characters, and sends each to number words, character
 * names or the letter-to-sound rules, depending on the kind given. The helpers that write take the
 * current end of the text and return the new one, so calls chain and everything lands in one
 * buffer. They go through appendBounded or get the same end pointer, which is how the limit is
 * passed along.
 */
#include "modules/en/en_spelling.h"

#include <algorithm>
#include <cstring>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/en/en_trans_rules.h"

namespace tessivane {

namespace {

const char *const LETTER_BY_LETTER[] = {"_CONSONANTS_", "_INITIALS_", "_ALPHANUM_", "_UC_"};
constexpr const char *SEPARATOR = " | ";
constexpr size_t SEPARATOR_LENGTH = 3;

const Charset &cp1252() {
    return charsetTable[TESSIVANE_CP1252 - 1];
}

// The cutter counts y a consonant, so a word whose only vowel letter is a y (shyly, Flynt) comes
// as consonants; a lower-case y after its first letter makes it a word the rules read.
bool readsAsWord(const char *kind, const char *token) {
    return !std::strcmp(kind, "_CONSONANTS_") && token && *token && std::strchr(token + 1, 'y');
}

// A null kind counts as an ordinary word, as does a consonant token that readsAsWord accepts.
bool namesLetters(const char *kind, const char *token) {
    if (!kind || readsAsWord(kind, token))
        return false;
    for (const char *name : LETTER_BY_LETTER)
        if (!std::strcmp(kind, name))
            return true;
    return false;
}

const EnSpokenNumbers &words(int variant) {
    return enSpokenNumbers[variant == EN_AMERICAN ? 1 : 0];
}

// Works down from millions, calling itself for the count of millions and of thousands. A remainder
// below 100 gets the "and" word first: 1005 is 1, thousand, and, 5, while 1234 is 1, thousand, 2,
// hundred, and, 30, 4. A remainder of 0 ends early, so the zero word is used only for the value 0
// itself.
char *numberWords(int64_t v, const EnSpokenNumbers &w, char *out, char *end) {
    if (v < 0) {
        out = appendBounded(out, end, w.minus);
        v = -v;
    }
    if (v > 999999) {
        out = numberWords(v / 1000000, w, out, end);
        out = appendBounded(out, end, w.million);
        v %= 1000000;
        if (!v)
            return out;
        if (v < 100)
            out = appendBounded(out, end, w.andWord);
    }
    if (v > 999) {
        out = numberWords(v / 1000, w, out, end);
        out = appendBounded(out, end, w.thousand);
        v %= 1000;
        if (!v)
            return out;
        if (v < 100)
            out = appendBounded(out, end, w.andWord);
    }
    if (v >= 100) {
        out = appendBounded(out, end, w.units[v / 100]);
        out = appendBounded(out, end, w.hundred);
        v %= 100;
        if (!v)
            return out;
        out = appendBounded(out, end, w.andWord);
    }
    if (v > 19) {
        // The tens table starts at twenty: 42 takes entry 2, then unit 2. Values up to 19 come
        // straight from units.
        out = appendBounded(out, end, w.tens[v / 10 - 2]);
        v %= 10;
        if (!v)
            return out;
    }
    return appendBounded(out, end, w.units[v]);
}

// A letter run of the rules: a blank, up to a chunk of lower-case letters, apostrophes and
// hyphens, a blank.
class RulesChunk {
public:
    RulesChunk(const Reporter *module, const TransRules &rules, const char *tag, int variant)
        : module(module), rules(rules), tag(tag), variant(variant) {}
    bool full() const { return letters == size_t(EN_RULES_CHUNK); }
    // There is no bounds check here: the caller must test full() and close the chunk first.
    void add(char c) { text[1 + letters++] = c; }
    char *close(char *out, char *end, bool last) {
        // A single character at the end of a run is named instead of going to the rules. This also
        // applies to one left over after a full chunk.
        if (letters == 1 && last) {
            out = characterName(uint8_t(text[1]), variant, out, end);
        } else if (letters) {
            text[1 + letters] = ' ';
            text[2 + letters] = '\0';
            out = transcribeByRules(module, rules, text, tag, out, end);
        }
        // Emptying the chunk lets the same object take the next part of a long run.
        letters = 0;
        return out;
    }

private:
    const Reporter *module;
    const TransRules &rules;
    const char *tag;
    int variant;
    // The 3 extra bytes are the blank in front, set here, and the blank and NUL that close() adds.
    char text[EN_RULES_CHUNK + 3] = " ";
    size_t letters = 0;
};

} // namespace

// Cuts text that does not fit and ends the result with a NUL. With 4 bytes left, "seven" becomes
// "sev". The returned pointer is at that NUL, so the next call overwrites it; a null text adds
// nothing.
char *appendBounded(char *out, char *end, const char *text) {
    if (out >= end)
        return out;
    size_t room = size_t(end - out) - 1;
    size_t n = text ? std::min(std::strlen(text), room) : 0;
    std::memcpy(out, text, n);
    out[n] = '\0';
    return out + n;
}

char *characterName(uint8_t byte, int variant, char *out, char *end) {
    // The American table need only hold the names that differ; a null entry falls back to the
    // common table.
    const char *american = enAmericanCharacterNames[byte];
    return appendBounded(out, end,
                         variant == EN_AMERICAN && american ? american : enCharacterNames[byte]);
}

char *readNumberWords(int64_t value, int variant, char *out, char *end) {
    if (out < end)
        *out = '\0';
    return numberWords(value, words(variant), out, end);
}

char *spellWord(const Reporter *module, const TransRules &rules, const char *token,
                const char *kind, const char *tag, int variant, char *out, char *end) {
    char *const start = out;
    if (out >= end)
        return out;
    *out = '\0';
    const Charset &charset = cp1252();
    auto at = [&](const char *p) { return charset.charToUnicode(uint8_t(*p)); };
    auto isDigit = [&](const char *p) { return *p && uisdigit(at(p)); };
    auto isLetter = [&](const char *p) { return *p && uisalpha(at(p)); };
    const bool letterByLetter = namesLetters(kind, token);
    const char *p = token ? token : "";
    while (*p) {
        if (isDigit(p)) {
            // Exactly two digits without a leading zero are read as a number, such as 42. Runs
            // like 7, 05 or 1234 go digit by digit, and the loop takes the whole run so that the
            // 34 of 1234 is not read as a pair.
            if (*p != '0' && isDigit(p + 1) && !isDigit(p + 2)) {
                out = readNumberWords((p[0] - '0') * 10 + (p[1] - '0'), variant, out, end);
                p += 2;
            } else {
                for (; isDigit(p); p++)
                    out = characterName(uint8_t(*p), variant, out, end);
            }
        } else if (!isLetter(p)) {
            if (!uisspace(at(p)))
                out = characterName(uint8_t(*p), variant, out, end);
            p++;
        } else if (letterByLetter) {
            // Dots inside the run are passed over in silence, so "U.S." gives just the names of U
            // and S.
            for (; isLetter(p) || *p == '.'; p++)
                if (*p != '.')
                    out = characterName(uint8_t(*p), variant, out, end);
        } else {
            RulesChunk chunk(module, rules, tag, variant);
            for (; isLetter(p) || *p == '\'' || *p == '\x92' || *p == '-'; p++) {
                // Testing before adding means that a word of exactly one chunk is closed once, by
                // the call after the loop.
                if (chunk.full())
                    out = chunk.close(out, end, false);
                char c = *p;
                if (c == '\x92')
                    c = '\'';
                else if (c != '\'' && c != '-')
                    c = char(charset.unicodeToChar(utolower(at(p))));
                // If lowering the letter gives 0, the original byte is kept, since a NUL would cut
                // the chunk short.
                chunk.add(c ? c : *p);
            }
            out = chunk.close(out, end, true);
        }
    }
    // The separator after the last piece; a result cut at the end of the area keeps its text.
    size_t n = size_t(out - start);
    // The length test keeps the comparison from reaching back before the start of the output.
    if (n > 2 && n >= SEPARATOR_LENGTH && !std::strcmp(out - SEPARATOR_LENGTH, SEPARATOR)) {
        out -= SEPARATOR_LENGTH;
        *out = '\0';
    }
    return out;
}

} // namespace tessivane
