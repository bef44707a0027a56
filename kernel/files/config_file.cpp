/*
 * Reads lines and bracketed sections from configuration text held in memory. Every read ends in
 * readInto(), a state machine that strips comments, escapes and blanks as the flags ask and moves
 * position past the line. findSectionInto() rewinds and looks for a header, and readLineInto()
 * then returns that section's lines one per call. The calls share position, lineStart and
 * sectionName, so each one continues where the last stopped.
 */
#include "kernel/files/config_file.h"

#include <cstring>

#include "kernel/files/paths.h"

namespace tessivane {

namespace {

// SLASH holds back one slash until the next character shows whether a comment starts; ESCAPE means
// that the next character is taken literally.
enum LineState { LEADING, TEXT, ESCAPE, SLASH, COMMENT };

bool isLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// "[name]" after the line reader's options.
bool isHeaderOf(const char *line, size_t length, const char *section) {
    size_t n = strlen(section);
    // The length is compared first, which keeps the index accesses in range: section "abc" matches
    // only the five characters "[abc]".
    return length == n + 2 && line[0] == '[' && line[length - 1] == ']' &&
           memcmp(line + 1, section, n) == 0;
}

} // namespace

// The char buffer forms read through the string forms, bounded by the buffer.
size_t ConfigFile::copyOut(char *buffer, size_t bufferSize) const {
    const size_t length = scratch.size();
    if (length >= bufferSize)
        throwError(ERR_MISUSE);
    memcpy(buffer, scratch.data(), length);
    buffer[length] = 0;
    return length;
}

size_t ConfigFile::readRawLine(char *buffer, size_t bufferSize, int flags) {
    if (!buffer || bufferSize == 0)
        throwError(ERR_MISUSE);
    // One byte is set aside for the terminator that copyOut() adds.
    readInto(scratch, bufferSize - 1, flags);
    return copyOut(buffer, bufferSize);
}

size_t ConfigFile::readRawLine(std::string &line, int flags) {
    return readInto(line, CONFIG_LINE_LIMIT, flags);
}

size_t ConfigFile::readInto(std::string &line, size_t limit, int flags) {
    const bool comments = flags & CONFIG_COMMENTS;
    const bool trim = flags & CONFIG_TRIM;
    const bool tabs = flags & CONFIG_TABS;
    lineStart = position;
    line.clear();
    auto store = [&](char c) {
        // The limit applies before trailing blanks are trimmed, so they count towards it; comment
        // text is never stored and does not.
        if (line.size() >= limit) {
            // Reported as an error when strict, as a warning otherwise.
            fail(owner, strict ? ERR_MISUSE : ERR_WARNING,
                 " Line buffer too short when reading configuration file %s", getName());
        }
        line.push_back(c);
    };

    LineState state = trim ? LEADING : TEXT;
    bool done = false;
    while (!done) {
        // Past the end of the data each read yields a line end. This finishes a last line without
        // one, and stops the loop even after a final backslash.
        int c = '\n';
        if (data && static_cast<uint64_t>(position) < size)
            c = data[position++];
        // Done before the state is looked at, so an escaped tab becomes a space as well.
        if (tabs && c == '\t')
            c = ' ';
        switch (state) {
        case LEADING:
            if (c == ' ' || c == '\t')
                break;
            // In "\r\n" the "\r" ends the line and the next read starts at the "\n". When
            // trimming, that gives an empty line, which readLineInto() skips.
            if (isLineEnd(c)) {
                done = true;
            } else if (comments && c == '/') {
                state = SLASH;
            } else if (comments && c == '\\') {
                state = ESCAPE;
            } else {
                store(static_cast<char>(c));
                state = TEXT;
            }
            break;
        case TEXT:
            if (comments && c == '/') {
                state = SLASH;
            } else if (comments && c == '\\') {
                state = ESCAPE;
            } else if (isLineEnd(c)) {
                if (!trim)
                    store(static_cast<char>(c));
                done = true;
            } else {
                store(static_cast<char>(c));
            }
            break;
        case ESCAPE:
            // Any character is stored here, even a line end, so a backslash before "\n" joins two
            // lines. With comments on, a\//b gives a//b, since the escaped slash cannot start a
            // comment.
            store(static_cast<char>(c));
            state = TEXT;
            break;
        case SLASH:
            if (c == '/') {
                state = COMMENT;
                break;
            }
            // The slash held back was ordinary text, so it is stored ahead of the current
            // character: "a/b" stays "a/b".
            store('/');
            if (isLineEnd(c)) {
                done = true;
            } else if (c == '\\') {
                state = ESCAPE;
            } else {
                store(static_cast<char>(c));
                state = TEXT;
            }
            break;
        case COMMENT:
            // The line end after a comment is not stored even without trimming, so a line that
            // starts with a comment comes back empty.
            if (isLineEnd(c))
                done = true;
            break;
        }
    }
    if (trim) {
        // Blanks in front of a removed comment go too: "x = 1  // note" becomes "x = 1".
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
    }
    return line.size();
}

// Gives the line where the latest read began, counting from 1. It scans the data from the start on
// each call, so it suits messages better than loops.
int ConfigFile::getLineNumber() const {
    // A line ends at "\n", "\r\n" or a lone "\r".
    int line = 1;
    for (int64_t i = 0; i < lineStart && static_cast<uint64_t>(i) < size; ++i)
        if (data[i] == '\n' ||
            (data[i] == '\r' && (static_cast<uint64_t>(i) + 1 >= size || data[i + 1] != '\n')))
            ++line;
    return line;
}

bool ConfigFile::findSection(const char *section, char *buffer, size_t bufferSize) {
    if (!buffer || bufferSize == 0)
        throwError(ERR_MISUSE);
    return findSectionInto(section, scratch, bufferSize - 1);
}

bool ConfigFile::findSection(const char *section, std::string &line) {
    return findSectionInto(section, line, CONFIG_LINE_LIMIT);
}

bool ConfigFile::findSectionInto(const char *section, std::string &line, size_t limit) {
    if (!section)
        return false;
    // The search covers the whole data whatever was read before, so of two headers with the same
    // name the first one wins.
    position = 0;
    while (static_cast<uint64_t>(position) < size) {
        size_t length = readInto(line, limit, CONFIG_ALL);
        if (isHeaderOf(line.data(), length, section)) {
            // Remembering the name lets readLineInto() go on in this section without searching
            // again; position now stands just behind the header.
            replaceString(sectionName, section);
            if (!sectionName)
                throwError(ERR_MEMORY);
            return true;
        }
    }
    return false;
}

size_t ConfigFile::readLine(const char *section, char *buffer, size_t bufferSize, int flags) {
    if (!buffer || bufferSize == 0)
        throwError(ERR_MISUSE);
    readLineInto(section, scratch, bufferSize - 1, flags);
    return copyOut(buffer, bufferSize);
}

size_t ConfigFile::readLine(const char *section, std::string &line, int flags) {
    return readLineInto(section, line, CONFIG_LINE_LIMIT, flags);
}

// Returns the next non-empty line, or 0 at the end of the section or data. With a null section it
// reads on from position across headers and returns them as ordinary lines.
size_t ConfigFile::readLineInto(const char *section, std::string &line, size_t limit, int flags) {
    line.clear();
    if (section && (!sectionName || strcmp(sectionName.get(), section) != 0)) {
        if (!findSectionInto(section, line, limit)) {
            line.clear();
            return 0;
        }
    }
    while (static_cast<uint64_t>(position) < size) {
        size_t length = readInto(line, limit, flags);
        // Skipping empty lines keeps 0 free to mean that nothing is left.
        if (length == 0)
            continue;
        // The next header has already been consumed here, so callers stop at the 0; findSection()
        // starts a section over.
        if (section && line[0] == '[') {
            line.clear();
            return 0;
        }
        return length;
    }
    line.clear();
    return 0;
}

} // namespace tessivane
