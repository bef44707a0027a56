/*
 * Compiles readable text sources into binary lexicons and n-gram databases, reads and writes
 * codings as text, and trains new codings from lexicon sources. A compile reads the whole source,
 * parses it into a plain structure, writes the result to a temporary file beside the target,
 * closes it and only then renames it into place, so a failed compile leaves an earlier output
 * untouched. Parsers stop at the first bad line and report it by file name and line number, while
 * the later stages rely on the limits the parsers have checked. Failure travels as a false return,
 * with the message in an optional error string.
 */
#include "modules/polyglot/lexicon_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

#include "kernel/files/hash_db.h"
#include "modules/polyglot/lexicon_entry.h"
#include "modules/polyglot/lexicon_store.h"
#include "modules/polyglot/ngram_model.h"

namespace tessivane {

namespace {

// A line and its number, counted from 1. The text is a view into the string given to sourceLines,
// which therefore has to outlive it.
struct SourceLine {
    int number;
    std::string_view text;
};

// The lines of a text; a carriage return before a line feed is dropped.
std::vector<SourceLine> sourceLines(const std::string &text) {
    std::vector<SourceLine> lines;
    size_t start = 0;
    int number = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            stop--;
        lines.push_back({number++, std::string_view(text).substr(start, stop - start)});
        start = end + 1;
    }
    return lines;
}

std::string where(const std::string &name, int line) {
    return name + " (" + std::to_string(line) + "): ";
}

// Returns false whether or not there is a string to fill, so that a caller can report and leave in
// one statement.
bool setError(std::string *error, const std::string &message) {
    if (error)
        *error = message;
    return false;
}

// The bytes are taken unchanged, since the length limits and the NUL checks of the parsers count
// on them. An empty file is a success with an empty text; the parsers then complain about what it
// lacks.
bool readWhole(const std::string &path, std::string &out, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return setError(error, path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Narrows the view without copying. Only spaces and tabs go, so a stray control byte stays and is
// seen by the checks that follow.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isCommentOrBlank(std::string_view line) {
    std::string_view t = trim(line);
    return t.empty() || t.front() == '#';
}

// "name = value"; false when there is no "=".
bool headerAssignment(std::string_view line, std::string &name, std::string &value) {
    // The first "=" splits the line, so a value may contain others: "a = b=c" gives "a" and "b=c".
    // An empty value is accepted here and left to the caller to judge; an empty name is not.
    size_t at = line.find('=');
    if (at == std::string_view::npos)
        return false;
    name = std::string(trim(line.substr(0, at)));
    value = std::string(trim(line.substr(at + 1)));
    return !name.empty();
}

// Keeps empty fields, because the place of a field tells what it is: "cat\t\tN" gives "cat", ""
// and "N". There is one field more than there are tabs, so the result is never empty.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t at = line.find('\t', start);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// Accepts a decimal number that fills the whole text and lies within both bounds; "12a", "+5", "
// 5" and an empty text are refused. The value is written only on success, so a default already
// stored there survives a failure.
bool parseInteger(std::string_view text, long minimum, long maximum, long *value) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < minimum || v > maximum)
        return false;
    *value = v;
    return true;
}

