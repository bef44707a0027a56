/*
 * Reads the text form of an exceptions file, one entry per line, into the key lists. readFile
 * takes the encoding from the first line that is neither blank nor a comment, then brings later
 * lines into the module's encoding before handing them to parseEntryLine. That method locates the
 * key, the replacement spans and the options on the still escaped line, and unescapes each piece
 * only once it is cut out. A refused line does not stop the reading but makes the final result 1,
 * whereas a bad directive or oversized say-as data ends it at once.
 */
#include <cstring>
#include <optional>
#include <strings.h>

#include "kernel/files/xml_reader.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/services/exception_lexicon.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

constexpr const char *EXCEPTION_LEXICON_TEXT_SOURCE = "modules/services/exception_lexicon_text.cpp";

// A name that begins with another name of the table must stand before it: were "iso-8859-1" tried
// first, a line "iso-8859-15" would give 6 instead of 9.
struct EncodingPrefix {
    const char *name;
    int32_t encoding;
};

// Compared over their own length, in this order: the first that matches names the encoding.
constexpr EncodingPrefix ENCODING_PREFIXES[] = {
    {"cp437", 1},       {"cp850", 2},   {"dos", 2},        {"iso-8859-16", 10}, {"latin-10", 10},
    {"iso-8859-15", 9}, {"latin-9", 9}, {"iso-8859-6", 8}, {"iso-8859-2", 7},   {"latin-2", 7},
    {"iso-8859-1", 6},  {"latin-1", 6}, {"iso", 6},        {"cp1250", 3},       {"cp1252", 4},
    {"cp1256", 5},      {"utf8", 11},   {"utf-8", 11},
};

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\n';
}

// The encoding named at the start of the line (after blanks), or 0.
int32_t encodingOfLine(const char *line) {
    while (isBlankByte(*line))
        ++line;
    // Case is ignored, and whatever follows the name on the line is not looked at.
    for (const auto &prefix : ENCODING_PREFIXES)
        if (strncasecmp(line, prefix.name, std::strlen(prefix.name)) == 0)
            return prefix.encoding;
    return 0;
}

// Empty (blanks only) or a "//" comment.
bool isSkippedLine(const char *line) {
    while (isBlankByte(*line))
        ++line;
    return *line == '\0' || (line[0] == '/' && line[1] == '/');
}

// The position of the first unescaped c at or after from, or npos.
size_t findUnescaped(const std::string &s, char c, size_t from, size_t end = std::string::npos) {
    end = std::min(end, s.size());
    for (size_t i = from; i < end; ++i) {
        // A backslash hides the character after it, whatever that is: searching a\:b:c for a colon
        // gives position 4, not 2. The search must therefore not start in the middle of an escape.
        if (s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == c)
            return i;
    }
    return std::string::npos;
}

std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size())
            ++i;
        out.push_back(s[i]);
    }
    return out;
}

// Every run of blanks becomes one space; leading and trailing blanks go.
std::string collapseBlanks(std::string_view s) {
    std::string out;
    // A blank is only remembered here and written when the next character arrives, so trailing
    // blanks vanish; at the start, out is still empty and nothing is remembered.
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

// Counts separators plus one, so "a##b##c" has 3 words with "##". Empty words between separators
// count too, but an empty text has none.
size_t countWords(const std::string &s, const char *separator) {
    if (s.empty())
        return 0;
    size_t n = 1, step = std::strlen(separator);
    for (size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, at + step))
        ++n;
    return n;
}

// An escaped line end or the line end kept by the line reader is not part of the entry.
void dropLineEnd(std::string &s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
}

// "<%02x>" in place of every byte that is not UTF-8.
std::string escaped(const char *text, size_t length) {
    std::string out;
    // When escaping fails the result is empty, and the caller's message then quotes no text.
    if (escapeInvalidUtf8(nullptr, text, length, &out) != 0)
        return std::string();
    return out;
}

} // namespace

