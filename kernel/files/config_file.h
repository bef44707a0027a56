#pragma once
#include <cstddef>
#include <string>

#include "kernel/files/mapped_file.h"

namespace tessivane {

// Options of the line reader; any combination.
enum ConfigFileFlags {
    CONFIG_COMMENTS = 1, // "//" comments, backslash escapes
    CONFIG_TRIM = 2,     // leading and trailing blanks and tabs dropped, line end not stored
    CONFIG_TABS = 4,     // a tab reads as a blank
    CONFIG_ALL = 255,
};

// The longest line the string forms of the reader take (1 MiB): longer lines are refused as a
// line that does not fit.
inline constexpr size_t CONFIG_LINE_LIMIT = size_t{1} << 20;

// A line-oriented text file, optionally divided into sections headed by "[name]".
class ConfigFile : public MappedStream {
public:
    using MappedStream::MappedStream;

    // Reads the next line and returns its length. A null buffer or size 0 is 5; a line that does
    // not fit is reported and thrown (5, or 0 when not strict). The string forms grow the line
    // up to CONFIG_LINE_LIMIT bytes; readers of user files use them.
    size_t readRawLine(char *buffer, size_t bufferSize, int flags);
    size_t readRawLine(std::string &line, int flags);
    // The next non-empty line, or 0 at the end. With a section name, the section is found first
    // and its lines are returned up to the next header, where the result is 0.
    size_t readLine(const char *section, char *buffer, size_t bufferSize, int flags);
    size_t readLine(const char *section, std::string &line, int flags);
    // Rewinds and reads up to just after "[section]"; false (the position at the end) when absent.
    bool findSection(const char *section, char *buffer, size_t bufferSize);
    bool findSection(const char *section, std::string &line);

    const char *getSection() const { return sectionName.get(); }
    // The physical line number (from 1) of the line read last, blank and comment lines counted.
    int getLineNumber() const;

private:
    size_t readInto(std::string &line, size_t limit, int flags);
    size_t readLineInto(const char *section, std::string &line, size_t limit, int flags);
    bool findSectionInto(const char *section, std::string &line, size_t limit);
    size_t copyOut(char *buffer, size_t bufferSize) const;

    int64_t lineStart = 0; // offset of the line read last
    std::string scratch;   // the line of the char buffer forms
};

} // namespace tessivane
