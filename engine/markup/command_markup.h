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
#include "engine/markup/plain_text.h"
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
    bool continued = false; // text that continues the run of the event before
};

class CommandMarkupParser {
public:
    // Longest command, and longest opening tag of the root, read before a failure.
    static constexpr size_t COMMAND_LIMIT = 1u << 20;

    explicit CommandMarkupParser(const Reporter *reporter) : reporter(reporter) {}

    // Parses a whole "<tilt>" document. A wrong root, an unknown command, an attribute the
    // command does not take, an unclosed command or text after the root is reported with its
    // line and throws 3; events then holds what it held before the call.
    void parseDocument(std::string_view document, std::vector<CommandEvent> &events);
    // Parses a body alone, starting at the given line.
    void parseBody(std::string_view body, int firstLine, std::vector<CommandEvent> &events);

    // A document read piece by piece: begin (or beginBody for a body alone), feed every piece,
    // then finish. Events are appended as soon as they are complete; a long run of text comes
    // in several events, the later ones continued. Failures are those of parseDocument, the
    // events already appended staying.
    void begin(int firstLine = 1);
    void beginBody(int firstLine);
    void feed(std::string_view piece, std::vector<CommandEvent> &events);
    void finish(std::vector<CommandEvent> &events);

private:
    enum State { ROOT, BODY, EMPTY_ROOT, AFTER_ROOT };

    [[noreturn]] void fail(int line, const char *what, std::string_view detail);
    void parseCommand(std::string_view inside, int line, CommandEvent &event);
    size_t scan(std::string_view p, bool last, std::vector<CommandEvent> &events);
    void appendText(std::string_view text, std::vector<CommandEvent> &events);
    void endText(std::vector<CommandEvent> &events);

    const Reporter *reporter;
    State state = ROOT;
    bool closed = true;  // the body ends with "</tilt>"
    std::string pending; // bytes not yet consumed
    int line = 1;        // line of pending[0]
    MarkupTextRun run;
    int textLine = 1;
    size_t commandScanned = 0; // bytes of an unfinished command at pending[0] already scanned
    bool commandQuoted = false;
};

} // namespace tessivane
