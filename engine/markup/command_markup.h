#pragma once
// The engine's own markup: a document "<tilt>" ... "</tilt>" whose body is text with backslash
// commands. Syntax of the body (docs/markup.md gives examples):
//   \name\                       a command without value
//   \name=value\                 the value goes to the command's first attribute
//   \name attr=value attr=value\ named attributes (local names of the command's list)
//   value                        runs to the next space or backslash, or is "double quoted"
//   \\                           a literal backslash
// Everything else is text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup/markup_tables.h"
#include "kernel/core/reporter.h"

namespace tessivane {

struct MarkupAttributeValue {
    MarkupNamespace ns;
    std::string name; // local name
    std::string value;
};

// One step of a parsed command document: text, or one command with its attributes.
struct CommandEvent {
    const MarkupCommand *command = nullptr; // null for text
    std::string text;
    std::vector<MarkupAttributeValue> attributes;
    int line = 1;
};

class CommandMarkupParser {
public:
    explicit CommandMarkupParser(const Reporter *reporter) : reporter(reporter) {}

    // Parses a whole "<tilt>" document. A wrong root, an unknown command, an attribute the
    // command does not take or an unclosed command is reported with its line and throws 3;
    // events then holds what it held before the call.
    void parseDocument(std::string_view document, std::vector<CommandEvent> &events);
    // Parses a body alone, starting at the given line.
    void parseBody(std::string_view body, int firstLine, std::vector<CommandEvent> &events);

private:
    [[noreturn]] void fail(int line, const char *what, std::string_view detail);
    void parseCommand(std::string_view inside, int line, CommandEvent &event);

    const Reporter *reporter;
};

} // namespace tessivane