// Backslash escapes: \\, \t, \n, \r and \xHH.
bool unescape(std::string_view text, std::string &out) {
    // On failure out holds whatever was converted so far, so it may be used only after a true
    // return.
    out.clear();
    for (size_t k = 0; k < text.size(); k++) {
        if (text[k] != '\\') {
            out += text[k];
            continue;
        }
        // Moves on to the character after the backslash; a backslash that ends the text has
        // nothing to escape.
        if (++k >= text.size())
            return false;
        switch (text[k]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // Both digits must lie inside the text. In "\x4A", four bytes long, k is 1 at the "x"
            // and k + 2 is 3, the last index; the digits then give 4 * 16 + 10 = 74. In "\x4" k +
            // 2 equals the size and the escape is refused.
            if (k + 2 >= text.size())
                return false;
            unsigned value = 0;
            for (int d = 1; d <= 2; d++) {
                char c = text[k + d];
                int digit = (c >= '0' && c <= '9')   ? c - '0'
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : -1;
                if (digit < 0)
                    return false;
                value = value * 16 + static_cast<unsigned>(digit);
            }
            out += static_cast<char>(value);
            // Leaves k on the second digit, which the loop's own increment then passes.
            k += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// The counterpart of unescape. Tabs and line ends become \x09, \x0A and \x0D, so the result stays
// on one line and in one tab field, and unescape turns it back into the same bytes. Bytes from
// 0x80 up are written as they are, which keeps UTF-8 text readable.
std::string escape(std::string_view bytes) {
    std::string out;
    // The bytes must be unsigned here: as a signed char, those from 0x80 up would be negative and
    // pass for control characters.
    for (unsigned char c : bytes) {
        if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            // Room for the backslash, the "x", two digits and the terminator.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// A temporary file beside path, removed when the object goes unless kept.
struct TemporaryFile {
    // Empty when the file could not be created; callers test this before they write.
    std::string path;
    bool keep = false;
    explicit TemporaryFile(const std::string &target) {
        // The name starts with the target's own path, so both lie in the same directory and the
        // rename in commit does not have to cross file systems.
        std::string pattern = target + ".partial-XXXXXX";
        // mkstemp creates the file under a name not yet in use and writes that name over the X's.
        // The descriptor is closed at once because the writers open the file again by its path.
        int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            path = pattern;
        }
    }
    ~TemporaryFile() {
        if (!path.empty() && !keep)
            unlink(path.c_str());
    }
    // Moves the finished file over the target, replacing one that exists. Whoever wrote the file
    // has to close it first, or buffered bytes could be absent from what is put in place.
    bool commit(const std::string &target, std::string *error) {
        if (rename(path.c_str(), target.c_str()) != 0)
            return setError(error, target + ": cannot be written");
        // The temporary name is gone after the rename, so the destructor has nothing left to
        // remove. After a failed rename keep stays false and the file is deleted.
        keep = true;
        return true;
    }
};

// Keeps the slash, so a relative name can be appended directly: "data/words" gives "data/". A path
// without a slash gives an empty string, which leaves the name relative to the working directory.
std::string directoryOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The parsed lines of a lexicon source.
struct LexiconSourceEntry {
    int line;
    std::string key;
    // Indexed by LexiconField. Fields left off the end of a line stay empty, just like those
    // written empty between tabs.
    std::string fields[LEX_FIELD_COUNT];
};

// What a lexicon source says, with the defaults that hold when the header is absent or leaves a
// line out.
struct LexiconSource {
    std::string codings = "builtin";
    int codingsLine = 0;
    long window = 3;
    // The order matters: compileLexiconSource adds the index to LEX_TRANS_RULES_STAMP to find the
    // header field.
    std::string stamps[3]; // transrules, tagrules, pronounce
    // Tells a stamp given with an empty value from one not given; the latter is not written to the
    // output at all.
    bool hasStamp[3] = {false, false, false};
    std::vector<LexiconSourceEntry> entries;
};

// In the order of LexiconField, so the tab field at position f is named by index f - 1, the key
// taking position 0.
const char *const kFieldNames[LEX_FIELD_COUNT] = {"transcription", "tag", "lemma", "form"};

// Runs through the sections in one direction, the optional [header] first and then [entries],
// which lasts to the end of the text. A repeated header line replaces the earlier value, but a
// repeated key is an error. On failure source is partly filled and must not be used.
bool parseLexiconSource(const std::string &text, const std::string &name, LexiconSource &source,
                        std::string *error) {
    enum { NONE, HEADER, ENTRIES } section = NONE;
    // The line each key was first given on, for the message about a repeated one.
    std::unordered_map<std::string, int> seen;
    for (const SourceLine &line : sourceLines(text)) {
        std::string at = where(name, line.number);
        if (section == ENTRIES) {
            // Comments are recognised only on lines without a tab, so a key may begin with "#":
            // "#1\tx" is an entry, while "# note" is skipped.
            if (line.text.find('\t') == std::string_view::npos) {
                if (isCommentOrBlank(line.text))
                    continue;
                return setError(error, at + "an entry is a key and its fields separated by tabs");
            }
            // The line has at least one tab here, so there are at least two fields and the range
            // from the second on is valid.
            std::vector<std::string_view> fields = splitTabs(line.text);
            if (fields.size() > 1 + LEX_FIELD_COUNT)
                return setError(error, at + "too many fields (" + std::to_string(fields.size()) +
                                           "): an entry is a key and at most four fields");
            LexiconSourceEntry entry;
            entry.line = line.number;
            entry.key = std::string(fields[0]);
            // The empty key (a line opening with a tab) is what a cut rule's empty group finds.
            if (entry.key.empty() &&
                std::all_of(fields.begin() + 1, fields.end(), [](auto f) { return f.empty(); }))
                return setError(error, at + "the empty key needs a field");
            // The line was not trimmed, so an outer space would silently become part of the key
            // and later lookups without it would miss.
            if (!entry.key.empty() && (entry.key.front() == ' ' || entry.key.back() == ' '))
                return setError(error, at + "key '" + entry.key + "' begins or ends with a blank");
            if (entry.key.find('\0') != std::string::npos)
                return setError(error, at + "key holds a NUL byte");
            for (size_t f = 1; f < fields.size(); f++) {
                // The limit is that of a record, not the larger one of a field in memory. It is
                // what lets fillEntry and the encoding in trainCodings go without a check of their
                // own.
                if (fields[f].size() > LEX_RECORD_FIELD_SIZE)
                    return setError(error, at + kFieldNames[f - 1] + " field is " +
                                               std::to_string(fields[f].size()) +
                                               " bytes long; a field holds at most 255");
                // LexiconEntry hands its fields out as C strings, which a NUL would cut short.
                if (fields[f].find('\0') != std::string_view::npos)
                    return setError(error, at + kFieldNames[f - 1] + " field holds a NUL byte");
                entry.fields[f - 1] = std::string(fields[f]);
            }
            // The map takes a copy of the key, because the entry itself is moved away below and
            // the message still needs it.
            auto [previous, inserted] = seen.emplace(entry.key, line.number);
            if (!inserted)
                return setError(error, at + "key '" + entry.key + "' already given at line " +
                                           std::to_string(previous->second));
            source.entries.push_back(std::move(entry));
            continue;
        }
        if (isCommentOrBlank(line.text))
            continue;
        std::string_view t = trim(line.text);
        if (t == "[header]" && section == NONE) {
            section = HEADER;
            continue;
        }
        // Accepted with or without a header before it, so a source can consist of entries alone.
        if (t == "[entries]") {
            section = ENTRIES;
            continue;
        }
        if (section == NONE)
            return setError(error, at + "expected [header] or [entries]");
        std::string key, value;
        if (!headerAssignment(t, key, value))
            return setError(error, at + "expected a header line 'name = value'");
        if (key == "codings") {
            // loadCodingsNamed looks at the first character of this name, so it must not be empty.
            if (value.empty())
                return setError(error, at + "codings names 'builtin' or a codings file");
            source.codings = value;
            source.codingsLine = line.number;
        } else if (key == "window") {
            // The upper bound is what fits the single byte in which the compiled file stores the
            // window.
            if (!parseInteger(value, 0, 255, &source.window))
                return setError(error, at + "window is a number from 0 to 255");
        } else if (key == "transrules" || key == "tagrules" || key == "pronounce") {
            int k = key == "transrules" ? 0 : key == "tagrules" ? 1 : 2;
            if (value.size() > LEX_STAMP_SIZE)
                return setError(error, at + "stamp '" + value + "' is longer than 24 bytes");
            source.stamps[k] = value;
            source.hasStamp[k] = true;
        } else {
            return setError(error, at + "unknown header line '" + key + "'");
        }
    }
    if (section != ENTRIES)
        return setError(error, name + ": no [entries] section");
    return true;
}

// A relative codings path is taken from the directory of the source, not from the working
// directory, so a source and its codings can be moved together. A codings file that is itself
// called "builtin" can be reached as "./builtin".
bool loadCodingsNamed(const LexiconSource &source, const std::string &sourcePath,
                      OwnedLexiconCodings &codings, std::string *error) {
    if (source.codings == "builtin") {
        codings.setBuiltin();
        return true;
    }
    std::string path = source.codings;
    if (path.front() != '/')
        path = directoryOf(sourcePath) + path;
    // The message of the codings file already names that file and its line; the line of the source
    // that asked for it goes in front.
    std::string message;
    if (!readCodingsFile(path, codings, &message))
        return setError(error, where(sourcePath, source.codingsLine) + message);
    return true;
}

// Clears the entry first, since callers reuse one entry for all lines. The results of setField can
// be ignored: parsed fields hold at most 255 bytes and a field in memory takes 767.
void fillEntry(const LexiconSourceEntry &source, LexiconEntry &entry) {
    entry.clear();
    for (int f = 0; f < LEX_FIELD_COUNT; f++)
        entry.setField(f, source.fields[f].data(), source.fields[f].size());
}

} // namespace

// Collects and checks all lines before it touches codings, so a bad line leaves the caller's
// object as it was. Header lines come first without a heading of their own; the two sections may
// follow in either order and may be resumed.
bool parseCodingsText(const std::string &text, const std::string &name,
                      OwnedLexiconCodings &codings, std::string *error) {
    enum { HEADER, HUFFMAN, TRANSLATE } section = HEADER;
    std::vector<std::string> bits(LEX_SYMBOL_COUNT);
    // Zero means that the symbol has no code yet, which works because lines are numbered from 1.
    // translateLine uses the same convention.
    std::vector<int> codeLine(LEX_SYMBOL_COUNT, 0);
    std::string huffmanStamp, translateStamp;
    std::vector<std::pair<int, std::string>> translations;
    std::vector<int> translateLine(LEX_TRANSLATE_SIZE, 0);
    for (const SourceLine &line : sourceLines(text)) {
        std::string at = where(name, line.number);
        if (isCommentOrBlank(line.text))
            continue;
        std::string_view t = trim(line.text);
        if (t == "[huffman]") {
            section = HUFFMAN;
            continue;
        }
        if (t == "[translate]") {
            section = TRANSLATE;
            continue;
        }
        if (section == HEADER) {
            std::string key, value;
            if (!headerAssignment(t, key, value))
                return setError(error, at + "expected a header line 'name = value'");
            if (key != "huffman-stamp" && key != "translate-stamp")
                return setError(error, at + "unknown header line '" + key + "'");
            if (value.size() > LEX_STAMP_SIZE)
                return setError(error, at + "stamp '" + value + "' is longer than 24 bytes");
            (key == "huffman-stamp" ? huffmanStamp : translateStamp) = value;
            continue;
        }
        // Uses the untrimmed line: "5\t" has to keep its tab to mean an empty substitution, and
        // spaces at either end of a substitution belong to it.
        size_t tab = line.text.find('\t');
        std::string_view first = trim(line.text.substr(0, tab));
        std::string_view rest =
            tab == std::string_view::npos ? std::string_view() : line.text.substr(tab + 1);
        long number;
        if (section == HUFFMAN) {
            // Bits may have blanks around them, unlike substitution texts. A code line without a
            // tab arrives here with an empty rest and is refused below.
            rest = trim(rest);
            if (!parseInteger(first, 0, LEX_SYMBOL_COUNT - 1, &number))
                return setError(error,
                                at + "a code line is a symbol from 0 to 277, a tab and bits");
            if (rest.empty() || rest.size() > 32 ||
                rest.find_first_not_of("01") != std::string_view::npos)
                return setError(error, at + "a code is 1 to 32 bits written with 0 and 1");
            if (codeLine[number])
                return setError(error, at + "symbol " + std::to_string(number) +
                                           " already has a code at line " +
                                           std::to_string(codeLine[number]));
            bits[number] = std::string(rest);
            codeLine[number] = line.number;
        } else {
            std::string value;
            if (!parseInteger(first, 0, LEX_TRANSLATE_SIZE - 1, &number) ||
                tab == std::string_view::npos)
                return setError(error,
                                at + "a substitution line is a code from 0 to 511, a tab and text");
            if (!unescape(rest, value))
                return setError(error, at + "bad escape in the substitution text");
            // Measured after the escapes are resolved, so "\x41" counts as one byte and not four.
            if (value.size() > static_cast<size_t>(LEX_TRANSLATE_MAX_TEXT))
                return setError(error, at + "a substitution text holds at most 64 bytes");
            if (translateLine[number])
                return setError(error, at + "code " + std::to_string(number) +
                                           " already has a substitution at line " +
                                           std::to_string(translateLine[number]));
            translateLine[number] = line.number;
            translations.emplace_back(static_cast<int>(number), value);
        }
    }
    // Without this code no string could be ended, so it is the one symbol that must be present;
    // others may go without.
    if (bits[LEX_END_SYMBOL].empty())
        return setError(error, name + ": the end marker 256 has no code");
    if (!codings.setCodes(bits))
        return setError(error, name + ": the codes are not prefix-free");
    // The object may still hold an earlier table, whose codes would otherwise survive wherever
    // this text gives none.
    codings.clearTranslate();
    for (auto &[code, value] : translations)
        codings.setTranslate(code, value);
    codings.setStamps(huffmanStamp, translateStamp);
    return true;
}

bool readCodingsFile(const std::string &path, OwnedLexiconCodings &codings, std::string *error) {
    std::string text;
    return readWhole(path, text, error) && parseCodingsText(text, path, codings, error);
}

// Writes the form parseCodingsText reads. The opening line is a comment to that parser, and a
// stamp that is empty is written as an empty value, which it accepts.
std::string codingsText(const OwnedLexiconCodings &codings) {
    std::string out = "# Tessivane lexicon codings\n";
    out += "huffman-stamp = " + std::string(codings.codings().huffmanStamp) + "\n";
    out += "translate-stamp = " + std::string(codings.codings().translateStamp) + "\n";
    out += "[huffman]\n";
    for (int s = 0; s < LEX_SYMBOL_COUNT; s++) {
        std::string bits = codings.codeBits(s);
        if (!bits.empty())
            out += std::to_string(s) + "\t" + bits + "\n";
    }
    out += "[translate]\n";
    // hasTranslate decides, not the length of the text: a code with an empty substitution is
    // written and differs from a code without one.
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++)
        if (codings.hasTranslate(c))
            out += std::to_string(c) + "\t" + escape(codings.translateText(c)) + "\n";
    return out;
}

// The source is parsed in full, so a faulty entry makes this fail even when its codings line is
// sound.
bool loadLexiconSourceCodings(const std::string &sourcePath, OwnedLexiconCodings &codings,
                              std::string *error) {
    std::string text;
    LexiconSource source;
    return readWhole(sourcePath, text, error) &&
           parseLexiconSource(text, sourcePath, source, error) &&
           loadCodingsNamed(source, sourcePath, codings, error);
}

// Each key and value is first coded on its own to obtain a precise message, then stored. The
// locals are declared so that the store is destroyed before the temporary file is removed and
// before the codings it was opened with.
bool compileLexiconSource(const std::string &sourcePath, const std::string &outputPath,
                          std::string *error) {
    std::string text;
    LexiconSource source;
    OwnedLexiconCodings codings;
    if (!readWhole(sourcePath, text, error) ||
        !parseLexiconSource(text, sourcePath, source, error) ||
        !loadCodingsNamed(source, sourcePath, codings, error))
        return false;
    TemporaryFile temporary(outputPath);
    if (temporary.path.empty())
        return setError(error, outputPath + ": cannot be written");
    // The smallest power of two that is not below the number of entries, at most 2^28: 1000
    // entries give 1024 buckets, and an empty source gives 1.
    uint32_t buckets = 1;
    while (buckets < source.entries.size() && buckets < (1u << 28))
        buckets <<= 1;
    LexiconStore store(nullptr, nullptr);
    if (!store.open(temporary.path.c_str(), "w+", &codings.codings(), buckets))
        return setError(error, outputPath + ": cannot be written");
    LexiconEntry entry;
    std::vector<uint8_t> coded;
    for (const LexiconSourceEntry &e : source.entries) {
        std::string at = where(sourcePath, e.line);
        const std::string &key = e.key;
        fillEntry(e, entry);
        // Spaces separate the words of a key, so two of them mean three words. Up to that many,
        // the plain key itself is limited to 255 bytes; for longer phrases only the coded length
        // is tested here.
        int blanks = 0;
        for (char c : key)
            blanks += c == ' ';
        if (blanks <= 2 && key.size() > 255)
            return setError(error, at + "key of " + std::to_string(key.size()) +
                                       " bytes: a key of up to three words holds at most 255");
        // A refusal has two causes, told apart by the size of the coded bytes: above 255 the
        // message gives the length, otherwise a byte had no code. The coded bytes serve only this
        // test, as store is handed the plain key and entry.
        if (!store.codeKey(key.data(), key.size(), coded))
            return setError(error, at + "key '" + key + "' cannot be coded" +
                                       (coded.size() > 255 ? " in at most 255 bytes (" +
                                                                 std::to_string(coded.size()) + ")"
                                                           : ": a byte of it has no code"));
        if (!store.codeValue(entry, coded))
            return setError(
                error, at + "entry of '" + key + "' cannot be coded" +
                           (coded.size() > 255
                                ? " in at most 255 bytes (" + std::to_string(coded.size()) + ")"
                                : ": the codings cannot express its bytes"));
        if (store.store(key.data(), key.size(), entry) != 0)
            return setError(error, at + "entry of '" + key + "' cannot be stored");
    }
    // The parser keeps the window within 0 to 255, so the narrowing loses no bits even where char
    // is signed.
    char window = static_cast<char>(source.window);
    store.setHeaderField(LEX_WINDOW_SIZE, &window);
    for (int k = 0; k < 3; k++)
        if (source.hasStamp[k])
            store.setHeaderField(LEX_TRANS_RULES_STAMP + k, source.stamps[k].c_str());
    // Closing can still fail, so its result decides whether the temporary file may replace the
    // target.
    if (store.close() != 0)
        return setError(error, outputPath + ": cannot be written");
    return temporary.commit(outputPath, error);
}

namespace {

// A parsed n-gram source. Symbols, 1-grams, 2-grams and 3-grams all end up as records of one list,
// because they share one database.
struct NgramSource {
    bool group = false;
    // Numbers run from 1 in the order of the symbol lines; 0 is left for the empty middle symbol
    // of a 3-gram.
    std::unordered_map<std::string, uint16_t> ids;
    struct Record {
        int line;
        // Raw bytes, NULs included: the key is either a symbol's text or packed ids, so both must
        // be used with their sizes.
        std::string key, value;
    };
    std::vector<Record> records;
};

// Packs each number into two bytes, the low one first, whatever the machine's byte order: 258
// becomes 02 01. One, two and three ids give keys of 2, 4 and 6 bytes. Scores are packed in the
// same way.
std::string idKey(std::initializer_list<uint16_t> ids) {
    std::string key;
    for (uint16_t id : ids) {
        key += static_cast<char>(id & 255);
        key += static_cast<char>(id >> 8);
    }
    return key;
}

// Stores a score of zero or below as a positive 16-bit number in steps of 1/8192: -1.5 becomes
// 12288. The lowest score that fits is -65535/8192, or -7.9998779296875.
bool parseScore(std::string_view text, uint16_t *stored) {
    double score;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), score);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    double s = std::round(-score * 8192.0);
    // Written as a negated test so that NaN, which from_chars can read and which fails both
    // comparisons, is refused as well.
    if (!(s >= 0 && s <= 65535))
        return false;
    *stored = static_cast<uint16_t>(s);
    return true;
}

// The kind has to be known before any other section, since it decides how many fields a line has
// and what its value holds. [header] is accepted only as the first section, so the kind cannot
// change once records exist.
bool parseNgramSource(const std::string &text, const std::string &name, NgramSource &source,
                      std::string *error) {
    enum { NONE, HEADER, SYMBOLS, UNIGRAMS, BIGRAMS, TRIGRAMS } section = NONE;
    bool kindGiven = false;
    for (const SourceLine &line : sourceLines(text)) {
        std::string at = where(name, line.number);
        if (isCommentOrBlank(line.text))
            continue;
        std::string_view t = trim(line.text);
        // Sections and comments are recognised everywhere by the first character after blanks, so
        // a symbol that opens its line cannot begin with "[" or "#".
        if (t.front() == '[') {
            if (t == "[header]" && section == NONE)
                section = HEADER;
            else if (t == "[symbols]")
                section = SYMBOLS;
            else if (t == "[unigrams]" && source.group)
                section = UNIGRAMS;
            else if (t == "[bigrams]")
                section = BIGRAMS;
            else if (t == "[trigrams]")
                section = TRIGRAMS;
            else
                return setError(error, at + "unexpected section " + std::string(t));
            if (section != HEADER && !kindGiven)
                return setError(error, at + "the [header] must give 'kind = model' or 'kind = "
                                            "group' first");
            continue;
        }
        if (section == NONE)
            return setError(error, at + "expected [header]");
        if (section == HEADER) {
            std::string key, value;
            if (!headerAssignment(t, key, value) || key != "kind" ||
                (value != "model" && value != "group"))
                return setError(error, at + "the header holds one line 'kind = model' or "
                                            "'kind = group'");
            source.group = value == "group";
            kindGiven = true;
            continue;
        }
        // Splits the untrimmed line, so spaces around a symbol are part of it and a tab at the end
        // counts as one more field.
        std::vector<std::string_view> fields = splitTabs(line.text);
        // Finds the id of a symbol among those given so far, so a symbol's line has to come before
        // its first use. With allowUnknown an empty symbol is taken as id 0. The id is set only on
        // success.
        auto symbolOf = [&](std::string_view symbol, bool allowUnknown, uint16_t *id) {
            if (symbol.empty() && allowUnknown) {
                *id = 0;
                return true;
            }
            auto found = source.ids.find(std::string(symbol));
            if (found == source.ids.end())
                return setError(error, at + "symbol '" + std::string(symbol) +
                                           "' is not in the [symbols] section");
            *id = found->second;
            return true;
        };
        if (section == SYMBOLS) {
            size_t expected = source.group ? 1 : 2;
            if (fields.size() != expected)
                return setError(error, at + (source.group ? "a symbol line is the symbol's text"
                                                          : "a symbol line is the symbol's text, "
                                                            "a tab and its unigram score"));
            std::string symbol(fields[0]);
            if (symbol.empty())
                return setError(error, at + "empty symbol");
            if (source.ids.count(symbol))
                return setError(error, at + "symbol '" + symbol + "' given twice");
            // Keeps the ids within 16 bits: the last symbol allowed gets 65535, and one more would
            // wrap round to 0, the id of the empty symbol.
            if (source.ids.size() >= 65535)
                return setError(error, at + "more than 65535 symbols");
            if (symbol.size() > 255)
                return setError(error, at + "a symbol holds at most 255 bytes");
            uint16_t id = static_cast<uint16_t>(source.ids.size() + 1);
            source.ids.emplace(symbol, id);
            // The value of a symbol is its id, two bytes, followed in a model by two bytes of
            // unigram score.
            std::string value = idKey({id});
            if (!source.group) {
                uint16_t unigram;
                if (!parseScore(fields[1], &unigram))
                    return setError(error, at + "a score is a number from 0 to -7.9998779296875");
                value += idKey({unigram});
            }
            source.records.push_back({line.number, symbol, value});
        } else if (section == UNIGRAMS) {
            uint16_t id;
            if (fields.size() != 1)
                return setError(error, at + "a 1-gram line is one symbol");
            if (!symbolOf(fields[0], false, &id))
                return false;
            // A 1-gram is only present or absent, so its value is a single byte. The 2-grams of a
            // group do the same.
            source.records.push_back({line.number, idKey({id}), "\x01"});
        } else if (section == BIGRAMS) {
            uint16_t a, b;
            size_t expected = source.group ? 2 : 3;
            if (fields.size() != expected)
                return setError(error, at + "a 2-gram line is two symbols" +
                                           (source.group ? "" : " and a score") +
                                           ", separated by tabs");
            if (!symbolOf(fields[0], false, &a) || !symbolOf(fields[1], false, &b))
                return false;
            std::string value = "\x01";
            if (!source.group) {
                uint16_t score;
                if (!parseScore(fields[2], &score))
                    return setError(error, at + "a score is a number from 0 to -7.9998779296875");
                value = idKey({score});
            }
            source.records.push_back({line.number, idKey({a, b}), value});
        } else {
            uint16_t a, b, c;
            if (fields.size() != 4)
                return setError(error, at + "a 3-gram line is three symbols and " +
                                           (source.group ? "its data" : "a score") +
                                           ", separated by tabs");
            // Only the middle symbol may be empty: a line "a\t\tb" with its last field makes a key
            // of the ids of a, 0 and b.
            if (!symbolOf(fields[0], false, &a) || !symbolOf(fields[1], true, &b) ||
                !symbolOf(fields[2], false, &c))
                return false;
            std::string value;
            if (source.group) {
                if (!unescape(fields[3], value))
                    return setError(error, at + "bad escape in the 3-gram data");
                // Counted after the escapes are resolved. Empty data is refused, and the longest
                // is one byte short of NGRAM_GROUP_DATA_SIZE.
                if (value.empty() || value.size() >= NGRAM_GROUP_DATA_SIZE)
                    return setError(error, at + "3-gram data holds 1 to 63 bytes");
            } else {
                uint16_t score;
                if (!parseScore(fields[3], &score))
                    return setError(error, at + "a score is a number from 0 to -7.9998779296875");
                value = idKey({score});
            }
            source.records.push_back({line.number, idKey({a, b, c}), value});
        }
    }
    if (!kindGiven)
        return setError(error, name + ": no [header] giving the kind of model");
    return true;
}

} // namespace

