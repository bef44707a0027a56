/*
 * Turns the text of a censorship file into stored entries. load takes the encoding from the first
 * line, converts each later line to the module's encoding where the two differ, and gives it to
 * parseLine, which either switches the section or passes the line to parseEntry. kind and audio
 * carry the current section from line to line, so an entry takes whatever the last section line
 * before it set. A rejected line sets the result to 1 but reading goes on; a line that does not
 * convert ends it at once.
 */
#include "modules/services/censor_bad_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

#include <tessivane/io.h>

#include "modules/polyglot/callback.h"

namespace tessivane {

namespace {

// Encoding names of the first line, as case-insensitive prefixes tested in this order.
struct CensorEncodingPrefix {
    const char *prefix;
    int32_t encoding;
};
// Longer names stand before the names that begin them: with "iso-8859-1" ahead of "iso-8859-15", a
// first line of ISO-8859-15 would give 6 and not 9. The bare "iso" therefore closes the iso names.
// No entry has the encoding 0, since load reads 0 as no match.
constexpr CensorEncodingPrefix encodingPrefixes[] = {
    {"cp437", 1},       {"cp850", 2},   {"dos", 2},        {"iso-8859-16", 10}, {"latin-10", 10},
    {"iso-8859-15", 9}, {"latin-9", 9}, {"iso-8859-6", 8}, {"iso-8859-2", 7},   {"latin-2", 7},
    {"iso-8859-1", 6},  {"latin-1", 6}, {"iso", 6},        {"cp1250", 3},       {"cp1252", 4},
    {"cp1256", 5},      {"utf8", 11},   {"utf-8", 11},
};

bool censorBlank(char c) {
    return c == ' ' || c == '\t';
}

bool startsWith(const std::string &line, const char *keyword) {
    return strncasecmp(line.c_str(), keyword, strlen(keyword)) == 0;
}

bool opensToken(char c) {
    return c == '"' || c == '*' || c == '[';
}

} // namespace

int CensorBadFile::load() {
    std::string first;
    readLine(nullptr, first, CONFIG_ALL);
    int32_t fileEncoding = 0;
    for (const CensorEncodingPrefix &e : encodingPrefixes) {
        if (startsWith(first, e.prefix)) {
            fileEncoding = e.encoding;
            break;
        }
    }
    if (!fileEncoding) {
        owner->reportError("%s: first line does not specify a supported encoding: '%s'",
                           fileName.c_str(), first.c_str());
        return 1;
    }
    const Charset *fileCharset = getCharsetByEncoding(fileEncoding);
    int result = 0;
    std::string line;
    while (readLine(nullptr, line, CONFIG_ALL) > 0) {
        if (fileEncoding != encoding) {
            size_t stop = std::string::npos;
            int converted = charset->convert(&line, *fileCharset, &stop);
            if (stop != std::string::npos) {
                owner->reportError("%s: text encoding error, text left '%s'", fileName.c_str(),
                                   line.c_str() + stop);
                return 1;
            }
            // Without a stop, a result other than 1 is only a loss of characters, and the line is
            // still parsed.
            if (converted != 1)
                owner->reportWarning(
                    "%s: lost character(s) when translating to internal encoding, text left '%s'",
                    fileName.c_str(), line.c_str());
        }
        // Counted before parsing, section lines included, as parseEntry uses the number as the
        // entry's rank: the first line after the encoding line has 1.
        ++linesRead;
        if (!parseLine(line))
            result = 1;
    }
    return result;
}

// Section keywords count only at the very start of the line; after a blank, GOOD reaches
// parseEntry and is refused there. GOOD and SCRAMBLE clear audio so that their entries do not
// inherit the sound of an earlier MASK.
bool CensorBadFile::parseLine(const std::string &line) {
    if (startsWith(line, "GOOD")) {
        kind = CENSOR_GOOD;
        audio = CensorAudio();
        return true;
    }
    if (startsWith(line, "MASK")) {
        kind = CENSOR_MASK;
        return readAudio(line, 4);
    }
    if (startsWith(line, "REPLACE")) {
        kind = CENSOR_REPLACE;
        return readAudio(line, 7);
    }
    if (startsWith(line, "SCRAMBLE")) {
        kind = CENSOR_SCRAMBLE;
        audio = CensorAudio();
        return true;
    }
    return parseEntry(line);
}

// from is the keyword's length. With "MASK [beep] -6dB" and from 4, the source runs to the next
// blank, "[beep]" gives fileKey "beep", and the gain becomes -6. The gain may be left out and then
// stays 0.
bool CensorBadFile::readAudio(const std::string &line, size_t from) {
    audio = CensorAudio();
    const size_t n = line.size();
    size_t i = from;
    while (i < n && censorBlank(line[i]))
        ++i;
    if (i >= n) {
        owner->reportError("no audio source '%s'", line.c_str());
        return false;
    }
    size_t end = i;
    while (end < n && !censorBlank(line[end]))
        ++end;
    std::string source = line.substr(i, end - i);
    if (end < n) {
        size_t j = end + 1;
        while (j < n && censorBlank(line[j]))
            ++j;
        if (j < n) {
            // A number written the C way, read whatever the locale, right before "dB".
            if (line[j] == '+' && j + 1 < n && line[j + 1] != '-')
                ++j;
            float gain = 0.0f;
            auto [stop, error] = std::from_chars(line.data() + j, line.data() + n, gain);
            size_t after = static_cast<size_t>(stop - line.data());
            // from_chars also reads "inf" and "nan", hence the test for a finite value.
            if (error != std::errc() || !std::isfinite(gain) || line.compare(after, 2, "dB") != 0) {
                owner->reportError("bad audio gain '%s'", line.c_str());
                return false;
            }
            audio.gain = gain;
        }
    }
    if (source.size() > 2 && source.front() == '[' && source.back() == ']') {
        audio.fileKey = source.substr(1, source.size() - 2);
    } else {
        Uri resolved;
        // Resolving against the file's own URI serves as a syntax check; resolved is dropped and
        // the source is kept as written.
        if (resolveUri(resolved, source.c_str(), uri) != 0) {
            owner->reportError("audio source '%s' has incorrect IETF RFC3986 syntax",
                               source.c_str());
            return false;
        }
        audio.source = source;
    }
    if (entryCheck &&
        entryCheck->call(&audio, const_cast<char *>(fileName.c_str()), nullptr) != 0) {
        owner->reportError("error in '%s'", line.c_str());
        return false;
    }
    return true;
}

bool CensorBadFile::decodes(const std::string &text) const {
    if (charset->isUtf8()) {
        for (size_t i = 0; i < text.size();) {
            uint32_t c;
            int k = utf8Decode(text.data() + i, text.size() - i, &c);
            if (k == 0)
                return false;
            i += static_cast<size_t>(k);
        }
        return true;
    }
    for (char c : text)
        if (charset->charToUnicode(static_cast<uint8_t>(c)) == 0xFFFE)
            return false;
    return true;
}

// The line "bad" /i *word* stores an entry under the key 0x11 + "bad" (word 0x10, case option 1)
// and appends 0x20 + "word" to its tokens. The entry is stored at its first token, so a fault
// further on returns false with the entry already in place; open drops it when load gives 1. A
// blank line is accepted and stores nothing.
bool CensorBadFile::parseEntry(const std::string &line) {
    const char *text = line.c_str();
    const size_t n = line.size();
    size_t i = 0;
    int32_t tokens = 0;
    CensorEntry *entry = nullptr;
    while (i < n && censorBlank(line[i]))
        ++i;
    while (i < n) {
        uint8_t type;
        char close;
        switch (line[i]) {
        case '"':
            type = CENSOR_TOKEN_WORD;
            close = '"';
            break;
        case '*':
            type = CENSOR_TOKEN_LEMMA;
            close = '*';
            break;
        case '[':
            type = CENSOR_TOKEN_XSC;
            close = ']';
            break;
        // Reached only ahead of the first token: after one, the option loop below stops at a token
        // opener or the end of the line.
        case '/':
            owner->reportError("option placed incorrectly'%s'", text);
            return false;
        default:
            owner->reportError("no start of word, pronunciation, or lemma '%s'", text);
            return false;
        }
        size_t end = line.find(close, i + 1);
        if (end == std::string::npos) {
            owner->reportError("no end of word, pronunciation, or lemma '%s'", text);
            return false;
        }
        size_t start = i + 1, stop = end;
        while (start < stop && censorBlank(line[start]))
            ++start;
        while (stop > start && censorBlank(line[stop - 1]))
            --stop;
        std::string body = line.substr(start, stop - start);

        // Options and blanks up to the next token.
        i = end + 1;
        while (i < n && !opensToken(line[i])) {
            if (censorBlank(line[i])) {
                ++i;
                continue;
            }
            char option = i + 1 < n ? line[i + 1] : 0;
            if (line[i] == '/' && std::isalpha(static_cast<unsigned char>(option))) {
                bool known = strchr("iIdD", option) != nullptr;
                if (!(type & CENSOR_TOKEN_WORD)) {
                    owner->reportError("invalid option %c%c '%s'", '/', option, text);
                    return false;
                }
                if (!known)
                    owner->reportWarning("unrecognised option %c%c ignored", '/', option);
                else if (option == 'i' || option == 'I')
                    type |= CENSOR_OPTION_CASE;
                else
                    type |= CENSOR_OPTION_DIACRITICS;
                // An option takes exactly two characters, so "/i/d" sets both flags, while in
                // "/id" the "d" is reported as unprocessed.
                i += 2;
                continue;
            }
            size_t junk = i;
            while (junk < n && !censorBlank(line[junk]) && !opensToken(line[junk]))
                ++junk;
            owner->reportError("unprocessed token '%.*s' in '%s'", static_cast<int>(junk - i),
                               text + i, text);
            return false;
        }
        // Checked before folding, because lowerCase passes over bytes that do not decode.
        if (!decodes(body)) {
            owner->reportError("error in charset conversion '%s'", text);
            return false;
        }
        if (body.empty()) {
            owner->reportError("empty word, pronunciation, or lemma encountered '%s'", text);
            return false;
        }
        // findBest reads these collected flags to skip lookups that no loaded token asks for.
        summaryFlags |= type;
        // The text is folded as fieldFor folds the word it will be compared with, case first and
        // then diacritics; a different condition or order here would make the two miss each other.
        if ((type & CENSOR_OPTION_CASE) || type == CENSOR_TOKEN_LEMMA)
            lowerCaseOrFail(body);
        if (type & CENSOR_OPTION_DIACRITICS)
            removeDiacritics(body);
        std::string token = static_cast<char>(type) + body;
        ++tokens;
        if (!entry) {
            entry = storeEntry(token, kind, linesRead, audio);
            if (!entry)
                return false;
        } else {
            entry->tokens.push_back(std::move(token));
        }
        if (tokens > largestTokenCount)
            largestTokenCount = tokens;
    }
    return true;
}

} // namespace tessivane