int ExceptExcFile::readFile(const char *name) {
    std::string buffer;
    int32_t fileEncoding = 0;
    bool failed = false;
    int lineNumber = 0;
    while (static_cast<uint64_t>(stream.getPosition()) < stream.getSize()) {
        stream.readRawLine(buffer, 0);
        ++lineNumber;
        // Until the encoding is known, lines are only searched for its name; the line that gives
        // it is never parsed as an entry.
        if (fileEncoding == 0) {
            if (isSkippedLine(buffer.c_str()))
                continue;
            fileEncoding = encodingOfLine(buffer.c_str());
            if (fileEncoding == 0) {
                std::string first = buffer;
                dropLineEnd(first);
                module->reportError("%s: first line does not specify a supported encoding: '%s'",
                                    name, shown(first.c_str()));
                return 1;
            }
            continue;
        }
        std::string line = buffer;
        const Charset *fileCharset = getCharsetByEncoding(fileEncoding);
        if (fileCharset->isUtf8()) {
            std::optional<std::string> composed;
            int r = fileCharset->normalizeUtf8(line.data(), line.size(), &composed);
            if (r == -2)
                throwError(ERR_MEMORY);
            // Neither failure of the normalisation refuses the line: after the warning it goes on
            // as it was read. The message quotes an escaped copy, as the line itself may not be
            // valid UTF-8.
            if (r == -1) {
                std::string shownLine = escaped(line.data(), line.size());
                dropLineEnd(shownLine);
                module->reportWarning("%s (%d): Invalid utf-8 content : %.*s",
                                      EXCEPTION_LEXICON_TEXT_SOURCE, lineNumber,
                                      static_cast<int>(shownLine.size()), shown(shownLine.c_str()));
            } else if (r != 0) {
                std::string shownLine = escaped(line.data(), line.size());
                dropLineEnd(shownLine);
                module->reportWarning("%s (%d): unable to normalize unicode content : %.*s",
                                      EXCEPTION_LEXICON_TEXT_SOURCE, lineNumber,
                                      static_cast<int>(shownLine.size()), shown(shownLine.c_str()));
            } else if (composed) {
                line = std::move(*composed);
            }
        }
        if (fileEncoding != encoding) {
            // SIZE_MAX stands for "did not stop"; any other value after the call is the output
            // position where the conversion gave up.
            size_t stop = SIZE_MAX;
            int r = charset->convert(&line, *fileCharset, &stop);
            if (r == -2)
                throwError(ERR_MEMORY);
            if (stop != SIZE_MAX) {
                // The position is capped because substr throws when it starts beyond the end of
                // the string.
                std::string left = line.substr(std::min(stop, line.size()));
                dropLineEnd(left);
                module->reportError("%s: text encoding error, text left '%s'", name,
                                    shown(left.c_str()));
                return 1;
            }
            // Replaced characters cost only a warning, and the converted line is still parsed.
            if (r != 1) {
                std::string left = line;
                dropLineEnd(left);
                module->reportWarning(
                    "%s: lost character(s) when translating to internal encoding, text left '%s'",
                    name, shown(left.c_str()));
            }
        }
        std::string directive, argument;
        int r = parseEntryLine(std::move(line), &directive, &argument);
        if (r == -2)
            return -1;
        // The failure is remembered rather than returned, so that one pass reports the refused
        // lines further down as well.
        if (r == -1) {
            failed = true;
        } else if (r == 2) {
            // Comparing over the directive's own length accepts abbreviations: "#inc x" is passed
            // over with a warning like "#include x". Without an argument, or with another name,
            // the reading ends.
            if (!argument.empty() && !directive.empty() &&
                std::strncmp("include", directive.c_str(), directive.size()) == 0 &&
                directive.size() <= 7) {
                module->reportWarning("%s: '#include' directive is no longer supported", name);
            } else {
                module->reportError("%s: bad directive '%s'", name, shown(directive.c_str()));
                return 1;
            }
        }
    }
    return failed ? 1 : 0;
}