// Follows the same stages as compileLexiconSource but writes straight to a hash database. The
// parser looks for repeats only among symbols, so repeated n-grams come to light here, when the
// record is stored.
bool compileNgramSource(const std::string &sourcePath, const std::string &outputPath,
                        std::string *error) {
    std::string text;
    NgramSource source;
    if (!readWhole(sourcePath, text, error) || !parseNgramSource(text, sourcePath, source, error))
        return false;
    TemporaryFile temporary(outputPath);
    if (temporary.path.empty())
        return setError(error, outputPath + ": cannot be written");
    uint32_t buckets = 1;
    while (buckets < source.records.size() && buckets < (1u << 28))
        buckets <<= 1;
    HashDb *db =
        hashdb_open(temporary.path.c_str(), buckets, HASHDB_TRUNCATE, 0644, nullptr, nullptr);
    if (!db)
        return setError(error, outputPath + ": cannot be written");
    // Serves only the message about a key stored twice.
    std::unordered_map<std::string, int> lineOfKey;
    for (const NgramSource::Record &r : source.records) {
        // Both datums borrow the bytes of the record, which stays in source.records for the whole
        // loop.
        HashDatum key{reinterpret_cast<const uint8_t *>(r.key.data()), r.key.size()};
        HashDatum value{reinterpret_cast<const uint8_t *>(r.value.data()), r.value.size()};
        int stored = hashdb_store(db, key, value, 0);
        // A result of 1 is read as a key already present. That may be an n-gram given twice or a
        // symbol whose text equals packed ids: "AB" is the bytes 41 42, the same as the 1-gram key
        // of id 16961.
        if (stored != 0) {
            hashdb_close(db);
            auto previous = lineOfKey.find(r.key);
            return setError(error,
                            where(sourcePath, r.line) +
                                (stored == 1 && previous != lineOfKey.end()
                                     ? "the same key as line " + std::to_string(previous->second) +
                                           " (a symbol's bytes can equal the ids of an n-gram)"
                                     : std::string("cannot be stored")));
        }
        lineOfKey.emplace(r.key, r.line);
    }
    if (hashdb_close(db) != 0)
        return setError(error, outputPath + ": cannot be written");
    return temporary.commit(outputPath, error);
}

// Counts the symbols that the sources would need and derives new Huffman codes from the totals;
// the substitution table is carried over from base, or from the built-in codings when base is
// null. The codings lines of the sources play no part. The object codings must not be *base, as
// its table is cleared before the copy.
bool trainCodings(const std::vector<std::string> &sourcePaths, const OwnedLexiconCodings *base,
                  const std::string &huffmanStamp, OwnedLexiconCodings &codings,
                  std::string *error) {
    OwnedLexiconCodings identity;
    identity.setBuiltin();
    const OwnedLexiconCodings &translate = base ? *base : identity;
    uint64_t counts[LEX_SYMBOL_COUNT] = {};
    std::vector<uint16_t> symbols;
    std::vector<uint8_t> record, translated;
    LexiconEntry entry;
    // Adds one string to the totals. The end symbol is counted once for each string, an empty one
    // included, so it has a count whenever there is an entry.
    auto count = [&](const uint8_t *bytes, size_t n) {
        lexLzCompressInto(bytes, n, symbols);
        for (uint16_t s : symbols)
            counts[s]++;
        counts[LEX_END_SYMBOL]++;
    };
    // Totals run over all sources together. Repeated keys are refused only within one source, so a
    // key found in two of them counts twice.
    for (const std::string &path : sourcePaths) {
        std::string text;
        LexiconSource source;
        if (!readWhole(path, text, error) || !parseLexiconSource(text, path, source, error))
            return false;
        for (const LexiconSourceEntry &e : source.entries) {
            // The key is counted as it stands, while the record below goes through the
            // substitution table first.
            count(reinterpret_cast<const uint8_t *>(e.key.data()), e.key.size());
            fillEntry(e, entry);
            // The result needs no test, since encode fails only for a field longer than a record
            // holds and the parser has refused those.
            entry.encode(record);
            if (!lexTranslateEncode(translate.codings().translate, record.data(), record.size(),
                                    translated))
                return setError(error, where(path, e.line) +
                                           "the TRANSLATE table cannot express this entry");
            count(translated.data(), translated.size());
        }
    }
    uint8_t lengths[LEX_SYMBOL_COUNT];
    huffmanCodeLengths(counts, 24, lengths);
    if (!codings.setCodeLengths(lengths))
        return setError(error, "no code fits the symbol counts");
    codings.clearTranslate();
    for (int c = 0; c < LEX_TRANSLATE_SIZE; c++)
        if (translate.hasTranslate(c))
            codings.setTranslate(c, translate.translateText(c));
    // The table is unchanged and keeps its stamp; only the Huffman codes are new and take the
    // stamp given by the caller.
    codings.setStamps(huffmanStamp, translate.codings().translateStamp);
    return true;
}

// Replaces the file as a whole or not at all. Empty bytes give an empty file, since writing none
// of zero bytes counts as success.
bool writeFileWhole(const std::string &path, const std::string &bytes, std::string *error) {
    TemporaryFile temporary(path);
    if (temporary.path.empty())
        return setError(error, path + ": cannot be written");
    FILE *f = fopen(temporary.path.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only here. The file is
    // closed after a short write too, and the earlier failure is kept.
    if (f && fclose(f) != 0)
        ok = false;
    if (!ok)
        return setError(error, path + ": cannot be written");
    return temporary.commit(path, error);
}

} // namespace tessivane