// Turns one line into a key and an entry. For example, "Tea: <chai> /i" is stored under the key 00
// 01 "tea" with the orthographic text "chai". Nothing is inserted until all the checks have
// passed.
int ExceptExcFile::parseEntryLine(std::string line, std::string *directive, std::string *argument) {
    dropLineEnd(line);
    // A directive needs its '#' in the first column with a non-blank right after it. This is
    // tested before leading blanks are removed, so an indented '#' is read as part of an entry.
    if (line.size() >= 2 && line[0] == '#' && !isBlankByte(line[1])) {
        size_t end = 1;
        while (end < line.size() && !isBlankByte(line[end]))
            ++end;
        size_t start = end;
        while (start < line.size() && isBlankByte(line[start]))
            ++start;
        std::string arg;
        if (start < line.size() && line[start] == '"') {
            size_t close = line.find('"', start + 1);
            // Without a closing quote the argument runs to the end of the line.
            arg = line.substr(start + 1,
                              close == std::string::npos ? std::string::npos : close - start - 1);
        } else {
            size_t stop = start;
            while (stop < line.size() && !isBlankByte(line[stop]))
                ++stop;
            arg = line.substr(start, stop - start);
        }
        if (directive)
            *directive = line.substr(1, end - 1);
        if (argument)
            *argument = arg;
        return 2;
    }
    size_t first = 0;
    while (first < line.size() && isBlankByte(line[first]))
        ++first;
    line.erase(0, first);
    if (line.empty() || line.compare(0, 2, "//") == 0)
        return 1;
    // Points into line for the messages below, so line must not be modified from here on.
    const char *text = line.c_str();

    size_t colon = findUnescaped(line, ':', 0);
    if (colon == std::string::npos || colon == 0) {
        module->reportError("no orthography '%s'", shown(text));
        return -1;
    }
    size_t keyEnd = colon;
    while (keyEnd > 0 && (line[keyEnd - 1] == ' ' || line[keyEnd - 1] == '\t'))
        --keyEnd;
    std::string keyText = line.substr(0, keyEnd);
    // This must come before normaliseKeyText, which throws on a text whose last character does not
    // decode; here only the line is refused.
    if (!lastCharacterDecodes(keyText.data(), keyText.size())) {
        module->reportError("error in charset conversion '%s'", shown(text));
        return -1;
    }
    keyText = collapseBlanks(keyText);
    int keyWords = 0, keyPieces = 0;
    {
        // Counting is done on a copy because normaliseKeyText rewrites its buffer in place.
        std::string counted = keyText;
        normaliseKeyText(counted.data(), counted.size(), &keyWords, &keyPieces);
    }
    keyText = unescape(keyText);
    // Both maxima are stored in one byte, so larger counts are held at 255 instead of wrapping
    // round.
    maxWords = static_cast<uint8_t>(std::max<int>(maxWords, std::min(keyWords, 255)));
    maxPieces = static_cast<uint8_t>(std::max<int>(maxPieces, std::min(keyPieces, 255)));

    auto entry = makeOwned<ExceptionEntry>();
    const size_t value = colon + 1;
    size_t orthoOpen = findUnescaped(line, '<', value), orthoClose = std::string::npos;
    if (orthoOpen != std::string::npos) {
        orthoClose = findUnescaped(line, '>', orthoOpen + 1);
        if (orthoClose == std::string::npos) {
            module->reportError("end of orthographic replacement not found '%s'", shown(text));
            return -1;
        }
    }
    size_t phonOpen = findUnescaped(line, '[', value), phonClose = std::string::npos;
    if (phonOpen != std::string::npos) {
        phonClose = findUnescaped(line, ']', phonOpen + 1);
        if (phonClose == std::string::npos) {
            module->reportError("end of phonemic replacement not found '%s'", shown(text));
            return -1;
        }
    }
    auto inSpan = [&](size_t i) {
        return (orthoOpen != std::string::npos && i >= orthoOpen && i <= orthoClose) ||
               (phonOpen != std::string::npos && i >= phonOpen && i <= phonClose);
    };
    size_t catOpen = std::string::npos, catClose = std::string::npos;
    // The loop does not stop at the first match, so the last parenthesis outside the spans opens
    // the category: "(a) (b)" gives b. Parentheses within a replacement are part of its text.
    for (size_t i = value; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] == '(' && !inSpan(i))
            catOpen = i;
    }
    if (catOpen != std::string::npos) {
        catClose = findUnescaped(line, ')', catOpen + 1);
        if (catClose == std::string::npos) {
            module->reportError("end of linguistic category not found '%s'", shown(text));
            return -1;
        }
    }
    if (orthoOpen == std::string::npos && phonOpen == std::string::npos &&
        catOpen == std::string::npos) {
        module->reportError("no replacement given '%s'", shown(text));
        return -1;
    }

    // Options, outside the three spans; "//" ends the line.
    bool lower = false, diacritics = false, sayAsSeen = false;
    std::string sayAs;
    auto inAnySpan = [&](size_t i) {
        return inSpan(i) || (catOpen != std::string::npos && i >= catOpen && i <= catClose);
    };
    for (size_t i = value; i < line.size(); ++i) {
        if (line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] != '/' || inAnySpan(i))
            continue;
        char option = i + 1 < line.size() ? line[i + 1] : '\0';
        // Spans that open after the "//" belong to the comment and are dropped: "tea: [ti] // <x>"
        // keeps only the phonemic text. The line is refused if no span is left.
        if (option == '/') {
            if (orthoOpen != std::string::npos && orthoOpen > i)
                orthoOpen = std::string::npos;
            if (phonOpen != std::string::npos && phonOpen > i)
                phonOpen = std::string::npos;
            if (catOpen != std::string::npos && catOpen > i)
                catOpen = std::string::npos;
            if (orthoOpen == std::string::npos && phonOpen == std::string::npos &&
                catOpen == std::string::npos) {
                module->reportError("no replacement given '%s'", shown(text));
                return -1;
            }
            break;
        }
        if (option == 'd' || option == 'D') {
            diacritics = true;
        } else if (option == 'i' || option == 'I') {
            lower = true;
        } else if (option == 's' || option == 'S') {
            size_t start = i + 2;
            while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
                ++start;
            size_t stop = start;
            while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t')
                ++stop;
            if (sayAsSeen) {
                module->reportWarning("ignored repeated option %c%c", '/', option);
            } else {
                sayAs = line.substr(start, stop - start);
                sayAsSeen = true;
            }
            // Leaves i on the last byte of the argument, so the loop resumes just after it. The
            // argument of a repeated option is skipped in the same way.
            i = stop > i ? stop - 1 : i;
            continue;
        } else {
            module->reportWarning("unrecognised option %c%c ignored", '/', option);
        }
        ++i;
    }

    if (orthoOpen != std::string::npos) {
        std::string ortho = collapseBlanks(
            std::string_view(line).substr(orthoOpen + 1, orthoClose - orthoOpen - 1));
        int words = static_cast<int>(countWords(ortho, " "));
        // A one-word key may expand to several words, as in "etc: <et cetera>", but a key of
        // several words needs a replacement with the same number.
        if (keyWords >= 2 && words != keyWords) {
            module->reportError("incorrect number of words %d in orthographic replacement '%s'",
                                words, shown(text));
            return -1;
        }
        entry->orthographic = unescape(ortho).c_str();
    }
    if (phonOpen != std::string::npos) {
        std::string phon = line.substr(phonOpen + 1, phonClose - phonOpen - 1);
        // Unlike the orthographic text, the phonemic one must match the word count even for a
        // one-word key. Empty brackets count as one word, so they suit only such a key.
        int words = static_cast<int>(phon.empty() ? 1 : countWords(phon, "##"));
        if (words != keyWords) {
            module->reportError("incorrect number of words %d in phonemic replacement '%s'", words,
                                shown(text));
            return -1;
        }
        entry->phonemic = unescape(phon).c_str();
    }
    if (catOpen != std::string::npos) {
        std::string category = EXTENSION_NAMESPACE_URI;
        category += XML_NAMESPACE_SEPARATOR;
        category += unescape(std::string_view(line).substr(catOpen + 1, catClose - catOpen - 1));
        entry->category = category.c_str();
    }
    // Checked before the length goes into the key's single length byte. The result -2 makes
    // readFile give up the whole file.
    if (sayAs.size() > MAX_SAYAS_DATA) {
        module->reportError("MAX_SAYAS_DATA too small");
        return -2;
    }

    // The layout is say-as length, variant, say-as, text: "Tea" with "/s date /i" becomes 04 01
    // "date" "tea". The variants start at textStart so that the header keeps its bytes.
    std::string key;
    key.push_back(static_cast<char>(sayAs.size()));
    key.push_back(0);
    key += sayAs;
    const size_t textStart = key.size();
    key += keyText;
    if (lower) {
        // No message is added here, since toLowerCase has already reported the character.
        if (!toLowerCase(key, textStart))
            return -1;
        key[1] = static_cast<char>(key[1] | VARIANT_LOWER);
        flags |= EXCEPT_LOWER_KEYS;
    }
    if (diacritics) {
        removeDiacritics(key, textStart);
        key[1] = static_cast<char>(key[1] | VARIANT_NO_DIACRITICS);
        flags |= EXCEPT_DIACRITIC_KEYS;
    }
    if (!sayAs.empty())
        flags |= EXCEPT_SAYAS_KEYS;
    // createList also gives null for a key that exists, so a second line with the same key is
    // refused and the first entry stays. Without say-as data, 253 bytes of text fit.
    if (key.size() > MAX_KEY_LENGTH || keyText.empty() || !createList(key)) {
        module->reportError("cannot insert exception into database '%s'", shown(text));
        return -1;
    }
    findList(reinterpret_cast<const uint8_t *>(key.data()), key.size())
        ->push_back(std::move(entry));
    return 0;
}

} // namespace tessivane
